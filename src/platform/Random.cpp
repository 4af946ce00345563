#include "platform/Random.h"

#include "platform/Recorder.h"

namespace platform {
namespace {
uint32_t g_randState = 1;
}

void SeedRand(uint32_t seed) {
    recorder::Observe(RecordChannel::Seed, &seed);
    g_randState = seed;
}

int Rand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFF);
}

}  // namespace platform
