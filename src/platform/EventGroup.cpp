/*
 * Keeps up to 32 events as bits of one mask, for a waiter thread that takes them and other threads
 * that set them and may wait until they are handled. The busy flag is up while the waiter works on
 * an event and drops when it returns to WaitAny. Both kinds of waiting share one condition
 * variable, hence notify_all.
 */
#include <chrono>

#include "platform/Audio.h"

namespace platform {

EventGroup::EventGroup(int count, uint32_t manualResetMask)
    : count_(count < 1 ? 1 : (count > 32 ? 32 : count)), manual_(manualResetMask) {}

void EventGroup::Set(int index) {
    if (index < 0 || index >= count_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ |= 1u << index;
    cv_.notify_all();
}

void EventGroup::Reset(int index) {
    if (index < 0 || index >= count_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ &= ~(1u << index);
    cv_.notify_all();
}

void EventGroup::ResetAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ = 0;
    cv_.notify_all();
}

bool EventGroup::IsSet(int index) const {
    if (index < 0 || index >= count_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return (signaled_ >> index) & 1u;
}

int EventGroup::WaitAny() {
    std::unique_lock<std::mutex> lock(mutex_);
    busy_ = false;
    cv_.notify_all();
    cv_.wait(lock, [this] { return signaled_ != 0; });
    int index = 0;
    while (!((signaled_ >> index) & 1u)) ++index;
    // The lowest set index wins: a mask of 0b0110 yields 1. An auto-reset event is used up here; a
    // manual one stays set until Reset.
    if (!((manual_ >> index) & 1u)) signaled_ &= ~(1u << index);
    busy_ = true;
    cv_.notify_all();
    return index;
}

void EventGroup::Attach() {
    std::lock_guard<std::mutex> lock(mutex_);
    attached_ = true;
    busy_ = true;  // until the waiter first waits
}

void EventGroup::Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    attached_ = false;
    busy_ = false;
    cv_.notify_all();
}

void EventGroup::WaitHandled(int index, uint32_t timeoutMs) {
    if (index < 0 || index >= count_) return;
    const uint32_t bit = 1u << index;
    std::unique_lock<std::mutex> lock(mutex_);
    // An auto-reset event is finished once its bit is taken and the waiter is back in WaitAny. A
    // timeout returns in the same way, without a sign.
    cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this, bit] {
        if (!attached_) return true;
        if (busy_) return false;
        return (manual_ & bit) != 0 || (signaled_ & bit) == 0;
    });
}

}  // namespace platform
