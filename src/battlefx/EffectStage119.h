// The swarm (stage 119): nine sprites fly in from the field's edge and
// hover, nine more swoop one by one onto the party's side, each cell
// bursting after them; the hoverers fade out rising.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage119 : public CTrackEffectStage {
public:
    CEffectStage119(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    enum : int { kHoverers, kSwoopers, kBursts };

protected:
    bool Impact(int n) override;
};
