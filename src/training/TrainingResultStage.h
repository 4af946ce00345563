// The training week's result: each girl's gains over the week, from the
// week's totals, over whatever the screen shows; any click closes it.
#pragma once

#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"
#include "training/TrainingGeometry.h"

class CTrainingResultStage : public CStage {
public:
    CTrainingResultStage();
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawTotals();

    CUIControlList controls;
    CUIHotspot hotspot;
    CScreenWidget panels[training_screen::kGirls];
    CScreenWidget caption, digits;
};
