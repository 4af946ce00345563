#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "gfx/AlphaPlane.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteLayer.h"
#include "gfx/TileSet.h"
#include "support/HeadlessEnv.h"

namespace {

class SpriteLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_worldLayer.Create(1200, 800);
        g_screenLayer.Create(800, 600);
        target.Create(800, 600);
        RECT drawn;
        g_screenLayer.Render(&target, &drawn);  // start clean
    }
    static void Solid(CCellImage& img, int w, int h, uint32_t pixel) {
        img.Create(w, h);
        for (int i = 0; i < w * h; ++i) img.Pixels()[i] = pixel;
    }
    uint32_t At(int x, int y) const { return target.Pixels()[y * 800 + x]; }
    RECT Render() {
        RECT drawn;
        g_screenLayer.Render(&target, &drawn);
        return drawn;
    }
    static bool Same(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    // A random view over a world of w x h: moved by up to reach, or new.
    static void Pan(std::mt19937& random, int reach, RECT* view) {
        const int dx = int(random() % unsigned(2 * reach + 1)) - reach;
        const int dy = int(random() % unsigned(2 * reach + 1)) - reach;
        *view = RECT{view->left + dx, view->top + dy, view->right + dx, view->bottom + dy};
    }
    static RECT NewView(std::mt19937& random, int w, int h) {
        const int vw = 40 + int(random() % unsigned(w - 40)), vh = 30 + int(random() % unsigned(h - 30));
        const int x = int(random() % unsigned(w - vw + 1)), y = int(random() % unsigned(h - vh + 1));
        return RECT{x, y, x + vw, y + vh};
    }
    // Whether two images of one size hold the same pixels within r.
    static ::testing::AssertionResult SameWithin(const CCellImage& a, const CCellImage& b, const RECT& r) {
        const int w = a.Width();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (a.Pixels()[y * w + x] != b.Pixels()[y * w + x])
                    return ::testing::AssertionFailure() << "they differ at " << x << "," << y;
        return ::testing::AssertionSuccess();
    }
    testing_support::HeadlessEnv env;
    CCellImage target;
};

TEST_F(SpriteLayerTest, DirtyRectangleIsTheClippedUnion) {
    EXPECT_TRUE(IsRectEmpty(Render()));
    RECT a{10, 10, 20, 20}, b{100, 100, 110, 110};
    g_screenLayer.Invalidate(&a);
    g_screenLayer.Invalidate(&b);
    EXPECT_TRUE(Same(Render(), RECT{10, 10, 110, 110}));
    RECT c{-50, -50, 10, 10};
    g_screenLayer.Invalidate(&c);
    EXPECT_TRUE(Same(Render(), RECT{0, 0, 10, 10}));
}

TEST_F(SpriteLayerTest, OnlyTheDirtyAreaIsRedrawn) {
    CCellImage red;
    Solid(red, 10, 10, 0x00FF0000);
    CSpriteImageSV s;
    s.SetImage(&red, 0);
    s.SetPosXY(50, 50);
    Render();
    EXPECT_EQ(At(55, 55), 0x00FF0000u);
    // Paint over the target; a render with nothing dirty leaves it alone.
    target.Fill(RGB(0, 0, 255), nullptr);
    EXPECT_TRUE(IsRectEmpty(Render()));
    EXPECT_EQ(At(55, 55), 0x000000FFu);
    // Moving redraws the old and the new area only.
    s.SetPosXY(70, 50);
    EXPECT_TRUE(Same(Render(), RECT{50, 50, 80, 60}));
    EXPECT_EQ(At(55, 55), 0u);             // old area: background again
    EXPECT_EQ(At(75, 55), 0x00FF0000u);    // new area
    EXPECT_EQ(At(200, 200), 0x000000FFu);  // untouched
}

TEST_F(SpriteLayerTest, MoveByAndSetCenterRedrawTheOldAndTheNewRectangle) {
    CCellImage img;
    Solid(img, 31, 31, 0x00FFFFFF);
    CSpriteImageSV s;
    s.SetImage(&img, 0);
    Render();
    s.MoveBy(100, 0);
    EXPECT_TRUE(Same(g_screenLayer.dirty, RECT{0, 0, 131, 31}));  // no trail left behind
    Render();
    s.SetCenter(100, 100);
    EXPECT_TRUE(Same(s.dest, RECT{85, 85, 116, 116}));
    EXPECT_TRUE(Same(g_screenLayer.dirty, RECT{85, 0, 131, 116}));
    Render();
    s.Show(TRUE);  // showing a visible sprite still invalidates
    EXPECT_FALSE(IsRectEmpty(g_screenLayer.dirty));
}

TEST_F(SpriteLayerTest, AnchorsOrderTheDrawList) {
    CCellImage red, green, blue;
    Solid(red, 10, 10, 0x00FF0000);
    Solid(green, 10, 10, 0x0000FF00);
    Solid(blue, 10, 10, 0x000000FF);
    CSpriteImageSV low, high, top;
    top.SetImage(&blue, 0);
    top.PlaceAboveSV(9);
    high.SetImage(&green, 0);  // attached on top of everything
    low.SetImage(&red, 0);
    low.PlaceAboveSV(1);
    high.PlaceAboveSV(1);  // placed later into the same group: above low
    Render();
    EXPECT_EQ(At(5, 5), 0x000000FFu);
    // The list: ... anchor 1, low, high, anchor 2 ...
    EXPECT_EQ(low.node.next, &high.node);
    EXPECT_EQ(high.node.next, &g_screenLayer.Anchor(2)->node);
    EXPECT_EQ(low.node.prev, &g_screenLayer.Anchor(1)->node);
    top.Show(FALSE);
    Render();
    EXPECT_EQ(At(5, 5), 0x0000FF00u);
    // Anchors outside the layer are refused and change nothing.
    EXPECT_FALSE(low.PlaceAboveSV(16));
    EXPECT_FALSE(low.PlaceAboveQV(3));  // a screen sprite has no world anchors
    EXPECT_EQ(low.node.next, &high.node);
}

// A world sprite placed before itself stays where it is: the draw list
// keeps its order and its end, and the next render ends.
TEST_F(SpriteLayerTest, PlacingASpriteBeforeItselfChangesNothing) {
    CCellImage red, green;
    Solid(red, 10, 10, 0x00FF0000);
    Solid(green, 10, 10, 0x0000FF00);
    CSpriteImageQV a, b;
    a.SetImage(&red, 0);
    b.SetImage(&green, 0);
    const int count = g_worldLayer.list.Count();
    LinkNode* const prev = a.node.prev;
    EXPECT_TRUE(a.PlaceBeforeQV(&a));
    ASSERT_NE(a.node.next, &a.node);  // not a loop
    EXPECT_EQ(a.node.prev, prev);
    EXPECT_EQ(a.node.next, &b.node);
    EXPECT_EQ(g_worldLayer.list.Count(), count);
    CCellImage world;
    world.Create(1200, 800);
    RECT drawn;
    g_worldLayer.Invalidate(nullptr);
    g_worldLayer.Render(&world, &drawn);
    EXPECT_EQ(world.Pixels()[5 * 1200 + 5], 0x0000FF00u);
}

TEST_F(SpriteLayerTest, OwnClipConfinesTheSprite) {
    CCellImage img;
    Solid(img, 100, 100, 0x00FFFFFF);
    CSpriteImageSV s;
    s.SetImage(&img, 0);
    s.clip = RECT{10, 10, 20, 20};
    g_screenLayer.Invalidate(nullptr);
    Render();
    EXPECT_EQ(At(15, 15), 0x00FFFFFFu);
    EXPECT_EQ(At(5, 5), 0u);
    EXPECT_EQ(At(50, 50), 0u);
}

TEST_F(SpriteLayerTest, BackgroundOfTheScreenLayer) {
    g_screenLayer.ClearBackground(RGB(255, 0, 0));
    EXPECT_TRUE(IsRectEmpty(Render()));  // clearing does not invalidate
    g_screenLayer.Invalidate(nullptr);
    Render();
    EXPECT_EQ(At(0, 0), 0x00FF0000u);
    EXPECT_EQ(At(799, 599), 0x00FF0000u);
}

TEST_F(SpriteLayerTest, StylesDispatchToTheirBlits) {
    // One destination pixel per style over a grey background: 0x808080
    // source over 0x404040.
    g_screenLayer.ClearBackground(RGB(0x40, 0x40, 0x40));
    CCellImage src;
    Solid(src, 1, 1, 0x00808080);
    CAlphaPlane plane;
    plane.Create(1, 1);
    plane.Bytes()[0] = 255;
    struct Case {
        SpriteStyle style;
        uint32_t expected;
    };
    const Case cases[] = {
        {{SPRITE_COPY, 0, 0, -1, nullptr}, 0x00808080},
        {{SPRITE_ADD, 0, 0, -1, nullptr}, 0x00C0C0C0},
        {{SPRITE_SUB, 0, 0, -1, nullptr}, 0x00000000},
        {{SPRITE_XOR, 0, static_cast<int32_t>(RGB(0xFF, 0, 0)), -1, nullptr}, 0x007F8080},
        {{SPRITE_MASKED, 0, 0, -1, &plane}, 0x00808080},
        {{SPRITE_COPY, 0, 0, static_cast<int32_t>(RGB(0x80, 0x80, 0x80)), nullptr}, 0x00404040},  // keyed out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style.style);
        CSpriteImageSV s;
        s.SetImage(&src, 0);
        s.SetPosXY(3, 3);
        s.SetStyle(&c.style);
        Render();
        EXPECT_EQ(At(3, 3), c.expected);
        s.Remove();
        Render();
    }
}

TEST_F(SpriteLayerTest, BadStylesAndMissingPicturesDrawNothing) {
    CCellImage src;
    Solid(src, 4, 4, 0x00FFFFFF);
    CSpriteImageSV s;
    s.SetImage(&src, 0);
    SpriteStyle bad{SPRITE_WIPE, 0, 0, -1, nullptr};
    s.SetStyle(&bad);
    Render();
    EXPECT_TRUE(env.Traced("CSpriteImageSV::Render // BAD STYLE[11]"));
    EXPECT_EQ(At(1, 1), 0u);
    SpriteStyle noPlane{SPRITE_MASKED, 0, 0, -1, nullptr};
    s.SetStyle(&noPlane);
    EXPECT_FALSE(s.Render(&target, &g_screenLayer.bounds));
    s.SetImagePtr(nullptr);
    SpriteStyle copy{};
    s.SetStyle(&copy);
    EXPECT_FALSE(s.Render(&target, &g_screenLayer.bounds));
}

// A tile set of n tiles of 2x1 pixels, every pixel opaque white.
std::vector<uint8_t> TinyTiles(int n) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    put(0);
    put(2 * n);
    put(1);
    put(2);
    put(1);
    for (int t = 0; t < n; ++t) {
        put(24);
        put(1);
        put(0);
        put(2);
        put(0xFFFFFFFF);
        put(0xFFFFFFFF);
    }
    return b;
}

TEST_F(SpriteLayerTest, TileSpritesStepFramesAndRefuseForeignStyles) {
    CTileSet set;
    std::vector<uint8_t> bytes = TinyTiles(12);
    ASSERT_TRUE(set.Parse(bytes.data(), bytes.size()));
    CSpriteTileQV world;
    world.SetTile(&set, 11);
    world.NextFrame();
    EXPECT_EQ(world.tileIndex, 0);
    CSpriteTileSV screen;
    screen.SetTile(&set, 3);
    SpriteStyle xorStyle{SPRITE_XOR, 0, 0, -1, nullptr};
    screen.SetStyle(&xorStyle);
    Render();
    EXPECT_TRUE(env.Traced("CSpriteTileSV::Render // BAD STYLE[5]"));
    EXPECT_EQ(At(0, 0), 0u);
    SpriteStyle plain{};
    screen.SetStyle(&plain);
    Render();
    EXPECT_EQ(At(0, 0), 0x00FFFFFFu);
}

// A render starts at the topmost sprite that paints its whole rectangle;
// what lies under it cannot show. Everything else still draws as before.
TEST_F(SpriteLayerTest, AnOpaqueSpriteOverTheWholeRectangleHidesWhatIsUnderIt) {
    CCellImage green, red, wide;
    Solid(green, 100, 100, 0x0000FF00);
    Solid(red, 10, 10, 0x00FF0000);
    Solid(wide, 200, 200, 0x000000FF);
    CSpriteImageSV under, cover, above;
    under.SetImage(&red, 0);
    under.SetPosXY(20, 20);
    cover.SetImage(&green, 0);
    above.SetImage(&red, 0);
    above.SetPosXY(50, 50);
    target.Fill(RGB(255, 255, 255), nullptr);
    const RECT dirty{0, 0, 200, 200};
    g_screenLayer.Invalidate(&dirty);
    Render();
    EXPECT_EQ(At(25, 25), 0x0000FF00u);  // under the cover
    EXPECT_EQ(At(55, 55), 0x00FF0000u);  // over it
    EXPECT_EQ(At(150, 150), 0u);          // beside it: the background

    struct Case {
        const char* what;
        std::function<void(CSpriteImageSV&)> change;
        bool paints;
    } cases[] = {
        {"a plain copy", [](CSpriteImageSV&) {}, true},
        {"hidden", [](CSpriteImageSV& s) { s.Show(FALSE); }, false},
        {"keyed", [](CSpriteImageSV& s) { SpriteStyle k; k.colourKey = 0x0000FF00; s.SetStyle(&k); }, false},
        {"blended", [](CSpriteImageSV& s) { SpriteStyle a{SPRITE_ALPHA, 128}; s.SetStyle(&a); }, false},
        {"moved off the rectangle", [](CSpriteImageSV& s) { s.SetPosXY(5, 0); }, false},
        {"its own clip narrower", [](CSpriteImageSV& s) { const RECT c{0, 0, 50, 100}; s.clip = c; }, false},
        {"its source past the picture", [](CSpriteImageSV& s) { const RECT r{50, 0, 150, 100}; s.SetSrcRect(&r); }, false},
    };
    const RECT area{0, 0, 100, 100};
    for (const Case& c : cases) {
        CSpriteImageSV s;
        s.SetImage(&green, 0);
        c.change(s);
        EXPECT_EQ(s.PaintsOver(area), c.paints) << c.what;
    }
    // A stretched plain copy paints its whole destination.
    CSpriteImageSV stretched;
    stretched.SetImage(&wide, 0);
    const RECT full{0, 0, 800, 600};
    stretched.SetDestRect(&full);
    EXPECT_TRUE(stretched.PaintsOver(full));
}

// The layer keeps its visible sprites between renders: every change to the
// list, or to whether a sprite shows, must reach the next one.
TEST_F(SpriteLayerTest, EveryChangeToTheListReachesTheNextRender) {
    CCellImage red, green;
    Solid(red, 10, 10, 0x00FF0000);
    Solid(green, 10, 10, 0x0000FF00);
    CSpriteImageSV under;
    under.SetImage(&red, 0);
    auto over = std::make_unique<CSpriteImageSV>();
    over->SetImage(&green, 0);
    const RECT area{0, 0, 10, 10};
    const auto shown = [&] {
        g_screenLayer.Invalidate(&area);
        Render();
        return At(5, 5);
    };
    EXPECT_EQ(shown(), 0x0000FF00u);
    over->Show(FALSE);
    EXPECT_EQ(shown(), 0x00FF0000u);
    over->Show(TRUE);
    EXPECT_EQ(shown(), 0x0000FF00u);
    under.Attach();  // to the top
    EXPECT_EQ(shown(), 0x00FF0000u);
    under.PlaceAboveSV(0);  // down again, under the later sprite
    EXPECT_EQ(shown(), 0x0000FF00u);
    over.reset();  // a destroyed sprite leaves the list
    EXPECT_EQ(shown(), 0x00FF0000u);
    under.Detach();
    EXPECT_EQ(shown(), 0u);
    under.Attach();
    EXPECT_EQ(shown(), 0x00FF0000u);
    g_screenLayer.Create(800, 600);  // a new layer starts with no sprites
    EXPECT_EQ(shown(), 0u);
}

// The kept visible sprites follow every kind of change without a walk of the
// list; each step is checked against one.
TEST_F(SpriteLayerTest, TheKeptVisibleSpritesFollowRandomChanges) {
    CCellImage img;
    Solid(img, 4, 4, 0x00FFFFFF);
    constexpr int kSprites = 12;
    std::unique_ptr<CSpriteImageSV> sprites[kSprites];
    const auto walk = [] {
        std::vector<CSprite*> visible;
        for (LinkNode* n = g_screenLayer.list.Head(); n; n = n->next)
            if (n->Owner<CSprite>()->visible) visible.push_back(n->Owner<CSprite>());
        return visible;
    };
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        auto& s = sprites[random() % kSprites];
        if (!s) {
            s = std::make_unique<CSpriteImageSV>();
            s->SetImage(&img, 0);
        }
        switch (random() % 7) {
        case 0: s->Show(FALSE); break;
        case 1: s->Show(TRUE); break;
        case 2: s->Attach(); break;
        case 3: s->Detach(); break;
        case 4: s->PlaceAboveSV(int(random() % 16)); break;
        case 5: s.reset(); break;
        case 6: s->SetImage(&img, 0); break;
        }
        ASSERT_EQ(g_screenLayer.ShownSprites(), walk()) << "step " << step;
    }
}

// A world drawn only where the view shows it: what changes outside the view
// is drawn once the view takes it in, or by a plain render.
TEST_F(SpriteLayerTest, ARenderOfTheShownPartDrawsTheRestWhenItIsShown) {
    CCellImage world, red;
    world.Create(1200, 800);
    Solid(red, 10, 10, 0x00FF0000);
    const auto at = [&](int x, int y) { return world.Pixels()[y * 1200 + x]; };
    RECT drawn;
    const RECT view{200, 200, 1000, 800};
    g_worldLayer.RenderShown(&world, view, &drawn);
    EXPECT_TRUE(Same(drawn, view));
    g_worldLayer.Render(&world, &drawn);  // the rest of the new layer
    EXPECT_TRUE(Same(drawn, g_worldLayer.bounds));
    world.Fill(RGB(0, 0, 255), nullptr);  // stale everywhere
    CSpriteImageQV s;
    s.SetImage(&red, 0);
    s.SetPosXY(50, 50);  // outside the view
    g_worldLayer.RenderShown(&world, view, &drawn);
    EXPECT_TRUE(IsRectEmpty(drawn));
    EXPECT_EQ(at(55, 55), 0x000000FFu);
    g_worldLayer.RenderShown(&world, view, &drawn);  // nothing new while the view stays
    EXPECT_TRUE(IsRectEmpty(drawn));
    const RECT panned{0, 0, 800, 600};
    g_worldLayer.RenderShown(&world, panned, &drawn);
    EXPECT_EQ(at(55, 55), 0x00FF0000u);
    EXPECT_EQ(at(100, 100), 0x000000FFu);  // never invalidated: left alone
    s.SetPosXY(1100, 700);               // outside again, now on the other side
    g_worldLayer.RenderShown(&world, panned, &drawn);
    EXPECT_EQ(at(55, 55), 0u);
    EXPECT_EQ(at(1105, 705), 0x000000FFu);
    g_worldLayer.Render(&world, &drawn);  // a plain render leaves nothing behind
    EXPECT_EQ(at(1105, 705), 0x00FF0000u);
}

// Where a stretched blit starts reading depends on where its clip cuts it: in
// the view, a stretched sprite comes out as a plain render of the same dirty
// rectangle draws it, not as the view's narrower clip would; and the part of
// the change outside the view that lies under it is drawn at once, since a
// later render would clip it otherwise.
TEST_F(SpriteLayerTest, AStretchedSpriteAcrossTheViewsEdgeKeepsTheDirtyRectangleAsItsClip) {
    CCellImage picture, shown, plain;
    picture.Create(7, 5);
    for (int i = 0; i < 35; ++i) picture.Pixels()[i] = 0x00010203u * uint32_t(i + 1);
    shown.Create(1200, 800);
    plain.Create(1200, 800);
    CSpriteImageQV s;
    s.SetImage(&picture, 0);
    const RECT dest{250, 150, 550, 350};
    s.SetDestRect(&dest);
    ASSERT_TRUE(s.Stretched());
    RECT drawn;
    g_worldLayer.Render(&shown, &drawn);
    g_worldLayer.Invalidate(nullptr);
    g_worldLayer.Render(&plain, &drawn);
    const RECT view{300, 100, 700, 400}, changed{260, 160, 600, 330};
    g_worldLayer.Invalidate(&changed);
    g_worldLayer.RenderShown(&shown, view, &drawn);
    EXPECT_TRUE(Same(drawn, changed));
    g_worldLayer.Invalidate(&changed);
    g_worldLayer.Render(&plain, &drawn);
    int differ = 0;
    for (int y = view.top; y < view.bottom; ++y)
        for (int x = view.left; x < view.right; ++x) differ += shown.Pixels()[y * 1200 + x] != plain.Pixels()[y * 1200 + x];
    EXPECT_EQ(differ, 0);
}

// Random changes and random views: after each render the view shows what a
// render of the whole layer from scratch would.
TEST_F(SpriteLayerTest, TheShownPartMatchesAWholeRenderAfterRandomChanges) {
    constexpr int kW = 300, kH = 200, kSprites = 10;
    g_worldLayer.Create(kW, kH);
    CCellImage world, whole, pictures[kSprites];
    world.Create(kW, kH);
    whole.Create(kW, kH);
    CSpriteImageQV sprites[kSprites];
    std::mt19937 random(11);
    for (int i = 0; i < kSprites; ++i) {
        Solid(pictures[i], 10 + int(random() % 60), 10 + int(random() % 60), 0x00102030u * uint32_t(i + 1));
        sprites[i].SetImage(&pictures[i], 0);
    }
    RECT view{0, 0, 100, 80};
    for (int step = 0; step < 1500; ++step) {
        CSprite& s = sprites[random() % kSprites];
        switch (random() % 6) {
        case 0: s.SetPosXY(int(random() % (kW + 40)) - 40, int(random() % (kH + 40)) - 40); break;
        case 1: s.MoveBy(int(random() % 11) - 5, int(random() % 11) - 5); break;
        case 2: s.Show(random() % 2 ? TRUE : FALSE); break;
        case 3: s.Attach(); break;
        case 4: Pan(random, 10, &view); break;
        case 5: view = NewView(random, kW, kH); break;
        }
        RECT drawn;
        if (random() % 50 == 0) g_worldLayer.Render(&world, &drawn);
        else g_worldLayer.RenderShown(&world, view, &drawn);
        whole.Fill(RGB(0, 0, 0), nullptr);
        for (CSprite* shown : g_worldLayer.ShownSprites()) shown->Render(&whole, &g_worldLayer.bounds);
        RECT seen;
        if (!IntersectRects(view, g_worldLayer.bounds, &seen)) continue;
        ASSERT_TRUE(SameWithin(world, whole, seen)) << "step " << step;
    }
}

// Stretched sprites read their source from where the clip cuts them, so the
// view-only render must draw their pixels in the same renders, with the same
// clip, as a compose of the whole layer every frame: random stretched and
// plain sprites change in and out of the view while it pans and jumps, and
// after each render the view equals that compose.
TEST_F(SpriteLayerTest, StretchedSpritesChangedOutsideTheViewComeIntoItAsAWholeComposeDrewThem) {
    constexpr int kW = 300, kH = 200, kSprites = 8;
    g_worldLayer.Create(kW, kH);
    CCellImage world, whole, pictures[kSprites];
    world.Create(kW, kH);
    whole.Create(kW, kH);
    CSpriteImageQV sprites[kSprites];
    std::mt19937 random(5);
    for (int i = 0; i < kSprites; ++i) {
        const int w = 3 + int(random() % 9), h = 3 + int(random() % 9);
        pictures[i].Create(w, h);
        for (int k = 0; k < w * h; ++k) pictures[i].Pixels()[k] = 0x00010307u * uint32_t(k + 1) + uint32_t(i);
        sprites[i].SetImage(&pictures[i], 0);
        sprites[i].Show(TRUE);
    }
    const auto place = [&](CSprite& s) {
        const int x = int(random() % (kW + 40)) - 40, y = int(random() % (kH + 40)) - 40;
        const int w = 5 + int(random() % 70), h = 5 + int(random() % 50);
        const RECT dest{x, y, x + w, y + h};
        s.SetDestRect(&dest);
    };
    for (CSprite& s : sprites) place(s);
    RECT view{0, 0, 120, 90}, drawn;
    g_worldLayer.Render(&world, &drawn);
    whole.Fill(RGB(0, 0, 0), nullptr);
    for (CSprite* shown : g_worldLayer.ShownSprites()) shown->Render(&whole, &g_worldLayer.bounds);
    for (int step = 0; step < 3000; ++step) {
        CSprite& s = sprites[random() % kSprites];
        switch (random() % 7) {
        case 0: place(s); break;
        case 1: s.MoveBy(int(random() % 11) - 5, int(random() % 11) - 5); break;
        case 2: s.Show(random() % 4 ? TRUE : FALSE); break;
        case 3: s.Attach(); break;
        case 4: Pan(random, 20, &view); break;
        case 5: view = NewView(random, kW, kH); break;
        case 6: {  // a change somewhere else in the world
            const int x = int(random() % kW), y = int(random() % kH);
            const RECT r{x, y, x + 1 + int(random() % 60), y + 1 + int(random() % 60)};
            g_worldLayer.Invalidate(&r);
            break;
        }
        }
        // The whole compose: this frame's dirty rectangle, every sprite clipped to it.
        const RECT dirty = g_worldLayer.dirty;
        if (!IsRectEmpty(dirty)) {
            whole.Fill(RGB(0, 0, 0), &dirty);
            for (CSprite* shown : g_worldLayer.ShownSprites()) shown->Render(&whole, &dirty);
        }
        const bool plain = random() % 60 == 0;
        if (plain) g_worldLayer.Render(&world, &drawn);
        else g_worldLayer.RenderShown(&world, view, &drawn);
        RECT seen = g_worldLayer.bounds;
        if (!plain && !IntersectRects(view, g_worldLayer.bounds, &seen)) continue;
        ASSERT_TRUE(SameWithin(world, whole, seen)) << "step " << step;
    }
}

TEST_F(SpriteLayerTest, HitTests) {
    CCellImage img;
    Solid(img, 4, 4, 0x00FFFFFF);
    img.Pixels()[1 * 4 + 1] = 0x0000FF00;
    CSpriteImageSV s;
    s.SetImage(&img, 0);
    s.SetPosXY(10, 10);
    SpriteStyle keyed{SPRITE_COPY, 0, 0, static_cast<int32_t>(RGB(0, 255, 0)), nullptr};
    s.SetStyle(&keyed);
    EXPECT_TRUE(s.HitTest(POINT{11, 11}, FALSE));
    EXPECT_FALSE(s.HitTest(POINT{11, 11}, TRUE));  // the key colour
    EXPECT_TRUE(s.HitTest(POINT{12, 11}, TRUE));
    EXPECT_FALSE(s.HitTest(POINT{14, 11}, FALSE));  // outside
    CAlphaPlane plane;
    plane.Create(4, 4);
    plane.Bytes()[2 * 4 + 2] = 9;
    SpriteStyle masked{SPRITE_MASKED, 0, 0, -1, &plane};
    s.SetStyle(&masked);
    EXPECT_TRUE(s.HitTest(POINT{12, 12}, TRUE));
    EXPECT_FALSE(s.HitTest(POINT{11, 11}, TRUE));
}

TEST_F(SpriteLayerTest, AttachTwiceKeepsOneEntryAndDestroyIsRepeatable) {
    CCellImage img;
    Solid(img, 4, 4, 0x00FFFFFF);
    CSpriteImageSV s;
    s.SetImage(&img, 0);
    const int count = g_screenLayer.list.Count();
    s.Attach();
    EXPECT_EQ(g_screenLayer.list.Count(), count);
    g_screenLayer.Destroy();
    g_screenLayer.Destroy();
    EXPECT_FALSE(s.InList());
    s.Show(TRUE);  // a sprite that outlived its layer is inert
}

}  // namespace
