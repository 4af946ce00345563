/*
 * A white sprite's strength follows the effect phase's frame number. Setup creates the sprite, and
 * both Effect versions restyle it through Flash up to frame 71, then hide it and return true to
 * end the phase.
 */
#include "battlefx/PairAttackStage83.h"

#include "battle/Battle.h"

namespace {

constexpr int kFlickerEnd = 40, kFlashEnd = 72;
constexpr int kHitPattern = 11;

}  // namespace

void CPairAttackStage83::Setup() {
    CPairAttackStage::Setup();
    cutin::MakeWhite(whiteImage, white);
    cutin::SetStyle(white, SPRITE_ALPHA, 0);
}

void CPairAttackStage83::Flash(int n) {
    // Every 8 frames alpha drops from 255 to 31 and snaps back. The fade joins at 255 for n = 40
    // and reaches 7 at n = 71; frame 72 would give -1.
    const int alpha = n < kFlickerEnd ? 255 - 32 * (n % 8) : 575 - 8 * n;
    cutin::SetStyle(white, SPRITE_ALPHA, alpha);
    white.Show(TRUE);
}

bool CPairAttackStage83::Effect(int n) {
    if (n == 0) g_battle.effectSe[2].Play();
    if (n < kFlashEnd) {
        Flash(n);
        return false;
    }
    // A long sound keeps the screen white until it ends.
    if (cutin::Playing(g_battle.effectSe[2])) {
        cutin::SetStyle(white, SPRITE_COPY);
        return false;
    }
    white.Show(FALSE);
    return true;
}

bool CPairAttackStage84::Effect(int n) {
    if (n == 0) g_battle.effectSe[2].Play();
    if (n == kFlickerEnd) {
        g_battle.effectSe[3].Play();
        // The targets reel: their own copies, whatever order the battle
        // keeps its units in.
        CBattleUnitSprite* targets = TargetCopies();
        for (int k = 0; k < TargetCopyCount; ++k) targets[k].SetAction(ACTION_ONCE, kHitPattern);
    }
    // Unlike stage 83, the phase ends at frame 72 even if a sound is still playing.
    if (n < kFlashEnd) {
        Flash(n);
        return false;
    }
    white.Show(FALSE);
    return true;
}
