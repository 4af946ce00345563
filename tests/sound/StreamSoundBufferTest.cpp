// The streaming ring on the headless output: what the mixer plays must be
// the source, looped or ended, with every half refilled in time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "SoundFixtures.h"
#include "platform/HeadlessAudio.h"
#include "sound/SoundDevice.h"
#include "sound/StreamSoundBuffer.h"

using sound_test::AdvanceMs;
using sound_test::PatternPcm;
using sound_test::PatternValue;
using sound_test::PcmFormat;

namespace {

struct Stream {
    explicit Stream(uint32_t frameCount) : frames(frameCount), pcm(PatternPcm(frameCount, 2)) {
        auto source =
            std::make_unique<CMemoryWaveSource>(PcmFormat(2, 44100), pcm.data(), static_cast<int32_t>(pcm.size()));
        created = buffer.Create(&g_soundDevice, std::move(source), kStreamBufferFlags);
    }
    uint32_t frames;
    std::vector<uint8_t> pcm;
    CStreamSoundBuffer buffer;
    BOOL created;
};

// Frames of `out` (interleaved stereo) from `first` on that differ from the
// source frames `expected(k)`; the first bad frame or -1.
template <class F>
long FirstMismatch(const std::vector<int16_t>& out, F expected) {
    for (size_t k = 0; k < out.size() / 2; ++k) {
        const int16_t want = expected(static_cast<uint32_t>(k));
        if (out[2 * k] != want || out[2 * k + 1] != static_cast<int16_t>(-want)) return static_cast<long>(k);
    }
    return -1;
}

// A memory source that notes the threads it is read on and takes its time
// over the first read, as a long track's decoder does.
class SlowSource : public CMemoryWaveSource {
public:
    using CMemoryWaveSource::CMemoryWaveSource;
    BOOL Read(int32_t bytes, void* destination, int32_t* outCount) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            readers.push_back(std::this_thread::get_id());
            if (readers.size() > 1) return CMemoryWaveSource::Read(bytes, destination, outCount);
        }
        usleep(50000);
        return CMemoryWaveSource::Read(bytes, destination, outCount);
    }
    bool ReadOn(std::thread::id id) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(readers.begin(), readers.end(), id) != readers.end();
    }
    std::mutex mutex;
    std::vector<std::thread::id> readers;
};

}  // namespace

TEST(StreamSoundBuffer, PlayLeavesTheFirstHalvesToTheStreamThreadAndTheMixWaitsForThem) {
    sound_test::SoundEnv s;
    const uint32_t frames = 200000;  // longer than the ring
    const std::vector<uint8_t> pcm = PatternPcm(frames, 2);
    auto owned = std::make_unique<SlowSource>(PcmFormat(2, 44100), pcm.data(), static_cast<int32_t>(pcm.size()));
    SlowSource* source = owned.get();
    CStreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&g_soundDevice, std::move(owned), kStreamBufferFlags));
    platform::CaptureHeadlessAudio(true);
    ASSERT_TRUE(buffer.Play());
    // Playing from this call on, as before, but nothing decoded in it.
    EXPECT_TRUE(buffer.IsPlaying());
    EXPECT_FALSE(source->ReadOn(std::this_thread::get_id()));
    // The first mix plays the track from its first frame, however late the
    // decoding came.
    for (int i = 0; i < 40; ++i) AdvanceMs(100);
    const auto out = platform::TakeHeadlessAudio();
    ASSERT_EQ(out.size(), 4u * 44100 * 2);
    EXPECT_EQ(FirstMismatch(out, [](uint32_t k) { return PatternValue(k); }), -1);
    EXPECT_EQ(buffer.GetUnderrunCount(), 0);
    EXPECT_FALSE(source->ReadOn(std::this_thread::get_id()));
    buffer.Stop();
}

TEST(StreamSoundBuffer, CreateSetsUpTheRing) {
    sound_test::SoundEnv s;
    Stream stream(1000);
    ASSERT_TRUE(stream.created);
    EXPECT_EQ(stream.buffer.GetKind(), SOUND_BUFFER_STREAM);
    EXPECT_EQ(stream.buffer.GetLength(), 4000);
    EXPECT_EQ(stream.buffer.GetRangeEnd(), 4000);
    EXPECT_EQ(stream.buffer.GetDeviceBuffer()->Size(), static_cast<uint32_t>(CStreamSoundBuffer::kRingSize));
    EXPECT_FALSE(stream.buffer.IsThreadRunning());
}

TEST(StreamSoundBuffer, LoopsShortAndLongTracksSeamlessly) {
    // Shorter than a half (the refill loops it many times within one half),
    // and longer than the whole ring.
    for (uint32_t frames : {7000u, 20011u, 150001u}) {
        sound_test::SoundEnv s;
        Stream stream(frames);
        ASSERT_TRUE(stream.created);
        stream.buffer.SetLoop(TRUE);
        platform::CaptureHeadlessAudio(true);
        ASSERT_TRUE(stream.buffer.Play());
        for (int i = 0; i < 80; ++i) AdvanceMs(100);  // 8 s: five and more trips round the ring
        const auto out = platform::TakeHeadlessAudio();
        ASSERT_EQ(out.size(), 8u * 44100 * 2);
        EXPECT_EQ(FirstMismatch(out, [&](uint32_t k) { return PatternValue(k % frames); }), -1) << frames;
        EXPECT_EQ(stream.buffer.GetUnderrunCount(), 0);
        EXPECT_TRUE(stream.buffer.IsPlaying());
        EXPECT_TRUE(stream.buffer.IsThreadRunning());
        stream.buffer.Stop();
        EXPECT_FALSE(stream.buffer.IsThreadRunning());
    }
}

TEST(StreamSoundBuffer, LoopGoesBackToTheRangeStart) {
    sound_test::SoundEnv s;
    Stream stream(30000);
    stream.buffer.SetRange(10000 * 4, -1);
    stream.buffer.SetLoop(TRUE);
    platform::CaptureHeadlessAudio(true);
    stream.buffer.Play();
    AdvanceMs(3000);
    const auto out = platform::TakeHeadlessAudio();
    EXPECT_EQ(FirstMismatch(out, [](uint32_t k) { return PatternValue(k < 30000 ? k : 10000 + (k - 30000) % 20000); }),
              -1);
}

TEST(StreamSoundBuffer, ANonLoopingTrackEndsWhenItsDataHasPlayed) {
    // Within the first half, across halves, and exactly one half long.
    for (uint32_t frames : {30000u, 100000u, 65536u}) {
        sound_test::SoundEnv s;
        Stream stream(frames);
        platform::CaptureHeadlessAudio(true);
        stream.buffer.Play();
        const uint32_t endMs = frames * 1000 / 44100;
        AdvanceMs(endMs - 20);
        EXPECT_TRUE(stream.buffer.IsPlaying()) << frames;
        AdvanceMs(40);
        EXPECT_FALSE(stream.buffer.IsPlaying()) << frames;
        EXPECT_FALSE(stream.buffer.IsThreadRunning()) << frames;
        AdvanceMs(1000);
        const auto out = platform::TakeHeadlessAudio();
        EXPECT_EQ(FirstMismatch(out, [&](uint32_t k) { return k < frames ? PatternValue(k) : int16_t{0}; }), -1)
            << frames;
        EXPECT_EQ(stream.buffer.GetPlayed(), static_cast<int32_t>(frames * 4));

        // Played again it starts from the beginning.
        platform::CaptureHeadlessAudio(true);
        ASSERT_TRUE(stream.buffer.Play());
        AdvanceMs(100);
        const auto again = platform::TakeHeadlessAudio();
        EXPECT_EQ(FirstMismatch(again, [](uint32_t k) { return PatternValue(k); }), -1);
    }
}

TEST(StreamSoundBuffer, PauseThenPlayGoesOnWithoutRepriming) {
    sound_test::SoundEnv s;
    Stream stream(200000);
    platform::CaptureHeadlessAudio(true);
    stream.buffer.Play();
    AdvanceMs(2000);  // past the first refill
    stream.buffer.Pause();
    EXPECT_FALSE(stream.buffer.IsPlaying());
    EXPECT_TRUE(stream.buffer.IsThreadRunning());
    const int32_t delivered = stream.buffer.GetDelivered();
    AdvanceMs(1000);
    EXPECT_EQ(stream.buffer.GetPlayed(), 88200 * 4);
    stream.buffer.Play();
    EXPECT_EQ(stream.buffer.GetDelivered(), delivered);
    AdvanceMs(2000);
    const auto out = platform::TakeHeadlessAudio();
    ASSERT_EQ(out.size(), 5u * 44100 * 2);
    // Two seconds of the track, a second of silence, then the rest.
    EXPECT_EQ(FirstMismatch(out,
                            [](uint32_t k) {
                                if (k < 88200) return PatternValue(k);
                                if (k < 132300) return int16_t{0};
                                return PatternValue(k - 44100);
                            }),
              -1);
    EXPECT_EQ(stream.buffer.GetUnderrunCount(), 0);
}

TEST(StreamSoundBuffer, StopThenPlayStartsFromTheBeginning) {
    sound_test::SoundEnv s;
    Stream stream(200000);
    stream.buffer.Play();
    AdvanceMs(1700);
    stream.buffer.Stop();
    EXPECT_FALSE(stream.buffer.IsThreadRunning());
    platform::CaptureHeadlessAudio(true);
    stream.buffer.Play();
    AdvanceMs(500);
    const auto out = platform::TakeHeadlessAudio();
    EXPECT_EQ(FirstMismatch(out, [](uint32_t k) { return PatternValue(k); }), -1);
}

TEST(StreamSoundBuffer, VolumeAndPanReachTheRing) {
    sound_test::SoundEnv s;
    Stream stream(50000);
    stream.buffer.SetVolume(-2000);
    stream.buffer.SetPan(20000);  // clamped
    EXPECT_EQ(stream.buffer.GetVolume(), -2000);
    EXPECT_EQ(stream.buffer.GetPan(), 10000);
    stream.buffer.Release();
    EXPECT_FALSE(stream.buffer.Play());
    EXPECT_EQ(stream.buffer.GetVolume(), 0);
}

TEST(StreamSoundBuffer, CreationFailsWithoutADevice) {
    sound_test::SoundEnv s;
    g_soundDevice.Release();
    platform::SetAudioDeviceUnavailable(true);
    g_soundDevice.Create(nullptr, nullptr);
    Stream stream(1000);
    EXPECT_FALSE(stream.created);
    EXPECT_FALSE(stream.buffer.Play());
    platform::SetAudioDeviceUnavailable(false);
}
