/*
 * Runs a load on a spare thread, or inside the constructor when no thread can be had, and hands
 * its result or exception to the caller in Wait.
 */
#include "gfx/LoadAhead.h"

#include <system_error>

CLoadAhead::CLoadAhead(std::function<bool()> load) {
    try {
        running_ = platform::SpareThreadRun([this, load] {
            try {
                result_ = load && load();
            } catch (...) {
                failure_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here.
        result_ = load && load();
        done_ = true;
    }
}

CLoadAhead::~CLoadAhead() { running_.Join(); }

bool CLoadAhead::Wait() {
    if (!done_) {
        running_.Join();
        // Set before the rethrow, so a second Wait returns false instead of throwing again.
        done_ = true;
        if (failure_) std::rethrow_exception(failure_);
    }
    return result_;
}

bool CLoadAhead::Ready() const { return done_ || running_.Done(); }
