// Game over on the demo data: the dimmed battle and the question, a retry
// from the save made before the battle, and the picture that leads to the
// title, also when that save cannot be loaded.
#include <gtest/gtest.h>

#include "DemoScreenTest.h"
#include "game/SaveData.h"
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

TEST_F(GameOverTest, NoShowsThePictureAndTheTitleTenSecondsLater) {
    g_game.config[CFG_SKIP] = 1;
    CGameOverStage* stage = Open();
    ASSERT_NE(stage, nullptr);
    Click(kNo);
    ASSERT_EQ(Top(), kStageGameOver);
    EXPECT_EQ(stage->state, CGameOverStage::PICTURE);
    EXPECT_EQ(stage->sprite.style.style, SPRITE_COPY);
    COLORREF centre = 0;
    ASSERT_TRUE(stage->image.GetPixel(400, 300, &centre));
    EXPECT_NE(centre & 0x00FFFFFF, 0u);  // the picture, not the black of the dimming
    platform::AdvanceManualClock(game_over::kPictureMs);
    Frame();
    EXPECT_EQ(Top(), kStageGameOver);
    platform::AdvanceManualClock(1);
    Frame();
    EXPECT_EQ(Top(), kStageTitle);
    EXPECT_EQ(g_game.config[CFG_SKIP], 0);
}

}  // namespace
