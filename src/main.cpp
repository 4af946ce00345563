// The program's entry: the application object on the real window.
#include <cstdlib>
#include <cstring>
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

static CGameApp theApp;

// What a recording's playback must start from too.
static std::vector<std::string> RecordingNotes() {
    namespace fs = std::filesystem;
    const std::string saves = platform::JoinGamePath(platform::ProgramFolder(), "save");
    std::error_code ec;
    const bool noSaves = !fs::exists(saves, ec) || fs::is_empty(saves, ec);
    const bool noSettings = !fs::exists(platform::KeyValueStorePath(), ec);
    return {" recorded by the program in " + platform::ProgramFolder(),
            " started from this build's game data, " + std::string(noSaves ? "no saves" : "SAVES PRESENT") + " and " +
                (noSettings ? "default settings" : "SETTINGS PRESENT"),
            " plays back on the same data with no saves and default settings"};
}

int main(int argc, char** argv) {
    // "--developer" offers the developer tools (F12); nothing else does.
    // "--record FILE" writes what steers the run into FILE, for playback in
    // a test (Recorder.h).
    const char* recordPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--developer") == 0) theApp.developer = true;
        else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) recordPath = argv[++i];
    }
    // Diagnostics are for developers only: they reach stderr when asked for.
    if (const char* trace = std::getenv("VELTRANE2_TRACE"); trace && *trace && *trace != '0')
        platform::EnableDebugOutput(true);
    // SIGTERM, SIGHUP and SIGINT end the program through its normal exit.
    platform::InstallTerminationHandlers();
    platform::SetBackend(platform::CreateSdlBackend());
    if (recordPath && !platform::StartRecording(recordPath, "sdl", RecordingNotes())) {
        platform::WriteConsoleLine(std::string("cannot write the recording ") + recordPath);
        platform::SetBackend(nullptr);
        return 1;
    }
    int code = theApp.Run();
    platform::StopRecording();
    platform::SetBackend(nullptr);
    return code;
}
