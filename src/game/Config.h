// The player's settings: fourteen int32 values, read from "save\config.dat"
// at start-up and written back at the end of the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

enum ConfigValue : int {
    CFG_WINDOWED = 0,         // 0 full screen
    CFG_MESSAGE_AT_ONCE = 1,  // messages shown whole instead of typed out
    CFG_AUTO = 2,
    CFG_SKIP = 3,
    CFG_SCREEN_EFFECTS = 4,
    CFG_ANIMATIONS = 5,  // battle and training animations
    CFG_RESERVED = 6,
    CFG_MUSIC_ON = 7,
    CFG_SE_ON = 8,
    CFG_VOICE_ON = 9,
    CFG_TEXT_SPEED = 10,
    CFG_MUSIC_VOLUME = 11,
    CFG_SE_VOLUME = 12,
    CFG_VOICE_VOLUME = 13,
    CFG_COUNT = 14
};

class CConfig {
public:
    static constexpr size_t kFileSize = CFG_COUNT * 4;

    CConfig();

    int32_t& operator[](int index) { return values_[index]; }
    int32_t operator[](int index) const { return values_[index]; }

    // A missing, short or over-long file, or one with a value outside its
    // range, keeps the current values.
    void Load();
    // Written to a temporary file and renamed, so the old file survives a
    // crash mid-write. FALSE when it cannot be written.
    BOOL Save() const;

    static int32_t DefaultValue(int index);
    static int32_t MaxValue(int index);  // the minimum is 0 for every value
    static std::string FilePath();

private:
    int32_t values_[CFG_COUNT];
};
