// The extras menu: four buttons over the title's last picture, leading to
// the picture gallery, the scene-replay gallery, the music room and back to
// the title.
#pragma once

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CExtrasMenuStage : public CStage {
public:
    enum Choice { PICTURES = 0, REPLAYS = 1, MUSIC = 2, BACK = 4 };
    CExtrasMenuStage() { stageId = kStageExtrasMenu; }
    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CUIControlList controls;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CAtlasButton buttons[4];

private:
    void Choose(int value);
};
