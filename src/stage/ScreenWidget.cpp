#include "stage/ScreenWidget.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "gfx/ArchivedBmpPart.h"
#include "gfx/AssetCache.h"

namespace {

// The names a sheet's mask may have: "name.wm2", else "name@.wm2".
std::array<std::string, 2> MaskPathsOf(const char* bmpPath) {
    std::string base(bmpPath);
    if (size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    return {base + ".wm2", base + "@.wm2"};
}

}  // namespace

BOOL CScreenAtlas::Load(const char* bmpPath) {
    if (!sheet.LoadBmp(bmpPath)) return FALSE;
    const auto masks = MaskPathsOf(bmpPath);
    hasMask = mask.Load(masks[0].c_str()) || mask.Load(masks[1].c_str());
    return TRUE;
}

BOOL CScreenAtlas::LoadKeyed(const char* bmpPath) {
    hasMask = false;
    return sheet.LoadBmp(bmpPath);
}

BOOL CScreenAtlas::LoadPart(const char* bmpPath, const RECT& part) {
    const int w = part.right - part.left, h = part.bottom - part.top;
    if (!bmpPath || w <= 0 || h <= 0) return FALSE;
    CDataFile file(bmpPath);
    std::string cacheKey;
    const bool kept = gfx_cache::KeyOf(file, &cacheKey);
    char where[64];
    std::snprintf(where, sizeof(where), "#%d,%d,%d,%d", part.left, part.top, w, h);
    cacheKey += where;
    sheet.Destroy();  // an atlas loaded before takes the part in place of its sheet
    // A kept part: its pixels and its mask (an empty plane for a sheet
    // without one).
    auto pixels = kept ? gfx_cache::Pictures().Find(cacheKey) : nullptr;
    auto plane = kept ? gfx_cache::Planes().Find(cacheKey) : nullptr;
    if (pixels && plane && pixels->width == w && pixels->height == h && sheet.Create(w, h)) {
        std::memcpy(sheet.Pixels(), pixels->Pixels(), pixels->Bytes());
        hasMask = plane->Bytes() != 0;
        if (!hasMask) return TRUE;
        if (mask.TakeBytes(w, h, plane->Data())) return TRUE;
        sheet.Destroy();
    }
    if (!DecodePart(bmpPath, part)) return FALSE;
    if (!kept) return TRUE;
    auto keptPixels = std::make_shared<gfx_cache::DecodedPicture>(w, h);
    auto keptPlane = std::make_shared<gfx_cache::DecodedPlane>(hasMask ? w : 0, hasMask ? h : 0);
    if (!keptPixels->pixels.Data() || (hasMask && !keptPlane->block.Data())) return TRUE;
    std::memcpy(keptPixels->pixels.Data(), sheet.Pixels(), keptPixels->Bytes());
    if (hasMask) std::memcpy(keptPlane->block.Data(), mask.Bytes(), keptPlane->Bytes());
    gfx_cache::Pictures().Insert(cacheKey, std::move(keptPixels));
    gfx_cache::Planes().Insert(cacheKey, std::move(keptPlane));
    return TRUE;
}

namespace {

// A plane read straight from its file, kept by no cache: a large sheet's
// whole mask would push the planes that screens ask for again out of it.
bool LoadPlaneOnce(const std::string& path, CNamedAlphaPlane* plane) {
    CDataFile file(path.c_str());
    return g_archiveManager.ReadFile(&file) && file.data && plane->LoadMemory(path.c_str(), file.data, file.size);
}

}  // namespace

// The sheet read whole, for a part that cannot be read from its rows alone.
BOOL CScreenAtlas::DecodeWholeSheetPart(const char* bmpPath, const RECT& part, int w, int h) {
    CDataFile file(bmpPath);
    if (!g_archiveManager.ReadFile(&file) || !file.data) return FALSE;
    if (sheet.LoadBmpMemoryPart(file.data, file.size, part)) return TRUE;
    // A part reaching outside the sheet: what lies inside, over black.
    CCellImage whole;
    if (!whole.LoadBmpMemory(file.data, file.size) || !sheet.Create(w, h)) return FALSE;
    whole.Draw(&sheet, 0, 0, &part, nullptr, static_cast<COLORREF>(-1));
    return TRUE;
}

// The part's rows alone are converted, and neither the whole sheet nor its
// mask is kept: either would push the pictures that every visit to a screen
// asks for again out of the cache.
BOOL CScreenAtlas::DecodePart(const char* bmpPath, const RECT& part) {
    const int w = part.right - part.left, h = part.bottom - part.top;
    if (!LoadArchivedBmpPart(bmpPath, part, &sheet) && !DecodeWholeSheetPart(bmpPath, part, w, h)) return FALSE;
    const auto masks = MaskPathsOf(bmpPath);
    CNamedAlphaPlane wholeMask;
    hasMask = LoadPlaneOnce(masks[0], &wholeMask) || LoadPlaneOnce(masks[1], &wholeMask);
    return !hasMask || (mask.Create(w, h) && CombinePlanes(0, &mask, 0, 0, &wholeMask, &part));
}

BOOL CScreenWidget::Cut(CScreenAtlas* atlas, const RECT& rect, int cells, int x, int y, int anchor) {
    Release();
    if (!CutPixels(atlas, rect, cells)) return FALSE;
    Place(*atlas, x, y, anchor);
    return TRUE;
}

BOOL CScreenWidget::CutPixels(CScreenAtlas* atlas, const RECT& rect, int cells) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (!atlas || w <= 0 || h <= 0 || cells <= 0 || !image.Create(w, h)) return FALSE;
    image.SetCellSize(w / cells, h);
    atlas->sheet.Draw(&image, 0, 0, &rect, nullptr, static_cast<COLORREF>(-1));
    if (atlas->HasMask()) {
        plane.Create(w, h);
        CombinePlanes(0, &plane, 0, 0, &atlas->mask, &rect);
    }
    return TRUE;
}

void CScreenWidget::Place(const CScreenAtlas& atlas, int x, int y, int anchor) {
    SpriteStyle style;
    if (atlas.HasMask()) {
        style.style = SPRITE_MASKED;
        style.aux = &plane;
    } else {
        style.style = SPRITE_COPY;
        style.colourKey = static_cast<int32_t>(atlas.key);
    }
    sprite.SetImage(&image, 0);
    sprite.SetStyle(&style);
    sprite.SetPosXY(x, y);
    sprite.PlaceAboveSV(anchor);
}

void CScreenWidget::UseCellGrid(int w, int h) {
    if (w <= 0 || h <= 0) return;
    image.SetCellSize(w, h);
    sprite.SetCell(0);
    const RECT dest{sprite.dest.left, sprite.dest.top, sprite.dest.left + w, sprite.dest.top + h};
    sprite.SetDestRect(&dest);
}

void CScreenWidget::Release() {
    sprite.Remove();
    image.Destroy();
    plane.Destroy();
}

bool BuildAtlasControl(CUIButton& control, CScreenWidget& widget, CScreenAtlas* atlas, const RECT& source, POINT at,
                       int id, int value, int anchor, int cells) {
    const bool cut = atlas && widget.Cut(atlas, source, cells, at.x, at.y, anchor);
    if (cut) control.SetSprite(&widget.sprite, atlas->HasMask() ? static_cast<COLORREF>(-1) : atlas->key);
    const int w = cells > 0 ? (source.right - source.left) / cells : 0;
    control.SetCommandXYWH(id, value, at.x, at.y, w, source.bottom - source.top);
    control.SetState(CUIButton::NORMAL);
    return cut;
}
