#include "adv/PictureLayers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/TileSet.h"

namespace {

void CopyName(char (&out)[256], const char* name) { std::snprintf(out, sizeof(out), "%s", name ? name : ""); }

}  // namespace

void RecolourImage(CImage32* image, int hue, int saturation) {
    if (!image || !image->HasPixels()) return;
    BYTE* cells = nullptr;
    RgbToHsv(image, nullptr, &cells);
    if (!cells) return;
    const int count = image->PixelCount();
    for (int i = 0; i < count; ++i) {
        BYTE* c = cells + 4 * i;
        const int16_t h = static_cast<int16_t>(((hue % 360) + 360) % 360);
        std::memcpy(c, &h, 2);
        c[2] = static_cast<BYTE>(saturation < 0 ? 0 : saturation > 255 ? 255 : saturation);
    }
    HsvToRgb(image, nullptr, cells);
    std::free(cells);
}

BOOL CCharLayer::Load(const char* n) {
    Clear();
    char path[300];
    std::snprintf(path, sizeof(path), "data\\adv\\char\\%.255s.til", n ? n : "");
    CTileSet tiles;
    if (!tiles.Load(path) || !tiles.ToImage(&picture, &plane)) {
        picture.Destroy();
        plane.Destroy();
        return FALSE;
    }
    sprite.SetImage(&picture, 0);
    const SpriteStyle style{SPRITE_MASKED, 0, 0, -1, &plane};
    sprite.SetStyle(&style);
    sprite.PlaceAboveSV(kCharAnchor);
    loaded = 1;
    CopyName(name, n);
    return TRUE;
}

void CCharLayer::Clear() {
    hue = saturation = -1;
    alpha = 0;
    sprite.Remove();
    picture.Destroy();
    plane.Destroy();
    name[0] = '\0';
    loaded = 0;
}

void CCharLayer::SetPos(int x, int y) { sprite.SetPosXY(x, y); }

void CCharLayer::SetHsb(int h, int s) {
    if (loaded) {
        RecolourImage(&picture, h, s);
        sprite.Invalidate();
    }
    hue = h;
    saturation = s;
}

void CCharLayer::SetAlpha(int a) {
    if (loaded) {
        // 0 is the opaque picture, drawn through its plane as loaded.
        const SpriteStyle style = a == 0 ? SpriteStyle{SPRITE_MASKED, 0, 0, -1, &plane}
                                         : SpriteStyle{SPRITE_MASKED_LEVEL, a, 0, -1, &plane};
        sprite.SetStyle(&style);
    }
    alpha = a;
}

void CharLayerSet::BringToFront(int i) {
    if (i < 0 || i > 2) return;
    if (layers[i].loaded) layers[i].sprite.PlaceAboveSV(kCharAnchor);
    current = i;
}

BOOL CCgLayer::Load(const char* n) {
    Clear();
    char path[300];
    std::snprintf(path, sizeof(path), "data\\adv\\cg\\%.255s.bmp", n ? n : "");
    if (!picture.LoadBmp(path)) {
        picture.Destroy();
        return FALSE;
    }
    sprite.SetImage(&picture, 0);
    sprite.PlaceAboveSV(kCgAnchor);
    loaded = 1;
    CopyName(name, n);
    return TRUE;
}

void CCgLayer::Clear() {
    hue = saturation = -1;
    sprite.Remove();
    picture.Destroy();
    name[0] = '\0';
    loaded = 0;
}

void CCgLayer::SetHsb(int h, int s) {
    if (loaded) {
        RecolourImage(&picture, h, s);
        sprite.Invalidate();
    }
    hue = h;
    saturation = s;
}
