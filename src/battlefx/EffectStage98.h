// The beam (stage 98): a charge gathers above the caster, a beam shoots
// up from it and comes down on the middle of the other side, a ring
// spreads there and a white burst fades out.
#pragma once

#include "battlefx/FlashImage.h"
#include "battlefx/TrackEffectStage.h"

class CEffectStage98 : public CTrackEffectStage {
public:
    CEffectStage98(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    void Setup() override;
    void Release() override;

    enum : int { kCharge, kBurst };
    static constexpr const char* kBeamSheet = "EFE01_001";
    static constexpr const char* kRingSheet = "EFE01_002";
    static constexpr int kBeamW = 100, kBeamH = 500;
    const CFlashImage& Rising() const { return rising_; }

protected:
    bool Impact(int n) override;

private:
    CFlashImage rising_, falling_, ring_;
    POINT from_{0, 0}, to_{0, 0};  // the caster's cell centre, the other grid's centre
};
