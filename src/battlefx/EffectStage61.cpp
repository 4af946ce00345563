/*
 * Impact plays the bolt in phase 0, the storm in phase 1 and the fade in phase 2. The storm's
 * frame f = n - start_ drives StepWaves, which shows and hides the drops, and then LastWavePassed,
 * which tells when the fade may begin. Calls must start at n == 0 and rise by one, since the later
 * phases count from the frame the one before ended on.
 */
#include "battlefx/EffectStage61.h"

namespace {

constexpr int kCloudTiles = 10;
constexpr int kFadeInFrames = 24;
constexpr int kDropTiles = 4;

// A wave runs for whole turns of its first sheet (its sprite 0's).
int WaveLimit(std::span<CTrackEffectStage::Run> wave, int turns) {
    return wave.empty() || !wave[0].sheet ? 0 : turns * wave[0].sheet->TileCount();
}

}  // namespace

void CEffectStage61::StepWaves(int f) {
    for (int w = 0; w < kWaves; ++w) {
        std::span<Run> wave = TrackRuns(kWave1 + w);
        const int limit = WaveLimit(wave, kWaveTurns[w]);
        for (Run& r : wave) {
            const int d = f - kWaveStart[w] - r.index;
            // Sprites of a wave start one frame apart. If the first sheet has 4 tiles, wave 0 has
            // a limit of 2 * 4 = 8, so its sprite 3 shows on frames 23 to 30.
            if (!r.placed || d < 0) continue;
            if (d < limit) ShowTile(r, d % kDropTiles);
            else r.sprite->Show(FALSE);
        }
    }
}

bool CEffectStage61::LastWavePassed(int f) {
    std::span<Run> last = TrackRuns(kWave1 + kWaves - 1);
    const int limit = WaveLimit(last, kWaveTurns[kWaves - 1]);
    for (const Run& r : last)
        if (r.placed && f - kWaveStart[kWaves - 1] - r.index < limit) return false;
    return true;
}

bool CEffectStage61::Impact(int n) {
    if (def_.needsCell && FirstFlaggedCell() < 0) return true;
    if (n == 0) {
        phase_ = 0;
        Play(0);
    }
    std::span<Run> bolt = TrackRuns(kBolt), cloud = TrackRuns(kCloud), rain = TrackRuns(kRain);
    if (bolt.empty() || cloud.empty() || rain.empty()) return true;
    Run &a = bolt[0], &q = cloud[0], &b = rain[0];
    if (phase_ == 0) {
        if (n / 2 < a.count) {
            ShowTile(a, n / 2);
            return false;
        }
        a.sprite->Show(FALSE);
        phase_ = 1;
        start_ = n;  // the next frame is the storm's frame 1
        return false;
    }
    const int f = n - start_;
    if (phase_ == 1) {
        if (f == 1) SetLooping(1, true);
        // The value falls from 8 to 1 by frame 23; the fade-out below counts it back up from 0 to
        // 6.
        if (f < kFadeInFrames) SetStyle(q, 9, 8 - f / 3);
        else SetStyle(q, 3);
        ShowTile(q, f % kCloudTiles);
        if (f >= kWaveStart[0]) ShowTile(b, Wrap(f, b.count));
        StepWaves(f);
        // StepWaves has run first, so the last wave's drops are hidden by now; phase 2 no longer
        // steps them.
        if (LastWavePassed(f)) {
            phase_ = 2;
            end_ = f;
        }
        return false;
    }
    const int e = f - end_;
    if (e < kFadeFrames) {
        SetStyle(q, 9, e / 3);
        SetStyle(b, 9, e / 3);
        ShowTile(q, f % kCloudTiles);
        ShowTile(b, Wrap(f, b.count));
        return false;
    }
    q.sprite->Show(FALSE);
    b.sprite->Show(FALSE);
    SetLooping(1, false);
    return true;
}
