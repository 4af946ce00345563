/*
 * Everything runs on fixed frame numbers up to 64, with no phase kept: Impact picks the step from
 * n alone. Setup must come first, as it finds the two centres the beams are cut at, loads the
 * three pictures and places the charge and the burst; Release lets the pictures go before the base
 * class does its part. The pictures grow by Cut and fade by SetStyle, and each step reads its
 * small table at n less the step's first frame.
 */
#include "battlefx/EffectStage98.h"

#include "battle/Battle.h"

namespace {

constexpr int kWidths[5] = {5, 10, 25, 50, 100};
constexpr int kShifts[5] = {1, 1, 2, 3, 4};
constexpr int kRingShifts[8] = {1, 1, 2, 2, 3, 3, 4, 5};
constexpr int kRingW[5] = {40, 80, 160, 320, 640};
// The beam and ring pictures lie on top of the world layer (no depth).
constexpr int kPictureDepth = -1;
constexpr int kRise = 130, kBeamRise = 250, kBurstRise = 80;
constexpr int kEnd = 64;

}  // namespace

void CEffectStage98::Setup() {
    CTrackEffectStage::Setup();
    const int casterSide = action.sides <= 1 ? 0 : 1;
    from_ = g_battle.GetCellPos(casterSide, action.caster.column, action.caster.row, true);
    // 1 - casterSide picks the other grid, and (1, 1) its middle cell.
    to_ = g_battle.GetCellPos(1 - casterSide, 1, 1, true);
    std::shared_ptr<CTileSet> beam = Sheet(kBeamSheet), ring = Sheet(kRingSheet);
    for (CFlashImage* f : {&rising_, &falling_})
        if (f->Load(*beam, kPictureDepth)) {
            f->SetCellSize(kBeamW, kBeamH);
            f->SetStyle(SPRITE_ADD);
        }
    if (ring_.Load(*ring, kPictureDepth)) ring_.SetStyle(SPRITE_ADD);
    // The charge over the caster, the burst over the other side.
    for (Run& r : TrackRuns(kCharge)) r.sprite->SetCenter(from_.x, from_.y - kRise);
    for (Run& r : TrackRuns(kBurst)) r.sprite->SetCenter(to_.x, to_.y - kBurstRise);
}

void CEffectStage98::Release() {
    rising_.Release();
    falling_.Release();
    ring_.Release();
    CTrackEffectStage::Release();
}

bool CEffectStage98::Impact(int n) {
    if (n >= kEnd) return true;
    std::span<Run> charge = TrackRuns(kCharge), burst = TrackRuns(kBurst);
    if (charge.empty() || burst.empty()) return true;
    Run &a = charge[0], &e = burst[0];
    if (n == 0) Play(0);
    if (n == 25) SetLooping(1, true);
    if (n == 40) SetLooping(1, false);
    if (n < 20) {
        ShowTile(a, Wrap(n, a.count));
    } else if (n < 25) {
        a.sprite->Show(FALSE);
        rising_.Cut(kWidths[n - 20], kBeamH, POINT{from_.x, from_.y - kBeamRise - kRise});
    } else if (n < 30) {
        rising_.SetStyle(SPRITE_ADD_SHIFT, kShifts[n - 25]);
    } else if (n < 35) {
        rising_.Hide();
        // 30 * n - 1270 is -370 at n = 30 and -250 at n = 34: the beam drops 30 pixels a frame
        // while it widens.
        falling_.Cut(kWidths[n - 30], kBeamH, POINT{to_.x, to_.y + 30 * n - 1270});
    } else if (n < 40) {
        falling_.SetStyle(SPRITE_ADD_SHIFT, kShifts[n - 35]);
        const int w = kRingW[n - 35];
        // The ring grows from 40 by 30 to 640 by 480, and its last rise, 640 / 8 = 80, equals the
        // burst's.
        ring_.Cut(w, w * 3 / 4, POINT{to_.x, to_.y - w / 8});
    } else if (n < 48) {
        falling_.Hide();
        // Falls from 255 at n = 40 to 31 at n = 47; the alpha below then goes from 255 at 48 to 15
        // at 63.
        SetStyle(e, SPRITE_MIX, 1535 - 32 * n, 0xFFFFFF);
        ShowTile(e, 0);
        ring_.SetStyle(SPRITE_ADD_SHIFT, kRingShifts[n - 40]);
    } else {
        ring_.Hide();
        SetStyle(e, SPRITE_ALPHA, 1023 - 16 * n);
        ShowTile(e, 0);
    }
    return false;
}
