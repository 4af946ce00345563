// On a real X display: the built program, given a scenario that opens the
// demo battle at once, shows the battle field with its units, its HUD and a
// party turn's commands in its window (a screenshot checked at chosen
// pixels).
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
#include "support/HeadlessEnv.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The title's NEW GAME button, in window coordinates.
constexpr int kNewGameX = 398, kNewGameY = 338;

struct Pixel {
    int x, y;
};

uint32_t At(const std::vector<uint32_t>& window, Pixel p) { return window[static_cast<size_t>(p.y) * 800 + p.x]; }
int Red(uint32_t c) { return (c >> 16) & 0xFF; }
int Green(uint32_t c) { return (c >> 8) & 0xFF; }
int Blue(uint32_t c) { return c & 0xFF; }

// The demo's first party member (animation set 0) is a figure of colour
// 0x402020 lightened by 0x040404 per frame of its four-frame cycle.
bool FirstMemberAt(const std::vector<uint32_t>& w, Pixel p) {
    const uint32_t c = At(w, p);
    const int lift = Red(c) - 0x40;
    return lift >= 0 && lift <= 0x0C && Green(c) == 0x20 + lift && Blue(c) == 0x20 + lift;
}

// What the battle shows on a party unit's turn: the member on its cell, the
// unit panels of the party side (their fill), the turn icons (theirs) and
// the command buttons, move enabled and the special (which the demo party
// is too weak for) disabled.
bool BattleShown(const std::vector<uint32_t>& w) {
    if (w.size() != 800u * 600u) return false;
    return FirstMemberAt(w, {215, 316}) && At(w, {488, 406}) == 0x604030 && At(w, {28, 546}) == 0x306050 &&
           At(w, {60, 130}) == 0x304060 && At(w, {88, 216}) == 0x404040;
}

void WritePpm(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    if (pixels.size() != static_cast<size_t>(width) * height) return;
    std::vector<uint8_t> bytes;
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    bytes.assign(header.begin(), header.end());
    for (uint32_t c : pixels)
        for (int shift : {16, 8, 0}) bytes.push_back(static_cast<uint8_t>(c >> shift));
    testing_support::WriteFile(path, bytes);
}

class RunningProgram {
public:
    explicit RunningProgram(const std::string& folder) {
        runtime_ = folder + "/runtime";
        fs::create_directories(runtime_);
        fs::create_directories(folder + "/config");
        pid_ = fork();
        if (pid_ == 0) {
            setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (chdir(folder.c_str()) == 0) execl((folder + "/veltrane2").c_str(), "veltrane2", nullptr);
            _exit(127);
        }
    }
    ~RunningProgram() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    long Pid() const { return pid_; }
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
    std::string runtime_;
};

TEST(XvfbBattle, TheDemoBattleShowsItsUnitsAndHudInTheWindow) {
    if (!std::getenv("DISPLAY") || !XDisplayAvailable()) GTEST_SKIP() << "no X display";

    // The built program in a folder of its own, with the battle scenario.
    testing_support::TempFolder folder;
    const fs::path build = VELTRANE_BUILD_DIR;
    fs::copy_file(build / "veltrane2", folder.File("veltrane2"));
    for (const char* name : {"data", "liborpl.so", "libveltrane2_movie.so", "TOLVE.TTE"})
        if (fs::exists(build / name)) fs::create_symlink(build / name, folder.File(name));
    fs::copy_file(VELTRANE_BATTLE_SCENE, folder.File("veltrane2.sb"));

    RunningProgram program(folder.path());
    XWindowBox window;
    // A loaded machine may take a while to start it: wait as long as it runs.
    for (int i = 0; i < 600 && program.Running() && !FindTopLevelWindow(800, 600, &window, program.Pid()); ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(program.Running()) << "the program ended before its window appeared";
    ASSERT_NE(window.id, 0u) << "the program's window did not appear";

    // NEW GAME until the battle shows (the first clicks may fall on the
    // logo or a title still fading in).
    std::vector<uint32_t> shot;
    bool shown = false;
    for (int i = 0; i < 60 && !shown && program.Running(); ++i) {
        if (i % 4 == 0 && !BattleShown(shot)) {
            // The game pauses while its window has no focus, and without a
            // window manager only we give it.
            FocusWindow(window);
            PointerClick(window, kNewGameX, kNewGameY);
        }
        std::this_thread::sleep_for(500ms);
        shot = GrabWindow(window);
        shown = BattleShown(shot);
    }
    EXPECT_TRUE(program.Running());
    if (!shown) {
        // What was on screen, for the one who reads the failure.
        const std::string dump = std::string(VELTRANE_BUILD_DIR) + "/Testing/xvfb_battle.ppm";
        WritePpm(dump, shot, 800, 600);
        ADD_FAILURE() << "no battle on screen; the last screenshot is " << dump;
    }
}

}  // namespace
