#pragma once

#include <cstdint>

#include "platform/Types.h"
#include "stage/ScreenWidget.h"
#include "stage/UIControl.h"

// The rows of a party screen's list: row j shows a piece of a sheet (four
// looks of 250 x 30) at its place, and its button answers while shown.
class CListRows {
public:
    static constexpr int kMaxRows = 11;
    void Init(int rows, int commandId, CUIControlList& controls);
    void HideAll();
    void Show(int j, CScreenAtlas* sheet, const RECT& source);
    // The shown row under p, or -1.
    int RowAt(POINT p) const;

    int32_t rows = 0;
    CScreenWidget picture[kMaxRows];
    CUIButton button[kMaxRows];
};
