// The fire spell (stage 57): a flame gathers, a fireball forms and flies
// along its arc, and a flash grows over the field and fades.
#pragma once

#include "battlefx/FlashEffectStage.h"

class CEffectStage57 : public CFlashEffectStage {
public:
    CEffectStage57(int id, const fx::EffectDef& def) : CFlashEffectStage(id, def, {kFlashSheet, kBall, 3, 2}) {}

    enum : int { kFlame, kBall };
    static constexpr const char* kFlashSheet = "EFA18_002";
    // The tiles that end the gathering and the forming.
    static constexpr int kFlameTile = 28, kBallTile = 15;
    static constexpr POINT kFlashCentre{786, 446};

protected:
    bool Impact(int n) override;

private:
    int phase_ = 0, from_ = 0, tile_ = 0;
};
