/*
 * Runs the title as a sequence counted by introState: 0 to 2 show one picture each, 3 to 7 add one
 * button each, and 8 means the menu takes input. Enter starts at 0 or goes straight to the menu,
 * Update advances one step per call, and a left click jumps to the end through ShowMenu. Clicks on
 * the buttons arrive in OnMessage and go to Choose, while Resume handles what a closed overlay
 * leaves behind.
 */
#include "screens/TitleStage.h"

#include <cstring>

#include "adv/AdvScene.h"
#include "base/DebugTrace.h"
#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "platform/Window.h"
#include "screens/ScreenGeometry.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"

namespace ts = title_screen;

namespace {

constexpr int kAnchor = 8;

// The title and its intro fade whatever the screen-effects setting says:
// the intro's pace is its fades.
void Fade(int steps, bool now = true) {
    PresentRequest r = Crossfade(steps);
    g_game.SetPresent(&r, FALSE);
    // With now false the fade is only requested, and presenting is left to a later call.
    if (now) g_game.Present();
}

}  // namespace

void CTitleStage::Enter(const StageArgs* args) {
    g_game.saveData.clearKind = 0;
    // An argument of 0 plays the intro, any other opens the menu at once; args must not be null.
    const bool intro = args->arg == 0;
    if (intro) Fade(5);
    for (int i = 0; i < 3; ++i) {
        if (!backgrounds[i].LoadBmp(ts::kBackgrounds[i])) continue;
        backgroundSprites[i].SetImage(&backgrounds[i], 0);
        backgroundSprites[i].PlaceAboveSV(kAnchor);
        backgroundSprites[i].Show(FALSE);
    }
    CScreenAtlas loaded;
    // Without the sheet the buttons are still built and registered, just with no picture source.
    CScreenAtlas* sheet = loaded.LoadKeyed(ts::kButtons) ? &loaded : nullptr;
    for (int k = 0; k < ts::kButtonCount; ++k) {
        buttons[k].Build(sheet, ts::ButtonSource(k), ts::ButtonPosition(k), 0, k, kAnchor);
        buttons[k].Show(false);
        controls.Add(&buttons[k]);
    }
    if (intro) {
        introState = 0;
    } else {
        // The menu must be shown before the fade, because Fade presents at once.
        ShowMenu();
        Fade(5);
    }
    g_advScene.bgm.Load(ts::kMusic);
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
}

// Can be called from any intro step: it hides both earlier pictures and sets introState to the
// value at which Update stops.
void CTitleStage::ShowMenu() {
    backgroundSprites[0].Show(FALSE);
    backgroundSprites[1].Show(FALSE);
    if (backgrounds[2].HasPixels()) backgroundSprites[2].Show(TRUE);
    for (CAtlasButton& b : buttons) b.Show(true);
    introState = kMenuActive;
}

void CTitleStage::Update() {
    if (introState >= kMenuActive) return;
    auto only = [&](int shown) {
        for (int i = 0; i < 3; ++i) backgroundSprites[i].Show(i == shown && backgrounds[i].HasPixels());
    };
    switch (introState) {
    case 0:
        only(0);
        Fade(16);
        break;
    case 1:
        only(1);
        Fade(8);
        break;
    case 2:
        only(2);
        Fade(16);
        break;
    default:
        // State 5 shows button 2; after state 7 shows the last button, the increment makes 8 and
        // the menu is active.
        buttons[introState - 3].Show(true);
        Fade(5);
        break;
    }
    ++introState;
}

int CTitleStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Dispatching comes before the skip below, so the click that ends the intro cannot also press
    // a button it has just revealed.
    if (introState >= kMenuActive) controls.Dispatch(msg, wParam, lParam);
    if (msg == WM_LBUTTONUP && introState < kMenuActive) ShowMenu();
    if (msg == UIM_BUTTON_CLICK && wParam == 0 && lParam >= 0 && lParam < ts::kButtonCount) {
        Choose(static_cast<int>(lParam));
    }
    return 0;
}

void CTitleStage::Choose(int entry) {
    switch (entry) {
    case NEW_GAME:
        // Everything is cleared and hidden first so that the fade below runs to black before the
        // scenario takes over.
        g_screenLayer.ClearBackground(RGB(0, 0, 0));
        for (CSpriteImageSV& s : backgroundSprites) s.Show(FALSE);
        for (CAtlasButton& b : buttons) b.widget.sprite.Show(FALSE);
        g_advScene.bgm.Stop();
        g_advScene.bgm.Unload();
        Fade(16);
        g_stageManager.SetStage(kStageScenario, STAGE_REPLACE);
        g_game.saveData.ResetForNewGame(0);
        g_scriptHost.Push(1, "fS0000010", "", "", "");
        break;
    case LOAD: g_stageManager.SetStage(kStageLoad, STAGE_PUSH, 0x10000); break;
    case EXTRAS:
        // This replaces the title, so its music is unloaded; load, settings and the quit question
        // are pushed over it and leave the music alone.
        g_stageManager.SetStage(kStageExtrasMenu, STAGE_REPLACE);
        g_advScene.bgm.Stop();
        g_advScene.bgm.Unload();
        break;
    case SETTINGS: g_stageManager.SetStage(kStageConfig, STAGE_PUSH, 1); break;
    case QUIT: {
        static const char kQuestion[] = "ゲームを終了しますか？";
        g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 0, AllocStageText(kQuestion));
        break;
    }
    default: break;
    }
}

void CTitleStage::Resume(int closedStageId, const StageArgs*) {
    if (closedStageId == kStageDialogue) {
        // Only answer 1 closes the window; any other answer returns to the menu without a fade.
        if (g_game.dialogueAnswer == 1) platform::PostMessage(g_game.window, WM_CLOSE, 0, 1);
        return;
    }
    Fade(5, false);
}
