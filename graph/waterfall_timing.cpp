/*
 * Turns elapsed paint time into whole rows: the plot height sets the milliseconds per row, and a
 * paint that yields rows moves the time mark.
 */
#include "graph/waterfall_timing.h"

#include <cmath>

#include "graph/graph_geometry.h"

namespace NS_GRAPH {

void WaterfallRowClock::Restart(double nowMs, int plotHeight) {
    lastLineMs_ = nowMs;
    remainderMs_ = 0.0;
    SetHeight(plotHeight);
}

void WaterfallRowClock::SetHeight(int plotHeight) {
    msPerRow_ = plotHeight > 0 ? 1000.0 / (plotHeight / kHistorySeconds) : 0.0;
}

int WaterfallRowClock::RowsDue(double nowMs) {
    if (!std::isfinite(nowMs)) return 0;
    const double diff = nowMs - lastLineMs_;
    if (diff < 0.0) {
        // A clock that went back: start counting again from here.
        lastLineMs_ = nowMs;
        return 0;
    }
    // The mark stays put here, so short paints add up: at 20 ms per row, 15 ms gives 0 rows.
    if (msPerRow_ <= 0.0 || diff < msPerRow_) return 0;
    const double t = diff + remainderMs_;
    const int rows = TruncToInt(t / msPerRow_);
    remainderMs_ = std::fmod(t, msPerRow_);
    lastLineMs_ = nowMs;
    return rows;
}

}  // namespace NS_GRAPH
