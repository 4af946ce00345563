/*
 * Wraps the compiler's CPUID and time-stamp intrinsics on x86 and gives fixed answers on other
 * processors.
 */
#include "platform/Cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace platform {

bool CpuidAvailable() {
#if defined(__x86_64__) || defined(__i386__)
    return true;
#else
    return false;
#endif
}

void Cpuid(uint32_t leaf, uint32_t regs[4]) {
    // These zeros are the whole answer off x86; on x86 the instruction overwrites all four.
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(leaf, 0, regs[0], regs[1], regs[2], regs[3]);
#else
    (void)leaf;
#endif
}

uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return 0;
#endif
}

}  // namespace platform
