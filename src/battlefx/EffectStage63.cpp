/*
 * Impact runs a script on the frame count n, with phase_, from_ and tile_ for the phase, its first
 * frame and the charge's tile. Strikes run beside it in hit_ and hitDone_, one entry per cell: a
 * phase starts a hit by setting its count to 0, and StepHits then sounds it, shows it and marks it
 * done. Phases 2 and 4 both wait on hitDone_, so the arrays are cleared between them. Calls begin
 * at n == 0 and rise by one.
 */
#include "battlefx/EffectStage63.h"

#include <algorithm>

#include "battle/Battle.h"

namespace {

// Indexed like the streaks' points; -1 strikes nothing. Cells count row by row, so 7, 4, 1 is the
// middle column from row 2 to row 0.
constexpr int kStreakCell[CEffectStage63::kStreakCount] = {-1, 7, 4, 1, -1, -1, 8, 5, 2, -1, -1, 6, 3, 0, -1};
constexpr int kHitTiles = 10;
constexpr int kFormTiles[12] = {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 6};
constexpr POINT kSweepPath[6] = {{328, 344}, {425, 298}, {518, 256}, {614, 210}, {708, 166}, {798, 123}};
constexpr int kFadeFrames = 32;

}  // namespace

bool CEffectStage63::UnitOn(int cell) const {
    return cell >= 0 && g_battle.FindUnitAt(CellPos{targetSide, cell % 3, cell / 3}, true) >= 0;
}

void CEffectStage63::StartHit(int cell) {
    if (cell < 0) return;
    // An empty cell is marked done at once, or phase 4 would wait for a hit that does not run.
    if (UnitOn(cell)) hit_[cell] = 0;
    else hitDone_[cell] = true;
}

bool CEffectStage63::StepHits() {
    std::span<Run> hits = TrackRuns(kHits);
    bool idle = true;
    for (int k = 0; k < 9; ++k) {
        if (hit_[k] < 0 || hitDone_[k]) continue;
        idle = false;
        if (hit_[k] == 0) Play(10 + k);
        if (k < static_cast<int>(hits.size())) {
            if (hit_[k] < kHitTiles) ShowTile(hits[k], hit_[k]);
            else hits[k].sprite->Show(FALSE);
        }
        // A hit shows tiles 0 to 9 and is done on count 10, on the step that hides it. A cell with
        // no sprite still sounds and counts.
        if (hit_[k] >= kHitTiles) hitDone_[k] = true;
        ++hit_[k];
    }
    return idle;
}

bool CEffectStage63::Impact(int n) {
    if (n == 0) {
        phase_ = from_ = tile_ = 0;
        hit_.fill(-1);
        hitDone_.fill(false);
    }
    std::span<Run> boltRuns = TrackRuns(kBolt), chargeRuns = TrackRuns(kCharge);
    if (boltRuns.empty() || chargeRuns.empty()) return true;
    Run &a = boltRuns[0], &b = chargeRuns[0];
    const int f = n - from_;
    auto next = [&] {
        ++phase_;
        from_ = n + 1;
    };
    switch (phase_) {
    case 0:
        if (f == 0) Play(3);
        if (f % 2 == 1) ++tile_;
        if (tile_ > 10) {
            // Tile 11 gives 32 and tile 17 gives 224, so the bolt fades in while the charge plays
            // on.
            SetStyle(a, 1, std::min(255, 32 * tile_ - 320));
            ShowTile(a, 0);
        }
        // Also when a short sheet ends before the bolt's tile.
        if (tile_ == kChargeTile || tile_ >= b.count) {
            b.sprite->Show(FALSE);
            SetStyle(a, 6);
            next();
        } else {
            ShowTile(b, tile_);
        }
        break;
    case 1:
        ShowTile(a, kFormTiles[std::min(f, 11)]);
        if (f >= 11) next();
        break;
    case 2: {
        ShowTile(a, f <= 23 ? 6 + f % 2 : f <= 29 ? 6 + (f - 24) / 2 : 10);
        // A streak with no unit to strike counts as finished from its start;
        // one that strikes counts once its hit has finished. The phase ends
        // on the frame on which all fifteen are counted.
        std::span<Run> streaks = TrackRuns(kStreaks);
        int finished = 0;
        for (Run& s : streaks) {
            const int i = s.index, d = f - s.start;
            if (d < 0) continue;
            if (d == 0 && i % 5 == 0) Play(i / 5);
            if (d < s.count) ShowTile(s, d);
            else s.sprite->Show(FALSE);
            const int cell = kStreakCell[i];
            if (!UnitOn(cell)) ++finished;
            else if (d == 1) hit_[cell] = 0;
        }
        StepHits();
        for (bool done : hitDone_) finished += done;
        if (finished >= kStreakCount) {
            // Phase 4 uses the same arrays: with the old done marks left, StepHits would skip its
            // hits.
            hit_.fill(-1);
            hitDone_.fill(false);
            for (Run& h : TrackRuns(kHits)) {
                h.sprite->Show(FALSE);
                h.sprite->tileIndex = 0;
            }
            for (Run& s : streaks) s.sprite->Show(FALSE);
            next();
        }
        break;
    }
    case 3:
        ShowTile(a, f < 8 ? 11 + f / 2 : 14);
        if (f >= 8) next();
        break;
    case 4: {
        if (f == 0) Play(20);
        ShowTile(a, 14);
        std::span<Run> sweep = TrackRuns(kSweep);
        if (!sweep.empty()) {
            Run& q = sweep[0];
            if (f < 6) {
                q.sprite->SetPosXY(kSweepPath[f].x, kSweepPath[f].y);
                ShowTile(q, std::min(f, 3));
            } else {
                q.sprite->Show(FALSE);
            }
        }
        // The back row first.
        if (f >= 2 && f <= 4)
            for (int c = 0; c < 3; ++c) StartHit(3 * (4 - f) + c);
        StepHits();
        // Frame 2 starts cells 6 to 8, frame 3 cells 3 to 5 and frame 4 cells 0 to 2. With no
        // units at all, the phase still lasts to frame 5.
        if (f > 4 && std::all_of(hitDone_.begin(), hitDone_.end(), [](bool d) { return d; })) next();
        break;
    }
    default:
        if (f == 0) Play(4);
        if (f >= kFadeFrames) return true;
        ShowTile(a, f == 0 ? 15 : 0);
        SetStyle(a, 1, 8 * (31 - f));
        break;
    }
    return false;
}
