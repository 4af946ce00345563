// The fire spell (stage 57): a flame gathers, a fireball forms and flies
// along its arc, and a flash grows over the field and fades.
#pragma once

#include "battlefx/FlashImage.h"
#include "battlefx/TrackEffectStage.h"

class CEffectStage57 : public CTrackEffectStage {
public:
    CEffectStage57(int id, const fx::EffectDef& def) : CTrackEffectStage(id, def) {}

    void Setup() override;
    void Release() override;
    const CFlashImage& Flash() const { return flash_; }

    enum : int { kFlame, kBall };
    static constexpr const char* kFlashSheet = "EFA18_002";
    // The tiles that end the gathering and the forming.
    static constexpr int kFlameTile = 28, kBallTile = 15;
    static constexpr POINT kFlashCentre{786, 446};

protected:
    bool Impact(int n) override;

private:
    CFlashImage flash_;
    int phase_ = 0, from_ = 0, tile_ = -1;
};
