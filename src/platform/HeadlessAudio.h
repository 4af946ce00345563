// The headless audio output: no sound card. While the device is open on it,
// every move of the manual clock mixes the frames of the time that passed
// (in slices of at most 10 ms, each slice's notifications handled by their
// waiters before the next), so the game's buffers play, loop, end and
// notify as they would in real time. A clock that jumps back (a test
// restarting it) is followed without mixing.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Mixes `ms` milliseconds of output now, without moving the clock.
void MixHeadlessAudio(uint32_t ms);
// Keeps the mixed output (interleaved stereo samples) from now on, or stops
// keeping it and drops what was kept.
void CaptureHeadlessAudio(bool on);
// The output kept since the last call.
std::vector<int16_t> TakeHeadlessAudio();

}  // namespace platform
