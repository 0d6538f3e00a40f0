// First-order smoothing of spectrum lines on their way into a graph. The history is the display
// trace: with smoothing on it is an exponential average with weight 0.3 on the newest line, with
// smoothing off it is the last line. A history whose first and last used elements hold the
// sentinel counts as empty, and the next line restarts the average.
#pragma once

#include <vector>

namespace NS_GRAPH {

class TraceSmoother {
public:
    static constexpr double kEmpty = -500.0;
    static constexpr double kNewWeight = 0.3;
    static constexpr double kHistoryWeight = 0.7;

    // Replaces the history by n sentinel values (n >= 0). May throw std::bad_alloc.
    void Resize(int n);
    void Release();
    // Fills the history with the sentinel, so that the next line restarts the average.
    void Restart();
    // Smooths v[0 .. n-1] in place against the history and stores the result as the new history
    // (ApplyTraceSmoothing). n is cut to the history's size.
    void Apply(double* v, int n);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    const double* History() const { return history_.data(); }
    int Size() const { return static_cast<int>(history_.size()); }

private:
    bool enabled_ = true;
    std::vector<double> history_;
};

}  // namespace NS_GRAPH
