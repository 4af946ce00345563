/*
 * Impact steps the pillar through phases on the frame count n while rings and rocks play beside
 * it. tile_ advances on the odd frames of each phase and the ShowTile at the end draws it, so the
 * pillar goes on turning whatever the phase does. next() leaves tile_ alone; the change of sheet
 * sets it back to 0. Calls begin at n == 0 and rise by one.
 */
#include "battlefx/EffectStage69.h"

namespace {

// Ring 2 fades first and ring 0 last, on frames 32 to 47.
constexpr int kRingStart[3] = {32, 16, 0};
constexpr int kFade = 16;
constexpr COLORREF kWhite = 0xFFFFFF;

}  // namespace

bool CEffectStage69::Impact(int n) {
    if (n == 0) phase_ = from_ = tile_ = 0;
    std::span<Run> pillar = TrackRuns(kPillar);
    if (pillar.empty() || !pillar[0].placed) return true;
    Run& a = pillar[0];
    const int f = n - from_;  // the phase's frame
    auto next = [&] {
        ++phase_;
        from_ = n + 1;
    };
    if (f % 2 == 1) ++tile_;
    switch (phase_) {
    case 0:
        if (f == 0) Play(0);
        // Also when a short sheet ends before the turning tile.
        if (tile_ == kTurnTile || tile_ >= a.count) {
            // The run holds the new sheet and its count while the sprite gets a bare pointer, so
            // the sheet stays loaded as long as it is drawn.
            a.sheet = Sheet(kSecondSheet);
            a.count = a.sheet->TileCount();
            a.sprite->SetTilePtr(a.sheet.get());
            tile_ = 0;
            next();
        }
        break;
    case 1:
        if (f == 32) next();
        break;
    case 2:
        if (f == 0) Play(2);
        for (int r = kRing0; r <= kRing2; ++r)
            for (Run& ring : TrackRuns(r))
                if (f < 8) ShowTile(ring, f / 2);
        for (int t : {kRocks, kStones})
            for (Run& rock : TrackRuns(t))
                if (f <= 17) ShowTile(rock, f);
        if (f == 18) next();
        break;
    case 3: {
        bool done = true;
        for (int r = 0; r < 3; ++r)
            for (Run& ring : TrackRuns(kRing0 + r)) {
                const int d = f - kRingStart[r];
                if (d == 0) SetLooping(4 + r, true);
                if (d >= 0 && d < kFade) SetStyle(ring, 1, 16 * (kFade - 1 - d));
                if (d == kFade) {
                    ring.sprite->Show(FALSE);
                    SetLooping(4 + r, false);
                }
                done = done && d >= kFade;
            }
        if (done) next();
        break;
    }
    case 4:
        // Runs from 15 to 255 in 16 frames; the next phase starts at 240 and falls to 0.
        if (f < kFade) SetStyle(a, 2, 16 * f + 15, kWhite);
        else next();
        break;
    default:
        if (f == 0) Play(3);
        if (f >= kFade) return true;
        SetStyle(a, 10, 16 * (kFade - 1 - f), kWhite);
        break;
    }
    ShowTile(a, tile_);
    return false;
}
