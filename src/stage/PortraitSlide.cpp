/*
 * Moves a portrait out while it fades, then in while it returns; between the two the caller must
 * call TurnIn, or the sprite keeps moving out.
 */
#include "stage/PortraitSlide.h"

#include <algorithm>

namespace {

void SetStyle(CSprite& s, int style, int param0 = 0) {
    SpriteStyle st;
    st.style = style;
    st.param0 = param0;
    s.SetStyle(&st);
}

}  // namespace

void CPortraitSlide::Start(int dir) {
    state = OUT;
    counter = 0;
    direction = dir;
}

bool CPortraitSlide::Step(CSprite& sprite) {
    if (state == IDLE) return false;
    sprite.MoveBy(kStep * direction, 0);
    if (state == OUT) {
        SetStyle(sprite, SPRITE_ALPHA, std::max(0, (7 - counter) * 32));
        return ++counter == kSteps;
    }
    // At counter 7 this reaches 256, hence the cap of 255.
    SetStyle(sprite, SPRITE_ALPHA, std::min(255, (counter + 1) * 32));
    if (++counter == kSteps) {
        state = IDLE;
        counter = 0;
        SetStyle(sprite, SPRITE_MASKED);
    }
    return false;
}

void CPortraitSlide::TurnIn(CSprite& sprite, POINT home) {
    // Starting kSteps moves short of home makes the last one land exactly on it.
    sprite.SetPosXY(home.x - kSteps * kStep * direction, home.y);
    state = IN;
    counter = 0;
}
