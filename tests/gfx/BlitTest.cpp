/*
 * Checks the image drawing operations pixel by pixel, with most tests run once on the plain path
 * and once on the fast path so that both must give identical words. A table of single-colour cases
 * pins down the arithmetic of each operation. Sources whose pixels encode their own position then
 * show which source pixel reached which target pixel under clipping, stretching, source rectangles
 * that leave the image, and displacement maps. Targets are often filled with 0xDEAD, a value the
 * numbered sources never contain, so untouched pixels can be counted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GfxTestUtil.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"

using namespace gfx_test;

namespace {

// Switches colour keying off. It is not compared as a colour: a source word of 0xFFFFFFFF is still
// drawn with it.
constexpr COLORREF kNoKey = 0xFFFFFFFFu;

// One operation drawn 1:1 over a 5 x 1 strip, so that both the four-pixel
// vector step and the single-pixel tail of the fast path are exercised.
struct PixelCase {
    // Goes into the trace together with the path, as a failure in the shared loop would not
    // otherwise say which case it was.
    const char* name;
    // Pixel words hold red in bits 16 to 23 and blue in the low byte, whereas a COLORREF made by
    // RGB() holds red in the low byte. The key matching pixel 0x123456 is thus RGB(0x12, 0x34,
    // 0x56).
    uint32_t src, dst;
    // Fills the whole plane. Cases whose operation takes no plane leave it at 0.
    BYTE plane;
    // Called with the source first, then the target, then the plane.
    std::function<void(CCellImage&, CCellImage&, const CAlphaPlane&)> draw;
    // The full 32-bit word, high byte included. Plain copies and a mask of 255 carry the source's
    // high byte over, skipped pixels keep the target's, and blended, added, subtracted or xored
    // results have it cleared.
    uint32_t expected;
};

RECT Strip() { return RECT{0, 0, 5, 1}; }

// The blended figures follow (s * a + d * (255 - a)) >> 8 for each channel. With a = 128, s = 0xC0
// and d = 0x20 that is (192 * 128 + 32 * 127) >> 8 = 111, or 0x6F. Because the weights add up to
// 255 while the shift divides by 256, full alpha turns 255 into 254. That is why 0xFEFEFE is
// expected and not 0xFFFFFF; rounding differently on one path would break these cases.
std::vector<PixelCase> PixelCases() {
    using Img = CCellImage;
    using Pl = const CAlphaPlane;
    // Copied into the lambdas by value, since they run after this function has returned. Among the
    // cases below, masked alpha uses the smaller of plane byte and level: min(200, 100) gives 255
    // * 100 >> 8 = 99, or 0x63. Add shift moves the source channels right before adding, so 0x80
    // >> 1 plus 0x10 is 0x50. Its count is held to 0 to 8, as C++ leaves shifting a 32-bit value
    // by a negative count or by 40 undefined.
    const RECT s = Strip();
    return {
        {"copy keeps the source word", 0xAB102030, 0, 0,
         [](Img& a, Img& t, Pl&) { a.Draw(&t, 0, 0, nullptr, nullptr, kNoKey); }, 0xAB102030},
        {"keyed copy skips the key", 0x00FF00, 0x123456, 0,
         [](Img& a, Img& t, Pl&) { a.Draw(&t, 0, 0, nullptr, nullptr, RGB(0, 255, 0)); }, 0x123456},
        {"keyed copy draws other pixels", 0x00FF01, 0x123456, 0,
         [](Img& a, Img& t, Pl&) { a.Draw(&t, 0, 0, nullptr, nullptr, RGB(0, 255, 0)); }, 0x00FF01},
        {"key -1 never skips", 0xFFFFFFFF, 0x123456, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawRect(&t, &s, &s, nullptr, kNoKey); }, 0xFFFFFFFF},
        {"alpha 255 gives 254", 0xFFFFFF, 0, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAlpha(&t, &s, &s, nullptr, kNoKey, 255); }, 0xFEFEFE},
        {"alpha 0 gives 254 of the destination", 0, 0xFFFFFF, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAlpha(&t, &s, &s, nullptr, kNoKey, 0); }, 0xFEFEFE},
        {"alpha 300 is 255", 0xFFFFFF, 0, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAlpha(&t, &s, &s, nullptr, kNoKey, 300); }, 0xFEFEFE},
        {"alpha -5 is 0", 0xFFFFFF, 0xFF0000FF, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAlpha(&t, &s, &s, nullptr, kNoKey, -5); }, 0x0000FE},
        {"alpha 128 with high bytes", 0xFFC08040, 0xFF204060, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAlpha(&t, &s, &s, nullptr, kNoKey, 128); }, 0x006F5F4F},
        {"alpha skips the key", 0x000000, 0x101010, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAlpha(&t, &s, &s, nullptr, RGB(0, 0, 0), 255); }, 0x101010},
        {"mix weight 0 ignores the destination", 0xFFFFFF, 0x123456, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawMix(&t, &s, &s, nullptr, kNoKey, RGB(0, 0, 255), 0); }, 0xFEFEFE},
        {"mix weight 255 is the colour", 0x00FF00, 0x123456, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawMix(&t, &s, &s, nullptr, kNoKey, RGB(255, 0, 0), 255); }, 0xFE0000},
        {"mix weight 999 is 255", 0x00FF00, 0x123456, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawMix(&t, &s, &s, nullptr, kNoKey, RGB(255, 0, 0), 999); }, 0xFE0000},
        {"add saturates per channel", 0xEEC08040, 0xEE808080, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAdd(&t, &s, &s, nullptr, kNoKey); }, 0xFFFFC0},
        {"add point form", 0x010203, 0x102030, 0,
         [](Img& a, Img& t, Pl&) { a.DrawAdd(&t, 0, 0, nullptr, nullptr, kNoKey); }, 0x112233},
        {"add skips the key", 0x010203, 0x102030, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAdd(&t, &s, &s, nullptr, RGB(1, 2, 3)); }, 0x102030},
        {"subtract stops at 0", 0xEEC08040, 0xEE808080, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawSub(&t, &s, &s, nullptr, kNoKey); }, 0x000040},
        {"xor with a colour, high byte 0", 0xAA123456, 0, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawXor(&t, &s, &s, nullptr, kNoKey, RGB(255, 0, 0)); }, 0xED3456},
        {"masked 0 leaves the destination", 0xAA123456, 0xBB654321, 0,
         [s](Img& a, Img& t, Pl& p) { a.DrawMasked(&t, &s, &s, nullptr, kNoKey, &p); }, 0xBB654321},
        {"masked 255 copies the source word", 0xAA123456, 0xBB654321, 255,
         [s](Img& a, Img& t, Pl& p) { a.DrawMasked(&t, &s, &s, nullptr, kNoKey, &p); }, 0xAA123456},
        {"masked 128 blends, high byte 0", 0xAAFFFFFF, 0xBB000000, 128,
         [s](Img& a, Img& t, Pl& p) { a.DrawMasked(&t, &s, &s, nullptr, kNoKey, &p); }, 0x7F7F7F},
        {"masked ignores the key", 0x123456, 0, 255,
         [](Img& a, Img& t, Pl& p) { a.DrawMasked(&t, 0, 0, nullptr, nullptr, RGB(0x12, 0x34, 0x56), &p); }, 0x123456},
        {"masked alpha level 0 leaves the destination", 0x123456, 0x654321, 255,
         [s](Img& a, Img& t, Pl& p) { a.DrawMaskedAlpha(&t, &s, &s, nullptr, &p, 0); }, 0x654321},
        {"masked alpha 255 copies exactly", 0xAA123456, 0x654321, 255,
         [s](Img& a, Img& t, Pl& p) { a.DrawMaskedAlpha(&t, &s, &s, nullptr, &p, 255); }, 0xAA123456},
        {"masked alpha caps the plane byte", 0xFFFFFF, 0, 200,
         [s](Img& a, Img& t, Pl& p) { a.DrawMaskedAlpha(&t, &s, &s, nullptr, &p, 100); }, 0x636363},
        {"masked alpha level 400 is 255", 0xFFFFFF, 0, 200,
         [s](Img& a, Img& t, Pl& p) { a.DrawMaskedAlpha(&t, &s, &s, nullptr, &p, 400); }, 0xC7C7C7},
        {"add shift 1", 0x808080, 0x101010, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAddShift(&t, &s, &s, nullptr, kNoKey, 1); }, 0x505050},
        {"add shift 0 is add", 0xC08040, 0x808080, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAddShift(&t, &s, &s, nullptr, kNoKey, 0); }, 0xFFFFC0},
        {"add shift -1 is add", 0xC08040, 0x808080, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAddShift(&t, &s, &s, nullptr, kNoKey, -1); }, 0xFFFFC0},
        {"add shift 8 adds nothing", 0xFFFFFF, 0xAA808080, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAddShift(&t, &s, &s, nullptr, kNoKey, 8); }, 0x808080},
        {"add shift 40 is 8", 0xFFFFFF, 0x808080, 0,
         [s](Img& a, Img& t, Pl&) { a.DrawAddShift(&t, &s, &s, nullptr, kNoKey, 40); }, 0x808080},
    };
}

}  // namespace

TEST(Blit, PixelResultsOnBothPaths) {
    for (bool fast : {false, true}) {
        // Declared inside the loop so that it is in place before the pass draws anything and ends
        // with that pass.
        PathChoice path(fast);
        for (const PixelCase& c : PixelCases()) {
            SCOPED_TRACE(std::string(c.name) + (fast ? " (fast)" : " (plain)"));
            CCellImage src, dst;
            // Both images are made afresh for each case, because drawing changes the target in
            // place.
            MakeImage(src, 5, 1, c.src);
            MakeImage(dst, 5, 1, c.dst);
            CAlphaPlane plane;
            ASSERT_TRUE(plane.Create(5, 1));
            plane.Fill(c.plane);
            c.draw(src, dst, plane);
            // All five words are compared: the first four come from a vector step and the fifth
            // from the tail, so a disagreement between the two shows up here.
            EXPECT_EQ(Words(dst), std::vector<uint32_t>(5, c.expected));
        }
    }
}

namespace {

// A 4 x 4 source whose pixels name their position: 0x100 + 16 y + x.
void Numbered(CCellImage& img, int w = 4, int h = 4) {
    // Sides must not exceed 16, or x would run into the digit that holds y and two pixels would
    // share a value. The base of 0x100 keeps pixel (0,0) distinct from black.
    MakeImage(img, w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Pixels()[y * w + x] = 0x100 + 16 * y + x;
}
// Gives the word that Numbered stores at (x, y), for use in expectations: N(2, 1) is 0x112.
uint32_t N(int x, int y) { return 0x100 + 16 * y + x; }

}  // namespace

TEST(Blit, ClippingAtEveryEdge) {
    for (bool fast : {false, true}) {
        PathChoice path(fast);
        CCellImage src, dst;
        Numbered(src);
        struct Case {
            // Where the source's top left corner is placed; negative values hang over the left or
            // top edge.
            int x, y;
            int expectX, expectY;  // target pixel that shows source (sx, sy)
            // The source pixel is the target pixel minus the placement: for {4, 0}, target (5,3)
            // shows source (1,3).
            int sx, sy;
        };
        // Half off the left, the top, the right and the bottom of a 6 x 6 target.
        const Case cases[] = {{-2, 1, 0, 1, 2, 0}, {1, -3, 1, 0, 0, 3}, {4, 0, 5, 3, 1, 3}, {0, 4, 3, 5, 3, 1}};
        for (const Case& c : cases) {
            MakeImage(dst, 6, 6, 0xDEAD);
            EXPECT_TRUE(src.Draw(&dst, c.x, c.y, nullptr, nullptr, kNoKey));
            EXPECT_EQ(At(dst, c.expectX, c.expectY), N(c.sx, c.sy));
            int drawn = 0;
            for (uint32_t w : Words(dst)) drawn += w != 0xDEAD;
            // The visible part is the overlap of the 4 x 4 source with the 6 x 6 target. At (-2,
            // 1) the width is min(2, 6) - 0 = 2 and the height min(5, 6) - 1 = 4, so 8 pixels
            // change. The count catches stray writes that the single pixel checked above would
            // miss.
            int vw = std::min(c.x + 4, 6) - std::max(c.x, 0), vh = std::min(c.y + 4, 6) - std::max(c.y, 0);
            EXPECT_EQ(drawn, vw * vh);
        }
        // A clip rectangle, and rectangles wholly outside: nothing, TRUE.
        MakeImage(dst, 6, 6, 0xDEAD);
        // Two pixels wide and one high, hence the count of 2 below.
        RECT clip{1, 1, 3, 2};
        RECT d{0, 0, 4, 4};
        EXPECT_TRUE(src.DrawAlpha(&dst, &d, nullptr, &clip, kNoKey, 255));
        int drawn = 0;
        for (uint32_t w : Words(dst)) drawn += w != 0xDEAD;
        EXPECT_EQ(drawn, 2);
        // Having nothing to draw counts as success, so these calls must return TRUE.
        RECT far{10, 10, 14, 14};
        EXPECT_TRUE(src.DrawAdd(&dst, &far, nullptr, nullptr, kNoKey));
        // Lies inside the target but beyond the destination rectangle, which ends at 4.
        RECT clipAway{5, 5, 6, 6};
        EXPECT_TRUE(src.DrawSub(&dst, &d, nullptr, &clipAway, kNoKey));
        // The target was not refilled after the alpha draw, so a total still at 2 proves that the
        // two later calls wrote nothing.
        drawn = 0;
        for (uint32_t w : Words(dst)) drawn += w != 0xDEAD;
        EXPECT_EQ(drawn, 2);
        EXPECT_EQ(At(dst, 5, 5), 0xDEADu);
    }
}

TEST(Blit, StretchingSteps) {
    for (bool fast : {false, true}) {
        PathChoice path(fast);
        CCellImage src, dst;
        Numbered(src);
        // 2x2 to 4x4 repeats each pixel in a 2x2 block.
        RECT s2{0, 0, 2, 2}, d4{0, 0, 4, 4};
        MakeImage(dst, 4, 4, 0);
        // Each target pixel advances the source by half a column: 0, 0.5, 1, 1.5 round down to 0,
        // 0, 1, 1. Rows work the same way.
        src.DrawRect(&dst, &d4, &s2, nullptr, kNoKey);
        EXPECT_EQ(Words(dst),
                  (std::vector<uint32_t>{N(0, 0), N(0, 0), N(1, 0), N(1, 0), N(0, 0), N(0, 0), N(1, 0), N(1, 0),
                                         N(0, 1), N(0, 1), N(1, 1), N(1, 1), N(0, 1), N(0, 1), N(1, 1), N(1, 1)}));
        // 4x4 to 2x2 takes columns and rows 0 and 2.
        RECT s4{0, 0, 4, 4}, d2{0, 0, 2, 2};
        MakeImage(dst, 2, 2, 0);
        // The step is now 2, so the columns between are skipped and not averaged.
        src.DrawRect(&dst, &d2, &s4, nullptr, kNoKey);
        EXPECT_EQ(Words(dst), (std::vector<uint32_t>{N(0, 0), N(2, 0), N(0, 2), N(2, 2)}));
        // Stretched half off the left: the start column is (3 x 0.5) >> 16 = 1,
        // then the accumulator starts again at 0.
        RECT row{0, 0, 4, 1}, wide{-3, 0, 5, 1};
        MakeImage(dst, 6, 1, 0);
        // Five target pixels are visible. Adding 0, 0.5, 1, 1.5 and 2 to start column 1 gives
        // columns 1, 1, 2, 2, 3. Carrying the lost half along would give 1, 2, 2, 3, 3 instead, so
        // both paths have to drop it. The sixth pixel lies past the destination and stays 0.
        src.DrawRect(&dst, &wide, &row, nullptr, kNoKey);
        EXPECT_EQ(Words(dst), (std::vector<uint32_t>{N(1, 0), N(1, 0), N(2, 0), N(2, 0), N(3, 0), 0}));
    }
}

TEST(Blit, SourceOutsideItsImageIsNotDrawn) {
    for (bool fast : {false, true}) {
        PathChoice path(fast);
        CCellImage src, dst;
        Numbered(src);
        // 1:1 with the source running past the right and the top.
        RECT s{2, -1, 6, 1}, d{0, 0, 4, 2};
        MakeImage(dst, 4, 2, 0xDEAD);
        // The first target row maps to source row -1 and is left alone. The second maps to row 0,
        // where columns 2 and 3 exist but 4 and 5 do not.
        src.DrawRect(&dst, &d, &s, nullptr, kNoKey);
        EXPECT_EQ(Words(dst),
                  (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD, N(2, 0), N(3, 0), 0xDEAD, 0xDEAD}));
        // Stretched with the source running past the left.
        RECT s2{-2, 0, 2, 1}, d2{0, 0, 8, 1};
        MakeImage(dst, 8, 1, 0xDEAD);
        // At half a column per pixel, the first four target pixels look at columns below 0 and
        // keep their value. Plain sums serve as expectations because no channel overflows here:
        // 0xDEAD + 0x101 is 0xDFAE.
        src.DrawAdd(&dst, &d2, &s2, nullptr, kNoKey);
        EXPECT_EQ(Words(dst), (std::vector<uint32_t>{0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD + N(0, 0), 0xDEAD + N(0, 0),
                                                     0xDEAD + N(1, 0), 0xDEAD + N(1, 0)}));
        // A plane smaller than the image limits the masked blits to the plane.
        CAlphaPlane plane;
        ASSERT_TRUE(plane.Create(2, 1));
        plane.Fill(255);
        MakeImage(dst, 4, 4, 0xDEAD);
        // Of the 16 image pixels, just the two with a plane byte behind them may be drawn; reading
        // on would leave the plane's memory.
        src.DrawMasked(&dst, 0, 0, nullptr, nullptr, kNoKey, &plane);
        int drawn = 0;
        for (uint32_t w : Words(dst)) drawn += w != 0xDEAD;
        EXPECT_EQ(drawn, 2);
        EXPECT_EQ(At(dst, 1, 0), N(1, 0));
        CAlphaPlane empty;
        // A plane that was never created has no bytes to read, yet the call still reports TRUE.
        EXPECT_TRUE(src.DrawMaskedAlpha(&dst, &d, nullptr, nullptr, &empty, 255));
        // An empty or inverted source rectangle draws nothing.
        RECT inverted{3, 0, 1, 1};
        // Refilled so that the comparison below can demand an entirely untouched target.
        MakeImage(dst, 4, 4, 0xDEAD);
        EXPECT_TRUE(src.DrawRect(&dst, &d, &inverted, nullptr, kNoKey));
        EXPECT_EQ(Words(dst), std::vector<uint32_t>(16, 0xDEAD));
    }
}

TEST(Blit, Displacement) {
    CCellImage src, dst;
    Numbered(src);
    // Two entries per pixel, the x offset and then the y offset, row by row: 4 * 4 * 2 = 32.
    std::vector<int16_t> zero(32, 0);
    // Holds a bare pointer into the vector, so the vector must outlive the map and must not be
    // resized while in use.
    DisplacementMap map{zero.data(), 4, 4};
    RECT d{0, 0, 4, 4};
    MakeImage(dst, 4, 4, 0xDEAD);
    // Index 5 is pixel (1,1). Giving it the key colour lets the next comparison cover keying as
    // well.
    src.Pixels()[5] = 0x00FF00;
    // With zero offsets every pixel looks at itself, so the result must equal an ordinary keyed
    // draw.
    src.DrawDisplaced(&dst, &d, nullptr, nullptr, RGB(0, 255, 0), &map);
    CCellImage keyed;
    MakeImage(keyed, 4, 4, 0xDEAD);
    src.Draw(&keyed, 0, 0, nullptr, nullptr, RGB(0, 255, 0));
    EXPECT_EQ(Words(dst), Words(keyed));
    // (0,0) looks one to the right; (3,0) looks past the right edge: black.
    std::vector<int16_t> m = zero;
    // The x offset of pixel (0,0).
    m[0] = 1;
    // The x offset of pixel (3,0), which sends it to column 4 of a four-column image.
    m[3 * 2] = 1;
    m[(4 + 0) * 2 + 1] = -5;  // (0,1) looks above the top
    // Points the same map at the altered offsets; m has to stay alive through the draw below.
    map.entries = m.data();
    src.DrawDisplaced(&dst, &d, nullptr, nullptr, kNoKey, &map);
    EXPECT_EQ(At(dst, 0, 0), N(1, 0));
    // A lookup outside the source paints black. This differs from a source rectangle that leaves
    // the image, where the target keeps its pixels.
    EXPECT_EQ(At(dst, 3, 0), 0u);
    EXPECT_EQ(At(dst, 0, 1), 0u);
    // Its offsets are still 0, so the changed entries did not spill over to other pixels.
    EXPECT_EQ(At(dst, 2, 2), N(2, 2));
    // A map smaller than the image draws only where it has entries.
    DisplacementMap small{zero.data(), 2, 2};
    MakeImage(dst, 4, 4, 0xDEAD);
    // The destination is 4 x 4 but the map covers 2 x 2, so four pixels change and the other
    // twelve keep 0xDEAD.
    src.DrawDisplaced(&dst, &d, nullptr, nullptr, kNoKey, &small);
    int drawn = 0;
    for (uint32_t w : Words(dst)) drawn += w != 0xDEAD;
    EXPECT_EQ(drawn, 4);
}
