// The geometry of the graph area: where the spectrum graph, the waterfall and the mode's list go
// for the window's outer size and the four layout switches. Pure arithmetic, in pixels.
#pragma once

namespace app {

inline constexpr int kSidePanelWidth = 300;
inline constexpr int kTopPanelTop = 80;      // the graph area starts this far down
inline constexpr int kTopPanelHeight = 85;   // and is this much shorter with the top panel
inline constexpr int kGraphLeftMargin = 5;
inline constexpr int kGraphWidthLoss = 28;   // window frame and right margin

struct PaneLayoutInput {
    int windowWidth = 0;   // outer size of the window
    int windowHeight = 0;
    bool sidePanel = false;
    bool topPanel = true;
    bool waterfall = true;
    bool list = false;
    int extra = 0;  // added to the list's y (0 or 5)
};

struct PaneRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PaneRect&) const = default;
};

struct PaneLayout {
    PaneRect spectrum;
    PaneRect waterfall;
    PaneRect list;
    bool operator==(const PaneLayout&) const = default;
};

// Divisions truncate toward zero. A window too small for the panels gives sizes of 0, never
// negative ones.
PaneLayout ComputePaneLayout(const PaneLayoutInput& in);

}  // namespace app
