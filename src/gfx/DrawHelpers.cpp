/*
 * Copies image cells together with their alpha planes, and draws decimal numbers from a strip of
 * digit cells. Both number routines go through LayOut, which turns the value into text, works out
 * each character's place and passes every digit's cell rectangle to the caller's lambda, so only
 * the drawing step differs between them. Image and plane are handled separately in the copies:
 * either pair may be missing and the other is still processed.
 */
#include "gfx/DrawHelpers.h"

#include <cstdio>
#include <cstring>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"

void CopyImageAndPlane(CCellImage* dstImage, CCellImage* srcImage, CAlphaPlane* dstPlane, CAlphaPlane* srcPlane,
                       const RECT* srcRect, int planeMode) {
    CopyImageAndPlaneAt(dstImage, srcImage, dstPlane, srcPlane, 0, 0, srcRect, planeMode);
}

void CopyImageAndPlaneAt(CCellImage* dstImage, CCellImage* srcImage, CAlphaPlane* dstPlane, CAlphaPlane* srcPlane,
                         int x, int y, const RECT* srcRect, int planeMode) {
    if (dstImage && srcImage) srcImage->Draw(dstImage, x, y, srcRect, nullptr, static_cast<COLORREF>(-1));
    if (dstPlane && srcPlane) CombinePlanes(planeMode, dstPlane, x, y, srcPlane, srcRect);
}

namespace {

// Walks the characters of the number at their places; f(x, cell rect) for
// every digit (the minus sign keeps its place and draws nothing).
template <class F>
void LayOut(int x, int value, int digits, int advance, CCellImage* strip, F f) {
    // Enough for any 32-bit value: "-2147483648" takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    const int len = static_cast<int>(std::strlen(text));
    if (advance == -1) {
        int cell[2];
        strip->GetCellSize(cell);
        advance = cell[0];
    }
    // With x 100, digits 5 and advance 8, the value 42 starts at 100 + 8 * 3 = 124 and ends at
    // 140, the field's right edge. A value longer than the field makes the offset negative and
    // spills to the left of x.
    x += advance * (digits - len);
    for (int i = 0; i < len; ++i, x += advance) {
        if (text[i] < '0' || text[i] > '9') continue;
        RECT r;
        if (strip->GetCellRect(text[i] - '0', &r)) f(x, r);
    }
}

}  // namespace

BOOL DrawNumber(CCellImage* target, int x, int y, int value, int digits, int advance, CCellImage* digitStrip,
                CAlphaPlane* digitPlane) {
    if (!target || !digitStrip) return FALSE;
    // Holds the outcome of the last digit drawn, and stays FALSE when no digit had a cell.
    BOOL result = FALSE;
    LayOut(x, value, digits, advance, digitStrip, [&](int cx, const RECT& cell) {
        if (digitPlane)
            result = digitStrip->DrawMasked(target, cx, y, &cell, nullptr, static_cast<COLORREF>(-1), digitPlane);
        else result = digitStrip->Draw(target, cx, y, &cell, nullptr, static_cast<COLORREF>(-1));
    });
    return result;
}

void DrawNumberToImage(CCellImage* target, CAlphaPlane* targetPlane, CCellImage* digitStrip, CAlphaPlane* digitPlane,
                       int x, int y, int value, int digits, int advance) {
    if (!target || !digitStrip) return;
    LayOut(x, value, digits, advance, digitStrip, [&](int cx, const RECT& cell) {
        digitStrip->Draw(target, cx, y, &cell, nullptr, 0);
        if (targetPlane && digitPlane) CombinePlanes(1, targetPlane, cx, y, digitPlane, &cell);
    });
}
