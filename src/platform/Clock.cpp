/*
 * Keeps one process-wide millisecond clock that is either the steady clock measured from a start
 * point or a counter moved by hand. Game readings pass through the recorder, which may replace
 * them, while the unrecorded reading goes straight to the state. A sleep under the manual clock
 * advances the counter and runs the listeners; under the real clock it blocks the thread; both
 * then pump the backend's events. One mutex guards the state and is released before listeners run,
 * because they may read the clock themselves.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Backend.h"
#include "platform/Recorder.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct ClockState {
    std::mutex mutex;
    SteadyClock::time_point start = SteadyClock::now();
    bool manual = false;
    uint32_t manualNow = 0;
    int nextListenerId = 1;
    std::map<int, std::function<void(uint32_t)>> listeners;
    // The listeners as one advance calls them, made again when they
    // change: an advance (once a millisecond in a sleep) copies a pointer,
    // not every listener.
    std::shared_ptr<const std::vector<std::function<void(uint32_t)>>> calls;

    void ListenersChanged() {
        auto all = std::make_shared<std::vector<std::function<void(uint32_t)>>>();
        for (const auto& [id, fn] : listeners) all->push_back(fn);
        calls = std::move(all);
    }
};

// Never destroyed: a movie still open at exit takes its listener off in
// its destructor.
ClockState& State() {
    static ClockState& state = *new ClockState();
    return state;
}

}  // namespace

uint32_t ClockMsUnrecorded() {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.manual) return s.manualNow;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - s.start);
    // The cast keeps the low 32 bits, so the reading starts again at 0 after 4294967296 ms, about
    // 49.7 days.
    return static_cast<uint32_t>(elapsed.count());
}

uint32_t ClockMs() {
    const uint32_t live = ClockMsUnrecorded();
    const uint32_t now = recorder::ObserveClock(live);
    if (now != live) {
        // A played-back reading: the manual clock follows it, so that other
        // threads and the clock's listeners see the same time.
        ClockState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // With the real clock nothing is stored, and the replaced reading goes to this caller
        // alone.
        if (s.manual) s.manualNow = now;
    }
    return now;
}

LocalTime LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    uint32_t v[7] = {static_cast<uint32_t>(local.tm_year + 1900), static_cast<uint32_t>(local.tm_mon + 1),
                     static_cast<uint32_t>(local.tm_wday), static_cast<uint32_t>(local.tm_mday),
                     static_cast<uint32_t>(local.tm_hour), static_cast<uint32_t>(local.tm_min),
                     static_cast<uint32_t>(local.tm_sec)};
    // The result is built from v after this call, so whatever the recorder leaves in the array is
    // what the caller gets.
    recorder::Observe(RecordChannel::LocalTime, v);
    return LocalTime{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]),
                     static_cast<int>(v[4]), static_cast<int>(v[5]), static_cast<int>(v[6])};
}

uint64_t RealTimeMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count());
}

void ResetClock() {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.start = SteadyClock::now();
    s.manualNow = 0;
}

void UseManualClock(bool manual, uint32_t start) {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.manual = manual;
    s.manualNow = start;
    // `start` applies to the manual clock only; going back to the real one counts from 0 again.
    if (!manual) s.start = SteadyClock::now();
}

bool IsManualClock() {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.manual;
}

void AdvanceManualClock(uint32_t ms) {
    ClockState& s = State();
    std::shared_ptr<const std::vector<std::function<void(uint32_t)>>> calls;
    uint32_t now;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.manual) return;
        s.manualNow += ms;
        now = s.manualNow;
        // The copied pointer keeps this list alive if a listener adds or removes another during
        // the calls, which makes a new list. Such a change takes effect from the next advance.
        calls = s.calls;
    }
    if (!calls) return;
    // What the listeners do (mixing, decoding, test input) is the manual
    // clock's own work, not the game's reads.
    recorder::UnrecordedScope unrecorded;
    for (const auto& fn : *calls) fn(now);
}

int AddClockListener(std::function<void(uint32_t)> listener) {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids begin at 1, which leaves 0 free to mean "no listener", as MovieImpl uses it.
    int id = s.nextListenerId++;
    s.listeners[id] = std::move(listener);
    s.ListenersChanged();
    return id;
}

void RemoveClockListener(int id) {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.listeners.erase(id);
    // An advance already under way holds the old list and may still call the removed listener, so
    // what it captures must stay valid or be checked, as the movie does with a weak pointer.
    s.ListenersChanged();
}

void SleepMs(uint32_t ms) {
    if (IsManualClock()) {
        AdvanceManualClock(ms);
    } else if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else {
        std::this_thread::yield();
    }
    PumpBackendEvents();
}

bool SleepUntil(uint32_t target) {
    bool slept = false;
    for (uint32_t now = ClockMs(); !ClockReached(now, target); now = ClockMs()) {
        slept = true;
        if (IsManualClock()) {
            SleepMs(1);
            continue;
        }
        // Unsigned subtraction stays right across the wrap: now 0xFFFFFFF0 and target 0x10 leave
        // 32 ms. The loop reads the clock again afterwards because the wait can end early for an
        // event.
        const uint32_t left = target - now;
        Backend* b = GetBackend();
        if (b && !b->IsHeadless()) b->WaitForEvents(left);
        else std::this_thread::sleep_for(std::chrono::milliseconds(left));
        PumpBackendEvents();
    }
    return slept;
}

}  // namespace platform
