/*
 * Steps a flame, a ball and a flash through phases on the frame count n, with phase_ as the
 * current phase, from_ as its first frame and tile_ as the tile reached in it. next() clears tile_
 * and dates the new phase from n + 1, so calls must begin at n == 0 and rise by one.
 */
#include "battlefx/EffectStage57.h"

#include <algorithm>

namespace {

constexpr POINT kArc[15] = {{411, 280}, {550, 199}, {569, 197}, {589, 200}, {607, 207},
                            {623, 218}, {639, 230}, {652, 244}, {664, 259}, {675, 276},
                            {684, 293}, {692, 311}, {698, 330}, {703, 349}, {705, 368}};
constexpr int kGrowSteps = 32;

}  // namespace

bool CEffectStage57::Impact(int n) {
    // The flame and the ball sit on tile 0 and advance one tile on each odd
    // frame: tile t shows on frame 2t - 1.
    if (n == 0) phase_ = from_ = tile_ = 0;
    std::span<Run> flame = TrackRuns(kFlame), ball = TrackRuns(kBall);
    if (flame.empty() || ball.empty()) return true;
    Run &a = flame[0], &b = ball[0];
    const int f = n - from_;
    auto next = [&] {
        ++phase_;
        from_ = n + 1;
        tile_ = 0;
    };
    switch (phase_) {
    case 0:
        if (f == 0) Play(0);
        if (f == 12) Play(1);
        if (f % 2 == 1) ShowTile(a, ++tile_);
        // Also when a short sheet has shown its last tile.
        if (tile_ == kFlameTile || tile_ >= a.count - 1) next();
        break;
    case 1:
        if (f == 0) Play(2);
        if (f % 2 == 1) ShowTile(b, ++tile_);
        if (tile_ == kBallTile || tile_ >= b.count - 1) next();
        break;
    case 2: {
        if (f == 0) Play(3);
        ShowTile(a, std::min(f / 2 + 29, 30));
        const int i = f / 2;
        // Each point of kArc lasts two frames, so the flight takes frames 0 to 29. This test must
        // come before kArc[i] is read, as f = 30 gives i = 15, past its end.
        if (i > 14) {
            b.sprite->Show(FALSE);
            SetLooping(1, false);
            next();
            break;
        }
        if (f % 2 == 1) ShowTile(b, 10 + i % 6);
        b.sprite->SetPosXY(kArc[i].x, kArc[i].y);
        break;
    }
    case 3: {
        if (f == 0) Play(5);
        const int c = f / 2;
        // Each size holds for two frames: c = 31 gives 1920 by 1440 and 4 * 31 + 131 = 255.
        if (c >= kGrowSteps) {
            next();
            break;
        }
        flash_.Grow(60 * (c + 1), 45 * (c + 1), kFlashCentre, 4 * c + 131);
        break;
    }
    default:
        if (f == 0) {
            a.sprite->Show(FALSE);
            Play(4);
        }
        if (FadeFlash(f)) return true;
        break;
    }
    return false;
}
