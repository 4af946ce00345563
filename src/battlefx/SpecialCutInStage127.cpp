/*
 * Moves pool units along a sine-shaped leap in three states: rise, fall and landing. PlaceAll puts
 * the units on their cells and records their corners, from which Leap computes each frame's
 * position, so it must run before the first Leap of each phase. The landing state waits for its
 * sound to end before the stage returns.
 */
#include "battlefx/SpecialCutInStage127.h"

#include <cmath>

#include "battlefx/CutInHelpers.h"

namespace {

struct JumpUnit {
    int set;
    int cells[2][2];  // (column, row) before and after the leap
};
constexpr JumpUnit kJumpUnits[5] = {
    {0, {{0, 0}, {2, 2}}}, {1, {{0, 2}, {2, 0}}}, {2, {{2, 2}, {0, 0}}}, {4, {{2, 0}, {0, 2}}}, {3, {{1, 2}, {1, 1}}},
};
// Units 1 and 3 cross the grid sideways; the centre heroine steps half as
// far.
constexpr double kAcross = 12.266666, kToCentre = 6.133333;
constexpr int kLeapHeight = 200;

}  // namespace

void CSpecialCutInStage127::PlaceAll(int phase) {
    for (int k = 0; k < units_; ++k) {
        const JumpUnit& u = kJumpUnits[k];
        corners[k] = PlaceUnit(k, u.set, 0, u.cells[phase][0], u.cells[phase][1]);
    }
}

void CSpecialCutInStage127::Setup() {
    if (units_ == 4) {
        LoadSounds({"SEB_0162", "SEB_0163"});
    } else {
        LoadSounds({"SEB_0163"});
    }
    PlaceAll(0);
    // Needs the corners PlaceAll(0) has just stored. The value is kept for the fall, so units 0, 2
    // and 4 share one peak level whatever their rows.
    apexY = corners[1].y - kLeapHeight;
}

void CSpecialCutInStage127::Leap(int phase, int n) {
    // The rise climbs 0..84 degrees; the fall comes down from 90 degrees.
    const double s = phase == 0 ? std::sin(n * static_cast<double>(cutin::kStep6Deg))
                                : std::sin((3 * n + 45) * 2 * static_cast<double>(cutin::kStep1Deg));
    // Measured from the start cell while rising and from the landing cell while falling: unit 1
    // ends the rise about 172 pixels right of its start, begins the fall 172 left of its new
    // corner and reaches 0 at n = 14.
    const double across = phase == 0 ? kAcross * n : -kAcross * (14 - n);
    auto at = [&](int k, double x, double y) { Unit(k).SetPosXY(static_cast<int>(x), static_cast<int>(y)); };
    at(1, corners[1].x + across, corners[1].y - kLeapHeight * s);
    at(3, corners[3].x - across, corners[3].y - kLeapHeight * s);
    // With no sideways term, these two change column at once when PlaceAll(1) replaces the corners
    // at the top.
    for (int k : {0, 2}) at(k, corners[k].x, corners[k].y - (corners[k].y - apexY) * s);
    if (units_ == 5) {
        const double x = phase == 0 ? corners[4].x + kToCentre * n : corners[4].x;
        at(4, x, corners[4].y - (corners[4].y - apexY) * s);
    }
}

void CSpecialCutInStage127::Step() {
    const int n = Counter;
    // The landing's sound: the second of 127, the only one of 128.
    const int landing = units_ == 4 ? 1 : 0;
    switch (State) {
    case 0:  // rise
        if (n == 15) return Go(1);
        if (n == 0 && units_ == 4) Sound(0).Play();
        Leap(0, n);
        break;
    case 1:  // fall
        if (n == 15) return Go(2);
        if (n == 0) PlaceAll(1);
        Leap(1, n);
        break;
    case 2:  // landing
        if (n == 0) {
            // The fall's last frame is at 174 degrees, which leaves unit 1 about 21 pixels above
            // its cell; placing again closes that gap.
            PlaceAll(1);
            Sound(landing).Play();
        } else if (cutin::Playing(Sound(landing))) {
            Hold();
        } else {
            Go(3);
        }
        break;
    default: Return(); break;
    }
}
