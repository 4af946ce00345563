/*
 * Plays one voice per object from a fully decoded buffer: SetName stores the name and settles
 * whether it may sound, Load decodes the file into the buffer, and Play starts it. A named player
 * with useList set also sits in g_voicePlayerList, so OnActivateAll can pause it when the
 * application goes inactive and start it again afterwards. deferredOrPaused marks a voice that
 * waits for that activation.
 */
#include "sound/VoicePlayer.h"

#include <cstring>

#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundSettings.h"
#include "sound/SoundVolume.h"
#include "sound/SoundWatch.h"

CVoicePlayer::CVoicePlayer() : node(this) {}

// Unload also takes the node off the list, so OnActivateAll can't reach a destroyed player.
CVoicePlayer::~CVoicePlayer() { Unload(); }

void CVoicePlayer::Link() {
    if (listed_) return;
    g_voicePlayerList.InsertBefore(&node, nullptr);
    listed_ = true;
}

void CVoicePlayer::Unlink() {
    if (!listed_) return;
    g_voicePlayerList.Unlink(&node);
    listed_ = false;
}

BOOL CVoicePlayer::SetName(const char* voiceName) {
    Unload();
    // The old voice is already gone when a name is refused. Requiring a length below sizeof(name)
    // leaves room for the terminator strcpy writes.
    if (!voiceName || std::strlen(voiceName) >= sizeof(name)) return FALSE;
    state = PLAYER_LOADED;
    std::strcpy(name, voiceName);
    enabled = alwaysEnabled ? 1 : (sound::Setting(sound::kVoiceOn) ? 1 : 0);
    if (useList) Link();
    return TRUE;
}

BOOL CVoicePlayer::Load() {
    if (!enabled) return FALSE;
    buffer.reset();
    loaded = 0;
    char path[kSoundPathSize];
    if (!MakeSoundPath(path, "data\\audio\\voice\\%s.ogg", name)) return FALSE;
    auto sound = LoadDecodedSound(path);
    if (!sound) return FALSE;
    // The source only points at the samples, so sound has to stay alive until Create is done.
    CMemoryWaveSource source(sound->format, sound->pcm.data(), static_cast<int32_t>(sound->pcm.size()));
    auto made = std::make_unique<CStaticSoundBuffer>();
    if (!made->Create(&g_soundDevice, &source, kStaticBufferFlags)) return FALSE;
    buffer = std::move(made);
    buffer->SetLoop(loop);
    loaded = 1;
    return TRUE;
}

void CVoicePlayer::Unload() {
    buffer.reset();
    name[0] = '\0';
    loaded = 0;
    loop = 0;
    state = PLAYER_EMPTY;
    enabled = 0;
    deferredOrPaused = 0;
    Unlink();
}

void CVoicePlayer::SetLoopValue(BOOL flag) {
    loop = flag ? 1 : 0;
    if (buffer) buffer->SetLoop(loop);
}

void CVoicePlayer::SetVolume(int index) {
    volume = ClampSoundVolumeIndex(index);
    if (buffer) buffer->SetVolume(SoundVolumeFromIndex(volume));
}

void CVoicePlayer::Play(BOOL loadFirst) {
    if (loadFirst) Load();
    if (obeyVolume) SetVolume(sound::Setting(sound::kVoiceVolume));
    if (!buffer) return;
    state = PLAYER_PLAYING;
    if (!sound::ApplicationActive()) {
        // The voice counts as playing from here on, and OnActivateAll starts it once the
        // application is active.
        deferredOrPaused = 1;
        return;
    }
    buffer->Play();
    sound::ReportSound(sound::SoundEvent::VoiceStarted, name, this);
}

void CVoicePlayer::Stop() {
    if (buffer) buffer->Stop();
    state = PLAYER_LOADED;
    // A stopped voice is not resumed by the next activation.
    deferredOrPaused = 0;
}

void CVoicePlayer::Pause() {
    if (buffer) buffer->Pause();
    state = PLAYER_PAUSED;
}

BOOL CVoicePlayer::IsPlaying() {
    if (!buffer) return FALSE;
    if (state == PLAYER_PAUSED || deferredOrPaused == 1) return TRUE;
    return buffer->IsPlaying();
}

void CVoicePlayer::OnActivateAll(BOOL active) {
    for (LinkNode* n = g_voicePlayerList.Head(); n;) {
        LinkNode* next = n->next;
        CVoicePlayer* p = n->Owner<CVoicePlayer>();
        if (!active) {
            if (p->IsPlaying()) {
                p->Pause();
                p->deferredOrPaused = 1;
            }
        } else if (p->deferredOrPaused) {
            // Cleared first, because Play sets it again if the application still counts as
            // inactive.
            p->deferredOrPaused = 0;
            p->Play(FALSE);  // goes on from where it stopped
            p->SetVolume(sound::Setting(sound::kVoiceVolume));
        }
        n = next;
    }
}
