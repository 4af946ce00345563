/*
 * The tests drive window messages through the game to the top stage and look at what comes out.
 * Input enters either as platform::Report... calls, which wait until env.DispatchWaiting runs, or
 * straight through g_game.OnWindowMessage when the return value matters. Recording stages write
 * lines such as "4 message 0205" (stage number, then message in hex) to one shared log.
 * Log().Take() both returns and empties that log, so a test calls it before a step to drop older
 * lines and after it to check the new ones.
 */
#include <gtest/gtest.h>

#include "game/GameSystem.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"
#include "support/RecordingStage.h"

using testing_support::Log;
using Lines = std::vector<std::string>;

namespace {

class RoutingTest : public ::testing::Test {
protected:
    // Stage recording is switched on before the window opens, and the log is emptied last so that
    // lines caused by opening the window stay out of the tests.
    void SetUp() override {
        testing_support::UseRecordingStages();
        hwnd = env.OpenWindow();
        Log().Take();
    }
    // SetStage is followed by Update before the log is dropped, so lines from the stage change
    // itself are gone when the test sends its first message.
    void Top(int id) {
        g_stageManager.SetStage(id, STAGE_PUSH);
        g_stageManager.Update();
        Log().Take();
    }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST_F(RoutingTest, FirstShowCountsAsRestoredAndActive) {
    // No test step comes first: opening the window in SetUp must by itself bring the game to this
    // state.
    EXPECT_EQ(g_game.inactiveCounter, 0);
    EXPECT_EQ(g_game.applicationActive, 1);
}

TEST_F(RoutingTest, KeysPostButtonReleasesAtTheCursorAndStillReachTheStage) {
    Top(kStageScenario);
    platform::ReportMouseMove(300, 200);
    struct Case {
        int vk;
        UINT posted;
    };
    // Return stands for a left release, Escape and Backspace for a right one.
    for (Case c : {Case{VK_RETURN, WM_LBUTTONUP}, Case{VK_ESCAPE, WM_RBUTTONUP}, Case{VK_BACK, WM_RBUTTONUP}}) {
        SCOPED_TRACE(c.vk);
        platform::ReportKey(c.vk, true, false, 0);
        platform::ReportKey(c.vk, true, true, 0);  // a repeat posts again
        env.DispatchWaiting();
        // Both reports are dispatched by now, so the log should hold two key-downs (0100) and two
        // releases (0202 or 0205). Counting matches instead of comparing the whole log lets other
        // lines stand between them.
        Lines lines = Log().Take();
        int keyDowns = 0, releases = 0;
        for (const std::string& l : lines) {
            if (l == "4 message 0100") ++keyDowns;
            char text[32];
            std::snprintf(text, sizeof(text), "4 message %04x", c.posted);
            if (l == text) ++releases;
        }
        EXPECT_EQ(keyDowns, 2);
        EXPECT_EQ(releases, 2);
    }
}

TEST_F(RoutingTest, PostedReleaseCarriesTheCursorPosition) {
    platform::ReportMouseMove(300, 200);
    platform::MSG m;
    // Takes one waiting message off the queue without dispatching it. The release is posted later,
    // so it cannot be the one removed here.
    platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    g_game.OnWindowMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    // The equal lower and upper filter picks the left release out of whatever else is waiting.
    // Finding it here shows that it was queued and not handled inside OnWindowMessage.
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 300);
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 200);
}

TEST_F(RoutingTest, NoButtonPostsWhileAMoviePlays) {
    g_game.moviePlaying = 1;
    // Escape would otherwise queue WM_RBUTTONUP, as the key test above shows.
    g_game.OnWindowMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    platform::MSG m;
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, WM_RBUTTONUP, WM_RBUTTONUP, PM_REMOVE));
}

TEST_F(RoutingTest, RightClickEndsAutoModeOnTheMessageStagesAndIsSwallowed) {
    for (int top : {kStageScenario, kStageMessageWait}) {
        SCOPED_TRACE(top);
        // Without the reset the second round would push its stage on top of the first round's.
        g_stageManager.Reset();
        Top(top);
        g_game.config[CFG_AUTO] = 1;
        // The first click is used up by ending auto mode: it returns 1 and leaves no line in the
        // log. The same click with auto mode already off goes through to the stage as 0205.
        EXPECT_EQ(g_game.OnWindowMessage(hwnd, WM_RBUTTONUP, 0, 0), 1);
        EXPECT_EQ(g_game.config[CFG_AUTO], 0);
        EXPECT_TRUE(Log().Take().empty());
        g_game.OnWindowMessage(hwnd, WM_RBUTTONUP, 0, 0);
        EXPECT_EQ(Log().Take(), (Lines{std::to_string(top) + " message 0205"}));
    }
    // On another stage auto mode stays.
    g_stageManager.Reset();
    Top(kStageChoice);
    g_game.config[CFG_AUTO] = 1;
    g_game.OnWindowMessage(hwnd, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(g_game.config[CFG_AUTO], 1);
}

TEST_F(RoutingTest, MinimiseAndActivationCountTheInactiveState) {
    Top(kStageScenario);
    // The counter adds up messages and is no flag: two minimises and one restore give 2 - 1 = 1,
    // so the game still counts as inactive.
    g_game.OnWindowMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    g_game.OnWindowMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    g_game.OnWindowMessage(hwnd, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(g_game.inactiveCounter, 1);
    // While inactive, messages reach no stage.
    Log().Take();
    EXPECT_EQ(g_game.OnWindowMessage(hwnd, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_TRUE(Log().Take().empty());
    g_game.OnWindowMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(g_game.inactiveCounter, 0);
    // The counter drops to 0 before the message is routed, so the activation that ends the
    // inactive state still reaches the stage, first as an activate call and then as message 001c.
    EXPECT_EQ(Log().Take(), (Lines{"4 activate 1", "4 message 001c"}));
    g_game.OnWindowMessage(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(g_game.inactiveCounter, 0);  // never below 0
}

TEST_F(RoutingTest, RealWindowStateChangesAreReportedOnce) {
    platform::ReportFocus(true);  // already active: nothing
    // OnWindowMessage counts repeats, so the platform side has to filter them. Two minimise
    // reports and one focus loss must give 2, not 3, or the two reports that follow could not
    // bring the counter back to 0.
    platform::ReportMinimized(true);
    platform::ReportMinimized(true);
    platform::ReportFocus(false);
    env.DispatchWaiting();
    EXPECT_EQ(g_game.inactiveCounter, 2);
    platform::ReportMinimized(false);
    platform::ReportFocus(true);
    env.DispatchWaiting();
    EXPECT_EQ(g_game.inactiveCounter, 0);
    EXPECT_EQ(g_game.applicationActive, 1);
}

TEST_F(RoutingTest, CloseBoxAsksAndNoKeepsTheProgramRunning) {
    Top(kStageScenario);
    // The answer is queued first because the question is asked and answered while the close
    // request is being dispatched.
    env.backend->QueueMessageBoxAnswer(IDNO);
    platform::ReportCloseRequest();
    env.DispatchWaiting();
    ASSERT_EQ(env.backend->messageBoxes.size(), 1u);
    EXPECT_EQ(env.backend->messageBoxes[0].text, testing_support::Utf8(u8"ゲームを終了します。\nよろしいですか？"));
    EXPECT_EQ(env.backend->messageBoxes[0].caption, testing_support::Utf8(u8"ヴェルトレーン２"));
    EXPECT_TRUE(platform::IsWindow(hwnd));
    EXPECT_EQ(g_stageManager.StageCount(), 1);

    env.backend->QueueMessageBoxAnswer(IDYES);
    platform::ReportCloseRequest();
    env.DispatchWaiting();
    EXPECT_FALSE(platform::IsWindow(hwnd));
}

TEST_F(RoutingTest, YesToTheCloseQuestionEndsTheMessageLoop) {
    env.backend->QueueMessageBoxAnswer(IDYES);
    platform::ReportCloseRequest();
    platform::MSG m;
    bool quit = false;
    // Messages are pulled by hand here because the test has to see WM_QUIT itself. The limit of
    // ten passes makes a missing quit message fail the test instead of hanging it.
    for (int i = 0; i < 10 && !quit; ++i) {
        while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) quit = true;
            else platform::DispatchMessage(&m);
        }
    }
    EXPECT_TRUE(quit);
}

TEST_F(RoutingTest, ScreenSaverIsRefused) {
    // The result 1 marks the request as handled.
    EXPECT_EQ(g_game.OnWindowMessage(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
}

}  // namespace
