// Game over on the demo data: the dimmed battle and the question, a retry
// from the save made before the battle, and the picture that leads to the
// title, also when that save cannot be loaded.
#include <gtest/gtest.h>

#include "DemoScreenTest.h"
#include "game/SaveData.h"
#include "gfx/SpriteLayer.h"
#include "platform/HeadlessBackend.h"
#include "platform/Clock.h"
#include "screens/GameOverStage.h"

namespace {

constexpr POINT kYes{413 + 10, 330 + 10};
constexpr POINT kNo{492 + 10, 330 + 10};

class GameOverTest : public DemoScreenTest {
protected:
    // The game over over a running scenario, its question open.
    CGameOverStage* Open() {
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
        g_stageManager.SetStage(kStageGameOver, STAGE_PUSH, 0);
        Frame();
        Frame();  // the question it asks
        auto* stage = dynamic_cast<CGameOverStage*>(g_stageManager.StageAt(g_stageManager.StageCount() - 2));
        EXPECT_EQ(Top(), kStageDialogue);
        EXPECT_NE(stage, nullptr);
        if (stage) {
            EXPECT_EQ(stage->sprite.style.style, SPRITE_ALPHA);
            EXPECT_EQ(stage->sprite.style.param0, 128);
        }
        return stage;
    }
    std::string SlotPath() const { return env.programFolder() + "/save/savedata112.dat"; }
};

// The dimming reaches the screen as the stage enters, before the question
// opens; the picture as the "no" closes it, before the next frame.
TEST_F(GameOverTest, TheDimmingAndThePictureAreShownAtOnce) {
    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
    Frame();
    g_screenLayer.ClearBackground(RGB(200, 200, 200));
    g_screenLayer.Invalidate(nullptr);
    g_game.Present();
    const auto shown = [&] { return env.backend->screen[300 * 800 + 700] & 0x00FFFFFF; };
    ASSERT_EQ(shown(), 0x00C8C8C8u);
    g_stageManager.SetStage(kStageGameOver, STAGE_PUSH, 0);
    g_stageManager.Update();  // the Enter, no frame's present
    EXPECT_LT(shown() & 0xFF, 0x70u);
    EXPECT_GT(shown() & 0xFF, 0x58u);  // half of 200
    Frame();
    ASSERT_EQ(Top(), kStageDialogue);
    auto* stage = dynamic_cast<CGameOverStage*>(g_stageManager.StageAt(0 + 1));
    ASSERT_NE(stage, nullptr);
    ReportClick(kNo);
    Frame();                  // the answer
    g_stageManager.Update();  // the Resume
    ASSERT_EQ(Top(), kStageGameOver);
    COLORREF picture = 0;  // 0x00BBGGRR, the screen 0x00RRGGBB
    ASSERT_TRUE(stage->image.GetPixel(700, 300, &picture));
    EXPECT_EQ(shown(), (GetRValue(picture) << 16) | (GetGValue(picture) << 8) | GetBValue(picture));
}

TEST_F(GameOverTest, YesWithTheBeforeBattleSaveReplaysTheScenario) {
    g_game.saveData.SetFlag(300, TRUE);
    ASSERT_TRUE(g_game.saveData.Save(kBattleSlot));
    g_game.saveData.SetFlag(300, FALSE);  // what the lost battle changed
    ASSERT_NE(Open(), nullptr);
    Click(kYes);
    Frame();
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_EQ(g_stageManager.StageCount(), 1);
    EXPECT_TRUE(g_game.saveData.TestFlag(300));
    EXPECT_TRUE(CSaveData::SlotExists(kBattleSlot));  // kept for another retry
}

// Missing or unreadable, the save leaves the way of a "no".
TEST_F(GameOverTest, YesWithoutALoadableSaveShowsThePictureThenTheTitle) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        if (present) testing_support::WriteFile(SlotPath(), std::vector<uint8_t>(40, 0x5A));
        g_game.config[CFG_AUTO] = 1;
        CGameOverStage* stage = Open();
        ASSERT_NE(stage, nullptr);
        Click(kYes);
        Frame();
        ASSERT_EQ(Top(), kStageGameOver);
        EXPECT_EQ(stage->state, CGameOverStage::PICTURE);
        Click(kNo);  // any click
        EXPECT_EQ(Top(), kStageTitle);
        EXPECT_EQ(g_game.config[CFG_AUTO], 0);
    }
}

// The game is left, a replay among it: the next game is an ordinary one.
TEST_F(GameOverTest, NoShowsThePictureAndTheTitleTenSecondsLater) {
    g_game.config[CFG_SKIP] = 1;
    g_game.replayMode = 1;
    CGameOverStage* stage = Open();
    ASSERT_NE(stage, nullptr);
    Click(kNo);
    ASSERT_EQ(Top(), kStageGameOver);
    EXPECT_EQ(stage->state, CGameOverStage::PICTURE);
    EXPECT_EQ(stage->sprite.style.style, SPRITE_COPY);
    COLORREF centre = 0;
    ASSERT_TRUE(stage->image.GetPixel(400, 300, &centre));
    EXPECT_NE(centre & 0x00FFFFFF, 0u);  // the picture, not the black of the dimming
    // Ten seconds from the moment the picture was shown.
    platform::AdvanceManualClock(game_over::kPictureMs - (platform::ClockMs() - stage->shownAt));
    Frame();
    EXPECT_EQ(Top(), kStageGameOver);
    platform::AdvanceManualClock(1);
    Frame();
    Frame();  // the title asked for opens
    EXPECT_EQ(Top(), kStageTitle);
    EXPECT_EQ(g_game.config[CFG_SKIP], 0);
    EXPECT_EQ(g_game.replayMode, 0);
}

}  // namespace
