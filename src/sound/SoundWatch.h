// A watcher told of every sound effect that loads and of every sound effect
// and voice that starts, by name and player: how a test run sees what a
// player hears.
// One at a time; none by default.
#pragma once

namespace sound {

enum class SoundEvent { SeLoaded, SeStarted, VoiceStarted };
using SoundWatcher = void (*)(SoundEvent event, const char* name, const void* player);

void SetSoundWatcher(SoundWatcher watcher);
void ReportSound(SoundEvent event, const char* name, const void* player);

}  // namespace sound
