// Numbers as the game's files store them: little-endian words at any
// alignment, read byte by byte.
#pragma once

#include <cstdint>

// The 32-bit word at p.
inline uint32_t LoadLe32(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The same word read as a signed number.
inline int32_t LoadLeInt32(const void* p) { return static_cast<int32_t>(LoadLe32(p)); }
