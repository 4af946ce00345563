/*
 * Builds small BMP files in memory and checks that loading, drawing, writing and colour maths give
 * exact pixel words. BuildBmp joins headers, table and row data, and BmpCases uses it to encode
 * one 3 x 2 picture in many formats. The load tests decode those files, while the drawing and
 * writing tests reuse single cases by position: 0 is 24-bit bottom-up, 5 is 8-bit with a palette,
 * so inserting a case before them changes what those tests cover. The remaining tests build their
 * images directly and check clipping, reference counts, cell rectangles and blends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

#include "GfxTestUtil.h"
#include "gfx/Image32.h"
#include "support/HeadlessEnv.h"

using namespace gfx_test;

namespace {

// Pixel words are 0x00RRGGBB, the reverse of COLORREF, whose low byte is red. Stored
// little-endian, R becomes the bytes 0, 0, 0xFF seen in the row data below.
constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0, Grey = 0x808080;

// Writes a 14-byte file header, a 40-byte info header, the table and then the rows. Nothing checks
// that the data matches the claimed size, and the tests for refused files depend on that freedom.
// A negative height passes through the uint32_t cast unchanged in its bits and marks a top-down
// file.
std::vector<uint8_t> BuildBmp(int bpp, int width, int height, uint32_t compression, const std::vector<uint8_t>& table,
                              const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    Put16(out, 0x4D42);
    Put32(out, uint32_t(54 + table.size() + data.size()));
    Put32(out, 0);
    // The pixel offset counts the table too: 54 with no table, 66 after three masks, 1078 after a
    // 256-entry palette.
    Put32(out, uint32_t(54 + table.size()));
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint32_t(bpp));
    Put32(out, compression);
    Put32(out, uint32_t(data.size()));
    // Resolution in x and y, colours used and important colours. Zero colours used means a full
    // table for the depth, so an 8-bit file needs 256 entries.
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Each 0x00RRGGBB word lands as blue, green, red, zero, which is the order of a BMP colour table
// entry. Entries beyond the given colours are black.
std::vector<uint8_t> Palette(std::initializer_list<uint32_t> colours, int entries) {
    std::vector<uint8_t> t;
    for (uint32_t c : colours) Put32(t, c);
    t.resize(size_t(entries) * 4, 0);
    return t;
}

// The three masks take the place of a colour table, directly after the 40-byte info header, in the
// order red, green, blue.
std::vector<uint8_t> Masks(uint32_t r, uint32_t g, uint32_t b) {
    std::vector<uint8_t> t;
    Put32(t, r);
    Put32(t, g);
    Put32(t, b);
    return t;
}

struct BmpCase {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint32_t> expected;  // 3 x 2, top row first
};

// Rows are padded to a multiple of 4 bytes: three 24-bit pixels take 9 bytes and are stored as 12.
// Bottom-up cases put the bottom row first. Packed indices start at the high bits, so 0x34, 0x50
// are the indices 3, 4, 5, and 0xA0 (binary 101) is white, black, white with the two-colour table.
std::vector<BmpCase> BmpCases() {
    const std::vector<uint32_t> picture{R, G, B, W, K, Grey};
    std::vector<uint8_t> top24{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0};
    std::vector<uint8_t> bottom24{0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0};
    // Takes the first row by value because it appends to it; the named rows are used again by
    // other cases and must stay as they are.
    auto cat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // 32-bit rows with the unused byte set, which the loader clears.
    std::vector<uint8_t> top32{0, 0, 0xFF, 0xEE, 0, 0xFF, 0, 0xEE, 0xFF, 0, 0, 0xEE};
    std::vector<uint8_t> bottom32{0xFF, 0xFF, 0xFF, 0xEE, 0, 0, 0, 0xEE, 0x80, 0x80, 0x80, 0xEE};
    // 32-bit with masks in R, G, B, X byte order.
    std::vector<uint8_t> topRgbx{0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
    std::vector<uint8_t> bottomRgbx{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0};
    // Three 16-bit pixels make 6 bytes, and the resize adds the 2 bytes of padding that complete
    // the row.
    auto le16row = [](std::initializer_list<uint16_t> v) {
        std::vector<uint8_t> r;
        for (uint16_t x : v) Put16(r, x);
        r.resize(8, 0);
        return r;
    };
    // The index of a colour is its position in the picture, so the top row is 0, 1, 2 and the
    // bottom row 3, 4, 5.
    const std::vector<uint8_t> pal = Palette({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080}, 256);
    const std::vector<uint8_t> pal16 = Palette({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080}, 16);
    return {
        {"24 bottom-up", BuildBmp(24, 3, 2, BI_RGB, {}, cat(bottom24, top24)), picture},
        {"24 top-down", BuildBmp(24, 3, -2, BI_RGB, {}, cat(top24, bottom24)), picture},
        {"32 bottom-up", BuildBmp(32, 3, 2, BI_RGB, {}, cat(bottom32, top32)), picture},
        {"32 top-down", BuildBmp(32, 3, -2, BI_RGB, {}, cat(top32, bottom32)), picture},
        {"32 bitfields", BuildBmp(32, 3, 2, BI_BITFIELDS, Masks(0xFF, 0xFF00, 0xFF0000), cat(bottomRgbx, topRgbx)),
         picture},
        {"8 palette", BuildBmp(8, 3, 2, BI_RGB, pal, {3, 4, 5, 0, 0, 1, 2, 0}), picture},
        {"8 palette top-down", BuildBmp(8, 3, -2, BI_RGB, pal, {0, 1, 2, 0, 3, 4, 5, 0}), picture},
        {"4 palette", BuildBmp(4, 3, 2, BI_RGB, pal16, {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0}), picture},
        {"1 palette",
         BuildBmp(1, 3, 2, BI_RGB, Palette({0, 0xFFFFFF}, 2), {0x40, 0, 0, 0, 0xA0, 0, 0, 0}),
         {W, K, W, K, W, K}},
        // 5 bits of 16 widen to 0x84 (bits repeated), 6 bits of 32 to 0x82.
        {"16 x1r5g5b5",
         BuildBmp(16, 3, 2, BI_RGB, {}, cat(le16row({0x7FFF, 0, 0x4210}), le16row({0x7C00, 0x03E0, 0x001F}))),
         {R, G, B, W, K, 0x848484}},
        {"16 r5g6b5 bitfields",
         BuildBmp(16, 3, 2, BI_BITFIELDS, Masks(0xF800, 0x07E0, 0x001F),
                  cat(le16row({0xFFFF, 0, 0x8410}), le16row({0xF800, 0x07E0, 0x001F}))),
         {R, G, B, W, K, 0x848284}},
    };
}

}  // namespace

// The same file with the other row order: height negated, rows reversed.
std::vector<uint8_t> Flipped(const std::vector<uint8_t>& f) {
    auto le32 = [&](size_t at) { return uint32_t(f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (f[at + 3] << 24)); };
    const uint32_t offset = le32(10), width = le32(18), bpp = f[28] | (f[29] << 8);
    const int32_t height = int32_t(le32(22));
    // Rounds the row up to whole 32-bit words. At width 3, 24 bits give (72 + 31) / 32 * 4 = 12
    // bytes and 1 bit gives 4.
    const size_t rows = size_t(height < 0 ? -height : height), stride = (width * bpp + 31) / 32 * 4;
    std::vector<uint8_t> out = f;
    // Only the height field and the rows change; the table and the pixel offset stay valid because
    // the output starts as a full copy.
    Set32(out, 22, uint32_t(-height));
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(out.data() + offset + r * stride, f.data() + offset + (rows - 1 - r) * stride, stride);
    return out;
}

TEST(BmpLoad, EveryDepthAndRowOrderGivesKnownPixels) {
    testing_support::HeadlessEnv env;
    std::vector<BmpCase> cases = BmpCases();
    // The count is taken once, before the loop appends, so flipped files are not flipped again.
    // Access goes by index because push_back may move the vector's storage.
    for (size_t i = 0, n = cases.size(); i < n; ++i)
        cases.push_back({"flipped", Flipped(cases[i].file), cases[i].expected});
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCellImage img;
        ASSERT_TRUE(img.LoadBmpMemory(c.file.data(), c.file.size()));
        ASSERT_EQ(img.Width(), 3);
        ASSERT_EQ(img.Height(), 2);
        EXPECT_EQ(Words(img), c.expected);
    }
}

// Starts from a valid 78-byte file and spoils one thing at a time, so a refusal can be put down to
// that field. Besides returning false, a refused load must leave the image without pixels.
TEST(BmpLoad, BadHeadersAreRefused) {
    testing_support::HeadlessEnv env;
    const std::vector<uint8_t> good = BuildBmp(24, 3, 2, BI_RGB, {}, std::vector<uint8_t>(24, 0x11));
    struct Bad {
        const char* name;
        size_t at;  // offset of a 32-bit field to overwrite (SIZE_MAX: none)
        uint32_t value;
        size_t cut;  // bytes removed from the end
    };
    // Planes and depth share the 32-bit word at offset 26, planes in the low half: 0x00180002 is
    // two planes at 24 bits. The header cut leaves 40 of the 78 bytes, less than the two headers
    // together.
    const Bad cases[] = {
        {"run-length 8", 30, BI_RLE8, 0},
        {"run-length 4", 30, BI_RLE4, 0},
        {"bitfields at 24 bits", 30, BI_BITFIELDS, 0},
        {"pixel data one byte short", SIZE_MAX, 0, 1},
        {"header cut", SIZE_MAX, 0, good.size() - 40},
        {"offset past the end", 10, 5000, 0},
        {"offset inside the file header", 10, 20, 0},
        {"zero width", 18, 0, 0},
        {"negative width", 18, uint32_t(-3), 0},
        {"zero height", 22, 0, 0},
        {"INT_MIN height", 22, uint32_t(INT_MIN), 0},
        {"huge size", 18, 65535, 0},
        {"width past the limit", 18, 70000, 0},
        {"info size past the offset", 14, 1000, 0},
        {"info size too small", 14, 12, 0},
        {"depth 2 (planes and depth word)", 26, 0x00020001, 0},
        {"depth 0", 26, 0x00000001, 0},
        {"two planes", 26, 0x00180002, 0},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        std::vector<uint8_t> f = good;
        if (b.at != SIZE_MAX) Set32(f, b.at, b.value);
        // A cut of zero keeps the full length, so cases that only overwrite a field pass through
        // here unchanged.
        f.resize(f.size() - b.cut);
        CCellImage img;
        EXPECT_FALSE(img.LoadBmpMemory(f.data(), f.size()));
        EXPECT_FALSE(img.HasPixels());
    }
    // A colour table that does not fit, masks that are missing or have gaps.
    std::vector<std::vector<uint8_t>> more{
        BuildBmp(8, 3, 2, BI_RGB, Palette({0}, 16), std::vector<uint8_t>(8, 0)),
        BuildBmp(16, 3, 2, BI_BITFIELDS, {}, std::vector<uint8_t>(16, 0)),
        BuildBmp(16, 3, 2, BI_BITFIELDS, Masks(0xF0F0, 0x0F00, 0x000F), std::vector<uint8_t>(16, 0)),
        BuildBmp(32, 65535, 65535, BI_RGB, {}, std::vector<uint8_t>(64, 0)),  // stride x height past the limit
        BuildBmp(32, 65535, -65535, BI_RGB, {}, std::vector<uint8_t>(64, 0)),
    };
    // The 8-bit file has room for 16 table entries where 256 are implied, and the red mask 0xF0F0
    // has a hole between its two groups of bits.
    for (const auto& f : more) {
        CCellImage img;
        EXPECT_FALSE(img.LoadBmpMemory(f.data(), f.size()));
    }
    CCellImage img;
    EXPECT_FALSE(img.LoadBmpMemory(nullptr, 100));
    // Asked once after all the refusals, so it shows that the name was traced during the test, not
    // which file caused it.
    EXPECT_TRUE(env.Traced("CDib::Create"));
}

// A few bytes whose header claims a picture of a gigabyte are refused
// before any memory is touched for its rows (counted in page faults: a
// gigabyte zeroed is a quarter of a million of them).
TEST(BmpLoad, AHeaderClaimingMoreRowsThanTheFileHoldsAllocatesNothing) {
    testing_support::HeadlessEnv env;
    // The 24-bit rows take 34560 bytes, times 30720 rows is 1061683200 bytes, claimed by a file
    // with a single byte of pixel data. The negative height covers the top-down route, and the
    // 32-bit file claims 65536 bytes per row.
    const std::vector<std::vector<uint8_t>> files{
        BuildBmp(24, 11520, 30720, BI_RGB, {}, {0}),
        BuildBmp(24, 11520, -30720, BI_RGB, {}, {0}),
        BuildBmp(32, 16384, 16383, BI_RGB, {}, std::vector<uint8_t>(4096, 0)),
    };
    for (const std::vector<uint8_t>& f : files) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        CCellImage img;
        EXPECT_FALSE(img.LoadBmpMemory(f.data(), f.size()));
        getrusage(RUSAGE_SELF, &after);
        // The counter covers the whole process, so the limit leaves room for unrelated faults.
        // With 4 KiB pages, 2000 faults are about 8 MB, far below the claimed gigabyte.
        EXPECT_LT(after.ru_minflt - before.ru_minflt, 2000);
        EXPECT_FALSE(img.HasPixels());
    }
}

TEST(BmpLoad, SecondPictureIsDrawnIntoTheFirstSize) {
    testing_support::HeadlessEnv env;
    // Copied by value because BmpCases returns a temporary; a reference to its element would
    // dangle after this statement.
    const BmpCase first = BmpCases()[0];
    std::vector<uint8_t> small = BuildBmp(24, 2, 1, BI_RGB, {}, {0x40, 0x30, 0x20, 0x01, 0x02, 0x03, 0, 0});
    CCellImage img;
    ASSERT_TRUE(img.LoadBmpMemory(first.file.data(), first.file.size()));
    ASSERT_TRUE(img.LoadBmpMemory(small.data(), small.size()));
    EXPECT_EQ(img.Width(), 3);
    EXPECT_EQ(img.Height(), 2);
    // The 2 x 1 picture replaces the first two pixels of the top row. The third pixel and the
    // whole bottom row still come from the first picture, and the size stays 3 x 2.
    EXPECT_EQ(Words(img), (std::vector<uint32_t>{0x203040, 0x030201, B, W, K, Grey}));
    EXPECT_TRUE(env.Traced("CDib::Create"));
}

// Unstretched draws go row by row; every column and row whose source lies
// outside the picture or the target is left alone, as a pixel-by-pixel draw
// leaves it.
TEST(DibDraw, ClippedRowsMatchThePixelRule) {
    testing_support::HeadlessEnv env;
    const BmpCase source = BmpCases()[0];  // 24-bit, 3 x 2
    CDib dib;
    BITMAPINFOHEADER h{40, 3, 2, 1, 24, BI_RGB, 24, 0, 0, 0, 0};
    ASSERT_TRUE(dib.Create(reinterpret_cast<const BITMAPINFO*>(&h), 40));
    // The file's rows can be copied as they are, since both sides are bottom-up, 24-bit and padded
    // to 12 bytes per row. The 54 skips the two headers.
    std::memcpy(dib.Bits(), source.file.data() + 54, 24);
    // In order: fully inside, cut at the left, source larger than the picture on every side,
    // source starting at its last pixel, and wholly below the target. Draw must return true for
    // the last one too, although no pixel changes.
    const struct {
        int x, y;
        RECT src;
    } cases[] = {{0, 0, {0, 0, 3, 2}},
                 {-2, 1, {0, 0, 3, 2}},
                 {2, -1, {-1, -1, 4, 3}},
                 {1, 0, {2, 1, 5, 3}},
                 {3, 3, {0, 0, 3, 2}}};
    for (const auto& c : cases) {
        CCellImage target;
        MakeImage(target, 4, 3, 0x123456);
        HDC theirs = target.GetMemDC();
        // Drawing needs the source to hold a memory DC of its own; without one, Draw fails, as the
        // reference count test below shows.
        ASSERT_TRUE(dib.GetMemDC());
        EXPECT_TRUE(dib.Draw(theirs, c.x, c.y, &c.src));
        dib.ReleaseMemDC();
        target.ReleaseMemDC();
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int sx = c.src.left + x - c.x, sy = c.src.top + y - c.y;
                // The tests on x and y matter when the source rectangle starts inside the picture.
                // With the draw at (1, 0) from source (2, 1), target (0, 0) maps to source (1, 1),
                // a real pixel that lies left of the rectangle. Only target (1, 0) changes there,
                // to Grey.
                const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2 && sx < c.src.right && sy < c.src.bottom &&
                                    x >= c.x && y >= c.y;
                EXPECT_EQ(inside ? source.expected[size_t(sy * 3 + sx)] : 0x123456u, At(target, x, y))
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
        }
    }
}

TEST(BmpWrite, ThumbnailIs24BitBottomUpAndReadsBack) {
    testing_support::HeadlessEnv env;
    CCellImage img;
    ASSERT_TRUE(img.Create(200, 150));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) img.Pixels()[y * 200 + x] = 0xAB000000u | uint32_t(x * 0x10101 + y * 0x100);
    RECT r{20, 10, 180, 130};
    std::string path = env.folder.File("tn001.bmp");
    ASSERT_TRUE(img.SaveBmp24(path.c_str(), &r));
    std::vector<uint8_t> f = testing_support::ReadFile(path);
    // The rectangle is 160 x 120, its right and bottom edges excluded. A row is 160 x 3 = 480
    // bytes and needs no padding, so the file is 480 x 120 + 54 bytes.
    ASSERT_EQ(f.size(), 57654u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(f[10], 54);
    EXPECT_EQ(f[22] | (f[23] << 8), 120);  // positive height: bottom-up
    EXPECT_EQ(f[28], 24);
    CCellImage back;
    ASSERT_TRUE(back.LoadBmpMemory(f.data(), f.size()));
    ASSERT_EQ(back.Width(), 160);
    // Thumbnail pixel (0, 0) is image pixel (20, 10). The mask drops the 0xAB high byte, which
    // 24-bit rows cannot hold.
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 160; x += 5) ASSERT_EQ(At(back, x, y), At(img, x + 20, y + 10) & 0xFFFFFF);
    EXPECT_FALSE(img.SaveBmp24(env.folder.File("no/such/folder/x.bmp").c_str(), nullptr));
}

TEST(BmpWrite, PalettedBitmapKeepsItsColourTable) {
    testing_support::HeadlessEnv env;
    const BmpCase c = BmpCases()[5];  // 8-bit with palette
    CDib dib;
    // Words rather than bytes give the info header its 4-byte alignment, which offset 14 of a file
    // buffer would not. Rounding up gives 268 words, enough for the 1064 bytes copied.
    std::vector<uint32_t> info((c.file.size() - 14 + 3) / 4);
    std::memcpy(info.data(), c.file.data() + 14, 40 + 1024);
    ASSERT_TRUE(dib.Create(reinterpret_cast<const BITMAPINFO*>(info.data()), 40 + 1024));
    std::memcpy(dib.Bits(), c.file.data() + 54 + 1024, 8);
    std::vector<uint8_t> out;
    ASSERT_TRUE(dib.EncodeBmp(&out));
    CCellImage back;
    ASSERT_TRUE(back.LoadBmpMemory(out.data(), out.size()));
    EXPECT_EQ(Words(back), c.expected);
}

TEST(Image32, MemoryDcCountsAndDisplayNeedsIt) {
    testing_support::HeadlessEnv env;
    CCellImage a, b;
    ASSERT_TRUE(a.Create(4, 4));
    ASSERT_TRUE(b.Create(4, 4));
    // Only b holds a DC at this point. The image being drawn needs one as well, so the call fails
    // and leaves a trace.
    EXPECT_FALSE(a.Draw(b.GetMemDC(), 0, 0, nullptr));
    EXPECT_TRUE(env.Traced("CDib::Display"));
    HDC dc = a.GetMemDC();
    EXPECT_EQ(a.GetMemDC(), dc);
    EXPECT_EQ(a.DcRefCount(), 2);
    EXPECT_EQ(a.ReleaseMemDC(), 1);
    EXPECT_EQ(a.ReleaseMemDC(), 0);
    // A release without a matching get stays at 0 and does not go negative.
    EXPECT_EQ(a.ReleaseMemDC(), 0);
    // An image that already has pixels refuses a second Create; Destroy has to come first.
    EXPECT_FALSE(a.Create(2, 2));
    EXPECT_TRUE(env.Traced("CDib::Create"));
    a.Destroy();
    EXPECT_FALSE(a.HasPixels());
    EXPECT_TRUE(a.Create(2, 2));
}

TEST(Image32, CopyPixelFillAndClearAlpha) {
    CCellImage a;
    SetPixels(a, 2, 2, {0xFF102030, 0x01, 0x02, 0x03});
    CCellImage b;
    ASSERT_TRUE(b.CopyFrom(&a));
    EXPECT_EQ(Words(b), (std::vector<uint32_t>{0x102030, 1, 2, 3}));
    COLORREF c = 0;
    EXPECT_TRUE(b.GetPixelColor(0, 0, &c));
    EXPECT_EQ(c, RGB(0x10, 0x20, 0x30));
    EXPECT_FALSE(b.GetPixel(2, 0, &c));
    EXPECT_FALSE(b.GetPixel(0, -1, &c));
    // Clipping leaves columns 1 to 1 and row 0 of the 2 x 2 image, so exactly one pixel turns red.
    RECT past{1, -5, 9, 1};  // clipped to the image
    b.Fill(RGB(0xFF, 0, 0), &past);
    EXPECT_EQ(Words(b), (std::vector<uint32_t>{0x102030, 0xFF0000, 2, 3}));
    RECT empty{1, 1, 1, 2};
    b.Fill(0, &empty);
    EXPECT_EQ(At(b, 1, 1), 3u);
    // The copy above lost its high byte in CopyFrom, but a itself still held 0xFF102030 until this
    // call.
    a.ClearAlpha();
    EXPECT_EQ(At(a, 0, 0), 0x102030u);
}

TEST(Image32, ColorToPixel) {
    EXPECT_EQ(ColorToPixel(0x000000FF), 0x00FF0000u);
    EXPECT_EQ(ColorToPixel(RGB(1, 2, 3)), 0x00010203u);
    // All ones pass through unchanged, since that value stands for "no key" in the draw calls.
    // Other colours lose their high byte and have red and blue swapped.
    EXPECT_EQ(ColorToPixel(0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(ColorToPixel(0xAA000000u | RGB(1, 2, 3)), 0x00010203u);
}

TEST(CellImage, CellRectangles) {
    CCellImage img;
    ASSERT_TRUE(img.Create(100, 60));
    RECT r;
    EXPECT_TRUE(img.GetCellRect(0, &r));
    EXPECT_EQ(r.right, 100);
    // Only whole cells count: 100 / 30 gives 3 columns and the last 10 pixels belong to none. Cell
    // 4 is then column 1, row 1.
    img.SetCellSize(30, 20);  // 3 columns, 3 rows
    EXPECT_EQ(img.CellColumns(), 3);
    EXPECT_TRUE(img.GetCellRect(4, &r));
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{30, 20, 60, 40}));
    EXPECT_FALSE(img.GetCellRect(9, &r));
    // A failed lookup still writes the rectangle, setting it to the first cell.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, 30, 20}));
    EXPECT_FALSE(img.GetCellRect(-1, &r));
    img.SetCellSize(0, 10);
    int size[2];
    img.GetCellSize(size);
    // A zero width leaves the previous cell width of 30 in place.
    EXPECT_EQ(size[0], 30);
    img.SetCellSize(200, 10);
    EXPECT_FALSE(img.GetCellRect(0, &r));
}

TEST(ColourHelpers, HsvRoundTrip) {
    CCellImage img;
    SetPixels(img, 5, 1, {0xAAFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x336699});
    BYTE* cells = nullptr;
    RgbToHsv(&img, nullptr, &cells);
    ASSERT_NE(cells, nullptr);
    // Each pixel has four bytes: a signed 16-bit hue in degrees, low byte first, then saturation
    // and value.
    auto hue = [&](int i) { return int(int16_t(cells[i * 4] | (cells[i * 4 + 1] << 8))); };
    EXPECT_EQ(hue(0), 0);
    EXPECT_EQ(cells[2], 255);
    EXPECT_EQ(cells[3], 255);
    EXPECT_EQ(hue(1), 120);
    EXPECT_EQ(hue(2), 240);
    EXPECT_EQ(hue(3), 0);
    EXPECT_EQ(cells[3 * 4 + 2], 0);
    // 0x336699: max 0x99, min 0x33, d 0x66; blue is max: 51x60/102 - 102x60/102 + 240.
    EXPECT_EQ(hue(4), 210);
    // Saturation is the spread over the maximum, scaled to 255: 102 x 255 / 153 = 170.
    EXPECT_EQ(cells[4 * 4 + 2], 170);
    // Wipes the colours so that the words below can only come from the cells, and sets a high byte
    // that HsvToRgb has to keep.
    for (int i = 0; i < 5; ++i) img.Pixels()[i] = 0x11000000;
    HsvToRgb(&img, nullptr, cells);
    EXPECT_EQ(Words(img)[0], 0x11FF0000u);
    EXPECT_EQ(Words(img)[1], 0x1100FF00u);
    EXPECT_EQ(Words(img)[2], 0x110000FFu);
    EXPECT_EQ(Words(img)[3], 0x11808080u);
    std::free(cells);
    RECT outside{10, 0, 20, 1};
    // The buffer belongs to the caller and was freed above. With a rectangle outside the image the
    // pointer must be reset to null, not left at its old value.
    RgbToHsv(&img, &outside, &cells);
    EXPECT_EQ(cells, nullptr);
}

TEST(ColourHelpers, CrossfadeAndRuleFade) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        PathChoice path(fast);
        CCellImage oldImg, newImg, out;
        MakeImage(oldImg, 6, 1, 0xEEFFFFFF);
        MakeImage(newImg, 6, 1, 0xDD000000);
        MakeImage(out, 6, 1, 0x12345678);
        BlendImages(&oldImg, &newImg, &out, 6, 1, 300);  // as 255
        EXPECT_EQ(At(out, 5, 0), 0x00000000u);
        BlendImages(&oldImg, &newImg, &out, 6, 1, 0);
        EXPECT_EQ(At(out, 5, 0), 0x00FEFEFEu);
        // The expected words fit w = (rule + level - 256) x 16. At level 256, rule 8 gives 128; at
        // level 272 even rule 0 gives 256, so all pixels take the new word. At level 0 rule 255
        // gives -16, which keeps the old word with its high byte.
        const BYTE rule[6] = {0, 0, 0, 0, 8, 255};
        BlendImagesRule(&oldImg, &newImg, &out, 6, 1, rule, 6, 0);
        EXPECT_EQ(Words(out), Words(oldImg));
        BlendImagesRule(&oldImg, &newImg, &out, 6, 1, rule, 6, 272);
        EXPECT_EQ(Words(out), Words(newImg));
        BlendImagesRule(&oldImg, &newImg, &out, 6, 1, rule, 6, 256);
        EXPECT_EQ(At(out, 0, 0), 0x00FEFEFEu);  // w 0: (old x 255) >> 8
        EXPECT_EQ(At(out, 4, 0), 0x007E7E7Eu);  // w 128: 255 x 127 >> 8
        EXPECT_EQ(At(out, 5, 0), 0xDD000000u);  // w >= 256: the new word
        // Fewer pixels than asked for: only what every image holds.
        CCellImage tiny;
        MakeImage(tiny, 2, 1, 0x00FFFFFF);
        MakeImage(out, 6, 1, 0x01);
        BlendImages(&tiny, &newImg, &out, 6, 1, 0);
        EXPECT_EQ(Words(out), (std::vector<uint32_t>{0xFEFEFE, 0xFEFEFE, 1, 1, 1, 1}));
        BlendImagesRule(&oldImg, &newImg, &out, 6, 1, rule, 3, 272);
        EXPECT_EQ(Words(out), (std::vector<uint32_t>{0xDD000000, 0xDD000000, 0xDD000000, 1, 1, 1}));
    }
}
