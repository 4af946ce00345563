// The light spell (stage 51): an orb gathers under two turning halos,
// nine sparks burst, nine rays fall each lighting a pillar, a beam comes
// down with its looping hum and a flash grows over the field and fades.
#pragma once

#include <array>

#include "battlefx/FlashImage.h"
#include "battlefx/TrackEffectStage.h"

class CEffectStage51 : public CTrackEffectStage {
public:
    CEffectStage51(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    void Setup() override;
    void Release() override;
    const CFlashImage& Flash() const { return flash_; }

    enum : int { kOrb, kHalos, kSparks, kRays, kPillars, kBeam };
    static constexpr const char* kFlashSheet = "EFA04_003";
    static constexpr POINT kFlashCentre{766, 446};

protected:
    bool Impact(int n) override;

private:
    // Sprites of a track running their sheet from their start; true when
    // all have finished. Each sounds `cue` + its index at its start.
    bool RunTrack(int track, int f, int cue);

    CFlashImage flash_;
    int phase_ = 0, from_ = 0;
};
