// The built program at the edges of its desktop, each run on an X display
// of its own: the display lost in any screen (the server ended, the client
// killed, the window destroyed from outside) ends it at once with its
// settings and read record written; a movie module cut short is skipped;
// the window's frame offers no maximise.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "XPrivateDisplay.h"
#include "XScreenshot.h"
#include "XTestInput.h"
#include "support/HeadlessEnv.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The title's NEW GAME button, in window coordinates.
constexpr int kNewGameX = 398, kNewGameY = 338;

enum class Module { Whole, CutShort, None };

// The built program in a folder of its own (its scenario, and its movie
// module as asked), with no sound device.
class Program {
public:
    Program(const std::string& scenario, Module module) {
        const fs::path build = VELTRANE_BUILD_DIR, folder = folder_.path();
        fs::copy_file(build / "veltrane2", folder / "veltrane2");
        for (const char* name : {"data", "liborpl.so", "TOLVE.TTE"}) fs::create_symlink(build / name, folder / name);
        fs::create_symlink(scenario, folder / "veltrane2.sb");
        const fs::path movie = build / "libveltrane2_movie.so";
        if (module == Module::Whole) fs::create_symlink(movie, folder / movie.filename());
        if (module == Module::CutShort) {
            std::vector<uint8_t> bytes = testing_support::ReadFile(movie);
            bytes.resize(30000);
            testing_support::WriteFile(folder_.File(movie.filename()), bytes);
        }
        const std::string runtime = folder_.File("runtime"), config = folder_.File("config"),
                          log = folder_.File("stderr.txt");
        fs::create_directories(runtime);
        fs::create_directories(config);
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
            if (chdir(folder_.path().c_str()) == 0)
                execl((folder_.path() + "/veltrane2").c_str(), "veltrane2", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program() {
        if (!Running()) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    bool Running() {
        if (pid_ <= 0 || ended_) return false;
        if (waitpid(pid_, &status_, WNOHANG) != pid_) return true;
        ended_ = true;
        return false;
    }
    // Whether it ended within `limit`; its wait status is then status().
    bool EndsWithin(std::chrono::milliseconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            if (!Running()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return !Running();
    }
    int status() const { return status_; }
    long pid() const { return pid_; }
    std::string Said() const {
        const std::vector<uint8_t> bytes = testing_support::ReadFile(folder_.File("stderr.txt"));
        return std::string(bytes.begin(), bytes.end());
    }
    size_t SavedSize(const char* name) const {
        std::error_code ec;
        const auto size = fs::file_size(folder_.File(std::string("save/") + name), ec);
        return ec ? 0 : static_cast<size_t>(size);
    }

    // The game's window once it shows; false if none came.
    bool Window(XWindowBox* window) {
        for (int i = 0; i < 600 && Running(); ++i) {
            if (FindTopLevelWindow(800, 600, window, pid_)) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

private:
    testing_support::TempFolder folder_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// The window's picture once it held still for `still` (the logos are gone
// and the title waits); empty if it did not within a minute.
std::vector<uint32_t> Settled(Program& program, const XWindowBox& window, std::chrono::milliseconds still) {
    std::vector<uint32_t> last = GrabWindow(window);
    auto since = std::chrono::steady_clock::now();
    for (auto end = since + 60s; std::chrono::steady_clock::now() < end && program.Running();) {
        std::this_thread::sleep_for(100ms);
        std::vector<uint32_t> now = GrabWindow(window);
        if (now != last) {
            last = std::move(now);
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since >= still) {
            return last;
        }
    }
    return {};
}

// NEW GAME on the waiting title, until the picture is no longer the title's.
bool NewGame(Program& program, const XWindowBox& window, const std::vector<uint32_t>& title) {
    for (int i = 0; i < 20 && program.Running(); ++i) {
        // The game pauses while its window has no focus, and without a
        // window manager only we give it.
        FocusWindow(window);
        PointerClick(window, kNewGameX, kNewGameY);
        std::this_thread::sleep_for(500ms);
        if (GrabWindow(window) != title) return true;
    }
    return false;
}

enum class Screen { Title, Story, Battle, MessageBox };
enum class Loss { ServerEnded, ClientKilled, WindowDestroyed };

struct LossCase {
    Screen screen;
    Loss loss;
};

std::string Name(const testing::TestParamInfo<LossCase>& info) {
    static const char* kScreens[] = {"Title", "Story", "Battle", "MessageBox"};
    static const char* kLosses[] = {"ServerEnded", "ClientKilled", "WindowDestroyed"};
    return std::string(kLosses[static_cast<int>(info.param.loss)]) + "In" + kScreens[static_cast<int>(info.param.screen)];
}

class XvfbLostDisplay : public testing::TestWithParam<LossCase> {};

TEST_P(XvfbLostDisplay, EndsAtOnceWithItsFilesWritten) {
    PrivateDisplay display("1024x768x24");
    ASSERT_TRUE(display.ready()) << "Xvfb did not start a display of this test's own";
    const LossCase c = GetParam();
    const std::string scenario = c.screen == Screen::Battle ? VELTRANE_BATTLE_SCENE
                                                            : std::string(VELTRANE_BUILD_DIR) + "/veltrane2.sb";
    // Without the movie module NEW GAME goes straight into the story.
    Program program(scenario, c.screen == Screen::Title ? Module::Whole : Module::None);
    XWindowBox window;
    ASSERT_TRUE(program.Window(&window)) << "no game window: " << program.Said();
    const std::vector<uint32_t> title = Settled(program, window, 3s);
    ASSERT_FALSE(title.empty()) << "the title did not settle: " << program.Said();
    if (c.screen == Screen::Story || c.screen == Screen::Battle) {
        ASSERT_TRUE(NewGame(program, window, title)) << "NEW GAME opened nothing";
        std::this_thread::sleep_for(3s);
    }
    if (c.screen == Screen::MessageBox) {
        AskToClose(window);
        XWindowBox box;
        bool shown = false;
        for (int i = 0; i < 100 && !shown; ++i) {
            shown = FindOtherTopLevelWindow(800, 600, &box);
            if (!shown) std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(shown) << "no quit question";
    }
    ASSERT_TRUE(program.Running()) << program.Said();

    switch (c.loss) {
    case Loss::ServerEnded: display.End(); break;
    case Loss::ClientKilled: KillClientOf(window); break;
    case Loss::WindowDestroyed: DestroyWindowOf(window); break;
    }
    ASSERT_TRUE(program.EndsWithin(5s)) << "still running 5 s after the display was lost";
    EXPECT_TRUE(WIFEXITED(program.status())) << "ended by signal " << WTERMSIG(program.status());
    EXPECT_NE(WEXITSTATUS(program.status()), 0);
    EXPECT_EQ(program.SavedSize("config.dat"), 56u);
    EXPECT_GT(program.SavedSize("game.dat"), 0u);
    const std::string said = program.Said();
    EXPECT_NE(said.find(testing_support::Utf8(u8"ディスプレイとの接続が切れたため、ゲームを終了します。")),
              std::string::npos)
        << said;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, XvfbLostDisplay,
                         testing::ValuesIn(std::vector<LossCase>{
                             {Screen::Title, Loss::ServerEnded},
                             {Screen::Title, Loss::ClientKilled},
                             {Screen::Title, Loss::WindowDestroyed},
                             {Screen::Story, Loss::ServerEnded},
                             {Screen::Story, Loss::ClientKilled},
                             {Screen::Story, Loss::WindowDestroyed},
                             {Screen::Battle, Loss::ServerEnded},
                             {Screen::Battle, Loss::ClientKilled},
                             {Screen::Battle, Loss::WindowDestroyed},
                             {Screen::MessageBox, Loss::ServerEnded},
                             {Screen::MessageBox, Loss::ClientKilled},
                             {Screen::MessageBox, Loss::WindowDestroyed},
                         }),
                         Name);

// A movie module cut short (a failed copy) is no module: NEW GAME goes on
// without the movie, and the player is told which file is damaged.
TEST(XvfbMovieModule, ACutShortModuleIsSkippedAndNamed) {
    PrivateDisplay display("1024x768x24");
    ASSERT_TRUE(display.ready()) << "Xvfb did not start a display of this test's own";
    Program program(std::string(VELTRANE_BUILD_DIR) + "/veltrane2.sb", Module::CutShort);
    XWindowBox window;
    ASSERT_TRUE(program.Window(&window)) << "no game window: " << program.Said();
    const std::vector<uint32_t> title = Settled(program, window, 3s);
    ASSERT_FALSE(title.empty()) << "the title did not settle: " << program.Said();
    ASSERT_TRUE(NewGame(program, window, title)) << "NEW GAME opened nothing: " << program.Said();
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(program.Running()) << "ended by signal " << WTERMSIG(program.status()) << ": " << program.Said();
    EXPECT_NE(program.Said().find(testing_support::Utf8(u8"libveltrane2_movie.so が壊れているため")), std::string::npos)
        << program.Said();
    EXPECT_NE(GrabWindow(window), title);
    kill(static_cast<pid_t>(program.pid()), SIGTERM);
    ASSERT_TRUE(program.EndsWithin(10s));
    EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) == 0);
}

// The window keeps its size: a window manager's frame gets no resize and no
// maximise from its hints.
TEST(XvfbFrame, TheWindowAsksForNoMaximiseAndNoResize) {
    PrivateDisplay display("1024x768x24");
    ASSERT_TRUE(display.ready()) << "Xvfb did not start a display of this test's own";
    Program program(std::string(VELTRANE_BUILD_DIR) + "/veltrane2.sb", Module::Whole);
    XWindowBox window;
    ASSERT_TRUE(program.Window(&window)) << "no game window: " << program.Said();
    const FrameHints hints = ReadFrameHints(window);
    EXPECT_TRUE(hints.fixedSize);
    EXPECT_TRUE(hints.motif);
    EXPECT_FALSE(hints.maximise);
    EXPECT_FALSE(hints.resize);
}

}  // namespace
