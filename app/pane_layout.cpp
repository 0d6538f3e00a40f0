/*
 * Stacks the panes in one column that shares x and width, cutting the heights from what the top
 * panel leaves: one whole, two halves, or a half and two quarters. A hidden pane keeps height 0.
 */
#include "app/pane_layout.h"

#include <algorithm>

namespace app {

PaneLayout ComputePaneLayout(const PaneLayoutInput& in) {
    const int s = in.sidePanel ? kSidePanelWidth : 0;
    const int t = in.topPanel ? kTopPanelTop : 0;
    const int t2 = in.topPanel ? kTopPanelHeight : 0;
    const int x = s + kGraphLeftMargin;
    const int width = std::max(0, in.windowWidth - s - kGraphWidthLoss);
    const int h = in.windowHeight - t2;
    auto size = [](int v) { return std::max(0, v); };

    PaneLayout out;
    out.spectrum = {x, t, width, 0};
    out.waterfall = {x, 0, width, 0};
    out.list = {x, in.extra, width, 0};
    const int half = (h - 65) / 2;
    if (!in.waterfall && !in.list) {
        out.spectrum.height = size(h - 75);
    } else if (!in.waterfall && in.list) {
        out.spectrum.height = size(half);
        out.list = {x, t + half + in.extra, width, size((h - 80) / 2)};
    } else if (in.waterfall && !in.list) {
        out.spectrum.height = size(half);
        out.waterfall = {x, t + half, width, size((h - 80) / 2)};
    } else {
        // For windowHeight 965 with the top panel, h is 880 and half 407. The waterfall starts at
        // 487 and is 200 high; the list starts at 689 plus extra.
        out.spectrum.height = size(half);
        out.waterfall = {x, t + half, width, size((h - 80) / 4)};
        out.list = {x, t + 3 * ((h - 65) / 4) + in.extra, width, size((h - 80) / 4)};
    }
    return out;
}

}  // namespace app
