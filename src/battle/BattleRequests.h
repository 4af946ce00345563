// The records that carry a battle action to the stage that shows or
// resolves it, as the data block of a push request (the receiving stage
// copies it in Enter). Every field is an int32; the effect stages read them
// by position.
#pragma once

#include <cstdint>

#include "battle/UnitStats.h"
#include "stage/StageData.h"

struct BattleAction {
    int32_t skill;  // the magic row's id
    // 0 party on the party, 1 party on the enemies, 2 enemy on the
    // enemies, 3 enemy on the party.
    int32_t sides;
    int32_t targets[9];  // percent per cell of the target grid, 0 none
    int32_t pose;
    int32_t critical;
    CellPos caster;
};

struct PairAttackAction {
    int32_t offensive;
    int32_t fromItem;
    int32_t targets[9];
    int32_t actorPose;
    int32_t partnerPose;
    CellPos actor;
    CellPos partner;
};

struct BattleResultRequest {
    int32_t attacker;      // index within its side
    int32_t attackerSide;  // 0, 1; -1 fixed damage from the script
    int32_t zero;
    int32_t skill;  // magic row index (0 for fixed damage)
    int32_t targetSide;
    int32_t cells[9];  // percent per cell; fixed damage: the damage, -1 none
    int32_t noMpCost;
};

struct UnitMoveRecord {
    int32_t side;
    int32_t index;
    CellPos to;
};
struct UnitMove {
    UnitMoveRecord moves[2];
};

static_assert(sizeof(BattleAction) == 64 && sizeof(PairAttackAction) == 76 && sizeof(BattleResultRequest) == 60 &&
              sizeof(UnitMove) == 40);

// The kind each record is tagged with when it goes with a stage request.
constexpr StageDataType StageDataTypeOf(const BattleAction*) { return kStageDataBattleAction; }
constexpr StageDataType StageDataTypeOf(const PairAttackAction*) { return kStageDataPairAttack; }
constexpr StageDataType StageDataTypeOf(const BattleResultRequest*) { return kStageDataBattleResult; }
constexpr StageDataType StageDataTypeOf(const UnitMove*) { return kStageDataUnitMove; }

// The magic row's values the battle reads (after its id and 64-byte name).
enum MagicValue {
    MV_EFFECT = 17,
    MV_OFFENSIVE = 18,
    MV_RANGE = 19,
    MV_MP_COST = 24,
    MV_TYPE = 26,
    MV_POWER = 27,
    MV_MG_FACTOR = 28,
    MV_SP_FACTOR = 29,
};
