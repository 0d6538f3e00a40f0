// NS_GRAPH::C2DGraph: the spectrum display, a filled trace of dB over MHz with the channel band,
// band rectangles, grid, axis labels and a readout under the mouse. The spectrum thread feeds it
// through SetData and RequestRepaint; a wheel zoom and a click go to the owner as messages.
#pragma once

#include "graph/graph_core.h"

namespace NS_GRAPH {

constexpr int kSpectrumGraphId = 1;

inline GraphStyle SpectrumGraphStyle() { return GraphStyle{}; }

class C2DGraph : public GraphCore {
public:
    explicit C2DGraph(QWidget* parent = nullptr) : GraphCore(SpectrumGraphStyle(), kSpectrumGraphId, parent) {}

    using GraphCore::BandPointRange;
    using GraphCore::GetChannelCentre;
    using GraphCore::OnSmooth;
    using GraphCore::PeakOfRawTrace;
    using GraphCore::SetBands;
    using GraphCore::SetChannelBand;
    using GraphCore::SetMenuChooser;
    using GraphCore::SetPointFlags;
    using GraphCore::SetSmoothing;
    using GraphCore::SetView;
    using GraphCore::ShowChannelLines;
    using GraphCore::Smoothing;
};

}  // namespace NS_GRAPH
