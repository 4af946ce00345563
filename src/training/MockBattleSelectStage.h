// The mock battle of one training period: the girls scheduled for it
// become the battle party; the chosen one of three panels sets up the
// battle and the battle preparation takes this screen's place.
#pragma once

#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"
#include "training/TrainingGeometry.h"

class CMockBattleSelectStage : public CStage {
public:
    CMockBattleSelectStage();
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CUIControlList controls;
    CScreenWidget caption, season, periodPicture;
    CAtlasControl<CUIButton> panels[training_screen::mock::kChoices];
    int32_t period = 0;
    int32_t firstGirl = -1;
};
