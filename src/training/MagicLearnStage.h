// The magic learning screen: one girl's magic tree at a time. AP buys a
// kind whose parent she knows, or the upgrade of a known kind; learnable
// cells blink, and learning plays an effect, a banner and her voice.
#pragma once

#include <memory>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/LoadAhead.h"
#include "gfx/Sprite.h"
#include "gfx/TileSet.h"
#include "stage/ScreenWidget.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"
#include "training/MagicLearnGeometry.h"
#include "training/MagicTree.h"

class CMagicLearnStage : public CStage {
public:
    enum Phase { PHASE_IDLE = 0, PHASE_EFFECT = 1, PHASE_BANNER = 2, PHASE_FINISH = 3 };

    struct Cell {
        int32_t state = 0;  // 0 none, 1 locked, 2 learnable, 3 learned
        int32_t kind = -1;
        int32_t clickable = 0;
        int32_t background[kBlinkFrames] = {};
        int32_t icon[kBlinkFrames] = {};
        int32_t position = 0;
        CSpriteImageSV* backgroundSprite = nullptr;
        CSpriteImageSV* iconSprite = nullptr;
    };

    CMagicLearnStage();
    void Enter(const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

    // Shows a girl's tree; -1 (no girl present) shows none.
    // Loads the girl's portrait, or takes the result of its load made ahead.
    void SelectCharacter(const BOOL* portraitLoaded = nullptr);
    void ApplyTree(const CMagicTree& tree);
    // The next step of `kind` for the current girl: its cost, and whether
    // she has the AP for it.
    int NextRow(int kind) const;
    int Cost(int kind) const;
    BOOL CanAfford(int kind) const;
    void ShowMagicInfo(int kind);
    void Learn(int kind);
    int GetCellFrame(int kind) const;

    int32_t character = -1;
    int32_t phase = PHASE_IDLE;
    int32_t counter = 0;
    int32_t blinkCountdown = 2;
    int32_t effectShown = 0, effectVariant = 0, effectFrame = 0;
    Cell cells[magic_tree::kCells];
    int32_t animation[magic_learn_screen::kAnimationLength] = {};
    int32_t animationPos = 0;
    POINT cursor{-1, -1};

    CUIControlList controls;
    CUIHotspot hotspots[magic_tree::kCells];
    CCellImage background;
    CSpriteImageSV backgroundSprite;
    CCellImage cellFrameImage, connectorImage;
    CSpriteImageSV cellFrames[magic_tree::kCells];
    CSpriteImageSV connectors[magic_tree::kConnectors];
    CScreenWidget icons[magic_tree::kKinds];
    CAtlasControl<CUIRadio> tabs[magic_tree::kTrees];
    CAtlasControl<CUIButton> back;
    CScreenWidget panel, digits1, digits2;
    CCellImage numbers;
    CAlphaPlane numbersPlane;
    CSpriteImageSV numbersSprite;
    CScreenWidget description, banner;
    CCellImage effect;
    CSpriteImageSV effectSprite;
    CTileSet portrait;
    CSpriteTileSV portraitSprite;
    CCellImage clickable;
    // The help sheet (whole until its widgets are cut, then only whether it
    // has a mask) and the loads that
    // run on from Enter; declared last, so that a load still running is
    // waited for before what it fills goes.
    CScreenAtlas help;
    BOOL descriptionCut = FALSE, bannerCut = FALSE;
    std::unique_ptr<CLoadAhead> helpLoading, effectLoading;

    // Puts the help sheet's widgets or the effect on the screen once their
    // load is over; wait: however long it takes, else only when it is.
    void TakeHelp(bool wait);
    void TakeEffect(bool wait);

private:
    void PlaceOverlay(CSprite& s, CSprite* below);
    bool Present(int girl) const;
    void ChooseTab(int girl);
    void ClickCell(int cell);
    void HoverAt(POINT p);
    void Advance(Cell& c);
};
