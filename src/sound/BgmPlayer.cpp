/*
 * Keeps one music track at a time. Load has a COggSource open the bytes of the named file and
 * gives that source to a stream buffer, and Play, Stop and Pause act on that buffer. The state and
 * deferred fields record what was asked of the player, so they can differ from what the stream is
 * doing. Without a stream the calls still update these fields but make no sound.
 */
#include "sound/BgmPlayer.h"

#include <cstdlib>
#include <cstring>

#include "sound/OggSource.h"
#include "sound/SoundDevice.h"
#include "sound/SoundSettings.h"
#include "sound/SoundVolume.h"
#include "sound/StreamSoundBuffer.h"

namespace {

BgmHeardHandler g_heardHandler = nullptr;

bool SameNameNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// "B01" is track 1: the two characters after the first, read as a decimal
// number the way atoi reads them ("B1x" is 1, "B5" is 5, "Bxx" is 0). A
// negative number or one of 64 and above marks nothing; an empty name has no
// characters to read.
void MarkHeard(const char* name) {
    if (!g_heardHandler || !name || name[0] == '\0') return;
    char digits[3] = {};
    // Two characters at most go into the zeroed array of three, so atoi finds a terminator. The
    // name "B" leaves it empty and reports track 0.
    for (int i = 0; i < 2 && name[1 + i] != '\0'; ++i) digits[i] = name[1 + i];
    const int track = std::atoi(digits);
    if (track >= 0 && track < 64) g_heardHandler(track);
}

}  // namespace

void SetBgmHeardHandler(BgmHeardHandler handler) { g_heardHandler = handler; }

CBgmPlayer::CBgmPlayer() = default;

CBgmPlayer::~CBgmPlayer() { Unload(); }

int CBgmPlayer::Load(const char* trackName) {
    if (!trackName) return 0;
    // Reported before the file is looked for, so a missing or already loaded track is reported
    // too.
    MarkHeard(trackName);
    if (!(loaded && SameNameNoCase(trackName, name))) {
        Unload();
        char path[kSoundPathSize];
        std::vector<uint8_t> bytes;
        if (MakeSoundPath(path, "data\\audio\\bgm\\%s.ogg", trackName) && ReadSoundFile(path, &bytes)) {
            auto source = std::make_unique<COggSource>();
            if (source->OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
                auto made = std::make_unique<CStreamSoundBuffer>();
                if (made->Create(&g_soundDevice, std::move(source), kStreamBufferFlags)) {
                    // Assigned only once Create has succeeded; any earlier failure leaves the
                    // player as Unload left it.
                    stream = std::move(made);
                    loaded = 1;
                    std::strcpy(name, trackName);
                }
            }
        }
    }
    // A track that was already loaded comes here too: its state goes back to PLAYER_LOADED while
    // its stream is not touched.
    if (loaded) state = PLAYER_LOADED;
    return 0;
}

void CBgmPlayer::Unload() {
    stream.reset();
    name[0] = '\0';
    loaded = 0;
    state = PLAYER_EMPTY;
    deferred = 0;
}

void CBgmPlayer::SetLoop(BOOL flag) {
    if (stream) stream->SetLoop(flag);
}

BOOL CBgmPlayer::GetLoop() { return stream ? stream->GetLoop() : FALSE; }

void CBgmPlayer::SetVolume(int index) {
    volume = ClampSoundVolumeIndex(index);
    if (stream) stream->SetVolume(SoundVolumeFromIndex(volume));
}

void CBgmPlayer::Play() {
    if (obeySettings && !sound::Setting(sound::kMusicOn)) return;
    // Replaces any index set earlier, and does so even when no stream is loaded.
    SetVolume(sound::Setting(sound::kMusicVolume));
    if (!stream) return;
    state = PLAYER_PLAYING;
    // While the application is inactive the stream is not started; deferred makes IsPlaying answer
    // TRUE meanwhile.
    if (sound::InactiveCount() != 0) {
        deferred = 1;
        return;
    }
    stream->Play();
}

void CBgmPlayer::Stop() {
    if (stream) stream->Stop();
    state = PLAYER_LOADED;
    // A stopped track is not resumed by the next activation.
    deferred = 0;
}

void CBgmPlayer::Pause() {
    if (stream) stream->Pause();
    state = PLAYER_PAUSED;
}

BOOL CBgmPlayer::IsPlaying() {
    if (!stream) return FALSE;
    if (state == PLAYER_PAUSED || deferred == 1) return TRUE;
    return stream->IsPlaying();
}
