// The enemy's choices on its turn: which skill of its action tables and
// where it aims (ChooseAction), and which row and column it moves to
// (DecideMove, PickColumn). The enemy-turn stage owns one and applies
// what it decides.
#pragma once

#include <cstdint>

#include "archive/GameData.h"
#include "battle/BattleRequests.h"
#include "battle/TargetCursor.h"

class CEnemyAi {
public:
    explicit CEnemyAi(int enemyIndex = 0) : enemy(enemyIndex) {}

    // True when a skill and its area were chosen.
    bool ChooseAction();
    // True when a move was requested (the unit-move stage is pushed).
    bool DecideMove();
    // The column to move to in row, or -1 for no move.
    int PickColumn(int row);
    // The grid an action of this row lands on: the party for an offensive
    // row, the enemies otherwise, and the enemies whenever the enemy turned
    // on its own side. The choice is checked against the grid it lands on.
    static int TargetSideOf(const MagicRow* row, int turned);

    int32_t enemy;  // index within the enemy side
    int32_t useTableB = 0;
    int32_t skill = -1;
    int32_t candidate = -1;
    int32_t moved = 0;
    int32_t noAction = 0;
    int32_t turned = 0;
    CTargetCursor cursor;
    UnitMove move{};
    int32_t moveCount = 0;
};

// An enemy's rows to move to, by personality and whether it may still act.
extern const int8_t kEnemyMoveRows[3][2][10];
