/*
 * Runs the transitions from an old frame to a new one and checks their steps, their timing, chosen
 * pixels on the way and the final picture. The fixture fills both frames with pixels that encode
 * their own position, puts the new one in composeBuffer and the old one in the window, and keeps a
 * copy of the screen at every present. Run calls PresentTransition directly, and shots[k] is then
 * the picture after step k + 1. Whatever the mode, the screen must end equal to composeBuffer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/GameSystem.h"
#include "gfx/AlphaPlane.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "support/HeadlessEnv.h"

namespace {

constexpr int W = 800, H = 600;
// Lies above the 20 bits used for x and y, so it cannot clash with a position: both stay below
// 1024.
constexpr uint32_t kNewBit = 0x00800000;

// Old and new frames whose pixels say where they come from: x in the low 10
// bits, y in the next 10, and bit 23 set in the new frame.
uint32_t OldPixel(int x, int y) { return static_cast<uint32_t>(x | (y << 10)); }
uint32_t NewPixel(int x, int y) { return OldPixel(x, y) | kNewBit; }

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = env.OpenWindow();
        // Creates the frames and buffers that the lines below fill, so it has to come first.
        g_game.Init(hwnd, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                g_game.oldFrame->Pixels()[y * W + x] = OldPixel(x, y);
                g_game.newFrame->Pixels()[y * W + x] = NewPixel(x, y);
            }
        // The end of a transition is compared with this buffer, so it starts out as the new frame.
        std::memcpy(g_game.composeBuffer->Pixels(), g_game.newFrame->Pixels(), W * H * 4);
        // The window shows the old frame when the transition starts.
        std::memcpy(platform::WindowPixels(hwnd), g_game.oldFrame->Pixels(), W * H * 4);
        // Brings the old frame to the backend's screen before the hook is set, so it does not
        // count as a shot.
        platform::WindowUpdate(hwnd, RECT{0, 0, W, H});
        env.backend->onPresent = [this](const RECT&) { shots.push_back(env.backend->screen); };
    }
    void TearDown() override { g_game.Shutdown(); }

    // FALSE keeps settings and skipping from turning the request into a copy. The counters are
    // noted just before the call, so Waits and Elapsed cover this run alone.
    void Run(const PresentRequest& r) {
        shots.clear();
        g_game.SetPresent(&r, FALSE);
        waits0 = g_game.transitionWaits;
        clock0 = platform::ClockMs();
        g_game.PresentTransition(RECT{0, 0, W, H});
    }
    uint32_t Waits() const { return g_game.transitionWaits - waits0; }
    uint32_t Elapsed() const { return platform::ClockMs() - clock0; }
    static uint32_t At(const std::vector<uint32_t>& shot, int x, int y) { return shot[static_cast<size_t>(y) * W + x]; }
    bool ScreenIsCompose() const {
        return std::memcmp(env.backend->screen.data(), g_game.composeBuffer->Pixels(), W * H * 4) == 0;
    }
    // a and b are the block size for a dissolve but the centre for a zoom box or an iris; px is
    // the pixels per step that wipe and mosaic use.
    static PresentRequest Req(int mode, int steps, int stepMs, int direction = 0, int a = 0, int b = 0, int px = 0) {
        PresentRequest r = MakePresent(mode, steps, stepMs);
        r.direction = direction;
        r.blockWidthOrCentreX = a;
        r.blockHeightOrCentreY = b;
        r.stepPixels = px;
        return r;
    }

    testing_support::HeadlessEnv env;
    HWND hwnd = nullptr;
    std::vector<std::vector<uint32_t>> shots;
    uint32_t waits0 = 0, clock0 = 0;
};

TEST_F(TransitionTest, StepCountsTimingAndTheFinalPicture) {
    struct Case {
        const char* name;
        PresentRequest request;
        uint32_t waits;
    };
    // The third entry is the number of waits. Wipe and comb pass 0 steps and get theirs from the
    // size: 800 / 40 = 20 for the wipe, half of 800 for the comb by columns and half of 600 by
    // rows. The squeeze waits once less than its 11 steps.
    const Case cases[] = {
        {"wipe", Req(kPresentWipe, 0, 5, 1, 0, 0, 40), 20},
        {"comb", Req(kPresentComb, 0, 1, 1), 400},
        {"comb rows", Req(kPresentComb, 0, 1, 4), 300},
        {"dissolve", Req(kPresentDissolve, 6, 5, 0, 100, 100), 6},
        {"slide", Req(kPresentSlide, 4, 5, 1), 4},
        {"blinds", Req(kPresentBlinds, 10, 2, 1), 10},
        {"staggered blinds", Req(kPresentBlindsStaggered, 10, 1, 1), 81 + 10},
        {"split", Req(kPresentSplit, 10, 5, 1), 10},
        {"squeeze", Req(kPresentSqueeze, 11, 5, 1), 10},
        {"zoom box", Req(kPresentZoomBox, 10, 5, 1, 400, 300), 10},
        {"zoom box closing", Req(kPresentZoomBox, 10, 5, 2, 100, 100), 10},
        {"flip", Req(kPresentFlip, 10, 5, 1), 10},
        {"flip bottom", Req(kPresentFlip, 10, 5, 8), 10},
        {"mosaic", Req(kPresentMosaic, 10, 5, 0, 0, 0, 8), 10},
        {"iris", Req(kPresentIris, 10, 5, 1, 400, 300), 10},
        {"iris closing", Req(kPresentIris, 10, 5, 2, 100, 500), 10},
        {"row jitter", Req(kPresentRowJitter, 10, 5), 10},
        {"crossfade", Req(kPresentCrossfade, 4, 30), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every case the new frame in the buffer, whatever the case before has drawn there.
        std::memcpy(g_game.composeBuffer->Pixels(), g_game.newFrame->Pixels(), W * H * 4);
        Run(c.request);
        EXPECT_EQ(Waits(), c.waits);
        EXPECT_GE(Elapsed(), c.waits * static_cast<uint32_t>(std::max(c.request.stepMs, 1)));
        EXPECT_TRUE(ScreenIsCompose());
        // The comparison above would also hold if screen and buffer were wrong in the same way;
        // this pixel ties them to the new frame.
        EXPECT_EQ(At(env.backend->screen, 123, 456), NewPixel(123, 456));
        EXPECT_EQ(g_game.presentRequest.mode, c.request.mode);  // Present resets it, not the transition
    }
}

// A quit request ends every transition before its next step, whatever its
// step count, with the new frame on the screen whole.
TEST_F(TransitionTest, AQuitRequestEndsEveryTransitionWithTheNewFrameShown) {
    constexpr int kMany = 60;
    const PresentRequest cases[] = {
        Req(kPresentWipe, 0, 30, 1, 0, 0, 1),
        Req(kPresentComb, 0, 30, 1),
        Req(kPresentDissolve, kMany, 30, 0, 1, 1),
        Req(kPresentSlide, 800, 30, 1),
        Req(kPresentBlinds, kMany, 30, 1),
        Req(kPresentBlindsStaggered, 400, 30, 1),
        Req(kPresentSplit, 300, 30, 1),
        Req(kPresentSqueeze, kMany, 30, 1),
        Req(kPresentZoomBox, kMany, 30, 1, 400, 300),
        Req(kPresentFlip, kMany, 30, 1),
        Req(kPresentMosaic, kMany, 30, 0, 0, 0, 1),
        Req(kPresentIris, 1000, 30, 1, 400, 300),
        Req(kPresentRowJitter, 800, 30),
        Req(kPresentCrossfade, kMany, 30),
    };
    for (const PresentRequest& r : cases) {
        SCOPED_TRACE(r.mode);
        std::memcpy(g_game.composeBuffer->Pixels(), g_game.newFrame->Pixels(), W * H * 4);
        // The case before left the new frame in the window. With the old one back, the checks
        // below pass only if this run really showed the new one.
        std::memcpy(platform::WindowPixels(hwnd), g_game.oldFrame->Pixels(), W * H * 4);
        // Posted before the run, so the transition meets it ahead of its first wait and the wait
        // count stays 0.
        platform::PostQuitMessage(0);
        Run(r);
        // Takes the quit request away again, so that it does not reach the code that follows.
        platform::ClearMessageQueue();
        EXPECT_EQ(Waits(), 0u);
        EXPECT_TRUE(ScreenIsCompose());
        EXPECT_EQ(At(env.backend->screen, 123, 456), NewPixel(123, 456));
    }
}

TEST_F(TransitionTest, WipeColumnsAfterChosenSteps) {
    // The edge moves 40 columns a step from the left: column 40 is the first old one after step
    // one, column 120 after step three.
    Run(Req(kPresentWipe, 0, 5, 1, 0, 0, 40));
    ASSERT_GE(shots.size(), 3u);
    EXPECT_EQ(At(shots[0], 39, 10), NewPixel(39, 10));
    EXPECT_EQ(At(shots[0], 40, 10), OldPixel(40, 10));
    EXPECT_EQ(At(shots[2], 119, 10), NewPixel(119, 10));
    EXPECT_EQ(At(shots[2], 120, 10), OldPixel(120, 10));
}

TEST_F(TransitionTest, SlidePushesTheOldFrameOut) {
    Run(Req(kPresentSlide, 4, 5, 1));
    // After the first step (200 pixels): the new frame's right quarter at the
    // left, the old frame moved right.
    EXPECT_EQ(At(shots[0], 0, 7), NewPixel(600, 7));
    EXPECT_EQ(At(shots[0], 200, 7), OldPixel(0, 7));
}

TEST_F(TransitionTest, SplitBandsOpenFromTheMiddle) {
    // 600 / 10 = 60 rows open per step, around row 300: after the first step rows 270 to 329 are
    // new and their neighbours still old.
    Run(Req(kPresentSplit, 10, 5, 1));
    EXPECT_EQ(At(shots[0], 5, 270), NewPixel(5, 270));
    EXPECT_EQ(At(shots[0], 5, 329), NewPixel(5, 329));
    EXPECT_EQ(At(shots[0], 5, 269), OldPixel(5, 269));
    EXPECT_EQ(At(shots[0], 5, 330), OldPixel(5, 330));
}

TEST_F(TransitionTest, DissolveWithOneStepRevealsEveryBlock) {
    // 50 by 50 blocks make 16 x 12 = 192 of them, and a single step has to show them all, with
    // none left for the final copy.
    Run(Req(kPresentDissolve, 1, 5, 0, 50, 50));
    EXPECT_EQ(Waits(), 1u);
    EXPECT_EQ(std::memcmp(shots[0].data(), g_game.newFrame->Pixels(), W * H * 4), 0);
}

TEST_F(TransitionTest, CrossfadeWeights) {
    // Black to red: the red channel after each step is 0x80 x weight >> 8.
    for (int i = 0; i < W * H; ++i) {
        g_game.oldFrame->Pixels()[i] = 0;
        g_game.newFrame->Pixels()[i] = 0x00800000;
    }
    // composeBuffer still holds the fixture's picture here, so its match with newFrame at the end
    // shows that the transition wrote it.
    Run(Req(kPresentCrossfade, 4, 30));
    // Four steps and then the final picture.
    ASSERT_EQ(shots.size(), 5u);
    // The weight grows by 64 a step but stops at 255, so the fourth step gives 127 and not 128.
    // The full new colour comes with the fifth shot.
    const uint32_t expected[4] = {(0x80 * 64) >> 8, (0x80 * 128) >> 8, (0x80 * 192) >> 8, (0x80 * 255) >> 8};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(At(shots[k], 9, 9) >> 16, expected[k]) << k;
    EXPECT_EQ(std::memcmp(g_game.composeBuffer->Pixels(), g_game.newFrame->Pixels(), W * H * 4), 0);
}

TEST_F(TransitionTest, RuleFadeLevelsFollowTheRule) {
    CAlphaPlane rule;
    rule.Create(W, H);
    // High values on the left and 0 on the right, so that the two halves change at opposite ends
    // of the fade.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) rule.Bytes()[y * W + x] = x < 400 ? 250 : 0;
    PresentRequest r = Req(kPresentRuleFade, 17, 5);
    // The request holds only a pointer, so the plane must live until Run is over.
    r.rule = &rule;
    Run(r);
    EXPECT_EQ(Waits(), 17u);
    // Level 16 at the first step: the left half (rule 250) has passed 256,
    // the right half (rule 0) is still old.
    EXPECT_NE(At(shots[0], 10, 10), OldPixel(10, 10));
    EXPECT_EQ(At(shots[0], 500, 10), OldPixel(500, 10));
    EXPECT_TRUE(ScreenIsCompose());
}

TEST_F(TransitionTest, IrisOpensFromItsCentre) {
    Run(Req(kPresentIris, 10, 5, 1, 400, 300));
    // After one step of ten the circle has reached its centre but not the far corner.
    EXPECT_EQ(At(shots[0], 400, 300), NewPixel(400, 300));
    EXPECT_EQ(At(shots[0], 0, 0), OldPixel(0, 0));
}

TEST_F(TransitionTest, ImpossibleRequestsAndUnknownModesCopy) {
    CAlphaPlane small;
    // Smaller than the 800 by 600 screen, so it cannot serve as its rule.
    small.Create(100, 100);
    PresentRequest smallRule = Req(kPresentRuleFade, 4, 5);
    smallRule.rule = &small;
    // The iris's 2000 steps are more than its 1131-pixel diameter.
    const PresentRequest cases[] = {Req(kPresentDissolve, 4, 5, 0, 0, 10),
                                    Req(kPresentCrossfade, 0, 5),
                                    Req(kPresentSplit, 1000, 5, 1),
                                    Req(kPresentRuleFade, 4, 5),
                                    smallRule,
                                    Req(16, 4, 5),
                                    Req(-2, 4, 5),
                                    Req(kPresentMosaic, 10, 5),
                                    Req(kPresentIris, 2000, 5, 1, 400, 300)};
    // The requests have a block width of 0, no steps, more steps than pixels, no rule or one of
    // the wrong size, an unknown mode, or no mosaic step. None may wait, and the new picture must
    // still appear.
    for (const PresentRequest& r : cases) {
        SCOPED_TRACE(r.mode);
        // Puts the old frame back, so that the new one can only come from the copy made in this
        // case.
        std::memcpy(platform::WindowPixels(hwnd), g_game.oldFrame->Pixels(), W * H * 4);
        Run(r);
        EXPECT_EQ(Waits(), 0u);
        EXPECT_TRUE(ScreenIsCompose());
        EXPECT_EQ(At(env.backend->screen, 400, 300), NewPixel(400, 300)) << "the new picture is shown";
    }
    EXPECT_TRUE(env.Traced("no mode 16"));
    EXPECT_TRUE(env.Traced("mode 3 cannot run"));
}

TEST_F(TransitionTest, QuakeShiftsTheWholeScreenVertically) {
    // The quake takes the place of the crossfade: the screen is copied once, shifted, without any
    // wait.
    g_game.quake = 1;
    platform::SeedRand(1);  // rand() = 41: offset 41 % 20 - 10 = -9
    Run(Req(kPresentCrossfade, 4, 30));
    EXPECT_EQ(Waits(), 0u);
    // An offset of -9 moves the picture up, so screen row 100 shows row 109.
    EXPECT_EQ(At(env.backend->screen, 5, 100), NewPixel(5, 109));
    // g_game is shared by the tests, and a quake left on would shake those that follow.
    g_game.quake = 0;
}

TEST(TransitionRealClock, CrossfadeOfFiveStepsOf30msTakesAtLeast150ms) {
    testing_support::HeadlessEnv env;
    // HeadlessEnv starts with the manual clock, so the real one is chosen after it is built. This
    // test is about real waiting and leaves the frames as Init made them.
    platform::UseManualClock(false);
    HWND hwnd = env.OpenWindow();
    g_game.Init(hwnd, W, H);
    // Five steps of 30 ms each make the 150 ms expected as the least.
    PresentRequest r = Crossfade(5);
    g_game.SetPresent(&r, FALSE);
    // Measured on the clock the steps wait on, so that rounding between two
    // clocks cannot take a millisecond off.
    const uint32_t start = platform::ClockMs();
    g_game.PresentTransition(RECT{0, 0, W, H});
    EXPECT_GE(platform::ClockMs() - start, 150u);
    g_game.Shutdown();
}

}  // namespace
