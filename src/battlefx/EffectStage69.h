// The earth spell (stage 69): a pillar rises through two sheets, rocks
// burst around it and three rings fade out in turn, each with its looping
// sound; then the pillar turns white and fades away.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage69 : public CTrackEffectStage {
public:
    CEffectStage69(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    enum : int { kPillar, kRing0, kRing1, kRing2, kRocks, kStones };
    // The pillar's tile that turns it to its second sheet.
    static constexpr int kTurnTile = 8;
    static constexpr const char* kSecondSheet = "EFA08_001";

protected:
    bool Impact(int n) override;

private:
    int phase_ = 0, from_ = 0, tile_ = 0;
};
