#include "support/DemoDriver.h"

#include <algorithm>

#include "adv/CharaSelectStage.h"
#include "adv/ChoiceStage.h"
#include "battle/Battle.h"
#include "battle/BattlePrepStage.h"
#include "battle/MvpStage.h"
#include "game/GameSystem.h"
#include "screens/DialogueStage.h"
#include "stage/StageManager.h"
#include "support/PlayWatch.h"
#include "training/ComposeStage.h"
#include "training/MagicLearnStage.h"
#include "training/MockBattleSelectStage.h"
#include "training/SetItemStage.h"
#include "training/SetMagicStage.h"
#include "training/SpecialTrainingStage.h"
#include "training/TrainingSetupStage.h"

namespace testing_support {

namespace {

template <class T>
T* Top() {
    return dynamic_cast<T*>(g_stageManager.GetTopStage());
}

}  // namespace

void DemoDriver::Frame() {
    frame_();
    ++frames;
    seenOnTop.insert(g_stageManager.GetTopStageId());
    if (watch) watch->AfterFrame();
}

void DemoDriver::Click(int x, int y, platform::MouseButton button) {
    platform::ReportMouseMove(x, y);
    platform::ReportMouseButton(button, true, x, y);
    platform::ReportMouseButton(button, false, x, y);
    Frame();
    Frame();
}

void DemoDriver::ClickCell(const CellPos& c) {
    const POINT p = g_battle.GetCellPos(c.side, c.column, c.row, true);
    Click(p.x - g_game.viewport.view.left, p.y - g_game.viewport.view.top);
}

void DemoDriver::DragTheThumb(const RECT& thumb, int toY) {
    const int x = (thumb.left + thumb.right) / 2, from = (thumb.top + thumb.bottom) / 2;
    platform::ReportMouseMove(x, from);
    platform::ReportMouseButton(platform::MouseButton::Left, true, x, from);
    Frame();
    constexpr int kMoves = 4;
    for (int k = 1; k <= kMoves; ++k) {
        platform::ReportMouseMove(x, from + (toY - from) * k / kMoves);
        Frame();
    }
    platform::ReportMouseButton(platform::MouseButton::Left, false, x, toY);
    Frame();
}

bool DemoDriver::RunTo(int stop, int bound) {
    return RunUntil([stop] { return g_stageManager.GetTopStageId() == stop; }, bound);
}

bool DemoDriver::RunUntil(const std::function<bool()>& done, int bound) {
    for (const int end = frames + bound; frames < end;) {
        Frame();
        if (!g_stageManager.HasPendingRequest() && done()) return true;
        if (!Answer(g_stageManager.GetTopStageId())) return false;
    }
    return false;
}

bool DemoDriver::Answer(int top) {
    switch (top) {
    case kStageMessageWait: Click(); break;  // on to a later stop
    case kStageChoice: {
        const auto* offer = Top<CChoiceStage>();
        if (!offer || offer->count <= pick) return false;
        ++choices;
        ClickRect(offer->choiceButtons[pick].rect);
        break;
    }
    case kStageCharaSelect: {
        // The second heroine, and yes to the question that follows.
        const auto* chooser = Top<CCharaSelectStage>();
        if (!chooser) return false;
        if (chooser->state != CCharaSelectStage::CHOOSING) break;  // sliding in
        ++sweethearts;
        Click(727, 71);
        break;
    }
    case kStageSpecialTraining: {
        // Special training: the first girl runs, with one item.
        auto* training = Top<CSpecialTrainingStage>();
        if (!training) return false;
        ++trainings;
        for (const CUIControl* c :
             {static_cast<const CUIControl*>(&training->girls[0]), static_cast<const CUIControl*>(&training->contents[0]),
              static_cast<const CUIControl*>(&training->plus[0]), static_cast<const CUIControl*>(&training->ok)})
            ClickRect(c->rect);
        break;
    }
    case kStageMagicLearn: {
        // Magic learning: the first cell that blinks, then back.
        auto* learn = Top<CMagicLearnStage>();
        if (!learn) return false;
        if (learn->phase != CMagicLearnStage::PHASE_IDLE) break;
        const CUIControl* target = &learn->back;
        for (int c = 0; c < magic_tree::kCells && learns == 0 && target == &learn->back; ++c)
            if (learn->cells[c].clickable) target = &learn->hotspots[c];
        if (target != &learn->back) ++learns;
        ClickRect(target->rect);
        break;
    }
    case kStageCompose: {
        // Item synthesis: the first item; a look down the material list
        // (one step by its arrow, then its thumb dragged to the foot, where
        // the last material is picked) and back to its top by the thumb;
        // the first material; the result shown until a click, then back.
        auto* compose = Top<CComposeStage>();
        if (!compose) return false;
        if (compose->phase == CComposeStage::PHASE_DONE) {
            Click();
        } else if (compose->phase == CComposeStage::PHASE_PICK) {
            const RECT back = compose->backButton.rect;  // the screen is gone after its click
            if (composes++ > 0) {
                ClickRect(back);
                break;
            }
            ClickRect(compose->itemButtons[0].rect);
            const int materials = static_cast<int>(compose->materialList.size());
            if (materials > compose_screen::kVisibleMaterials) {
                ClickRect(compose->arrows[1].rect);
                DragTheThumb(compose->thumbSprite.dest, 599);
                ClickRect(compose->materialButtons[compose_screen::kVisibleMaterials - 1].rect);
                DragTheThumb(compose->thumbSprite.dest, 0);
            }
            for (const CUIControl* c : {static_cast<const CUIControl*>(&compose->materialButtons[0]),
                                        static_cast<const CUIControl*>(&compose->composeButton)})
                ClickRect(c->rect);
        }
        break;
    }
    case kStageSetMagic: {
        // The magic slots: the first member's first magic taken off and
        // slotted again, then on to the items tab; the autopilot's plan
        // when it explores.
        if (pilot.explore) {
            pilot.Step();
            break;
        }
        auto* magic = Top<CSetMagicStage>();
        if (!magic) return false;
        if (magic->leaving.Waiting() || magic->screen.slide.Running()) break;
        if (slotClicks == 0 && magic->slots[0].enabled) {
            ++slotClicks;
            ClickRect(magic->slots[0].rect);
        } else if (slotClicks == 1 && magic->rows.button[0].enabled) {
            ++slotClicks;
            ClickRect(magic->rows.button[0].rect);
        } else if (magic->screen.tabs[2].enabled) {
            ClickRect(magic->screen.tabs[2].rect);
        } else {
            ClickRect(magic->screen.ok.rect);
        }
        break;
    }
    case kStageSetItem: {
        // The items: the first one offered to a member who holds none (one
        // that wins the battle, when offered), then the deployment (or back,
        // outside a battle).
        if (pilot.explore && g_battle.open) {
            pilot.Step();
            break;
        }
        auto* items = Top<CSetItemStage>();
        if (!items) return false;
        if (items->leaving.Waiting() || items->screen.slide.Running()) break;
        if (items->list.Count() > 0 && g_game.saveData.characters[items->member].equippedItem < 0) {
            // An item that wins the battle when one is offered in view.
            int row = 0;
            for (int j = 0; j < items->list.visible; ++j)
                if (g_game.tables.ItemHasEffect(items->list.EntryInRow(j), ItemEffectIndex("Win"))) row = j;
            ++equips;
            ClickRect(items->rows.button[row].rect);
        } else if (items->preparation) {
            ClickRect(items->screen.tabs[0].rect);
        } else {
            ClickRect(items->screen.ok.rect);
        }
        break;
    }
    case kStageBattlePrep: {
        // The deployment: the chosen unit (the first one when none is) onto
        // the back row's middle cell, then the start.
        auto* prep = Top<CBattlePrepStage>();
        if (!prep) return false;
        if (prep->leaving.Waiting()) break;
        if (deployments == 0) {
            ++deployments;
            if (prep->selectedSlot < 0) ClickCell(g_battle.Unit(0, 0).cell);
            ClickCell(CellPos{0, 1, 2});
            break;
        }
        ClickRect(prep->screen.ok.rect);
        break;
    }
    case kStageMvp: {
        const auto* mvp = Top<CMvpStage>();
        if (!mvp) return false;
        if (mvp->frame <= mvp_screen::kSlideFrames) break;  // the cut-in slides in first
        ++mvps;
        Click();
        break;
    }
    case kStageTrainingSetup: {
        // The week: HP, magic, the mock battle (girl 4 trains instead) or,
        // when it is not offered, guard, then rest and speed, period by
        // period.
        auto* setup = Top<CTrainingSetupStage>();
        if (!setup) return false;
        if (setup->confirmed) {
            Click();  // cuts the voice short
            break;
        }
        ++trainingWeeks;
        for (int c = 0; c < 5; ++c)
            std::copy(std::begin(g_game.saveData.characters[c].baseStats),
                      std::end(g_game.saveData.characters[c].baseStats), statsBeforeWeek[c]);
        const int kinds[5] = {0, 1, setup->sixthKind ? 5 : 3, 4, 2};
        for (int p = 0; p < 5; ++p) {
            ClickRect(setup->periods[p].rect);
            if (kinds[p] == 5 && setup->cells[4 * 5 + p].enabled) ClickRect(setup->cells[4 * 5 + p].rect);
            ClickRect(setup->kinds[kinds[p]].rect);
        }
        ClickRect(setup->ok.rect);
        break;
    }
    case kStageTrainingRun:
        // One click to the summary, one to the return.
        ++trainingRunClicks;
        Click();
        break;
    case kStageMockBattleSelect: {
        auto* mock = Top<CMockBattleSelectStage>();
        if (!mock) return false;
        ++mockBattles;
        commandClicksBeforeMock = pilot.clicks[kStageCommand];
        ClickRect(mock->panels[0].rect);
        break;
    }
    case kStageTrainingResult:
        ++trainingResults;
        std::copy(&g_game.saveData.trainingTotals[0][0], &g_game.saveData.trainingTotals[0][0] + 45, &weekTotals[0][0]);
        for (int c = 0; c < 5; ++c)
            for (int k = 0; k < 9; ++k) allWeeksTotals[c][k] += weekTotals[c][k];
        Click();
        break;
    case kStageDialogue: {
        // The game over's "fight again?" is the autopilot's to answer; any
        // other question gets its first button (yes, or the single OK).
        const int count = g_stageManager.StageCount();
        const CStage* below = count > 1 ? g_stageManager.StageAt(count - 2) : nullptr;
        if (below && below->stageId == kStageGameOver) {
            pilot.Step();
            break;
        }
        const auto* dialogue = Top<CDialogueStage>();
        if (!dialogue) return false;
        ClickRect(dialogue->buttons[0].rect);
        break;
    }
    default: pilot.Step(); break;  // a battle's stages
    }
    return true;
}

}  // namespace testing_support
