// The numbers of a save file's game state by their offsets, for tests that
// write files as a damaged or crafted save would hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace save_bytes {

constexpr size_t kCharacters = 96, kRecord = 140;
constexpr size_t kFlags = 2464, kLog = 10888;

// Every number of the game state: the header word and clear count, each
// character's stats, bonuses, item, slots and masks, the formation, the
// week totals, the schedule, the stock, the flags, the registers, the carry
// masks and the log entries' cells (not the clear kind, nor any text).
inline std::vector<size_t> StateNumberOffsets(size_t logEntries) {
    std::vector<size_t> at = {4, 12};
    for (size_t c = 0; c < 13; ++c)
        for (size_t i = 32; i < kRecord; i += 4) at.push_back(kCharacters + kRecord * c + i);
    for (size_t o = 1916; o < 10884; o += 4) at.push_back(o);
    for (size_t e = 0; e < logEntries; ++e) {
        at.push_back(kLog + 264 * e);
        at.push_back(kLog + 264 * e + 4);
    }
    return at;
}

// Of those, the plain amounts: the header word and clear count, the stats
// and bonuses, the week totals, the stock, the registers and the log
// cells. The numbers that choose (items, magic slots, masks, cells,
// training kinds, flags, carry masks) are left out.
inline std::vector<size_t> AmountOffsets(size_t logEntries) {
    std::vector<size_t> at;
    for (size_t o : StateNumberOffsets(logEntries)) {
        const bool record = o >= kCharacters && o < 1916, inRecordAmounts = record && (o - kCharacters) % kRecord < 104;
        if ((record && inRecordAmounts) || o < kCharacters || (o >= 2072 && o < 2252) || (o >= 2352 && o < 2464) ||
            (o >= 2864 && o < 10864) || o >= kLog)
            at.push_back(o);
    }
    return at;
}

inline void Put(std::vector<uint8_t>& f, size_t at, int32_t v) {
    for (int b = 0; b < 4; ++b) f[at + b] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
}

inline int32_t Get(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<int32_t>(f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24);
}

}  // namespace save_bytes
