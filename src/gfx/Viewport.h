// The battle camera: the part of the 1200x800 world that the screen shows,
// with pan, centring and zoom about its centre, kept inside the world.
#pragma once

#include "platform/Types.h"

class CViewport {
public:
    void Init(int viewW, int viewH, int worldW, int worldH);
    void MoveTo(int x, int y);
    void CenterOn(int x, int y);
    // A zoom that would make the view larger than the world is held at the
    // world's size, so the view never reaches outside the world surface.
    void Zoom(float factor);

    RECT view{0, 0, 0, 0};
    int32_t baseWidth = 0;
    int32_t baseHeight = 0;
    int32_t worldWidth = 0;
    int32_t worldHeight = 0;
    float zoom = 1.0f;
};
