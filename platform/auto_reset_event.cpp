/*
 * Keeps the signal as one flag under a mutex; a successful wait clears it under the same lock, so
 * two waiters cannot consume the same signal.
 */
#include "platform/auto_reset_event.h"

#include <chrono>

namespace platform {

bool AutoResetEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    cond_.notify_one();
    return true;
}

bool AutoResetEvent::Wait(int waitMs) {
    if (waitMs <= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool was = signalled_;
        signalled_ = false;
        return was;
    }
    // Turning the duration into one fixed deadline keeps spurious wakeups from lengthening the
    // wait.
    return WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
}

bool AutoResetEvent::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is tested before sleeping, so a signal set earlier is not missed.
    cond_.wait_until(lock, deadline, [this] { return signalled_; });
    if (!signalled_) return false;
    signalled_ = false;
    return true;
}

void AutoResetEvent::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool AutoResetEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

}  // namespace platform
