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
    // Loads the sheet alone: its widgets use the colour key.
    BOOL LoadKeyed(const char* bmpPath);
    // Loads only `part` of the sheet and of its mask, as an atlas of that
    // size, for a screen that shows a few cells of a large sheet. The part
    // is kept for the next screen that asks for it: unpacking the whole
    // sheet again would hold that screen for several frames.
    BOOL LoadPart(const char* bmpPath, const RECT& part);
    bool HasMask() const { return hasMask; }

    CCellImage sheet;
    CNamedAlphaPlane mask;
    bool hasMask = false;
    COLORREF key = kWidgetKey;  // the colour key of widgets cut without the mask

private:
    BOOL DecodePart(const char* bmpPath, const RECT& part);
    BOOL DecodeWholeSheetPart(const char* bmpPath, const RECT& part, int w, int h);
};

class CScreenWidget {
public:
    virtual ~CScreenWidget() = default;
    // Copies `rect` of the atlas into the widget's own image and plane, cut
    // into `cells` equal cells side by side, and shows cell 0 at (x, y)
    // above `anchor`: through the plane when the atlas has a mask, else with
    // the atlas's colour key.
    BOOL Cut(CScreenAtlas* atlas, const RECT& rect, int cells, int x, int y, int anchor = kScreenWidgetAnchor);
    // Cut in two steps: the copy of the pixels, which touches nothing but the
    // widget's image and plane (a screen may run it on a thread of its own
    // on a widget out of every layer), then the sprite's style, place and
    // layer, on the thread that draws.
    BOOL CutPixels(CScreenAtlas* atlas, const RECT& rect, int cells);
    void Place(const CScreenAtlas& atlas, int x, int y, int anchor = kScreenWidgetAnchor);
    // Re-cuts the image into a grid of w x h cells (an atlas strip of rows
    // or a sheet of frames) and shows cell 0 at the same place, one cell
    // large.
    void UseCellGrid(int w, int h);
    void Release();

    CCellImage image;
    CAlphaPlane plane;
    CSpriteImageSV sprite;
};

// Gives `control` the looks of `widget`, cut from `source` of the atlas as
// `cells` equal cells side by side (normal, hover, pressed, disabled) and
// shown at `at`, and its command over one cell there. Without the picture
// (no atlas, or the cut fails) the control still answers by its rectangle.
// Returns whether the picture was cut.
bool BuildAtlasControl(CUIButton& control, CScreenWidget& widget, CScreenAtlas* atlas, const RECT& source, POINT at,
                       int id, int value, int anchor = kScreenWidgetAnchor, int cells = 4);

// A screen control: a mouse control over its own widget cut from the
// atlas. Every screen builds its buttons, toggles and radios this way.
template <class Control>
class CAtlasControl : public Control {
public:
    bool Build(CScreenAtlas* atlas, const RECT& source, POINT at, int id, int value, int anchor = kScreenWidgetAnchor,
               int cells = 4) {
        return BuildAtlasControl(*this, widget, atlas, source, at, id, value, anchor, cells);
    }
    // Disabled: the disabled look and no clicks; enabled: the normal look.
    void SetEnabled(bool on) {
        this->enabled = on ? 1 : 0;
        this->SetState(on ? Control::NORMAL : Control::DISABLED);
    }
    // Shows or hides the picture, when the control has one.
    void Show(bool on) {
        if (HasPicture()) widget.sprite.Show(on ? TRUE : FALSE);
    }
    bool HasPicture() const { return widget.image.HasPixels(); }

    CScreenWidget widget;
};

// The plain button of the screens.
using CAtlasButton = CAtlasControl<CUIButton>;
