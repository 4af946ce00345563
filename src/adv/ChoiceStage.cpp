/*
 * Shows the entries of a choice list as clickable strips over the scene and stores the index of
 * the picked one for the script to read. Enter cuts the comma-joined text into entries and puts
 * their buttons, the message window's buttons and a full-screen hotspot into one control list.
 * OnMessage feeds input to that list and acts on the clicks it reports. A pick ends in Return,
 * while other screens are pushed on top, with Suspend and Resume hiding and restoring the offer
 * around them. The sprites borrow the scene's strip picture and plane, so these must stay built
 * while the offer is up.
 */
#include "adv/ChoiceStage.h"

#include <cstring>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/SpriteLayer.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace cs = choice_strip;

namespace {

// Callers change what is visible first and call this last, so the fade runs towards the finished
// picture.
void PresentBlend(int steps) {
    PresentRequest r = Crossfade(steps);
    g_game.SetPresent(&r, TRUE);
    g_game.Present();
}

}  // namespace

CChoiceStage::~CChoiceStage() {
    // The buttons point at the sprites: leave the list before they go.
    controls.DetachAll();
}

void CChoiceStage::Return() {
    // The stage change is requested once; OnMessage tests the same flag, so a further click cannot
    // record a second pick.
    if (returning_) return;
    returning_ = true;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
}

void CChoiceStage::Push(int id) { g_stageManager.SetStage(id, STAGE_PUSH); }

void CChoiceStage::Enter(const StageArgs* args) {
    // Split the block at commas, skipping empty pieces; at most ten entries.
    count = 0;
    const char* block = nullptr;
    if (!ReadStageText(args, &block)) {
        Return();
        return;
    }
    // "A,,B," gives pieces of 1, 0 and 1 bytes: the empty one takes no index, so A is 0 and B is
    // 1. The last comma leaves p on the terminator, which ends the loop.
    for (const char* p = block; p && *p && count < cs::kMaxEntries;) {
        const char* comma = std::strchr(p, ',');
        const size_t n = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
        if (n > 0) texts[count++].assign(p, n);
        p += n + (comma ? 1 : 0);
    }
    CAdvScene& s = g_advScene;
    char face[64];
    CGameSystem::GetDefaultFaceName(face);
    const SpriteStyle masked{SPRITE_MASKED, 0, 0, -1, &s.choiceStrip.plane};
    for (int i = 0; i < count; ++i) {
        // Three entries start at y 154, 190 and 226; each is 34 high, which leaves 2 rows between
        // them.
        const RECT r{cs::kX, cs::EntryY(count, i), cs::kX + cs::kCellWidth, cs::EntryY(count, i) + cs::kCellHeight};
        // Without the strip picture the entries still work: the click rectangle and the label
        // below do not depend on it.
        if (s.choiceStrip.Built()) {
            sprites[i].SetImage(&s.choiceStrip.image, 0);
            sprites[i].PlaceAboveSV(cs::kAnchor);
            sprites[i].SetStyle(&masked);
            sprites[i].SetPosXY(r.left, r.top);
            sprites[i].Show(TRUE);
            choiceButtons[i].SetSprite(&sprites[i], static_cast<COLORREF>(-1));
        }
        // The index i comes back as lParam of the click and is what gets stored as the result.
        choiceButtons[i].SetCommand(cs::kCommand, i, &r);
        const RECT textRect{r.left + cs::kTextIndent, r.top + cs::kTextInset, r.right, r.bottom - cs::kTextInset};
        labels[i].Setup(&textRect, cs::kAnchor);
        labels[i].SetFont(face, cs::kTextSize, 0);
        labels[i].SetText(texts[i].c_str(), TRUE);
        labels[i].ShowGlyphs(-1);
    }
    // Choice buttons first: they lie over the full-screen hotspot.
    for (int i = 0; i < count; ++i) controls.Add(&choiceButtons[i]);
    s.window.Show(true);
    s.window.ShowButtons(true);
    for (int i = 0; i < kWindowButtons; ++i) {
        CSprite& sprite = s.window.buttons[i].sprite;
        windowButtons[i].SetCommand(cs::kWindowButtonCommand, i, &sprite.dest);
        windowButtons[i].SetSprite(&sprite, static_cast<COLORREF>(-1));
        controls.Add(&windowButtons[i]);
    }
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    controls.Add(&hotspot);
    UpdateButtons();
    PresentBlend(5);
    // An offer without entries could never be answered.
    if (count == 0) Return();
}

// Later rules override earlier ones: auto mode, then replay, then a cleared game. Call it after
// ShowButtons(true), because a cleared game hides the button sprites again here.
void CChoiceStage::UpdateButtons() {
    const bool autoMode = g_game.config[CFG_AUTO] != 0;
    for (int i = 0; i < kWindowButtons; ++i) {
        windowButtons[i].enabled = autoMode ? 0 : 1;
        // Buttons 1 and 2 are the quick load and quick save, which a replayed scene must not use.
        if (i == 1 || i == 2) {
            if (g_game.replayMode) {
                windowButtons[i].enabled = 0;
                windowButtons[i].SetState(CUIButton::DISABLED);
            } else {
                windowButtons[i].SetState(CUIButton::NORMAL);
            }
        }
    }
    if (g_game.saveData.clearKind != 0) {
        for (int i = 0; i < kWindowButtons; ++i) {
            windowButtons[i].enabled = 0;
            g_advScene.window.buttons[i].sprite.Show(FALSE);
        }
    }
}

void CChoiceStage::ShowChoices(bool show) {
    for (int i = 0; i < count; ++i) {
        if (g_advScene.choiceStrip.Built()) sprites[i].Show(show ? TRUE : FALSE);
        labels[i].SetHidden(show ? FALSE : TRUE);
    }
}

int CChoiceStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (returning_) return 0;
    switch (msg) {
    case WM_KEYUP:
        if (wParam == VK_SPACE) Push(kStageHideWindow);
        break;
    case UIM_HOTSPOT_RCLICK:
        if (wParam != 0) break;
        // In auto mode the right click only ends that mode and enables the buttons again; it takes
        // another one to open the menu.
        if (g_game.config[CFG_AUTO]) {
            g_game.config[CFG_AUTO] = 0;
            g_advScene.window.Show(true);
            g_advScene.window.ShowButtons(true);
            UpdateButtons();
        } else if (lParam == 0) {
            Push(g_game.replayMode ? kStageReplayMenu : kStageGameMenu);
        }
        break;
    case UIM_BUTTON_CLICK:
        if (wParam == cs::kWindowButtonCommand) {
            switch (lParam) {
            case 0: Push(kStageHideWindow); break;
            case 1:
                if (g_game.saveData.Load(kQuickSlot)) {
                    g_stageManager.SetStage(kStageScenario, STAGE_RESET);
                    g_screenLayer.ClearBackground(0);
                } else if (CSaveData::SlotExists(kQuickSlot)) {
                    PushLoadFailedNotice();
                }
                break;
            case 2:
                if (!g_game.saveData.Save(kQuickSlot)) PushSaveFailedNotice();
                break;
            case 3: Push(kStageConfig); break;
            case 4: Push(kStageBacklog); break;
            default: break;
            }
        } else if (wParam == cs::kCommand && lParam >= 0 && lParam < count) {
            // Saved before the pick is recorded: loading this save replays
            // to the "Select" and offers the same choice again. Not from a
            // replayed scene, which is kept out of the saves: its state
            // would come back as the game's "last choice".
            if (!g_game.replayMode) {
                // Nothing is told of this save's failure, so the next line
                // need not wait for the disk: the files are flushed and put
                // in place behind it.
                platform::DeferredFileSyncs deferred;
                g_game.saveData.Save(kChoiceSlot);
            }
            CAdvScene& s = g_advScene;
            // Stored from 0, while BodyRes adds 1: the third entry is kept as 2 and read as 3, and
            // the -1 set by BodySelect reads as 0.
            if (s.currentList >= 0 && s.currentList < 3) s.results[s.currentList] = static_cast<int32_t>(lParam);
            Return();
        }
        break;
    default: break;
    }
    return 0;
}

void CChoiceStage::Update() {
    // The battle's units keep moving under the offer.
    if (GetSceneBattleHooks().updateUnits) GetSceneBattleHooks().updateUnits();
}

void CChoiceStage::Leave() {
    for (int i = 0; i < count; ++i) {
        sprites[i].Remove();
        labels[i].SetHidden(TRUE);
    }
    g_advScene.window.ShowButtons(false);
    PresentRequest r = Crossfade(8);
    // The fade is only set here, not presented, so it is left for the next Present.
    g_game.SetPresent(&r, TRUE);
}

void CChoiceStage::Suspend(int covering) {
    g_advScene.voice.Stop();
    // Just these two need a clear view of the scene; under other screens the offer stays as it is.
    if (covering == kStageBacklog || covering == kStageHideWindow) {
        ShowChoices(false);
        g_advScene.window.ShowButtons(false);
        g_advScene.window.Show(false);
        // Drops the look left by the click, and the disabled look too, which UpdateButtons sets
        // again on Resume.
        for (CUIButton& b : windowButtons) b.SetState(CUIButton::NORMAL);
        PresentBlend(5);
    }
}

void CChoiceStage::Resume(int closed, const StageArgs*) {
    if (closed == kStageBacklog || closed == kStageHideWindow || closed == kStageSave || closed == kStageLoad ||
        closed == kStageConfig) {
        ShowChoices(true);
        g_advScene.window.ShowButtons(true);
        g_advScene.window.Show(true);
        UpdateButtons();
    }
    PresentBlend(4);
}
