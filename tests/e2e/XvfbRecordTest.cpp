// On a real X display: the built program started with "--record", clicked
// from the logos through the title into the story and ended; its recording
// then played back headless comes to the same frames.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "XScreenshot.h"
#include "XTestInput.h"
#include "adv/AdvScene.h"
#include "stage/StageManager.h"
#include "support/ProgramRun.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The title's NEW GAME button and a point of the story's message window, in
// window coordinates.
constexpr int kNewGameX = 300, kNewGameY = 336;
constexpr int kStoryX = 400, kStoryY = 300;

pid_t StartRecordingProgram(const std::string& folder, const std::string& recording) {
    const std::string runtime = folder + "/runtime", config = folder + "/config";
    fs::create_directories(runtime);
    fs::create_directories(config);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(folder.c_str()) == 0)
            execl((folder + "/veltrane2").c_str(), "veltrane2", "--record", recording.c_str(), nullptr);
        _exit(127);
    }
    return pid;
}

bool RecordingShows(const std::string& path, const std::string& text) {
    const std::vector<uint8_t> bytes = testing_support::ReadFile(path);
    return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
}

// The exit status, or -1 when the program did not end within the time.
int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit; waited += 50ms) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(XvfbRecord, ARunRecordedInTheWindowPlaysBackHeadlessToTheSameFrames) {
    if (!std::getenv("DISPLAY") || !XDisplayAvailable()) GTEST_SKIP() << "no X display";

    // The built program in a folder of its own (so its save folder is new).
    testing_support::TempFolder folder;
    const fs::path build = VELTRANE_BUILD_DIR;
    fs::copy_file(build / "veltrane2", folder.File("veltrane2"));
    for (const char* name : {"data", "liborpl.so", "libveltrane2_movie.so", "TOLVE.TTE", "veltrane2.sb"})
        if (fs::exists(build / name)) fs::create_symlink(build / name, folder.File(name));
    const std::string recording = folder.File("run.rec");

    const pid_t pid = StartRecordingProgram(folder.path(), recording);
    XWindowBox window;
    // A loaded machine (a whole suite beside other builds) may take a while
    // to start it.
    for (int i = 0; i < 600 && !FindTopLevelWindow(800, 600, &window, pid); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_NE(window.id, 0u) << "the program's window did not appear";

    // The logos (on white) run their course; then NEW GAME (the first
    // click may only end the title's intro) and on through the story's
    // first messages; then the end a desktop's logout would bring. The
    // pointer moves a little between clicks: a button takes a click only
    // once the pointer has moved onto it.
    FocusWindow(window);
    // The title is up once the corner has been neither white nor black for
    // most of a second (the logos fade between their pictures).
    int titleShots = 0;
    for (int i = 0; i < 150 && titleShots < 8; ++i) {
        std::this_thread::sleep_for(100ms);
        const std::vector<uint32_t> shot = GrabWindow(window);
        const uint32_t corner = shot.size() == 800u * 600u ? shot[10 * 800 + 10] & 0xFFFFFF : 0;
        titleShots = corner != 0 && corner != 0xFFFFFF ? titleShots + 1 : 0;
    }
    ASSERT_GE(titleShots, 8) << "the title did not come up";
    for (int i = 0; i < 4; ++i) {
        PointerClick(window, kNewGameX + i % 2, kNewGameY);
        std::this_thread::sleep_for(500ms);
    }
    // The story opens with a movie: its end is a message from the player's
    // thread, which the recording shows as soon as it comes.
    for (int i = 0; i < 100 && !RecordingShows(recording, " post "); ++i) std::this_thread::sleep_for(100ms);
    for (int i = 0; i < 3; ++i) {
        PointerClick(window, kStoryX + i % 2, kStoryY);
        std::this_thread::sleep_for(500ms);
    }
    kill(pid, SIGTERM);
    ASSERT_EQ(WaitForExit(pid, 20s), 0);

    platform::RecordingFile recorded;
    std::string error;
    ASSERT_TRUE(recorded.Load(recording, &error)) << error;
    EXPECT_EQ(recorded.origin, "sdl");
    EXPECT_TRUE(recorded.ended);
    EXPECT_GT(recorded.frames.size(), 10u);

    int top = 0, message = 0;
    const platform::PlaybackResult result = testing_support::PlayRecording(recording, VELTRANE_BUILD_DIR, [&] {
        top = g_stageManager.GetTopStageId();
        message = g_advScene.messageId;
    });
    EXPECT_TRUE(result.passed) << result.message << " (the recording is kept in " << recording << ")";
    // The run got into the story.
    EXPECT_GE(message, 1) << "the top stage at the end was " << top;
    if (!result.passed || message < 1) {
        const std::string kept = std::string(VELTRANE_BUILD_DIR) + "/Testing/xvfb_record.rec";
        fs::create_directories(fs::path(kept).parent_path());
        fs::copy_file(recording, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << "the recording is kept as " << kept;
    }
}

TEST(XvfbRecord, ARecordingThatCannotBeWrittenEndsTheStartWithAMessage) {
    const std::string command =
        std::string(VELTRANE_BUILD_DIR) + "/veltrane2 --record /nonexistent-folder/run.rec 2>&1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string said;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof(buffer), out)) said.append(buffer, n);
    const int status = pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(said.find("cannot write the recording /nonexistent-folder/run.rec"), std::string::npos) << said;
}

}  // namespace
