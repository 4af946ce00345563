// How the next present reaches the window: a plain copy of the changed area
// (mode 0) or one of the blocking transitions.
#pragma once

#include <cstdint>

class CAlphaPlane;

// The present modes: a plain copy and the fifteen transitions.
enum PresentMode : int32_t {
    kPresentCopy = 0,
    kPresentWipe = 1,
    kPresentComb = 2,
    kPresentDissolve = 3,
    kPresentSlide = 4,
    kPresentBlinds = 5,
    kPresentBlindsStaggered = 6,
    kPresentSplit = 7,
    kPresentSqueeze = 8,
    kPresentZoomBox = 9,
    kPresentFlip = 10,
    kPresentMosaic = 11,
    kPresentIris = 12,
    kPresentRowJitter = 13,
    kPresentCrossfade = 14,
    kPresentRuleFade = 15,
};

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

// The crossfade most screens open and close with: the given steps, 30 ms each.
inline PresentRequest Crossfade(int steps) { return MakePresent(kPresentCrossfade, steps, 30); }
