// On a real X display: a crossfade reaches the screen step by step, so a
// screenshot taken while it runs shows a blend of the two frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "XScreenshot.h"
#include "app/MainFrame.h"
#include "game/GameSystem.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

namespace {

TEST(Xvfb, ScreenshotDuringACrossfadeShowsABlend) {
    if (!std::getenv("DISPLAY") || !XDisplayAvailable()) GTEST_SKIP() << "no X display";

    testing_support::HeadlessEnv env;
    platform::SetBackend(platform::CreateSdlBackend());
    platform::UseManualClock(false);
    CMainFrame frame;
    ASSERT_TRUE(frame.Create("crossfade", platform::WS_OVERLAPPEDWINDOW));
    HWND hwnd = frame.GetSafeHwnd();
    g_game.Init(hwnd, 800, 600);
    platform::ShowWindow(hwnd, platform::SW_SHOW);
    for (int i = 0; i < 800 * 600; ++i) {
        g_game.oldFrame->Pixels()[i] = 0x00FF0000;
        g_game.newFrame->Pixels()[i] = 0x000000FF;
        g_game.composeBuffer->Pixels()[i] = 0x00FF0000;
    }
    // The old picture on screen first (a slow machine may take a while to
    // map the window).
    for (int i = 0; i < 60; ++i) {
        g_game.PresentRect(RECT{0, 0, 800, 600});
        platform::SleepMs(50);
        if (RedShareOfScreen() > 0.4) break;
    }
    std::memcpy(g_game.composeBuffer->Pixels(), g_game.newFrame->Pixels(), 800 * 600 * 4);

    std::atomic<bool> running{true};
    std::atomic<int> bestPermille{0};
    std::thread shooter([&] {
        while (running) {
            int share = static_cast<int>(BlendedShareOfScreen() * 1000);
            if (share > bestPermille) bestPermille = share;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    });
    PresentRequest fade = MakePresent(kPresentCrossfade, 16, 60);
    g_game.SetPresent(&fade, FALSE);
    g_game.PresentTransition(RECT{0, 0, 800, 600});
    running = false;
    shooter.join();

    // The window (800x600 of the 1024x768 root) showed a blend at some point.
    EXPECT_GT(bestPermille.load(), 300);
    g_game.Shutdown();
    frame.DestroyWindow();
    platform::SetBackend(nullptr);
}

}  // namespace
