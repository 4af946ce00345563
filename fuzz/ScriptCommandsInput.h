// The input form of the script command target, shared with its seed maker:
// per command call a 16-bit command number (the game's command set, adv
// commands first), then per argument one byte: an integer is kInts[b] or,
// for b past the table, the next 32-bit word; a text is kNames[b], raw
// bytes (b < 0x80: a length byte and the bytes) or, from 0x80, a run of
// (b - 0x80) * 32 + 1 repeated characters.
#pragma once

#include <cstdint>

namespace fuzz {

inline constexpr int64_t kInts[] = {0,
                                    1,
                                    2,
                                    3,
                                    -1,
                                    -2,
                                    5,
                                    9,
                                    10,
                                    99,
                                    100,
                                    255,
                                    256,
                                    800,
                                    600,
                                    1000,
                                    2000,
                                    3200,
                                    9999,
                                    65535,
                                    65536,
                                    0x7FFFFFFF,
                                    -0x7FFFFFFF - 1,
                                    0x40000000,
                                    -1000};
inline constexpr uint8_t kIntCount = sizeof(kInts) / sizeof(kInts[0]);
// Written as script source (UTF-8, with the language's escapes).
inline constexpr const char* kNames[] = {"BG001",
                                         "CH01A",
                                         "CH02A",
                                         "B01",
                                         "SES_0000",
                                         "VSA07_00",
                                         "op",
                                         "fS0000010",
                                         "blend",
                                         "ＭＳ ゴシック",
                                         "data\\\\adv\\\\cg\\\\BG001",
                                         "..\\\\..\\\\..\\\\etc\\\\passwd",
                                         "%s%s%n",
                                         "海辺へ行く"};
inline constexpr uint8_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);
inline constexpr uint8_t kIntWord = 0xFF;  // an integer byte that takes the next word

}  // namespace fuzz
