/*
 * Builds a question panel with its buttons and text, then turns a click into an answer. Enter
 * unpacks the arguments, assembles panel, buttons and label, and keeps either one button or two.
 * OnMessage waits for the click, writes g_game.dialogueAnswer and asks the stage manager to
 * return.
 */
#include "screens/DialogueStage.h"

#include <cstring>

#include "game/GameSystem.h"
#include "gfx/AlphaPlane.h"
#include "screens/ScreenGeometry.h"
#include "stage/StageManager.h"

namespace ds = dialogue_screen;

void CDialogueStage::Enter(const StageArgs* args) {
    const char* question = nullptr;
    if (!ReadStageText(args, &question)) {
        // Nothing to ask: the answer is no.
        g_game.dialogueAnswer = 0;
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        return;
    }
    // The low 16 bits choose the single-button form and the high 16 bits move the box down:
    // 0x00280000 gives two buttons and y = 40.
    const bool single = (args->arg & 0xFFFF) == 1;
    const int y = static_cast<int>((static_cast<uint32_t>(args->arg) >> 16) & 0xFFFF);
    // The buttons are keyed on black; only the panel goes through the plane.
    CScreenAtlas atlas;
    atlas.key = 0;
    const bool loaded = atlas.LoadKeyed(ds::kSheet) != FALSE;
    CCellImage& sheet = atlas.sheet;
    CNamedAlphaPlane plane;
    plane.Load(ds::kPlane);
    if (sheet.HasPixels() && panel.Create(463, 120)) {
        sheet.Draw(&panel, 0, 0, &ds::kPanel, nullptr, static_cast<COLORREF>(-1));
        panelPlane.Create(463, 120);
        if (plane.Bytes()) CombinePlanes(0, &panelPlane, 0, 0, &plane, &ds::kPanel);
        else panelPlane.Fill(255);
        panelSprite.SetImage(&panel, 0);
        // panelPlane is a member because this style holds its address; the plane it is cut from is
        // a local of Enter.
        const SpriteStyle masked{SPRITE_MASKED, 0, 0, -1, &panelPlane};
        panelSprite.SetStyle(&masked);
        panelSprite.SetPosXY(ds::kPanelPos.x, ds::kPanelPos.y + y);
        panelSprite.PlaceAboveSV(ds::kAnchor);
    }
    const RECT sources[2] = {ds::kYes, ds::kNo};
    // In the single form button 0 stands in the No position, so a click on it sends value 0 and
    // gives answer 1.
    const POINT positions[2] = {single ? ds::kNoPos : ds::kYesPos, ds::kNoPos};
    for (int i = 0; i < 2; ++i) {
        const POINT at{positions[i].x, positions[i].y + (single ? 0 : y)};
        buttons[i].Build(loaded ? &atlas : nullptr, sources[i], at, 0, i, ds::kAnchor);
        controls.Add(&buttons[i]);
    }
    if (single) {
        buttons[1].widget.sprite.Show(FALSE);
        buttons[1].enabled = 0;
    }
    RECT textRect = ds::kText;
    textRect.top += y;
    textRect.bottom += y;
    text.Setup(&textRect, ds::kAnchor);
    text.SetFont(nullptr, 18, 400);
    if (question) {
        // The zeroed buffer and the size less one keep the text terminated; a longer question is
        // cut at 255 bytes.
        char shown[256] = {};
        std::strncpy(shown, question, sizeof(shown) - 1);
        text.SetText(shown, TRUE);
    }
    text.ShowGlyphs(-1);
}

int CDialogueStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_BUTTON_CLICK && wParam == 0) {
        g_game.dialogueAnswer = lParam == 0 ? 1 : 0;
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, kStageDialogue);
    }
    return 0;
}
