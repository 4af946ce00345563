// The built program on an X display of its own, wide enough for the game's
// window and the developer tool window side by side: started with the
// developer switch, F12 opens the tool window, which draws the dialogs and
// takes clicks, and the game's picture stays as it was. Started without the
// switch, F12 opens nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "XPrivateDisplay.h"
#include "XScreenshot.h"
#include "XTestInput.h"
#include "support/HeadlessEnv.h"

namespace {

using namespace std::chrono_literals;

constexpr unsigned long kKeysymF12 = 0xFFC9;
constexpr int kToolWidth = 1340, kToolHeight = 740;

// The built program, with folders of its own and no sound device.
class RunningProgram {
public:
    explicit RunningProgram(bool developer) : log_(folder_.File("program.log")) {
        const std::string exe = std::string(VELTRANE_BUILD_DIR) + "/veltrane2";
        const std::string runtime = folder_.File("runtime"), config = folder_.File("config");
        pid_ = fork();
        if (pid_ == 0) {
            mkdir(runtime.c_str(), 0700);
            mkdir(config.c_str(), 0700);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("VELTRANE2_TRACE", "1", 1);
            if (FILE* log = std::freopen(log_.c_str(), "w", stderr)) dup2(fileno(log), 1);
            if (developer) execl(exe.c_str(), exe.c_str(), "--developer", static_cast<char*>(nullptr));
            else execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningProgram() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(50ms);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    long pid() const { return pid_; }
    // What the program said, and whether it still runs.
    std::string Report() {
        const std::vector<uint8_t> bytes = testing_support::ReadFile(log_);
        const bool running = waitpid(pid_, nullptr, WNOHANG) == 0;
        return std::string(running ? "running; " : "ended; ") + std::string(bytes.begin(), bytes.end());
    }

private:
    testing_support::TempFolder folder_;
    std::string log_;
    pid_t pid_ = -1;
};

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The window's picture once it held still for four seconds (longer than a
// logo is shown).
std::vector<uint32_t> SettledPicture(const XWindowBox& window, std::chrono::milliseconds limit) {
    std::vector<uint32_t> last = GrabWindow(window);
    int still = 0;
    WaitFor(
        [&] {
            std::vector<uint32_t> now = GrabWindow(window);
            still = now == last ? still + 1 : 0;
            last = std::move(now);
            return still >= 40;
        },
        limit);
    return still >= 40 ? last : std::vector<uint32_t>{};
}

// Pixels of `rect` (x, y, w, h) of the picture that `test` picks.
template <class Test>
int CountIn(const std::vector<uint32_t>& picture, int width, int x0, int y0, int w, int h, Test test) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += test(picture[static_cast<size_t>(y) * width + x]) ? 1 : 0;
    return n;
}

bool CheckMarkBlue(uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) > 120; }
bool TextWhite(uint32_t p) { return (p & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && ((p >> 16) & 0xFF) > 220; }

TEST(XvfbDeveloperTools, F12OpensTheToolWindowBesideAnUnchangedGame) {
    PrivateDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start a display of this test's own";
    RunningProgram program(true);
    XWindowBox game;
    ASSERT_TRUE(WaitFor([&] { return FindTopLevelWindow(800, 600, &game, program.pid()); }, 30s))
        << "no game window: " << program.Report();
    const std::vector<uint32_t> before = SettledPicture(game, 60s);
    ASSERT_FALSE(before.empty()) << "the game's picture did not settle";

    FocusAndPressKey(game, kKeysymF12);
    XWindowBox tool;
    ASSERT_TRUE(WaitFor([&] { return FindOtherTopLevelWindow(800, 600, &tool); }, 20s)) << "F12 opened nothing";
    EXPECT_EQ(tool.width, kToolWidth);
    EXPECT_EQ(tool.height, kToolHeight);
    EXPECT_GE(tool.x, game.x + game.width) << "the tool window is not beside the game";
    // As long as the game's: under a loaded machine forty grabs of the
    // larger window can take more than twenty seconds.
    std::vector<uint32_t> shot = SettledPicture(tool, 60s);
    ASSERT_EQ(shot.size(), static_cast<size_t>(tool.width) * tool.height);
    // The dialogs' captions and labels are drawn (white text on the dark
    // theme), and the first flag's box (the flag dialog's top left) is
    // empty on a new game.
    EXPECT_GT(CountIn(shot, tool.width, 0, 0, tool.width, tool.height, TextWhite), 2000);
    constexpr int kBoxX = 465, kBoxY = 37, kBox = 20;
    EXPECT_EQ(CountIn(shot, tool.width, kBoxX, kBoxY, kBox, kBox, CheckMarkBlue), 0);

    // A click on the box checks it in the tool window; the game sees none
    // of it.
    PointerClick(tool, kBoxX + kBox / 2, kBoxY + kBox / 2);
    EXPECT_TRUE(WaitFor(
        [&] { return CountIn(GrabWindow(tool), tool.width, kBoxX, kBoxY, kBox, kBox, CheckMarkBlue) > 10; }, 10s))
        << "the click did not check the flag's box";
    EXPECT_TRUE(GrabWindow(game) == before) << "the game's picture changed";
}

TEST(XvfbDeveloperTools, WithoutTheSwitchF12OpensNothing) {
    PrivateDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start a display of this test's own";
    RunningProgram program(false);
    XWindowBox game, other;
    ASSERT_TRUE(WaitFor([&] { return FindTopLevelWindow(800, 600, &game, program.pid()); }, 30s))
        << "no game window: " << program.Report();
    ASSERT_FALSE(SettledPicture(game, 60s).empty());
    FocusAndPressKey(game, kKeysymF12);
    EXPECT_FALSE(WaitFor([&] { return FindOtherTopLevelWindow(800, 600, &other); }, 3s));
}

}  // namespace
