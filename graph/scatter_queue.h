// The scatter window's queue of point sets: each AddPoints call of a decoder becomes one set,
// stamped with a 32-bit millisecond tick count, and only the sets younger than the lifetime are
// kept. Old sets are dropped both when a new set arrives and when the paint walks the queue, so the
// memory held stays bounded while the window is hidden and never paints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace NS_GRAPH {

// A set this old (milliseconds) or older is never drawn and is dropped.
constexpr std::uint32_t kScatterLifetimeMs = 100;

class ScatterQueue {
public:
    // Milliseconds on a tick counter that wraps at 2^32 and never steps back.
    using Clock = std::function<std::uint32_t()>;
    static std::uint32_t TickMilliseconds();

    explicit ScatterQueue(Clock clock = TickMilliseconds);
    ScatterQueue(const ScatterQueue&) = delete;
    ScatterQueue& operator=(const ScatterQueue&) = delete;

    // Copies n x values and n y values (zeros when y is null) into a new set stamped now, after
    // dropping the sets that have expired by now. False, with nothing queued, when there is nothing
    // to copy (n <= 0 or no x) or the set's buffers cannot be allocated.
    bool Add(const double* x, const double* y, int n);

    // Drops the sets that have expired by now, then calls point(x, y) for every point of the sets
    // left, oldest first. The queue's lock is held throughout, so point must take no other lock.
    template <typename PointFn>
    void ForEachLivePoint(PointFn&& point) {
        std::lock_guard lock(mutex_);
        DropExpired(clock_());
        for (const PointSet& set : sets_)
            for (std::size_t i = 0; i < set.x.size(); ++i) point(set.x[i], set.y[i]);
    }

    // Drops the sets that have expired by now, as a walk does, without visiting any point.
    void DropExpiredNow() {
        std::lock_guard lock(mutex_);
        DropExpired(clock_());
    }

    // What the queue holds now (sets and points), without dropping anything.
    std::size_t SetCount() const;
    std::size_t PointCount() const;

private:
    struct PointSet {
        std::uint32_t time = 0;  // tick count when queued
        std::vector<double> x;
        std::vector<double> y;
    };

    void DropExpired(std::uint32_t now);

    Clock clock_;
    // Guards the sets; a leaf lock (the decoders take it inside their own thread's lock).
    mutable std::mutex mutex_;
    std::deque<PointSet> sets_;  // oldest first
    std::size_t points_ = 0;
};

}  // namespace NS_GRAPH
