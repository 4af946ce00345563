// The magic learning screen's pictures, drawn from the screen's geometry
// table: the background, the atlas of icons, tabs, panels and digits, the
// added frames and connectors, the descriptions and banners, the learn
// effect, the cell mask, the girls' portrait sheets, and its sounds.
#include <cmath>
#include <string>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "OggWriter.h"
#include "training/MagicLearnGeometry.h"

namespace {

namespace ml = magic_learn_screen;
using namespace demodata;

// The tables here are indexed by tree number: the loops run to magic_tree::kTrees, so that count
// must not exceed these five letters or the five colours in DrawPortrait.
constexpr const char* kGirlLetters[5] = {"A", "B", "C", "D", "F"};
constexpr uint32_t kDim = 0x00404850, kLit = 0x00FFD060;

// The icons: a row of looks per kind, dim to bright, the last the learned one.
void DrawIcons(Picture& p, Mask& m) {
    for (int k = 0; k < magic_tree::kKinds; ++k) {
        const RECT r = ml::IconSource(k);
        for (int f = 0; f < ml::kIconFrames; ++f) {
            // Each look adds 0x14 to all three channels: f = 0 gives 0x202020 and f = 6 gives
            // 0x989898. The sums stay below 0x100 up to f = 11; beyond that a channel would carry
            // into its neighbour. Look 7 leaves the grey ramp for gold.
            const uint32_t level = f == 7 ? 0x00C09020 : 0x00202020 + 0x00141414 * f;
            DrawPanel(p, &m, r.left + f * ml::kIconSize, r.top, ml::kIconSize, ml::kIconSize, level, std::to_string(k));
        }
    }
}

void Line(Picture& p, int x, int y, int w, int h, uint32_t colour) { p.FillRect(x, y, w, h, colour); }

// The connectors: horizontal, tee, corner and vertical lines, dim and lit.
void DrawConnectors(Picture& p) {
    const int x0 = ml::kConnectorFrames.left, y0 = ml::kConnectorFrames.top;
    // mid and cx are the top and left of a 4-pixel line centred in the frame: a frame 40 high puts
    // mid at 18, so the line covers rows 18 to 21.
    const int cw = ml::kConnectorWidth, ch = ml::kConnectorHeight, mid = ch / 2 - 2, cx = cw / 2 - 2;
    // Each arm runs through the 4x4 square at the centre, so arms meet without a notch. They are
    // painted left, right, up, down, and the last one present colours that square: frame 3 has a
    // lit bar with a dim centre and stem, frame 4 a lit path turning down. The colour of an absent
    // arm is not read, hence the zeros below.
    auto frame = [&](int f, bool left, bool right, bool up, bool down, uint32_t l, uint32_t r, uint32_t u, uint32_t d) {
        const int x = x0 + f * cw;
        if (left) Line(p, x, y0 + mid, cx + 4, 4, l);
        if (right) Line(p, x + cx, y0 + mid, cw - cx, 4, r);
        if (up) Line(p, x + cx, y0, 4, mid + 4, u);
        if (down) Line(p, x + cx, y0 + mid, 4, ch - mid, d);
    };
    frame(0, true, true, false, false, kDim, kDim, 0, 0);
    frame(1, true, true, false, false, kLit, kLit, 0, 0);
    frame(2, true, true, false, true, kDim, kDim, 0, kDim);
    frame(3, true, true, false, true, kLit, kLit, 0, kDim);
    frame(4, true, true, false, true, kLit, kDim, 0, kLit);
    frame(5, true, true, false, true, kLit, kLit, 0, kLit);
    frame(6, false, true, true, false, 0, kDim, kDim, 0);
    frame(7, false, true, true, false, 0, kLit, kLit, 0);
    frame(8, false, false, true, true, 0, 0, kDim, kDim);
    frame(9, false, false, true, true, 0, 0, kLit, kLit);
}

// The cell frames: the magic cell, six blink levels, a junction dim and lit.
void DrawCellFrames(Picture& p) {
    const int s = ml::kCellFrameSize;
    for (int f = 0; f < ml::kCellFrameCount; ++f) {
        const int x = ml::kCellFrames.left + f * s, y = ml::kCellFrames.top;
        // Frames from kJunctionFrame on hold a 16x16 block at the centre instead of an outline,
        // and skip the blink ramp below.
        if (f >= ml::kJunctionFrame) {
            p.FillRect(x + s / 2 - 8, y + s / 2 - 8, 16, 16, f == ml::kLitJunctionFrame ? kLit : kDim);
            continue;
        }
        // The outline brightens with the frame number: f = 0 gives 0x101830, f = 5 gives 0x746880.
        const uint32_t level = 0x00101830 + 0x00141010 * f;
        // Three nested one-pixel frames make a 3-pixel border. Each moves in by one and shrinks by
        // two, so the right and bottom edges close in as well; the border starts 20 pixels inside
        // the cell.
        for (int i = 0; i < 3; ++i) p.FrameRect(x + 20 + i, y + 20 + i, s - 40 - 2 * i, s - 40 - 2 * i, level);
    }
}

// Lays out one row per variant and one column per animation frame, each holding a ring that grows
// with the frame number.
void DrawEffect(Picture& p) {
    // The array takes its size from kEffectVariants: a fifth variant without a colour here would
    // be zero and draw black on black.
    constexpr uint32_t kVariant[ml::kEffectVariants] = {0x00FF6020, 0x0020A0FF, 0x0040FF60, 0x00C060FF};
    const int s = ml::kEffectSize;
    for (int v = 0; v < ml::kEffectVariants; ++v) {
        for (int f = 0; f < ml::kEffectFrames; ++f) {
            // The ring's middle line moves out 8.5 pixels a frame: 10 at f = 0, 44 at f = 4.
            const double radius = 10 + 8.5 * f;
            const int ox = f * s, oy = v * s;
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    const double d = std::hypot(x - s / 2.0, y - s / 2.0);
                    // The ring is just under 12 pixels thick, for f = 0 the distances between 4
                    // and 16. As x and y stay inside the tile, a ring too large for it is cut at
                    // the edge and doesn't spill into the next frame.
                    if (std::fabs(d - radius) < 6) p.At(ox + x, oy + y) = kVariant[v];
                }
        }
    }
}

// Draws one girl's tiles side by side in a single row, which is the order EncodeTil numbers them
// in. Colour goes to the sheet and coverage to the mask until both are joined at the end.
void DrawPortrait(DemoSink& sink, int girl) {
    const int w = ml::kPortraitWidth, h = ml::kPortraitHeight, n = ml::kPortraitTiles;
    Picture sheet(w * n, h, 0);
    Mask mask(w * n, h, 0);
    constexpr uint32_t kColours[5] = {0x00E07090, 0x0070A0E0, 0x0090D070, 0x00D0A050, 0x00A080E0};
    for (int t = 0; t < n; ++t) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A value of at most 1 lies inside the ellipse. The body spans rows 115 to 305 and
                // the head rows 15 to 145, so they overlap and form one silhouette.
                const double body = std::hypot((x - w / 2.0) / (w * 0.45), (y - 210.0) / 95.0);
                const double head = std::hypot((x - w / 2.0) / 55.0, (y - 80.0) / 65.0);
                if (body <= 1.0 || head <= 1.0) {
                    sheet.At(t * w + x, y) = kColours[girl];
                    mask.At(t * w + x, y) = 255;
                }
            }
        // The mouth opens and closes as the tiles run.
        sheet.FillRect(t * w + w / 2 - 12, 110, 24, 2 + 3 * (t % 4), 0x00400010);
        DrawLabel(sheet, t * w + 40, 200, 22, std::string("GIRL ") + kGirlLetters[girl] + " " + std::to_string(t),
                  0x00FFFFFF);
    }
    // This has to follow all drawing and precede the encoding: the colours drawn above have a zero
    // high byte, which EncodeTil would take as fully transparent.
    ApplyAlpha(sheet, mask);
    sink.Add(std::string(ml::kPortraitFolder) + ml::kPortraits[girl], kData01, PACK_LZSS, EncodeTil(sheet, w, h));
}

}  // namespace

DEMODATA_GENERATOR(MagicLearnPictures) {
    Picture bg(800, 600, 0x00141830);
    DrawLabel(bg, 20, 20, 28, "MAGIC LEARNING", 0x00FFFFFF);
    sink.Add(ml::kBackground, kData01, PACK_LZSS, EncodeBmp24(bg));

    // Atlas and mask share one size and one set of coordinates, since they are written as separate
    // files. Anything drawn into the atlas that should show needs its coverage in the mask at the
    // same place.
    Picture atlas(ml::kAtlasWidth, ml::kAtlasHeight, 0);
    Mask mask(ml::kAtlasWidth, ml::kAtlasHeight, 0);
    DrawIcons(atlas, mask);
    for (int k = 0; k < magic_tree::kTrees; ++k)
        Looks(atlas, mask, ml::TabSource(k), std::string("GIRL ") + kGirlLetters[k]);
    Looks(atlas, mask, ml::kBack, "BACK");
    // Each girl's panel: the lower part holds the description and the
    // numbers; the upper part lies over the tree's last row and stays clear.
    const int clear = ml::kDescriptionPos.y - ml::kPanelPos.y - 4;
    for (int g = 0; g < magic_tree::kTrees; ++g) {
        // The panels are stacked downwards in tree order, one panel height apart.
        const int top = ml::kPanel.top + g * ml::kPanelHeight;
        DrawPanel(atlas, &mask, ml::kPanel.left, top + clear, ml::kPanelWidth, ml::kPanelHeight - clear, 0x00283048,
                  "");
        DrawLabel(atlas, ml::kPanel.left + 430, top + clear + 6, 14,
                  std::string("GIRL ") + kGirlLetters[g] + "  NEED  HAVE", 0x00FFFFFF, &mask);
    }
    Digits(atlas, mask, ml::kDigits1, ml::kDigitWidth, ml::kDigitHeight, 0x00FFD040);
    Digits(atlas, mask, ml::kDigits2, ml::kDigitWidth, ml::kDigitHeight, 0x0080FF80);
    sink.Add(ml::kAtlas, kData01, PACK_LZSS, EncodeBmp24(atlas));
    sink.Add("data\\adv\\learn\\mgc_frame.wm2", kData01, PACK_LZSS, EncodeWm2(mask));

    Picture frames(ml::kFramesWidth, ml::kFramesHeight, 0);
    DrawCellFrames(frames);
    DrawConnectors(frames);
    sink.Add(ml::kFrames, kData01, PACK_LZSS, EncodeBmp24(frames));

    Picture help(ml::kHelpWidth, ml::kHelpHeight, 0);
    Mask helpMask(ml::kHelpWidth, ml::kHelpHeight, 0);
    // Cells come in pairs, so n / 2 is the magic and the odd cell its learned form: n = 5 reads
    // "MAGIC 2 (learned: upgrade)". The banners below pair up the same way.
    Cells(help, &helpMask, ml::kDescription, ml::kDescriptionWidth, ml::kDescriptionHeight, 0x00203828,
          [](int n) { return "MAGIC " + std::to_string(n / 2) + (n % 2 ? " (learned: upgrade)" : " description"); });
    Cells(help, &helpMask, ml::kBanner, ml::kBannerWidth, ml::kBannerHeight, 0x00602030,
          [](int n) { return (n % 2 ? "UPGRADED MAGIC " : "LEARNED MAGIC ") + std::to_string(n / 2); });
    sink.Add(ml::kHelp, kData01, PACK_LZSS, EncodeBmp24(help));
    sink.Add("data\\adv\\learn\\mgc_help.wm2", kData01, PACK_LZSS, EncodeWm2(helpMask));

    Picture effect(ml::kEffectWidth, ml::kEffectHeight, 0);
    DrawEffect(effect);
    sink.Add(ml::kEffect, kData01, PACK_LZSS, EncodeBmp24(effect));

    // White outside the round cell.
    Picture cell(ml::kHotspotSize, ml::kHotspotSize, 0x00FFFFFF);
    // Distances are taken from pixel centres, hence the 0.5, which keeps the disc symmetric in
    // both directions.
    const double r = ml::kHotspotSize / 2.0;
    for (int y = 0; y < ml::kHotspotSize; ++y)
        for (int x = 0; x < ml::kHotspotSize; ++x)
            if (std::hypot(x + 0.5 - r, y + 0.5 - r) <= r) cell.At(x, y) = 0;
    sink.Add(ml::kClickable, kData01, PACK_LZSS, EncodeBmp24(cell));

    for (int g = 0; g < magic_tree::kTrees; ++g) DrawPortrait(sink, g);
    return true;
}

// A sound that cannot be encoded is recorded in the sink and the rest are still made; the result
// is then read from the sink's error list.
DEMODATA_GENERATOR(MagicLearnSounds) {
    auto add = [&](const std::string& path, std::vector<double> notes, double seconds) {
        auto bytes = EncodeOggVorbis(SynthesizeNotes(notes, seconds, 1, 22050), 1, 22050);
        if (bytes.empty()) sink.Fail("cannot encode " + path);
        else sink.Add(path, kData00, PACK_PLAIN, std::move(bytes));
    };
    add(std::string("data\\audio\\se\\") + ml::kSeRefused + ".ogg", {180.0}, 0.2);
    add(std::string("data\\audio\\se\\") + ml::kSeEffect + ".ogg", {523.25, 659.25, 783.99}, 0.45);
    add(std::string("data\\audio\\se\\") + ml::kSeBanner + ".ogg", {1046.5, 783.99}, 0.3);
    // Each girl speaks two notes, 30 Hz higher than the girl before: g = 2 gets 360 and 420 Hz.
    for (int g = 0; g < magic_tree::kTrees; ++g)
        add(std::string("data\\audio\\voice\\") + ml::kVoices[g] + ".ogg", {300.0 + 30 * g, 360.0 + 30 * g}, 0.5);
    return sink.errors.empty();
}
