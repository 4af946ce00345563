// The command stage of a party unit's turn and the move target, driven on
// the manual clock: which commands a unit gets, the special's and the pair
// attack's minima, a sleeping unit, a move and its undo, the acted flag.
#include <gtest/gtest.h>

#include <memory>

#include "BattleTestUtil.h"
#include "battle/BattleRequests.h"
#include "battle/CommandStage.h"
#include "battle/MoveTargetStage.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "stage/StageManager.h"

namespace {

constexpr uint32_t Bit(int command) { return 1u << command; }

// Item rows of the fixture: a skill row or none, and effects.
enum TestItem { ITEM_SKILL = 1, ITEM_NOTHING = 2, ITEM_WIN = 3, ITEM_FIXED = 4, ITEM_CRIT = 5 };

class CommandStage : public battle_test::BattleFixture {
public:
    void SetUp() override {
        BattleFixture::SetUp();
        SetUpStageSkirmish();
        SetItem(ITEM_SKILL, 3, nullptr);
        SetItem(ITEM_NOTHING, -1, nullptr);
        SetItem(ITEM_WIN, -1, "Win");
        SetItem(ITEM_FIXED, -1, "UseMP100");
        SetItem(ITEM_CRIT, 4, "Crit100");
        g_game.tables.magic[60].v[MV_MP_COST] = 10;
        for (int i = 0; i < 3; ++i) g_battle.Unit(0, i).stats.heldItem = -1;
    }
    void TearDown() override {
        stage.reset();
        target.reset();
        g_stageManager.Reset();
        DeliverPosted(nullptr);
        BattleFixture::TearDown();
    }
    static void SetItem(int row, int skillRow, const char* effect) {
        ItemRow& r = g_game.tables.items[static_cast<size_t>(row)];
        r.v[1] = 2;  // the one character who may hold it, which names no skill
        r.v[2] = skillRow;
        r.v[3] = effect ? ItemEffectIndex(effect) : -1;
        r.v[4] = -1;
    }
    CBattleUnitSprite& Party(int i) { return g_battle.Unit(0, i); }

    bool Enter(int unit) {
        stage = std::make_unique<CCommandStage>();
        StageArgs args;
        args.arg = unit;
        stage->Enter(&args);
        return ReturnedFrom(kStageCommand);
    }
    static bool ReturnedFrom(int id) {
        return g_stageManager.HasPendingRequest() && g_stageManager.PendingRequest().id == STAGE_RETURN &&
               g_stageManager.PendingRequest().args.arg == id;
    }
    static bool Pushed(int id, int arg) {
        const StageRequest& r = g_stageManager.PendingRequest();
        return g_stageManager.HasPendingRequest() && r.id == id && r.mode == STAGE_PUSH && r.args.arg == arg;
    }
    void Click(int command) { stage->OnMessage(UIM_BUTTON_CLICK, 0, command); }
    // The messages posted to the window so far go to `to` (none: dropped).
    static int DeliverPosted(CStage* to) {
        platform::MSG m;
        int n = 0;
        while (platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (to) to->OnMessage(m.message, m.wParam, m.lParam);
            ++n;
        }
        return n;
    }
    // The move target came back with the cell the unit left.
    void ResumeFromMove(CellPos from) {
        g_stageManager.Reset();
        StageArgs args;
        args.data = AllocStageData(kStageDataCellPos, &from, sizeof from);
        stage->Resume(kStageMoveTarget, &args);
        FreeStageData(args.data);
    }
    static LPARAM ScreenPointOf(int column, int row) {
        const POINT c = g_battle.GetCellPos(0, column, row, true);
        const RECT& view = g_game.viewport.view;
        return MAKELPARAM(c.x - view.left, c.y - view.top);
    }
    static bool At(const CBattleUnitSprite& u, int column, int row) {
        return u.cell.column == column && u.cell.row == row;
    }

    std::unique_ptr<CCommandStage> stage;
    std::unique_ptr<CMoveTargetStage> target;
};

TEST_F(CommandStage, CommandsRuledOutByIdAndItem) {
    struct Case {
        int id, item;
        uint32_t disabled;
    };
    const Case cases[] = {
        {0, -1, Bit(CMD_PAIR_ATTACK) | Bit(CMD_ITEM)},
        {4, ITEM_SKILL, 0},
        {11, ITEM_NOTHING, Bit(CMD_SPECIAL) | Bit(CMD_ITEM)},
        {12, ITEM_WIN, Bit(CMD_SPECIAL)},  // the winning item has no skill row and is usable
        {5, ITEM_SKILL, Bit(CMD_SPECIAL) | Bit(CMD_PAIR_ATTACK)},
        {4, ITEM_FIXED, Bit(CMD_MOVE) | Bit(CMD_ITEM)},
        {-1, -1, Bit(CMD_SPECIAL) | Bit(CMD_PAIR_ATTACK) | Bit(CMD_ITEM)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " item " << c.item);
        Party(0).id = c.id;
        Party(0).stats.heldItem = c.item;
        ASSERT_FALSE(Enter(0));
        EXPECT_EQ(stage->disabled, c.disabled);
        EXPECT_EQ(stage->Enabled(CMD_MOVE), !(c.disabled & Bit(CMD_MOVE)));
        EXPECT_EQ(stage->Enabled(CMD_ITEM), !(c.disabled & Bit(CMD_ITEM)));
        EXPECT_TRUE(stage->Enabled(CMD_MAGIC));
        EXPECT_TRUE(stage->Enabled(CMD_END));
    }
}

TEST_F(CommandStage, SpecialNeedsItsMinimaAndMp) {
    struct Case {
        int id, mg, sp, mp;
        bool usable;
    };
    const Case cases[] = {
        {0, 255, 236, 10, true}, {0, 254, 236, 10, false}, {0, 255, 235, 10, false},
        {0, 255, 236, 9, false}, {3, 260, 242, 0, true},  // row 63 costs nothing here
        {3, 259, 242, 0, false}, {5, 999, 999, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " Mg " << c.mg << " Sp " << c.sp << " MP " << c.mp);
        UnitStats& s = Party(0).stats;
        Party(0).id = c.id;
        s.stats[STAT_MG] = c.mg;
        s.stats[STAT_SP] = c.sp;
        s.Mp() = c.mp;
        EXPECT_EQ(CCommandStage::CanUseSpecial(0), c.usable);
        ASSERT_FALSE(Enter(0));
        EXPECT_EQ(stage->Enabled(CMD_SPECIAL), c.usable);
    }
}

TEST_F(CommandStage, PairAttackNeedsAStrongPartnerNextToTheUnit) {
    // Unit 0 (id 4) on (0, 0); unit 1 is the partner, unit 2 stays away.
    Party(0).id = 4;
    Party(2).SetCell(0, 2, 2);
    struct Case {
        int partnerId, mg, sp, column, row;
        int pair;  // the pair that is possible, -1 none
    };
    const Case cases[] = {
        {0, 331, 351, 1, 0, 0},  {0, 330, 351, 1, 0, -1}, {0, 331, 350, 1, 0, -1},
        {0, 331, 351, 0, 1, 0},  {0, 331, 351, 1, 1, -1},  // diagonal
        {0, 331, 351, 2, 0, -1},                           // two columns away
        {5, 502, 318, 1, 0, 4},  {3, 369, 329, 0, 1, 3},  {4, 999, 999, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "partner " << c.partnerId << " on " << c.column << "," << c.row);
        CBattleUnitSprite& p = Party(1);
        p.id = c.partnerId;
        p.stats.stats[STAT_MG] = c.mg;
        p.stats.stats[STAT_SP] = c.sp;
        p.SetCell(0, c.column, c.row);
        for (int j = 0; j < kPairAttackCount; ++j) EXPECT_EQ(PairAttackPossible(0, j), j == c.pair) << "pair " << j;
        if (c.pair >= 0) {
            EXPECT_EQ(PairPartnerSlot(c.pair), 1);
        }
        ASSERT_FALSE(Enter(0));
        EXPECT_EQ(stage->Enabled(CMD_PAIR_ATTACK), c.pair >= 0);
    }
    // A partner knocked out does not count.
    Party(1).state = UNIT_KNOCKED_OUT;
    EXPECT_FALSE(CCommandStage::CanPairAttack(0));
}

TEST_F(CommandStage, ASleepingUnitLosesItsTurnAndSleepsLess) {
    UnitStatus& s = g_battle.Status(0, 0);
    s.sleep = 2;
    s.berserk = 1;
    s.extraMagic = 2;
    Party(0).acted = Party(0).moved = 1;
    EXPECT_TRUE(Enter(0));  // in its Enter frame
    EXPECT_EQ(Party(0).acted, 0);
    EXPECT_EQ(Party(0).moved, 0);
    stage->Leave();
    EXPECT_EQ(s.sleep, 1);
    EXPECT_EQ(s.berserk, 0);
    EXPECT_EQ(s.defenceDown, 0);  // never below 0
    EXPECT_EQ(s.extraMagic, 0);
    EXPECT_EQ(Party(0).moved, 0);
}

TEST_F(CommandStage, TheTurnRollsTheCriticalWithTheItem) {
    // (Mg + Sp) / 28 is 0 for the skirmish's units: only the item makes it.
    ASSERT_FALSE(Enter(0));
    EXPECT_EQ(g_battle.critical[0], 0);
    Party(0).stats.heldItem = ITEM_CRIT;
    ASSERT_FALSE(Enter(0));
    EXPECT_EQ(g_battle.critical[0], 1);
}

TEST_F(CommandStage, ARightClickUndoesAMoveAtOnce) {
    ASSERT_FALSE(Enter(0));
    DeliverPosted(nullptr);  // the hover refresh
    // No move yet: a right click does nothing.
    stage->OnMessage(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(DeliverPosted(stage.get()), 0);

    Click(CMD_MOVE);
    EXPECT_TRUE(Pushed(kStageMoveTarget, 0));
    Party(0).SetCell(0, 1, 1);  // the unit move took it there
    ResumeFromMove(CellPos{0, 0, 0});
    EXPECT_EQ(stage->movePending, 1);
    EXPECT_TRUE(stage->Enabled(CMD_MOVE));

    stage->OnMessage(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(DeliverPosted(stage.get()), 1);  // the click on the undo button
    EXPECT_TRUE(At(Party(0), 0, 0));
    EXPECT_EQ(stage->movePending, 0);
    EXPECT_FALSE(g_stageManager.HasPendingRequest());  // no unit move: no animation
    stage->Leave();
    EXPECT_EQ(Party(0).moved, 0);
}

TEST_F(CommandStage, UndoSwapsBackAndAMoveKeptMarksTheUnit) {
    ASSERT_FALSE(Enter(0));
    // Unit 0 took the place of unit 1, which went to (0, 0).
    Party(0).SetCell(0, 1, 0);
    Party(1).SetCell(0, 0, 0);
    ResumeFromMove(CellPos{0, 0, 0});
    Click(CMD_MOVE);
    EXPECT_TRUE(At(Party(0), 0, 0));
    EXPECT_TRUE(At(Party(1), 1, 0));
    // Moved again and kept: the unit is marked as moved when the turn ends.
    Party(0).SetCell(0, 2, 2);
    ResumeFromMove(CellPos{0, 0, 0});
    Click(CMD_END);
    EXPECT_TRUE(ReturnedFrom(kStageCommand));
    stage->Leave();
    EXPECT_EQ(Party(0).moved, 1);
}

TEST_F(CommandStage, TheActionsPushTheirStagesWithTheUnit) {
    ASSERT_FALSE(Enter(1));
    const int stages[] = {0, kStageMagicSelect, kStageSpecialSelect, kStagePairAttackSelect, kStageItemUse};
    for (int k = CMD_MAGIC; k <= CMD_ITEM; ++k) {
        g_stageManager.Reset();
        Click(k);
        EXPECT_TRUE(Pushed(stages[k], 1)) << "command " << k;
    }
    g_stageManager.Reset();
    Click(CMD_END);
    EXPECT_TRUE(ReturnedFrom(kStageCommand));
}

TEST_F(CommandStage, AnActionResolvedRulesOutTheOthers) {
    struct Case {
        bool movePending;
        int extraMagic;
        bool moveOn, magicOn;
    };
    const Case cases[] = {{false, 0, true, false}, {true, 0, false, false}, {false, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move pending " << c.movePending << " extra magic " << c.extraMagic);
        Party(0).id = 4;
        Party(0).stats.heldItem = ITEM_SKILL;
        ASSERT_FALSE(Enter(0));
        if (c.movePending) ResumeFromMove(CellPos{0, 1, 1});
        g_battle.Status(0, 0).extraMagic = c.extraMagic;
        Party(0).acted = 1;
        stage->Resume(kStageMagicSelect, nullptr);
        EXPECT_FALSE(g_stageManager.HasPendingRequest());
        EXPECT_EQ(stage->Enabled(CMD_MOVE), c.moveOn);
        EXPECT_EQ(stage->Enabled(CMD_MAGIC), c.magicOn);
        EXPECT_FALSE(stage->Enabled(CMD_ITEM));
        EXPECT_FALSE(stage->Enabled(CMD_SPECIAL));
        EXPECT_FALSE(stage->Enabled(CMD_PAIR_ATTACK));
        EXPECT_TRUE(stage->Enabled(CMD_END));
        // A right click no longer undoes a move an action has fixed.
        DeliverPosted(nullptr);
        stage->OnMessage(WM_RBUTTONUP, 0, 0);
        EXPECT_EQ(DeliverPosted(nullptr), 0);
    }
    // Returned without acting: everything as before.
    Party(0).acted = 0;
    ASSERT_FALSE(Enter(0));
    stage->Resume(kStageItemUse, nullptr);
    EXPECT_TRUE(stage->Enabled(CMD_ITEM));
}

TEST_F(CommandStage, ADecidedBattleEndsTheTurnOnResume) {
    ASSERT_FALSE(Enter(0));
    g_battle.result = 1;  // the winning item was used
    Party(0).acted = 1;
    stage->Resume(kStageItemUse, nullptr);
    EXPECT_TRUE(ReturnedFrom(kStageCommand));
}

TEST_F(CommandStage, TheSideIndicatorFlipsTheShownSide) {
    ASSERT_FALSE(Enter(0));
    stage->OnMessage(UIM_BUTTON_CLICK, CCommandStage::kSideCommandId, 0);
    EXPECT_EQ(g_battle.hudSide, 1);
    stage->OnMessage(UIM_BUTTON_CLICK, CCommandStage::kSideCommandId, 0);
    EXPECT_EQ(g_battle.hudSide, 0);
}

TEST_F(CommandStage, AMoveTargetPushesTheMoveAndReturnsTheCellLeft) {
    target = std::make_unique<CMoveTargetStage>();
    StageArgs args;
    args.arg = 0;
    target->Enter(&args);
    // The unit's own cell and a point off the grids do nothing.
    target->OnMessage(WM_LBUTTONUP, 0, ScreenPointOf(0, 0));
    target->OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(g_stageManager.HasPendingRequest());

    target->OnMessage(WM_MOUSEMOVE, 0, ScreenPointOf(2, 1));
    EXPECT_TRUE(g_battle.moveCursorSprite.visible);
    const POINT corner = g_battle.GetCellPos(0, 2, 1, false);
    EXPECT_EQ(g_battle.moveCursorSprite.dest.left, corner.x);
    EXPECT_EQ(g_battle.moveCursorSprite.dest.top, corner.y);
    target->OnMessage(WM_LBUTTONUP, 0, ScreenPointOf(2, 1));
    ASSERT_TRUE(Pushed(kStageUnitMove, 1));
    const UnitMove* move = nullptr;
    ASSERT_TRUE(ReadStageData(&g_stageManager.PendingRequest().args, kStageDataUnitMove, &move));
    EXPECT_EQ(move->moves[0].index, 0);
    EXPECT_EQ(move->moves[0].to.column, 2);
    EXPECT_EQ(move->moves[0].to.row, 1);

    // Onto unit 1's cell: a swap.
    g_stageManager.Reset();
    target->OnMessage(WM_LBUTTONUP, 0, ScreenPointOf(1, 0));
    ASSERT_TRUE(Pushed(kStageUnitMove, 2));
    ASSERT_TRUE(ReadStageData(&g_stageManager.PendingRequest().args, kStageDataUnitMove, &move));
    EXPECT_EQ(move->moves[1].index, 1);
    EXPECT_EQ(move->moves[1].to.column, 0);
    EXPECT_EQ(move->moves[1].to.row, 0);

    // The move is over: the cell left goes back to the command stage.
    g_stageManager.Reset();
    Party(0).SetCell(0, 1, 0);
    target->Resume(kStageUnitMove, nullptr);
    ASSERT_TRUE(ReturnedFrom(kStageMoveTarget));
    const CellPos* from = nullptr;
    ASSERT_TRUE(ReadStageData(&g_stageManager.PendingRequest().args, kStageDataCellPos, &from));
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->column, 0);
    EXPECT_EQ(from->row, 0);
    target->Leave();
    EXPECT_FALSE(g_battle.moveCursorSprite.visible);
}

TEST_F(CommandStage, AUnitBoundByItsItemIsNotSwapped) {
    Party(1).stats.heldItem = ITEM_FIXED;
    target = std::make_unique<CMoveTargetStage>();
    StageArgs args;
    target->Enter(&args);
    target->OnMessage(WM_LBUTTONUP, 0, ScreenPointOf(1, 0));
    EXPECT_FALSE(g_stageManager.HasPendingRequest());
    // A right click goes back without a cell.
    target->OnMessage(WM_RBUTTONUP, 0, ScreenPointOf(1, 0));
    ASSERT_TRUE(ReturnedFrom(kStageMoveTarget));
    EXPECT_EQ(g_stageManager.PendingRequest().args.data, nullptr);
    // The command stage keeps no move then.
    ASSERT_FALSE(Enter(0));
    stage->Resume(kStageMoveTarget, nullptr);
    EXPECT_EQ(stage->movePending, 0);
}

}  // namespace
