/*
 * Exercises the one-byte-per-pixel planes from file bytes to finished pixels. The first tests
 * build small files in memory, in a tagged layout with one span record per row and in a raw
 * layout, parse them, and look the pixels up again, including for input that must be refused. Next
 * comes the named plane, whose name has to stay in step with what it holds through loads, failures
 * and destruction. The last tests combine one plane with another and shrink an image into a plane,
 * with placements that hang over the edges.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "GfxTestUtil.h"
#include "ImageWriters.h"
#include "gfx/AlphaPlane.h"

using namespace gfx_test;

namespace {

// Lays out tag, width, height, row records, then the span bytes. A record is {used, first column,
// count, offset into the span bytes}. The number of records is not held to h, which lets a test
// build a file with too few of them.
std::vector<uint8_t> SpanFile(int w, int h, const std::vector<std::array<int32_t, 4>>& rows,
                              const std::vector<uint8_t>& spans) {
    std::vector<uint8_t> f{'2', '.', '0', 0};
    Put32(f, uint32_t(w));
    Put32(f, uint32_t(h));
    for (const auto& r : rows)
        for (int32_t v : r) Put32(f, uint32_t(v));
    f.insert(f.end(), spans.begin(), spans.end());
    return f;
}

}  // namespace

TEST(Wm2, SpanLayout) {
    // Row 1: bytes 10..12 from span bytes 5..7; rows 0 and 2 unused.
    std::vector<uint8_t> f =
        SpanFile(16, 3, {{0, 9, 9, 9}, {1, 10, 3, 5}, {0, 0, 0, 0}}, {0, 0, 0, 0, 0, 0xA1, 0xA2, 0xA3});
    CAlphaPlane p;
    ASSERT_TRUE(p.Parse(f.data(), f.size()));
    ASSERT_EQ(p.Width(), 16);
    ASSERT_EQ(p.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x) {
            // Span byte 5 is 0xA1 and lands on column 10, so column 12 shows 0xA3. Row 0 must stay
            // zero although its record holds 9s, because its first field is 0.
            int expected = (y == 1 && x >= 10 && x <= 12) ? 0xA1 + (x - 10) : 0;
            ASSERT_EQ(p.Get(x, y), expected) << x << "," << y;
        }
    // Positions outside the plane read as 0 instead of touching memory; column 16 is one past the
    // last.
    EXPECT_EQ(p.Get(-1, 0), 0);
    EXPECT_EQ(p.Get(16, 1), 0);
    // Every row unused: a zero plane of the stated size.
    std::vector<uint8_t> clear = SpanFile(5, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {});
    // The same object is parsed into again, so the 0xA1 to 0xA3 bytes of the 16 x 3 plane must be
    // gone afterwards.
    ASSERT_TRUE(p.Parse(clear.data(), clear.size()));
    EXPECT_EQ(p.Width(), 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p.Bytes()[i], 0);
}

TEST(Wm2, RawLayoutAndTheFourthByte) {
    std::vector<uint8_t> f;
    Put32(f, 2);
    Put32(f, 2);
    f.insert(f.end(), {1, 2, 3, 4});
    CAlphaPlane p;
    ASSERT_TRUE(p.Parse(f.data(), f.size()));
    // Raw bytes run row by row: (1,1) is byte 1 * 2 + 1 = 3, which holds 4.
    EXPECT_EQ(p.Get(1, 1), 4);
    // "2.0" without its NUL is the raw layout: width 0x00302E32 would need far
    // more bytes than the file has, so it is refused rather than overread.
    std::vector<uint8_t> g{'2', '.', '0', 'x', 1, 0, 0, 0, 9};
    EXPECT_FALSE(p.Parse(g.data(), g.size()));
    std::vector<uint8_t> h{'2', '.', '0', 'x'};
    // All four bytes are replaced, leaving 4 + 4 + 1 = 9 bytes that describe a 1 x 1 raw plane
    // exactly.
    h[0] = 1, h[1] = 0, h[2] = 0, h[3] = 0;  // width 1 (raw)
    Put32(h, 1);
    h.push_back(0x77);
    ASSERT_TRUE(p.Parse(h.data(), h.size()));
    EXPECT_EQ(p.Get(0, 0), 0x77);
}

TEST(Wm2, MalformedFilesAreRefusedAndTheOldPlaneKept) {
    // Eight span bytes bound the offsets below: count 4 at offset 6 would end at 10, two past the
    // end.
    const std::vector<uint8_t> spans(8, 0xCC);
    std::vector<uint8_t> raw;
    Put32(raw, 4);
    Put32(raw, 4);
    raw.resize(8 + 15);  // one byte short
    std::vector<uint8_t> negRaw;
    // The product of the sides is a plausible 16, so the sign can be noticed only by looking at
    // the sides themselves.
    Put32(negRaw, uint32_t(-4));
    Put32(negRaw, uint32_t(-4));
    std::vector<uint8_t> hugeRaw;
    // The area is 10,000,000,000, which does not fit in 32 bits and would wrap to 1,410,065,408.
    Put32(hugeRaw, 100000);
    Put32(hugeRaw, 100000);
    const std::vector<std::vector<uint8_t>> bad{
        SpanFile(16, 1, {{1, 14, 3, 0}}, spans),                       // span past the row
        SpanFile(16, 1, {{1, -1, 3, 0}}, spans),                       // negative start
        SpanFile(16, 1, {{1, 0, -3, 0}}, spans),                       // negative count
        SpanFile(16, 1, {{1, 0, 4, 6}}, spans),                        // span bytes past the file
        SpanFile(16, 1, {{1, 0, 4, -1}}, spans),                       // negative offset
        SpanFile(16, 2, {{0, 0, 0, 0}}, {}),                           // row records past the file
        SpanFile(70000, 70000, {}, {}),                                // absurd size
        SpanFile(int32_t(3991793133u), int32_t(3991793133u), {}, {}),  // sides whose product overflows
        std::vector<uint8_t>{'2', '.', '0', 0, 1, 0, 0, 0},            // header cut
        raw,
        negRaw,
        hugeRaw,
        std::vector<uint8_t>{1, 2, 3},
    };
    // One plane goes through the whole list, so damage done by any refused file would show at
    // once. A refusal has to come before the old size or pixels are touched.
    CAlphaPlane p;
    ASSERT_TRUE(p.Create(3, 3));
    p.Fill(9);
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(p.Parse(bad[i].data(), bad[i].size()));
        EXPECT_EQ(p.Width(), 3);
        EXPECT_EQ(p.Get(2, 2), 9);
    }
}

TEST(Wm2, WritersReadBack) {
    demodata::Mask m(7, 5);
    m.FillRect(2, 1, 3, 2, 200);
    m.At(6, 4) = 1;
    // The last row is marked at both ends with zeroes between. As a row has a single span, that
    // span must carry the zeroes too.
    m.At(0, 4) = 255;
    for (const auto& f : {demodata::EncodeWm2(m), demodata::EncodeWm2Raw(m)}) {
        CAlphaPlane p;
        ASSERT_TRUE(p.Parse(f.data(), f.size()));
        ASSERT_EQ(p.Width(), 7);
        ASSERT_EQ(p.Height(), 5);
        // 35 is 7 x 5, the whole plane with no padding between rows.
        EXPECT_EQ(0, std::memcmp(p.Bytes(), m.bytes.data(), 35));
    }
}

TEST(NamedAlphaPlane, NameFollowsLoadsAndDestroy) {
    demodata::Mask m(2, 2, 7);
    std::vector<uint8_t> f = demodata::EncodeWm2(m);
    CNamedAlphaPlane p;
    ASSERT_TRUE(p.LoadMemory("data\\sys\\omake1@.wm2", f.data(), f.size()));
    EXPECT_STREQ(p.Name(), "data\\sys\\omake1@.wm2");
    EXPECT_EQ(p.LoadMarker(), 0);
    // Ten bytes are too few in either layout: the tagged header takes 12, and a raw 2 x 2 plane
    // takes 8 + 4.
    std::vector<uint8_t> broken(f.begin(), f.begin() + 10);
    EXPECT_FALSE(p.LoadMemory("other.wm2", broken.data(), broken.size()));
    EXPECT_STREQ(p.Name(), "data\\sys\\omake1@.wm2");
    std::string longName(300, 'a');
    // The bytes are the good ones from above, so it is the 300-character name that gets this load
    // refused.
    EXPECT_FALSE(p.LoadMemory(longName.c_str(), f.data(), f.size()));
    EXPECT_FALSE(p.Load(longName.c_str()));
    // Clipped to the 2 x 2 plane, this covers just (1,0), right and bottom being exclusive. The 7s
    // around it also show that the failed loads left the pixels alone.
    RECT r{1, -4, 10, 1};
    p.FillRect(3, &r);
    EXPECT_EQ(p.Get(1, 0), 3);
    EXPECT_EQ(p.Get(0, 0), 7);
    EXPECT_EQ(p.Get(1, 1), 7);
    // A null rectangle means the whole plane.
    p.FillRect(5, nullptr);
    EXPECT_EQ(p.Get(0, 1), 5);
    p.Destroy();
    EXPECT_STREQ(p.Name(), "");
    EXPECT_EQ(p.Width(), 0);
}

TEST(PlaneHelpers, CombineModesAndClipping) {
    CAlphaPlane a, b;
    ASSERT_TRUE(a.Create(3, 1));
    ASSERT_TRUE(b.Create(3, 1));
    struct Case {
        int mode;
        BYTE dst, src, expected;
    };
    // Mode 1 adds and stops at 255 (100 + 200), mode 2 takes the source from the destination and
    // stops at 0 (100 - 200), and mode 0 copies. The unlisted mode 5 copies as well.
    const Case cases[] = {{1, 100, 200, 255}, {1, 10, 20, 30}, {2, 100, 200, 0},
                          {2, 200, 100, 100}, {0, 9, 77, 77},  {5, 9, 78, 78}};
    for (const Case& c : cases) {
        a.Fill(c.dst);
        b.Fill(c.src);
        EXPECT_TRUE(CombinePlanes(c.mode, &a, 0, 0, &b, nullptr));
        EXPECT_EQ(a.Get(2, 0), c.expected) << c.mode;
    }
    // Placed half outside the destination, and a source rectangle past the source.
    CAlphaPlane big;
    ASSERT_TRUE(big.Create(4, 4));
    b.Bytes()[0] = 1, b.Bytes()[1] = 2, b.Bytes()[2] = 3;
    // Source column 0 falls on x = -1 and is dropped, so column 1, holding 2, appears at x = 0.
    EXPECT_TRUE(CombinePlanes(0, &big, -1, 3, &b, nullptr));
    EXPECT_EQ(big.Get(0, 3), 2);
    EXPECT_EQ(big.Get(1, 3), 3);
    // Cut to the source's 3 x 1 pixels, this leaves columns 1 and 2 of row 0. Row 1 of the target
    // therefore keeps its zeroes.
    RECT past{1, 0, 9, 5};
    EXPECT_TRUE(CombinePlanes(0, &big, 2, 0, &b, &past));
    EXPECT_EQ(big.Get(2, 0), 2);
    EXPECT_EQ(big.Get(3, 0), 3);
    EXPECT_EQ(big.Get(2, 1), 0);
}

TEST(PlaneHelpers, DownsampleAveragesBlue) {
    CCellImage img;
    MakeImage(img, 160, 160, 0);
    // A block wholly covered, one half covered (blue only counts), one a quarter.
    for (int i : {0, 1, 160, 161}) img.Pixels()[i] = 0xFFFFFF;
    img.Pixels()[2] = img.Pixels()[162] = 0x0000FF;
    img.Pixels()[4] = 0xFFFF00;  // no blue
    img.Pixels()[6] = 0x0000FF;
    CAlphaPlane p;
    ASSERT_TRUE(p.Create(80, 80));
    RECT r{0, 0, 160, 160};
    EXPECT_TRUE(Downsample2x2(&p, 0, 0, &img, &r));
    EXPECT_EQ(p.Get(0, 0), 255);
    // Two of four pixels have full blue: 2 * 255 / 4 = 127, rounded down. One of four gives 63.
    EXPECT_EQ(p.Get(1, 0), 127);
    EXPECT_EQ(p.Get(2, 0), 0);
    EXPECT_EQ(p.Get(3, 0), 63);
    // An odd rectangle at the image's edge reads its last column again.
    CCellImage edge;
    MakeImage(edge, 3, 2, 0xFF);
    CAlphaPlane q;
    ASSERT_TRUE(q.Create(2, 1));
    EXPECT_TRUE(Downsample2x2(&q, 0, 0, &edge, nullptr));
    // The second block needs columns 2 and 3 of a three-column image. Reading column 2 twice keeps
    // the average at 255; counting the absent column as 0 would give 127.
    EXPECT_EQ(q.Get(1, 0), 255);
    // Placed off the plane: only the bytes inside are written.
    q.Fill(0);
    // The first block lands on x = 1 and the second on x = 2, outside the two-byte plane.
    EXPECT_TRUE(Downsample2x2(&q, 1, 0, &edge, nullptr));
    EXPECT_EQ(q.Get(0, 0), 0);
    EXPECT_EQ(q.Get(1, 0), 255);
}
