/*
 * Loads a flash picture beside a track effect's sprites, restyles the placed sprites of one chosen
 * track, and fades the picture frame by frame until it hides.
 */
#include "battlefx/FlashEffectStage.h"

void CFlashEffectStage::Setup() {
    CTrackEffectStage::Setup();
    for (Run& r : TrackRuns(flashDef_.track))
        if (r.placed) SetStyle(r, flashDef_.style, flashDef_.param);
    flash_.Load(*Sheet(flashDef_.sheet), 49);
}

void CFlashEffectStage::Release() {
    flash_.Release();
    CTrackEffectStage::Release();
}

bool CFlashEffectStage::FadeFlash(int f) {
    if (f >= kFadeFrames) {
        flash_.Hide();
        return true;
    }
    flash_.SetLevel(238 - 16 * f);
    return false;
}
