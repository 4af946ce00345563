// A load started on a spare thread, for a screen that opens with a few large
// sheets: decoded side by side, the screen waits for the largest of them
// rather than for their sum. What the load fills must not be touched until
// Wait (or the destructor) returns.
#pragma once

#include <exception>
#include <functional>

#include "platform/SpareThreads.h"

class CLoadAhead {
public:
    explicit CLoadAhead(std::function<bool()> load);
    ~CLoadAhead();
    CLoadAhead(const CLoadAhead&) = delete;
    CLoadAhead& operator=(const CLoadAhead&) = delete;

    // Waits for the load and gives its result (again on later calls).
    bool Wait();
    // Whether the load is over, so that Wait returns at once.
    bool Ready() const;

private:
    platform::SpareThreadRun running_;
    bool done_ = false;
    bool result_ = false;         // written by the load, read once it is joined
    std::exception_ptr failure_;  // what the load threw, thrown again by Wait
};
