/*
 * Passes sound events synchronously to one replaceable callback, or drops them when none is set.
 */
#include "sound/SoundWatch.h"

namespace sound {

namespace {
SoundWatcher g_watcher = nullptr;
}

void SetSoundWatcher(SoundWatcher watcher) { g_watcher = watcher; }

void ReportSound(SoundEvent event, const char* name, const void* player) {
    if (g_watcher) g_watcher(event, name, player);
}

}  // namespace sound
