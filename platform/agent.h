#pragma once
// The base of the two long-running agents (stream and demodulation): a thread that runs run() once,
// a status that tells whether it has started and whether it is done, and a join.

#include <atomic>
#include <thread>

namespace platform {

class CAgent {
public:
    enum class Status { Created, Started, Done };

    CAgent() = default;
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;
    virtual ~CAgent();

    // Starts the thread; false when it was started before.
    bool start();
    Status status() const { return status_.load(); }
    bool started() const { return status_.load() != Status::Created; }
    // Waits for run() to have returned and joins the thread. Does nothing for an agent never started.
    void wait();

protected:
    // The agent's body; it calls done() when it has released everything it allocated.
    virtual void run() = 0;
    void done() { status_.store(Status::Done); }

private:
    std::thread thread_;
    std::atomic<Status> status_{Status::Created};
};

}  // namespace platform
