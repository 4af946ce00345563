#include <gtest/gtest.h>

#include <cstring>

#include "gfx/CellImage.h"
#include "gfx/SpriteLayer.h"
#include "gfx/TextHelpers.h"
#include "gfx/TextLabel.h"
#include "platform/TextRasterizer.h"
#include "support/HeadlessEnv.h"

namespace {

// The generated test font: at a cell height of 2 x size every ASCII glyph
// is a full box size wide (at screen size: size / 2 x size), the Japanese
// ones twice as wide; ascent 0.8 and descent 0.2 of the cell.
class TextLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::AddFontFile(VELTRANE_TEST_FONT));
        g_screenLayer.Create(800, 600);
    }
    void Make(int right, int size = 20) {
        RECT r{0, 0, right, 600};
        label.Setup(&r, 8);
        label.SetFont("V2Test", size, 0);
    }
    testing_support::HeadlessEnv env;
    CTextLabel label;
};

TEST_F(TextLabelTest, LineFeedStartsASecondLineLower) {
    Make(400);
    label.SetText("AB\nCD", FALSE);
    ASSERT_EQ(label.GlyphCount(), 4);
    EXPECT_EQ(label.GlyphCell(0).left, 1);
    EXPECT_EQ(label.GlyphCell(1).left, 11);
    EXPECT_EQ(label.GlyphCell(2).left, 1);
    // ascent 16 + descent 4 + 4 pixels further down.
    EXPECT_EQ(label.GlyphCell(2).top - label.GlyphCell(0).top, 24);
    EXPECT_EQ(label.GlyphCell(0).right - label.GlyphCell(0).left, 10);
    EXPECT_EQ(label.GlyphCell(0).bottom - label.GlyphCell(0).top, 20);
    // The outline square is 83x83 at the glyph's corner, cut to its ink:
    // the glyph grown by at most its one-pixel rim.
    const RECT& outline = label.OutlineSprite(0).dest;
    const RECT& glyph = label.GlyphCell(0);
    EXPECT_GE(outline.left, 0);
    EXPECT_GE(outline.left, glyph.left - 1);
    EXPECT_LE(outline.right, glyph.right + 1);
    EXPECT_GE(outline.top, glyph.top - 1);
    EXPECT_LE(outline.bottom, glyph.bottom + 1);
    EXPECT_GT(outline.right, outline.left);
}

TEST_F(TextLabelTest, AGlyphWithoutInkHasNoOutlineArea) {
    Make(400);
    label.SetText(" A", FALSE);
    ASSERT_EQ(label.GlyphCount(), 2);
    for (const RECT& blank : {label.OutlineSprite(0).dest, label.GlyphSprite(0).dest}) {
        EXPECT_EQ(blank.right - blank.left, 0);
        EXPECT_EQ(blank.bottom - blank.top, 0);
    }
    // The inked glyph's sprite lies inside its cell.
    const RECT& cell = label.GlyphCell(1);
    const RECT& glyph = label.GlyphSprite(1).dest;
    EXPECT_GT(glyph.right, glyph.left);
    EXPECT_GE(glyph.left, cell.left);
    EXPECT_GE(glyph.top, cell.top);
    EXPECT_LE(glyph.right, cell.right);
    EXPECT_LE(glyph.bottom, cell.bottom);
}

TEST_F(TextLabelTest, WrapsAfterTheGlyphThatCrossesTheEdgeKeepingAClosingMark) {
    Make(35);
    label.SetText("ABCDEF", FALSE);
    EXPECT_EQ(label.GlyphCell(3).top, 1);   // D crossed the edge, stays
    EXPECT_EQ(label.GlyphCell(4).top, 25);  // E starts the next line
    EXPECT_EQ(label.GlyphCell(4).left, 1);

    label.SetText("ABCD。E", FALSE);
    EXPECT_EQ(label.GlyphCell(4).top, 1);  // the full stop stays on the line
    EXPECT_EQ(label.GlyphCell(4).left, 41);
    EXPECT_EQ(label.GlyphCell(5).top, 25);
}

TEST_F(TextLabelTest, SizeTagMovesToTheCommonBaselineAndStays) {
    Make(400);
    label.SetText("A<fs=10>B", TRUE);
    ASSERT_EQ(label.GlyphCount(), 2);
    EXPECT_EQ(label.Ascent(0), 16);
    EXPECT_EQ(label.Ascent(1), 8);
    EXPECT_EQ(label.GlyphCell(0).top, 1);
    EXPECT_EQ(label.GlyphCell(1).top, 9);
    EXPECT_EQ(label.GlyphCell(1).bottom - label.GlyphCell(1).top, 10);
    EXPECT_EQ(label.Size(), 10);
    label.SetText("C", TRUE);
    EXPECT_EQ(label.GlyphCell(0).right - label.GlyphCell(0).left, 5);
}

TEST_F(TextLabelTest, ColourTagsByNameAndTagsLeftAloneWithoutParsing) {
    Make(400);
    label.SetText("<fc=red>A<fc=Sky>B<fc=nothing>C", TRUE);
    ASSERT_EQ(label.GlyphCount(), 3);
    EXPECT_EQ(label.GlyphColour(0), 0x0000FFu);
    EXPECT_EQ(label.GlyphColour(1), 0xECF167u);
    EXPECT_EQ(label.GlyphColour(2), 0xECF167u);
    label.SetText("<fc=red>A<fs=40>B", FALSE);
    ASSERT_EQ(label.GlyphCount(), 2);
    EXPECT_EQ(label.GlyphColour(0), 0xFFFFFFu);
    EXPECT_EQ(label.Size(), 20);
}

// A label holds the planes of the glyphs its texts needed, not of all 100
// slots, and one colour image per colour; the glyphs still take their
// colour.
TEST_F(TextLabelTest, SlotsAreMadeAsTheTextNeedsThem) {
    Make(400);
    EXPECT_EQ(label.GlyphPlane(0).Bytes(), nullptr);
    label.SetText("<fc=red>A<fc=white>B", TRUE);
    ASSERT_EQ(label.GlyphCount(), 2);
    EXPECT_NE(label.GlyphPlane(1).Bytes(), nullptr);
    EXPECT_NE(label.OutlinePlane(1).Bytes(), nullptr);
    EXPECT_EQ(label.GlyphPlane(2).Bytes(), nullptr);
    EXPECT_EQ(label.OutlinePlane(2).Bytes(), nullptr);
    const CCellImage* red = label.GlyphSprite(0).image;
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Pixels()[0], 0xFF0000u);
    EXPECT_EQ(label.GlyphSprite(1).image->Pixels()[0], 0xFFFFFFu);
    label.SetText("<fc=red>C", TRUE);
    EXPECT_EQ(label.GlyphSprite(0).image, red);
}

TEST_F(TextLabelTest, OutlineIsTheDilationOfTheGlyph) {
    Make(400);
    label.SetText("A", FALSE);
    CAlphaPlane& g = label.GlyphPlane(0);
    CAlphaPlane& o = label.OutlinePlane(0);
    EXPECT_EQ(g.Get(5, 5), 255);  // a full box: solid coverage
    for (int y = 0; y < 83; ++y)
        for (int x = 0; x < 83; ++x) {
            int sum = g.Get(x - 1, y) + g.Get(x - 1, y - 2) + g.Get(x, y - 1) + g.Get(x - 2, y - 1);
            ASSERT_EQ(o.Get(x, y), std::min(sum, 255)) << x << "," << y;
        }
}

TEST_F(TextLabelTest, GlyphsStayHiddenUntilShownAndMoreThanAHundredAreCut) {
    Make(5000, 4);
    std::string text(130, 'x');
    label.SetText(text.c_str(), FALSE);
    EXPECT_EQ(label.GlyphCount(), 100);
    EXPECT_TRUE(env.Traced("more than 100 glyphs"));
    EXPECT_FALSE(label.GlyphSprite(0).visible);
    label.ShowGlyphs(2);
    EXPECT_TRUE(label.GlyphSprite(2).visible);
    EXPECT_FALSE(label.GlyphSprite(3).visible);
    label.ShowGlyphs(-1);
    EXPECT_TRUE(label.OutlineSprite(99).visible);
    label.SetHidden(TRUE);
    EXPECT_FALSE(label.GlyphSprite(50).visible);
}

TEST_F(TextLabelTest, BigGlyphsAreCutTo40x40) {
    Make(400, 60);
    label.SetText("あ", FALSE);
    EXPECT_EQ(label.GlyphCell(0).right - label.GlyphCell(0).left, 40);
    EXPECT_EQ(label.GlyphCell(0).bottom - label.GlyphCell(0).top, 40);
}

// Only the drawing is cut: the pen moves on by the glyph's whole width, so
// a large font keeps its spacing and wraps after the glyph that crosses the
// edge.
TEST_F(TextLabelTest, BigGlyphsAdvanceByTheirWholeWidth) {
    Make(100, 60);
    label.SetText("あああ", FALSE);
    ASSERT_EQ(label.GlyphCount(), 3);
    EXPECT_EQ(label.GlyphCell(0).left, 1);
    EXPECT_EQ(label.GlyphCell(1).left, 61);
    EXPECT_EQ(label.GlyphCell(2).left, 1);  // the second one crossed x 100
    EXPECT_GT(label.GlyphCell(2).top, label.GlyphCell(1).top);
}

TEST(ShiftJis, CountAndCharAt) {
    EXPECT_EQ(MbcsCharCount("あいa"), 3);
    char out[3];
    MbcsCharAt("あいa", 1, out);
    EXPECT_STREQ(out, "い");
    MbcsCharAt("あいa", 5, out);
    EXPECT_STREQ(out, "");
    // A lead byte right before the end counts as one character.
    EXPECT_EQ(MbcsCharCount("a\x82"), 2);
    MbcsCharAt("a\x82", 1, out);
    EXPECT_STREQ(out, "\x82");
}

TEST(DrawTextAligned, BoxesForEachFlag) {
    testing_support::HeadlessEnv env;
    ASSERT_TRUE(platform::AddFontFile(VELTRANE_TEST_FONT));
    HFONT font = CreateGdiFont("V2Test", 20, 0, 0, FALSE, FALSE, FALSE);
    CCellImage img;
    img.Create(200, 100);
    HDC dc = img.GetMemDC();
    struct Case {
        int flags, lineHeight;
        RECT box;
    };
    const Case cases[] = {
        {0x00, 0, {0, 0, 20, 40}},  {0x02, 0, {90, 0, 110, 40}}, {0x03, 0, {180, 0, 200, 40}},
        {0x20, 30, {0, 5, 20, 55}}, {0x30, 30, {0, 10, 20, 60}}, {0x22, 0, {90, 0, 110, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        RECT r{0, 0, 200, 100};
        DrawTextAligned(dc, &r, "AB\nC", font, RGB(255, 255, 255), c.lineHeight, c.flags);
        EXPECT_EQ(r.left, c.box.left);
        EXPECT_EQ(r.top, c.box.top);
        EXPECT_EQ(r.right, c.box.right);
        EXPECT_EQ(r.bottom, c.box.bottom);
    }
    img.Fill(0, nullptr);
    RECT r{0, 0, 200, 100};
    DrawTextAligned(dc, &r, "AB\nC", font, RGB(255, 255, 255), 0, 0x10002);
    EXPECT_EQ(r.left, 90);
    for (int i = 0; i < 200 * 100; ++i) ASSERT_EQ(img.Pixels()[i], 0u);  // measured only
    img.ReleaseMemDC();
    DeleteGdiFont(font);
}

}  // namespace
