// The party barrier (stage 67): the barrier forms on the party grid's first
// cell and keeps its last tile; once the stage is left the battle's own
// barrier sprite shows in its place and stays.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage67 : public CTrackEffectStage {
public:
    CEffectStage67(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}
    void Release() override;
};
