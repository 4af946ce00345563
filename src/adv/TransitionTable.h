// The named transitions of scene changes, by screen-effects level.
#pragma once

#include "game/PresentRequest.h"

struct TransitionTableRow {
    const char* name;
    PresentRequest levels[3];  // screen effects 0, 1, 2
};

// Fills `out` with the row of `name` (without case; an unknown name is
// "default") at the screen-effects level (clamped to 0..2).
void LookupTransition(const char* name, int effectsLevel, PresentRequest* out);
