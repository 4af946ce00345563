/*
 * Checks how mouse messages find their control and what the control posts in answer. The list
 * offers a message to its controls in the order they were added: a move goes to all of them, while
 * a click stops at the first that takes it. A control hit on an opaque point changes its state and
 * posts its id and value to the platform queue. The fixture supplies the window, the screen layer
 * and the list, and its helpers send a message and collect the posts.
 */
#include <gtest/gtest.h>

#include "game/GameSystem.h"
#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteLayer.h"
#include "platform/Window.h"
#include "stage/UIControl.h"
#include "support/HeadlessEnv.h"

namespace {

struct Post {
    UINT msg;
    WPARAM id;
    LPARAM value;
    bool operator==(const Post& o) const { return msg == o.msg && id == o.id && value == o.value; }
};

class UIControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.OpenWindow();
        g_screenLayer.Create(800, 600);
        // Starts the test with an empty queue, whatever opening the window has left there.
        platform::ClearMessageQueue();
    }
    std::vector<Post> Posts() {
        std::vector<Post> out;
        platform::MSG m;
        // Reading removes the messages, so a call returns what was posted since the last one. The
        // range covers the application messages and leaves system input out.
        while (platform::PeekMessage(&m, nullptr, WM_APP, 0xBFFF, PM_REMOVE))
            out.push_back({m.message, m.wParam, m.lParam});
        return out;
    }
    void Send(UINT msg, int x, int y) { list.Dispatch(msg, 0, MAKELPARAM(x, y)); }
    testing_support::HeadlessEnv env;
    // Controls are locals of the tests and die before this list, so they must leave it when they
    // are destroyed.
    CUIControlList list;
};

TEST_F(UIControlTest, ClickGoesToTheFirstAddedMoveReachesAll) {
    CUIButton a, b;
    a.SetCommandXYWH(1, 10, 0, 0, 50, 50);
    b.SetCommandXYWH(2, 20, 0, 0, 50, 50);
    list.Add(&a);
    list.Add(&b);
    Send(WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(a.state, CUIButton::HOVER);
    EXPECT_EQ(b.state, CUIButton::HOVER);
    Send(WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(a.state, CUIButton::PRESSED);
    // The press was taken by a, so b keeps its hover look.
    EXPECT_EQ(b.state, CUIButton::HOVER);
    Send(WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(a.state, CUIButton::HOVER);
    EXPECT_EQ(Posts(), (std::vector<Post>{{UIM_BUTTON_CLICK, 1, 10}}));
    Send(WM_MOUSEMOVE, 100, 100);
    EXPECT_EQ(a.state, CUIButton::NORMAL);
    // A right release over a button is not taken; a disabled control gets
    // nothing.
    Send(WM_RBUTTONUP, 5, 5);
    a.enabled = 0;
    Send(WM_LBUTTONUP, 5, 5);
    // The same point now clicks b, since the disabled a no longer blocks it. A post from the right
    // release would show up here too.
    EXPECT_EQ(Posts(), (std::vector<Post>{{UIM_BUTTON_CLICK, 2, 20}}));
    // Messages outside the mouse range change nothing.
    list.Dispatch(WM_KEYDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(Posts().empty());
}

TEST_F(UIControlTest, TransparentColourPassesTheClickOn) {
    CCellImage img;
    img.Create(20, 20);
    img.SetCellSize(20, 20);
    img.Fill(RGB(255, 255, 255), nullptr);
    RECT hole{0, 0, 10, 10};
    img.Fill(RGB(0, 255, 0), &hole);
    CSpriteImageSV s;
    s.SetImage(&img, 0);
    s.SetPosXY(100, 100);
    CUIButton keyed;
    keyed.SetCommandXYWH(1, 0, 100, 100, 20, 20);
    keyed.SetSprite(&s, RGB(0, 255, 0));
    CUIHotspot under;
    under.SetCommandXYWH(2, 0, 0, 0, 800, 600);
    list.Add(&keyed);
    list.Add(&under);
    // 105, 105 is 5, 5 in the picture, inside the green corner, so the click falls through to the
    // hotspot. 115, 115 is white and stays with the button.
    Send(WM_LBUTTONUP, 105, 105);  // the key colour
    Send(WM_LBUTTONUP, 115, 115);
    EXPECT_EQ(Posts(), (std::vector<Post>{{UIM_HOTSPOT_LCLICK, 2, 0}, {UIM_BUTTON_CLICK, 1, 0}}));
    // With the plane style, the plane decides.
    CAlphaPlane plane;
    plane.Create(20, 20);
    // Row 5, column 5 is the one point set. It lies on green, and 15, 15 lies on white, so the
    // results swap if the plane rather than the colour decides.
    plane.Bytes()[5 * 20 + 5] = 1;
    SpriteStyle masked{SPRITE_MASKED, 0, 0, -1, &plane};
    s.SetStyle(&masked);
    Send(WM_LBUTTONUP, 105, 105);
    Send(WM_LBUTTONUP, 115, 115);
    EXPECT_EQ(Posts(), (std::vector<Post>{{UIM_BUTTON_CLICK, 1, 0}, {UIM_HOTSPOT_LCLICK, 2, 0}}));
    // The plane was declared after the sprite and is destroyed before it, so the sprite is taken
    // out while the plane its style points to still exists.
    s.Remove();
}

TEST_F(UIControlTest, TogglesRadiosAndHotspots) {
    CUIToggle toggle;
    CUIRadio radio;
    CUIHotspot hot;
    toggle.SetCommandXYWH(1, 5, 0, 0, 10, 10);
    radio.SetCommandXYWH(2, 6, 20, 0, 10, 10);
    hot.SetCommandXYWH(3, 7, 40, 0, 10, 10);
    list.Add(&toggle);
    list.Add(&radio);
    list.Add(&hot);
    // A release alone is enough to switch a toggle; no press has to come first. The checked state
    // borrows the pressed look.
    Send(WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(toggle.checked, 1);
    EXPECT_EQ(toggle.state, CUIButton::PRESSED);
    Send(WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(toggle.checked, 0);
    EXPECT_EQ(toggle.state, CUIButton::HOVER);  // unchecked, in the hover look
    Send(WM_LBUTTONUP, 25, 5);
    Send(WM_LBUTTONUP, 25, 5);  // already checked: nothing posted
    Send(WM_RBUTTONUP, 45, 5);
    // Five releases give four posts: the toggle reports both changes under the same message, and
    // the radio cannot be unchecked by clicking it again.
    EXPECT_EQ(Posts(), (std::vector<Post>{{UIM_TOGGLE_CHANGED, 1, 5},
                                          {UIM_TOGGLE_CHANGED, 1, 5},
                                          {UIM_RADIO_SELECTED, 2, 6},
                                          {UIM_HOTSPOT_RCLICK, 3, 7}}));
}

TEST_F(UIControlTest, ControlDestroyedBeforeItsListLeavesIt) {
    {
        CUIButton temporary;
        temporary.SetCommandXYWH(1, 0, 0, 0, 10, 10);
        list.Add(&temporary);
    }
    // A pointer left in the list would make the click below reach a destroyed control.
    EXPECT_EQ(list.list.Count(), 0);
    Send(WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(Posts().empty());
}

}  // namespace
