/*
 * Checks how the global display manager moves between window and full screen, with a headless
 * backend whose fullscreen flag shows what the platform was told. The fixture configures the
 * manager and then opens a window, which sets it up. Some tests call SetWindowed directly; others
 * send WM_ACTIVATEAPP through g_game, as a change of the active program would.
 */
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

namespace {

class DisplayManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before OpenWindow: opening the window runs the setup, which takes the size
        // given here.
        g_displayManager.Configure(800, 600, 32, platform::WS_CAPTION | platform::WS_SYSMENU, 0);
        hwnd = env.OpenWindow();
    }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST_F(DisplayManagerTest, SetupTakesTheDesktopModeAtTheConfiguredSize) {
    EXPECT_EQ(g_displayManager.window, hwnd);
    EXPECT_EQ(g_displayManager.fullScreenMode.width, 800);
    EXPECT_EQ(g_displayManager.fullScreenMode.height, 600);
    EXPECT_EQ(g_displayManager.fullScreenMode.fields,
              DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY);
}

TEST_F(DisplayManagerTest, NoRefreshRateNoFrequencyField) {
    // Setup has already run once with a rate, so the message is sent again by hand to build the
    // mode anew.
    env.backend->desktop.refreshRate = 0;
    g_displayManager.HandleMessage(hwnd, WM_DISPLAY_SETUP, 0, 0);
    EXPECT_EQ(g_displayManager.fullScreenMode.fields, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT);
}

TEST_F(DisplayManagerTest, SwitchesOnceEachWayAndRestoresTheWindow) {
    // A place away from the origin, so that a restored window (left 100) can be told from full
    // screen (left 0).
    platform::SetWindowRect(hwnd, RECT{100, 50, 900, 650});
    ASSERT_TRUE(g_displayManager.SetWindowed(FALSE));
    EXPECT_TRUE(env.backend->fullscreen);
    EXPECT_EQ(platform::GetWindowStyle(hwnd) & platform::WS_CAPTION, 0u);
    EXPECT_EQ(platform::GetWindowRect(hwnd).left, 0);
    env.backend->fullscreen = false;  // a second call must not switch again
    EXPECT_TRUE(g_displayManager.SetWindowed(FALSE));
    EXPECT_FALSE(env.backend->fullscreen);
    // The flag was cleared by hand; it is set back so that backend and manager agree before the
    // switch to a window.
    env.backend->fullscreen = true;

    ASSERT_TRUE(g_displayManager.SetWindowed(TRUE));
    EXPECT_FALSE(env.backend->fullscreen);
    EXPECT_EQ(platform::GetWindowRect(hwnd).left, 100);
    EXPECT_NE(platform::GetWindowStyle(hwnd) & platform::WS_CAPTION, 0u);
}

TEST_F(DisplayManagerTest, RefusedFullScreenStaysInAWindow) {
    env.backend->fullscreenFails = true;
    EXPECT_FALSE(g_displayManager.SetWindowed(FALSE));
    // The manager's own state must stay with the window too, or later calls would take full screen
    // as reached.
    EXPECT_EQ(g_displayManager.windowed, 1);
}

TEST_F(DisplayManagerTest, LockKeepsFullScreen) {
    g_displayManager.SetWindowed(FALSE);
    g_displayManager.locked = 1;
    // A locked manager answers TRUE though it switches nothing, so the return value does not tell
    // that the window came back.
    EXPECT_TRUE(g_displayManager.SetWindowed(TRUE));
    EXPECT_TRUE(env.backend->fullscreen);
    EXPECT_EQ(g_displayManager.windowed, 0);
}

TEST_F(DisplayManagerTest, FullScreenFollowsActivation) {
    g_displayManager.SetWindowed(FALSE);
    // wParam is FALSE when the program loses activation: full screen is left and the window
    // minimised. TRUE undoes both.
    g_game.OnWindowMessage(hwnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(env.backend->fullscreen);
    EXPECT_TRUE(platform::IsIconic(hwnd));
    g_game.OnWindowMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(env.backend->fullscreen);
    EXPECT_FALSE(platform::IsIconic(hwnd));
}

TEST_F(DisplayManagerTest, ActivationInAWindowChangesNoMode) {
    g_game.OnWindowMessage(hwnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(platform::IsIconic(hwnd));
    EXPECT_FALSE(env.backend->fullscreen);
}

}  // namespace
