// The storm (stages 61 and 79, and the monster skill 100 from the first
// flagged cell): a bolt falls, then a cloud fades in with its rain below
// and four waves of drops and splashes run in turn; once the last wave
// has passed, the cloud and the rain fade out for twenty frames.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage61 : public CTrackEffectStage {
public:
    CEffectStage61(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    // Tracks: the bolt, the cloud, the rain, then the four waves.
    enum : int { kBolt, kCloud, kRain, kWave1 };
    static constexpr int kWaves = 4;
    // Where each wave starts on the storm's frame, and its length in
    // turns of its first sheet.
    static constexpr int kWaveStart[kWaves] = {20, 50, 70, 80};
    static constexpr int kWaveTurns[kWaves] = {2, 3, 2, 2};
    static constexpr int kFadeFrames = 20;

protected:
    bool Impact(int n) override;

private:
    void StepWaves(int f);
    bool LastWavePassed(int f);

    int phase_ = 0;
    int start_ = 0;  // the Impact frame the storm's frame 1 falls on
    int end_ = 0;    // the storm's frame the last wave passed on
};
