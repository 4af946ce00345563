/*
 * Decides what an enemy does on its turn and requests its move. ChooseAction goes through the four
 * slots of an action table and leaves the skill, its slot, the area in cursor and the turned flag
 * for the enemy-turn stage to carry out. DecideMove rolls a row, PickColumn finds a place in it,
 * and the move stage is pushed. The moved, noAction and turned fields persist between calls, so
 * they must be reset before each turn.
 */
#include "battle/EnemyAi.h"

#include <vector>

#include "battle/Battle.h"
#include "game/GameSystem.h"
#include "platform/Random.h"
#include "stage/StageIds.h"
#include "stage/StageManager.h"

// The last index is a roll of 0 to 9, so each entry weighs ten percent: personality 0, while it
// may still act, rolls row 2 seven times in ten and row 1 three times.
const int8_t kEnemyMoveRows[3][2][10] = {
    {{2, 2, 2, 2, 2, 2, 2, 1, 1, 1}, {2, 2, 2, 2, 2, 1, 1, 1, 0, 0}},
    {{2, 2, 2, 2, 2, 1, 1, 1, 0, 0}, {2, 2, 2, 1, 1, 1, 1, 0, 0, 0}},
    {{2, 2, 2, 1, 1, 1, 0, 0, 0, 0}, {2, 2, 1, 1, 1, 0, 0, 0, 0, 0}},
};

namespace {

int Rand() { return platform::Rand(); }

// An out-of-range personality acts and moves like personality 0.
int Personality(int enemy) {
    const int p = g_battle.personalities[enemy];
    return p >= 0 && p <= 2 ? p : 0;
}

// HP as a percentage of the maximum; a maximum of 0 counts as unhurt.
int HpRatio(const UnitStats& s) { return s.HpMax() > 0 ? PercentOf(s.Hp(), s.HpMax()) : 100; }

bool AnyEnemyBelow(int percent) {
    for (int i = 0; i < g_battle.enemyCount; ++i) {
        const CBattleUnitSprite& u = g_battle.Unit(1, i);
        if (u.Standing() && HpRatio(u.stats) < percent) return true;
    }
    return false;
}

}  // namespace

int CEnemyAi::TargetSideOf(const MagicRow* row, int turned) {
    if (turned) return 1;
    return row && row->v[MV_OFFENSIVE] == 1 ? 0 : 1;
}

bool CEnemyAi::ChooseAction() {
    const int personality = Personality(enemy);
    // Personality 0 stays with table A. The others switch to B while some standing enemy, possibly
    // this one, has less than 30 or 70 percent of its HP.
    useTableB = (personality == 1 && AnyEnemyBelow(30)) || (personality == 2 && AnyEnemyBelow(70)) ? 1 : 0;
    const EnemyAiRow& table = useTableB ? g_battle.actionB[enemy] : g_battle.actionA[enemy];
    for (int k = 0; k < 4; ++k) {
        // An empty slot uses no roll. With the chances 20, 50, 70 and 100 from ReadAiRow and a
        // target for every skill, the slots are chosen in 20, 40, 28 and 12 percent of turns.
        const int s = table.skill[k];
        if (s == -1 || Rand() % 100 >= table.chance[k]) continue;
        const MagicRow* row = g_game.tables.Magic(s);
        if (!row) continue;
        const int side = row->v[MV_OFFENSIVE] == 1 ? 0 : 1;
        cursor.PlaceTargets(side, row->v[MV_RANGE], 0);
        std::vector<int> candidates;
        for (int i = 0; i < g_battle.Count(side); ++i)
            if (g_battle.Unit(side, i).Standing() && g_battle.Status(side, i).nullify == 0) candidates.push_back(i);
        if (candidates.empty()) continue;
        // A berserk roll stands for the rest of the turn: a later candidate
        // of any type, and the result, aim at the enemy's own side too.
        const int type = row->v[MV_TYPE];
        if (type == MAGIC_ATTACK || type == MAGIC_NORMAL) {
            if (g_battle.Status(1, enemy).berserk > 0) turned = Rand() % 100 < 67 ? 1 : 0;
            if (!turned) {
                const int pick = candidates[static_cast<size_t>(Rand()) % candidates.size()];
                cursor.ComputeArea(&g_battle.Unit(0, pick).cell);
            } else {
                // The other standing enemies only.
                std::vector<int> others;
                for (int i = 0; i < kSideSlots; ++i)
                    if (i != enemy && g_battle.Unit(1, i).Standing()) others.push_back(i);
                // With no other enemy standing the slot is passed over, and turned keeps its value
                // for the next one.
                if (others.empty()) continue;
                const CellPos& at = g_battle.Unit(1, others[static_cast<size_t>(Rand()) % others.size()]).cell;
                cursor.ComputeAreaAt(cursor.side, at.column, at.row);
            }
        } else if (type == MAGIC_HEAL) {
            // The lowest HP, the first listed on ties, even when every HP is
            // 10000 or more.
            int best = candidates[0];
            for (int i : candidates)
                if (g_battle.Unit(side, i).stats.Hp() < g_battle.Unit(side, best).stats.Hp()) best = i;
            cursor.ComputeArea(&g_battle.Unit(side, best).cell);
        } else if (type == MAGIC_STATUS) {
            const int pick = candidates[static_cast<size_t>(Rand()) % candidates.size()];
            cursor.ComputeArea(&g_battle.Unit(0, pick).cell);
        } else if (type == MAGIC_SUPPORT) {
            const int pick = candidates[static_cast<size_t>(Rand()) % candidates.size()];
            cursor.ComputeArea(&g_battle.Unit(1, pick).cell);
        }
        const int targetSide = TargetSideOf(row, turned);
        // At least one marked cell must hold a unit on the grid the action lands on, or the next
        // slot is tried. Cell 5 is column 2, row 1.
        for (int cell = 0; cell < 9; ++cell)
            if (cursor.area[cell] != 0 && g_battle.FindUnitAt(CellPos{targetSide, cell % 3, cell / 3}, false) >= 0) {
                candidate = k;
                skill = s;
                return true;
            }
    }
    return false;
}

// Rolling the row the enemy already stands in means staying put. In a full row any of the three
// columns may come up, and DecideMove then swaps the two units.
int CEnemyAi::PickColumn(int row) {
    const CellPos& at = g_battle.Unit(1, enemy).cell;
    if (row == at.row) return -1;
    std::vector<int> free;
    for (int c = 0; c < 3; ++c)
        if (g_battle.FindUnitAt(CellPos{1, c, row}, true) < 0) free.push_back(c);
    return free.empty() ? Rand() % 3 : free[static_cast<size_t>(Rand()) % free.size()];
}

// Staying put leaves moved at 0, so the turn may ask again after the action, when noAction selects
// the second set of rows.
bool CEnemyAi::DecideMove() {
    if (moved || g_battle.SingleLargeEnemy()) return false;
    const int row = kEnemyMoveRows[Personality(enemy)][noAction ? 1 : 0][Rand() % 10];
    const int column = PickColumn(row);
    if (column < 0) return false;
    const CellPos from = g_battle.Unit(1, enemy).cell;
    const CellPos to{1, column, row};
    move = UnitMove{};
    move.moves[0] = UnitMoveRecord{1, enemy, to};
    moveCount = 1;
    const int other = g_battle.FindUnitAt(to, true);
    if (other >= 0) {
        // The displaced enemy gets the cell this one leaves, so the two do not end up sharing one.
        move.moves[1] = UnitMoveRecord{1, other, from};
        moveCount = 2;
    }
    g_stageManager.SetStage(kStageUnitMove, STAGE_PUSH, moveCount,
                            AllocStageData(StageDataTypeOf(&move), &move, sizeof move));
    moved = 1;
    return true;
}
