// The global set of five players used by the settings screen (BGM A, SE,
// voice A), the logo (voice B) and the music room (BGM B).
#pragma once

#include "sound/BgmPlayer.h"
#include "sound/SePlayer.h"
#include "sound/VoicePlayer.h"

class CSoundChannels {
public:
    // At start-up: BGM A, SE and BGM B play whatever the settings say;
    // voice A is always enabled and keeps its own volume; voice B follows
    // the voice volume setting.
    void ResetFlags();
    // At shutdown: all five unloaded, their obey flags cleared.
    void StopAll();
    // Deactivation pauses the playing players (BGM B only when the program
    // has not paused it itself) and marks them; activation resumes the
    // marked ones with their own volume.
    void PauseAll(BOOL active);

    CBgmPlayer bgmA;
    CSePlayer se;
    CVoicePlayer voiceA;
    CVoicePlayer voiceB;
    CBgmPlayer bgmB;
};

extern CSoundChannels g_soundChannels;
