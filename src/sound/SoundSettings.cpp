/*
 * Forwards settings queries to the installed callbacks, with a default for each one left null.
 */
#include "sound/SoundSettings.h"

namespace sound {

namespace {
SoundSettingsSource g_source;
}  // namespace

void SetSoundSettingsSource(SoundSettingsSource source) { g_source = source; }

int Setting(SoundSetting which) {
    if (g_source.setting) return g_source.setting(which);
    // Relies on the enum listing switches before volumes.
    return which >= kMusicVolume ? 20 : 1;
}

int InactiveCount() { return g_source.inactiveCount ? g_source.inactiveCount() : 0; }

bool ApplicationActive() { return !g_source.active || g_source.active(); }

}  // namespace sound
