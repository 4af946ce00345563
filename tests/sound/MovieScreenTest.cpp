// The movie screen: bilinear scaling, the frame grabber, and stage 33 on the
// real game object, driven frame by frame on the manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "adv/AdvScene.h"
#include "game/Config.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "sound/MovieScreen.h"
#include "stage/StageManager.h"
#include "tests/platform/MovieFixture.h"
#include "tests/support/HeadlessEnv.h"

namespace {

// Given pixels replace the ones Create made without a size check, so the caller must pass exactly
// w * h of them, row by row.
CMovieDib Dib(int w, int h, std::vector<uint32_t> pixels = {}) {
    CMovieDib d;
    d.Create(w, h);
    if (!pixels.empty()) d.pixels = std::move(pixels);
    return d;
}

TEST(ScaleBilinear, BlendsNeighboursWithEightBitFractions) {
    // 2x1 black to white, doubled: steps of 128/256, the last column repeats.
    CMovieDib src = Dib(2, 1, {0x000000, 0xFFFFFF});
    // Four columns from two step by half a source column: 0, 0.5, 1 and 1.5. Half of 255 is 127.5,
    // cut to 0x7F; position 1.5 has no right neighbour, so it takes the last column unblended.
    CMovieDib dst = Dib(4, 2);
    ASSERT_EQ(ScaleBilinear(src, &dst), 1);
    EXPECT_EQ(dst.pixels, (std::vector<uint32_t>{0x000000, 0x7F7F7F, 0xFFFFFF, 0xFFFFFF,  //
                                                 0x000000, 0x7F7F7F, 0xFFFFFF, 0xFFFFFF}));
    // Channels blend separately, vertically too.
    src = Dib(1, 2, {0xFF0000, 0x0000FF});
    dst = Dib(1, 4);
    ASSERT_EQ(ScaleBilinear(src, &dst), 1);
    // At the half-way row each channel moves by 127, the fraction being dropped: red falls from
    // 255 to 128 (0x80) and blue rises from 0 to 127 (0x7F).
    EXPECT_EQ(dst.pixels, (std::vector<uint32_t>{0xFF0000, 0x80007F, 0x0000FF, 0x0000FF}));
}

TEST(ScaleBilinear, AMovieSizedFrameFillsTheScreen) {
    CMovieDib src = Dib(320, 240);
    src.Fill(0x336699);
    CMovieDib dst = Dib(800, 600);
    ASSERT_EQ(ScaleBilinear(src, &dst), 1);
    // Blending equal colours gives the same colour for every weight, so the first, centre and last
    // pixels only need to match the fill.
    for (uint32_t p : {dst.pixels.front(), dst.pixels[300 * 800 + 400], dst.pixels.back()}) EXPECT_EQ(p, 0x336699u);
    // A picture without a size is refused as source and as target alike, with 0 as the result.
    CMovieDib empty;
    EXPECT_EQ(ScaleBilinear(empty, &dst), 0);
    EXPECT_EQ(ScaleBilinear(src, &empty), 0);
}

TEST(GrabRenderer, HoldsOnlyFramesOfTheConnectedSize) {
    CGrabRenderer r;
    CMovieDib dib;
    r.CreateFrameDib(&dib);
    EXPECT_EQ(dib.width, 0) << "no format, no picture";
    r.SetMediaType(2, 2);
    r.CreateFrameDib(&dib);
    ASSERT_EQ(dib.pixels.size(), 4u);
    EXPECT_EQ(r.CopyFrame(&dib), 0) << "no frame yet";
    // Six pixels for a 3x2 frame, while the connected size is 2x2. The renderer must drop it, as
    // copying it would overrun or shear the held picture.
    const uint32_t wrong[6] = {1, 2, 3, 4, 5, 6};
    r.OnMovieFrame(wrong, 3, 2);
    EXPECT_FALSE(r.HasSample());
    const uint32_t frame[4] = {0x10, 0x20, 0x30, 0x40};
    r.OnMovieFrame(frame, 2, 2);
    ASSERT_EQ(r.CopyFrame(&dib), 1);
    EXPECT_EQ(dib.pixels, (std::vector<uint32_t>{0x10, 0x20, 0x30, 0x40}));
    // The frame held is still valid here, so the refusal comes from the 4x4 target alone.
    CMovieDib other = Dib(4, 4);
    EXPECT_EQ(r.CopyFrame(&other), 0) << "a picture of another size is left alone";
}

TEST(MovieScreen, ScalesEachHeldFrameOnce) {
    CMovieScreen m;
    // The renderer is fed by hand, without opening a movie. The format has to be set before
    // CreateFrameDib, which takes the size of the picture from it.
    m.player.renderer.SetMediaType(2, 2);
    m.player.renderer.CreateFrameDib(&m.frame);
    m.screen.Create(800, 600);
    const uint32_t first[4] = {0x10, 0x10, 0x10, 0x10};
    m.player.renderer.OnMovieFrame(first, 2, 2);
    m.ScaleFrame();
    EXPECT_EQ(m.screen.pixels[0], 0x10u);
    // Presents between two movie frames leave the scaled picture as it is.
    m.screen.Fill(0x123456);
    // The fill above is a marker: it survives only if ScaleFrame sees that the held frame has been
    // scaled already and does nothing.
    m.ScaleFrame();
    EXPECT_EQ(m.screen.pixels[0], 0x123456u);
    const uint32_t second[4] = {0x20, 0x20, 0x20, 0x20};
    m.player.renderer.OnMovieFrame(second, 2, 2);
    m.ScaleFrame();
    EXPECT_EQ(m.screen.pixels[0], 0x20u);
    // Run starts from black and scales the held frame again.
    m.Run();
    m.ScaleFrame();
    // No new frame came after Run, so the colour can only return if Run made the held frame count
    // as not yet scaled.
    EXPECT_EQ(m.screen.pixels[0], 0x20u);
}

class MovieStageTest : public ::testing::Test {
protected:
    // The movie file is written before the game starts, and the scenario stage is set as the base,
    // so a movie pushed on top has a stage to return to.
    void SetUp() override {
        platform::MakeDirectory(env.folder.File("data"));
        spec.frames = 25;  // one second
        ASSERT_TRUE(movie_fixture::WriteTestMovie(env.folder.File("data/op.mpg"), spec));
        hwnd = env.OpenWindow();
        g_game.Init(hwnd, 800, 600);
        g_stageManager.SetStage(kStageScenario, STAGE_RESET);
        Frame();
    }
    // The shutdown test has already called Shutdown when this runs, so a second call must be
    // harmless.
    void TearDown() override { g_game.Shutdown(); }
    // Messages go out before the game frame, so input that a test has just reported is there for
    // the frame that follows.
    void Frame() {
        env.DispatchWaiting();
        g_game.Frame();
    }
    int Top() const { return g_stageManager.GetTopStageId(); }
    // The name is given without folder or extension: "op" stands for data/op.mpg. The push is
    // followed by one frame, after which the tests look at the started movie.
    void Play(const char* name) {
        g_stageManager.SetStage(kStageMovie, STAGE_PUSH, 0, AllocStageText(name));
        Frame();
    }
    // Frames until the movie stage has returned; the milliseconds it took.
    uint32_t FramesUntilReturn(uint32_t limitMs = 5000) {
        // The limit is measured on the test clock, so it works only because frames move that
        // clock. A movie that never ends leaves the loop at the limit, and the caller's check of
        // the top stage then fails.
        const uint32_t start = platform::ClockMs();
        while (Top() == kStageMovie && platform::ClockMs() - start < limitMs) Frame();
        return platform::ClockMs() - start;
    }
    // Row 300, column 400 of a window 800 pixels wide.
    uint32_t ScreenCentre() { return platform::WindowPixels(hwnd)[300 * 800 + 400]; }

    testing_support::HeadlessEnv env;
    movie_fixture::MovieSpec spec;
    HWND hwnd = nullptr;
};

TEST_F(MovieStageTest, TheFirstOpeningPlaysWholeWithSkipOffAndIsScaledToTheScreen) {
    // Skip mode starts switched on so that the test can see it go off for the movie and come back
    // afterwards.
    g_game.config[CFG_SKIP] = 1;
    const uint32_t start = platform::ClockMs();
    Play("op");
    ASSERT_EQ(Top(), kStageMovie);
    EXPECT_EQ(g_game.moviePlaying, 1);
    EXPECT_EQ(g_game.config[CFG_SKIP], 0);
    EXPECT_EQ(g_movieScreen.skippable, 0);
    // The opening is recorded as seen from the first frame on, not at its end, yet skippable is
    // still 0: the choice rests on the record as it was before this showing.
    EXPECT_TRUE(g_advScene.record.IsOpeningSeen("op"));
    EXPECT_EQ(g_movieScreen.frame.width, 64);
    EXPECT_EQ(g_movieScreen.screen.width, 800);

    // A 64x48 movie fills the 800x600 window.
    for (int i = 0; i < 10; ++i) Frame();
    const int grey = static_cast<int>(ScreenCentre() & 0xFF);
    // At 25 frames a second each frame lasts 40 ms, so a position of 400 ms means frame 10.
    const int frame = static_cast<int>(g_movieScreen.player.movie()->PositionMs() / 40);
    // Each test frame has its own grey. The margin of 24 leaves room for lossy coding and for a
    // picture that lags the position a little.
    EXPECT_LE(std::abs(grey - movie_fixture::FrameGrey(frame)), 24) << grey << " at frame " << frame;
    // The first and last window pixels agree only if the scaled picture reaches the far corner.
    EXPECT_EQ(platform::WindowPixels(hwnd)[0] & 0xFF, platform::WindowPixels(hwnd)[599 * 800 + 799] & 0xFF);
    EXPECT_TRUE(env.Traced("biliner = "));

    // A key and a click that would end a seen opening are both sent here, and the movie must still
    // run its full second.
    platform::ReportKey(VK_SPACE, true, false, ' ');
    platform::ReportKey(VK_SPACE, false, false, ' ');
    platform::ReportMouseButton(platform::MouseButton::Left, true, 400, 300);
    platform::ReportMouseButton(platform::MouseButton::Left, false, 400, 300);
    FramesUntilReturn();
    EXPECT_EQ(Top(), kStageScenario);
    EXPECT_GE(platform::ClockMs() - start, 1000u) << "not skippable the first time";
    EXPECT_EQ(g_game.moviePlaying, 0);
    EXPECT_EQ(g_game.config[CFG_SKIP], 1) << "skip mode comes back";
}

TEST_F(MovieStageTest, ASeenOpeningEndsOnAnyListedKeyOrClick) {
    g_advScene.record.MarkOpeningSeen("op");
    // When key is true vk is used, otherwise button; the failure text therefore shows 0 for both
    // mouse buttons.
    struct Input {
        bool key;
        int vk;
        platform::MouseButton button;
    };
    const Input inputs[] = {{true, VK_BACK, {}},
                            {true, VK_RETURN, {}},
                            {true, VK_CONTROL, {}},
                            {true, VK_ESCAPE, {}},
                            {true, VK_SPACE, {}},
                            {false, 0, platform::MouseButton::Left},
                            {false, 0, platform::MouseButton::Right}};
    for (const Input& in : inputs) {
        Play("op");
        ASSERT_EQ(Top(), kStageMovie);
        EXPECT_EQ(g_movieScreen.skippable, 1);
        Frame();
        if (in.key) {
            platform::ReportKey(in.vk, true, false, 0);
            // Press and release are both reported before the next frame, so the stage must notice
            // a key that is no longer down when the frame runs.
            platform::ReportKey(in.vk, false, false, 0);
        } else {
            platform::ReportMouseButton(in.button, true, 400, 300);
            platform::ReportMouseButton(in.button, false, 400, 300);
        }
        // The whole movie takes 1000 ms, so returning in under 400 means that the input ended it.
        EXPECT_LT(FramesUntilReturn(), 400u) << "input " << in.vk;
        EXPECT_EQ(Top(), kStageScenario);
    }
    // A key that is not listed lets it play on.
    const uint32_t start = platform::ClockMs();
    Play("op");
    platform::ReportKey('A', true, false, 'a');
    platform::ReportKey('A', false, false, 'a');
    FramesUntilReturn();
    EXPECT_GE(platform::ClockMs() - start, 1000u);
}

TEST_F(MovieStageTest, OtherMoviesAreNotRecordedAndAlwaysUnskippable) {
    ASSERT_TRUE(movie_fixture::WriteTestMovie(env.folder.File("data/ed.mpg"), spec));
    Play("ed");
    EXPECT_EQ(g_movieScreen.skippable, 0);
    // The record concerns the opening only; showing another movie must not make "op" skippable.
    EXPECT_FALSE(g_advScene.record.IsOpeningSeen("op"));
    FramesUntilReturn();
    EXPECT_EQ(Top(), kStageScenario);
}

TEST_F(MovieStageTest, AMovieThatCannotBePlayedEndsAtTheFirstTick) {
    // 3000 equal bytes give a file that exists but holds no movie, next to a name with no file at
    // all. Both must take the same way out.
    testing_support::WriteFile(env.folder.File("data/bad.mpg"), std::vector<uint8_t>(3000, 0xAB));
    for (const char* name : {"missing", "bad"}) {
        Play(name);
        EXPECT_LT(FramesUntilReturn(), 300u) << name;
        EXPECT_EQ(Top(), kStageScenario);
        EXPECT_EQ(g_game.moviePlaying, 0);
    }
}

TEST_F(MovieStageTest, DeactivationPausesAndReturnContinuesFromBlack) {
    Play("op");
    for (int i = 0; i < 5; ++i) Frame();
    platform::Movie* movie = g_movieScreen.player.movie();
    ASSERT_NE(movie, nullptr);
    // A WM_ACTIVATEAPP with wParam 0 says that the application loses activation; 1 says that it is
    // active again.
    g_game.OnWindowMessage(hwnd, WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(movie->IsPaused());
    const uint32_t at = movie->PositionMs();
    // Three seconds are longer than the whole movie, so it would be over if paused time counted.
    platform::AdvanceManualClock(3000);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(movie->PositionMs(), at);
    EXPECT_EQ(Top(), kStageMovie) << "a paused movie does not end";
    g_game.OnWindowMessage(hwnd, WM_ACTIVATEAPP, 1, 0);
    EXPECT_FALSE(movie->IsPaused());
    // The movie keeps its position, but the picture is cleared until the next decoded frame
    // arrives.
    EXPECT_EQ(g_movieScreen.frame.pixels[0], 0u) << "the picture starts black";
    FramesUntilReturn();
    EXPECT_EQ(Top(), kStageScenario);
}

// Quitting while a movie plays: the stages go without Leave, so the
// shutdown stops and closes the movie itself, and the skip setting the movie
// switched off is saved as the player had it.
TEST_F(MovieStageTest, ShutdownDuringAMovieClosesItAndSavesTheSkipSetting) {
    g_game.config[CFG_SKIP] = 1;
    Play("op");
    Frame();
    ASSERT_NE(g_movieScreen.player.movie(), nullptr);
    ASSERT_EQ(g_game.config[CFG_SKIP], 0);
    g_game.Shutdown();
    EXPECT_EQ(g_movieScreen.player.movie(), nullptr);
    EXPECT_EQ(g_movieScreen.player.open, 0);
    EXPECT_EQ(g_game.moviePlaying, 0);
    CConfig saved;
    // The value is set to 0 before loading, so the 1 below can only come from the saved file.
    saved[CFG_SKIP] = 0;
    saved.Load();
    EXPECT_EQ(saved[CFG_SKIP], 1);
}

// Names that would leave the movie folder, or that do not fit the path, are
// refused (traced) and end the stage as a movie that cannot be played.
TEST_F(MovieStageTest, MovieNamesOutsideTheMovieFolderAreRefused) {
    platform::MakeDirectory(env.folder.File("data/sub"));
    // Real movies lie where "../op" and "sub/op" would lead, so those names fail because they are
    // refused, not because nothing is found.
    for (const char* file : {"op.mpg", "data/sub/op.mpg"})
        ASSERT_TRUE(movie_fixture::WriteTestMovie(env.folder.File(file), spec));
    // One byte over the longest name that is accepted.
    const std::string tooLong(251, 'a');
    for (const std::string& name : std::vector<std::string>{"../op", "..\\op", "sub/op", "sub\\op", "op/..", tooLong}) {
        // Traces pile up, so without clearing them one refusal would satisfy the check for every
        // later name.
        env.traces.clear();
        Play(name.c_str());
        EXPECT_EQ(g_game.moviePlaying, 0) << name;
        EXPECT_TRUE(env.Traced("movie name refused")) << name;
        EXPECT_LT(FramesUntilReturn(), 300u) << name;
        EXPECT_EQ(Top(), kStageScenario);
    }
    // A Shift-JIS second byte of 0x5C is no separator; 250 bytes still fit.
    for (const std::string& name : std::vector<std::string>{"\x83\x5C", std::string(250, 'a')}) {
        env.traces.clear();
        Play(name.c_str());
        // No file exists under either name, so the stage still ends; only the missing trace tells
        // an accepted name from a refused one.
        EXPECT_FALSE(env.Traced("movie name refused")) << name;
        FramesUntilReturn();
    }
}

}  // namespace
