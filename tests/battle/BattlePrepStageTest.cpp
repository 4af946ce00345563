// The deployment tab of the battle preparation over the demo data the
// build makes: the party's units swap cells, the formation follows, the
// tabs lead to the magic and item tabs, and the start waits for the voice.
#include <gtest/gtest.h>

#include "adv/AdvScene.h"
#include "battle/Battle.h"
#include "battle/BattlePrepStage.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "training/TrainingScreenTest.h"

namespace {

namespace ps = party_screen;

class BattlePrepStageTest : public TrainingScreenTest {
protected:
    void SetUp() override {
        TrainingScreenTest::SetUp();
        for (int c : {0, 1, 2}) g_game.saveData.SetFlag(ps::kBattleMemberFlag + c, TRUE);
        g_game.saveData.formation[0] = {0, 0, 0};
        g_game.saveData.formation[1] = {0, 1, 0};
        g_game.saveData.formation[2] = {0, 2, 0};
        g_battle.Open();
        g_battle.SetFriend();
    }
    void TearDown() override {
        g_battle.Close();
        TrainingScreenTest::TearDown();
    }
    CBattlePrepStage* Open(int character) { return Push<CBattlePrepStage>(kStageBattlePrep, character); }
    // The screen point at the middle of a party cell.
    static POINT Cell(int column, int row) {
        const POINT c = g_battle.GetCellPos(0, column, row, true);
        return POINT{c.x - g_game.viewport.view.left, c.y - g_game.viewport.view.top};
    }
    static CellPos CellOf(int character) {
        for (int i = 0; i < g_battle.Count(0); ++i)
            if (g_battle.Unit(0, i).id == character) return g_battle.Unit(0, i).cell;
        return CellPos{-1, -1, -1};
    }
    static bool At(int character, int column, int row) {
        const CellPos p = CellOf(character);
        return p.side == 0 && p.column == column && p.row == row;
    }
};

TEST_F(BattlePrepStageTest, TheChosenCharacterIsMarkedAndShown) {
    CBattlePrepStage* s = Open(1);
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->selectedSlot, 0);
    EXPECT_EQ(g_battle.Unit(0, s->selectedSlot).id, 1);
    EXPECT_TRUE(s->marker.visible);
    const POINT corner = g_battle.GetCellPos(0, 1, 0, false);
    EXPECT_EQ(s->marker.dest.left, corner.x + 70);
    EXPECT_EQ(s->marker.dest.top, corner.y - 80);
    EXPECT_TRUE(s->panelSprites[0].visible);
    EXPECT_EQ(s->portraits[0].tileIndex, 1);
    // The marker steps through its six frames, one every 70 ms and more.
    const int cell = s->markerCell;
    platform::AdvanceManualClock(71);
    Frame();
    EXPECT_EQ(s->markerCell, (cell + 1) % 6);
}

// The move cursor follows the mouse over the party grid from the first
// preparation on, before any move stage has run.
TEST_F(BattlePrepStageTest, TheMoveCursorShowsOnTheFirstEntry) {
    ASSERT_NE(Open(1), nullptr);
    const CSpriteImageQV& cursor = g_battle.moveCursorSprite;
    const POINT p = Cell(2, 1);
    platform::ReportMouseMove(p.x, p.y);
    Frame();
    EXPECT_TRUE(cursor.InList());
    EXPECT_TRUE(cursor.visible);
    EXPECT_NE(cursor.image, nullptr);
    const POINT corner = g_battle.GetCellPos(0, 2, 1, false);
    EXPECT_EQ(cursor.dest.left, corner.x);
    EXPECT_EQ(cursor.dest.top, corner.y);
    platform::ReportMouseMove(5, 5);
    Frame();
    EXPECT_FALSE(cursor.visible);
}

TEST_F(BattlePrepStageTest, ClickingTheChosenUnitsOwnCellDeselectsIt) {
    CBattlePrepStage* s = Open(1);
    ASSERT_NE(s, nullptr);
    Click(Cell(1, 0));
    EXPECT_EQ(s->selectedSlot, -1);
    EXPECT_FALSE(s->marker.visible);
    EXPECT_TRUE(At(0, 0, 0));
    EXPECT_TRUE(At(1, 1, 0));
    EXPECT_TRUE(At(2, 2, 0));
}

TEST_F(BattlePrepStageTest, UnitsMoveAndSwapAndTheFormationFollows) {
    CBattlePrepStage* s = Open(-1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->selectedSlot, -1);
    Click(Cell(0, 0));  // character 0
    EXPECT_EQ(s->selectedCharacter, 0);
    Click(Cell(1, 2));  // an empty cell
    EXPECT_TRUE(At(0, 1, 2));
    EXPECT_EQ(g_game.saveData.formation[0].column, 1);
    EXPECT_EQ(g_game.saveData.formation[0].row, 2);
    Click(Cell(2, 0));  // character 2, onto character 0's cell
    Click(Cell(1, 2));
    EXPECT_TRUE(At(2, 1, 2));
    EXPECT_TRUE(At(0, 2, 0));
    EXPECT_EQ(g_game.saveData.formation[0].column, 2);
    EXPECT_EQ(g_game.saveData.formation[2].row, 2);
    EXPECT_EQ(s->selectedSlot, -1);
}

TEST_F(BattlePrepStageTest, TheItemsTabAnswersOnlyWhenThePreparationAllowsIt) {
    g_advScene.sceneParam = 0;
    CBattlePrepStage* s = Open(2);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->screen.tabs[ps::TAB_DEPLOY].checked);
    EXPECT_FALSE(s->screen.tabs[ps::TAB_ITEMS].enabled);
    ClickControl(s->screen.tabs[ps::TAB_ITEMS]);
    EXPECT_EQ(Top(), kStageBattlePrep);
    ClickControl(s->screen.tabs[ps::TAB_MAGIC]);
    ASSERT_EQ(Top(), kStageSetMagic);
    g_advScene.sceneParam = 1;
    s = Replace<CBattlePrepStage>(kStageBattlePrep, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->screen.tabs[ps::TAB_ITEMS].enabled);
    ClickControl(s->screen.tabs[ps::TAB_ITEMS]);
    EXPECT_EQ(Top(), kStageSetItem);
    // Without an open battle the items tab would be the training setup's
    // screen, with no tabs back: it stays disabled.
    g_battle.Close();
    s = Replace<CBattlePrepStage>(kStageBattlePrep, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->screen.tabs[ps::TAB_ITEMS].enabled);
}

TEST_F(BattlePrepStageTest, TheStartReturnsOnceTheVoiceHasEnded) {
    CBattlePrepStage* s = Open(0);
    ASSERT_NE(s, nullptr);
    const RECT start = s->screen.ok.rect;
    ReportClick(POINT{(start.left + start.right) / 2, (start.top + start.bottom) / 2});
    Frame();
    EXPECT_TRUE(s->leaving.Waiting());
    EXPECT_STREQ(g_advScene.voice.name, "VSA03_00");
    for (int i = 0; i < 300 && Top() == kStageBattlePrep; ++i) {
        platform::AdvanceManualClock(20);
        Frame();
    }
    EXPECT_EQ(Top(), kStageScenario);
}

}  // namespace
