#include <gtest/gtest.h>

#include "game/GameSystem.h"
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

TEST_F(FrameTest, SkippingNeverSleeps) {
    env.OpenWindow();
    platform::ReportKey(VK_CONTROL, true, false, 0);
    platform::MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // Ctrl is down once retrieved
    g_game.Frame();
    g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), 0u);
    EXPECT_EQ(g_game.lastDeadline, 0u);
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
