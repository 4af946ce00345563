// The music, sound-effect and voice players, their lists and the channels,
// over Ogg files written as loose assets of the program folder.
#include <gtest/gtest.h>

#include <string>

#include "SoundFixtures.h"
#include "game/GameSystem.h"
#include "sound/SoundAssets.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundChannels.h"
#include "sound/SoundDevice.h"
#include "sound/SoundVolume.h"
#include "sound/StreamSoundBuffer.h"

using sound_test::AdvanceMs;
using sound_test::SineOgg;

namespace {

// Two seconds of 44100 Hz stereo, 176400 bytes a second. Both tracks hold the same sound, so tests
// tell them apart by name.
const std::vector<uint8_t>& Music() {
    static const auto ogg = SineOgg(2.0, 2, 44100, 330.0);
    return ogg;
}
// 0.6 s of 22050 Hz mono: 13230 frames of two bytes. The effect and the voice share it.
const std::vector<uint8_t>& Effect() {
    static const auto ogg = SineOgg(0.6, 1, 22050, 880.0);
    return ogg;
}

// The assets are written on construction, so the environment must be created before a player loads
// anything. Players are given bare names; the folder and extension follow from the kind of player.
struct PlayerEnv : sound_test::SoundEnv {
    PlayerEnv() {
        WriteAsset("data/audio/bgm/B01.ogg", Music());
        WriteAsset("data/audio/bgm/B02.ogg", Music());
        WriteAsset("data/audio/se/SES_0000.ogg", Effect());
        WriteAsset("data/audio/voice/VSA07_00.ogg", Effect());
    }
};

// A byte position in the device buffer. For a stream this is a place in its ring, not in the
// track.
uint32_t Cursor(CSoundBuffer* buffer) {
    uint32_t play = 0;
    buffer->GetDeviceBuffer()->GetPosition(&play, nullptr);
    return play;
}

// The handler is a plain function without a context, so it records into a global list that each
// test has to clear first.
std::vector<int> g_heard;
void RecordHeard(int track) { g_heard.push_back(track); }

}  // namespace

TEST(SoundVolume, TableAndClamping) {
    EXPECT_EQ(SoundVolumeFromIndex(0), -4000);
    // Index 10 of 20 is -584, not half of -4000: the table is not linear. Indexes outside it take
    // the nearest end, so -3 acts as 0 and 99 as 20.
    EXPECT_EQ(SoundVolumeFromIndex(10), -584);
    EXPECT_EQ(SoundVolumeFromIndex(20), 0);
    EXPECT_EQ(SoundVolumeFromIndex(-3), -4000);
    EXPECT_EQ(SoundVolumeFromIndex(99), 0);
    for (int i = 1; i < kSoundVolumeSteps; ++i) EXPECT_GT(kSoundVolumeTable[i], kSoundVolumeTable[i - 1]);
}

TEST(BgmPlayer, LoadsStreamsAndKeepsTheLoadedTrack) {
    PlayerEnv env;
    CBgmPlayer bgm;
    bgm.Load("B01");
    ASSERT_NE(bgm.GetStream(), nullptr);
    EXPECT_EQ(bgm.state, PLAYER_LOADED);
    EXPECT_STREQ(bgm.name, "B01");
    // The track lasts two seconds and the test plays for three, so it needs the loop.
    bgm.SetLoop(TRUE);
    g_game.config[CFG_MUSIC_VOLUME] = 15;
    bgm.Play();
    EXPECT_EQ(bgm.state, PLAYER_PLAYING);
    EXPECT_EQ(bgm.GetStream()->GetVolume(), kSoundVolumeTable[15]);
    AdvanceMs(3000);
    CStreamSoundBuffer* stream = bgm.GetStream();
    const uint32_t at = Cursor(stream);
    // Three seconds are 529200 bytes, taken modulo the ring because the cursor starts again at its
    // end.
    EXPECT_EQ(at, (3u * 176400) % CStreamSoundBuffer::kRingSize);
    // The same track (in another case) is not loaded again and goes on.
    bgm.Load("b01");
    // The stream stays the same object and keeps its place, but the state falls back to loaded, so
    // Play has to be called again.
    EXPECT_EQ(bgm.GetStream(), stream);
    EXPECT_EQ(bgm.state, PLAYER_LOADED);
    bgm.Play();
    AdvanceMs(100);
    EXPECT_TRUE(bgm.IsPlaying());
    // 100 ms are 4410 frames of four bytes. The sum is not reduced by the ring size, so the cursor
    // must not pass the ring's end in this step.
    EXPECT_EQ(Cursor(stream), at + 4410 * 4);
    EXPECT_EQ(stream->GetUnderrunCount(), 0);
    // Another track replaces it; a missing one leaves the player empty.
    bgm.Load("B02");
    EXPECT_STREQ(bgm.name, "B02");
    bgm.Load("B99");
    EXPECT_EQ(bgm.GetStream(), nullptr);
    EXPECT_EQ(bgm.state, PLAYER_EMPTY);
    EXPECT_FALSE(bgm.IsPlaying());
}

TEST(BgmPlayer, MusicOffSilencesPlayersThatObeyTheSettings) {
    PlayerEnv env;
    g_game.config[CFG_MUSIC_ON] = 0;
    CBgmPlayer bgm;
    bgm.Load("B01");
    bgm.Play();
    // The setting stops Play, not Load: the track is ready but silent.
    EXPECT_EQ(bgm.state, PLAYER_LOADED);
    EXPECT_FALSE(bgm.IsPlaying());
    // ResetFlags makes this channel ignore the player's settings, so it sounds although music is
    // off.
    g_soundChannels.ResetFlags();
    g_soundChannels.bgmA.Load("B01");
    g_soundChannels.bgmA.Play();
    EXPECT_TRUE(g_soundChannels.bgmA.IsPlaying());
}

TEST(BgmPlayer, TheTwoCharactersAfterTheFirstReadAsADecimalNumberMarkTheTrackHeard) {
    PlayerEnv env;
    SetBgmHeardHandler(RecordHeard);
    g_heard.clear();
    CBgmPlayer bgm;
    // Numbers from 0 to 63 are reported: B64 and B-1 leave no entry. Reading stops at the first
    // character that is no digit, so B1x gives 1, and a leading space is skipped, so "B 5" gives
    // 5. B63 has no file, so the report does not depend on the load succeeding.
    for (const char* name : {"B01", "B63", "B64", "B7", "", "B", "Bx1", "B1x", "B-1", "B 5", "M20_loop"}) bgm.Load(name);
    EXPECT_EQ(g_heard, (std::vector<int>{1, 63, 7, 0, 0, 1, 5, 20}));
    g_heard.clear();
    const std::string longName(300, 'B');
    bgm.Load(longName.c_str());
    EXPECT_EQ(bgm.GetStream(), nullptr);
    EXPECT_EQ(g_heard, std::vector<int>{0});  // "BB" reads as 0
    // The handler outlives the test, so it is removed here.
    SetBgmHeardHandler(nullptr);
}

TEST(BgmPlayer, PlayWhileInactiveWaitsForActivation) {
    PlayerEnv env;
    g_soundChannels.ResetFlags();
    // PauseAll works on the global channels, so a local player would never be woken by it.
    CBgmPlayer& bgm = g_soundChannels.bgmA;
    bgm.Load("B01");
    g_game.inactiveCounter = 1;
    bgm.Play();
    EXPECT_EQ(bgm.deferred, 1);
    // A start that waits counts as playing, so callers see no difference; only the stream tells
    // that nothing sounds yet.
    EXPECT_TRUE(bgm.IsPlaying());
    EXPECT_FALSE(bgm.GetStream()->IsPlaying());
    g_game.inactiveCounter = 0;
    g_soundChannels.PauseAll(TRUE);
    EXPECT_EQ(bgm.deferred, 0);
    EXPECT_TRUE(bgm.GetStream()->IsPlaying());
}

TEST(SePlayer, LoadsDecodesOnceAndJoinsTheList) {
    PlayerEnv env;
    // The counter runs on across tests, so only its growth is compared.
    const int decodes = DecodedSoundDecodeCount();
    {
        CSePlayer a, b;
        EXPECT_TRUE(a.Load("SES_0000"));
        EXPECT_TRUE(b.Load("ses_0000"));
        // The names differ only in case, so the second player reuses the sound that the first one
        // decoded.
        EXPECT_EQ(DecodedSoundDecodeCount(), decodes + 1);
        EXPECT_EQ(g_sePlayerList.Count(), 2);
        EXPECT_TRUE(a.IsListed());
        a.Play();
        EXPECT_EQ(a.state, PLAYER_PLAYING);
        AdvanceMs(700);  // 0.6 s without loop: over
        EXPECT_FALSE(a.IsPlaying());
        CSePlayer never;  // never loaded: destroyed harmlessly
        EXPECT_FALSE(never.Load("missing"));
        EXPECT_FALSE(never.IsListed());
    }
    // Destroyed players leave the list.
    EXPECT_EQ(g_sePlayerList.Count(), 0);
}

TEST(SePlayer, SoundEffectsOffLoadsNothingUnlessTheSettingsAreIgnored) {
    PlayerEnv env;
    g_game.config[CFG_SE_ON] = 0;
    CSePlayer se;
    EXPECT_FALSE(se.Load("SES_0000"));
    EXPECT_EQ(se.buffer, nullptr);
    // Load itself looks at this flag, so it must be cleared before loading.
    se.obeySettings = 0;
    EXPECT_TRUE(se.Load("SES_0000"));
    se.Play();
    EXPECT_TRUE(se.IsPlaying());
}

TEST(SePlayer, DeactivationPausesAndActivationResumesWhereItWas) {
    PlayerEnv env;
    CSePlayer se;
    ASSERT_TRUE(se.Load("SES_0000"));
    // Without the loop the 0.6 s effect could end by itself and hide whether the pause worked.
    se.SetLoop(TRUE);
    se.Play();
    AdvanceMs(200);
    CSePlayer::OnActivateAll(FALSE);
    EXPECT_EQ(se.pausedByApp, 1);
    // Like a waiting start, a sound paused by the application still counts as playing.
    EXPECT_TRUE(se.IsPlaying());
    const uint32_t at = Cursor(se.buffer.get());
    EXPECT_EQ(at, 4410u * 2);  // 200 ms of 22050 Hz mono
    AdvanceMs(500);
    EXPECT_EQ(Cursor(se.buffer.get()), at);
    g_game.config[CFG_SE_VOLUME] = 5;
    CSePlayer::OnActivateAll(TRUE);
    EXPECT_EQ(se.pausedByApp, 0);
    // The volume was changed while the sound was paused; resuming reads the setting anew instead
    // of keeping the old one.
    EXPECT_EQ(se.buffer->GetVolume(), kSoundVolumeTable[5]);
    AdvanceMs(100);
    EXPECT_EQ(Cursor(se.buffer.get()), at + 2205 * 2);
    // A sound stopped while paused is not brought back.
    CSePlayer::OnActivateAll(FALSE);
    // Stop has to drop the mark for resuming as well, or the next activation would start the sound
    // again.
    se.Stop();
    CSePlayer::OnActivateAll(TRUE);
    EXPECT_FALSE(se.IsPlaying());
}

TEST(VoicePlayer, TheVoiceSettingIsTakenWhenTheNameIsSet) {
    PlayerEnv env;
    g_game.config[CFG_VOICE_ON] = 0;
    CVoicePlayer voice;
    EXPECT_TRUE(voice.SetName("VSA07_00"));
    EXPECT_EQ(voice.state, PLAYER_LOADED);
    // The name is accepted and the voice listed even with voices off; only this flag keeps it
    // silent. It is not looked at again in Play, so switching voices on afterwards has no effect
    // until SetName runs once more.
    EXPECT_EQ(voice.enabled, 0);
    EXPECT_TRUE(voice.IsListed());
    g_game.config[CFG_VOICE_ON] = 1;
    voice.Play(TRUE);
    EXPECT_EQ(voice.buffer, nullptr);
    EXPECT_FALSE(voice.IsPlaying());
    // Set again with the voice on, it plays.
    voice.SetName("VSA07_00");
    g_game.config[CFG_VOICE_VOLUME] = 12;
    // Load was never called, so Play fetches the buffer itself.
    voice.Play(TRUE);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_EQ(voice.buffer->GetVolume(), kSoundVolumeTable[12]);
    voice.Unload();
    EXPECT_FALSE(voice.IsListed());
    EXPECT_EQ(g_voicePlayerList.Count(), 0);
    const std::string longName(400, 'v');
    EXPECT_FALSE(voice.SetName(longName.c_str()));
    // A refused name leaves nothing behind that Load could use.
    EXPECT_FALSE(voice.Load());
}

TEST(VoicePlayer, LoopValueAndInactiveStart) {
    PlayerEnv env;
    CVoicePlayer voice;
    voice.SetName("VSA07_00");
    // Set before there is a buffer, the value is kept and handed on when Load makes one.
    voice.SetLoopValue(TRUE);
    ASSERT_TRUE(voice.Load());
    EXPECT_TRUE(voice.buffer->GetLoop());
    g_game.applicationActive = 0;
    voice.Play(FALSE);
    // One flag serves for a start that waits and for a pause, so activation treats both alike.
    EXPECT_EQ(voice.deferredOrPaused, 1);
    EXPECT_FALSE(voice.buffer->IsPlaying());
    g_game.applicationActive = 1;
    CVoicePlayer::OnActivateAll(TRUE);
    EXPECT_TRUE(voice.buffer->IsPlaying());
    AdvanceMs(2000);  // loops past its 0.6 s
    EXPECT_TRUE(voice.buffer->IsPlaying());
}

TEST(VoicePlayer, APausedVoiceContinuesFromItsPosition) {
    PlayerEnv env;
    CVoicePlayer voice;
    voice.SetName("VSA07_00");
    voice.Play(TRUE);
    AdvanceMs(300);
    CVoicePlayer::OnActivateAll(FALSE);
    const uint32_t at = Cursor(voice.buffer.get());
    // 300 ms of 22050 Hz mono are 6615 frames, 13230 bytes.
    EXPECT_EQ(at, 6615u * 2);
    AdvanceMs(1000);
    CVoicePlayer::OnActivateAll(TRUE);
    AdvanceMs(100);
    EXPECT_EQ(Cursor(voice.buffer.get()), at + 2205 * 2);
    EXPECT_TRUE(voice.IsPlaying());
}

TEST(SoundChannels, ResetFlagsStopAllAndPauseWithTheApplication) {
    PlayerEnv env;
    CSoundChannels& ch = g_soundChannels;
    ch.ResetFlags();
    EXPECT_EQ(ch.bgmA.obeySettings, 0);
    EXPECT_EQ(ch.se.obeySettings, 0);
    EXPECT_EQ(ch.bgmB.obeySettings, 0);
    EXPECT_EQ(ch.voiceA.obeyVolume, 0);
    EXPECT_EQ(ch.voiceA.alwaysEnabled, 1);
    EXPECT_EQ(ch.voiceB.obeyVolume, 1);

    g_game.config[CFG_VOICE_ON] = 0;  // voice A is always enabled
    ch.bgmA.Load("B01");
    ch.bgmA.Play();
    // Channels that ignore the settings carry their own volume, and it must survive the pause
    // below.
    ch.bgmA.SetVolume(7);
    ch.se.Load("SES_0000");
    ch.se.SetLoop(TRUE);
    ch.se.Play();
    ch.voiceA.SetName("VSA07_00");
    ch.voiceA.Play(TRUE);
    ch.voiceA.SetVolume(3);
    ch.bgmB.Load("B02");
    ch.bgmB.Play();
    ch.bgmB.Pause();  // paused by the music room itself
    AdvanceMs(200);

    // PauseAll handles the music channels only; effects and voices are reached through their
    // lists, so a full deactivation takes all three calls.
    ch.PauseAll(FALSE);
    CSePlayer::OnActivateAll(FALSE);
    CVoicePlayer::OnActivateAll(FALSE);
    EXPECT_FALSE(ch.bgmA.GetStream()->IsPlaying());
    EXPECT_FALSE(ch.se.buffer->IsPlaying());
    EXPECT_FALSE(ch.voiceA.buffer->IsPlaying());
    // The channel was paused already, so deactivation must not mark it for resuming.
    EXPECT_EQ(ch.bgmB.deferred, 0);

    ch.PauseAll(TRUE);
    CSePlayer::OnActivateAll(TRUE);
    CVoicePlayer::OnActivateAll(TRUE);
    EXPECT_TRUE(ch.bgmA.GetStream()->IsPlaying());
    EXPECT_EQ(ch.bgmA.volume, 7);
    EXPECT_EQ(ch.bgmA.GetStream()->GetVolume(), kSoundVolumeTable[7]);
    EXPECT_TRUE(ch.se.buffer->IsPlaying());
    EXPECT_TRUE(ch.voiceA.buffer->IsPlaying());
    EXPECT_EQ(ch.voiceA.buffer->GetVolume(), kSoundVolumeTable[3]);
    EXPECT_FALSE(ch.bgmB.GetStream()->IsPlaying());
    // A pause asked for by the caller stays until the caller ends it, whatever the application
    // does.
    EXPECT_EQ(ch.bgmB.state, PLAYER_PAUSED);

    // Stopping here also unloads: the buffers go and the players leave their lists.
    ch.StopAll();
    EXPECT_EQ(ch.bgmA.GetStream(), nullptr);
    EXPECT_EQ(ch.se.buffer, nullptr);
    EXPECT_EQ(ch.voiceA.buffer, nullptr);
    EXPECT_EQ(g_sePlayerList.Count(), 0);
    EXPECT_EQ(g_voicePlayerList.Count(), 0);
}

TEST(SoundPlayers, WithoutADeviceEveryPlayerStaysUnloadedAndSilent) {
    PlayerEnv env;
    g_soundDevice.Release();
    // Set between Release and Create, so the new attempt is the one that finds no device.
    platform::SetAudioDeviceUnavailable(true);
    g_soundDevice.Create(nullptr, nullptr);
    CBgmPlayer bgm;
    bgm.Load("B01");
    bgm.Play();
    CSePlayer se;
    EXPECT_FALSE(se.Load("SES_0000"));
    // Play after a failed load must do nothing, since callers here do not look at the result of
    // Load.
    se.Play();
    CVoicePlayer voice;
    voice.SetName("VSA07_00");
    voice.Play(TRUE);
    EXPECT_FALSE(bgm.IsPlaying() || se.IsPlaying() || voice.IsPlaying());
    EXPECT_EQ(bgm.state, PLAYER_EMPTY);
    // A volume may be set while there is no buffer to pass it to.
    bgm.SetVolume(5);
    se.SetVolume(5);
    voice.SetVolume(5);
    platform::SetAudioDeviceUnavailable(false);
}

TEST(SoundPlayers, BadFilesLeavePlayersUnloaded) {
    PlayerEnv env;
    env.WriteAsset("data/audio/bgm/BAD.ogg", std::vector<uint8_t>(3000, 0x4F));
    // The first 100 bytes of a good file: it begins as Ogg but breaks off, unlike the music file,
    // which is wrong from its first page.
    env.WriteAsset("data/audio/se/BAD.ogg", std::vector<uint8_t>(Effect().begin(), Effect().begin() + 100));
    CBgmPlayer bgm;
    bgm.Load("BAD");
    EXPECT_EQ(bgm.GetStream(), nullptr);
    CSePlayer se;
    EXPECT_FALSE(se.Load("BAD"));
    // A player joins the list only after a successful load, so activation never meets one without
    // a buffer here.
    EXPECT_FALSE(se.IsListed());
}
