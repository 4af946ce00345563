/*
 * Checks screen widgets that join a picture cut from an atlas with a mouse control. Build places
 * the picture and sets the hit rectangle, the control list passes mouse messages on, and a hit
 * comes back as a message in the platform queue carrying the control's id and value. The control's
 * state picks which look of the picture is shown. The tests open a headless window and create the
 * shared screen layer before they build a widget.
 */
#include <gtest/gtest.h>

#include "game/GameSystem.h"
#include "gfx/SpriteLayer.h"
#include "platform/Window.h"
#include "stage/ScreenWidget.h"
#include "support/HeadlessEnv.h"

namespace {

// An atlas without a mask: a 4-look button on the green key.
void MakeAtlas(CScreenAtlas* atlas) {
    atlas->sheet.Create(200, 40);
    atlas->sheet.Fill(kWidgetKey, nullptr);
    for (int look = 0; look < 4; ++look) {
        // Each look is 50 wide with a 5 pixel rim left in the key colour, so the first button
        // covers x 5 to 44 and its corners can be missed.
        RECT r{look * 50 + 5, 5, look * 50 + 45, 35};
        atlas->sheet.Fill(RGB(10 * (look + 1), 0, 0), &r);
    }
}

TEST(ScreenWidget, ButtonOverAWidgetShowsItsLooksAndStopsWhenDisabled) {
    testing_support::HeadlessEnv env;
    env.OpenWindow();
    g_screenLayer.Create(800, 600);
    CScreenAtlas atlas;
    MakeAtlas(&atlas);
    CAtlasButton button;
    ASSERT_TRUE(button.Build(&atlas, RECT{0, 0, 200, 40}, POINT{100, 200}, 3, 7));
    EXPECT_EQ(button.widget.sprite.dest.left, 100);
    EXPECT_EQ(button.widget.sprite.dest.right, 150);  // one look wide
    EXPECT_EQ(button.widget.sprite.style.colourKey, static_cast<int32_t>(kWidgetKey));
    CUIControlList list;
    list.Add(&button);
    // The point is 20, 20 inside the button, past the rim, so the hover look at 1 x 50 is shown.
    list.Dispatch(WM_MOUSEMOVE, 0, MAKELPARAM(120, 220));
    EXPECT_EQ(button.state, CUIButton::HOVER);
    EXPECT_EQ(button.widget.sprite.src.left, 50);          // the hover cell
    list.Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(102, 202));  // on the key colour: not hit
    list.Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(120, 220));
    platform::MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, UIM_BUTTON_CLICK, UIM_BUTTON_CLICK, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(m.lParam, 7);
    // Two releases were sent but one click was posted, which proves that the rim took none.
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, UIM_BUTTON_CLICK, UIM_BUTTON_CLICK, PM_REMOVE));
    button.SetEnabled(false);
    EXPECT_EQ(button.widget.sprite.src.left, 150);  // the disabled look
    list.Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(120, 220));
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, UIM_BUTTON_CLICK, UIM_BUTTON_CLICK, PM_REMOVE));
}

TEST(ScreenWidget, ControlWithoutItsPictureAnswersByItsRectangle) {
    testing_support::HeadlessEnv env;
    env.OpenWindow();
    g_screenLayer.Create(800, 600);
    CAtlasControl<CUIToggle> toggle;
    // Build reports the lack of a picture but still sets the rectangle: 200 / 4 looks = 50 wide,
    // so right is 10 + 50 and bottom 20 + 40.
    EXPECT_FALSE(toggle.Build(nullptr, RECT{0, 0, 200, 40}, POINT{10, 20}, 4, 2));
    EXPECT_FALSE(toggle.HasPicture());
    EXPECT_EQ(toggle.rect.right, 60);
    EXPECT_EQ(toggle.rect.bottom, 60);
    toggle.Show(true);
    EXPECT_FALSE(toggle.widget.sprite.visible);
    CUIControlList list;
    list.Add(&toggle);
    // 59, 59 is the last point inside, as the right and bottom edges of 60 are outside.
    list.Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(59, 59));
    platform::MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, UIM_TOGGLE_CHANGED, UIM_TOGGLE_CHANGED, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_EQ(toggle.checked, 1);
}

}  // namespace
