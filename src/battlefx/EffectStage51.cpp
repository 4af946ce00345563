/*
 * Impact steps a script of phases on the frame count n: phase_ picks the phase, and from_ is the
 * frame it began on, so f = n - from_ starts at 0 in each. Phases that wait for sprites ask
 * RunTrack whether a track has finished; the forming ones end with their tile list. A call with n
 * == 0 resets both fields, and next() dates the new phase from n + 1, so n must rise by one a
 * call. The halos run on n itself, across the phases.
 */
#include "battlefx/EffectStage51.h"

#include "battlefx/CutInHelpers.h"

namespace {

constexpr int kHaloFrom[2] = {5, 21};
// The orb's tiles while it forms between the phases that hold it.
constexpr int kForm1[] = {11, 11, 12, 12, 13, 13, 14};
constexpr int kForm2[] = {16, 16, 17, 17, 18};
constexpr int kForm3[] = {20, 20, 21, 21, 22, 22, 23};
// Frames from a spark's start to its second sound: spark 2 starts on 6 and sounds channel 12 on
// 32.
constexpr int kEcho = 26;
constexpr int kRayFrames = 10, kRayStep = 60;
constexpr int kBeamFrames = 30, kBeamStep = 9;
constexpr int kGrowSteps = 32;

// Tile `pair` + 0, 0, 1, 1, 0, 0, ..
int Pulse(int base, int f) { return base + f % 4 / 2; }

}  // namespace

bool CEffectStage51::RunTrack(int track, int f, int cue) {
    return StepUnfinished(TrackRuns(track), [&](Run& r) {
        const int d = f - r.start;
        if (d < 0) return;
        if (d == 0 && cue >= 0) Play(cue + r.index);
        if (d < r.count) {
            ShowTile(r, d);
        } else {
            r.sprite->Show(FALSE);
            r.finished = true;
        }
    });
}

bool CEffectStage51::Impact(int n) {
    if (n == 0) phase_ = from_ = 0;
    std::span<Run> orb = TrackRuns(kOrb), beam = TrackRuns(kBeam);
    if (orb.empty() || beam.empty()) return true;
    Run &a = orb[0], &g = beam[0];
    // The halos turn from their start on; they are shown once, at their
    // start, so that once the flash fades they stay hidden.
    for (Run& h : TrackRuns(kHalos)) {
        const int d = n - kHaloFrom[h.index % 2];
        if (d == 0) ShowTile(h, 0);
        else if (d > 0) cutin::SetTileIn(*h.sprite, Wrap(d, h.count));
    }
    const int f = n - from_;
    auto next = [&] {
        ++phase_;
        from_ = n + 1;
    };
    // The orb's tiles of a forming phase, then the next phase.
    auto form = [&](std::span<const int> tiles) {
        // The index is clamped to the last tile. kForm1 has seven tiles, so f runs 0 to 6 and
        // next() comes on 6.
        ShowTile(a, tiles[std::min<size_t>(f, tiles.size() - 1)]);
        if (f + 1 >= static_cast<int>(tiles.size())) next();
    };
    switch (phase_) {
    case 0:
        if (f == 0) Play(0);
        ShowTile(a, std::min(f, 10));
        if (f >= 33) next();
        break;
    case 1: form(kForm1); break;
    case 2:
        ShowTile(a, Pulse(14, f));
        for (Run& q : TrackRuns(kSparks))
            if (f - q.start == kEcho) Play(10 + q.index);
        if (RunTrack(kSparks, f, 1)) next();
        break;
    case 3: form(kForm2); break;
    case 4:
        ShowTile(a, Pulse(18, f));
        for (Run& ray : TrackRuns(kRays)) {
            // A ray falls 10 * 60 = 600 pixels, and pillar i starts 10 frames after ray i, just as
            // that ray is hidden.
            const int d = f - ray.start;
            if (d >= 0 && d < kRayFrames) {
                ray.sprite->MoveBy(0, kRayStep);
                ShowTile(ray, 0);
            } else if (d == kRayFrames) {
                ray.sprite->Show(FALSE);
            }
        }
        if (RunTrack(kPillars, f, 20)) next();
        break;
    case 5: form(kForm3); break;
    case 6:
        ShowTile(a, Pulse(23, f));
        if (f == 0) SetLooping(30, true);
        if (f < kBeamFrames) {
            g.sprite->MoveBy(0, kBeamStep);
            ShowTile(g, 0);
        } else if (f == kBeamFrames) {
            SetLooping(30, false);
            Play(31);
        }
        if (f >= kBeamFrames) {
            // The growth takes 32 frames: d = 31 gives 60 * 32 = 1920 by 45 * 32 = 1440, with the
            // last argument at 8 * 31 + 7 = 255.
            const int d = f - kBeamFrames;
            if (d >= kGrowSteps) next();
            else flash_.Grow(60 * (d + 1), 45 * (d + 1), kFlashCentre, 8 * d + 7);
        }
        break;
    default:
        if (f == 0) {
            a.sprite->Show(FALSE);
            g.sprite->Show(FALSE);
            for (Run& h : TrackRuns(kHalos)) h.sprite->Show(FALSE);
        }
        if (FadeFlash(f)) return true;
        break;
    }
    return false;
}
