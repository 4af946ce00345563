// The game's own question box: a panel with a line or two of text and
// either yes and no or a single OK. The answer is left in the main game
// object for the asking stage's Resume.
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TextLabel.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CDialogueStage : public CStage {
public:
    CDialogueStage() { stageId = kStageDialogue; }
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CUIControlList controls;
    CCellImage panel;
    CAlphaPlane panelPlane;
    CSpriteImageSV panelSprite;
    CAtlasButton buttons[2];
    CTextLabel text;
};
