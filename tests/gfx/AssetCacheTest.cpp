// The decoded pictures, planes and tile sets that screens share: read from
// an archive once, handed out as copies (or, for tile sets, read-only words),
// kept within their budget.
#include <gtest/gtest.h>

#include <cstring>

#include "GfxTestUtil.h"
#include "ImageWriters.h"
#include "archive/ArchiveManager.h"
#include "archive/ArchiveTestUtil.h"
#include "archive/PackArchive.h"
#include "gfx/ArchivedBmpPart.h"
#include "gfx/AssetCache.h"
#include "gfx/TileSet.h"
#include "platform/Files.h"
#include "stage/ScreenWidget.h"
#include "support/HeadlessEnv.h"

using namespace gfx_test;

namespace {

struct Sized {
    size_t bytes;
    size_t Bytes() const { return bytes; }
};

std::shared_ptr<const Sized> Of(size_t bytes) { return std::make_shared<Sized>(Sized{bytes}); }

}  // namespace

TEST(SharedCache, LetsGoOfTheLeastAskedForThenTheOldest) {
    SharedCache<Sized> cache(100);
    for (const char* key : {"often", "once", "twice"}) {
        EXPECT_EQ(cache.Find(key), nullptr);
        cache.Insert(key, Of(30));
    }
    for (int i = 0; i < 3; ++i) cache.Find("often");
    cache.Find("twice");
    // Over the budget: of those asked for once ("once" and "new", each
    // asked for before it was kept, as loaders do), the oldest goes.
    EXPECT_EQ(cache.Find("new"), nullptr);
    cache.Insert("new", Of(30));
    EXPECT_EQ(cache.Find("once"), nullptr);
    EXPECT_NE(cache.Find("often"), nullptr);
    EXPECT_NE(cache.Find("twice"), nullptr);
    EXPECT_EQ(cache.Bytes(), 90u);
    // A value held elsewhere outlives its entry.
    std::shared_ptr<const Sized> held = cache.Find("new");
    cache.Find("big");
    cache.Insert("big", Of(90));
    EXPECT_EQ(held->Bytes(), 30u);
    EXPECT_LE(cache.Bytes(), 100u);
    // What is larger than the whole budget is never kept.
    cache.Insert("huge", Of(101));
    EXPECT_EQ(cache.Find("huge"), nullptr);
    EXPECT_FALSE(cache.Fits(101));
}

TEST(SharedCache, ANewBudgetIsMetAtOnce) {
    SharedCache<Sized> cache(100);
    cache.Insert("a", Of(60));
    EXPECT_FALSE(cache.Fits(150));
    cache.SetBudget(200);
    cache.Insert("b", Of(120));
    EXPECT_EQ(cache.Bytes(), 180u);
    cache.SetBudget(130);
    EXPECT_LE(cache.Bytes(), 130u);
    EXPECT_EQ(cache.Count(), 1u);
}

class AssetCacheTest : public ::testing::Test {
protected:
    // A sheet whose every pixel tells its place.
    static demodata::Picture Tall() {
        demodata::Picture tall(5, 300, 0);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 5; ++x) tall.At(x, y) = uint32_t(y << 8 | x);
        return tall;
    }
    void SetUp() override {
        gfx_cache::Pictures().Clear();
        gfx_cache::Planes().Clear();
        gfx_cache::Tiles().Clear();
        platform::MakeDirectory(env.folder.File("data"));
        g_archiveManager.Init(4);
        demodata::Picture pic(3, 2, 0x123456);
        pic.At(2, 1) = 0xFF00FF;
        demodata::Mask mask(3, 2, 0);
        mask.At(1, 1) = 200;
        demodata::Picture sheet(4, 2, 0xFF0000FF);
        demodata::Picture big(400, 300, 0x204060);
        big.At(0, 0) = 0x010203;
        big.At(399, 299) = 0xFFEEDD;
        testing_support::WriteFile(env.folder.File("data/assets.pak"),
                                   archive_test::Build({{"pic.bmp", 0, demodata::EncodeBmp24(pic)},
                                                        {"pic.wm2", 0, demodata::EncodeWm2(mask)},
                                                        {"fx.til", 0, demodata::EncodeTil(sheet, 2, 2)},
                                                        {"big.bmp", 0, demodata::EncodeBmp24(big)},
                                                        {"tall0.bmp", PACK_PLAIN, demodata::EncodeBmp24(Tall())},
                                                        {"tall6.bmp", PACK_LZSS, demodata::EncodeBmp24(Tall())},
                                                        {"tall7.bmp", PACK_DES_LZSS, demodata::EncodeBmp24(Tall())}},
                                                       true));
        g_archiveManager.OpenArchive("data\\assets.pak", "testkey1", TRUE);
    }
    void TearDown() override {
        gfx_cache::FinishKeeps();
        g_archiveManager.Clear();
        gfx_cache::Pictures().Clear();
        gfx_cache::Planes().Clear();
        gfx_cache::Tiles().Clear();
    }
    testing_support::HeadlessEnv env;
};

TEST_F(AssetCacheTest, ArchivePicturesAreDecodedOnceAndHandedOutAsCopies) {
    CCellImage first, second;
    ASSERT_TRUE(first.LoadBmp("data\\pic.bmp"));
    EXPECT_EQ(gfx_cache::Pictures().Count(), 1u);
    first.Pixels()[0] = 0x00ABCDEF;  // a screen drawing into its own copy
    ASSERT_TRUE(second.LoadBmp("data\\pic.bmp"));
    EXPECT_EQ(gfx_cache::Pictures().Count(), 1u);
    EXPECT_EQ(At(second, 0, 0), 0x123456u);
    EXPECT_EQ(At(second, 2, 1), 0xFF00FFu);
    EXPECT_EQ(second.SourceName(), "data\\pic.bmp");
    // A kept picture drawn into an image that holds pixels keeps its size.
    CCellImage larger;
    ASSERT_TRUE(larger.Create(4, 1));
    larger.Fill(0x0000FF, nullptr);
    ASSERT_TRUE(larger.LoadBmp("data\\pic.bmp"));
    EXPECT_EQ(larger.Width(), 4);
    EXPECT_EQ(larger.Height(), 1);
    EXPECT_EQ(At(larger, 0, 0), 0x123456u);
    EXPECT_EQ(At(larger, 3, 0), 0xFF0000u);
}

// A large picture's copy for the cache is made on the cache's thread: the
// screen has its picture at once, a load meanwhile waits for the copy
// rather than decoding it again, and what is kept is the same picture.
TEST_F(AssetCacheTest, ALargePictureIsKeptBehindTheLoadAndFoundByTheNext) {
    CCellImage first, second, third;
    ASSERT_TRUE(first.LoadBmp("data\\big.bmp"));
    ASSERT_GE(size_t(first.ImageSize()), gfx_cache::kKeepAheadFromBytes);
    EXPECT_EQ(At(first, 0, 0), 0x010203u);
    EXPECT_EQ(At(first, 399, 299), 0xFFEEDDu);
    ASSERT_TRUE(second.LoadBmp("data\\big.bmp"));
    gfx_cache::FinishKeeps();
    EXPECT_EQ(gfx_cache::Pictures().Count(), 1u);
    first.Pixels()[0] = 0x00ABCDEF;  // the screen's own copy
    ASSERT_TRUE(third.LoadBmp("data\\big.bmp"));
    for (const CCellImage* image : {&second, &third}) {
        ASSERT_EQ(image->Width(), 400);
        ASSERT_EQ(image->Height(), 300);
        EXPECT_EQ(std::memcmp(image->Pixels() + 1, first.Pixels() + 1, size_t(first.ImageSize()) - 4), 0);
        EXPECT_EQ(At(*image, 0, 0), 0x010203u);
    }
    EXPECT_EQ(gfx_cache::Pictures().Count(), 1u);
}

TEST_F(AssetCacheTest, APartOfASheetIsLoadedWithItsMaskAndKeptWithoutTheWholeSheet) {
    CScreenAtlas atlas;
    const RECT right{1, 0, 3, 2};
    // Again, from what was kept; then another part into the same atlas, as
    // a screen showing another cell does, the first part once more, and a
    // part reaching past the sheet's right edge (black and unmasked there).
    for (const RECT& part : {right, right, RECT{0, 1, 1, 2}, right, RECT{2, 0, 4, 2}}) {
        ASSERT_TRUE(atlas.LoadPart("data\\pic.bmp", part));
        const int w = part.right - part.left;
        ASSERT_EQ(atlas.sheet.Width(), w);
        ASSERT_EQ(atlas.sheet.Height(), part.bottom - part.top);
        ASSERT_TRUE(atlas.HasMask());
        for (int y = 0; y < atlas.sheet.Height(); ++y) {
            for (int x = 0; x < w; ++x) {
                const int sx = part.left + x, sy = part.top + y;
                const uint32_t colour = sx > 2 ? 0u : sx == 2 && sy == 1 ? 0xFF00FFu : 0x123456u;
                EXPECT_EQ(At(atlas.sheet, x, y), colour);
                EXPECT_EQ(atlas.mask.Get(x, y), sx == 1 && sy == 1 ? 200 : 0);
            }
        }
    }
    // The three parts and their masks alone: the whole sheet would push what
    // screens ask for again out of the caches.
    EXPECT_EQ(gfx_cache::Pictures().Count(), 3u);
    EXPECT_EQ(gfx_cache::Pictures().Bytes(), size_t(2 * 2 + 1 * 1 + 2 * 2) * 4);
    EXPECT_EQ(gfx_cache::Planes().Count(), 3u);
    EXPECT_FALSE(atlas.LoadPart("data\\missing.bmp", right));
    EXPECT_FALSE(atlas.LoadPart("data\\pic.bmp", RECT{2, 0, 2, 2}));
}

TEST_F(AssetCacheTest, PlanesAndTileSetsAreKeptToo) {
    CNamedAlphaPlane a, b;
    ASSERT_TRUE(a.Load("data\\pic.wm2"));
    a.Fill(7);
    ASSERT_TRUE(b.Load("data\\pic.wm2"));
    EXPECT_EQ(gfx_cache::Planes().Count(), 1u);
    EXPECT_EQ(b.Get(1, 1), 200);
    EXPECT_EQ(b.Get(0, 0), 0);
    EXPECT_STREQ(b.Name(), "data\\pic.wm2");

    CTileSet s, t;
    ASSERT_TRUE(s.Load("data\\fx.til"));
    ASSERT_TRUE(t.Load("data\\fx.til"));
    EXPECT_EQ(gfx_cache::Tiles().Count(), 1u);
    s.Release();
    EXPECT_EQ(t.TileCount(), 2);
    CCellImage target;
    ASSERT_TRUE(target.Create(2, 2));
    EXPECT_TRUE(t.Draw(&target, 0, 0, 1, nullptr));
    EXPECT_EQ(At(target, 1, 1), 0x0000FFu);
}

TEST_F(AssetCacheTest, LooseFilesAndANewSetOfArchivesAreReadAgain) {
    demodata::Picture loose(1, 1, 0x010203);
    testing_support::WriteFile(env.folder.File("data/loose.bmp"), demodata::EncodeBmp24(loose));
    CCellImage img;
    ASSERT_TRUE(img.LoadBmp("data\\loose.bmp"));
    EXPECT_EQ(gfx_cache::Pictures().Count(), 0u);

    CCellImage before;
    ASSERT_TRUE(before.LoadBmp("data\\pic.bmp"));
    // The same name in another archive, once the set of archives changed.
    demodata::Picture other(1, 1, 0x445566);
    testing_support::WriteFile(env.folder.File("data/other.pak"),
                               archive_test::Build({{"pic.bmp", 0, demodata::EncodeBmp24(other)}}, true));
    g_archiveManager.Init(4);
    g_archiveManager.OpenArchive("data\\other.pak", "testkey1", TRUE);
    CCellImage after;
    ASSERT_TRUE(after.LoadBmp("data\\pic.bmp"));
    EXPECT_EQ(after.Width(), 1);
    EXPECT_EQ(At(after, 0, 0), 0x445566u);
}

// A part of an archived sheet is read from its rows alone, stored plain,
// packed or enciphered, from either end of the sheet; what cannot be read so
// is left to the whole sheet's read.
TEST_F(AssetCacheTest, APartOfAnArchivedSheetIsReadFromItsRowsAlone) {
    for (const char* path : {"data\\tall0.bmp", "data\\tall6.bmp", "data\\tall7.bmp"}) {
        for (const RECT& part : {RECT{1, 0, 4, 3}, RECT{0, 297, 5, 300}, RECT{2, 150, 3, 151}, RECT{0, 0, 5, 300}}) {
            CCellImage image;
            ASSERT_TRUE(LoadArchivedBmpPart(path, part, &image)) << path;
            ASSERT_EQ(image.Width(), part.right - part.left);
            ASSERT_EQ(image.Height(), part.bottom - part.top);
            for (int y = 0; y < image.Height(); ++y)
                for (int x = 0; x < image.Width(); ++x)
                    ASSERT_EQ(At(image, x, y), uint32_t((part.top + y) << 8 | (part.left + x))) << path;
        }
        CCellImage image;
        EXPECT_FALSE(LoadArchivedBmpPart(path, RECT{3, 10, 6, 12}, &image));  // past the right edge
        EXPECT_FALSE(LoadArchivedBmpPart(path, RECT{0, 299, 5, 301}, &image));
    }
    CCellImage image;
    EXPECT_FALSE(LoadArchivedBmpPart("data\\missing.bmp", RECT{0, 0, 1, 1}, &image));
    EXPECT_FALSE(LoadArchivedBmpPart("data\\fx.til", RECT{0, 0, 1, 1}, &image));
}
