// The scene's pictures: the full-screen picture (CG) and the three character
// layers (left, centre, right), with hue, saturation and translucency.
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"

constexpr int kCgAnchor = 3;
constexpr int kCharAnchor = 4;

class CCharLayer {
public:
    virtual ~CCharLayer() { Clear(); }
    // "data\adv\char\%s.til", its tiles side by side, drawn through their
    // coverage above screen anchor 4. FALSE (and the layer empty) when it
    // cannot be loaded.
    BOOL Load(const char* name);
    void Clear();
    void SetPos(int x, int y);
    void SetHsb(int hue, int saturation);
    void SetAlpha(int alpha);

    CCellImage picture;
    CNamedAlphaPlane plane;
    CSpriteImageSV sprite;
    int loaded = 0;
    char name[256] = {};
    int hue = -1;
    int saturation = -1;
    int alpha = 0;
};

struct CharLayerSet {
    void Clear(int i) { layers[i].Clear(); }
    void ClearAll() {
        for (CCharLayer& l : layers) l.Clear();
    }
    void BringToFront(int i);

    int current = 0;
    CCharLayer layers[3];
};

class CCgLayer {
public:
    virtual ~CCgLayer() { Clear(); }
    // "data\adv\cg\%s.bmp" above screen anchor 3.
    BOOL Load(const char* name);
    void Clear();
    void SetHsb(int hue, int saturation);

    CCellImage picture;
    CSpriteImageSV sprite;
    int scrollMode = 0;
    int loaded = 0;
    char name[256] = {};
    int hue = -1;
    int saturation = -1;
};

// Every pixel of the image given the hue (0..359) and saturation, its value
// kept.
void RecolourImage(CImage32* image, int hue, int saturation);
