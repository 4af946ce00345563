/*
 * Plays a blow on the party barrier as three phases driven by one frame counter: shake, count
 * down, collapse. The barrier's own sprite is moved during the shake, and this stage's sprite
 * stands in for it only when partyBarrier reaches 0. Otherwise the stage returns straight after
 * the count.
 */
#include "battlefx/BarrierHitStage.h"

#include "battle/Battle.h"
#include "platform/Random.h"
#include "stage/StageManager.h"

namespace {

constexpr int kCollapseDepth = 26;
constexpr const char kShakeSe[] = "SEB_0200";
constexpr const char kCollapseSe[] = "SEB_0029";

}  // namespace

void CBarrierHitStage::ShowTile(int tile) {
    sprite.tileIndex = tile;
    sprite.Invalidate();
}

void CBarrierHitStage::Enter(const StageArgs* args) {
    sheet.Load(kBarrierCollapseSheet);
    sprite.SetTile(&sheet, 0);
    sprite.PlaceAboveQV(kCollapseDepth);
    SpriteStyle style;
    style.style = SPRITE_MASKED;
    sprite.SetStyle(&style);
    const POINT centre = g_battle.GetCellPos(0, 0, 0, true);
    sprite.SetPosXY(centre.x + kBarrierOffset.x, centre.y + kBarrierOffset.y);
    sprite.Show(FALSE);
    // Each shake offset is taken from this saved rectangle and not from the last position, so the
    // offsets do not add up.
    savedRect = g_battle.barrierSprite.dest;
    sprite.PlaceBeforeQV(&g_battle.barrierSprite);
    g_battle.effectSe[0].Load(kShakeSe);
    g_battle.effectSe[1].Load(kCollapseSe);
    phase = PHASE_SHAKE;
    frame = 0;
}

void CBarrierHitStage::Update() {
    const int n = frame;
    int next = n + 1;
    CSpriteTileQV& barrier = g_battle.barrierSprite;
    switch (phase) {
    case PHASE_SHAKE:
        if (n == 0) g_battle.effectSe[0].Play();
        if (n < kShakeFrames) {
            const int r1 = platform::Rand();
            const int r2 = platform::Rand();
            // The offsets run from -8 to 7 across and from -4 to 3 down.
            const int dx = r2 % 16 - 8, dy = r1 % 8 - 4;
            const RECT r{savedRect.left + dx, savedRect.top + dy, savedRect.right + dx, savedRect.bottom + dy};
            barrier.SetDestRect(&r);
        } else {
            // Back where it stood, so that hits do not walk it off its place.
            barrier.SetDestRect(&savedRect);
            phase = PHASE_COUNT_DOWN;
            next = 0;
        }
        break;
    case PHASE_COUNT_DOWN:
        // This is the only place in the stage that lowers the count, and the phase runs it once
        // per hit: it either moves on to the collapse or asks for the return.
        if (--g_battle.partyBarrier == 0) {
            phase = PHASE_COLLAPSE;
            next = 0;
            barrier.Show(FALSE);
            // The collapse's first tile goes up before the sprite shows, or
            // the frame drawn before the collapse starts shows its end tile.
            ShowTile(kBarrierCollapseTiles - 1);
            sprite.Show(TRUE);
        } else {
            g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        }
        break;
    case PHASE_COLLAPSE:
        if (n == 0) {
            sprite.Show(TRUE);
            g_battle.effectSe[1].Play();
        }
        // Each tile stays for two frames: n = 0 and 1 show tile 29, n = 58 and 59 show tile 0, and
        // n = 60 hides the sprite and returns.
        if (kBarrierCollapseTiles - 1 - n / 2 >= 0) {
            ShowTile(kBarrierCollapseTiles - 1 - n / 2);
        } else {
            sprite.Show(FALSE);
            g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        }
        break;
    default: break;
    }
    // A phase change sets next to 0, so the new phase begins at n = 0, which is what triggers the
    // collapse sound.
    frame = next;
}
