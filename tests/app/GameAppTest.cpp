#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/DisplayManager.h"
#include "app/GameApp.h"
#include "app/GameSystem.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/SingleInstance.h"
#include "platform/TextRasterizer.h"
#include "platform/Window.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

using testing_support::Utf8;

namespace {

class GameAppTest : public ::testing::Test {
protected:
    testing_support::HeadlessEnv env;
};

TEST_F(GameAppTest, DisplayCheckDecisionTable) {
    struct Case {
        platform::DisplayMode mode;
        int answer;  // for the 16-bit warning
        BOOL result;
        const char8_t* caption;  // of the message box, or none
        int windowed, locked;
    };
    const Case cases[] = {
        {{1024, 768, 32, 60}, 0, TRUE, nullptr, 1, 0},
        {{800, 600, 32, 60}, 0, TRUE, nullptr, 0, 1},
        {{1024, 600, 32, 60}, 0, TRUE, nullptr, 0, 1},
        {{800, 1024, 32, 0}, 0, TRUE, nullptr, 0, 1},
        {{640, 480, 32, 60}, 0, FALSE, u8"スクリーンサイズエラー", 1, 0},
        {{1024, 768, 8, 60}, 0, FALSE, u8"システムエラー", 1, 0},
        {{1024, 768, 16, 60}, IDNO, TRUE, u8"警告", 1, 0},
        {{1024, 768, 16, 60}, IDYES, FALSE, u8"警告", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode.width << "x" << c.mode.height << "x" << c.mode.bitsPerPixel);
        g_displayManager = CDisplayManager();
        g_displayManager.Configure(800, 600, 32, platform::WS_CAPTION | platform::WS_SYSMENU, 0);
        env.backend->desktop = c.mode;
        env.backend->messageBoxes.clear();
        env.backend->fullscreen = false;
        if (c.answer) env.backend->QueueMessageBoxAnswer(c.answer);
        CMainFrame frame;
        ASSERT_TRUE(frame.Create("t", platform::WS_OVERLAPPEDWINDOW));
        CGameApp app;
        EXPECT_EQ(app.CheckDisplay(frame.GetSafeHwnd()), c.result);
        if (c.caption) {
            ASSERT_EQ(env.backend->messageBoxes.size(), 1u);
            EXPECT_EQ(env.backend->messageBoxes[0].caption, Utf8(c.caption));
        } else {
            EXPECT_TRUE(env.backend->messageBoxes.empty());
        }
        EXPECT_EQ(g_displayManager.windowed, c.windowed);
        EXPECT_EQ(g_displayManager.locked, c.locked);
        EXPECT_EQ(env.backend->fullscreen, c.windowed == 0);
        // The 16-bit warning defaults to No.
        if (c.mode.bitsPerPixel == 16) {
            EXPECT_TRUE(env.backend->messageBoxes[0].flags & MB_DEFBUTTON2);
        }
        frame.DestroyWindow();
        platform::ClearMessageQueue();
    }
}

TEST_F(GameAppTest, StartsShowsTheWindowAndRequestsTheLogo) {
    CGameApp app;
    ASSERT_TRUE(app.InitInstance());
    HWND hwnd = app.mainWindow->GetSafeHwnd();
    EXPECT_TRUE(env.backend->shown);
    EXPECT_EQ(env.backend->title, Utf8(u8"ヴェルトレーン２"));
    EXPECT_EQ(env.backend->iconWidth, 32);
    EXPECT_EQ(g_game.window, hwnd);
    EXPECT_EQ(g_game.programFolder, env.programFolder());
    EXPECT_STREQ(g_game.firstArchiveKey, VELTRANE_TEST_KEY_DATA00);
    EXPECT_EQ(g_stageManager.PendingRequest().id, 1);
    EXPECT_FALSE(platform::FileExists(env.folder.File("save/config.dat")));
    // The game's font is registered for the run.
    std::string eudc;
    ASSERT_TRUE(platform::GetStoredValue(platform::kUserDefinedFontKey, &eudc));
    EXPECT_EQ(eudc, env.folder.File("TOLVE.TTE"));
    // Closing with Yes ends the loop; the exit writes the settings.
    env.backend->QueueMessageBoxAnswer(IDYES);
    platform::ReportCloseRequest();
    EXPECT_FALSE(app.DispatchWaiting());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(platform::FileExists(env.folder.File("save/config.dat")));
    EXPECT_FALSE(platform::GetStoredValue(platform::kUserDefinedFontKey, &eudc));
}

TEST_F(GameAppTest, RefusedDisplayShutsDownAfterInit) {
    env.backend->desktop = {640, 480, 32, 60};
    CGameApp app;
    EXPECT_FALSE(app.InitInstance());
    app.ExitInstance();
    EXPECT_TRUE(platform::FileExists(env.folder.File("save/config.dat")));
}

TEST_F(GameAppTest, SecondCopyRaisesTheFirstAndEnds) {
    // The first copy: holds the lock, its window is minimised.
    CGameApp first;
    ASSERT_TRUE(first.CheckSingleInstance());
    ASSERT_NE(env.OpenWindow(), nullptr);
    platform::ShowWindow(g_game.window, platform::SW_MINIMIZE);
    ASSERT_TRUE(platform::IsIconic(g_game.window));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CGameApp second;
        _exit(second.CheckSingleInstance() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // the second copy refused to start

    platform::PumpBackendEvents();  // the first copy takes the request
    EXPECT_FALSE(platform::IsIconic(g_game.window));
    EXPECT_EQ(env.backend->raiseCount, 1);
}

TEST_F(GameAppTest, FirstCopyWithoutAnotherStarts) {
    CGameApp app;
    EXPECT_TRUE(app.CheckSingleInstance());
    EXPECT_FALSE(platform::RaiseInstanceWithProperty(kInstancePropertyName));
}

}  // namespace
