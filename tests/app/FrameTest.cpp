#include <gtest/gtest.h>

#include "game/GameSystem.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"
#include "support/RecordingStage.h"

namespace {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::UseRecordingStages();
        g_stageManager.SetStage(kStageScenario, STAGE_REPLACE);
    }
    testing_support::HeadlessEnv env;
};

TEST_F(FrameTest, PacesAt33msWithoutCatchingUp) {
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 33u);
    EXPECT_EQ(g_game.lastDeadline, 33u);
    EXPECT_EQ(g_game.skipPresentCounter, 0);
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 66u);

    // A frame that begins 50 ms after its deadline does not sleep, takes its
    // own start as the deadline and makes the next frame skip its present.
    platform::AdvanceManualClock(50);
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 116u);
    EXPECT_EQ(g_game.lastDeadline, 116u);
    EXPECT_EQ(g_game.skipPresentCounter, 1);
    g_game.Frame();  // skips its present, then paces again
    EXPECT_EQ(g_game.skipPresentCounter, 0);
    EXPECT_EQ(platform::ClockMs(), 149u);
}

TEST_F(FrameTest, FrameTimeOf16) {
    g_game.frameTime = 16;
    g_game.Frame();
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 32u);
}

TEST_F(FrameTest, PacingAcrossTheClockWrap) {
    platform::UseManualClock(true, 0xFFFFFFF0u);
    g_game.lastDeadline = 0xFFFFFFF0u;
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 0xFFFFFFF0u + 33u);
    EXPECT_EQ(g_game.skipPresentCounter, 0);
}

// Skipping hurries the frames that show something new; a frame with
// nothing new to show (a screen waiting for the player) sleeps its step.
TEST_F(FrameTest, SkippingHurriesOnlyFramesThatShowSomethingNew) {
    g_game.Init(env.OpenWindow(), 800, 600);
    platform::ReportKey(VK_CONTROL, true, false, 0);
    platform::MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // Ctrl is down once retrieved
    const uint32_t start = platform::ClockMs();
    for (int i = 0; i < 3; ++i) {
        g_screenLayer.Invalidate(nullptr);
        g_game.Frame();
    }
    EXPECT_EQ(platform::ClockMs(), start);
    EXPECT_EQ(g_game.lastDeadline, start);
    g_game.Frame();
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), start + 66u);
    g_game.Shutdown();
}

// The battle's world reaches the screen only when it drew something in the
// view or the view moved: an idle battle screen composes nothing.
TEST_F(FrameTest, AnIdleWorldComposesNothing) {
    g_game.Init(env.OpenWindow(), 800, 600);
    g_game.skipWorldCompose = 0;
    g_game.worldSprite->Show(TRUE);
    EXPECT_TRUE(g_game.Present());
    EXPECT_FALSE(g_game.Present());
    CCellImage dot;
    ASSERT_TRUE(dot.Create(4, 4));
    CSpriteImageQV sprite;  // a sprite of the world
    sprite.SetImage(&dot, 0);
    sprite.SetPosXY(g_game.viewport.view.left + 10, g_game.viewport.view.top + 10);
    sprite.PlaceAboveQV(0);
    sprite.Show(TRUE);
    EXPECT_TRUE(g_game.Present());
    EXPECT_FALSE(g_game.Present());
    g_game.viewport.view.left += 8;
    g_game.viewport.view.right += 8;
    EXPECT_TRUE(g_game.Present());
    EXPECT_FALSE(g_game.Present());
    sprite.Detach();
    g_game.Shutdown();
}

TEST_F(FrameTest, WithoutFixedStepTheFrameDoesNotPace) {
    g_game.fixedStep = 0;
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 0u);
    EXPECT_EQ(g_game.lastDeadline, 0u);
}

TEST_F(FrameTest, InactiveFramesOnlySleep) {
    g_game.inactiveCounter = 1;
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 1u);
    EXPECT_EQ(g_stageManager.StageCount(), 0);  // the pending request waits
    g_game.inactiveCounter = 0;
    g_game.Frame();
    EXPECT_EQ(g_stageManager.GetTopStageId(), kStageScenario);
}

}  // namespace
