// The sweetheart choice (stage 25): five heroines and "nobody" as buttons;
// a pick slides the heroine's cut-in and caption in, then the yes/no
// dialogue confirms it. The pick goes to script register 100.
#pragma once

#include "adv/ChoiceGeometry.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CCharaSelectStage : public CStage {
public:
    enum State { CHOOSING = 0, ANIMATING = 1, CONFIRMING = 2, ASKING = 3 };

    CCharaSelectStage() { stageId = kStageCharaSelect; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    CUIControlList controls;
    CScreenAtlas atlas;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CAtlasButton buttons[chara_select_screen::kButtons];
    CCellImage caption;
    CAlphaPlane captionPlane;
    CSpriteImageSV captionSprite;
    CTileSet cutIn;
    CSpriteTileSV cutInSprite;
    int32_t pick = -1;
    int state = CHOOSING;
    int counter = 0;

private:
    void Pick(int k);
    void Ask();
    void DropCutIn();
};
