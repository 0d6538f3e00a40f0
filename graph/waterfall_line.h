// One spectrum line of the waterfall as a row of pixels (DrawLine): each visible bin becomes a
// cell of its colour; with more bins than pixels each pixel shows the largest bin it covers.
#pragma once

#include <cstdint>

#include "graph/waterfall_colours.h"

namespace NS_GRAPH {

struct WaterfallScale {
    double low = 0.0;   // dB at the bottom of the colour scale
    double high = 0.0;  // dB at the top
    int offset = 0;     // added to every colour index
};

// Number of scale divisions that set the drawing threshold: values more than 20 divisions below
// the top are left undrawn.
constexpr int kScaleDivisions = 3;
constexpr int kDrawnSteps = 20;

// Writes the cells of bins first .. last-1 of values[0 .. count-1] into row[0 .. width-1];
// pixels of undrawn cells keep what row held. The bin window is clamped to 0..count.
void BuildWaterfallRow(const double* values, int count, int first, int last, const WaterfallScale& scale,
                       const ColourTable& table, int width, std::uint32_t* row);

}  // namespace NS_GRAPH
