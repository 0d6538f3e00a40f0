#pragma once
// For a test of code that must refuse a named pipe without waiting on it: while the guarded call
// runs, a watchdog waits; when the call is still running after the bound (it is blocked opening or
// using the pipe), the watchdog opens the pipe itself for reading and writing without blocking,
// which lets a blocked open on either side return, drains what a writer puts in, and closes it
// again after a while so that a reader sees the end. The call then ends, and the test fails on
// Fired() instead of hanging the suite.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

class FifoWatchdog {
public:
    // A correct call returns in microseconds; the bound only has to outlast a loaded machine.
    static constexpr std::chrono::seconds kBound{5};
    // How long each release holds the pipe open before closing it again.
    static constexpr std::chrono::milliseconds kHold{500};
    static constexpr std::chrono::milliseconds kDrainStep{10};

    explicit FifoWatchdog(std::string fifo) : fifo_(std::move(fifo)), thread_([this] { Watch(); }) {}
    ~FifoWatchdog() { Stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Ends the watch; true when the guarded call had to be released.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, kBound, [this] { return stopped_; })) return;
        fired_ = true;
        // A writer whose reader has gone gets an error instead of ending the test process.
        std::signal(SIGPIPE, SIG_IGN);
        while (!stopped_) {
            const int fd = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
            const auto until = std::chrono::steady_clock::now() + kHold;
            while (!stopped_ && std::chrono::steady_clock::now() < until) {
                char sink[4096];
                while (fd >= 0 && ::read(fd, sink, sizeof sink) > 0) {
                }
                wake_.wait_for(lock, kDrainStep, [this] { return stopped_; });
            }
            if (fd >= 0) ::close(fd);
        }
    }

    std::string fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    bool fired_ = false;
    std::thread thread_;
};
