#include "battlefx/EffectStage88.h"

// A sound that did not load is not playing: the recover starts at once.
bool CEffectStage88::Impact(int n) {
    if (n == 0) Play(0);
    return !Playing(0);
}
