// The game-wide pseudo-random generator: the linear congruential sequence of
// the 32-bit Windows C runtime (RAND_MAX 32767), so that `Rand() % n` behaves
// as the game's tables expect and tests can seed it.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kRandMax = 32767;

void SeedRand(uint32_t seed);
int Rand();  // 0..kRandMax

}  // namespace platform
