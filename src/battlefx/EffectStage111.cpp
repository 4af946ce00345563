#include "battlefx/EffectStage111.h"

#include "game/GameSystem.h"

namespace {

constexpr POINT kFlash[3] = {{703, 263}, {674, 224}, {644, 180}};
constexpr int kRise = 60, kFall = 30;
constexpr int kShake = 2;
constexpr int kEnd = 70;

}  // namespace

CBattleUnitSprite* CEffectStage111::Lifted() { return partyCopies[0].Standing() ? &partyCopies[0] : nullptr; }

bool CEffectStage111::Impact(int n) {
    if (n == 0) frame_ = 0;
    const int f = frame_;
    if (runs_.size() < 2 || !runs_[0].placed || !runs_[1].placed) return true;  // no cell to drop onto
    if (f >= kEnd) {
        Play(4);
        return true;
    }
    // The sounds by the script's frame (a held frame does not ring twice).
    if (f == 0 && n == 0) Play(0);
    if (f == 20) {
        Play(1);
        Play(2);
    }
    if (f == kQuakeFrom) Play(kQuakeChannel);
    Run& a = runs_[0];
    Run& b = runs_[1];
    if (f < 6) {
        a.sprite->SetPosXY(kFlash[f / 2].x, kFlash[f / 2].y);
        ShowTile(a, 0);
    } else if (f < kDropFrom) {
        a.sprite->Show(FALSE);
    } else if (f < kRiseFrom) {
        b.sprite->MoveBy(0, kDrop);
        ShowTile(b, 0);
    } else if (f < kQuakeFrom) {
        b.sprite->MoveBy(0, -kRise);
        if (CBattleUnitSprite* u = Lifted()) u->sprite.MoveBy(0, -kRise);
    } else if (f <= kQuakeLast) {
        g_game.quake = kShake;
        // The quake lasts while its sound plays: the frame holds at the
        // phase's last one until the sound has ended.
        if (Playing(kQuakeChannel)) {
            frame_ = kQuakeLast;
            return false;
        }
    } else {
        g_game.quake = 0;
        if (CBattleUnitSprite* u = Lifted()) u->sprite.MoveBy(0, kFall);
    }
    ++frame_;
    return false;
}

void CEffectStage111::Release() {
    CTrackEffectStage::Release();
    g_game.quake = 0;
}
