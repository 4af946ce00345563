#include <gtest/gtest.h>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "screens/EndingStage.h"
#include "stage/StageManager.h"
#include "support/FadeLog.h"
#include "support/HeadlessEnv.h"
#include "support/RecordingStage.h"
#include "tests/sound/SoundFixtures.h"

namespace {

class EndingStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        g_game.Init(hwnd, 800, 600);
    }
    void TearDown() override { g_game.Shutdown(); }
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST(EndingTables, EverySetShowsTheSharedPicturesInPlace) {
    EXPECT_STREQ(ending::kPictureSets[3][0], "endC03");
    EXPECT_STREQ(ending::kPictureSets[3][10], "endC06");
    for (const auto& set : ending::kPictureSets) {
        EXPECT_STREQ(set[2], "end03");
        EXPECT_STREQ(set[4], "end05");
        EXPECT_STREQ(set[6], "end08");
        EXPECT_STREQ(set[8], "end10");
    }
    EXPECT_EQ(ending::CreditPath(7), "data\\adv\\edcg\\credit07.bmp");
}

TEST_F(EndingStageTest, RunsItsTimetablesEndsAt212sAndPausesWhileInactive) {
    g_stageManager.SetStage(kStageEnding, STAGE_PUSH, 3);
    Frame();
    auto* ending = dynamic_cast<CEndingStage*>(g_stageManager.GetTopStage());
    ASSERT_NE(ending, nullptr);
    const uint32_t start = ending->startTime;
    // Clicks do nothing.
    platform::PostMessage(hwnd, WM_LBUTTONUP, 0, 0);
    while (platform::ClockMs() - start < 20000) Frame();
    EXPECT_EQ(ending->pictureCounter, 1);  // pictures 0 and 1 (from 18000)
    EXPECT_EQ(ending->creditCounter, 2);   // credits 1..3 (from 18000)
    // Thirty seconds away from the program delay everything by as much.
    ending->Activate(FALSE);
    platform::AdvanceManualClock(30000);
    ending->Activate(TRUE);
    EXPECT_EQ(ending->startTime, start + 30000);
    while (g_stageManager.GetTopStageId() == kStageEnding && platform::ClockMs() - start < 300000) Frame();
    EXPECT_EQ(g_stageManager.GetTopStageId(), 0);
    // The demo music is short: the ending lasts until the credits are done.
    EXPECT_GE(platform::ClockMs() - start, 212000u + 30000u);
    EXPECT_LT(platform::ClockMs() - start, 212000u + 30000u + 5000u);
}

// Only the ending's first fade gives way to the screen-effects setting: the
// credits fade out and in, and the close fades to black, whatever it says.
TEST_F(EndingStageTest, OnlyTheFirstFadeFollowsTheScreenEffectsSetting) {
    for (int effects : {1, 0}) {
        g_game.config[CFG_SCREEN_EFFECTS] = effects;
        testing_support::FadeLog fades;
        g_stageManager.SetStage(kStageEnding, STAGE_PUSH, 0);
        Frame();
        const uint32_t start = platform::ClockMs();
        while (g_stageManager.GetTopStageId() == kStageEnding && platform::ClockMs() - start < 300000) Frame();
        ASSERT_EQ(g_stageManager.GetTopStageId(), 0);
        std::vector<int> expected;
        if (effects) expected.push_back(5);
        for (int k = 1; k <= ending::kCredits; ++k) expected.insert(expected.end(), {16, 8});
        expected.push_back(32);
        EXPECT_EQ(fades.steps, expected) << effects;
    }
}

// The ending's music was already loaded and looping under its own name: it
// plays once all the same, and the ending ends with the credits.
TEST(EndingMusic, PlaysOnceWhenItWasLoadedAndLoopingBefore) {
    sound_test::SoundEnv sound;
    sound.WriteAsset("data/audio/bgm/b40.ogg", sound_test::SineOgg(2.0, 2, 44100));
    HWND hwnd = sound.env.OpenWindow();
    g_game.Init(hwnd, 800, 600);
    g_advScene.bgm.Load("b40");
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
    g_stageManager.SetStage(kStageEnding, STAGE_PUSH, 0);
    g_game.Frame();
    ASSERT_EQ(g_stageManager.GetTopStageId(), kStageEnding);
    EXPECT_TRUE(g_advScene.bgm.IsPlaying());
    const uint32_t start = platform::ClockMs();
    while (g_stageManager.GetTopStageId() != 0 && platform::ClockMs() - start < 230000) {
        sound.env.DispatchWaiting();
        g_game.Frame();
    }
    EXPECT_EQ(g_stageManager.GetTopStageId(), 0) << "the ending waited for looping music";
    EXPECT_FALSE(g_advScene.bgm.GetLoop());
    g_game.Shutdown();
}

}  // namespace
