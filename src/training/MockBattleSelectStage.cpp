/*
 * Turns the schedule of one period into party flags, shows the choice panels and passes the chosen
 * one to the battle hook before the magic screen replaces this one. Enter sets firstGirl, which
 * both guards the clicks and becomes the next stage's argument.
 */
#include "training/MockBattleSelectStage.h"

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "stage/StageManager.h"

namespace ts = training_screen;
namespace rn = training_screen::run;
namespace mk = training_screen::mock;

CMockBattleSelectStage::CMockBattleSelectStage() { stageId = kStageMockBattleSelect; }

void CMockBattleSelectStage::Enter(const StageArgs* args) {
    CSaveData& save = g_game.saveData;
    period = args ? args->arg : 0;
    // Cleared before the search, so that leaving early for want of a girl does not keep an old
    // mock battle flag set.
    save.SetFlag(ts::kMockBattleFlag, FALSE);
    firstGirl = -1;
    for (int g = 0; g < ts::kGirls; ++g) {
        // The period is checked before it is used as an index; an invalid one chooses nobody and
        // leads to the return below.
        const bool chosen = ts::ValidPeriod(period) && save.trainingSchedule[ts::Cell(g, period)] == ts::kMockKind;
        // Written for girls who are not chosen as well, which drops members left over from an
        // earlier party.
        save.SetFlag(ts::kFirstMemberFlag + g, chosen ? TRUE : FALSE);
        if (chosen && firstGirl < 0) firstGirl = g;
    }
    if (firstGirl < 0) {
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        return;
    }
    save.SetFlag(ts::kMockBattleFlag, TRUE);
    CScreenAtlas loaded;
    if (loaded.Load(rn::kSheet)) {
        CScreenAtlas* atlas = &loaded;
        if (caption.Cut(atlas, rn::kCaption, 1, rn::kCaptionPos.x, rn::kCaptionPos.y)) caption.sprite.Show(TRUE);
        const int row = ts::SeasonRowOf(save.GetRegister(ts::kSeasonRegister), true);
        if (season.Cut(atlas, rn::SeasonSource(row), 1, rn::kSeasonPos.x, rn::kSeasonPos.y)) season.sprite.Show(TRUE);
        if (periodPicture.Cut(atlas, rn::PeriodSource(period), 1, rn::kPeriodPos.x, rn::kPeriodPos.y))
            periodPicture.sprite.Show(TRUE);
    }
    CScreenAtlas panelSheet;
    CScreenAtlas* sheet = panelSheet.Load(mk::kPanels) ? &panelSheet : nullptr;
    for (int k = 0; k < mk::kChoices; ++k) {
        panels[k].Build(sheet, mk::PanelSource(k), mk::PanelPosition(k), 0, k);
        panels[k].Show(true);
        controls.Add(&panels[k]);
    }
}

int CMockBattleSelectStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    if (msg == UIM_BUTTON_CLICK && wParam == 0 && firstGirl >= 0) {
        // The hook is optional; without one the stage change still happens.
        if (const auto open = GetSceneBattleHooks().openMockBattle) open(static_cast<int>(lParam));
        g_stageManager.SetStage(kStageSetMagic, STAGE_REPLACE, firstGirl);
    }
    return 0;
}
