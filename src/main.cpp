// The program's entry: the application object on the real window.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "platform/Backend.h"
#include "platform/Console.h"
#include "platform/DebugOutput.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Recorder.h"
#include "platform/TerminationSignal.h"
#include "platform/UserFolders.h"

static CGameApp theApp;

// What a recording's playback must start from too.
static std::vector<std::string> RecordingNotes() {
    namespace fs = std::filesystem;
    const std::string saves =
        platform::JoinGamePath(platform::ChooseSaveRoot(platform::ProgramFolder()), "save");
    std::error_code ec;
    // The error code overloads keep a failed check from throwing. A missing folder counts as no
    // saves; one that exists but cannot be listed counts as saves present, because is_empty then
    // gives false.
    const bool noSaves = !fs::exists(saves, ec) || fs::is_empty(saves, ec);
    const bool noSettings = !fs::exists(platform::KeyValueStorePath(), ec);
    return {" recorded by the program in " + platform::ProgramFolder(),
            " started from this build's game data, " + std::string(noSaves ? "no saves" : "SAVES PRESENT") + " and " +
                (noSettings ? "default settings" : "SETTINGS PRESENT"),
            " plays back on the same data with no saves and default settings"};
}

namespace {

constexpr const char* kUsage =
    "Usage: veltrane2 [OPTION]...\n"
    "Plays Veltrane 2 in a window.\n"
    "\n"
    "      --developer    offer the developer tools (characters, flags, registers) at F12\n"
    "      --record FILE  write what steers the run (input, clock, sound) and the frames'\n"
    "                     hashes into FILE, for playback in a test\n"
    "  -h, --help         show this help and end\n"
    "  -V, --version      show the program's version and end\n";

// What main does next: Play runs the game, Done exits with 0 once the text is written, Refused
// exits with 2.
enum class Start { Play, Done, Refused };

// Reads the options into theApp and *recordPath. Help and version are
// answered here; a wrong command line gets the usage on stderr.
Start ReadOptions(int argc, char** argv, const char** recordPath) {
    // Starts at 256, above every char value, so an option with only a long form cannot be mistaken
    // for a short one such as 'h' (104).
    enum { kDeveloper = 256, kRecord };
    static const option kOptions[] = {
        {"developer", no_argument, nullptr, kDeveloper}, {"record", required_argument, nullptr, kRecord},
        {"help", no_argument, nullptr, 'h'},             {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    for (int opt; (opt = getopt_long(argc, argv, "hV", kOptions, nullptr)) != -1;) {
        switch (opt) {
        case kDeveloper: theApp.developer = true; break;
        // optarg points into argv, which lasts as long as main, so the path needs no copy.
        case kRecord: *recordPath = optarg; break;
        case 'h': std::fputs(kUsage, stdout); return Start::Done;
        case 'V': std::puts("veltrane2 " VELTRANE2_VERSION); return Start::Done;
        // getopt_long has already named the bad option or missing argument on stderr; the usage
        // follows it.
        default: std::fputs(kUsage, stderr); return Start::Refused;
        }
    }
    // Whatever is left in argv from optind on is an operand, and the program takes none.
    if (optind < argc) {
        std::fprintf(stderr, "veltrane2: unexpected argument '%s'\n%s", argv[optind], kUsage);
        return Start::Refused;
    }
    return Start::Play;
}

}  // namespace

int main(int argc, char** argv) {
    const char* recordPath = nullptr;
    switch (ReadOptions(argc, argv, &recordPath)) {
    case Start::Play: break;
    // Flushing here catches a failed write, such as a full disk behind a redirect, so lost help or
    // version text gives 1.
    case Start::Done: return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Start::Refused: return 2;
    }
    // Diagnostics are for developers only: they reach stderr when asked for.
    if (const char* trace = std::getenv("VELTRANE2_TRACE"); trace && *trace && *trace != '0')
        platform::EnableDebugOutput(true);
    // SIGTERM, SIGHUP and SIGINT end the program through its normal exit.
    platform::InstallTerminationHandlers();
    platform::SetBackend(platform::CreateSdlBackend());
    // The notes are gathered before Run, so they describe the saves and settings as the run finds
    // them. A recording that cannot start ends the program before the game begins.
    if (recordPath && !platform::StartRecording(recordPath, "sdl", RecordingNotes())) {
        platform::WriteConsoleLine(std::string("cannot write the recording ") + recordPath);
        platform::SetBackend(nullptr);
        return 1;
    }
    int code = theApp.Run();
    // The recording is stopped while the backend still exists; the backend then goes before
    // theApp's own destructor runs at exit.
    platform::StopRecording();
    platform::SetBackend(nullptr);
    return code;
}
