/*
 * Follows a scene from its sprites to the window: composing, presenting, requests for transitions,
 * waits and the frame loop, judged by the pixels and events of the headless backend. Sprites take
 * part once an image is set, and Present then copies the rectangle that changed. The fixture
 * composes once after Init, so that the changes a test sees are its own. Time runs on a manual
 * clock, which makes waits exact to the millisecond and lets input be scheduled.
 */
#include <gtest/gtest.h>

#include "game/GameSystem.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

namespace {

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        g_game.Init(hwnd, 800, 600);
        // The rectangle is thrown away. Without this call the first Present of a test would cover
        // the whole screen and not just its sprite.
        RECT r;
        g_game.Compose(&r);  // the first compose draws the whole black screen
    }
    // Runs while env still exists, so the game shuts down with its window and backend in place.
    void TearDown() override { g_game.Shutdown(); }
    static void Solid(CCellImage& img, int w, int h, uint32_t pixel) {
        img.Create(w, h);
        for (int i = 0; i < w * h; ++i) img.Pixels()[i] = pixel;
    }
    uint32_t Screen(int x, int y) const { return env.backend->screen[static_cast<size_t>(y) * 800 + x]; }
    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
};

TEST_F(PresentTest, PresentCopiesTheChangedRectangleToTheWindow) {
    // Declared before the sprite that uses it, so it is destroyed after it.
    CCellImage img;
    Solid(img, 20, 10, 0x00123456);
    CSpriteImageSV s;
    s.SetImage(&img, 0);
    s.SetPosXY(100, 200);
    RECT seen{};
    env.backend->onPresent = [&](const RECT& r) { seen = r; };
    EXPECT_TRUE(g_game.Present());
    EXPECT_EQ(Screen(105, 205), 0x00123456u);
    EXPECT_EQ(seen.left, 0);  // it was attached at (0, 0) before it moved
    // The copied rectangle joins the old place (0, 0, 20, 10) and the new one (100, 200, 120,
    // 210), hence right 120 and bottom 210.
    EXPECT_EQ(seen.right, 120);
    EXPECT_EQ(seen.bottom, 210);
    // Nothing changed: nothing drawn.
    const int count = env.backend->presentCount;
    EXPECT_FALSE(g_game.Present());
    EXPECT_EQ(env.backend->presentCount, count);
}

TEST_F(PresentTest, QuakeCopiesTheWholeScreenAndRequestsAreConsumed) {
    // A quake makes Present copy although no sprite changed, and the row jitter asked for is used
    // up by it.
    g_game.quake = 1;
    RECT seen{};
    env.backend->onPresent = [&](const RECT& r) { seen = r; };
    PresentRequest fade = MakePresent(kPresentRowJitter, 5, 30);
    g_game.SetPresent(&fade, FALSE);
    EXPECT_TRUE(g_game.Present());
    EXPECT_EQ(seen.right - seen.left, 800);
    EXPECT_GE(seen.bottom - seen.top, 590);  // shaken by up to 10 pixels
    EXPECT_EQ(g_game.presentRequest.mode, kPresentCopy);
    g_game.quake = 0;
    g_game.SetPresent(&fade, FALSE);
    EXPECT_FALSE(g_game.Present());  // nothing changed: the request goes all the same
    EXPECT_EQ(g_game.presentRequest.mode, kPresentCopy);
}

TEST_F(PresentTest, SettingsTurnTransitionsIntoCopies) {
    PresentRequest fade = MakePresent(kPresentRowJitter, 5, 30);
    g_game.config[CFG_SCREEN_EFFECTS] = 0;
    // TRUE leaves the request to the settings and to skipping, which turn it into a plain copy;
    // FALSE sets it whatever they say.
    g_game.SetPresent(&fade, TRUE);
    EXPECT_EQ(g_game.presentRequest.mode, kPresentCopy);
    g_game.SetPresent(&fade, FALSE);
    EXPECT_EQ(g_game.presentRequest.mode, kPresentRowJitter);
    g_game.config[CFG_SCREEN_EFFECTS] = 1;
    platform::ReportKey(VK_CONTROL, true, false, 0);
    platform::MSG m;
    platform::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);  // Ctrl is down: skipping
    g_game.SetPresent(&fade, TRUE);
    EXPECT_EQ(g_game.presentRequest.mode, kPresentCopy);
    g_game.SetPresent(&fade, FALSE);
    EXPECT_EQ(g_game.presentRequest.mode, kPresentRowJitter);
    // Ctrl is still held, so it is the movie alone that makes IsSkipping answer FALSE.
    g_game.moviePlaying = 1;
    EXPECT_FALSE(g_game.IsSkipping(TRUE));  // never during a movie
}

TEST_F(PresentTest, WaitsOnTheManualClock) {
    const uint32_t t0 = platform::ClockMs();
    // A wait of 0 still moves the clock on by one millisecond.
    EXPECT_FALSE(g_game.WaitClick(0));
    EXPECT_EQ(platform::ClockMs(), t0 + 1);
    // Set for five milliseconds after the present time, t0 + 1. The false means the button is
    // released, and the wait ends there, long before its 100 ms are over.
    env.backend->Schedule(t0 + 6, [] { platform::ReportMouseButton(platform::MouseButton::Left, false, 1, 1); });
    EXPECT_TRUE(g_game.WaitClick(100));
    EXPECT_EQ(platform::ClockMs(), t0 + 6);
    // Reported before the wait, so it lies in the queue until WaitMs discards it. The clock goes
    // from t0 + 6 to t0 + 16.
    platform::ReportKey('A', true, false, 'a');
    g_game.WaitMs(10);
    EXPECT_EQ(platform::ClockMs(), t0 + 16);
    platform::MSG m;
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));  // flushed
}

TEST_F(PresentTest, PollClickRules) {
    struct Case {
        UINT msg;
        WPARAM w;
        BOOL click;
    };
    // Releasing a mouse button or a key counts as a click and pressing does not, with the
    // exception of Ctrl, which counts as soon as it is down.
    const Case cases[] = {{WM_LBUTTONUP, 0, TRUE},       {WM_RBUTTONUP, 0, TRUE}, {WM_MBUTTONUP, 0, TRUE},
                          {WM_LBUTTONDOWN, 0, FALSE},    {WM_KEYUP, 'A', TRUE},   {WM_KEYDOWN, 'A', FALSE},
                          {WM_KEYDOWN, VK_CONTROL, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        platform::PostMessage(hwnd, c.msg, c.w, 0);
        EXPECT_EQ(g_game.PollClick(), c.click);
    }
}

TEST_F(PresentTest, ComposedSceneEqualsTheSameSceneDrawnByDirectBlits) {
    CCellImage a, b, expected;
    Solid(a, 300, 200, 0x00336699);
    Solid(b, 100, 100, 0x00FFCC00);
    CSpriteImageSV sa, sb;
    sa.SetImage(&a, 0);
    sa.SetPosXY(50, 60);
    sb.SetImage(&b, 0);
    sb.SetPosXY(200, 150);
    SpriteStyle add{SPRITE_ADD, 0, 0, -1, nullptr};
    sb.SetStyle(&add);
    g_game.Present();

    expected.Create(800, 600);
    // The same places as the sprites: position plus size, so 50 + 300 = 350 and 60 + 200 = 260. a
    // is drawn first, as the lower one.
    RECT da{50, 60, 350, 260}, db{200, 150, 300, 250};
    a.DrawRect(&expected, &da, nullptr, nullptr, static_cast<COLORREF>(-1));
    b.DrawAdd(&expected, &db, nullptr, nullptr, static_cast<COLORREF>(-1));
    // The two pictures are folded into one number each, in pixel order, so a difference gives one
    // failed check and not up to 480000.
    uint64_t h1 = 1469598103934665603ull, h2 = h1;
    for (int i = 0; i < 800 * 600; ++i) {
        h1 = (h1 ^ env.backend->screen[i]) * 1099511628211ull;
        h2 = (h2 ^ expected.Pixels()[i]) * 1099511628211ull;
    }
    EXPECT_EQ(h1, h2);
    // A point inside both boxes. The channels are added and held at FF: 33 + FF and 66 + CC both
    // give FF, 99 + 00 gives 99.
    EXPECT_EQ(Screen(250, 200), 0x00FFFF99u);
}

// A stage that shows one sprite, as a screen would.
class BoxStage : public CStage {
public:
    // The box covers 380..419 by 280..319, so the test finds it at (400, 300) and black at (10,
    // 10).
    void Enter(const StageArgs*) override {
        image.Create(40, 40);
        image.Fill(RGB(0, 200, 0), nullptr);
        sprite.SetImage(&image, 0);
        sprite.SetPosXY(380, 280);
        sprite.PlaceAboveSV(8);
    }
    void Update() override { ++updates; }
    // Must stand before sprite: members are destroyed in reverse order, so the image outlives the
    // sprite that shows it.
    CCellImage image;
    CSpriteImageSV sprite;
    int updates = 0;
};

TEST_F(PresentTest, TheLoopRunsEndToEndHeadless) {
    // The factory ignores the stage number, so asking for the logo stage gives a BoxStage. The
    // cast at the end of the test depends on that.
    CStageManager::SetFactory([](int) -> std::unique_ptr<CStage> { return std::make_unique<BoxStage>(); });
    g_stageManager.SetStage(kStageLogo, STAGE_REPLACE);
    const uint32_t t0 = platform::ClockMs();
    for (int i = 0; i < 3; ++i) g_game.Frame();
    EXPECT_EQ(platform::ClockMs(), t0 + 99);  // three frames of 33 ms
    // Green 200 is C8, and it sits in the middle byte both in an RGB value and in a screen pixel.
    EXPECT_EQ(Screen(400, 300), 0x0000C800u);
    EXPECT_EQ(Screen(10, 10), 0u);
    EXPECT_EQ(static_cast<BoxStage*>(g_stageManager.GetTopStage())->updates, 3);
}

}  // namespace
