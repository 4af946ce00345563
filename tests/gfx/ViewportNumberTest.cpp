#include <gtest/gtest.h>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/DrawHelpers.h"
#include "gfx/Viewport.h"
#include "support/HeadlessEnv.h"

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Viewport, MoveCentreZoomAndClamp) {
    CViewport v;
    v.Init(800, 600, 1200, 800);
    v.MoveTo(-50, 900);
    EXPECT_TRUE(Same(v.view, RECT{0, 200, 800, 800}));
    v.CenterOn(600, 400);
    EXPECT_TRUE(Same(v.view, RECT{200, 100, 1000, 700}));
    v.Zoom(0.5f);
    EXPECT_TRUE(Same(v.view, RECT{400, 250, 800, 550}));
    v.Zoom(1.0f);
    EXPECT_TRUE(Same(v.view, RECT{200, 100, 1000, 700}));
    // Larger than the world: held at the world, never outside it.
    v.Zoom(3.0f);
    EXPECT_TRUE(Same(v.view, RECT{0, 0, 1200, 800}));
}

class DrawNumberTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A strip of ten 12x15 cells; cell d is filled with the value d + 1.
        strip.Create(120, 15);
        strip.SetCellSize(12, 15);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 120; ++x) strip.Pixels()[y * 120 + x] = static_cast<uint32_t>(x / 12 + 1);
        target.Create(200, 20);
    }
    // The cell value drawn at column x (0 for none).
    uint32_t At(int x) const { return target.Pixels()[5 * 200 + x]; }
    testing_support::HeadlessEnv env;
    CCellImage strip, target;
};

TEST_F(DrawNumberTest, RightAlignedInItsField) {
    DrawNumber(&target, 50, 0, 7, 3, 11, &strip, nullptr);
    EXPECT_EQ(At(50 + 21), 0u);
    EXPECT_EQ(At(50 + 22), 8u);  // digit 7 at x + 22
    target.Fill(0, nullptr);
    DrawNumber(&target, 50, 0, 1234, 3, 11, &strip, nullptr);
    EXPECT_EQ(At(50 - 11), 2u);  // a longer number starts left of x
    EXPECT_EQ(At(50), 3u);
    EXPECT_EQ(At(50 + 33), 5u);
}

TEST_F(DrawNumberTest, MinusSignKeepsItsPlaceAndDrawsNothing) {
    DrawNumber(&target, 0, 0, -5, 2, 11, &strip, nullptr);
    EXPECT_EQ(At(0), 0u);
    EXPECT_EQ(At(11), 6u);
}

TEST_F(DrawNumberTest, IntoAnImageAndItsPlane) {
    CAlphaPlane digitPlane, targetPlane;
    digitPlane.Create(120, 15);
    digitPlane.Fill(100);
    targetPlane.Create(200, 20);
    targetPlane.Fill(200);
    DrawNumberToImage(&target, &targetPlane, &strip, &digitPlane, 0, 0, 42, 2, 11);
    EXPECT_EQ(At(0), 5u);
    EXPECT_EQ(At(11), 3u);
    EXPECT_EQ(targetPlane.Get(0, 5), 255);  // saturating add
    EXPECT_EQ(targetPlane.Get(30, 5), 200);
}

}  // namespace
