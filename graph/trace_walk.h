// The walk that turns a trace of values into the strokes of the fill pass and the segments of the
// line pass, with the plot's clipping rules. Pure: the window only draws what comes out.
#pragma once

#include <vector>

#include "graph/graph_geometry.h"

namespace NS_GRAPH {

// One stroke or segment from (x1, y1) to (x2, y2); the end point itself is not drawn.
struct Segment {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

struct TraceInput {
    const double* raw = nullptr;      // the values as given; the walk's first point comes from here
    const double* display = nullptr;  // the smoothed trace that the rest of the walk draws
    const int* flags = nullptr;       // 1 marks a highlighted point; may be null
    int count = 0;                    // elements of the three arrays
    int first = 0;                    // point window, last exclusive
    int last = 0;
    double yMinimum = 0.0;
    double yMaximum = 0.0;
    PlotRect plot;
    // With more points than columns: one column per step showing the largest of its points
    // (spectrum), or one point per step with several in a column (time graph).
    bool maximumPerColumn = true;
};

// Highlight flag value that draws a point in the highlight pen.
constexpr int kHighlightFlag = 1;

// Columns advanced per point: (|right - left| + 1) / (last - first), in single precision.
float PointStep(const PlotRect& plot, int first, int last);

// The largest of v[from] .. v[to - 1], taking at least v[from] and nothing at or beyond count.
double ColumnMaximum(const double* v, int count, int from, int to);

void WalkFill(const TraceInput& in, std::vector<Segment>& strokes);
void WalkLine(const TraceInput& in, std::vector<Segment>& normal, std::vector<Segment>& highlighted);

}  // namespace NS_GRAPH
