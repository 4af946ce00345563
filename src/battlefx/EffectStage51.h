// The light spell (stage 51): an orb gathers under two turning halos,
// nine sparks burst, nine rays fall each lighting a pillar, a beam comes
// down with its looping hum and a flash grows over the field and fades.
#pragma once

#include <array>

#include "battlefx/FlashEffectStage.h"

class CEffectStage51 : public CFlashEffectStage {
public:
    CEffectStage51(int id, const fx::EffectDef& def) : CFlashEffectStage(id, def, {kFlashSheet, kHalos, 9, 2}) {}

    enum : int { kOrb, kHalos, kSparks, kRays, kPillars, kBeam };
    static constexpr const char* kFlashSheet = "EFA04_003";
    static constexpr POINT kFlashCentre{766, 446};

    int Phase() const { return phase_; }

protected:
    bool Impact(int n) override;

private:
    // Sprites of a track running their sheet from their start; true when
    // all have finished. Each sounds `cue` + its index at its start.
    bool RunTrack(int track, int f, int cue);

    int phase_ = 0, from_ = 0;
};
