// The loaders by relative path, read through the archive manager (here from
// loose files in the program folder).
#include <gtest/gtest.h>

#include "GfxTestUtil.h"
#include "ImageWriters.h"
#include "gfx/TileSet.h"
#include "platform/Files.h"
#include "support/HeadlessEnv.h"

using namespace gfx_test;

// Writes a small picture, mask and tile sheet under data in the environment's folder, then loads
// them by relative path; the backslashes in the paths have to find files written with forward
// slashes.
TEST(LoadByPath, BmpWm2AndTilFromTheProgramFolder) {
    testing_support::HeadlessEnv env;
    ASSERT_TRUE(platform::MakeDirectory(env.folder.File("data")));
    demodata::Picture pic(3, 2, 0x123456);
    // The odd pixel sits in a corner, so rows or columns read in reverse would move it; 0x123456
    // would come out as 0x563412 with red and blue swapped.
    pic.At(2, 1) = 0xFF00FF;
    testing_support::WriteFile(env.folder.File("data/pic.bmp"), demodata::EncodeBmp24(pic));
    demodata::Mask mask(3, 2, 0);
    mask.At(1, 1) = 200;
    testing_support::WriteFile(env.folder.File("data/pic.wm2"), demodata::EncodeWm2(mask));
    // A sheet of 4x2 pixels cut into tiles of 2x2 gives the two tiles expected below.
    demodata::Picture sheet(4, 2, 0xFF0000FF);
    testing_support::WriteFile(env.folder.File("data/fx.til"), demodata::EncodeTil(sheet, 2, 2));

    CCellImage img;
    ASSERT_TRUE(img.LoadBmp("data\\pic.bmp"));
    EXPECT_EQ(At(img, 2, 1), 0xFF00FFu);
    EXPECT_EQ(At(img, 0, 0), 0x123456u);
    CNamedAlphaPlane plane;
    ASSERT_TRUE(plane.Load("data\\pic.wm2"));
    EXPECT_EQ(plane.Get(1, 1), 200);
    EXPECT_STREQ(plane.Name(), "data\\pic.wm2");
    CTileSet set;
    ASSERT_TRUE(set.Load("data\\fx.til"));
    EXPECT_EQ(set.TileCount(), 2);

    // Missing files fail and leave what was loaded.
    EXPECT_FALSE(img.LoadBmp("data\\none.bmp"));
    EXPECT_EQ(img.Width(), 3);
    EXPECT_FALSE(plane.Load("data\\none.wm2"));
    EXPECT_STREQ(plane.Name(), "data\\pic.wm2");
    EXPECT_FALSE(set.Load("data\\none.til"));
    EXPECT_EQ(set.TileCount(), 2);
}
