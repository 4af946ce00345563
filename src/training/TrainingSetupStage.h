// The training setup: a grid of five girls by five periods, each cell one
// training kind. OK copies the week's schedule into script registers 0..24,
// clears the week's totals and lets the most fond girl say a line.
#pragma once

#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"
#include "training/TrainingGeometry.h"

class CTrainingSetupStage : public CStage {
public:
    CTrainingSetupStage();
    void Enter(const StageArgs* args) override;
    void Resume(int, const StageArgs*) override { RedrawPanels(); }
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    void RedrawPanels();
    // The girl 0..3 who speaks on OK (-1 none): present, highest affection,
    // the lowest-numbered on a tie.
    static int VoiceGirl();

    int32_t layout = 0;
    int32_t sixthKind = 0;
    int32_t scheduleCopy[training_screen::kCells] = {};
    int32_t confirmed = 0;

    CUIControlList controls;
    CScreenWidget grid, bar;
    CAtlasControl<CUIButton> girls[training_screen::kGirls];
    CScreenWidget girlBase[training_screen::kGirls];  // the panels without numbers
    CAtlasControl<CUIButton> periods[training_screen::kPeriods];
    CScreenWidget kindPictures[training_screen::kKinds];
    CAtlasControl<CUIToggle> cells[training_screen::kCells];
    CAtlasControl<CUIButton> kinds[training_screen::kKinds];
    CAtlasControl<CUIButton> equip, reset, ok;
    CScreenWidget digits, help;

private:
    bool CellEnabled(int cell) const { return cells[cell].enabled != 0; }
    void ShowKind(int cell, int kind);
    void SelectWhere(bool byGirl, int value);
    void SetKind(int kind);
    void Reset();
    void Confirm();
    void ShowHelpAt(int x, int y);
};
