/*
 * Blends each line into the previous result, kept in one array that must be sized first, because a
 * line is cut to that size.
 */
#include "graph/trace_smoother.h"

#include <algorithm>

namespace NS_GRAPH {

void TraceSmoother::Resize(int n) { history_.assign(static_cast<std::size_t>(std::max(n, 0)), kEmpty); }

void TraceSmoother::Release() { std::vector<double>().swap(history_); }

void TraceSmoother::Restart() { std::fill(history_.begin(), history_.end(), kEmpty); }

void TraceSmoother::Apply(double* v, int n) {
    n = std::min(n, Size());
    if (n <= 0 || v == nullptr) return;
    double* h = history_.data();
    if (enabled_ && h[0] == kEmpty && h[n - 1] == kEmpty) std::copy(v, v + n, h);
    // A history of -100 and a new value of -90 give -70 - 27 = -97.
    if (enabled_)
        for (int i = 0; i < n; ++i) v[i] = kHistoryWeight * h[i] + kNewWeight * v[i];
    std::copy(v, v + n, h);
}

}  // namespace NS_GRAPH
