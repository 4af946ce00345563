// A special with nothing but the caster's own animation (stage 88): its
// sound plays, and the recover follows once it has ended.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage88 : public CTrackEffectStage {
public:
    CEffectStage88(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

protected:
    bool Impact(int n) override;
};
