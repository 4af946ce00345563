/*
 * Runs three groups of sprites from the single frame number n. Hoverers fly in, hang and fade;
 * swoopers dive one after another, two frames apart; each one's burst starts on the frame it
 * vanishes. Positions are computed afresh from n during the flights, while the closing rise adds
 * up from the last position.
 */
#include "battlefx/EffectStage119.h"

namespace {

constexpr int kSprites = CEffectStage119::kSprites;
// World points before the view's corner (200, 200) is added: the hoverers
// fly from kFrom to kHover (the class's) in 16 frames, the swoopers from
// kSwoopFrom to kSwoopTo in 8.
constexpr POINT kFrom[kSprites] = {{-72, -103}, {61, -108}, {197, -111}, {314, -108}, {429, -112},
                                   {614, -112}, {772, 11},  {770, 190},  {770, 372}};
constexpr POINT kSwoopFrom[kSprites] = {{182, 131}, {228, 95},  {270, 63},  {341, -41}, {394, 65},
                                        {447, 99},  {469, 156}, {489, 209}, {492, 284}};
constexpr POINT kSwoopTo[kSprites] = {{340, 366}, {254, 397}, {177, 438}, {269, 308}, {184, 356},
                                      {100, 411}, {206, 280}, {115, 333}, {39, 378}};
constexpr POINT kView{200, 200};
constexpr int kHoverFrames = 16, kSwoopFrames = 8;
constexpr int kSwoopStart = 20, kBurstStart = 28;
constexpr int kFadeFrom = 49, kEnd = 64;

// Rounds toward minus infinity for a positive b: -93 over 8 gives -12, where plain division gives
// -11.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// `left` steps of (to - from) / frames short of `to`.
POINT Flight(POINT from, POINT to, int frames, int left) {
    return POINT{to.x - FloorDiv(to.x - from.x, frames) * left + kView.x,
                 to.y - FloorDiv(to.y - from.y, frames) * left + kView.y};
}

}  // namespace

bool CEffectStage119::Impact(int n) {
    if (n >= kEnd) return true;
    if (n == 0) SetLooping(0, true);
    if (n == 48) {
        SetLooping(0, false);
        Play(1);
    }
    std::span<Run> hover = TrackRuns(kHoverers), swoop = TrackRuns(kSwoopers), burst = TrackRuns(kBursts);
    for (Run& a : hover) {
        const int j = a.index;
        if (n < kHoverFrames) {
            const POINT p = Flight(kFrom[j], CEffectStage119::kHover[j], kHoverFrames, kHoverFrames - 1 - n);
            a.sprite->SetPosXY(p.x, p.y);
        }
        if (n >= kFadeFrom) {
            // The level falls from 241 at frame 49 to 17 at frame 63, the last one drawn.
            SetStyle(a, 1, 1025 - 16 * n);
            a.sprite->MoveBy(0, -4);
        }
        ShowTile(a, Wrap(n, a.count));
    }
    for (Run& c : swoop) {
        const int j = c.index, g = n - 2 * j - kSwoopStart;
        if (g < 0) continue;
        if (g == 0) Play(2 + j);
        if (g < kSwoopFrames) {
            const POINT p = Flight(kSwoopFrom[j], kSwoopTo[j], kSwoopFrames, kSwoopFrames - 1 - g);
            c.sprite->SetPosXY(p.x, p.y);
            ShowTile(c, j);
        } else {
            c.sprite->Show(FALSE);
        }
    }
    for (Run& e : burst) {
        // Swooper j flies for 8 frames from 20 + 2j, so its burst begins at 28 + 2j: for j 3, at
        // frame 34.
        const int j = e.index, h = n - 2 * j - kBurstStart;
        if (h < 0) continue;
        if (h == 0) Play(11 + j);
        if (h < e.count) ShowTile(e, h);
        else e.sprite->Show(FALSE);
    }
    return false;
}
