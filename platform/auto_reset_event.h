#pragma once
// An auto-reset event: Set() leaves one pending signal; the first wait that sees it consumes it.
// Several Set() calls before a wait still count as one signal, like a Win32 auto-reset event.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Returns true; kept as bool so callers can report a failed signal as the Win32 code did.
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
