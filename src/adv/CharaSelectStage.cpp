/*
 * Runs the choice as a small state machine: a button click is accepted only while CHOOSING, Update
 * plays the slide and then pushes the yes/no dialogue, and Resume acts on its answer. A yes stores
 * the pick in a script register and returns from the stage; another answer clears the cut-in and
 * caption and goes back to CHOOSING. Enter builds the background, buttons and caption once, and
 * they are kept across refused picks, while the cut-in is loaded for each pick.
 */
#include "adv/CharaSelectStage.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/GameSystem.h"
#include "stage/StageManager.h"

namespace cs = chara_select_screen;

namespace {

// The slide of frame c: the distance left to go, shrinking by a fixed
// ratio per frame.
double SlideDistance(int c) { return std::pow(1.0995116, 29 - c); }

}  // namespace

void CCharaSelectStage::Enter(const StageArgs*) {
    const bool haveAtlas = atlas.Load(cs::kAtlas);
    pick = -1;
    if (background.LoadBmp(cs::kBackground)) {
        backgroundSprite.SetImage(&background, 0);
        backgroundSprite.PlaceAboveSV(cs::kAnchor);
        backgroundSprite.Show(TRUE);
    }
    for (int k = 0; k < cs::kButtons; ++k) {
        buttons[k].Build(haveAtlas ? &atlas : nullptr, cs::ButtonSource(k), cs::ButtonPos(k), 0, k, cs::kAnchor);
        controls.Add(&buttons[k]);
    }
    const RECT& r = cs::kCaption;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (haveAtlas && caption.Create(w, h)) {
        caption.SetCellSize(cs::kCaptionCellWidth, cs::kCaptionCellHeight);
        atlas.sheet.Draw(&caption, 0, 0, &r, nullptr, static_cast<COLORREF>(-1));
        captionPlane.Create(w, h);
        // Without an atlas mask the plane is made fully opaque, since the caption is always drawn
        // through it.
        if (atlas.HasMask()) CombinePlanes(0, &captionPlane, 0, 0, &atlas.mask, &r);
        else captionPlane.Fill(255);
        captionSprite.SetImage(&caption, 0);
        captionSprite.PlaceAboveSV(cs::kCaptionAnchor);
        const SpriteStyle masked{SPRITE_MASKED, 0, 0, -1, &captionPlane};
        captionSprite.SetStyle(&masked);
        captionSprite.SetPosXY(cs::kCaptionPos.x, cs::kCaptionPos.y);
        captionSprite.Show(FALSE);
    }
    state = CHOOSING;
    counter = 0;
}

// Expects k within the button range, as OnMessage has checked, because it indexes the cut-in names
// directly.
void CCharaSelectStage::Pick(int k) {
    pick = k;
    // "Nobody" has no cut-in or caption, so the slide is skipped and the next Update asks at once.
    if (k == cs::kNobody) {
        state = CONFIRMING;
        return;
    }
    char path[64];
    std::snprintf(path, sizeof(path), cs::kCutInFormat, cs::kCutIns[k]);
    cutIn.Release();
    if (cutIn.Load(path)) {
        cutInSprite.SetTile(&cutIn, 0);
        cutInSprite.PlaceAboveSV(cs::kAnchor);
        const SpriteStyle own{SPRITE_MASKED, 0, 0, -1, nullptr};
        cutInSprite.SetStyle(&own);
        // Cut-in and caption wait at y 600 until the first animation step in Update gives them
        // their real row and a low alpha.
        cutInSprite.SetPosXY(0, 600);
        cutInSprite.Show(TRUE);
    }
    if (caption.HasPixels()) {
        captionSprite.SetCellIndex(k);
        captionSprite.SetPosXY(0, 600);
        captionSprite.Show(TRUE);
    }
    state = ANIMATING;
    counter = 0;
}

int CCharaSelectStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    // The state test keeps a second click from changing the pick during the slide or the question.
    if (state == CHOOSING && msg == UIM_BUTTON_CLICK && wParam == 0 && lParam >= 0 && lParam < cs::kButtons)
        Pick(static_cast<int>(lParam));
    return 0;
}

void CCharaSelectStage::Update() {
    if (state == ANIMATING) {
        if (counter < cs::kSlideFrames) {
            const double d = SlideDistance(counter);
            // Rises evenly from 11 at counter 0 to 255 at counter 19.
            const int alpha = static_cast<int>((counter + 1) * 12.8 - 1);
            const SpriteStyle fading{SPRITE_ALPHA, alpha, 0, -1, nullptr};
            cutInSprite.SetStyle(&fading);
            // The cut-in comes from the left and the caption from the right by the same distance,
            // about 15 pixels at counter 0.
            cutInSprite.SetPosXY(-static_cast<int>(d), 0);
            const SpriteStyle level{SPRITE_MASKED_LEVEL, alpha, 0, -1, &captionPlane};
            captionSprite.SetStyle(&level);
            captionSprite.SetPosXY(static_cast<int>(d + cs::kCaptionPos.x), cs::kCaptionPos.y);
            ++counter;
        } else {
            // The distance shrinks but never becomes zero, so the resting positions are set
            // exactly here, and the fading styles give way to the masked ones.
            const SpriteStyle own{SPRITE_MASKED, 0, 0, -1, nullptr};
            cutInSprite.SetStyle(&own);
            cutInSprite.SetPosXY(0, 0);
            const SpriteStyle masked{SPRITE_MASKED, 0, 0, -1, &captionPlane};
            captionSprite.SetStyle(&masked);
            captionSprite.SetPosXY(cs::kCaptionPos.x, cs::kCaptionPos.y);
            // The question waits for the next Update, after the final pose has been set.
            state = CONFIRMING;
        }
    } else if (state == CONFIRMING) {
        Ask();
    }
}

void CCharaSelectStage::Ask() {
    char text[128];
    // A pick outside the buttons is worded as "nobody" instead of reading past the names.
    std::snprintf(text, sizeof(text), cs::kQuestion, cs::kNames[pick >= 0 && pick < cs::kButtons ? pick : cs::kNobody]);
    // The offset travels in the upper 16 bits of the argument with the lower 16 left zero; an
    // offset of 100 becomes 6553600.
    const int32_t arg = static_cast<int32_t>(static_cast<uint32_t>(cs::kDialogueOffset) << 16);
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, arg, AllocStageText(text));
    // Leaving CONFIRMING keeps Update from pushing the dialogue again, and Resume accepts an
    // answer only in this state.
    state = ASKING;
}

void CCharaSelectStage::DropCutIn() {
    // The sprite goes first, since it was given a pointer to the tiles released next.
    cutInSprite.Remove();
    cutIn.Release();
}

void CCharaSelectStage::Resume(int closed, const StageArgs*) {
    if (closed != kStageDialogue || state != ASKING) return;
    // Only an answer of 1 confirms; any other value counts as a refusal.
    if (g_game.dialogueAnswer == 1) {
        g_game.saveData.SetRegister(cs::kPickRegister, pick);
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        return;
    }
    DropCutIn();
    captionSprite.Show(FALSE);
    // The buttons respond again from here; pick keeps the refused value until the next click
    // overwrites it.
    state = CHOOSING;
    PresentRequest r = Crossfade(5);
    g_game.SetPresent(&r, FALSE);
}
