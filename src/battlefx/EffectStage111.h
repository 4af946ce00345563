// The quake (stage 111): a flash on the field, a block dropping onto the
// first flagged cell and rising with the party's first unit copy, the
// screen shaking while the quake's sound plays (at least twenty frames),
// and the copy coming back down. Leaving the stage stills the screen.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage111 : public CTrackEffectStage {
public:
    CEffectStage111(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    void Release() override;

    static constexpr int kQuakeFrom = 30, kQuakeLast = 49, kQuakeChannel = 3;
    // The block drops this far a frame from kDropFrom until kRiseFrom.
    static constexpr int kDrop = 50, kDropFrom = 10, kRiseFrom = 20;
    static constexpr int kBlockDrop = kDrop * (kRiseFrom - kDropFrom);

protected:
    bool Impact(int n) override;

private:
    // The party's first unit copy, when one stands there.
    CBattleUnitSprite* Lifted();

    int frame_ = 0;  // the script's frame: held while the quake's sound plays
};
