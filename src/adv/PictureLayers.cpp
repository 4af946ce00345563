/*
 * Loads, recolours and stacks the pictures of a scene. A layer's Load clears the layer, reads the
 * file, hands the picture to the sprite and places it above its anchor; only then does the layer
 * count as loaded. Hue, saturation and alpha belong to the loaded picture, since Clear resets
 * them, so they must be set after each Load.
 */
#include "adv/PictureLayers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/TileSet.h"

namespace {

void CopyName(char (&out)[256], const char* name) { std::snprintf(out, sizeof(out), "%s", name ? name : ""); }

}  // namespace

void RecolourImage(CImage32* image, int hue, int saturation) {
    if (!image || !image->HasPixels()) return;
    // Every pixel takes the one hue and saturation and keeps its value (its
    // largest channel), so its colour is one of 256: worked out once each.
    const int h = ((hue % 360) + 360) % 360;
    const int s = saturation < 0 ? 0 : saturation > 255 ? 255 : saturation;
    uint32_t byValue[256];
    for (int v = 0; v < 256; ++v) byValue[v] = HsvPixel(h, s, v);
    uint32_t* p = image->Pixels();
    for (int i = 0, n = image->PixelCount(); i < n; ++i) {
        const uint32_t x = p[i];
        const uint32_t v = std::max({x & 0xFF, (x >> 8) & 0xFF, (x >> 16) & 0xFF});
        // The top byte is kept as it was. For 0xFF204060 the largest channel is 0x60, so entry 96
        // supplies the new colour.
        p[i] = (x & 0xFF000000u) | byValue[v];
    }
}

BOOL CCharLayer::Load(const char* n) {
    // The name passed in must not be this layer's own name buffer, because Clear empties it before
    // the path is made.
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
        // The pixels are rewritten in place; only loading the picture again brings its own colours
        // back.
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
    // Placing the sprite at the shared anchor again puts it above the other character layers. The
    // index becomes current even when its layer is empty.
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
