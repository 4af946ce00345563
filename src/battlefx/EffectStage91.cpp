#include "battlefx/EffectStage91.h"

bool CEffectStage91::Impact(int n) {
    if (runs_.empty() || !runs_[0].placed) {
        if (n == 0) Play(0);
        return true;  // nothing to turn
    }
    Run& run = runs_[0];
    if (n == kTurnFrames) {
        run.sheet = Sheet(kSecondSheet);
        run.count = run.sheet->TileCount();
        run.sprite->SetTilePtr(run.sheet.get());
    }
    if (n >= 2 * kTurnFrames) {
        if (Playing(1)) return false;
        SetLooping(1, false);
        return true;
    }
    // One tile a frame, wrapping at the sheet's end; an empty sheet has no
    // turn to wrap at and shows nothing.
    tile_ = n == 0 ? 0 : tile_ + 1;
    if (run.count > 0) tile_ %= run.count;
    if (tile_ == 0) Play(n < kTurnFrames ? 0 : 1);
    ShowTile(run, tile_);
    return false;
}
