// The players' 21-step volume table: a volume index 0..20 (the settings'
// values) to hundredths of a decibel. An index outside 0..20 is clamped.
#pragma once

#include <cstdint>

constexpr int kSoundVolumeSteps = 21;
constexpr int32_t kSoundVolumeTable[kSoundVolumeSteps] = {
    -4000, -2958, -1917, -1636, -1355, -1186, -1017, -895, -774, -679, -584,
    -506,  -429,  -363,  -297,  -240,  -183,  -132,  -81,  -40,  0,
};

constexpr int ClampSoundVolumeIndex(int index) {
    return index < 0 ? 0 : (index >= kSoundVolumeSteps ? kSoundVolumeSteps - 1 : index);
}

constexpr int32_t SoundVolumeFromIndex(int index) { return kSoundVolumeTable[ClampSoundVolumeIndex(index)]; }
