// The base of the spells that end in a flash over the field (51, 57): the
// flash picture loaded with the sprites, one track's sprites given a
// style parameter the tables do not hold, the flash's fade and release.
#pragma once

#include "battlefx/FlashImage.h"
#include "battlefx/TrackEffectStage.h"

class CFlashEffectStage : public CTrackEffectStage {
public:
    struct Flash {
        const char* sheet;
        int track, style, param;  // the restyled track's sprites
    };
    CFlashEffectStage(int id, const fx::EffectDef& def, const Flash& flash)
        : CTrackEffectStage(id, def), flashDef_(flash) {}

    void Setup() override;
    void Release() override;
    const CFlashImage& FlashImage() const { return flash_; }

    static constexpr int kFadeFrames = 16;

protected:
    // Fade frame f of the flash (from 238 down by 16); true once it is over
    // and hidden.
    bool FadeFlash(int f);

    CFlashImage flash_;

private:
    Flash flashDef_;
};
