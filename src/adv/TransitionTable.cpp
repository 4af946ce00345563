/*
 * Turns a transition name and an effects level into a ready-made present request. Each row holds
 * one request per level, and LookupTransition copies the chosen one out, so a caller may change
 * its copy without touching the table.
 */
#include "adv/TransitionTable.h"

#include <strings.h>

#include <algorithm>

namespace {

constexpr PresentRequest Row(int mode, int steps, int ms, int a, int b, int px, int direction) {
    PresentRequest r;
    r.mode = mode;
    r.steps = steps;
    r.stepMs = ms;
    r.blockWidthOrCentreX = a;
    r.blockHeightOrCentreY = b;
    r.stepPixels = px;
    r.direction = direction;
    return r;
}

const PresentRequest kNone{};

// Column 0 is kNone in every row, so level 0 gives the same request whatever the name.
const TransitionTableRow kRows[] = {
    {"default", {kNone, kNone, kNone}},
    {"blend", {kNone, Row(kPresentCrossfade, 5, 30, 0, 0, 0, 0), Row(kPresentCrossfade, 8, 30, 0, 0, 0, 0)}},
    {"watermark", {kNone, Row(kPresentRuleFade, 12, 30, 0, 0, 0, 0), Row(kPresentRuleFade, 24, 30, 0, 0, 0, 0)}},
    {"box", {kNone, Row(kPresentZoomBox, 10, 10, 400, 300, 0, 1), Row(kPresentZoomBox, 20, 10, 400, 300, 0, 1)}},
    {"cross", {kNone, Row(kPresentComb, 0, 1, 0, 0, 0, 1), Row(kPresentComb, 0, 1, 0, 0, 0, 1)}},
    {"slit", {kNone, Row(kPresentBlinds, 20, 30, 0, 0, 0, 4), Row(kPresentBlindsStaggered, 20, 30, 0, 0, 0, 4)}},
    {"shutter", {kNone, Row(kPresentSplit, 20, 10, 0, 0, 0, 2), Row(kPresentSplit, 30, 10, 0, 0, 0, 2)}},
};

}  // namespace

void LookupTransition(const char* name, int effectsLevel, PresentRequest* out) {
    const int level = std::clamp(effectsLevel, 0, 2);
    // Starting from the first row is what makes a null or unknown name fall back, so "default"
    // must stay first. Example: "BOX" at level 5 clamps to 2 and gives the zoom box with 20 steps
    // of 10 ms around 400, 300.
    const TransitionTableRow* row = &kRows[0];
    for (const TransitionTableRow& r : kRows) {
        if (name && strcasecmp(r.name, name) == 0) row = &r;
    }
    *out = row->levels[level];
}
