#include "battlefx/EffectStage67.h"

#include "battle/Battle.h"

// Also when the animations are off: the barrier the skill raised shows.
void CEffectStage67::Release() {
    CTrackEffectStage::Release();
    g_battle.barrierSprite.Show(TRUE);
}
