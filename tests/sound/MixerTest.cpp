// The software mixer on its own: gain law, pan, resampling, mixing,
// play/stop/loop semantics, the cursor and notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SoundFixtures.h"
#include "platform/Audio.h"

using platform::AudioBuffer;
using platform::Mixer;
using sound_test::PcmFormat;

namespace {

// A buffer whose every sample is `value`.
std::unique_ptr<AudioBuffer> Constant(Mixer& mixer, int channels, int rate, uint32_t frames, int16_t value) {
    // Samples are 16-bit, so the size is frames times channels times two bytes. The buffer is used
    // without a null check, so callers must pass a format and size that CreateBuffer accepts.
    auto b = mixer.CreateBuffer(PcmFormat(channels, rate), frames * channels * 2);
    void* p = nullptr;
    uint32_t n = 0;
    // Locking the whole buffer from offset 0 never wraps, so the second region is not asked for.
    // The length comes back in bytes, hence n / 2 samples below.
    b->Lock(0, b->Size(), &p, &n, nullptr, nullptr);
    auto* s = static_cast<int16_t*>(p);
    for (uint32_t i = 0; i < n / 2; ++i) s[i] = value;
    return b;
}

// The output is interleaved stereo whatever the buffers hold: out[2 * i] is left and out[2 * i +
// 1] is right. Mixing also moves the play cursors, so this is how the tests let time pass.
std::vector<int16_t> MixFrames(Mixer& mixer, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

// Volume and pan are in hundredths of a decibel, so a gain is 10^(value / 2000): -600 gives
// 10^-0.3, about 0.501, and 20000 becomes about 10024. A negative pan weakens only the right side,
// a positive one only the left, and volume multiplies both.
TEST(Mixer, VolumeAndPanFollowTheDecibelLaw) {
    struct Row {
        LONG volume, pan;
        double left, right;  // expected gains
    } rows[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {-2000, 0, 0.1, 0.1},
        {-10000, 0, 0.0, 0.0},
        {-20000, 0, 0.0, 0.0},  // clamped to silence
        {0, -1000, 1.0, std::pow(10.0, -0.5)},
        {0, 2000, 0.1, 1.0},
        {-600, 10000, 0.0, std::pow(10.0, -0.3)},
        {0, 99999, 0.0, 1.0},  // clamped to right only
    };
    for (const Row& row : rows) {
        Mixer mixer;
        auto b = Constant(mixer, 1, 44100, 1000, 20000);
        b->SetVolume(row.volume);
        b->SetPan(row.pan);
        b->Play(false);
        auto out = MixFrames(mixer, 10);
        // Samples 4 and 5 are the left and right of frame 2. The tolerance of 1 allows for
        // rounding to an integer.
        EXPECT_NEAR(out[4], 20000 * row.left, 1.0) << row.volume << " " << row.pan;
        EXPECT_NEAR(out[5], 20000 * row.right, 1.0) << row.volume << " " << row.pan;
    }
}

TEST(Mixer, TwoBuffersAtDifferentRatesAreResampledAndSummed) {
    Mixer mixer;
    // 22050 Hz mono ramp: every output frame sits on a source frame or
    // exactly half-way between two, so linear interpolation gives the mean.
    auto ramp = mixer.CreateBuffer(PcmFormat(1, 22050), 200 * 2);
    void* p = nullptr;
    uint32_t n = 0;
    ramp->Lock(0, ramp->Size(), &p, &n, nullptr, nullptr);
    for (int i = 0; i < 200; ++i) static_cast<int16_t*>(p)[i] = static_cast<int16_t>(i * 100);
    auto stereo = mixer.CreateBuffer(PcmFormat(2, 44100), 400 * 4);
    stereo->Lock(0, stereo->Size(), &p, &n, nullptr, nullptr);
    for (int i = 0; i < 400; ++i) {
        static_cast<int16_t*>(p)[2 * i] = 1000;
        static_cast<int16_t*>(p)[2 * i + 1] = -3000;
    }
    ramp->Play(false);
    stereo->Play(false);
    auto out = MixFrames(mixer, 100);
    for (int i = 0; i < 100; ++i) {
        // For i = 3 the source position is 1.5, between the samples 100 and 200, so the ramp adds
        // 150.
        const double rampValue = i * 50.0;  // source position i / 2
        EXPECT_NEAR(out[2 * i], 1000 + rampValue, 1.0) << i;
        EXPECT_NEAR(out[2 * i + 1], -3000 + rampValue, 1.0) << i;
    }
    // 100 output frames are 50 source frames of the 22050 Hz buffer.
    uint32_t play = 0;
    ramp->GetPosition(&play, nullptr);
    // The position is in bytes of the buffer's own format: 50 mono frames of two bytes make 100.
    EXPECT_EQ(play, 50u * 2);
}

TEST(Mixer, SumIsClippedTo16Bits) {
    Mixer mixer;
    auto a = Constant(mixer, 2, 44100, 100, 30000);
    auto b = Constant(mixer, 2, 44100, 100, 30000);
    auto c = Constant(mixer, 2, 44100, 100, -32768);
    a->Play(false);
    b->Play(false);
    auto out = MixFrames(mixer, 4);
    // 30000 + 30000 is 60000, which must saturate; plain 16-bit wrapping would give a negative
    // sample.
    EXPECT_EQ(out[0], 32767);
    a->Stop();
    b->Stop();
    c->Play(false);
    Constant(mixer, 2, 44100, 100, -32768);  // made and destroyed: leaves the mix
    auto low = MixFrames(mixer, 4);
    EXPECT_EQ(low[0], -32768);
    // The count covers buffers that exist, not those that play: a and b are stopped but still
    // counted, the destroyed one is not.
    EXPECT_EQ(mixer.BufferCount(), 3);
}

TEST(Mixer, PlayWhilePlayingKeepsThePositionAndOnlyChangesTheLoop) {
    Mixer mixer;
    auto b = Constant(mixer, 2, 44100, 1000, 100);
    b->Play(false);
    MixFrames(mixer, 300);
    uint32_t before = 0;
    b->GetPosition(&before, nullptr);
    // 300 stereo frames of four bytes are byte 1200.
    EXPECT_EQ(before, 300u * 4);
    b->Play(true);
    uint32_t after = 0;
    b->GetPosition(&after, nullptr);
    EXPECT_EQ(after, before);
    EXPECT_EQ(b->GetStatus(), platform::AUDIO_STATUS_PLAYING | platform::AUDIO_STATUS_LOOPING);
    // Looping now: 1000 more frames wrap around to the same place.
    MixFrames(mixer, 1000);
    b->GetPosition(&after, nullptr);
    // 300 + 1000 frames modulo the buffer's 1000 is frame 300 again.
    EXPECT_EQ(after, before);
    // Stop keeps the position; play resumes from it.
    b->Stop();
    // Mixing goes on while the buffer is stopped, which shows that only playing buffers advance.
    MixFrames(mixer, 50);
    b->GetPosition(&after, nullptr);
    EXPECT_EQ(after, before);
    EXPECT_EQ(b->GetStatus(), 0u);
}

TEST(Mixer, NonLoopingEndStopsWithThePositionBackAtZero) {
    Mixer mixer;
    auto b = Constant(mixer, 2, 44100, 100, 1000);
    b->Play(false);
    auto out = MixFrames(mixer, 150);
    // Index 2 * 99 is the left sample of the last real frame, so the end is neither early nor
    // late.
    EXPECT_EQ(out[2 * 99], 1000);
    EXPECT_EQ(out[2 * 100], 0);  // silence after the end
    EXPECT_EQ(b->GetStatus(), 0u);
    // Starting from 1 makes sure that the 0 below was really written by GetPosition.
    uint32_t play = 1;
    b->GetPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
}

TEST(Mixer, NotificationsFireWhenTheCursorPassesTheirOffsets) {
    Mixer mixer;
    // 1000 stereo frames = 4000 bytes, looping.
    auto b = Constant(mixer, 2, 44100, 1000, 1);
    platform::EventGroup events(4, 0);
    // Each entry pairs a byte offset with the event to set. The offsets are given out of order, so
    // the mixer may not rely on sorted ones.
    b->SetNotifications({{1999, &events, 0}, {3999, &events, 1}, {0, &events, 2}, {2000, &events, 3}});
    b->Play(true);
    MixFrames(mixer, 1);  // byte 0 played
    EXPECT_TRUE(events.IsSet(2));
    events.ResetAll();
    // The last of these, frame 498, covers bytes 1992 to 1995, just short of 1999.
    MixFrames(mixer, 498);  // frames 1..498: bytes up to 1995
    EXPECT_FALSE(events.IsSet(0));
    MixFrames(mixer, 1);  // frame 499 holds byte 1999
    EXPECT_TRUE(events.IsSet(0));
    EXPECT_FALSE(events.IsSet(3));
    MixFrames(mixer, 1);  // frame 500 holds byte 2000
    EXPECT_TRUE(events.IsSet(3));
    EXPECT_FALSE(events.IsSet(1));
    events.ResetAll();
    // Frames 501 to 999 take 499 of these and pass byte 3999; the last one is frame 0 after the
    // wrap, which passes byte 0.
    MixFrames(mixer, 500);  // through the end and the wrap to byte 0
    EXPECT_TRUE(events.IsSet(1));
    EXPECT_TRUE(events.IsSet(2));
    EXPECT_FALSE(events.IsSet(0));
    // WaitAny clears the event it returns; otherwise the second call would give 1 again.
    EXPECT_EQ(events.WaitAny(), 1);  // lowest first
    EXPECT_EQ(events.WaitAny(), 2);
}

TEST(Mixer, FrequencyChangesTheRate) {
    Mixer mixer;
    auto b = Constant(mixer, 2, 44100, 10000, 5);
    b->SetFrequency(88200);
    EXPECT_EQ(b->GetFrequency(), 88200u);
    b->Play(false);
    MixFrames(mixer, 100);
    uint32_t play = 0;
    b->GetPosition(&play, nullptr);
    // At 88200 Hz into a 44100 Hz mix each output frame uses two source frames: 200 frames, 800
    // bytes.
    EXPECT_EQ(play, 200u * 4);
    // Zero is not a rate but a request for the one in the buffer's format.
    b->SetFrequency(0);
    EXPECT_EQ(b->GetFrequency(), 44100u);
}

TEST(Mixer, RefusesFormatsAndSizesItCannotPlay) {
    Mixer mixer;
    WAVEFORMATEX eightBit = PcmFormat(1, 44100);
    eightBit.wBitsPerSample = 8;
    EXPECT_EQ(mixer.CreateBuffer(eightBit, 100), nullptr);
    // 1200 bytes are exactly 100 six-channel frames, so only the channel count can be the reason
    // for refusal.
    EXPECT_EQ(mixer.CreateBuffer(PcmFormat(6, 44100), 1200), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(PcmFormat(2, 0), 100), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(PcmFormat(2, 44100), 0), nullptr);
    // Adding 4 keeps the size a whole number of frames, so only the upper limit is tested. The
    // next line shows that a single frame is enough.
    EXPECT_EQ(mixer.CreateBuffer(PcmFormat(2, 44100), platform::AUDIO_MAX_BUFFER_BYTES + 4), nullptr);
    EXPECT_NE(mixer.CreateBuffer(PcmFormat(2, 44100), 4), nullptr);
}

TEST(Mixer, LockWrapsAtTheEnd) {
    Mixer mixer;
    auto b = mixer.CreateBuffer(PcmFormat(2, 44100), 400);
    void *p1, *p2;
    uint32_t n1, n2;
    // 300 + 200 runs 100 bytes past the 400-byte buffer: the first region is bytes 300 to 399, the
    // second restarts at byte 0, which puts the pointers 300 apart.
    ASSERT_TRUE(b->Lock(300, 200, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 100u);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 300);
    // An offset equal to the size is already outside and is refused, not wrapped to 0.
    EXPECT_FALSE(b->Lock(400, 4, &p1, &n1, &p2, &n2));
}

TEST(Mixer, NoDeviceMeansNoBuffers) {
    testing_support::HeadlessEnv env;
    platform::CloseAudioDevice();
    platform::SetAudioDeviceUnavailable(true);
    EXPECT_FALSE(platform::OpenAudioDevice());
    EXPECT_EQ(platform::CreateAudioBuffer(PcmFormat(2, 44100), 400), nullptr);
    // The flag belongs to the platform layer, not to this test, so it has to be put back or the
    // open below and later tests would find no device.
    platform::SetAudioDeviceUnavailable(false);
    EXPECT_TRUE(platform::OpenAudioDevice(platform::AudioOutputKind::Headless));
    EXPECT_NE(platform::CreateAudioBuffer(PcmFormat(2, 44100), 400), nullptr);
    platform::CloseAudioDevice();
}
