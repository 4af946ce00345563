// The game-wide pseudo-random generator: the linear congruential sequence of
// the 32-bit Windows C runtime (RAND_MAX 32767), so that `Rand() % n` behaves
// as the game's tables expect and tests can seed it.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

constexpr int kRandMax = 32767;

void SeedRand(uint32_t seed);
// A seed that differs from one start of the program to the next (the wall
// clock's milliseconds mixed with the process id), for SeedRand at the
// start of a game. A recording keeps the seed SeedRand is given.
uint32_t StartSeed();
// None in the game: a test whose run must come out the same every time
// fixes the seed StartSeed gives; nullopt gives each start its own again.
void FixStartSeed(std::optional<uint32_t> seed);
int Rand();  // 0..kRandMax

}  // namespace platform
