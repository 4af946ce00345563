// A special whose sprite turns through one sheet for 72 frames and then,
// keeping its tile index, through a second for 72 more; each sheet's sound
// rings whenever its tile 0 shows. The recover waits for the second sound.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage91 : public CTrackEffectStage {
public:
    CEffectStage91(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    static constexpr int kTurnFrames = 72;
    static constexpr const char* kSecondSheet = "EFA33_001";

protected:
    bool Impact(int n) override;

private:
    int tile_ = 0;
};
