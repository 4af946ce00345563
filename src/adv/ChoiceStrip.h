// The choice buttons' picture: a strip of four looks (normal, hover,
// pressed, disabled) and its coverage, copied from the message window's
// atlas when the scene is reset.
#pragma once

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"

class CChoiceStrip {
public:
    // Copies the strip from "data\adv\talk\mes1.bmp" and its plane; a
    // missing atlas leaves the strip empty.
    void Build();
    void Release();
    bool Built() const { return image.HasPixels(); }

    CCellImage image;
    CAlphaPlane plane;
};
