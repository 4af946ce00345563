// The volleys (stages 107 and 109): three sprites for every flagged cell,
// the cells taken in a fixed order, all starting from one point of the
// field one frame apart and flying onto their cell in a fixed number of
// steps while they run through their sheet; a looping sound lasts until
// the last has finished.
#pragma once

#include <array>

#include "battlefx/TrackEffectStage.h"

class CEffectStage107 : public CTrackEffectStage {
public:
    CEffectStage107(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    void Setup() override;

    static constexpr int kFrom[2] = {600, 300};
    static constexpr int kSteps = 11;

protected:
    bool Impact(int n) override;

private:
    struct Step {
        int x = 0, y = 0;  // 1/256 pixel per frame
    };
    std::array<Step, 27> steps_{};
};
