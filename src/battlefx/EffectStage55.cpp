/*
 * Runs three tracks side by side on the frame count n, with no phases: the spirit on frames 0 to
 * 64, the gust from 30 and the whirls from 36. The result of StepUnfinished on the whirls alone
 * decides the end, so the spirit and the gust cannot hold it up.
 */
#include "battlefx/EffectStage55.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kSpiritFrames = 64, kFade = 16;
constexpr int kSpiritTiles = 6;
constexpr int kGustFrom = 30;
constexpr int kWideRadius = 200, kNarrowRadius = 100, kHeight = 100;
constexpr int kSoundingWhirls = 5;

}  // namespace

bool CEffectStage55::Impact(int n) {
    std::span<Run> spirit = TrackRuns(kSpirit), gust = TrackRuns(kGust), whirls = TrackRuns(kWhirls);
    if (n == 0) Play(0);
    if (!spirit.empty() && n <= kSpiritFrames) {
        Run& a = spirit[0];
        if (n == kSpiritFrames) {
            a.sprite->Show(FALSE);
        } else {
            // Rises from 15 to 255 over frames 0 to 15 and falls from 240 to 0 over frames 48 to
            // 63.
            if (n < kFade) SetStyle(a, 1, 16 * n + 15);
            else if (n >= kSpiritFrames - kFade) SetStyle(a, 1, 16 * (kSpiritFrames - 1 - n));
            else SetStyle(a, 6);
            const double angle = 3.0 * n * std::numbers::pi / 180.0;
            // At frame 30 the angle is 90 degrees, where the cosine is 0, so the radius can halve
            // without a jump.
            const int r = n < kGustFrom ? kWideRadius : kNarrowRadius;
            a.sprite->SetPosXY(static_cast<int>(a.at.x + r * std::cos(angle)),
                               static_cast<int>(a.at.y + kHeight * std::sin(angle)));
            ShowTile(a, n / 2 % kSpiritTiles);
        }
    }
    if (!gust.empty() && n >= kGustFrom) {
        Run& b = gust[0];
        if (n - kGustFrom < b.count) ShowTile(b, n - kGustFrom);
        else b.sprite->Show(FALSE);
    }
    return StepUnfinished(whirls, [&](Run& w) {
        const int d = n - kWhirlsFrom - w.start;
        if (d < 0) return;
        if (d == 0 && w.index < kSoundingWhirls) Play(2 + w.index);
        if (d / 2 < w.count) {
            ShowTile(w, d / 2);
        } else {
            w.sprite->Show(FALSE);
            w.finished = true;
        }
    });
}
