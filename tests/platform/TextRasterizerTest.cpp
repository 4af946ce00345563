/*
 * Draws short strings into small black pixel buffers and checks font metrics, text widths and the
 * box of lit pixels they leave. The fixture adds a test font file before its tests run; a test
 * then creates a font, measures or draws with it, reads the result back from a Canvas and deletes
 * the font. The user-defined character face is a setting outside the font objects, so the test
 * that sets it also puts it back. The last test skips the fixture and depends on the Japanese
 * fonts installed on the system.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include <vector>

#include "platform/TextRasterizer.h"
#include "support/HeadlessEnv.h"

namespace {

struct Canvas {
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    // The surface points into pixels, so the canvas has to outlive it. Rows lie without padding,
    // which is why the last value repeats the width, the same row step At uses.
    platform::TextSurface Surface() { return platform::TextSurface{pixels.data(), width, height, width}; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The bounding box of pixels that are not black.
    RECT Ink() const {
        // Starts inside out, so the first lit pixel sets all four edges. A blank canvas returns
        // this rectangle unchanged, with right less than left.
        RECT r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    // Right and bottom lie one past the last lit pixel, so right - left is a
                    // width: columns 5 to 14 give 5 and 15.
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    int width, height;
    std::vector<uint32_t> pixels;
};

class TextRasterizerTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so within one process AddFontFile has to succeed for a file
    // it was given before. A failed ASSERT here skips the test body.
    void SetUp() override { ASSERT_TRUE(platform::AddFontFile(VELTRANE_TEST_FONT)); }
    // The caller owns the font and has to release it with DeleteTextFont.
    platform::Font* Make(int height, int weight = 0) {
        platform::FontRequest req;
        req.height = height;
        req.weight = weight;
        req.faceSjis = "V2Test";
        return platform::CreateTextFont(req);
    }
};

TEST_F(TextRasterizerTest, CellHeightMetricsAndWholePixelAdvances) {
    platform::Font* f = Make(20);
    ASSERT_NE(f, nullptr);
    platform::TextMetrics m = platform::GetTextMetrics(f);
    EXPECT_EQ(m.height, 20);
    EXPECT_EQ(m.ascent, 16);
    EXPECT_EQ(m.descent, 4);
    EXPECT_EQ(platform::GetTextExtent(f, "AB").cx, 20);
    EXPECT_EQ(platform::GetTextExtent(f, "あA").cx, 30);  // Shift-JIS input
    EXPECT_EQ(platform::GetTextExtent(f, "").cx, 0);
    platform::DeleteTextFont(f);
}

// Heights from a script reach the rasterizer: any int gives a font no
// taller than the bound, either way.
TEST_F(TextRasterizerTest, ExtremeHeightsAreBounded) {
    for (int height : {INT32_MAX, INT32_MIN, -5000, 5000}) {
        SCOPED_TRACE(height);
        platform::Font* f = Make(height);
        ASSERT_NE(f, nullptr);
        const platform::TextMetrics m = platform::GetTextMetrics(f);
        EXPECT_GT(m.height, 0);
        // Windows fonts take a positive height as that of the whole cell and a negative one as
        // that of the characters alone, whose cell comes out taller; hence the doubled bound.
        // INT32_MIN is among the heights because an int cannot hold its negation.
        EXPECT_LE(m.height, height > 0 ? platform::kMaxTextHeight : platform::kMaxTextHeight * 2);
        EXPECT_GT(platform::GetTextExtent(f, "A").cx, 0);
        platform::DeleteTextFont(f);
    }
}

TEST_F(TextRasterizerTest, DrawsTheCellAtTheTopLeftInTheColourAndClips) {
    platform::Font* f = Make(20);
    Canvas c(64, 40);
    platform::DrawText(f, c.Surface(), 5, 3, "A", RGB(255, 0, 0), RECT{0, 0, 64, 40});
    RECT ink = c.Ink();
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 3);
    EXPECT_EQ(ink.right, 15);
    EXPECT_EQ(ink.bottom, 23);
    // As a COLORREF, RGB(255, 0, 0) is 0x000000FF, so copying it without swapping red and blue
    // would leave blue here.
    EXPECT_EQ(c.At(8, 10), 0x00FF0000u);  // COLORREF red as 0x00RRGGBB

    Canvas clipped(64, 40);
    // The clip's right and bottom are exclusive: the A would cover columns 5 to 14, but is cut
    // after column 11 and row 9.
    platform::DrawText(f, clipped.Surface(), 5, 3, "AB", RGB(255, 255, 255), RECT{0, 0, 12, 10});
    EXPECT_EQ(clipped.Ink().right, 12);
    EXPECT_EQ(clipped.Ink().bottom, 10);
    // Drawing partly outside the surface writes nothing outside it.
    Canvas edge(8, 8);
    // The clip is larger than the surface here, so the surface's own size has to limit the
    // drawing. Pixel (0, 0) is column 4, row 6 of the A's cell.
    platform::DrawText(f, edge.Surface(), -4, -6, "AB", RGB(255, 255, 255), RECT{-100, -100, 100, 100});
    EXPECT_EQ(edge.At(0, 0), 0x00FFFFFFu);
    platform::DeleteTextFont(f);
}

TEST_F(TextRasterizerTest, UserDefinedCharactersComeFromTheirOwnFace) {
    platform::Font* f = Make(40);
    const char kF040[] = "\xF0\x40";
    Canvas without(80, 60);
    ASSERT_TRUE(platform::SetUserDefinedFontFile(""));
    platform::DrawText(f, without.Surface(), 0, 0, kF040, RGB(255, 255, 255), RECT{0, 0, 80, 60});
    // The font was created and has drawn this character already, so the new face must take effect
    // on an existing font, past any glyph kept from the first drawing.
    ASSERT_TRUE(platform::SetUserDefinedFontFile(VELTRANE_EUDC_FONT));
    Canvas with(80, 60);
    platform::DrawText(f, with.Surface(), 0, 0, kF040, RGB(255, 255, 255), RECT{0, 0, 80, 60});
    platform::SetUserDefinedFontFile("");
    // Without the face the test font's missing-glyph box (a full cell) is
    // drawn; with it, the heart, which is narrower than the cell.
    EXPECT_NE(with.pixels, without.pixels);
    RECT ink = with.Ink();
    EXPECT_GT(ink.right - ink.left, 20);
    EXPECT_LT(ink.right - ink.left, 40);
    platform::DeleteTextFont(f);
}

TEST_F(TextRasterizerTest, BoldWithoutABoldFaceIsEmboldened) {
    platform::Font* regular = Make(20);
    platform::Font* bold = Make(20, 700);
    // The advance may stay the same, but the ink below has to grow.
    EXPECT_GE(platform::GetTextExtent(bold, "A").cx, platform::GetTextExtent(regular, "A").cx);
    Canvas a(40, 30), b(40, 30);
    platform::DrawText(regular, a.Surface(), 2, 2, "i", RGB(255, 255, 255), RECT{0, 0, 40, 30});
    platform::DrawText(bold, b.Surface(), 2, 2, "i", RGB(255, 255, 255), RECT{0, 0, 40, 30});
    EXPECT_GT(b.Ink().right - b.Ink().left, a.Ink().right - a.Ink().left);
    platform::DeleteTextFont(regular);
    platform::DeleteTextFont(bold);
}

TEST(TextRasterizerInstalled, JapaneseLineWithIpaGothic) {
    platform::FontRequest req;
    req.height = 24;
    req.faceSjis = "ＭＳ ゴシック";
    const std::string file = platform::ResolveFontFile(testing_support::Utf8(u8"ＭＳ ゴシック"));
    EXPECT_TRUE(file.find("ipag") != std::string::npos || file.find("japanese-gothic") != std::string::npos) << file;
    platform::Font* f = platform::CreateTextFont(req);
    ASSERT_NE(f, nullptr);
    Canvas c(400, 40);
    platform::DrawText(f, c.Surface(), 0, 0, "ゲームを終了します。", RGB(255, 255, 255), RECT{0, 0, 400, 40});
    RECT ink = c.Ink();
    // With the em checked below to be at least 19 pixels, the line is 190 or more wide. The lower
    // bound leaves room for the blank part of the last em, since the full stop sits at its left.
    EXPECT_GT(ink.right - ink.left, 150);
    EXPECT_GT(ink.bottom - ink.top, 14);
    EXPECT_LE(ink.bottom, 24);
    // IPA Gothic is monospaced: ten full-width characters are ten ems, and
    // a cell of 24 pixels holds an em of a little less.
    const int em = platform::GetTextExtent(f, "ゲ").cx;
    EXPECT_EQ(platform::GetTextExtent(f, "ゲームを終了します。").cx, 10 * em);
    EXPECT_GT(em, 18);
    EXPECT_LT(em, 24);
    platform::DeleteTextFont(f);
}

}  // namespace
