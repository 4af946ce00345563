// The unit move: the battle's data moves at once, the sprites slide over
// eight frames and land on the ninth, with the last mover's side's sound.
#include <gtest/gtest.h>

#include "BattleFxTestUtil.h"
#include "battlefx/UnitMoveStage.h"

namespace {

class UnitMoveStage : public battlefx_test::FxFixture {
public:
    // Every unit on a sheet 268 wide, so that its sprite stands by its cell.
    void SetUp() override {
        FxFixture::SetUp();
        WriteTiles("data/btl/unit/u268.til", 268, 2, 1);
        for (BattleAnimRow& row : g_game.tables.animations) std::snprintf(row.name, sizeof row.name, "u268");
        for (CBattleUnitSprite& u : g_battle.units)
            if (u.Standing()) {
                u.SetAction(ACTION_IDLE, 0);
                u.SetCellXY(&u.cell);
            }
        WriteSe("SEB_0000");
        WriteSe("SEB_0001");
    }
    static POINT TopLeft(int side, int index) {
        const RECT& r = g_battle.Unit(side, index).sprite.dest;
        return POINT{r.left, r.top};
    }
};

TEST_F(UnitMoveStage, ASwapSlidesBothUnitsAndLandsThemOnFrameEight) {
    const POINT a = TopLeft(0, 0), b = TopLeft(0, 1);
    ASSERT_NE(a.x, b.x);
    UnitMove move{};
    move.moves[0] = UnitMoveRecord{0, 0, CellPos{0, 1, 0}};
    move.moves[1] = UnitMoveRecord{0, 1, CellPos{0, 0, 0}};
    CUnitMoveStage stage;
    EnterWith(stage, 2, move);
    EXPECT_EQ(g_battle.Unit(0, 0).cell.column, 1);
    EXPECT_EQ(g_battle.Unit(0, 1).cell.column, 0);
    EXPECT_EQ(TopLeft(0, 0).x, a.x);  // the sprites wait at their old places
    EXPECT_STREQ(g_battle.effectSe[0].name, "SEB_0000");

    stage.Update();
    EXPECT_TRUE(g_battle.effectSe[0].IsPlaying());
    for (int n = 1; n < 8; ++n) stage.Update();
    // Frame 7: seven eighths of the way, each axis truncated.
    const double step = (b.x - a.x) * 0.125;
    EXPECT_EQ(TopLeft(0, 0).x, static_cast<int>(a.x + 7 * step));
    EXPECT_EQ(TopLeft(0, 1).x, static_cast<int>(b.x - 7 * step));
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    stage.Update();
    EXPECT_EQ(TopLeft(0, 0).x, b.x);
    EXPECT_EQ(TopLeft(0, 0).y, b.y);
    EXPECT_EQ(TopLeft(0, 1).x, a.x);
    EXPECT_TRUE(Returned(kStageUnitMove));
    stage.Leave();
    EXPECT_STREQ(g_battle.effectSe[0].name, "");
}

TEST_F(UnitMoveStage, TheSoundIsTheLastMoversSides) {
    UnitMove move{};
    move.moves[0] = UnitMoveRecord{0, 2, CellPos{0, 2, 1}};
    move.moves[1] = UnitMoveRecord{1, 0, CellPos{1, 1, 1}};
    CUnitMoveStage stage;
    EnterWith(stage, 2, move);
    EXPECT_STREQ(g_battle.effectSe[0].name, "SEB_0001");
    stage.Leave();
    EnterWith(stage, 1, move);  // one move: the party unit's
    EXPECT_STREQ(g_battle.effectSe[0].name, "SEB_0000");
    EXPECT_EQ(RunToReturn(stage, 20), 9);
}

TEST_F(UnitMoveStage, ABadRequestReturnsAtOnce) {
    UnitMove move{};
    move.moves[0] = UnitMoveRecord{2, 0, CellPos{0, 2, 1}};
    CUnitMoveStage stage;
    EnterWith(stage, 1, move);
    EXPECT_TRUE(Returned(kStageUnitMove));
    g_stageManager.Reset();
    move.moves[0].side = 0;
    EnterWith(stage, 3, move);
    EXPECT_TRUE(Returned(kStageUnitMove));
    EXPECT_EQ(g_battle.Unit(0, 0).cell.row, 0);  // nothing moved
}

}  // namespace
