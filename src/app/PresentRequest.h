// How the next present reaches the window: a plain copy of the changed area
// (mode 0) or one of the blocking transitions.
#pragma once

#include <cstdint>

class CAlphaPlane;

struct PresentRequest {
    int32_t mode = 0;
    int32_t steps = 0;
    int32_t stepMs = 0;
    int32_t blockWidthOrCentreX = 0;
    int32_t blockHeightOrCentreY = 0;
    int32_t stepPixels = 0;
    CAlphaPlane* rule = nullptr;  // never stored as bytes: a pointer
    int32_t direction = 0;        // 1 left, 2 right, 4 top, 8 bottom
};

// A request written {mode, steps, milliseconds}.
inline PresentRequest MakePresent(int mode, int steps, int stepMs) {
    PresentRequest r;
    r.mode = mode;
    r.steps = steps;
    r.stepMs = stepMs;
    return r;
}
