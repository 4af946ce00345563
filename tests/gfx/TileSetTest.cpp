/*
 * Builds tile files in memory, parses them into a CTileSet and compares what its draw calls leave
 * in small images with pixel values worked out by hand. The input comes from an encoder fed with
 * generated sheets, or from 32-bit words written out directly where the layout itself is under
 * test. Drawing tests fill a fresh image with a marker colour, so a pixel that should stay
 * untouched is told apart from one drawn black. The clipping and pixel-result tests run once per
 * setting of PathChoice and expect identical results from both.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GfxTestUtil.h"
#include "ImageWriters.h"
#include "gfx/TileSet.h"

using namespace gfx_test;

namespace {

// A sheet of columns x rows tiles; pixel (x, y) of tile t is
// alpha << 24 | t << 16 | y << 8 | x, with the alpha from fn.
demodata::Picture Sheet(int tw, int th, int columns, int rows, const std::function<uint32_t(int, int, int)>& alpha) {
    // Tiles are numbered row by row: in a 2 x 2 sheet tile 3 starts at column 1, row 1. Each
    // coordinate has one byte, so a wrong pixel in a failed comparison tells which tile, row and
    // column it came from.
    demodata::Picture p(tw * columns, th * rows);
    for (int t = 0; t < columns * rows; ++t)
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                p.At((t % columns) * tw + x, (t / columns) * th + y) =
                    (alpha(t, x, y) << 24) | uint32_t(t << 16) | uint32_t(y << 8) | uint32_t(x);
    return p;
}

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper; the calling
// test runs on.
void Parse(CTileSet& set, const std::vector<uint8_t>& f) { ASSERT_TRUE(set.Parse(f.data(), f.size())); }

}  // namespace

TEST(TileSet, ParseAndToImage) {
    // 4 tiles of 32 x 48, opaque except a transparent left margin of t columns.
    auto f = demodata::EncodeTil(Sheet(32, 48, 2, 2, [](int t, int x, int) { return x < t ? 0u : 200u; }), 32, 48);
    CTileSet set;
    Parse(set, f);
    EXPECT_EQ(set.TileCount(), 4);
    EXPECT_EQ(set.FileSize(), int(f.size()));
    CCellImage img;
    CAlphaPlane plane;
    ASSERT_TRUE(set.ToImage(&img, &plane));
    // The 2 x 2 sheet comes out as one strip: 4 tiles of 32 make 128 wide and one tile high, so
    // tile t starts at x = 32 * t.
    EXPECT_EQ(img.Width(), 128);
    EXPECT_EQ(img.Height(), 48);
    EXPECT_EQ(plane.Width(), 128);
    EXPECT_EQ(At(img, 3 * 32 + 2, 0), 0u);         // margin of tile 3: black
    EXPECT_EQ(At(img, 3 * 32 + 3, 5), 0x030503u);  // high byte 0
    // Last column and row of tile 1: x 31 is 0x1F and y 47 is 0x2F.
    EXPECT_EQ(At(img, 1 * 32 + 31, 47), 0x012F1Fu);
    EXPECT_EQ(plane.Get(3 * 32 + 2, 0), 0);
    EXPECT_EQ(plane.Get(3 * 32 + 3, 0), 200);
    // A set that has parsed nothing has no image to give, and the plane argument may be null.
    CTileSet empty;
    EXPECT_FALSE(empty.ToImage(&img, nullptr));
}

TEST(TileSet, ClippedDrawKeepsPositions) {
    auto f = demodata::EncodeTil(Sheet(4, 2, 1, 1, [](int, int, int) { return 255u; }), 4, 2);
    CTileSet set;
    Parse(set, f);
    for (bool fast : {false, true}) {
        PathChoice path(fast);
        CCellImage dst;
        MakeImage(dst, 3, 3, 0xDEAD);
        EXPECT_TRUE(set.Draw(&dst, -2, 2, 0, nullptr));
        // At (-2, 2) tile columns 2 and 3 land on x 0 and 1, and only tile row 0 is still inside
        // the image. Clipping must skip source pixels, not shift the tile, or 0 and 1 would show
        // here.
        EXPECT_EQ(Words(dst), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD, 2, 3, 0xDEAD}));
        RECT clip{0, 0, 2, 3};
        MakeImage(dst, 3, 3, 0xDEAD);
        EXPECT_TRUE(set.DrawBlend(&dst, 0, 0, 0, &clip));
        // The clip's right edge is exclusive: columns 0 and 1 are drawn, column 2 keeps the
        // marker.
        EXPECT_EQ(Words(dst), (std::vector<uint32_t>{0, 1, 0xDEAD, 0x100, 0x101, 0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD}));
        // With one tile, index 0 is the only valid one; 1 and -1 are refused.
        EXPECT_FALSE(set.Draw(&dst, 0, 0, 1, nullptr));
        EXPECT_FALSE(set.DrawWipe(&dst, 0, 0, -1, nullptr, 100));
    }
}

TEST(TileSet, UnusedRowAdvancesByItsRecordSize) {
    std::vector<uint8_t> f;
    // The 20-byte header: after the first word come the sheet's width and height, then the tile's,
    // giving a single 2 x 2 tile.
    for (uint32_t v : {0u, 2u, 2u, 2u, 2u}) Put32(f, v);
    // Row 0: unused, 24 bytes long (8 bytes of padding that look like a run).
    for (uint32_t v : {24u, 0u, 0u, 2u, 0xFF111111u, 0xFF222222u}) Put32(f, v);
    // Row 1: a run of one pixel at column 1.
    for (uint32_t v : {20u, 1u, 1u, 1u, 0xFF333333u}) Put32(f, v);
    CTileSet set;
    Parse(set, f);
    CCellImage dst;
    MakeImage(dst, 2, 2, 0xDEAD);
    set.Draw(&dst, 0, 0, 0, nullptr);
    // Row 1 is found only by stepping the full 24 bytes; stepping just the 16 bytes before the
    // pixels would take 0xFF111111 for the next record size.
    EXPECT_EQ(Words(dst), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD, 0x333333}));
}

TEST(TileSet, RendererPixelResults) {
    struct Case {
        const char* name;
        uint32_t tile, dst;
        std::function<void(CTileSet&, CCellImage&)> draw;
        uint32_t expected;
    };
    // Most weighted results are value * weight >> 8, so 255 at weight 255 gives 254 (0xFE) and at
    // 128 gives 127 (0x7F); DrawBlend at A=255 is an exact copy instead. The level is a cap, not a
    // factor: A=64 under level 128 stays 64 and gives 0x3F. RGB(0, 0, 255) holds blue in its high
    // colour byte while image pixels hold it in the low one, hence 0x0000FE. Weights and levels
    // outside 0 to 255 are clamped, as -7 and 999 show.
    const Case cases[] = {
        {"draw, high byte 0", 0x80102030, 0xAA000000, [](CTileSet& s, CCellImage& d) { s.Draw(&d, 0, 0, 0, nullptr); },
         0x102030},
        {"alpha level caps A=255", 0xFFFFFFFF, 0,
         [](CTileSet& s, CCellImage& d) { s.DrawAlpha(&d, 0, 0, 0, nullptr, 128); }, 0x7F7F7F},
        {"alpha A=64 under level 128", 0x40FFFFFF, 0,
         [](CTileSet& s, CCellImage& d) { s.DrawAlpha(&d, 0, 0, 0, nullptr, 128); }, 0x3F3F3F},
        {"alpha level 999 is 255", 0xFFFFFFFF, 0,
         [](CTileSet& s, CCellImage& d) { s.DrawAlpha(&d, 0, 0, 0, nullptr, 999); }, 0xFEFEFE},
        {"mix weight 255 is the colour", 0xFF123456, 0x777777,
         [](CTileSet& s, CCellImage& d) { s.DrawMix(&d, 0, 0, 0, nullptr, 255, RGB(0, 0, 255)); }, 0x0000FE},
        {"mix weight 0 is the tile", 0xFF808080, 0x777777,
         [](CTileSet& s, CCellImage& d) { s.DrawMix(&d, 0, 0, 0, nullptr, 0, RGB(0, 0, 255)); }, 0x7F7F7F},
        {"mix of a half-covered pixel", 0x80FFFFFF, 0,
         [](CTileSet& s, CCellImage& d) { s.DrawMix(&d, 0, 0, 0, nullptr, -7, 0); }, 0x7F7F7F},
        {"add saturates", 0xFFC08040, 0xEE808080, [](CTileSet& s, CCellImage& d) { s.DrawAdd(&d, 0, 0, 0, nullptr); },
         0xFFFFC0},
        {"sub stops at 0", 0xFFC08040, 0xEE808080, [](CTileSet& s, CCellImage& d) { s.DrawSub(&d, 0, 0, 0, nullptr); },
         0x000040},
        {"blend A=255 copies", 0xFF123456, 0xEE777777,
         [](CTileSet& s, CCellImage& d) { s.DrawBlend(&d, 0, 0, 0, nullptr); }, 0x123456},
        {"blend A=128", 0x80FFFFFF, 0xEE000000, [](CTileSet& s, CCellImage& d) { s.DrawBlend(&d, 0, 0, 0, nullptr); },
         0x7F7F7F},
        {"add shift 1", 0xFF808080, 0x101010,
         [](CTileSet& s, CCellImage& d) { s.DrawAddShift(&d, 0, 0, 0, nullptr, 1); }, 0x505050},
        {"add shift 0 is add", 0xFFC08040, 0x808080,
         [](CTileSet& s, CCellImage& d) { s.DrawAddShift(&d, 0, 0, 0, nullptr, 0); }, 0xFFFFC0},
        {"add shift 99 adds nothing", 0xFFFFFFFF, 0x808080,
         [](CTileSet& s, CCellImage& d) { s.DrawAddShift(&d, 0, 0, 0, nullptr, 99); }, 0x808080},
        {"flat whitens by alpha", 0x80123456, 0,
         [](CTileSet& s, CCellImage& d) { s.DrawFlat(&d, 0, 0, 0, nullptr, 255, 0xFFFFFF); }, 0x7F7F7F},
        {"flat level caps", 0xFF123456, 0,
         [](CTileSet& s, CCellImage& d) { s.DrawFlat(&d, 0, 0, 0, nullptr, 64, 0xFFFFFF); }, 0x3F3F3F},
        {"wipe 100 is blend", 0x80FFFFFF, 0, [](CTileSet& s, CCellImage& d) { s.DrawWipe(&d, 0, 0, 0, nullptr, 100); },
         0x7F7F7F},
    };
    for (bool fast : {false, true}) {
        PathChoice path(fast);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fast ? " (fast)" : " (plain)"));
            // A 6-pixel run (a vector step and a tail) and one transparent pixel.
            demodata::Picture p(7, 1, c.tile);
            p.At(6, 0) = 0x00FFFFFF;
            auto f = demodata::EncodeTil(p, 7, 1);
            std::vector<uint8_t> withHole = f;
            // The single row record begins at 20, after the header: its size is 16 bytes of fields
            // plus 7 pixels, 44 in all, and its pixel count sits at 32.
            Set32(withHole, 20, 16 + 4 * 7);  // keep the transparent pixel inside the run
            Set32(withHole, 32, 7);
            withHole.resize(20 + 16 + 28);
            // Pixel 6 is the last word, at 20 + 16 + 6 * 4 = 60. White under alpha 0 would show at
            // once if a renderer ignored the alpha.
            Set32(withHole, 20 + 16 + 24, 0x00FFFFFF);
            CTileSet set;
            Parse(set, withHole);
            CCellImage dst;
            MakeImage(dst, 7, 1, c.dst);
            c.draw(set, dst);
            // The untouched pixel keeps even its high byte, such as 0xEE, while drawn pixels end
            // with 0 there.
            std::vector<uint32_t> expected(7, c.expected);
            expected[6] = c.dst;  // A = 0: never touched
            EXPECT_EQ(Words(dst), expected);
        }
    }
}

TEST(TileSet, WipeSqueezesIntoTheBottom) {
    auto f = demodata::EncodeTil(Sheet(1, 4, 1, 1, [](int, int, int) { return 255u; }), 1, 4);
    CTileSet set;
    Parse(set, f);
    CCellImage dst;
    MakeImage(dst, 1, 4, 0xDEAD);
    // Nothing is drawn at 0 percent, yet the call still succeeds.
    EXPECT_TRUE(set.DrawWipe(&dst, 0, 0, 0, nullptr, 0));
    EXPECT_EQ(Words(dst), std::vector<uint32_t>(4, 0xDEAD));
    set.DrawWipe(&dst, 0, 0, 0, nullptr, 50);
    // 50 percent of 4 rows leaves 2, standing on the tile's bottom edge; they sample tile rows 0
    // and 2.
    EXPECT_EQ(Words(dst), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0x000, 0x200}));
    // Clipped at the top: the start row follows the clipped-off rows.
    RECT clip{0, 3, 1, 4};
    MakeImage(dst, 1, 4, 0xDEAD);
    set.DrawWipe(&dst, 0, 0, 0, &clip, 50);
    // Image row 3 is the second row of the squeezed tile, so it must still show tile row 2 and not
    // start over at row 0.
    EXPECT_EQ(Words(dst), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD, 0x200}));
    // Above 100 the tile stretches upward past y.
    MakeImage(dst, 1, 8, 0xDEAD);
    set.DrawWipe(&dst, 0, 4, 0, nullptr, 200);
    // The bottom edge stays at 4 + 4 = 8 and the height doubles to 8 rows, so drawing begins at
    // row 0 and each tile row appears twice.
    EXPECT_EQ(Words(dst), (std::vector<uint32_t>{0x000, 0x000, 0x100, 0x100, 0x200, 0x200, 0x300, 0x300}));
    // 4 rows times this percentage does not fit in 32 bits; the call must still return true.
    EXPECT_TRUE(set.DrawWipe(&dst, 0, 4, 0, nullptr, 2000000000));
}

TEST(TileSet, MalformedFilesAreRefused) {
    // Column 0 is transparent, so each row holds a run of one pixel starting at column 1, which
    // gives the 20-byte records patched below.
    auto good = demodata::EncodeTil(Sheet(2, 2, 2, 1, [](int, int x, int) { return x ? 255u : 0u; }), 2, 2);
    CTileSet set;
    Parse(set, good);
    ASSERT_EQ(set.TileCount(), 2);
    struct Bad {
        const char* name;
        size_t at;
        uint32_t value;
        size_t cut;
    };
    // Tile 0 row 0 record at 20: {20, 1, 1, 1, pixel}.
    const Bad cases[] = {
        {"zero tile width", 12, 0, 0},
        {"zero tile height", 16, 0, 0},
        {"negative tile width", 12, uint32_t(-2), 0},
        {"negative sheet width", 4, uint32_t(-4), 0},
        {"record smaller than its header", 20, 12, 0},
        {"record size not in words", 20, 18, 0},
        {"record past the file", 20, 4000, 0},
        {"negative start", 28, uint32_t(-1), 0},
        {"run past the tile width", 28, 2, 0},
        {"count past the record", 32, 2, 0},
        {"negative count", 32, uint32_t(-1), 0},
        {"more tiles than data", 4, 2000, 0},
        {"file cut", SIZE_MAX, 0, 4},
        {"header cut", SIZE_MAX, 0, good.size() - 19},
    };
    // Each case starts from a fresh copy of the good file and either overwrites one word or cuts
    // bytes off the end; SIZE_MAX means no word is changed. The header cut leaves 19 bytes, one
    // short of a header.
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        std::vector<uint8_t> f = good;
        if (b.at != SIZE_MAX) Set32(f, b.at, b.value);
        f.resize(f.size() - b.cut);
        EXPECT_FALSE(set.Parse(f.data(), f.size()));
        // The set is not parsed again between cases, so a refused file must leave the earlier 2
        // tiles in place.
        EXPECT_EQ(set.TileCount(), 2);
    }
    // No tiles at all is a valid, empty set.
    std::vector<uint8_t> none;
    // A header alone, with a sheet of 0 x 0 and tiles of 8 x 8: the tile size must be positive,
    // the sheet size may be zero.
    for (uint32_t v : {0u, 0u, 0u, 8u, 8u}) Put32(none, v);
    ASSERT_TRUE(set.Parse(none.data(), none.size()));
    EXPECT_EQ(set.TileCount(), 0);
    set.Release();
    EXPECT_EQ(set.FileSize(), 0);
}
