// Raw access to the processor's identification and time-stamp counter.
#pragma once

#include <cstdint>

namespace platform {

// Whether the CPUID instruction can be used (always on x86-64).
bool CpuidAvailable();
// Registers EAX, EBX, ECX, EDX of CPUID for `leaf` (sub-leaf 0); zeros when
// the instruction is not available.
void Cpuid(uint32_t leaf, uint32_t regs[4]);
// The time-stamp counter; 0 where there is none.
uint64_t ReadTimeStampCounter();

}  // namespace platform
