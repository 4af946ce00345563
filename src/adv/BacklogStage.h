// The backlog (stage 8): the last messages of the log, five at a time, over
// a dark veil, scrolled by the arrows, the wheel and the thumb.
#pragma once

#include "adv/ChoiceGeometry.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TextLabel.h"
#include "gfx/TileSet.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CBacklogStage : public CStage {
public:
    CBacklogStage() { stageId = kStageBacklog; }
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Shows entries top .. top + 4 and puts the thumb at top's place.
    void Redraw();
    // The first row for a thumb dragged with the mouse at y.
    void ThumbToFirst(int mouseY);
    int ThumbY() const { return thumbSprite.dest.top; }

    CUIControlList controls;
    CUIHotspot hotspot;
    CCellImage veil;
    CSpriteImageSV veilSprite;
    CScreenAtlas atlas;
    CScreenWidget panel;
    CAtlasButton arrows[2];
    CCellImage thumb;
    CAlphaPlane thumbPlane;
    CSpriteImageSV thumbSprite;
    CUIButton track;
    CTileSet marks;
    CSpriteTileSV markSprites[backlog_screen::kRows];
    CTextLabel labels[backlog_screen::kRows];
    int top = 0;
    int total = 0;
    float unit = 480.0f;
    int dragging = 0;
    int grab = 0;
    int thumbHeight = 480;

private:
    void BuildThumb();
    // Clamps a new top to the entries and redraws when it changed.
    void ScrollTo(int row);
};
