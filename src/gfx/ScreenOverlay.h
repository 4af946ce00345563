// The two full-screen colour layers of the screen layer: the colour screen
// (above screen anchor 1) and the flash layer (above screen anchor 15).
#pragma once

#include "gfx/CellImage.h"
#include "gfx/Sprite.h"

class CScreenOverlay {
public:
    virtual ~CScreenOverlay() { Release(); }
    BOOL Create(int anchor);
    void Release();
    // Fills the colour; does not invalidate (Show does).
    void Fill(COLORREF colour);
    void Show();
    void Hide(BOOL clear);

    CCellImage image;
    CSpriteImageSV sprite;
};

class CScreenOverlaySet {
public:
    void CreateAll();
    void ReleaseAll();
    CScreenOverlay colourScreen;
    CScreenOverlay flash;
};

extern CScreenOverlaySet g_overlays;
