#pragma once
// The base of the worker threads (decode, audio, spectrum). A thread is started by Create and
// stopped by Destroy: Destroy signals kill, waits up to 1000 ms for done and, if the thread did not
// stop, reports it and lets the thread go (Linux has no safe forced termination). Every thread has a
// control block of its own (kill and done events), so a late thread can never signal or stop the
// thread that replaced it. A thread let go still runs the end of its pass on this object, so the next
// Create and the destructor of the subclass wait for it to end: two bodies never run on one object
// at once, and none outlives it.

#include <memory>
#include <thread>

#include "platform/auto_reset_event.h"

namespace NS_THREAD {

class CThreadBase {
public:
    CThreadBase() = default;
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;
    // A subclass must call Destroy and then WaitForLateThread in its own destructor: by the time this
    // one runs, the members its Run uses are gone.
    virtual ~CThreadBase();

    // Starts the thread unless one exists; first waits for a thread that Destroy let go to end.
    void Create();
    // Stops the thread and releases its control block. Blocks for up to about 1010 ms.
    virtual void Destroy();
    // Signals the kill event of the running thread, if any.
    virtual void Kill();
    // Waits, without limit, for a thread that Destroy let go to leave its body; at once when none.
    void WaitForLateThread();
    bool IsRunning() const { return static_cast<bool>(ctl_); }
    // The id of the running thread, or a default id.
    std::thread::id GetHandle() const { return threadId_; }

    // How long Destroy waits for the done event, and its pause after it (milliseconds).
    static constexpr int kStopWaitMs = 1000;
    static constexpr int kAfterStopMs = 10;

protected:
    // The thread's body. Contract: loop while KillRequested() is false, polling it once at the top
    // of every pass; one unit of work or a sleep per pass; release what the loop allocated on exit.
    virtual void Run() = 0;
    // Called by Destroy just before it gives up on a thread that did not stop.
    virtual void OnBeforeTerminate() {}
    // A zero-time wait on the calling thread's own kill event.
    bool KillRequested() const;

private:
    struct ThreadCtl {
        platform::AutoResetEvent kill;
        platform::AutoResetEvent done;
    };
    void ThreadEntry(std::shared_ptr<ThreadCtl> ctl);

    std::shared_ptr<ThreadCtl> ctl_;
    std::shared_ptr<ThreadCtl> late_;  // the control block of a thread that Destroy let go
    std::thread thread_;
    std::thread::id threadId_{};
};

}  // namespace NS_THREAD
