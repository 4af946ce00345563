/*
 * Keeps one generator state for the whole program, which SeedRand sets, after the recorder has
 * stored or replaced the seed, and Rand moves on.
 */
#include "platform/Random.h"

#include <unistd.h>

#include <chrono>

#include "platform/Recorder.h"

namespace platform {
namespace {
uint32_t g_randState = 1;
std::optional<uint32_t> g_fixedStartSeed;
}

void SeedRand(uint32_t seed) {
    recorder::Observe(RecordChannel::Seed, &seed);
    g_randState = seed;
}

void FixStartSeed(std::optional<uint32_t> seed) { g_fixedStartSeed = seed; }

uint32_t StartSeed() {
    if (g_fixedStartSeed) return *g_fixedStartSeed;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Two starts within one millisecond still differ by their process ids.
    return static_cast<uint32_t>(ms) ^ (static_cast<uint32_t>(getpid()) * 2654435761u);
}

int Rand() {
    g_randState = g_randState * 214013u + 2531011u;
    // Returns bits 16 to 30 of the new state: seed 1 gives state 2745024 and so 41.
    return static_cast<int>((g_randState >> 16) & 0x7FFF);
}

}  // namespace platform
