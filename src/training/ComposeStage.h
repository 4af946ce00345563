// The item synthesis screen: one compose item and one material from the
// party's stock make the equipment item the recipe table gives for the
// pair; its owned count rises by one, up to five.
#pragma once

#include <vector>

#include "archive/GameData.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"
#include "training/ComposeGeometry.h"

// The result of the last recipe row for the pair whose result is an
// equipment item; -1 when there is none.
int FindComposeResult(const CGameData& tables, int item, int material);

// The picks, the result found for them, the scroll and drag numbers and the pictures are all
// members, so they outlast a single message or update and the methods share them without passing
// them on.
class CComposeStage : public CStage {
public:
    enum Phase { PHASE_PICK = 0, PHASE_START = 1, PHASE_ANIMATE = 2, PHASE_DONE = 3 };

    CComposeStage();
    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    void BuildItemList();
    void BuildMaterialList();
    void ShowItemList();
    void ShowMaterialList();
    void BuildScrollbar();
    void PlaceThumb();
    void DragTo(int y);
    void FindRecipe();
    void Reset();

    int32_t scroll = 0;
    // Here -1 means none. Zero cannot serve for that, as it is a usable index, and -1 is also what
    // FindComposeResult returns when no row fits the pair.
    int32_t item = -1, material = -1, result = -1;
    int32_t phase = PHASE_PICK;
    int32_t counter = 0;
    int32_t dragging = 0, grabOffset = 0, thumbHeight = 0;
    float scale = 0.0f;
    std::vector<int32_t> itemList, materialList;

    // Members are destroyed in reverse order of declaration. A sprite declared after its image,
    // plane or tile set therefore goes before them, and the control list goes after the buttons;
    // keep that order when adding members.
    CUIControlList controls;
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CAtlasControl<CUIButton> composeButton, backButton;
    CScreenWidget itemSlot, materialSlot, resultSlot;
    CScreenWidget itemPanel, materialPanel, itemLabel, materialLabel;
    CCellImage itemNumbers, materialNumbers;
    CAlphaPlane itemNumbersPlane, materialNumbersPlane;
    CSpriteImageSV itemNumbersSprite, materialNumbersSprite;
    CAtlasControl<CUIButton> arrows[2];
    CScreenWidget itemRows[compose_screen::kItems];
    CScreenWidget materialRows[compose_screen::kMaterials];
    CUIButton itemButtons[compose_screen::kItems];
    // Sized by kVisibleMaterials while the row widgets are sized by kMaterials, so the two arrays
    // need separate bounds.
    CUIButton materialButtons[compose_screen::kVisibleMaterials];
    CScreenWidget digits;
    CCellImage thumbPieces, thumb;
    CAlphaPlane thumbPiecesPlane, thumbPlane;
    CSpriteImageSV thumbSprite;
    CUIButton thumbButton;
    CTileSet itemIcons, materialIcons, itemInfo, materialInfo, resultInfo, effect;
    CSpriteTileSV itemIcon, itemText, materialIcon, materialText, resultIcon, resultText;
    CCellImage owned;
    CAlphaPlane ownedPlane;
    CSpriteImageSV ownedSprite;
    CCellImage dim;
    CSpriteImageSV dimSprite;
    CScreenWidget resultPanel, fullNote;
    CSpriteTileSV bigIcon, bigText, effectSprite;

private:
    void PickItem(int j);
    void PickMaterial(int j);
    void Scroll(int direction);
    void Compose();
    // Both lists share this routine, which is why the rows, buttons, overlay and stock base come
    // in as arguments. The arrays arrive as bare pointers, so their bounds depend on what the
    // caller passes, and rowPos must be a plain function or a lambda without captures.
    void ShowList(const std::vector<int32_t>& list, int first, int count, CScreenWidget* rows, CUIButton* buttons,
                  int buttonCount, CCellImage& overlay, CAlphaPlane& plane, CSpriteImageSV& overlaySprite,
                  int stockBase, POINT (*rowPos)(int));
    int MaxScroll() const;
};
