// The deployment tab of the battle preparation: the battle field with the
// party and the enemies, where the player swaps party units between cells,
// sees the stats of the unit under the mouse, turns to the magic and item
// tabs, and starts the battle.
#pragma once

#include <cstdint>

#include "battle/BattleRecords.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/PartyScreen.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

class CBattlePrepStage : public CStage {
public:
    CBattlePrepStage();
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    // A party slot's (-1: the chosen one's) character and total stats in
    // the party panel, or the panel hidden.
    void ShowMemberInfo(int slot);
    void ShowEnemyInfo(int slot);
    void ShowSelectMarker();
    // Every party unit's cell into its character's formation slot.
    void StoreFormation();

    int32_t selectedSlot = -1;
    int32_t selectedCharacter = -1;
    CVoiceReturn leaving;
    uint32_t markerTime = 0;
    int32_t markerCell = 0;

    CUIControlList controls;
    CPartyScreen screen;  // the label, start button, tabs, digits and help
    CScreenAtlas background;
    CSpriteImageQV backgroundSprite;
    CSpriteTileSV portraits[2];
    CCellImage panels[2];
    CAlphaPlane panelPlanes[2];
    CSpriteImageSV panelSprites[2];
    CSpriteImageQV marker;
    CUIHotspot hotspot;

private:
    void ClickCell(const CellPos& cell);
    void Deselect();
    void Hover(POINT p);
    bool BeginPanel(int side, int tile);
};
