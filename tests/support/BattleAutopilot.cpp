/*
 * Turns the state of the stage on top into mouse clicks, so that a test can drive a battle through
 * the platform's input. Step is the way in: it tallies what is on top, waits out the last click
 * and any pending request, then hands the stage to one Answer method. The Answer methods share
 * steps_, the number of clicks given to that stage in that turn, which Click advances and Step
 * restarts. A row or cell chosen at the command menu is kept in members until the stage it opens
 * asks for it. When exploring, the frame tallies double as the record of which skills have played,
 * looked up through SkillStage.
 */
#include "support/BattleAutopilot.h"

#include "battle/Battle.h"
#include "battle/BattleRequests.h"
#include "battle/CommandStage.h"
#include "battle/PairAttackRules.h"
#include "battle/TargetCursor.h"
#include "battlefx/EffectStage.h"
#include "battlefx/PairAttackStage.h"
#include "game/GameSystem.h"
#include "platform/Input.h"
#include "stage/StageManager.h"

namespace testing_support {

using namespace autopilot;

// Moves the pointer before pressing, so the press lands on the new point. Each click also counts
// as a step and starts the settling wait, so a caller that wants its click not to count must reset
// steps_ after this call, not before.
void BattleAutopilot::Click(POINT p, bool right) {
    const platform::MouseButton button = right ? platform::MouseButton::Right : platform::MouseButton::Left;
    platform::ReportMouseMove(p.x, p.y);
    platform::ReportMouseButton(button, true, p.x, p.y);
    platform::ReportMouseButton(button, false, p.x, p.y);
    lastClick = p;
    settle_ = kSettleFrames;
    ++steps_;
    const int top = g_stageManager.GetTopStageId();
    if (top >= 0 && top < 160) ++clicks[top];
}

// Maps the cell to the screen, then maps that point back and demands the same cell. A view
// scrolled so that the point falls elsewhere gives false and leaves out unwritten.
bool BattleAutopilot::CellPoint(int side, int column, int row, POINT* out) {
    const POINT world = g_battle.GetCellPos(side, column, row, true);
    const RECT& view = g_game.viewport.view;
    const POINT screen{world.x - view.left, world.y - view.top};
    CellPos hit{};
    if (!g_battle.PointToCell(screen, &hit) || hit.side != side || hit.column != column || hit.row != row) return false;
    *out = screen;
    return true;
}

int BattleAutopilot::FirstStanding(int side) {
    for (int i = 0; i < kSideSlots; ++i)
        if (g_battle.Unit(side, i).Standing()) return i;
    return -1;
}

bool BattleAutopilot::UnitPoint(int side, int index, POINT* out) {
    if (index < 0) return false;
    const CellPos& c = g_battle.Unit(side, index).cell;
    return CellPoint(side, c.column, c.row, out);
}

// The first filled slot alone decides: a later, cheaper magic is not considered. The id is written
// even when the points are too few, and AnswerMagic relies on that; with every slot empty, magic
// keeps the caller's value.
bool BattleAutopilot::CanCastFirstMagic(int unit, int* magic) {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    for (int slot = 0; slot < 6; ++slot) {
        const int e = u.stats.magicSlots[slot];
        if (e == -1) continue;
        const MagicRow* row = g_game.tables.Magic(e);
        *magic = e;
        return row && u.stats.Mp() >= row->v[MV_MP_COST];
    }
    return false;
}

// Tries cells by simulating the game's own cursor on them, and accepts one only if its area holds
// a unit and the cell can be clicked.
bool BattleAutopilot::AimMagic(int magic, POINT* out) {
    const MagicRow* row = g_game.tables.Magic(magic);
    if (!row) return false;
    CTargetCursor aim;
    aim.single = g_battle.SingleLargeEnemy() ? 1 : 0;
    aim.side = row->v[MV_OFFENSIVE] == 1 ? 1 : 0;
    const int pattern = row->v[MV_RANGE];
    // A range outside the table takes the last pattern, which keeps the index in bounds.
    aim.pattern = kRangePatternTable[pattern >= 0 && pattern < kRangePatterns ? pattern : kRangePatterns - 1];
    // Each call recomputes aim.area for the given cell. Area entry k stands for column k % 3 and
    // row k / 3, so entry 5 is column 2, row 1.
    auto hits = [&](int column, int line) {
        aim.ComputeAreaAt(aim.side, column, line);
        for (int k = 0; k < 9; ++k)
            if (aim.area[k] != 0 && g_battle.FindUnitAt(CellPos{aim.side, k % 3, k / 3}, false) >= 0) return true;
        return false;
    };
    // The side's first standing unit, else any cell whose area reaches one
    // (a spread pattern may leave out the cell it is placed on).
    const int first = FirstStanding(aim.side);
    if (first >= 0) {
        const CellPos& c = g_battle.Unit(aim.side, first).cell;
        if (hits(c.column, c.row) && CellPoint(aim.side, c.column, c.row, out)) return true;
    }
    for (int cell = 0; cell < 9; ++cell)
        if (hits(cell % 3, cell / 3) && CellPoint(aim.side, cell % 3, cell / 3, out)) return true;
    return false;
}

// The row picks a family and the row's effect is an offset into that family's stages. Row 63 with
// effect 2 gives kStageCharacterSkillFirst + 2, provided that does not pass
// kStageCharacterSkillLast. Rows between families, such as 85, and effects out of range give -1,
// which Seen reports as not seen, so callers that need a real stage must check for it.
int BattleAutopilot::SkillStage(int row) {
    const MagicRow* m = g_game.tables.Magic(row);
    if (!m) return -1;
    const int effect = m->v[MV_EFFECT];
    struct Family {
        int firstRow, lastRow, firstStage, lastStage;
    };
    static constexpr Family kFamilies[] = {
        {0, 49, kStageMagicEffectFirst, kStageMagicEffectLast},
        {50, 59, kStagePairAttackFirst, kStagePairAttackLast},
        {60, 69, kStageCharacterSkillFirst, kStageCharacterSkillLast},
        {70, 79, kStageItemSkillFirst, kStageItemSkillLast},
        {100, 129, kStageMonsterSkillFirst, kStageMonsterSkillLast},
    };
    for (const Family& f : kFamilies)
        if (row >= f.firstRow && row <= f.lastRow)
            return effect >= 0 && f.firstStage + effect <= f.lastStage ? f.firstStage + effect : -1;
    return -1;
}

int BattleAutopilot::NewMagicRow(int unit, POINT* aim) const {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    int row = 0;
    // The result is a row among the filled slots, not a slot index: with slots {-1, 7, 9}, magic 9
    // is row 1. AimMagic stands last in the test so that aim is worked out only for a magic that
    // is new and affordable.
    for (int slot = 0; slot < 6; ++slot) {
        const int e = u.stats.magicSlots[slot];
        if (e == -1) continue;
        const MagicRow* m = g_game.tables.Magic(e);
        if (m && !Seen(SkillStage(e)) && u.stats.Mp() >= m->v[MV_MP_COST] && AimMagic(e, aim)) return row;
        ++row;
    }
    return -1;
}

int BattleAutopilot::NewPairRow(int unit) const {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    if (u.id != 4 && u.id != 11 && u.id != 12) return -1;
    int row = 0;
    // j indexes the pair table while row counts just the pairs possible now, so an impossible pair
    // takes up no row. A pair already seen or too costly still does.
    for (int j = 0; j < kPairAttackCount; ++j) {
        if (!PairAttackPossible(unit, j)) continue;
        const MagicRow* m = g_game.tables.Magic(kPairAttackFirstRow + j);
        if (m && !Seen(SkillStage(kPairAttackFirstRow + j)) && u.stats.Mp() >= m->v[MV_MP_COST]) return row;
        ++row;
    }
    return -1;
}

bool BattleAutopilot::NewSpecial(int unit) const {
    const int id = g_battle.Unit(0, unit).id;
    // The special of unit id n is skill row 60 + n, which is why ids above 4 are turned away here.
    return id >= 0 && id <= 4 && CCommandStage::CanUseSpecial(unit) && !Seen(SkillStage(60 + id));
}

bool BattleAutopilot::ItemSkillSeen(int item) const {
    const int row = ItemSkillRow(item);
    // A pair attack's stage looks the same whether opened from the menu or by an item, so the
    // frame tally cannot tell them apart. One flag covers all the pair rows: after one such item
    // has played, the others count as seen too.
    if (row >= kPairAttackFirstRow && row < kPairAttackFirstRow + kPairAttackCount) return pairFromItemSeen_;
    return Seen(SkillStage(row));
}

// A skill that needs a target only when its area reaches a standing unit
// (the specials' rows choose their own).
bool BattleAutopilot::NewItem(int unit) const {
    const int item = g_battle.Unit(0, unit).stats.heldItem;
    const int row = ItemSkillRow(item);
    POINT p{};
    return row >= 0 && SkillStage(row) >= 0 && !ItemSkillSeen(item) && ((row >= 60 && row <= 64) || AimMagic(row, &p));
}

// A partner of a pair not seen yet, standing away from the pair's opener,
// goes next to her: onto a free cell, or one whose unit is no such partner.
bool BattleAutopilot::MoveForPair(int unit, POINT* cell) const {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    int pair = -1;
    // There is no break, so when several unseen pairs name this unit as partner the last one in
    // the table is used.
    for (int j = 0; j < kPairAttackCount; ++j)
        if (kPairAttackRules[j].partnerId == u.id && !Seen(SkillStage(kPairAttackFirstRow + j))) pair = j;
    if (pair < 0 || u.stats.Mg() < kPairAttackRules[pair].minMg || u.stats.Sp() < kPairAttackRules[pair].minSp)
        return false;
    // Tells whether the unit in a slot is itself a partner still waited for. Taking such a unit's
    // cell could push it away from the opener it needs.
    auto pending = [&](int slot) {
        const int id = g_battle.Unit(0, slot).id;
        for (int j = 0; j < kPairAttackCount; ++j)
            if (kPairAttackRules[j].partnerId == id && !Seen(SkillStage(kPairAttackFirstRow + j))) return true;
        return false;
    };
    for (int a = 0; a < kSideSlots; ++a) {
        const CBattleUnitSprite& opener = g_battle.Unit(0, a);
        if (!opener.Standing() || (opener.id != 4 && opener.id != 11 && opener.id != 12)) continue;
        if (PairAttackPossible(a, pair)) return false;  // already beside her
        // Neighbours are tried in the order above, left, right, below, and the first that passes
        // wins. For an opener at column 0, row 0, the first two fall off the 3 x 3 grid, leaving
        // column 1, row 0 as the first candidate.
        static constexpr POINT kSteps[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        for (const POINT& d : kSteps) {
            const int column = opener.cell.column + d.x, row = opener.cell.row + d.y;
            if (column < 0 || column > 2 || row < 0 || row > 2) continue;
            const int there = g_battle.FindUnitAt(CellPos{0, column, row}, true);
            if ((there < 0 || !pending(there)) && there != unit && CellPoint(0, column, row, cell)) return true;
        }
    }
    return false;
}

bool BattleAutopilot::HasNew(int unit) const {
    POINT p{};
    return NewSpecial(unit) || NewItem(unit) || NewPairRow(unit) >= 0 || NewMagicRow(unit, &p) >= 0 ||
           MoveForPair(unit, &p);
}

bool BattleAutopilot::AllTried() const {
    // Looks at the whole party, not just the acting unit: one standing member with something new
    // holds back the winning item and the spare move.
    for (int i = 0; i < kSideSlots; ++i)
        if (g_battle.Unit(0, i).Standing() && HasNew(i)) return false;
    return true;
}

// What is new first; then the winning item, or one move when none was
// made; the end button otherwise.
bool BattleAutopilot::ExploreCommand(int unit) {
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    // Cleared on each choice so that the spare move below, which has no pair in mind, does not
    // reuse an old cell in AnswerMoveTarget.
    moveCellSet_ = false;
    int command = CMD_END;
    // The order of these branches is the priority. Moving comes first because it leaves the unit
    // able to act afterwards, and actAfterMove_ keeps her from moving a second time. The
    // assignments inside the later conditions store the list row, and for magic the cell, that the
    // next stage's answer will click.
    if (!actAfterMove_ && MoveForPair(unit, &moveCell_)) {
        moveCellSet_ = true;
        command = CMD_MOVE;
    } else if (NewSpecial(unit)) {
        command = CMD_SPECIAL;
    } else if (NewItem(unit)) {
        command = CMD_ITEM;
    } else if ((pairRow_ = NewPairRow(unit)) >= 0) {
        command = CMD_PAIR_ATTACK;
    } else if ((magicRow_ = NewMagicRow(unit, &aim_)) >= 0) {
        command = CMD_MAGIC;
    } else if (AllTried() && g_game.tables.ItemHasEffect(u.stats.heldItem, ItemEffectIndex("Win"))) {
        command = CMD_ITEM;
    } else if (AllTried() && !actAfterMove_ && !Seen(kStageMoveTarget)) {
        command = CMD_MOVE;
    }
    // Remembered so that the next command menu is answered by exploring again even if steps_ is
    // not zero; any other choice clears it.
    actAfterMove_ = command == CMD_MOVE;
    Click(CommandRow(command));
    return true;
}

int BattleAutopilot::SkillCommand(int unit) const {
    // A skill is offered only as the first answer, to a party unit that has not acted, while an
    // enemy stands.
    if (steps_ != 0 || unit < 0 || g_battle.Unit(0, unit).acted || FirstStanding(1) < 0) return -1;
    const bool holdsSkill = ItemSkillRow(g_battle.Unit(0, unit).stats.heldItem) >= 0;
    // This ignores usedItem_, so with useHeldItems every unit gets to use her item, whereas
    // useSkills alone stops after one item for the battle.
    if (useHeldItems && holdsSkill) return CMD_ITEM;
    if (!useSkills) return -1;
    if (!usedSpecial_ && CCommandStage::CanUseSpecial(unit)) return CMD_SPECIAL;
    if (!usedItem_ && holdsSkill) return CMD_ITEM;
    return -1;
}

bool BattleAutopilot::CanOpenPairAttack(int unit) {
    if (!CCommandStage::CanPairAttack(unit)) return false;
    const CBattleUnitSprite& u = g_battle.Unit(0, unit);
    if (u.id != 4 && u.id != 11 && u.id != 12) return false;
    // Returns on the first possible pair, since that is row 0 of the list and AnswerPairAttack
    // clicks row 0 when not exploring. A later pair that would qualify does not help.
    for (int j = 0; j < kPairAttackCount; ++j) {
        if (!PairAttackPossible(unit, j)) continue;
        const MagicRow* row = g_game.tables.Magic(kPairAttackFirstRow + j);
        return row && row->v[MV_OFFENSIVE] == 1 && u.stats.Mp() >= row->v[MV_MP_COST];
    }
    return false;
}

// With useSkills, a special or an item skill not used yet; then a
// winning item, or a pair attack or magic on the first enemy, while the
// unit has not acted and can pay for it; the end button otherwise (and once
// one was tried).
bool BattleAutopilot::AnswerCommand() {
    // An actor on the other side becomes -1, which fails every test below that needs a unit, so
    // the end button is clicked.
    const int unit = g_battle.actor.side == 0 ? g_battle.actor.index : -1;
    if (explore && unit >= 0 && !g_battle.Unit(0, unit).acted && FirstStanding(1) >= 0) {
        // After a move the unit still acts in the same turn.
        if (steps_ == 0 || actAfterMove_) return ExploreCommand(unit);
    }
    actAfterMove_ = false;
    const int skill = SkillCommand(unit);
    if (skill >= 0) {
        (skill == CMD_SPECIAL ? usedSpecial_ : usedItem_) = true;
        Click(CommandRow(skill));
        return true;
    }
    // Looks at the panels come before the real action and put steps_ back to 0, so the choices
    // below still see an unanswered turn.
    if (steps_ == 0 && LookAtEnemyStatuses()) return true;
    if (steps_ == 0 && g_battle.SingleLargeEnemy() && g_battle.hudSide == 0) {
        Click(kSideIndicator);
        steps_ = 0;  // the turn's answer is still to come
        return true;
    }
    int magic = -1;
    const bool act = steps_ == 0 && unit >= 0 && !g_battle.Unit(0, unit).acted && FirstStanding(1) >= 0;
    const int held = unit >= 0 ? g_battle.Unit(0, unit).stats.heldItem : -1;
    if (act && held >= 0 && g_game.tables.ItemHasEffect(held, ItemEffectIndex("Win"))) Click(CommandRow(4));
    else if (act && CanOpenPairAttack(unit)) Click(CommandRow(3));
    else {
        POINT aim{};
        // The checks run left to right: magic is set by the first before the second aims it. Any
        // failure picks row 5, the end button.
        const bool cast = act && CanCastFirstMagic(unit, &magic) && AimMagic(magic, &aim);
        Click(CommandRow(cast ? 1 : 5));
    }
    return true;
}

bool BattleAutopilot::LookAtEnemyStatuses() {
    if (g_battle.SingleLargeEnemy()) return false;
    // The second half of a look begun earlier: turn the panels back. If they already show the
    // party no click is needed, and false lets the turn go on at once.
    if (lookingAtEnemies_) {
        lookingAtEnemies_ = false;
        if (g_battle.hudSide == 0) return false;
    } else {
        // Collects one bit per status icon over all standing enemies. With haste and sleep borne,
        // borne is 2 + 16 = 18; if haste was looked at before, 18 & ~2 leaves 16 and a new look is
        // due. Bits are remembered per icon, not per enemy, so the same status on another enemy
        // causes no second look.
        unsigned borne = 0;
        for (int i = 0; i < g_battle.Count(1); ++i) {
            if (!g_battle.Unit(1, i).Standing()) continue;
            const UnitStatus& s = g_battle.Status(1, i);
            const int32_t icons[5] = {s.barrierHits, s.haste, s.defenceDown, s.berserk, s.sleep};
            for (int k = 0; k < 5; ++k)
                if (icons[k] > 0) borne |= 1u << k;
        }
        if (g_battle.hudSide != 0 || (borne & ~iconsLookedAt_) == 0) return false;
        iconsLookedAt_ |= borne;
        lookingAtEnemies_ = true;
    }
    Click(kSideIndicator);
    steps_ = 0;  // the turn's answer is still to come
    return true;
}

// The cell chosen for a pair, else the first free party cell; none: back
// without moving.
bool BattleAutopilot::AnswerMoveTarget() {
    // The stored cell is tried once. If this stage is still waiting after that click, the scan
    // below looks for a free cell instead.
    if (steps_ == 0 && moveCellSet_) {
        Click(moveCell_);
        return true;
    }
    for (int cell = 0; cell < 9; ++cell) {
        POINT p{};
        if (g_battle.FindUnitAt(CellPos{0, cell % 3, cell / 3}, true) < 0 && CellPoint(0, cell % 3, cell / 3, &p)) {
            Click(p);
            return true;
        }
    }
    Click(kAnywhere, true);
    return true;
}

// List row 0, then the cell its area reaches a standing unit from (the
// first standing enemy's, the party's first unit's for a magic aimed at
// the party); after that a right click goes back, and
// a second one leaves the list.
bool BattleAutopilot::AnswerMagic() {
    if (explore && steps_ < 2) {
        // The view may have shifted since the command menu, so the screen point is worked out
        // afresh. When no row qualifies any more, the result is ignored and the click goes to
        // whatever aim_ holds.
        if (steps_ == 1) NewMagicRow(g_battle.actor.index, &aim_);  // the cell again, where it is now
        Click(steps_ == 0 ? ListRow(magicRow_) : aim_);
        return true;
    }
    if (steps_ == 0) {
        Click(ListRow(0));
        return true;
    }
    if (steps_ == 1) {
        int magic = -1;
        // The return value is ignored on purpose: only the id is wanted, and it is set whether or
        // not she can pay.
        CanCastFirstMagic(g_battle.actor.index, &magic);
        POINT p{};
        if (AimMagic(magic, &p)) {
            Click(p);
            return true;
        }
    }
    Click(kAnywhere, true);
    return true;
}

// List row 0, then the first standing enemy's cell (any cell of the
// cursor's side launches it).
bool BattleAutopilot::AnswerPairAttack() {
    POINT p{};
    // When exploring, the row is the one ExploreCommand stored; otherwise it is the first row, the
    // one CanOpenPairAttack judged.
    if (steps_ == 0) Click(ListRow(explore ? pairRow_ : 0));
    else if (steps_ == 1 && UnitPoint(1, FirstStanding(1), &p)) Click(p);
    else Click(kAnywhere, true);
    return true;
}

// The held item's area where it reaches a standing unit of its side (the
// first one's cell when it does there).
bool BattleAutopilot::AnswerItem() {
    const CBattleUnitSprite& u = g_battle.Unit(0, g_battle.actor.index);
    POINT p{};
    // Only the first answer aims. If no cell works, or the aimed click left the stage open, a
    // right click is sent instead.
    if (steps_ == 0 && AimMagic(ItemSkillRow(u.stats.heldItem), &p)) Click(p);
    else Click(kAnywhere, true);
    return true;
}

bool BattleAutopilot::CutShort(CStage* top) {
    // Needs the stage's second appearance, since entries_ counts arrivals on top rather than
    // frames. The comparison with cutShortStage comes before the lookup, so only that stage's
    // count is read.
    if (cutShort_ || top->stageId != cutShortStage || entries_[top->stageId] < 2) return false;
    const auto* effect = dynamic_cast<const CEffectStage*>(top);
    // Limits the click to a party caster's effect, in its impact state, with its counter at 5 or
    // more. Before that nothing is clicked and later frames try again.
    if (!effect || effect->action.caster.side != 0 || effect->state != EFFECT_IMPACT || effect->counter < 5)
        return false;
    cutShort_ = true;
    Click(kAnywhere);
    return true;
}

bool BattleAutopilot::Step() {
    const int topId = g_stageManager.GetTopStageId();
    // Tallied before any early return, so frames spent settling or waiting on a request count too.
    // An entry is counted only when the id differs from the previous call's, so a stage staying on
    // top counts once.
    if (topId >= 0 && topId < 160) {
        ++framesOnTop[topId];
        if (topId != lastTop_) ++entries_[topId];
    }
    lastTop_ = topId;
    if (const auto* pair = dynamic_cast<const CPairAttackStage*>(g_stageManager.GetTopStage()))
        pairFromItemSeen_ = pairFromItemSeen_ || pair->Action.fromItem != 0;
    // After a click the next three calls end here, so a new answer comes on the fourth at the
    // earliest.
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    if (g_stageManager.HasPendingRequest()) return false;
    CStage* top = g_stageManager.GetTopStage();
    if (!top) return false;
    // A new stage or a new turn restarts the count. The turn is compared as well because the same
    // stage object can be on top again in a later turn, where steps left over would make it look
    // already answered.
    if (top != visited_ || g_battle.turnCount != visitTurn_) {
        visited_ = top;
        visitTurn_ = g_battle.turnCount;
        steps_ = 0;
    }
    // Comes before the switch because effect stages have no case there.
    if (CutShort(top)) return true;
    switch (top->stageId) {
    case kStageCommand: return AnswerCommand();
    case kStageMoveTarget: return AnswerMoveTarget();
    case kStageMagicSelect: return AnswerMagic();
    case kStagePairAttackSelect: return AnswerPairAttack();
    case kStageItemUse: return AnswerItem();
    case kStageSpecialSelect: return false;  // it launches by itself
    case kStageDialogue: Click(retry ? kYes : kNo); return true;
    case kStageGameOver: Click(kAnywhere); return true;  // the picture: on to the title
    // The preparation's tabs: OK (the start), which waits for the voice;
    // the MVP screen: a click.
    case kStageSetMagic:
        // When not exploring, both tabs fall through to the plain OK click.
        if (explore) return PlanMagic();
        [[fallthrough]];
    case kStageSetItem:
        if (explore && top->stageId == kStageSetItem) return PlanItems();
        [[fallthrough]];
    case kStageBattlePrep:
        // One click on OK, then no more while this stage stays on top in the same turn.
        if (steps_++ > 0) return false;
        Click(kPrepOk);
        return true;
    case kStageMvp: Click(kAnywhere); return true;
    default: return false;
    }
}

}  // namespace testing_support
