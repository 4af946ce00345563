// The pictures of the choice offer, the backlog and the sweetheart choice,
// drawn from the geometry tables the stages cut them with.
#include <cmath>
#include <cstdio>
#include <string>

#include "DemoData.h"
#include "Placeholders.h"
#include "adv/ChoiceGeometry.h"

namespace demodata {

namespace {

constexpr uint32_t kStateFills[4] = {0x00304878, 0x004068A8, 0x00203048, 0x00404040};
constexpr const char* kStateNames[4] = {"", "+", "*", "-"};

// Four looks of a widget side by side, each a framed panel with its name.
void Looks(Picture& p, Mask& m, const RECT& r, int cellWidth, const std::string& name) {
    const int h = r.bottom - r.top;
    for (int s = 0; s < 4; ++s)
        DrawPanel(p, &m, r.left + s * cellWidth, r.top, cellWidth, h, kStateFills[s], name + kStateNames[s]);
}

void BacklogAtlas(DemoSink& sink) {
    namespace bl = backlog_screen;
    Picture atlas(bl::kAtlasWidth, bl::kAtlasHeight, 0);
    Mask mask(bl::kAtlasWidth, bl::kAtlasHeight, 0);
    const RECT& pr = bl::kPanel;
    // The name goes above the rows, clear of the text.
    DrawPanel(atlas, &mask, pr.left, pr.top, pr.right - pr.left, 30, 0x00182838, "backlog");
    atlas.FillRect(pr.left, pr.top + 30, pr.right - pr.left, pr.bottom - pr.top - 30, 0x00182838);
    atlas.FrameRect(pr.left, pr.top, pr.right - pr.left, pr.bottom - pr.top, 0x00FFFFFF);
    mask.FillRect(pr.left, pr.top, pr.right - pr.left, pr.bottom - pr.top, 255);
    mask.FillRect(pr.left + 4, pr.top + 30, pr.right - pr.left - 8, pr.bottom - pr.top - 34, 200);
    // The track the thumb runs in, drawn on the panel.
    atlas.FrameRect(bl::kThumbX - bl::kPanelPos.x, bl::kTrackTop - bl::kPanelPos.y, bl::kThumbCellWidth,
                    bl::kTrackHeight, 0x00808080);
    Looks(atlas, mask, bl::kArrows[0], 34, "up");
    Looks(atlas, mask, bl::kArrows[1], 34, "dn");
    // The thumb's pieces: caps with a rim, a middle without.
    for (int s = 0; s < 4; ++s) {
        const int x = bl::kThumbTop.left + s * bl::kThumbCellWidth;
        const int rows = bl::kThumbPieceRows;
        atlas.FillRect(x, bl::kThumbTop.top, bl::kThumbCellWidth, 3 * rows, kStateFills[s] + 0x00202020);
        mask.FillRect(x, bl::kThumbTop.top, bl::kThumbCellWidth, 3 * rows, 255);
        atlas.FillRect(x, bl::kThumbTop.top, bl::kThumbCellWidth, 1, 0x00FFFFFF);
        atlas.FillRect(x, bl::kThumbBottom.bottom - 1, bl::kThumbCellWidth, 1, 0x00FFFFFF);
        atlas.FillRect(x, bl::kThumbTop.top, 1, 3 * rows, 0x00FFFFFF);
        atlas.FillRect(x + bl::kThumbCellWidth - 1, bl::kThumbTop.top, 1, 3 * rows, 0x00FFFFFF);
    }
    sink.Add(bl::kAtlas, kData00, PACK_LZSS, EncodeBmp24(atlas));
    sink.Add(bl::kPlane, kData00, PACK_LZSS, EncodeWm2(mask));
}

void CharaSelectPictures(DemoSink& sink) {
    namespace cs = chara_select_screen;
    Picture back(800, 600, 0x00301828);
    for (int y = 0; y < 600; y += 40) back.FillRect(0, y, 800, 1, 0x00604858);
    DrawLabel(back, 20, 20, 28, "恋人選択", 0x00FFFFFF);
    sink.Add(cs::kBackground, kData00, PACK_LZSS, EncodeBmp24(back));

    Picture atlas(cs::kAtlasWidth, cs::kAtlasHeight, 0);
    Mask mask(cs::kAtlasWidth, cs::kAtlasHeight, 0);
    for (int k = 0; k < 5; ++k) {
        DrawPanel(atlas, &mask, 0, k * cs::kCaptionCellHeight, cs::kCaptionCellWidth, cs::kCaptionCellHeight,
                  0x00503040, cs::kNames[k]);
    }
    for (int k = 0; k < cs::kButtons; ++k) Looks(atlas, mask, cs::ButtonSource(k), cs::kButtonCellWidth, cs::kNames[k]);
    sink.Add(cs::kAtlas, kData00, PACK_LZSS, EncodeBmp24(atlas));
    sink.Add(cs::kPlane, kData00, PACK_LZSS, EncodeWm2(mask));

    // The cut-ins: one figure per heroine on the left of the screen.
    static constexpr uint32_t kColours[5] = {0x00C06080, 0x006080C0, 0x0060A060, 0x00A08040, 0x008060C0};
    for (int k = 0; k < 5; ++k) {
        const int w = 480, h = 600;
        Picture tile(w, h, 0);
        Mask tileMask(w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double body = std::hypot((x - 240.0) / 200.0, (y - 420.0) / 260.0);
                const double head = std::hypot((x - 240.0) / 80.0, (y - 150.0) / 90.0);
                if (body <= 1.0 || head <= 1.0) {
                    tile.At(x, y) = kColours[k];
                    tileMask.At(x, y) = 255;
                }
            }
        DrawLabel(tile, 160, 380, 28, cs::kCutIns[k], 0x00FFFFFF);
        ApplyAlpha(tile, tileMask);
        char path[64];
        std::snprintf(path, sizeof(path), cs::kCutInFormat, cs::kCutIns[k]);
        sink.Add(path, kData00, PACK_LZSS, EncodeTil(tile, w, h));
    }
}

}  // namespace

// The choice buttons along the top of the message window's atlas.
void DrawChoiceStrip(Picture& atlas, Mask& mask) {
    namespace cs = choice_strip;
    for (int s = 0; s < 4; ++s) {
        const int x = cs::kAtlasRect.left + s * cs::kCellWidth;
        // The entry's text starts 32 pixels in: the look's name goes at the
        // right end.
        DrawPanel(atlas, &mask, x, cs::kAtlasRect.top, cs::kCellWidth, cs::kCellHeight, kStateFills[s], "");
        DrawLabel(atlas, x + cs::kCellWidth - 90, cs::kAtlasRect.top + 9, 16, std::string("choice") + kStateNames[s],
                  0x00C0C0C0);
        mask.FillRect(x + 1, cs::kAtlasRect.top + 1, cs::kCellWidth - 2, cs::kCellHeight - 2, 224);
    }
}

}  // namespace demodata

DEMODATA_GENERATOR(ChoicePictures) {
    demodata::BacklogAtlas(sink);
    demodata::CharaSelectPictures(sink);
    return true;
}
