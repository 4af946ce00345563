/*
 * Moves and resizes the view rectangle, with every change after Init passed through Clamped to
 * hold it inside the world. Init sets the base and world sizes that the other calls read, so it
 * comes first.
 */
#include "gfx/Viewport.h"

#include <algorithm>

namespace {

// The view of size w x h with its top-left at (x, y), kept inside the world.
RECT Clamped(int x, int y, int w, int h, int worldW, int worldH) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Runs after the lower bound and overrides it: in a world 1200 wide, an 800-wide view asked to
    // x = 500 lands at 400.
    if (x + w > worldW) x = worldW - w;
    if (y + h > worldH) y = worldH - h;
    return RECT{x, y, x + w, y + h};
}

}  // namespace

void CViewport::Init(int viewW, int viewH, int worldW, int worldH) {
    view = RECT{0, 0, viewW, viewH};
    baseWidth = viewW;
    baseHeight = viewH;
    worldWidth = worldW;
    worldHeight = worldH;
    zoom = 1.0f;
}

void CViewport::MoveTo(int x, int y) {
    view = Clamped(x, y, view.right - view.left, view.bottom - view.top, worldWidth, worldHeight);
}

void CViewport::CenterOn(int x, int y) { MoveTo(x - (view.right - view.left) / 2, y - (view.bottom - view.top) / 2); }

void CViewport::Zoom(float factor) {
    // Scales the base size, not the current one, so repeated zooms do not compound.
    int w = static_cast<int>(baseWidth * static_cast<double>(factor));
    int h = static_cast<int>(baseHeight * static_cast<double>(factor));
    w = std::clamp(w, 1, std::max(worldWidth, 1));
    h = std::clamp(h, 1, std::max(worldHeight, 1));
    const int left = view.left + (view.right - view.left) / 2 - w / 2;
    const int top = view.top + (view.bottom - view.top) / 2 - h / 2;
    view = Clamped(left, top, w, h, worldWidth, worldHeight);
    zoom = factor;
}
