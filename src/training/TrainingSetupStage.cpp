/*
 * Builds the schedule screen and edits the schedule in place. Enter cuts the pictures, lays out
 * the controls and copies the stored schedule; OnMessage then turns button clicks into checking
 * cells, painting a kind into the checked ones, restoring the copy or confirming. Edits go
 * straight into g_game.saveData.trainingSchedule, so the save changes before OK is pressed.
 * Confirm sets confirmed, which shuts off normal input, and Update leaves the stage once the voice
 * has ended. Enter has to run first, because the other steps rely on its widgets and its copy.
 */
#include "training/TrainingSetupStage.h"

#include <algorithm>
#include <cstring>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/DrawHelpers.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"

namespace ts = training_screen;
namespace su = training_screen::setup;

namespace {

// All bits set: RGB() leaves the top byte zero, so this value can't equal a real colour.
constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

// Does nothing when either picture is missing, so callers needn't check whether the sheet was
// loaded. The alpha plane is copied only between planes of equal size, because the memcpy length
// comes from the destination alone; otherwise the destination keeps its old plane.
void CopyPicture(const CScreenWidget& from, CScreenWidget& to) {
    if (!from.image.HasPixels() || !to.image.HasPixels()) return;
    const_cast<CCellImage&>(from.image).Draw(&to.image, 0, 0, nullptr, nullptr, kNoKey);
    if (from.plane.Bytes() && to.plane.Bytes() && from.plane.Width() == to.plane.Width() &&
        from.plane.Height() == to.plane.Height())
        std::memcpy(to.plane.Bytes(), from.plane.Bytes(), static_cast<size_t>(to.plane.Width()) * to.plane.Height());
    to.sprite.Invalidate();
}

}  // namespace

CTrainingSetupStage::CTrainingSetupStage() { stageId = kStageTrainingSetup; }

void CTrainingSetupStage::Enter(const StageArgs*) {
    CSaveData& save = g_game.saveData;
    layout = save.GetRegister(ts::kLayoutRegister);
    sixthKind = save.TestFlag(ts::kSixthKindFlag) ? 1 : 0;
    // Taken once per Enter and not on Resume, so Reset still goes back to the schedule as it stood
    // on entry after another stage has been pushed over this one.
    std::copy(save.trainingSchedule, save.trainingSchedule + ts::kCells, scheduleCopy);
    const int base = ts::BaseX(layout);

    CScreenAtlas loaded;
    // If the sheet fails to load, atlas stays null: the direct cuts are skipped, but the controls
    // are still built and added.
    CScreenAtlas* atlas = loaded.Load(su::kSheet) ? &loaded : nullptr;
    if (atlas) {
        if (grid.Cut(atlas, su::GridSource(ts::ValidLayout(layout) ? layout : 0), 1, base, su::kGridY))
            grid.sprite.Show(TRUE);
        if (bar.Cut(atlas, su::kBar, 1, su::kBarPos.x, su::kBarPos.y)) bar.sprite.Show(TRUE);
        for (int k = 0; k < ts::kKinds; ++k)
            if (kindPictures[k].Cut(atlas, su::KindPicture(k), 4, 0, 0)) kindPictures[k].sprite.Show(FALSE);
        if (digits.Cut(atlas, su::kDigits, 1, 0, 0)) {
            digits.image.SetCellSize(su::kDigitWidth, su::kDigitHeight);
            digits.sprite.Show(FALSE);
        }
        if (help.Cut(atlas, su::kHelp, 1, su::kHelpPos.x, su::kHelpPos.y)) {
            help.UseCellGrid(su::kHelpCellWidth, su::kHelpCellHeight);
            help.sprite.Show(FALSE);
        }
    }
    for (int g = 0; g < ts::kGirls; ++g) {
        const int off = ts::GirlOffset(layout, g);
        const bool shown = off != ts::kNotShown;
        girls[g].Build(atlas, su::GirlSource(g), su::GirlPosition(base, shown ? off : ts::kNotShown), su::CMD_GIRL, g);
        // A second, hidden cut of the same picture. RedrawPanels restores the panel from it before
        // printing, or new numbers would pile up over the old ones.
        if (atlas) girlBase[g].Cut(atlas, su::GirlSource(g), 1, 0, 0), girlBase[g].sprite.Show(FALSE);
        girls[g].Show(shown);
        // The cell loop below reads girls[g].enabled, so this has to be settled first.
        if (!shown || !save.TestFlag(ts::kFirstGirlFlag + g)) girls[g].SetEnabled(false);
        controls.Add(&girls[g]);
    }
    for (int k = 0; k < ts::kPeriods; ++k) {
        periods[k].Build(atlas, su::PeriodSource(k), su::PeriodPosition(base, k), su::CMD_PERIOD, k);
        controls.Add(&periods[k]);
    }
    for (int c = 0; c < ts::kCells; ++c) {
        // Cells run girl by girl: with five periods, cell 13 is girl 2, period 3.
        const int g = c / ts::kPeriods, k = c % ts::kPeriods, off = ts::GirlOffset(layout, g);
        // A stored kind out of range is drawn as kind 0; the stored value itself is left alone.
        const int kind = ts::ValidKind(scheduleCopy[c]) ? scheduleCopy[c] : 0;
        cells[c].Build(atlas, su::KindPicture(kind), su::CellPosition(base, off, k), su::CMD_CELL, c);
        cells[c].Show(off != ts::kNotShown);
        cells[c].SetChecked(FALSE);
        if (!girls[g].enabled) cells[c].SetEnabled(false);
        controls.Add(&cells[c]);
    }
    for (int k = 0; k < ts::kKinds; ++k) {
        kinds[k].Build(atlas, su::KindSource(k), POINT{su::kKindX[sixthKind][k], su::kKindY}, su::CMD_KIND, k);
        controls.Add(&kinds[k]);
    }
    equip.Build(atlas, su::kEquip, su::kEquipPos, su::CMD_BUTTON, su::BUTTON_EQUIP);
    reset.Build(atlas, su::kReset, su::kResetPos, su::CMD_BUTTON, su::BUTTON_RESET);
    ok.Build(atlas, su::kOk, su::kOkPos, su::CMD_BUTTON, su::BUTTON_OK);
    for (auto* b : {&equip, &reset, &ok}) controls.Add(b);
    if (g_advScene.sceneParam == 0) equip.SetEnabled(false);

    g_advScene.bgm.Load(ts::kMusic);
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
    RedrawPanels();
    // Without this, a stage object entered again would still hold 2 from its last confirmation and
    // ignore input.
    confirmed = 0;
}

// Restores each panel from its clean copy and prints the girl's current totals on it. Since Resume
// calls it too, totals changed while another stage was on top are brought up to date. A girl whose
// flag is unset gets the clean panel without numbers.
void CTrainingSetupStage::RedrawPanels() {
    for (int g = 0; g < ts::kGirls; ++g) {
        CScreenWidget& w = girls[g].widget;
        CopyPicture(girlBase[g], w);
        if (!w.image.HasPixels() || !digits.image.HasPixels() || !g_game.saveData.TestFlag(ts::kFirstGirlFlag + g))
            continue;
        int32_t stats[kStatCount];
        TotalStats(stats, g);
        // Blended into the panel by the digits' own alpha; the panel's plane
        // stays as cut.
        CAlphaPlane* digitPlane = digits.plane.Bytes() ? &digits.plane : nullptr;
        // The same numbers go into each status cell of the picture, shifted by one cell width at a
        // time, so they stay in place when the button shows another cell.
        for (int cell = 0; cell < su::kStatusCells; ++cell)
            for (int row = 0; row < su::kStatusRows; ++row)
                DrawNumber(&w.image, cell * su::kGirlCellWidth + su::kStatusX, su::StatusY(row),
                           stats[su::kStatusStat[row]], 3, su::kDigitWidth, &digits.image, digitPlane);
        w.sprite.Invalidate();
    }
}

// The cell is unchecked even when the kind is out of range and the picture stays as it was.
void CTrainingSetupStage::ShowKind(int cell, int kind) {
    if (ts::ValidKind(kind)) CopyPicture(kindPictures[kind], cells[cell].widget);
    cells[cell].SetChecked(FALSE);
}

int CTrainingSetupStage::VoiceGirl() {
    const CSaveData& save = g_game.saveData;
    int chosen = -1, best = -1;
    for (int g = 0; g < 4; ++g) {
        if (!save.TestFlag(ts::kFirstGirlFlag + g)) continue;
        const int affection = save.GetRegister(ts::kAffectionRegister + g);
        // best starts at -1, so a present girl with affection 0 can still be chosen. The strict
        // comparison keeps the earlier girl on a tie: 30, 50, 50 gives girl 1.
        if (affection > best) best = affection, chosen = g;
    }
    return chosen;
}

int CTrainingSetupStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // After OK a click only cuts the voice short, which lets Update leave on its next call.
    if (confirmed) {
        if (msg == WM_LBUTTONUP) g_advScene.voice.Stop();
        return 0;
    }
    controls.Dispatch(msg, wParam, lParam);
    switch (msg) {
    case WM_MOUSEMOVE: ShowHelpAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_RBUTTONUP: g_stageManager.SetStage(kStageGameMenu, STAGE_PUSH, 0); break;
    // wParam carries the command group given to Build, lParam the index within it.
    case UIM_BUTTON_CLICK: {
        const int value = static_cast<int>(lParam);
        switch (wParam) {
        case su::CMD_GIRL: SelectWhere(true, value); break;
        case su::CMD_PERIOD: SelectWhere(false, value); break;
        case su::CMD_KIND: SetKind(value); break;
        case su::CMD_BUTTON:
            if (value == su::BUTTON_EQUIP) g_stageManager.SetStage(kStageSetItem, STAGE_PUSH, stageId);
            if (value == su::BUTTON_RESET) Reset();
            if (value == su::BUTTON_OK) Confirm();
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
    return 0;
}

void CTrainingSetupStage::Update() {
    if (confirmed == 1 && !g_advScene.voice.IsPlaying()) {
        // Moving on to 2 makes sure the return is requested only once.
        confirmed = 2;
        g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
    }
}

// Turns the control under the pointer into a cell of the help picture. Groups are tried in turn
// only while nothing is found, so the first hit wins. Schedule cells share one help cell per
// period: cell 17 gives 10 + 17 % 5 = 12.
void CTrainingSetupStage::ShowHelpAt(int x, int y) {
    const POINT p{x, y};
    int cell = -1;
    auto hit = [&](const CScreenWidget& w) { return w.image.HasPixels() && w.sprite.HitTest(p, TRUE); };
    for (int g = 0; g < ts::kGirls && cell < 0; ++g)
        if (hit(girls[g].widget)) cell = g;
    for (int k = 0; k < ts::kPeriods && cell < 0; ++k)
        if (hit(periods[k].widget)) cell = 5 + k;
    for (int c = 0; c < ts::kCells && cell < 0; ++c)
        if (hit(cells[c].widget)) cell = 10 + c % ts::kPeriods;
    for (int k = 0; k < ts::kKinds && cell < 0; ++k)
        if (hit(kinds[k].widget)) cell = 15 + k;
    if (cell < 0 && g_advScene.sceneParam != 0 && hit(equip.widget)) cell = 21;
    if (cell < 0 && hit(reset.widget)) cell = 22;
    if (cell < 0 && hit(ok.widget)) cell = 23;
    if (!help.image.HasPixels()) return;
    if (cell >= 0) help.sprite.SetCellIndex(cell);
    help.sprite.Show(cell >= 0 ? TRUE : FALSE);
}

// Sets or clears every enabled cell, so a new choice replaces the old one. Girl 2 checks cells 10
// to 14; period 2 checks 2, 7, 12, 17 and 22.
void CTrainingSetupStage::SelectWhere(bool byGirl, int value) {
    for (int c = 0; c < ts::kCells; ++c)
        if (CellEnabled(c)) cells[c].SetChecked((byGirl ? c / ts::kPeriods : c % ts::kPeriods) == value ? TRUE : FALSE);
}

// ShowKind unchecks each painted cell, so the next kind needs a new selection.
void CTrainingSetupStage::SetKind(int kind) {
    if (!ts::ValidKind(kind)) return;
    for (int c = 0; c < ts::kCells; ++c) {
        if (!CellEnabled(c) || !cells[c].checked) continue;
        g_game.saveData.trainingSchedule[c] = kind;
        ShowKind(c, kind);
    }
}

// Disabled cells are skipped here as in SetKind, which never edits them.
void CTrainingSetupStage::Reset() {
    for (int c = 0; c < ts::kCells; ++c) {
        if (!CellEnabled(c)) continue;
        g_game.saveData.trainingSchedule[c] = scheduleCopy[c];
        ShowKind(c, scheduleCopy[c]);
    }
}

void CTrainingSetupStage::Confirm() {
    CSaveData& save = g_game.saveData;
    for (int c = 0; c < ts::kCells; ++c) save.SetRegister(c, save.trainingSchedule[c]);
    for (auto& totals : save.trainingTotals) std::fill(std::begin(totals), std::end(totals), 0);
    // Set before looking for a speaker, so the screen still closes through Update when VoiceGirl
    // finds nobody.
    confirmed = 1;
    const int g = VoiceGirl();
    if (g < 0) return;
    g_advScene.voice.SetName(su::kVoices[g]);
    g_advScene.voice.Play(TRUE);
}
