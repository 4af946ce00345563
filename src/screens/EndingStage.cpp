#include "screens/EndingStage.h"

#include <cstdio>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "stage/StageManager.h"

namespace {

constexpr int kAnchor = 8;

// Only the first fade gives way to the screen-effects setting and to
// skipping; the credits and the close always fade.
void Fade(int steps, bool now, BOOL honourSettings = FALSE) {
    PresentRequest r = Crossfade(steps);
    g_game.SetPresent(&r, honourSettings);
    if (now) g_game.Present();
}

}  // namespace

std::string ending::PicturePath(const char* name) { return std::string("data\\adv\\edcg\\") + name + ".bmp"; }

std::string ending::CreditPath(int k) {
    char name[32];
    std::snprintf(name, sizeof(name), "credit%02d", k);
    return PicturePath(name);
}

void CEndingStage::Enter(const StageArgs* args) {
    set = (args->arg >= 0 && args->arg < ending::kSets) ? args->arg : 0;
    picture.Create(800, 600);
    credit.Create(800, 600);
    pictureSprite.SetImage(&picture, 0);
    pictureSprite.PlaceAboveSV(kAnchor);
    creditSprite.SetImage(&credit, 0);
    const SpriteStyle additive{SPRITE_ADD, 0, 0, -1, nullptr};
    creditSprite.SetStyle(&additive);
    creditSprite.PlaceAboveSV(kAnchor);
    Fade(5, true, TRUE);
    creditCounter = pictureCounter = -1;
    startTime = platform::ClockMs();
    g_advScene.bgm.Load(ending::kMusic);
    // A track already loaded under this name keeps its stream and its loop
    // flag; the ending waits for its music to end, so it plays once.
    g_advScene.bgm.SetLoop(FALSE);
    g_advScene.bgm.Play();
}

void CEndingStage::Activate(BOOL active) {
    if (!active) {
        inactiveSince = platform::ClockMs();
    } else if (inactiveSince) {
        startTime += platform::ClockMs() - inactiveSince;
        inactiveSince = 0;
    }
}

int CEndingStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    return 0;
}

void CEndingStage::Update() {
    if (ended) return;
    const uint32_t elapsed = platform::ClockMs() - startTime;
    const int j = pictureCounter + 1;
    if (j < ending::kPictures && elapsed > ending::kPictureTimes[j]) {
        // Drawn over the image as it is (a missing picture leaves the last).
        picture.LoadBmp(ending::PicturePath(ending::kPictureSets[set][j]).c_str());
        pictureSprite.Invalidate();
        pictureCounter = j;
    }
    const int k = creditCounter + 2;
    if (k <= ending::kCredits && elapsed > ending::kCreditTimes[k - 1]) {
        creditSprite.Show(FALSE);
        Fade(16, true);
        credit.Fill(RGB(0, 0, 0), nullptr);
        credit.LoadBmp(ending::CreditPath(k).c_str());
        creditSprite.Show(TRUE);
        ++creditCounter;
        Fade(8, false);
    } else if (creditCounter == ending::kCredits - 1 && elapsed > ending::kCreditsComplete) {
        creditCounter = ending::kCredits;
    }
    if (creditCounter == ending::kCredits && !g_advScene.bgm.IsPlaying()) {
        g_screenLayer.ClearBackground(RGB(0, 0, 0));
        pictureSprite.Show(FALSE);
        creditSprite.Show(FALSE);
        Fade(32, true);
        ended = true;
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    }
}
