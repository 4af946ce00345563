#pragma once

#include <cstdint>

#include "gfx/Sprite.h"

// The portrait slide of a member change: nine updates out (4 pixels a step,
// fading), the new portrait, nine updates in, ending where it started.
class CPortraitSlide {
public:
    enum { IDLE = 0, OUT = 1, IN = 2, kSteps = 9, kStep = 4 };
    void Start(int dir);
    bool Running() const { return state != IDLE; }
    // One update of the sprite; true when the new member's portrait is due
    // (the caller loads it, then calls TurnIn).
    bool Step(CSprite& sprite);
    // The new portrait starts its way in from where the slide left off.
    void TurnIn(CSprite& sprite, POINT home);

    int32_t state = IDLE, counter = 0, direction = 1;
};
