// The title: its pictures appearing one after another, then a menu of five
// buttons (new game, load, extras, settings, quit) over the title music.
#pragma once

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CTitleStage : public CStage {
public:
    enum Entry { NEW_GAME = 0, LOAD = 1, EXTRAS = 2, SETTINGS = 3, QUIT = 4 };
    static constexpr int kMenuActive = 8;

    void Enter(const StageArgs* args) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    CUIControlList controls;
    CAtlasButton buttons[5];
    CCellImage backgrounds[3];
    CSpriteImageSV backgroundSprites[3];
    int introState = 0;

private:
    void ShowMenu();
    void Choose(int entry);
};
