// How many history rows each waterfall paint adds, so that the plot height always spans the same
// time whatever the paint rate. Time comes from a monotonic clock in milliseconds; the part of the
// elapsed time that does not fill a whole row is carried to the next paint.
#pragma once

namespace NS_GRAPH {

constexpr double kHistorySeconds = 7.0;

class WaterfallRowClock {
public:
    // A fresh history of the given height, starting at now.
    void Restart(double nowMs, int plotHeight);
    // The plot height changed: the same time now spans the new height.
    void SetHeight(int plotHeight);
    // Rows due at now; 0 while less than one row's time has passed since the last rows.
    int RowsDue(double nowMs);
    double MsPerRow() const { return msPerRow_; }

private:
    double msPerRow_ = 0.0;  // 0: no rows (no plot height)
    double lastLineMs_ = 0.0;
    double remainderMs_ = 0.0;
};

}  // namespace NS_GRAPH
