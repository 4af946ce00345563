// The persistent record "save\game.dat": which messages were read, which
// scene replays, pictures and music tracks are unlocked, and whether the
// opening movie was seen. It outlives every save slot.
#pragma once

#include <cstdint>
#include <string>

struct GameDatRecord {
    static constexpr size_t kReadWords = 25600;
    static constexpr size_t kFileSize = 4 + 4 + kReadWords * 4 + 2 * 4 + 2 * 4 + 8 * 4 + 2 * 4;

    int32_t reserved = 0;
    int32_t cleared = 0;
    uint32_t read[kReadWords] = {};
    uint32_t replay[2] = {};
    uint32_t misc[2] = {};
    uint32_t cg[8] = {};
    uint32_t bgm[2] = {};

    // Reads the file: a missing one leaves every field 0, a short one the
    // fields it does not reach, a longer one is read for its size. FALSE
    // when it was not read.
    bool Load(const std::string& path);
    // Written to a temporary file and renamed.
    bool Save(const std::string& path) const;
    void Clear() { *this = GameDatRecord{}; }

    // Bits by number; numbers outside an array are neither set nor set.
    bool IsMessageRead(int64_t id) const { return Test(read, kReadWords, id); }
    void MarkMessageRead(int64_t id) { Set(read, kReadWords, id); }
    bool IsReplayUnlocked(int64_t n) const { return Test(replay, 2, n); }
    void UnlockReplay(int64_t n) { Set(replay, 2, n); }
    bool IsCgSeen(int64_t n) const { return Test(cg, 8, n); }
    void SetCgSeen(int64_t n) { Set(cg, 8, n); }
    bool IsBgmHeard(int64_t n) const { return Test(bgm, 2, n); }
    void SetBgmHeard(int64_t n) { Set(bgm, 2, n); }
    // Only the movie "op" (any case) is recorded; marking it also unlocks
    // music track 39.
    bool IsOpeningSeen(const char* name) const;
    void MarkOpeningSeen(const char* name);

private:
    static bool Test(const uint32_t* words, size_t count, int64_t n) {
        return n >= 0 && size_t(n / 32) < count && (words[n / 32] >> (n % 32) & 1u);
    }
    static void Set(uint32_t* words, size_t count, int64_t n) {
        if (n >= 0 && size_t(n / 32) < count) words[n / 32] |= 1u << (n % 32);
    }
};
static_assert(GameDatRecord::kFileSize == 102464, "game.dat is 102,464 bytes");
