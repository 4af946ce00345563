// One training period's outcome for the girls: the draws on the game-wide
// generator in their fixed order, the gains, and the week's totals.
#pragma once

#include <cstdint>

#include "game/SaveData.h"

namespace training_roll {

enum Outcome { OUTCOME_NONE = -1, OUTCOME_POOR = 0, OUTCOME_NORMAL = 1, OUTCOME_GREAT = 2 };

// A draw over one (min, max) pair of the training table; a pair whose
// maximum is below its minimum is read with its ends swapped.
int DrawRange(int32_t min, int32_t max);

// Rolls period `period` for every present girl: her gains go to
// gains[girl] (stat layout, [1] and [3] stay 0) and are added to the
// week's totals. A girl who is absent, resting from a kind outside the
// table, or on the mock battle gets nothing. Returns girl g's outcome in
// outcomes[g].
void RollPeriod(int period, int32_t gains[5][kStatCount], int outcomes[5]);

// The girl's base stats with the period's gains written in.
void ApplyGains(int girl, const int32_t gains[kStatCount]);

}  // namespace training_roll
