// The base sound buffer and the static buffer: creation, range, level,
// fades, stop and pause, and the missing device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SoundFixtures.h"
#include "platform/Clock.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"

using sound_test::PatternPcm;
using sound_test::PcmFormat;

namespace {

struct StaticSound {
    explicit StaticSound(uint32_t frames, int channels = 2, int rate = 44100)
        : pcm(PatternPcm(frames, channels)),
          source(PcmFormat(channels, rate), pcm.data(), static_cast<int32_t>(pcm.size())) {}
    // pcm stands before source because members are initialised in the order they are declared, and
    // source is built from a pointer into pcm. A stereo sound of 1000 frames makes 4000 bytes.
    std::vector<uint8_t> pcm;
    CMemoryWaveSource source;
};

// A source that promises more than it delivers.
class ShortSource : public CWaveSource {
public:
    // Each call hands out up to 400 bytes and reports success, and the data never runs out. A
    // caller that read on until it had the promised 4000 bytes would fill them all with 0x7F, so
    // the zeros expected from byte 400 also show that Create does not ask again after a short
    // read.
    BOOL Read(int32_t bytes, void* destination, int32_t* outCount) override {
        const int32_t n = std::min(bytes, 400);
        std::memset(destination, 0x7F, static_cast<size_t>(n));
        *outCount = n;
        return TRUE;
    }
    int32_t GetLength() override { return 4000; }
    const WAVEFORMATEX* GetFormat() override { return &format_; }
    WAVEFORMATEX format_ = PcmFormat(2, 44100);
};

}  // namespace

TEST(StaticSoundBuffer, CreateFillsTheWholeSoundAndSelectsItAll) {
    sound_test::SoundEnv s;
    StaticSound sound(1000);
    CStaticSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&g_soundDevice, &sound.source, kStaticBufferFlags));
    EXPECT_EQ(buffer.GetState(), 1);
    EXPECT_EQ(buffer.GetKind(), SOUND_BUFFER_STATIC);
    EXPECT_EQ(buffer.GetLength(), 4000);
    EXPECT_EQ(buffer.GetRangeStart(), 0);
    EXPECT_EQ(buffer.GetRangeEnd(), 4000);
    void* p = nullptr;
    uint32_t n = 0;
    // The lock starts at offset 0 and covers exactly the buffer, so it cannot wrap and needs no
    // second pointer and size.
    buffer.GetDeviceBuffer()->Lock(0, 4000, &p, &n, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(p, sound.pcm.data(), 4000), 0);
}

TEST(StaticSoundBuffer, ADecodeThatComesUpShortIsZeroFilled) {
    sound_test::SoundEnv s;
    ShortSource source;
    CStaticSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&g_soundDevice, &source, kStaticBufferFlags));
    void* p = nullptr;
    uint32_t n = 0;
    buffer.GetDeviceBuffer()->Lock(0, 4000, &p, &n, nullptr, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(p);
    EXPECT_EQ(bytes[399], 0x7F);
    for (uint32_t i = 400; i < n; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(StaticSoundBuffer, CreationFailsCleanlyWithoutDeviceOrFormat) {
    sound_test::SoundEnv s;
    StaticSound sound(100);
    CWaveSource noFormat;
    CStaticSoundBuffer buffer;
    EXPECT_FALSE(buffer.Create(&g_soundDevice, &noFormat, kStaticBufferFlags));
    g_soundDevice.Release();
    // From here to the reset the checks are EXPECTs, which carry on after a failure. An ASSERT
    // would leave the test early and keep the device unavailable for the tests that follow.
    platform::SetAudioDeviceUnavailable(true);
    EXPECT_FALSE(g_soundDevice.Create(nullptr, nullptr));
    EXPECT_FALSE(buffer.Create(&g_soundDevice, &sound.source, kStaticBufferFlags));
    EXPECT_FALSE(buffer.GetState());
    platform::SetAudioDeviceUnavailable(false);
    // Calls on a buffer that was never made do nothing.
    buffer.SetVolume(-100);
    // Without a device buffer each getter has a fixed answer, and they differ: 0 for the volume
    // but -1 for the pan. The level's 0.0 is also what a full-scale sample gives, so it cannot
    // serve as a sign that the buffer is missing.
    EXPECT_EQ(buffer.GetVolume(), 0);
    EXPECT_EQ(buffer.GetPan(), -1);
    EXPECT_EQ(buffer.GetLevel(), 0.0);
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_FALSE(buffer.Play());
}

TEST(SoundBuffer, RangeInBytesAndMilliseconds) {
    sound_test::SoundEnv s;
    StaticSound stereo(44100);          // 1 s, 176400 bytes, 1764 bytes a centisecond
    StaticSound mono(22050, 1, 22050);  // 441 bytes a centisecond
    CStaticSoundBuffer a, b;
    ASSERT_TRUE(a.Create(&g_soundDevice, &stereo.source, kStaticBufferFlags));
    ASSERT_TRUE(b.Create(&g_soundDevice, &mono.source, kStaticBufferFlags));
    struct Row {
        CStaticSoundBuffer* buffer;
        bool ms;
        int32_t start, end;
        int32_t wantStart, wantEnd;
    } rows[] = {
        {&a, false, -1, -1, 0, 176400},       {&a, false, 7, 1003, 4, 1000},  // whole frames
        {&a, true, -5, -10, 0, 176400},  // -5 ms is 0 cs: byte 0; -10 ms: the whole sound
        {&a, true, 250, 1000, 44100, 176400}, {&a, true, 15, 29, 1764, 3528},  // truncated to centiseconds
        {&b, true, 10, 20, 440, 882},                                          // 441 and 882 bytes, rounded to frames
    };
    // The rows run in order on the same two buffers. The last one for a, 15 to 29 ms, leaves the
    // range 1764 to 3528 that the checks after the loop rely on, so a row for a added behind it
    // changes those numbers too.
    for (const Row& row : rows) {
        // Milliseconds become whole centiseconds before they are scaled to bytes: 250 ms is 25 x
        // 1764 = 44100, and 29 ms counts as 2 x 1764 = 3528.
        if (row.ms) row.buffer->SetRangeMs(row.start, row.end);
        else row.buffer->SetRange(row.start, row.end);
        EXPECT_EQ(row.buffer->GetRangeStart(), row.wantStart) << row.start << " " << row.end;
        EXPECT_EQ(row.buffer->GetRangeEnd(), row.wantEnd) << row.start << " " << row.end;
    }
    // Nothing changes while playing.
    a.Play();
    // A playing buffer answers TRUE and keeps its old range, so the result does not tell whether
    // the new range was taken.
    EXPECT_TRUE(a.SetRange(0, 8));
    EXPECT_TRUE(a.SetRangeMs(0, 8));
    EXPECT_EQ(a.GetRangeStart(), 1764);
    EXPECT_EQ(a.GetRangeEnd(), 3528);
}

TEST(SoundBuffer, LevelOfTheSampleAtTheCursor) {
    sound_test::SoundEnv s;
    struct Row {
        int16_t sample;
        double db;
    } rows[] = {{-32768, 0.0}, {16384, 20.0 * std::log10(0.5)}, {328, 20.0 * std::log10(328.0 / 32768)}};
    // The level is 20 x log10(|sample| / 32768): 16384 gives about -6.02 dB and 328 about -39.99
    // dB. The row with -32768 matters because its magnitude does not fit in 16 bits.
    for (const Row& row : rows) {
        std::vector<uint8_t> pcm(400);
        // Both channels of all 100 frames get the same sample, so the result does not depend on
        // which of them is read.
        for (size_t i = 0; i < pcm.size(); i += 2) std::memcpy(&pcm[i], &row.sample, 2);
        CMemoryWaveSource source(PcmFormat(2, 44100), pcm.data(), 400);
        CStaticSoundBuffer buffer;
        ASSERT_TRUE(buffer.Create(&g_soundDevice, &source, kStaticBufferFlags));
        EXPECT_NEAR(buffer.GetLevel(), row.db, 1e-9);
    }
    std::vector<uint8_t> silence(400, 0);
    CMemoryWaveSource source(PcmFormat(2, 44100), silence.data(), 400);
    CStaticSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&g_soundDevice, &source, kStaticBufferFlags));
    // Silence is log10(0), minus infinity. The sign is checked as well because isinf accepts
    // either infinity.
    EXPECT_TRUE(std::isinf(buffer.GetLevel()) && buffer.GetLevel() < 0);
}

TEST(SoundBuffer, FadeInReachesTheStartingVolumeAndFadeOutStops) {
    sound_test::SoundEnv s;
    // Three seconds, looped, against 1.7 s of test time: when the buffer is found stopped at the
    // end, the fade did it and not the end of the data.
    StaticSound sound(44100 * 3);
    CStaticSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&g_soundDevice, &sound.source, kStaticBufferFlags));
    buffer.SetLoop(TRUE);
    buffer.SetVolume(-600);
    // The volume set just before is the target of the fade. StartFade drops to -10000 and starts
    // playback itself; after that the volume is checked only once UpdateFade has run.
    buffer.StartFade(1000, FADE_IN);
    EXPECT_TRUE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetVolume(), -10000);
    sound_test::AdvanceMs(500);
    buffer.UpdateFade();
    // range 9400 x sin(45 degrees) - 10000
    EXPECT_EQ(buffer.GetVolume(), static_cast<LONG>(9400 * std::sin(M_PI / 4)) - 10000);
    sound_test::AdvanceMs(500);
    buffer.UpdateFade();
    EXPECT_EQ(buffer.GetVolume(), -600);
    EXPECT_EQ(buffer.GetFadeMode(), FADE_NONE);

    buffer.StartFade(400, FADE_OUT);
    sound_test::AdvanceMs(100);
    buffer.UpdateFade();
    // A fade-out runs the same curve backwards: 100 of 400 ms leave 75 percent, which is 67.5
    // degrees, so 8684 - 10000 = -1316.
    EXPECT_EQ(buffer.GetVolume(), static_cast<LONG>(9400 * std::sin(75 * 0.9 * M_PI / 180)) - 10000);
    EXPECT_TRUE(buffer.IsPlaying());
    sound_test::AdvanceMs(600);  // late updates do not overshoot
    buffer.UpdateFade();
    EXPECT_EQ(buffer.GetVolume(), -10000);
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetFadeMode(), FADE_NONE);
}

// The clock does not move between StartFade and UpdateFade, so elapsed time and duration are both
// 0 and a plain quotient of the two would have no value. The fade must still end, at the target
// volume or stopped.
TEST(SoundBuffer, AFadeOfNoDurationCompletesAtOnce) {
    sound_test::SoundEnv s;
    StaticSound sound(44100);
    CStaticSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&g_soundDevice, &sound.source, kStaticBufferFlags));
    buffer.SetVolume(-300);
    buffer.StartFade(0, FADE_IN);
    buffer.UpdateFade();
    EXPECT_EQ(buffer.GetVolume(), -300);
    EXPECT_EQ(buffer.GetFadeMode(), FADE_NONE);
    buffer.StartFade(0, FADE_OUT);
    buffer.UpdateFade();
    EXPECT_FALSE(buffer.IsPlaying());
}

TEST(StaticSoundBuffer, StopRewindsAndPauseKeepsThePosition) {
    sound_test::SoundEnv s;
    StaticSound sound(44100);
    CStaticSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&g_soundDevice, &sound.source, kStaticBufferFlags));
    buffer.Play();
    sound_test::AdvanceMs(100);
    buffer.Pause();
    uint32_t paused = 0;
    buffer.GetDeviceBuffer()->GetPosition(&paused, nullptr);
    EXPECT_EQ(paused, 4410u * 4);
    sound_test::AdvanceMs(100);
    buffer.Play();
    sound_test::AdvanceMs(100);
    uint32_t resumed = 0;
    buffer.GetDeviceBuffer()->GetPosition(&resumed, nullptr);
    // 200 ms of sound have played although 300 ms went by: 2 x 17640 = 35280 bytes. Had the pause
    // counted, the position would be 52920.
    EXPECT_EQ(resumed, 2u * 4410 * 4);
    buffer.Stop();
    buffer.GetDeviceBuffer()->GetPosition(&resumed, nullptr);
    EXPECT_EQ(resumed, 0u);
    EXPECT_FALSE(buffer.IsPlaying());
    // A sound played to its end without loop stops by itself.
    buffer.Play();
    // The sound lasts 1000 ms; the extra 10 ms take the clock past its end.
    sound_test::AdvanceMs(1010);
    EXPECT_FALSE(buffer.IsPlaying());
}
