// The swarm (stage 119): nine sprites fly in from the field's edge and
// hover, nine more swoop one by one onto the party's side, each cell
// bursting after them; the hoverers fade out rising.
#pragma once

#include "battlefx/TrackEffectStage.h"

class CEffectStage119 : public CTrackEffectStage {
public:
    CEffectStage119(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    enum : int { kHoverers, kSwoopers, kBursts };

    static constexpr int kSprites = 9;
    // Where the hoverers hover, as world points before the view's corner
    // (200, 200) is added.
    static constexpr POINT kHover[kSprites] = {{122, 45},  {176, -3}, {239, -31}, {318, -37}, {390, -19},
                                               {450, 27},  {486, 90}, {507, 156}, {512, 233}};

protected:
    bool Impact(int n) override;
};
