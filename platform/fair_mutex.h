#pragma once
// A FIFO hand-off (ticket) lock. The agents and worker threads hold their lock for a whole pass and
// take it again at once; with a plain mutex the pass loop could win every time and starve a
// user-interface call. Here each taker draws a ticket and the lock passes in ticket order, so a
// waiting caller gets the lock as soon as the current pass ends. Not recursive.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class FairMutex {
public:
    FairMutex() = default;
    FairMutex(const FairMutex&) = delete;
    FairMutex& operator=(const FairMutex&) = delete;

    void lock() {
        std::unique_lock<std::mutex> guard(mutex_);
        const std::uint64_t ticket = nextTicket_++;
        cond_.wait(guard, [&] { return nowServing_ == ticket; });
    }

    bool try_lock() {
        std::lock_guard<std::mutex> guard(mutex_);
        if (nowServing_ != nextTicket_) return false;
        ++nextTicket_;
        return true;
    }

    void unlock() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            ++nowServing_;
        }
        cond_.notify_all();
    }

    // Takers that hold the lock or wait in lock() for it.
    std::uint64_t Takers() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return nextTicket_ - nowServing_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t nowServing_ = 0;
};

}  // namespace platform
