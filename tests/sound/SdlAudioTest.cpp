// Real playback: a music track streamed through SDL's audio with its
// "disk" driver, which pulls the mix in real time from SDL's own thread and
// writes it to a file. The file must hold the track, looped, without a gap
// or a stale half, and the refill thread must never have come late.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "SoundFixtures.h"
#include "game/GameSystem.h"
#include "platform/Clock.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundDevice.h"
#include "sound/StreamSoundBuffer.h"

namespace {

void WaitRealMs(uint64_t ms) {
    const uint64_t end = platform::RealTimeMs() + ms;
    while (platform::RealTimeMs() < end) usleep(10000);
}

}  // namespace

TEST(SdlAudio, DiskDriverPlaysAMusicTrackWithoutUnderruns) {
    sound_test::SoundEnv s;
    g_soundDevice.Release();
    const std::string out = s.env.folder.File("mix.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    const BOOL opened = platform::OpenAudioDevice(platform::AudioOutputKind::Sdl);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(opened) << "SDL's disk audio driver is not available";
    ASSERT_TRUE(g_soundDevice.Create(nullptr, nullptr));

    // 1.8 s: longer than a half of the ring, so halves are refilled while
    // the track wraps inside them.
    const auto ogg = sound_test::SineOgg(1.8, 2, 44100, 523.25);
    s.WriteAsset("data/audio/bgm/B05.ogg", ogg);
    const auto track = sound_test::DecodeAll(ogg);
    ASSERT_FALSE(track.empty());

    CBgmPlayer bgm;
    bgm.Load("B05");
    ASSERT_NE(bgm.GetStream(), nullptr);
    bgm.SetLoop(TRUE);
    bgm.Play();
    WaitRealMs(4500);  // three halves refilled, the track looped twice
    EXPECT_TRUE(bgm.IsPlaying());
    const int underruns = bgm.GetStream()->GetUnderrunCount();
    bgm.Unload();
    g_soundDevice.Release();
    EXPECT_EQ(underruns, 0);

    const auto raw = testing_support::ReadFile(out);
    const size_t frameBytes = 4;
    ASSERT_GT(raw.size(), 3u * 176400) << "the disk driver wrote less than 3 s in 4.5 s";
    // Where the track starts: the first place its first 256 frames appear.
    const size_t probe = 256 * frameBytes;
    size_t start = raw.size();
    for (size_t at = 0; at + probe <= raw.size() && at < 2 * 176400; at += frameBytes) {
        if (std::memcmp(&raw[at], track.data(), probe) == 0) {
            start = at;
            break;
        }
    }
    ASSERT_LT(start, raw.size()) << "the track's start is not in the output";
    // From there on, byte for byte the track, looped, to the end of what
    // was written before the stop.
    size_t matched = 0;
    for (size_t at = start; at + frameBytes <= raw.size(); at += frameBytes, matched += frameBytes) {
        if (std::memcmp(&raw[at], &track[matched % track.size()], frameBytes) != 0) break;
    }
    EXPECT_GE(matched, 3u * 176400) << "output left the track after " << matched / frameBytes << " frames";
    // Only the stop ended it: silence follows.
    for (size_t at = start + matched; at < raw.size(); ++at) ASSERT_EQ(raw[at], 0) << "garbage at byte " << at;
}
