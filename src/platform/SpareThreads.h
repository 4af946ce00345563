// Threads kept for short pieces of work: a music stream's refill, a screen's
// load ahead. Making a thread waits for the library loader's lock, which a
// library load on another thread (the movie module's, some tens of
// milliseconds) holds throughout; a thread made before it and kept idle
// takes the work without that wait, and without a fresh stack each time.
// Safe to use from any thread.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class SpareThreadRun {
public:
    SpareThreadRun() = default;
    // Runs `work` on an idle spare thread, or on a new one when none is
    // idle; throws std::system_error when no thread can be made.
    explicit SpareThreadRun(std::function<void()> work);
    SpareThreadRun(SpareThreadRun&&) noexcept;
    SpareThreadRun& operator=(SpareThreadRun&&) noexcept;
    // Waits for the work, as a thread's join does.
    ~SpareThreadRun();

    // Whether there is work not yet joined.
    bool Joinable() const { return state_ != nullptr; }
    // Waits for the work to end (nothing when there is none).
    void Join();
    // Whether the work has ended, so that Join returns at once.
    bool Done() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Makes idle spare threads until `count` are idle (as far as threads can be
// made): for work that is to start while a library loads.
void ReserveSpareThreads(int count);

// The spare threads idle now.
int IdleSpareThreads();

}  // namespace platform
