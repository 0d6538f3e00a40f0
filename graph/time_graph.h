// NS_GRAPH::C2DTimeGraph: the overview of a loaded recording with the playback cursor. It is the
// spectrum graph's core configured without grid, labels, readout, fill and per-column maximum,
// with its plot widened by the label width; a click asks the file source to seek (WM_FILE_SEEK).
#pragma once

#include "graph/graph_core.h"

namespace NS_GRAPH {

constexpr int kTimeGraphId = 3;

inline GraphStyle TimeGraphStyle() {
    GraphStyle style;
    style.grid = false;
    style.axisLabels = false;
    style.readout = false;
    style.fillPass = false;
    style.maximumPerColumn = false;
    style.highlight = false;
    style.widenByLabels = true;
    style.positionCursor = true;
    style.contextMenu = false;
    style.zoomMessage = false;
    style.clickMessage = WM_FILE_SEEK;
    return style;
}

class C2DTimeGraph : public GraphCore {
public:
    explicit C2DTimeGraph(QWidget* parent = nullptr) : GraphCore(TimeGraphStyle(), kTimeGraphId, parent) {}

    // The playback position as a fraction 0..1 of the file; the cursor moves at the next paint.
    // Called from the stream agent's thread.
    void SetPosition(double fraction) { SetPositionFraction(fraction); }
};

}  // namespace NS_GRAPH
