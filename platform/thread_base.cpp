#include "platform/thread_base.h"

#include <chrono>
#include <cstdio>

namespace NS_THREAD {
namespace {
// The control block of the thread that runs on this OS thread; each worker polls its own.
thread_local platform::AutoResetEvent* tlsKill = nullptr;
}  // namespace

CThreadBase::~CThreadBase() {
    // Destroy must have run in the most-derived destructor; this only catches a forgotten one
    // without touching virtual functions.
    if (thread_.joinable()) thread_.detach();
}

void CThreadBase::Create() {
    if (ctl_) return;
    WaitForLateThread();
    ctl_ = std::make_shared<ThreadCtl>();
    thread_ = std::thread(&CThreadBase::ThreadEntry, this, ctl_);
    threadId_ = thread_.get_id();
}

void CThreadBase::ThreadEntry(std::shared_ptr<ThreadCtl> ctl) {
    tlsKill = &ctl->kill;
    Run();
    // From here on only the thread's own control block is used, never the object.
    ctl->done.Set();
    ctl->kill.Set();
    tlsKill = nullptr;
}

bool CThreadBase::KillRequested() const {
    return tlsKill == nullptr || tlsKill->Wait(0);
}

void CThreadBase::Kill() {
    if (ctl_) ctl_->kill.Set();
}

void CThreadBase::Destroy() {
    if (!ctl_) return;
    if (!ctl_->kill.Set()) std::printf("SetEvent(EventKillThread) in TBaseThread::Destroy() returned error\n");
    if (ctl_->done.Wait(kStopWaitMs)) {
        thread_.join();
    } else {
        OnBeforeTerminate();
        std::printf("worker thread did not stop within %d ms of its kill signal; left to end on its own\n",
                    kStopWaitMs);
        std::fflush(stdout);
        // The thread keeps its own control block alive and leaves at its next kill poll; its done
        // signal stays pending for WaitForLateThread.
        thread_.detach();
        late_ = ctl_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kAfterStopMs));
    ctl_.reset();
    threadId_ = {};
}

void CThreadBase::WaitForLateThread() {
    if (!late_) return;
    bool told = false;
    while (!late_->done.Wait(kStopWaitMs)) {
        if (!told) {
            std::printf("waiting for a worker thread that was let go to end its pass\n");
            std::fflush(stdout);
            told = true;
        }
    }
    late_.reset();
}

}  // namespace NS_THREAD
