// The FFmpeg movie player on the manual clock: frames in time, pause, seek,
// the completion event and the sound stream into the mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/HeadlessAudio.h"
#include "platform/MoviePlayer.h"
#include "platform/Window.h"
#include "tests/platform/MovieFixture.h"
#include "tests/support/HeadlessEnv.h"

namespace {

struct RecordingSink : platform::MovieFrameSink {
    std::vector<int> greys;    // red channel of the middle pixel of each frame
    std::vector<int> corners;  // red channel of the last pixel of each frame
    int width = 0, height = 0;
    void OnMovieFrame(const uint32_t* pixels, int w, int h) override {
        width = w;
        height = h;
        greys.push_back(static_cast<int>((pixels[w * h / 2] >> 16) & 0xFF));
        corners.push_back(static_cast<int>((pixels[w * h - 1] >> 16) & 0xFF));
        // Grey: the three channels agree and the top byte is clear.
        EXPECT_EQ(pixels[0] >> 24, 0u);
    }
    int Last() const { return greys.empty() ? -1 : greys.back(); }
};

// True when grey is the picture of frame i (MPEG is lossy by a few levels).
bool IsFrame(int grey, int i) { return std::abs(grey - movie_fixture::FrameGrey(i)) <= 6; }

class MovieTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = env.folder.File("m.mpg");
        ASSERT_TRUE(movie_fixture::WriteTestMovie(path, spec));
    }
    std::unique_ptr<platform::Movie> Open(HWND window = nullptr) { return platform::Movie::Open(path, window, &sink); }

    testing_support::HeadlessEnv env;
    movie_fixture::MovieSpec spec;  // 64x48, 10 frames of 40 ms
    std::string path;
    RecordingSink sink;
};

TEST_F(MovieTest, UnreadableFilesGiveNoMovie) {
    EXPECT_EQ(platform::Movie::Open(env.folder.File("missing.mpg"), nullptr, &sink), nullptr);
    testing_support::WriteFile(env.folder.File("junk.mpg"), std::vector<uint8_t>(5000, 0x47));
    EXPECT_EQ(platform::Movie::Open(env.folder.File("junk.mpg"), nullptr, &sink), nullptr);
    testing_support::WriteFile(env.folder.File("empty.mpg"), {});
    EXPECT_EQ(platform::Movie::Open(env.folder.File("empty.mpg"), nullptr, &sink), nullptr);
}

TEST_F(MovieTest, FramesFollowTheManualClock) {
    auto movie = Open();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->Width(), 64);
    EXPECT_EQ(movie->Height(), 48);
    EXPECT_FALSE(movie->IsRunning());
    platform::AdvanceManualClock(300);
    EXPECT_TRUE(sink.greys.empty()) << "nothing is shown before Run";

    movie->Run();
    ASSERT_EQ(sink.greys.size(), 1u);
    EXPECT_TRUE(IsFrame(sink.Last(), 0)) << sink.Last();
    EXPECT_EQ(sink.width, 64);
    for (int i = 1; i < 10; ++i) {
        platform::AdvanceManualClock(39);
        EXPECT_EQ(sink.greys.size(), static_cast<size_t>(i)) << "frame " << i << " is not due yet";
        platform::AdvanceManualClock(1);
        EXPECT_TRUE(IsFrame(sink.Last(), i)) << "frame " << i << " grey " << sink.Last();
    }
    EXPECT_EQ(movie->PositionMs(), 360u);
}

TEST_F(MovieTest, PauseHoldsTheTimeAndRunContinues) {
    auto movie = Open();
    ASSERT_NE(movie, nullptr);
    movie->Run();
    platform::AdvanceManualClock(100);
    movie->Pause();
    EXPECT_TRUE(movie->IsRunning()) << "a paused movie counts as running";
    EXPECT_TRUE(movie->IsPaused());
    const size_t shown = sink.greys.size();
    platform::AdvanceManualClock(2000);
    EXPECT_EQ(sink.greys.size(), shown);
    EXPECT_EQ(movie->PositionMs(), 100u);
    EXPECT_TRUE(IsFrame(sink.Last(), 2)) << sink.Last();
    movie->Run();
    platform::AdvanceManualClock(20);
    EXPECT_TRUE(IsFrame(sink.Last(), 3)) << sink.Last();
    EXPECT_EQ(movie->PositionMs(), 120u);
}

TEST_F(MovieTest, SeekShowsTheFrameAtThePosition) {
    auto movie = Open();
    ASSERT_NE(movie, nullptr);
    movie->Run();
    movie->Seek(200);
    EXPECT_TRUE(IsFrame(sink.Last(), 5)) << sink.Last();
    platform::AdvanceManualClock(80);
    EXPECT_TRUE(IsFrame(sink.Last(), 7)) << sink.Last();
}

TEST_F(MovieTest, TheEndPostsOneCompletionAndStopRewinds) {
    HWND window = env.OpenWindow();
    auto movie = Open(window);
    ASSERT_NE(movie, nullptr);
    env.DispatchWaiting();
    movie->Run();
    platform::AdvanceManualClock(390);
    int code = 0;
    EXPECT_FALSE(movie->TakeEvent(&code)) << "the last frame is still on";
    platform::AdvanceManualClock(20);
    platform::AdvanceManualClock(500);
    ASSERT_TRUE(movie->TakeEvent(&code));
    EXPECT_EQ(code, platform::MOVIE_EVENT_COMPLETE);
    EXPECT_FALSE(movie->TakeEvent(&code)) << "one event per end";
    platform::MSG m;
    ASSERT_TRUE(platform::PeekMessage(&m, nullptr, platform::WM_MOVIE_EVENT, platform::WM_MOVIE_EVENT, PM_REMOVE));
    EXPECT_EQ(m.message, platform::WM_MOVIE_EVENT);
    EXPECT_FALSE(platform::PeekMessage(&m, nullptr, platform::WM_MOVIE_EVENT, platform::WM_MOVIE_EVENT, PM_REMOVE));
    EXPECT_TRUE(movie->IsRunning()) << "the owner stops a finished movie";

    movie->Stop();
    EXPECT_FALSE(movie->IsRunning());
    EXPECT_EQ(movie->PositionMs(), 0u);
    sink.greys.clear();
    movie->Run();
    ASSERT_FALSE(sink.greys.empty());
    EXPECT_TRUE(IsFrame(sink.Last(), 0)) << "played again from the start";
}

// A damaged movie (kept as a sample, and as a seed of the movie fuzz
// target): 2 s of 160x120 frames with sound, whose fourth timed video
// packet claims 746.9 s. The movie still ends, within its duration and the
// margin, and does not hold that frame back until then.
TEST_F(MovieTest, AFrameClaimingALateTimeDoesNotHoldTheMovie) {
    HWND window = env.OpenWindow();
    path = std::string(MOVIE_SAMPLES_DIR) + "/late-frame-time.mpg";
    auto movie = Open(window);
    ASSERT_NE(movie, nullptr);
    movie->Run();
    int code = 0;
    int ms = 0;
    while (ms < 10000 && !movie->TakeEvent(&code)) {
        platform::AdvanceManualClock(20);
        ms += 20;
    }
    EXPECT_EQ(code, platform::MOVIE_EVENT_COMPLETE);
    EXPECT_LE(ms, 2000 + 1000 + 40);
    EXPECT_GE(movie->FramesShown(), 40u);
}

TEST_F(MovieTest, TheSoundStreamsIntoTheMixerAndLeavesWithTheMovie) {
    ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutputKind::Headless));
    platform::Mixer* mixer = platform::GetAudioMixer();
    ASSERT_NE(mixer, nullptr);
    const int before = mixer->BufferCount();
    {
        auto movie = Open();
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->HasAudio());
        EXPECT_EQ(mixer->BufferCount(), before + 1);
        movie->SetVolume(-1000);
        movie->Run();
        platform::AdvanceManualClock(1000);
        int code = 0;
        EXPECT_TRUE(movie->TakeEvent(&code)) << "a movie with sound ends too";
    }
    EXPECT_EQ(mixer->BufferCount(), before);
    platform::CloseAudioDevice();
}

TEST_F(MovieTest, AMovieWithoutSoundPlaysWithoutADevice) {
    spec.audio = false;
    ASSERT_TRUE(movie_fixture::WriteTestMovie(path, spec));
    auto movie = Open();
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(movie->HasAudio());
    movie->Run();
    platform::AdvanceManualClock(1000);
    int code = 0;
    EXPECT_TRUE(movie->TakeEvent(&code));
    EXPECT_EQ(movie->FramesShown(), 10u);
}

// The frame conversion on widths that are not whole blocks of the
// converter: every frame stays inside its own pixels (the heap checks of the
// allocator abort otherwise) and the last pixel is right.
TEST_F(MovieTest, OddWidthsConvertInsideTheFrame) {
    spec.audio = false;
    spec.height = 24;
    spec.frames = 4;
    for (int width : {2, 6, 8, 10, 14, 18, 328, 330, 426}) {
        SCOPED_TRACE(width);
        spec.width = width;
        ASSERT_TRUE(movie_fixture::WriteTestMovie(path, spec));
        sink = RecordingSink{};
        auto movie = Open();
        ASSERT_NE(movie, nullptr);
        movie->Run();
        platform::AdvanceManualClock(1000);
        ASSERT_EQ(sink.greys.size(), 4u);
        EXPECT_EQ(sink.width, width);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(IsFrame(sink.greys[i], i)) << sink.greys[i];
            EXPECT_TRUE(IsFrame(sink.corners[i], i)) << sink.corners[i];
        }
        movie.reset();
    }
}

class MovieSoundTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutputKind::Headless));
        spec.tone = true;
    }
    void TearDown() override {
        platform::CaptureHeadlessAudio(false);
        platform::CloseAudioDevice();
    }
    // Plays the movie at path to its end; the output mixed meanwhile.
    std::vector<int16_t> PlayToTheEnd() {
        auto movie = Open();
        EXPECT_NE(movie, nullptr);
        if (!movie) return {};
        platform::CaptureHeadlessAudio(true);
        movie->Run();
        int code = 0;
        for (int ms = 0; ms < 3000 && !movie->TakeEvent(&code); ms += 10) platform::AdvanceManualClock(10);
        EXPECT_EQ(code, platform::MOVIE_EVENT_COMPLETE);
        platform::AdvanceManualClock(100);
        return platform::TakeHeadlessAudio();
    }
    static size_t LastSound(const std::vector<int16_t>& mix) {
        size_t last = 0;
        for (size_t i = 0; i < mix.size(); ++i)
            if (std::abs(mix[i]) > 100) last = i / 2 + 1;
        return last;
    }
};

// A damaged file whose sound turns from stereo to mono partway (kept as a
// sample, and as a seed of the movie fuzz target): the mono part plays on
// both sides, and the movie ends.
TEST_F(MovieSoundTest, SoundThatTurnsMonoPartwayGoesOnPlaying) {
    path = std::string(MOVIE_SAMPLES_DIR) + "/stereo-turns-mono.mpg";
    const std::vector<int16_t> mix = PlayToTheEnd();
    ASSERT_GT(mix.size(), 44100u / 2 * 2);
    // Well after the switch (at the sixth of ten sound frames), both sides.
    const size_t at = 44100 * 300 / 1000 * 2;
    int left = 0, right = 0;
    for (size_t i = at; i < at + 2000; i += 2) {
        left = std::max(left, std::abs(mix[i]));
        right = std::max(right, std::abs(mix[i + 1]));
    }
    EXPECT_GT(left, 5000);
    EXPECT_GT(right, 5000);
}

// Sound at another rate passes the resampler's filter, which holds the last
// samples back until it is flushed: the whole sound is played.
TEST_F(MovieSoundTest, TheLastSamplesOfResampledSoundArePlayed) {
    spec.audio = true;
    spec.audioRate = 32000;
    spec.frames = 10;
    ASSERT_TRUE(movie_fixture::WriteTestMovie(path, spec));
    const std::vector<int16_t> mix = PlayToTheEnd();
    // 400 ms of sound in whole frames of 1152 samples: 12 frames at
    // 32000 Hz, in 44100 Hz samples (the filter held back about 20).
    const size_t decoded = 12 * 1152 * 44100 / 32000;
    EXPECT_GE(LastSound(mix) + 2, decoded) << LastSound(mix);
}

}  // namespace
