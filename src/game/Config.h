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

    // One value in place: read, it is held to its range (the file may hold
    // any number, and every reader relies on the range); written, it is
    // kept as given.
    class Value {
    public:
        operator int32_t() const { return config_->Held(index_); }
        Value& operator=(int32_t v) {
            config_->values_[index_] = v;
            return *this;
        }
        Value& operator=(const Value& other) { return *this = static_cast<int32_t>(other); }

    private:
        friend class CConfig;
        Value(CConfig* config, int index) : config_(config), index_(index) {}
        CConfig* config_;
        int index_;
    };

    CConfig();

    Value operator[](int index) { return Value(this, index); }
    int32_t operator[](int index) const { return Held(index); }
    // The value held to 0..MaxValue, as its readers use it.
    int32_t Held(int index) const;
    // The value as the file gave it (or as last set), written back so.
    int32_t Stored(int index) const { return values_[index]; }

    // Missing file: the values stay as they are. A file shorter than 56
    // bytes gives the values it holds whole and keeps the current ones for
    // the rest; a longer one is read for its first 56. Every value is taken
    // as it stands; readers hold it to its range.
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
