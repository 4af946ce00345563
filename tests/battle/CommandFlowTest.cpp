// A party unit's turn on the demo data, by mouse input through the message
// loop: the clicks reach the stage on top as the command stage, the move
// target and the unit move take turns, the help follows the mouse, and a
// unit without an item shows no item icon.
#include "DemoBattleFixture.h"
#include "battle/CommandStage.h"
#include "gfx/SpriteLayer.h"

namespace {

class CommandFlow : public battle_test::BattleFrame {
protected:
    void SetUp() override {
        BattleFrame::SetUp();
        g_stageManager.SetStage(kStageCommand, STAGE_PUSH, 0);
        Frame();
    }
    CCommandStage* Command() const { return dynamic_cast<CCommandStage*>(g_stageManager.GetTopStage()); }
    static POINT ButtonPoint(int command) { return POINT{kCommandCellW / 2, CommandScreenY(command) + 19}; }
    static POINT CellPoint(int column, int row) {
        const POINT c = g_battle.GetCellPos(0, column, row, true);
        const RECT& view = g_game.viewport.view;
        return POINT{c.x - view.left, c.y - view.top};
    }
    void Hover(POINT p) {
        platform::ReportMouseMove(p.x, p.y);
        Frame();
    }
    // Frames until the command stage is on top again (at most `limit`).
    bool BackToCommand(int limit) {
        for (int n = 0; n < limit; ++n) {
            if (Top() == kStageCommand && !g_stageManager.HasPendingRequest()) return true;
            Frame();
        }
        return false;
    }
};

TEST_F(CommandFlow, AMoveByMouseAndItsUndoByARightClick) {
    ASSERT_EQ(Top(), kStageCommand);
    CCommandStage* stage = Command();
    for (int k = 0; k < kCommandRows; ++k) EXPECT_TRUE(stage->rows[k].widget.sprite.visible) << k;
    // The demo's first three characters: no special (their Mg and Sp are
    // low), no pair attack (ids 0), no item.
    EXPECT_TRUE(stage->Enabled(CMD_MOVE));
    EXPECT_TRUE(stage->Enabled(CMD_MAGIC));
    EXPECT_FALSE(stage->Enabled(CMD_SPECIAL));
    EXPECT_FALSE(stage->Enabled(CMD_PAIR_ATTACK));
    EXPECT_FALSE(stage->Enabled(CMD_ITEM));
    EXPECT_TRUE(g_battle.gfx.sideIndicator.visible);

    Hover(ButtonPoint(CMD_MOVE));
    EXPECT_EQ(stage->rows[CMD_MOVE].state, CUIButton::HOVER);
    EXPECT_TRUE(stage->help.sprite.visible);
    EXPECT_EQ(stage->help.sprite.cellIndex, HELP_MOVE);

    Click(ButtonPoint(CMD_MOVE));
    ASSERT_EQ(Top(), kStageMoveTarget);
    EXPECT_FALSE(stage->rows[CMD_MOVE].widget.sprite.visible);  // the menu is hidden meanwhile
    EXPECT_FALSE(g_battle.gfx.sideIndicator.visible);
    Click(CellPoint(2, 1));
    ASSERT_TRUE(BackToCommand(600));
    EXPECT_EQ(stage->movePending, 1);
    EXPECT_EQ(stage->undoCell.column, 0);
    EXPECT_EQ(stage->undoCell.row, 0);
    Hover(ButtonPoint(CMD_MOVE));
    EXPECT_EQ(stage->help.sprite.cellIndex, HELP_UNDO);

    // The right click posts a click on the undo button, which the command
    // stage on top receives in the same pass.
    Click(CellPoint(0, 2), true);
    EXPECT_EQ(Top(), kStageCommand);
    EXPECT_EQ(stage->movePending, 0);
    EXPECT_EQ(g_battle.Unit(0, 0).cell.column, 0);
    EXPECT_EQ(g_battle.Unit(0, 0).cell.row, 0);

    Click(ButtonPoint(CMD_END));
    EXPECT_EQ(Top(), kStageNone);
    EXPECT_TRUE(g_battle.gfx.counterSprite.visible);  // the turn's HUD is back
    EXPECT_FALSE(g_battle.gfx.sideIndicator.visible);
}

TEST_F(CommandFlow, TheItemIconShowsOnlyForAHeldItem) {
    CCommandStage* stage = Command();
    Hover(ButtonPoint(CMD_ITEM));
    EXPECT_FALSE(stage->itemIcon.InList());  // no item: its tile is never drawn
    EXPECT_FALSE(stage->itemIcon.visible);
    EXPECT_FALSE(stage->help.sprite.visible);
    Click(ButtonPoint(CMD_END));

    // Unit 1 holds item 7 (no skill row: its button is disabled but its
    // icon still explains it).
    g_battle.Unit(0, 1).stats.heldItem = 7;
    g_stageManager.SetStage(kStageCommand, STAGE_PUSH, 1);
    Frame();
    stage = Command();
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->Enabled(CMD_ITEM));
    Hover(ButtonPoint(CMD_ITEM));
    EXPECT_TRUE(stage->itemIcon.visible);
    EXPECT_EQ(stage->itemIcon.tileIndex, 7);
    // The special's help is the unit panel.
    Hover(ButtonPoint(CMD_SPECIAL));
    EXPECT_FALSE(stage->itemIcon.visible);
    EXPECT_TRUE(stage->unitPanel.sprite.visible);
}

}  // namespace
