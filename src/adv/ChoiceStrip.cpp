/*
 * Cuts the choice strip out of the message window's atlas into an image and plane of its own, so
 * the atlas is needed only while Build runs.
 */
#include "adv/ChoiceStrip.h"

#include "adv/ChoiceGeometry.h"
#include "adv/MessageWindow.h"

namespace cs = choice_strip;

void CChoiceStrip::Build() {
    // Released first, so a failed load leaves no old strip behind.
    Release();
    CCellImage atlas;
    CNamedAlphaPlane atlasPlane;
    if (!atlas.LoadBmp(message_window::kAtlas)) return;
    atlasPlane.Load(message_window::kPlane);
    const RECT& r = cs::kAtlasRect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!image.Create(w, h)) return;
    image.SetCellSize(cs::kCellWidth, cs::kCellHeight);
    atlas.Draw(&image, 0, 0, &r, nullptr, static_cast<COLORREF>(-1));
    plane.Create(w, h);
    if (atlasPlane.Bytes()) CombinePlanes(0, &plane, 0, 0, &atlasPlane, &r);
}

void CChoiceStrip::Release() {
    image.Destroy();
    plane.Destroy();
}
