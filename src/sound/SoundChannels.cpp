#include "sound/SoundChannels.h"

// The lists are defined before the channels in this file, so that they
// outlive the channel players, which unlink themselves when destroyed.
CLinkList g_sePlayerList;
CLinkList g_voicePlayerList;
CSoundChannels g_soundChannels;

void CSoundChannels::ResetFlags() {
    bgmA.obeySettings = 0;
    se.obeySettings = 0;
    bgmB.obeySettings = 0;
    voiceA.obeyVolume = 0;
    voiceA.alwaysEnabled = 1;
    voiceB.obeyVolume = 1;
}

void CSoundChannels::StopAll() {
    bgmA.Unload();
    se.Unload();
    voiceA.Unload();
    voiceB.Unload();
    bgmB.Unload();
    bgmA.obeySettings = 0;
    se.obeySettings = 0;
    voiceA.obeyVolume = 0;
    voiceB.obeyVolume = 0;
    bgmB.obeySettings = 0;
}

void CSoundChannels::PauseAll(BOOL active) {
    if (!active) {
        if (bgmA.IsPlaying()) {
            bgmA.Pause();
            bgmA.deferred = 1;
        }
        if (se.IsPlaying()) {
            se.Pause();
            se.pausedByApp = 1;
        }
        if (voiceA.IsPlaying()) {
            voiceA.Pause();
            voiceA.deferredOrPaused = 1;
        }
        if (voiceB.IsPlaying()) {
            voiceB.Pause();
            voiceB.deferredOrPaused = 1;
        }
        // The music room's player may have been paused by the program: that
        // pause outlasts the activation.
        if (bgmB.IsPlaying() && bgmB.state != PLAYER_PAUSED) {
            bgmB.Pause();
            bgmB.deferred = 1;
        }
        return;
    }
    // Play applies the settings' volume; each player gets back its own.
    auto resumeBgm = [](CBgmPlayer& p) {
        if (!p.deferred) return;
        p.deferred = 0;
        const int own = p.volume;
        p.Play();
        p.SetVolume(own);
    };
    auto resumeVoice = [](CVoicePlayer& p) {
        if (!p.deferredOrPaused) return;
        p.deferredOrPaused = 0;
        const int own = p.volume;
        p.Play(FALSE);
        p.SetVolume(own);
    };
    resumeBgm(bgmA);
    if (se.pausedByApp) {
        se.pausedByApp = 0;
        const int own = se.volume;
        se.Play();
        se.SetVolume(own);
    }
    resumeVoice(voiceA);
    resumeVoice(voiceB);
    resumeBgm(bgmB);
}
