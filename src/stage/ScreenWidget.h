// The toolkit screens are built from: an atlas (a colour sheet and its 8-bit
// mask), widgets cut from it by the rectangles of a screen's geometry table,
// and buttons whose looks are the widget's cells side by side (normal,
// hover, pressed, disabled).
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "stage/UIControl.h"

// Screens place their sprites above this screen anchor.
constexpr int kScreenWidgetAnchor = 8;
// The colour key of sheets without a mask.
constexpr COLORREF kWidgetKey = 0x00FF00;

class CScreenAtlas {
public:
    // Loads "name.bmp" and its mask "name.wm2", or "name@.wm2".
    BOOL Load(const char* bmpPath);
    bool HasMask() const { return hasMask; }

    CCellImage sheet;
    CNamedAlphaPlane mask;
    bool hasMask = false;
};

class CScreenWidget {
public:
    virtual ~CScreenWidget() = default;
    // Copies `rect` of the atlas into the widget's own image and plane, cut
    // into `cells` equal cells side by side, and shows cell 0 at (x, y)
    // above `anchor`: through the plane when the atlas has a mask, else with
    // the green colour key.
    BOOL Cut(CScreenAtlas* atlas, const RECT& rect, int cells, int x, int y, int anchor = kScreenWidgetAnchor);
    // Re-cuts the image into a grid of w x h cells (an atlas strip of rows
    // or a sheet of frames) and shows cell 0 at the same place, one cell
    // large.
    void UseCellGrid(int w, int h);
    void Release();

    CCellImage image;
    CAlphaPlane plane;
    CSpriteImageSV sprite;
};

// A control over a widget cut from the atlas with its four looks side by
// side; without the picture it still answers by its rectangle.
template <class Control>
class CAtlasControl : public Control {
public:
    void Build(CScreenAtlas* atlas, const RECT& source, POINT at, int id, int value, int anchor = kScreenWidgetAnchor) {
        const int w = (source.right - source.left) / 4, h = source.bottom - source.top;
        if (atlas && widget.Cut(atlas, source, 4, at.x, at.y, anchor))
            this->SetSprite(&widget.sprite, atlas->HasMask() ? static_cast<COLORREF>(-1) : kWidgetKey);
        this->SetCommandXYWH(id, value, at.x, at.y, w, h);
        this->SetState(Control::NORMAL);
    }
    CScreenWidget widget;
};

class CWidgetButton : public CUIButton {
public:
    // The widget (four looks) and the control over it, with its command.
    BOOL Build(CScreenAtlas* atlas, const RECT& cells, int x, int y, int id, int value,
               int anchor = kScreenWidgetAnchor);
    // Disabled: the disabled look and no clicks; enabled: the normal look.
    void SetEnabled(bool on);

    CScreenWidget widget;
};
