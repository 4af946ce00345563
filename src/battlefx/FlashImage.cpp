/*
 * Turns a tile sheet into one picture with an alpha plane and shows it through a single sprite,
 * either cut to size or stretched about a centre. After a failed Load or a Release, the calls here
 * that style, place or hide the sprite return without touching it.
 */
#include "battlefx/FlashImage.h"

#include <algorithm>

bool CFlashImage::Load(CTileSet& sheet, int depth) {
    loaded_ = sheet.TileCount() > 0 && sheet.ToImage(&image_, &plane_) && image_.HasPixels();
    if (!loaded_) return false;
    sprite_.SetImage(&image_, 0);
    sprite_.PlaceAboveQV(depth);  // -1 leaves it on top of the world layer
    SetLevel(16);
    sprite_.Show(FALSE);
    return true;
}

void CFlashImage::SetLevel(int level) { SetStyle(SPRITE_MASKED_LEVEL, level); }

void CFlashImage::SetStyle(int style, int param) {
    if (!loaded_) return;
    const SpriteStyle s{style, param, 0, -1, &plane_};
    sprite_.SetStyle(&s);
}

void CFlashImage::Cut(int w, int h, POINT centre) {
    if (!loaded_) return;
    w = std::clamp(w, 0, image_.Width());
    h = std::clamp(h, 0, image_.Height());
    const RECT src{0, 0, w, h};
    sprite_.SetSrcRect(&src);
    // Right and bottom are left and top plus the size, so odd sizes keep their full extent: w 5 at
    // x 10 spans 8 to 13.
    const RECT dest{centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h};
    sprite_.SetDestRect(&dest);
    sprite_.Show(TRUE);
}

void CFlashImage::Grow(int w, int h, POINT centre, int level) {
    if (!loaded_) return;
    const RECT r{centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h};
    sprite_.SetDestRect(&r);
    SetLevel(level);
    sprite_.Show(TRUE);
}

void CFlashImage::Hide() {
    if (loaded_) sprite_.Show(FALSE);
}

void CFlashImage::Release() {
    if (loaded_) sprite_.Remove();
    loaded_ = false;
}
