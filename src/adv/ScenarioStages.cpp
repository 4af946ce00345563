/*
 * Runs the script and the two stages that show one message, the typewriter and the click wait. The
 * scenario stage steps the script host while it is on top; when another stage covers it, the
 * script is held until a stage accepted by ContinuesAfter closes. Both message stages end by an
 * overlay return, asked for by a click, a timer or skipping. They share the scene's message label
 * and window and the game's quake value, which their Leave methods put back in order for whatever
 * comes next.
 */
#include "adv/ScenarioStages.h"

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "script/ScriptHost.h"
#include "stage/StageManager.h"

namespace {

// Queues a crossfade and presents at once, so the sprite changes the caller has just made are what
// fades in. Callers change the window first and blend last.
void Blend(int steps) {
    PresentRequest r = Crossfade(steps);
    g_game.SetPresent(&r, TRUE);
    g_game.Present();
}

}  // namespace

// ------------------------------------------------------------ scenario (4)

bool CScenarioStage::ContinuesAfter(int id) {
    // A stage missing from this list and from the ranges below leaves the script held after it
    // closes, so a new stage that a command opens has to be added. The ranges are tested by
    // number: the ids between each first and last must stay in one run.
    static constexpr int kSingles[] = {
        kStageGameOver,        kStageMessageWait,      kStageMessageType,   kStageChoice,      kStageSave,
        kStageEnding,          kStageMockBattleSelect, kStageTrainingSetup, kStageTrainingRun, kStageTrainingResult,
        kStageSpecialTraining, kStageCharaSelect,      kStageMagicLearn,    kStageCompose,     kStageMovie,
        kStageBattle,          kStageBattlePrep,       kStageSetMagic,      kStageSetItem,     kStageMvp,
        kStageBattleResult,
    };
    for (int s : kSingles) {
        if (s == id) return true;
    }
    // The magic effects, the pair attacks and the character skills; the
    // monster skills; the special cut-ins.
    return (id >= kStageMagicEffectFirst && id <= kStageCharacterSkillLast) ||
           (id >= kStageMonsterSkillFirst && id <= kStageMonsterSkillLast) ||
           (id >= kStageSpecialCutInFirst && id <= kStageSpecialCutInLast);
}

// A fixedStep of 0 lets the script run unpaced. Enter and Resume set it, and Leave and Suspend put
// it back to 1, so the next stage on top is paced.
void CScenarioStage::Enter(const StageArgs*) { g_game.fixedStep = 0; }

void CScenarioStage::Leave() {
    g_scriptHost.Clear();
    g_game.fixedStep = 1;
}

void CScenarioStage::Suspend(int) {
    g_game.fixedStep = 1;
    // Holds the script while another stage is on top; Resume decides whether it goes on.
    g_scriptHost.active = 0;
}

void CScenarioStage::Resume(int closedStageId, const StageArgs*) {
    g_game.fixedStep = 0;
    if (ContinuesAfter(closedStageId)) g_scriptHost.active = 1;
}

void CScenarioStage::Update() {
    g_scriptHost.Step();
    // Judged after the step, so a command that has just ended or queued something is already
    // counted.
    const bool idle = g_scriptHost.call < 0 && g_scriptHost.pending.empty();
    // A replay whose job ended (or never started) before its checkpoint
    // goes live where it is.
    if (g_game.loadReplay && idle) EndSilentReplay();
    // The script runs one command a frame as fast as it can; with nothing
    // left to run, frames are presented and paced as under any other stage
    // instead of spinning.
    g_game.fixedStep = idle ? 1 : 0;
}

// ----------------------------------------------------------- typewriter (6)

void CMessageTypeStage::Return() {
    // Update and OnMessage can both ask for the return, even in the same frame; only the first
    // request goes through. Nothing clears the flag again, so each message needs a fresh stage
    // object.
    if (returning_) return;
    returning_ = true;
    g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
}

void CMessageTypeStage::Enter(const StageArgs*) {
    CAdvScene& s = g_advScene;
    // BodyQuake2 only loads its sound and leaves it to be started here, together with the text. A
    // sound in any other state is not touched.
    if (s.se.state == PLAYER_LOADED) s.se.Play();  // the sound of a "Quake2"
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    revealGlyphs = 1;
    intervalMs = g_game.config[CFG_MESSAGE_AT_ONCE] ? 0 : 5;
    lastStepMs = 0;
    index = 0;
    // Needs the label to hold the message already, because the count decides when the stage ends.
    total = s.messageLabel.GlyphCount();
    quakeAmount = g_game.quake;
    quakeIntervalMs = 50;
    lastQuakeMs = 0;
    if (g_game.IsSkipping(TRUE)) Return();
    controls.Add(&hotspot);
}

void CMessageTypeStage::Update() {
    const uint32_t now = platform::ClockMs();
    CTextLabel& label = g_advScene.messageLabel;
    // Skipping does not leave directly: it moves the index to the end, and the next step that
    // falls due finds it past the total and returns.
    if (g_game.IsSkipping(TRUE)) {
        index = total;
        if (revealGlyphs) label.ShowGlyphs(-1);
    }
    bool stepped = false;
    // A step comes strictly after the interval.
    if (static_cast<int32_t>(now - (lastStepMs + static_cast<uint32_t>(intervalMs))) > 0) {
        // With three glyphs the steps show 1, then 2, and the third returns; Leave then shows the
        // whole label. An empty message returns at its first step. The signed difference in the
        // test keeps working when the millisecond counter wraps, and being strict it makes an
        // interval of 5 fire on the sixth millisecond.
        ++index;
        if (index >= total) Return();
        else if (revealGlyphs) label.ShowGlyphs(index);
        lastStepMs = now;
        stepped = true;
    }
    // While shaking, the whole screen is invalidated so that there is something to present even if
    // no glyph was added. One present serves both the shake and a glyph step of the same frame.
    if (quakeAmount && static_cast<int32_t>(now - (lastQuakeMs + static_cast<uint32_t>(quakeIntervalMs))) > 0) {
        lastQuakeMs = now;
        g_screenLayer.Invalidate(nullptr);
        g_game.Present();
    } else if (stepped) {
        g_game.Present();
    }
}

int CMessageTypeStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_HOTSPOT_LCLICK || msg == UIM_HOTSPOT_RCLICK) Return();
    return 0;
}

void CMessageTypeStage::Leave() {
    // The quake is cleared before the screen is invalidated and presented, so the last frame of
    // the message is drawn at rest.
    if (g_game.quake) {
        g_game.quake = 0;
        g_screenLayer.Invalidate(nullptr);
    }
    if (revealGlyphs) g_advScene.messageLabel.ShowGlyphs(-1);
    g_game.quake = 0;
    g_game.Present();
}

// ----------------------------------------------------------- click wait (5)

void CMessageWaitStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

void CMessageWaitStage::Push(int id) { g_stageManager.SetStage(id, STAGE_PUSH); }

void CMessageWaitStage::StepCursor() {
    CMessageWindow& w = g_advScene.window;
    // The counter lives in the window, so the animation carries on from one message to the next.
    // It runs 0 to 7; a message already read uses those cells and a new one uses 8 to 15, so
    // counter 3 gives cell 3 or cell 11.
    w.cursorCounter = (w.cursorCounter + 1) % 8;
    w.SetCursorCell(wasRead ? w.cursorCounter : w.cursorCounter + 8);
}

void CMessageWaitStage::Enter(const StageArgs*) {
    CMessageWindow& w = g_advScene.window;
    w.ShowButtons(true);
    for (int i = 0; i < kButtons; ++i) {
        CSprite& sprite = w.buttons[i].sprite;
        // The pair (1, i) comes back as wParam and lParam of UIM_BUTTON_CLICK, so i must match the
        // Button enum. The hotspot uses (0, 0), which is how OnMessage tells them apart. The
        // button's area is read from the sprite's own rectangle.
        buttons[i].SetCommand(1, i, &sprite.dest);
        buttons[i].SetSprite(&sprite, static_cast<COLORREF>(-1));
        controls.Add(&buttons[i]);
    }
    hotspot.SetCommandXYWH(0, 0, 0, 0, 800, 600);
    controls.Add(&hotspot);
    UpdateButtons();
    lastCursorMs = platform::ClockMs();
    // Has to come before StepCursor, which picks its row of cells by it, and before Leave marks
    // this message as read.
    wasRead = g_advScene.IsMessageRead();
    StepCursor();
    if (w.cursor.image.HasPixels()) w.cursor.sprite.Show(TRUE);
}

void CMessageWaitStage::UpdateButtons() {
    const bool autoMode = g_game.config[CFG_AUTO] != 0;
    for (int i = 0; i < kButtons; ++i) {
        // In auto mode the window buttons take no clicks; a right click, handled in OnMessage,
        // ends the mode and enables them again.
        buttons[i].enabled = autoMode ? 0 : 1;
        if (i == QUICK_LOAD || i == QUICK_SAVE) {
            if (g_game.replayMode) {
                buttons[i].enabled = 0;
                buttons[i].SetState(CUIButton::DISABLED);
            } else {
                buttons[i].SetState(CUIButton::NORMAL);
            }
        }
    }
    // Comes last because it overrides the states set above and hides the sprites. For the same
    // reason callers run ShowButtons(true) first and UpdateButtons after it; the other way round
    // the buttons would reappear.
    if (g_game.saveData.clearKind != 0) {
        for (int i = 0; i < kButtons; ++i) {
            buttons[i].enabled = 0;
            g_advScene.window.buttons[i].sprite.Show(FALSE);
        }
    }
}

void CMessageWaitStage::Update() {
    const uint32_t now = platform::ClockMs();
    CAdvScene& s = g_advScene;
    // Skipping is tested before auto mode, and either one ends the wait without another cursor
    // step. The auto delay counts from messageStartMs, which Resume sets again.
    if (g_game.IsSkipping(TRUE)) {
        Return();
    } else if (g_game.config[CFG_AUTO] &&
               static_cast<int32_t>(now - (s.messageStartMs + static_cast<uint32_t>(s.autoDelayMs))) > 0) {
        Return();
    } else {
        // The strict test steps the cursor every 71 ms at the earliest, so a full turn of eight
        // cells takes at least 568 ms.
        if (static_cast<int32_t>(now - (lastCursorMs + 70)) > 0) {
            lastCursorMs = now;
            StepCursor();
        }
        // The battle's units keep moving under the window.
        if (GetSceneBattleHooks().updateUnits) GetSceneBattleHooks().updateUnits();
    }
}

int CMessageWaitStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    const bool autoMode = g_game.config[CFG_AUTO] != 0;
    switch (msg) {
    case WM_KEYUP:
        if (wParam == VK_SPACE) Push(kStageHideWindow);
        break;
    case WM_MOUSEWHEEL:
        // Wheel down goes on like a click; wheel up opens the backlog, except in auto mode.
        if (GET_WHEEL_DELTA_WPARAM(wParam) < 0) Return();
        else if (!autoMode) Push(kStageBacklog);
        break;
    case UIM_HOTSPOT_LCLICK:
        if (wParam == 0 && lParam == 0) Return();
        break;
    case UIM_HOTSPOT_RCLICK:
        if (wParam != 0) break;
        // In auto mode the first right click only stops the mode and brings window and buttons
        // back; the menu needs another one.
        if (autoMode) {
            g_game.config[CFG_AUTO] = 0;
            g_advScene.window.Show(true);
            g_advScene.window.ShowButtons(true);
            UpdateButtons();
        } else if (lParam == 0) {
            Push(g_game.replayMode ? kStageReplayMenu : kStageGameMenu);
        }
        break;
    case UIM_BUTTON_CLICK:
        if (wParam != 1) break;
        switch (lParam) {
        case HIDE: Push(kStageHideWindow); break;
        case QUICK_LOAD:
            // Without a quick save the wait goes on; a damaged one is told.
            if (g_game.saveData.Load(kQuickSlot)) {
                g_stageManager.SetStage(kStageScenario, STAGE_RESET);
                g_screenLayer.ClearBackground(RGB(0, 0, 0));
            } else if (CSaveData::SlotExists(kQuickSlot)) {
                PushLoadFailedNotice();
            }
            break;
        case QUICK_SAVE:
            if (!g_game.saveData.Save(kQuickSlot)) PushSaveFailedNotice();
            break;
        case SETTINGS: Push(kStageConfig); break;
        case BACKLOG: Push(kStageBacklog); break;
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}

void CMessageWaitStage::Leave() {
    g_advScene.window.ShowButtons(false);
    // The voice belongs to this message, so it is unloaded here and not carried into the next one.
    g_advScene.voice.Stop();
    g_advScene.voice.Unload();
    g_advScene.MarkMessageRead();
}

void CMessageWaitStage::Suspend(int covering) {
    // Hiding the window is for looking at the picture, so the voice goes on under it; any other
    // covering stage stops it.
    if (covering != kStageHideWindow) g_advScene.voice.Stop();
    if (covering == kStageBacklog || covering == kStageHideWindow) {
        g_advScene.window.ShowButtons(false);
        g_advScene.window.Show(false);
        // A button that was lit when the stage was covered must not come back lit. UpdateButtons
        // in Resume disables the quick buttons again where a replay needs it.
        for (CUIButton& b : buttons) b.SetState(CUIButton::NORMAL);
        Blend(3);
    }
}

void CMessageWaitStage::Resume(int closed, const StageArgs*) {
    if (closed == kStageBacklog || closed == kStageHideWindow || closed == kStageSave || closed == kStageLoad ||
        closed == kStageConfig) {
        g_advScene.window.ShowButtons(true);
        g_advScene.window.Show(true);
        UpdateButtons();
        // The auto delay starts afresh, so time spent in the covering stage does not make the
        // message end at once.
        g_advScene.messageStartMs = platform::ClockMs();
    }
    // If skipping is on when the menu closes, the wait ends here without waiting for the next
    // Update.
    if ((closed == kStageGameMenu || closed == kStageReplayMenu) && g_game.IsSkipping(TRUE)) Return();
    Blend(4);
}
