/*
 * Moves two units along mirrored arcs for 30 frames, then places them in their new cells and
 * returns once the landing sound has ended.
 */
#include "battlefx/SpecialCutInStage135.h"

#include <cmath>

#include "battlefx/CutInHelpers.h"

void CSpecialCutInStage135::Setup() {
    LoadSounds({"SEB_0162", "SEB_0163"});
    corners[0] = PlaceUnit(0, 3, 0, 0, 1);
    corners[1] = PlaceUnit(1, 5, 0, 2, 1);
}

void CSpecialCutInStage135::Step() {
    // Pixels a frame; 30 frames make 184.
    constexpr double kAcross = 6.133333;
    const int n = Counter;
    switch (State) {
    case 0: {
        if (n == 30) return Go(1);
        if (n == 0) Sound(0).Play();
        // Each starts from the other's corner.
        const double h = 200 * std::sin(n * static_cast<double>(cutin::kStep6Deg));
        // The sine covers half a turn, so the lift is 0 at n = 0 and 200 at n = 15.
        Unit(1).SetPosXY(static_cast<int>(corners[0].x + kAcross * n), static_cast<int>(corners[0].y - h));
        Unit(0).SetPosXY(static_cast<int>(corners[1].x - kAcross * n), static_cast<int>(corners[1].y - h));
        break;
    }
    default:
        if (n == 0) {
            PlaceUnit(0, 3, 0, 1, 2);
            PlaceUnit(1, 5, 0, 1, 0);
            Sound(1).Play();
        } else if (n == 1) {
            if (cutin::Playing(Sound(1))) Hold();
        } else {
            Return();
        }
        break;
    }
}
