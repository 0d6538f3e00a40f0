#pragma once
// An auto-reset event: Set() leaves one pending signal; the first wait that sees it consumes it.
// Several Set() calls before a wait still count as one signal: a ring's "data available" tells a
// reader that there is something to take, not how much.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Always true: a signal cannot fail here, but the worker-thread base reports a false one, so
    // the result stays part of the interface.
    bool Set();
    // Waits up to waitMs milliseconds (0: just test) for the signal; true when it was consumed.
    bool Wait(int waitMs);
    // Waits until the deadline for the signal; true when it was consumed.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Drops a pending signal, if any.
    void Clear();
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool signalled_ = false;
};

}  // namespace platform
