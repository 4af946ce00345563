#include "screens/GameOverStage.h"

#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "screens/TitleReturn.h"
#include "stage/StageData.h"
#include "stage/StageManager.h"

namespace {

constexpr int kAnchor = 8;

// Shown at once: the dimming reaches the screen before the question opens
// over it, and the picture before the first frame that follows.
void Fade() {
    PresentRequest r = Crossfade(5);
    g_game.SetPresent(&r, TRUE);
    g_game.Present();
}

}  // namespace

void CGameOverStage::Enter(const StageArgs*) {
    image.Create(800, 600);
    image.Fill(RGB(0, 0, 0), nullptr);
    sprite.SetImage(&image, 0);
    sprite.PlaceAboveSV(kAnchor);
    const SpriteStyle half{SPRITE_ALPHA, 128, 0, -1, nullptr};
    sprite.SetStyle(&half);
    sprite.Show(TRUE);
    Fade();
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 0, AllocStageText(game_over::kQuestion));
    state = ASKING;
}

void CGameOverStage::Resume(int closedStageId, const StageArgs*) {
    if (closedStageId != kStageDialogue) return;
    if (g_game.dialogueAnswer == 1) state = RETRY;
    else ShowPicture();
}

void CGameOverStage::ShowPicture() {
    // Drawn over the black image: a missing picture leaves the screen black.
    CCellImage picture;
    if (picture.LoadBmp(game_over::kPicture)) picture.Draw(&image, 0, 0, nullptr, nullptr, static_cast<COLORREF>(-1));
    const SpriteStyle opaque{SPRITE_COPY, 0, 0, -1, nullptr};
    sprite.SetStyle(&opaque);
    sprite.Invalidate();
    Fade();
    state = PICTURE;
    shownAt = platform::ClockMs();
}

void CGameOverStage::GoToTitle() {
    // The scene's reset also closes the battle and empties its pool.
    ResetToTitle();
    g_game.config[CFG_AUTO] = 0;
    g_game.config[CFG_SKIP] = 0;
}

int CGameOverStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (state == PICTURE && (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP)) GoToTitle();
    return 0;
}

void CGameOverStage::Update() {
    if (state == PICTURE && platform::ClockMs() - shownAt > game_over::kPictureMs) {
        GoToTitle();
    } else if (state == RETRY) {
        if (CSaveData::SlotExists(kBattleSlot) && g_game.saveData.Load(kBattleSlot)) {
            g_stageManager.SetStage(kStageScenario, STAGE_RESET);
            g_screenLayer.ClearBackground(RGB(0, 0, 0));
            state = RETRIED;
        } else {
            // Nothing to go back to (no save, or one that does not load):
            // the way of a "no" still leads out.
            ShowPicture();
        }
    }
}
