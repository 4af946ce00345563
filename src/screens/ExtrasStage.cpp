/*
 * Shows the extras menu and moves to the screen that is chosen. Enter builds the background and
 * buttons, and OnMessage passes a button's value, or BACK for a right click, to Choose, which asks
 * the stage manager for the next stage.
 */
#include "screens/ExtrasStage.h"

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "platform/Messages.h"
#include "screens/GalleryGeometry.h"
#include "stage/StageManager.h"

namespace es = extras_screen;

namespace {

void PlayExtrasMusic() {
    g_advScene.bgm.Load(es::kMusic);
    // A track that is already loaded keeps its loop flag, so the flag is set on each call.
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
}

}  // namespace

void CExtrasMenuStage::Enter(const StageArgs*) {
    if (background.LoadBmp(es::kBackground)) {
        backgroundSprite.SetImage(&background, 0);
        backgroundSprite.SetPosXY(0, 0);
        backgroundSprite.PlaceAboveSV(kScreenWidgetAnchor);
        backgroundSprite.Show(TRUE);
    }
    CScreenAtlas atlas;
    const bool loaded = atlas.Load(es::kButtons) != FALSE;
    // The sheet has no mask: the buttons use the green key.
    atlas.hasMask = false;
    for (int k = 0; k < es::kButtonCount; ++k) {
        const POINT at = es::ButtonPosition(k);
        const RECT src = es::ButtonSource(k);
        // Button 3 reaches down to 644 and across to 896; on a smaller sheet it is built without
        // an atlas.
        const bool inside = loaded && src.right <= atlas.sheet.Width() && src.bottom <= atlas.sheet.Height();
        if (buttons[k].Build(inside ? &atlas : nullptr, src, at, 0, es::kButtonValues[k])) buttons[k].Show(true);
        controls.Add(&buttons[k]);
    }
    PlayExtrasMusic();
    PresentRequest r = Crossfade(5);
    g_game.SetPresent(&r, TRUE);
    g_game.Present();
}

// The picture gallery and the music room are pushed over this menu, so it continues here, without
// Enter, when they close.
void CExtrasMenuStage::Resume(int, const StageArgs*) { PlayExtrasMusic(); }

int CExtrasMenuStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_BUTTON_CLICK && wParam == 0) Choose(static_cast<int>(lParam));
    if (msg == WM_RBUTTONUP) Choose(BACK);
    return 0;
}

void CExtrasMenuStage::Choose(int value) {
    switch (value) {
    case PICTURES: g_stageManager.SetStage(kStageCgGallery, STAGE_PUSH, 0); break;
    // With -1 the replay gallery opens on its first tab and greets; other values select a tab and
    // page.
    case REPLAYS: g_stageManager.SetStage(kStageReplayGallery, STAGE_REPLACE, -1); break;
    case MUSIC: g_stageManager.SetStage(kStageMusicRoom, STAGE_PUSH, 0); break;
    case BACK: g_stageManager.SetStage(kStageTitle, STAGE_REPLACE, 1); break;
    default: break;
    }
}
