// The interpreter behind the C interface: slot tables of scripts and calls,
// the registered commands, and the stepping machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orpl {

// Instructions one step may run without reaching a command before the call
// traps (a script that loops without ever calling a command cannot hang the
// host).
constexpr uint32_t kStepBudget = 1000000;
// Nesting of script function calls, and values on one call's stack.
constexpr size_t kMaxFrames = 256;
constexpr size_t kMaxStack = 65536;
// Scripts and calls alive at once.
constexpr int kMaxSlots = 256;
// Largest script file read.
constexpr size_t kMaxScriptFile = 64u << 20;

// As ORPL_LoadScript, from bytes in memory.
int LoadScriptBytes(const uint8_t* data, size_t size);

}  // namespace orpl
