/*
 * Plays one sound effect from a buffer filled at load time. Load decodes the file, fills the
 * buffer and, if useList is set, links the player into the global list; Unload undoes all of this.
 * OnActivateAll walks that list when the application gains or loses activation, using pausedByApp
 * to remember which players to start again.
 */
#include "sound/SePlayer.h"

#include <cstring>

#include "sound/SoundBuffer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundSettings.h"
#include "sound/SoundVolume.h"
#include "sound/SoundWatch.h"

CSePlayer::CSePlayer() : node(this) {}

// Unload also takes node out of the global list, which would otherwise keep pointing into a
// destroyed player.
CSePlayer::~CSePlayer() { Unload(); }

void CSePlayer::Link() {
    if (listed_) return;
    g_sePlayerList.InsertBefore(&node, nullptr);
    listed_ = true;
}

void CSePlayer::Unlink() {
    // Harmless for a player that was never linked.
    if (!listed_) return;
    g_sePlayerList.Unlink(&node);
    listed_ = false;
}

BOOL CSePlayer::Load(const char* soundName) {
    // Comes before every check, so a failed Load leaves the player empty, even if it held the same
    // sound before.
    Unload();
    if (obeySettings && !sound::Setting(sound::kSeOn)) return FALSE;
    char path[kSoundPathSize];
    if (!MakeSoundPath(path, "data\\audio\\se\\%s.ogg", soundName)) return FALSE;
    auto sound = LoadDecodedSound(path);
    if (!sound) return FALSE;
    CMemoryWaveSource source(sound->format, sound->pcm.data(), static_cast<int32_t>(sound->pcm.size()));
    auto made = std::make_unique<CStaticSoundBuffer>();
    if (!made->Create(&g_soundDevice, &source, kStaticBufferFlags)) return FALSE;
    buffer = std::move(made);
    state = PLAYER_LOADED;
    std::strcpy(name, soundName);
    // The flag is read only here; changing useList later has no effect until the next Load.
    if (useList) Link();
    sound::ReportSound(sound::SoundEvent::SeLoaded, name, this);
    return TRUE;
}

void CSePlayer::Unload() {
    // Stop sets PLAYER_LOADED, so it must run before the state becomes PLAYER_EMPTY below.
    Stop();
    Unlink();
    buffer.reset();
    name[0] = '\0';
    state = PLAYER_EMPTY;
    spare = 0;
    pausedByApp = 0;
}

void CSePlayer::SetLoop(BOOL flag) {
    if (buffer) buffer->SetLoop(flag);
}

BOOL CSePlayer::GetLoop() { return buffer ? buffer->GetLoop() : FALSE; }

void CSePlayer::SetVolume(int index) {
    volume = ClampSoundVolumeIndex(index);
    if (buffer) buffer->SetVolume(SoundVolumeFromIndex(volume));
}

void CSePlayer::Play() {
    if (obeySettings && !sound::Setting(sound::kSeOn)) return;
    SetVolume(sound::Setting(sound::kSeVolume));
    if (!buffer) return;
    buffer->Play();
    state = PLAYER_PLAYING;
    sound::ReportSound(sound::SoundEvent::SeStarted, name, this);
}

void CSePlayer::Stop() {
    if (buffer) buffer->Stop();
    state = PLAYER_LOADED;
    // A stopped sound is not resumed by the next activation.
    pausedByApp = 0;
}

void CSePlayer::Pause() {
    if (buffer) buffer->Pause();
    state = PLAYER_PAUSED;
}

BOOL CSePlayer::IsPlaying() {
    if (!buffer) return FALSE;
    if (state == PLAYER_PAUSED || pausedByApp == 1) return TRUE;
    return buffer->IsPlaying();
}

void CSePlayer::OnActivateAll(BOOL active) {
    for (LinkNode* n = g_sePlayerList.Head(); n;) {
        LinkNode* next = n->next;  // Play may not change the list, but be safe
        CSePlayer* p = n->Owner<CSePlayer>();
        if (!active) {
            if (p->IsPlaying()) {
                p->Pause();
                // Set after Pause, which leaves the flag alone; a Stop while inactive clears it,
                // and the sound then stays silent on activation.
                p->pausedByApp = 1;
            }
        } else if (p->pausedByApp) {
            p->pausedByApp = 0;
            p->Play();
            // Play returns before setting the volume when sound effects are off; this call updates
            // the index in that case too.
            p->SetVolume(sound::Setting(sound::kSeVolume));
        }
        n = next;
    }
}
