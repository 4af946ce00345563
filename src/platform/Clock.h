// The millisecond clock and the sleep that every wait of the game is built
// from.
//
// Contract:
// - ClockMs() counts milliseconds from the start of the program (it starts
//   near 0) and wraps at 32 bits. Compare times only by difference
//   (ClockReached), never with < on the raw values.
// - SleepMs(ms) blocks the calling thread for about ms milliseconds. While it
//   sleeps it pumps the backend's events into the message queue without
//   dispatching any of them, so the desktop never sees a hung window and the
//   input stays queued for whoever looks next.
// - With the manual clock (tests), time stands still until somebody sleeps or
//   advances it: SleepMs(ms) advances the clock by ms at once and returns.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

uint32_t ClockMs();
// The same clock, read by the platform's own scaffolding (the headless
// backend's schedule, the developer tool window): never recorded nor played
// back (Recorder.h), so such reads do not shift the game's readings.
uint32_t ClockMsUnrecorded();
void SleepMs(uint32_t ms);
// Blocks until the clock reaches `target`, pumping the backend's events as
// SleepMs does; true when it had to wait at all. With the real clock this is
// one wait that wakes early only for desktop events; with the manual clock
// it sleeps 1 ms at a time, as a loop of SleepMs(1) would.
bool SleepUntil(uint32_t target);

// True once `now` has reached `target`, across a wrap of the 32-bit clock.
constexpr bool ClockReached(uint32_t now, uint32_t target) { return static_cast<int32_t>(now - target) >= 0; }

// Starts the clock again near 0 (program start, or a test's start).
void ResetClock();

// Switches between the real clock and the manual one; the manual clock starts
// at `start`.
void UseManualClock(bool manual, uint32_t start = 0);
bool IsManualClock();
// Moves the manual clock forward, running the clock listeners for the new
// time (scheduled test input, the headless audio mixer).
void AdvanceManualClock(uint32_t ms);

// Called with the new time whenever the manual clock moves. Returns an id for
// RemoveClockListener.
int AddClockListener(std::function<void(uint32_t now)> listener);
void RemoveClockListener(int id);

// The time of day (local), as a save records it.
struct LocalTime {
    int year, month, dayOfWeek, day, hour, minute, second;  // dayOfWeek 0 = Sunday
};
LocalTime LocalTimeNow();

// The monotonic real time in ms, for measurements that must not depend on the
// manual clock (the processor clock probe).
uint64_t RealTimeMs();

}  // namespace platform
