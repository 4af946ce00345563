// Copying an atlas cell with its alpha plane, and drawing decimal numbers
// from a digit strip.
#pragma once

#include "platform/Types.h"

class CAlphaPlane;
class CCellImage;

void CopyImageAndPlane(CCellImage* dstImage, CCellImage* srcImage, CAlphaPlane* dstPlane, CAlphaPlane* srcPlane,
                       const RECT* srcRect, int planeMode);
void CopyImageAndPlaneAt(CCellImage* dstImage, CCellImage* srcImage, CAlphaPlane* dstPlane, CAlphaPlane* srcPlane,
                         int x, int y, const RECT* srcRect, int planeMode);

// The decimal value right-aligned in a field of `digits` cells from x, each
// character `advance` pixels after the last (-1: the strip's cell width).
// A minus sign is not a digit of the strip and is not drawn: its place stays
// empty.
BOOL DrawNumber(CCellImage* target, int x, int y, int value, int digits, int advance, CCellImage* digitStrip,
                CAlphaPlane* digitPlane);
// The same into an image (black as colour key) and its plane (added).
void DrawNumberToImage(CCellImage* target, CAlphaPlane* targetPlane, CCellImage* digitStrip, CAlphaPlane* digitPlane,
                       int x, int y, int value, int digits, int advance);
