#include "graph/scatter_queue.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace NS_GRAPH {

std::uint32_t ScatterQueue::TickMilliseconds() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);  // wraps like a 32-bit tick counter
}

ScatterQueue::ScatterQueue(Clock clock) : clock_(std::move(clock)) {}

void ScatterQueue::DropExpired(std::uint32_t now) {
    // Unsigned difference: the age stays right across the counter's wrap.
    while (!sets_.empty() && static_cast<std::uint32_t>(now - sets_.front().time) >= kScatterLifetimeMs) {
        points_ -= sets_.front().x.size();
        sets_.pop_front();
    }
}

bool ScatterQueue::Add(const double* x, const double* y, int n) {
    std::lock_guard lock(mutex_);
    const std::uint32_t now = clock_();
    DropExpired(now);
    if (x == nullptr || n <= 0) return false;
    const auto count = static_cast<std::size_t>(n);
    try {
        PointSet set;
        set.time = now;
        set.x.assign(x, x + count);
        if (y)
            set.y.assign(y, y + count);
        else
            set.y.assign(count, 0.0);
        sets_.push_back(std::move(set));
    } catch (const std::bad_alloc&) {
        return false;
    }
    points_ += count;
    return true;
}

std::size_t ScatterQueue::SetCount() const {
    std::lock_guard lock(mutex_);
    return sets_.size();
}

std::size_t ScatterQueue::PointCount() const {
    std::lock_guard lock(mutex_);
    return points_;
}

}  // namespace NS_GRAPH
