// The outcome of one action on its target cells: damage, healing,
// statuses, support, knock-back, reflection, nullification, growth scores
// and drop marks. A core that calls no service: it changes the battle's
// numbers and unit cells and reports what the result stage must show and
// apply (values, hurt poses, moved sprites, sounds, knock-outs), taking the
// generator's draws in the rules' order.
#pragma once

#include <cstdint>

#include "battle/BattleRequests.h"

class CBattle;
class CGameData;

struct ActionOutcome {
    bool shown[9];  // cell of the target side has a value to show
    int32_t values[9];
    bool hurt[9];          // unit index of the target side takes the hurt pose
    bool knockedOut[9];    // unit index of the target side is marked knocked out
    bool hitReaction[9];   // its hit reaction is loaded
    bool reflectSound[9];  // per cell: the reflect sound is loaded
    bool moved[9];         // unit index of the target side was knocked back to its cell
    int32_t reflected;
    bool attackerKnockedOut;
    bool attackerHit;
    bool restack;  // the unit sprites are re-stacked
};

// FALSE (nothing changed) for a request whose attacker, side or skill does
// not exist.
bool ComputeOutcome(CBattle& battle, const CGameData& tables, const BattleResultRequest& request, ActionOutcome* out);
