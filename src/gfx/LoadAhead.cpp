#include "gfx/LoadAhead.h"

#include <system_error>

CLoadAhead::CLoadAhead(std::function<bool()> load) {
    try {
        running_ = std::async(std::launch::async, load);
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here.
        result_ = load && load();
        done_ = true;
    }
}

CLoadAhead::~CLoadAhead() { Wait(); }

bool CLoadAhead::Wait() {
    if (!done_) {
        result_ = running_.get();
        done_ = true;
    }
    return result_;
}

// (<future> brings the durations; <chrono> itself does not build with the
// program's Shift-JIS literals.)
bool CLoadAhead::Ready() const {
    return done_ || running_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
