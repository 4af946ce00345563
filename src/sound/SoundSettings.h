// What the players read of the game's settings and state: whether music,
// sound effects and voices are on, their volumes (0..20) and the
// application's activation. The game names its source when it is made;
// until then everything is on at full volume and the application counts as
// active.
#pragma once

namespace sound {

enum SoundSetting {
    kMusicOn,
    kSeOn,
    kVoiceOn,
    kMusicVolume,
    kSeVolume,
    kVoiceVolume,
};

struct SoundSettingsSource {
    int (*setting)(SoundSetting which) = nullptr;
    // How many deactivations are still to be undone (music defers its start
    // while any is), and whether the application is active now (voices
    // defer theirs while it is not).
    int (*inactiveCount)() = nullptr;
    bool (*active)() = nullptr;
};

void SetSoundSettingsSource(SoundSettingsSource source);
int Setting(SoundSetting which);
int InactiveCount();
bool ApplicationActive();

}  // namespace sound
