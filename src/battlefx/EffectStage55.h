// The wind spell (stage 55): a spirit circles above the target grid,
// fading in and out, a gust falls on the grid's back row and every cell
// gets its whirl in turn; the recover waits for the last whirl.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage55 : public CTrackEffectStage {
public:
    CEffectStage55(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    enum : int { kSpirit, kGust, kWhirls };
    static constexpr int kWhirlsFrom = 36;

protected:
    bool Impact(int n) override;
};
