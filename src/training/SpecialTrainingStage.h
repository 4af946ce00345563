// The special training screen: one girl, one of four training contents and
// up to eight special-training items from five kinds of stock, each raising
// one of her stats by 5. OK writes the girl and the content into script
// registers for the scene that follows.
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"
#include "training/SpecialTrainingGeometry.h"

class CSpecialTrainingStage : public CStage {
public:
    static constexpr int kHelpRects = 21;

    CSpecialTrainingStage();
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void RedrawPoints();
    void RedrawStatus();
    // The stock of kind k as the screen offers it.
    static int Stock(int k);

    int32_t layout = 0;
    int32_t girl = -1;
    int32_t content = -1;
    int32_t points[special_training_screen::kStockKinds] = {};
    int32_t total = 0;

    CUIControlList controls;
    RECT helpRects[kHelpRects] = {};
    int helpCells[kHelpRects] = {};

    CCellImage backdrop;
    CSpriteImageSV backdropSprite;
    CScreenWidget title, label, pointsPanel, help;
    CCellImage panelBase;
    CAlphaPlane panelBasePlane;
    CAtlasControl<CUIRadio> girls[special_training_screen::kGirls];
    CAtlasControl<CUIRadio> contents[special_training_screen::kContents];
    CAtlasControl<CUIButton> plus[special_training_screen::kStockKinds];
    CAtlasControl<CUIButton> minus[special_training_screen::kStockKinds];
    CAtlasControl<CUIButton> ok;
    CScreenWidget smallDigits, listDigits, largeDigits;

private:
    void Allot(int value);
    void Confirm();
    void Choose(int id, int value);
    void ShowHelpAt(int x, int y);
};
