#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/auto_reset_event.h"
#include "platform/fair_mutex.h"

using namespace std::chrono;
using platform::AutoResetEvent;
using platform::FairMutex;

TEST(AutoResetEvent, ZeroWaitConsumesOnePendingSignal) {
    AutoResetEvent ev;
    EXPECT_FALSE(ev.Wait(0));
    ev.Set();
    ev.Set();  // two signals before a wait still count as one
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_FALSE(ev.Wait(0));
}

TEST(AutoResetEvent, TimedWaitReturnsWithinItsBound) {
    AutoResetEvent ev;
    const auto t0 = steady_clock::now();
    EXPECT_FALSE(ev.Wait(30));
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - t0).count();
    EXPECT_GE(ms, 29);
    EXPECT_LT(ms, 500);
}

TEST(AutoResetEvent, WakesAWaiterSignalledFromAnotherThread) {
    AutoResetEvent ev;
    std::thread t([&] {
        std::this_thread::sleep_for(milliseconds(20));
        ev.Set();
    });
    const auto t0 = steady_clock::now();
    EXPECT_TRUE(ev.Wait(2000));
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 1000);
    t.join();
}

// A pass loop that releases and retakes the lock at once must not keep a second taker out for
// more than one pass: the lock hands over in arrival order.
TEST(FairMutex, TightRelockingLoopCannotStarveASecondTaker) {
    FairMutex m;
    std::atomic<bool> stop{false};
    std::atomic<long> passes{0};
    std::thread loop([&] {
        while (!stop.load()) {
            m.lock();
            passes.fetch_add(1);
            std::this_thread::sleep_for(milliseconds(1));  // the pass's work, under the lock
            m.unlock();  // and at once again: no gap outside the lock
        }
    });
    while (passes.load() < 5) std::this_thread::yield();
    // A plain mutex lets the looping thread win nearly every retake, so over this many rounds the
    // second taker waits many passes at least once.
    for (int i = 0; i < 200; ++i) {
        const long before = passes.load();
        m.lock();
        const long after = passes.load();
        m.unlock();
        // At most the pass in progress and one that had drawn its ticket before us.
        EXPECT_LE(after - before, 2) << "round " << i;
    }
    stop = true;
    loop.join();
}

// The hand-over itself: a thread that releases and retakes at once queues behind the taker that was
// already waiting, so its retake returns only after that taker has had the lock.
TEST(FairMutex, ARetakeQueuesBehindTheWaitingTaker) {
    for (int round = 0; round < 5; ++round) {
        FairMutex m;
        std::atomic<bool> taken{false};
        m.lock();
        std::thread taker([&] {
            m.lock();
            taken = true;
            std::this_thread::sleep_for(milliseconds(5));
            m.unlock();
        });
        while (m.Takers() < 2) std::this_thread::yield();  // the taker now waits in lock()
        m.unlock();
        m.lock();
        EXPECT_TRUE(taken.load()) << "round " << round << ": the retake overtook the waiting taker";
        m.unlock();
        taker.join();
    }
}

TEST(FairMutex, TryLockFailsWhileHeldAndSucceedsWhenFree) {
    FairMutex m;
    EXPECT_TRUE(m.try_lock());
    std::atomic<bool> other{true};
    std::thread t([&] { other = m.try_lock(); });
    t.join();
    EXPECT_FALSE(other.load());
    m.unlock();
    EXPECT_TRUE(m.try_lock());
    m.unlock();
}

TEST(FairMutex, MutualExclusionUnderContention) {
    FairMutex m;
    long counter = 0;
    std::vector<std::thread> ts;
    for (int k = 0; k < 4; ++k)
        ts.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                m.lock();
                ++counter;
                m.unlock();
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(counter, 80000);
}
