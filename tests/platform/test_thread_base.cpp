#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/thread_base.h"

using namespace std::chrono;

namespace {

// A worker that polls kill each pass, as every worker of the system does.
class PoliteThread : public NS_THREAD::CThreadBase {
public:
    ~PoliteThread() override { Destroy(); }
    std::atomic<int> runs{0};
    std::atomic<long> passes{0};

protected:
    void Run() override {
        runs.fetch_add(1);
        while (!KillRequested()) {
            passes.fetch_add(1);
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
};

// A worker whose pass takes far longer than the stop wait.
class StubbornThread : public NS_THREAD::CThreadBase {
public:
    explicit StubbornThread(std::atomic<int>* finished) : finished_(finished) {}
    ~StubbornThread() override {
        Destroy();
        WaitForLateThread();
    }
    std::atomic<bool> terminateHookCalled{false};
    std::atomic<int> generation{0};
    std::atomic<int> killSeenByGeneration[3] = {};

protected:
    void Run() override {
        const int gen = generation.fetch_add(1);
        if (gen == 0) {
            std::this_thread::sleep_for(milliseconds(1500));  // ignores kill for 1.5 s
        }
        while (!KillRequested()) std::this_thread::sleep_for(milliseconds(1));
        killSeenByGeneration[gen].fetch_add(1);
        finished_->fetch_add(1);
    }
    void OnBeforeTerminate() override { terminateHookCalled = true; }

private:
    std::atomic<int>* finished_;
};

// A worker that holds a resource for the life of its body, like the audio thread's recording; its
// first body makes one pass far longer than the stop wait.
class ResourceThread : public NS_THREAD::CThreadBase {
public:
    explicit ResourceThread(std::atomic<int>* ended) : ended_(ended) {}
    ~ResourceThread() override {
        Destroy();
        WaitForLateThread();
    }
    std::atomic<int> open{0};
    std::atomic<int> starts{0};

protected:
    void Run() override {
        const int gen = starts.fetch_add(1);
        open.store(1);
        if (gen == 0) std::this_thread::sleep_for(milliseconds(1300));
        while (!KillRequested()) std::this_thread::sleep_for(milliseconds(1));
        open.store(0);
        ended_->fetch_add(1);
    }

private:
    std::atomic<int>* ended_;
};

double MsSince(steady_clock::time_point t0) {
    return duration<double, std::milli>(steady_clock::now() - t0).count();
}

}  // namespace

// A thread that polls kill each pass stops within its pass and the 10 ms pause after it. The
// quickest of a few stops is taken, since a busy machine may delay any single one.
TEST(ThreadBase, DestroyOfAWellBehavedThreadIsQuick) {
    double quickest = 1e9;
    for (int i = 0; i < 5; ++i) {
        PoliteThread t;
        t.Create();
        EXPECT_TRUE(t.IsRunning());
        while (t.passes.load() < 3) std::this_thread::sleep_for(milliseconds(1));
        const auto t0 = steady_clock::now();
        t.Destroy();
        const double ms = MsSince(t0);
        EXPECT_FALSE(t.IsRunning());
        EXPECT_GE(ms, 9.0);
        EXPECT_LT(ms, 1000.0) << "never the whole stop wait";
        quickest = std::min(quickest, ms);
    }
    EXPECT_LT(quickest, 50.0);
}

TEST(ThreadBase, CreatingTwiceStartsOneThread) {
    PoliteThread t;
    t.Create();
    const auto id = t.GetHandle();
    t.Create();
    EXPECT_EQ(t.GetHandle(), id);
    std::this_thread::sleep_for(milliseconds(20));
    t.Destroy();
    EXPECT_EQ(t.runs.load(), 1);
}

TEST(ThreadBase, DestroyOnAnIdleObjectDoesNothing) {
    PoliteThread t;
    const auto t0 = steady_clock::now();
    t.Destroy();
    EXPECT_LT(MsSince(t0), 500.0) << "no wait for a thread that never ran";
    EXPECT_EQ(t.runs.load(), 0);
}

TEST(ThreadBase, CreateAndDestroyRepeatedly) {
    PoliteThread t;
    for (int i = 0; i < 20; ++i) {
        t.Create();
        t.Destroy();
    }
    EXPECT_EQ(t.runs.load(), 20);
}

// A thread that ignores kill is let go after the stop wait, and its late end cannot stop the thread
// that replaced it: each thread polls its own kill event.
TEST(ThreadBase, AThreadThatIgnoresKillIsDetachedAndCannotDisturbItsSuccessor) {
    std::atomic<int> finished{0};
    {
        StubbornThread t(&finished);
        t.Create();
        std::this_thread::sleep_for(milliseconds(10));
        const auto t0 = steady_clock::now();
        t.Destroy();
        const double ms = MsSince(t0);
        EXPECT_GE(ms, 1000.0);
        EXPECT_LT(ms, 2000.0);
        EXPECT_TRUE(t.terminateHookCalled.load());
        EXPECT_FALSE(t.IsRunning());

        t.Create();  // the successor
        std::this_thread::sleep_for(milliseconds(800));  // the old thread ends its long pass meanwhile
        EXPECT_EQ(finished.load(), 1) << "only the old thread has ended";
        EXPECT_TRUE(t.IsRunning());
        EXPECT_EQ(t.killSeenByGeneration[1].load(), 0) << "the successor was not killed by its predecessor";
        t.Destroy();
        EXPECT_EQ(t.killSeenByGeneration[1].load(), 1);
    }
    EXPECT_EQ(finished.load(), 2);
}

// A thread that was let go still ends its body on the same object: the next Create waits for that
// end, so the successor's resource is not closed under it, and the destructor waits too, so no body
// runs on a destroyed object.
TEST(ThreadBase, ALetGoThreadEndsBeforeItsSuccessorStartsAndBeforeTheObjectGoes) {
    std::atomic<int> ended{0};
    {
        ResourceThread t(&ended);
        t.Create();
        std::this_thread::sleep_for(milliseconds(10));
        t.Destroy();  // let go after the stop wait; the body still sleeps
        EXPECT_EQ(ended.load(), 0);
        t.Create();
        EXPECT_EQ(ended.load(), 1) << "the successor started only after the old body ended";
        const auto giveUp = steady_clock::now() + seconds(5);
        while (t.starts.load() < 2 && steady_clock::now() < giveUp) std::this_thread::sleep_for(milliseconds(1));
        ASSERT_EQ(t.starts.load(), 2);
        std::this_thread::sleep_for(milliseconds(400));  // past the old body's end, had it still run
        EXPECT_EQ(t.open.load(), 1) << "the old body's end did not close the successor's resource";
        t.Destroy();
        EXPECT_EQ(t.open.load(), 0);
    }
    EXPECT_EQ(ended.load(), 2);
    {
        ResourceThread t(&ended);
        t.Create();
        std::this_thread::sleep_for(milliseconds(10));
        t.Destroy();
    }  // the destructor waits for the body that was let go
    EXPECT_EQ(ended.load(), 3);
}
