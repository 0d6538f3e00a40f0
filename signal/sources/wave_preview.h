#pragma once
// The time-domain preview of a loaded recording: every d-th sample value, d = values / 10,000, so
// that 10,000 to 19,999 points result, and the y range that shows them all with a 5 % margin; and
// handing it to the time graph.

#include <cstdint>
#include <vector>

#include "signal/sources/stream_owner.h"
#include "signal/sources/wave_reader.h"

struct WavePreview {
    std::vector<double> points;
    double smallest = 0.0;
    double largest = 0.0;
    double low = 0.0;   // y range
    double high = 0.0;
};

namespace sources {

inline constexpr std::uint64_t kPreviewPoints = 10000;
inline constexpr double kPreviewMargin = 0.05;

// The preview of the first valueCount values of wave (8-bit files as unsigned 0..255, 16-bit files
// as signed values). No points when valueCount < 10,000 or the depth is neither 8 nor 16 bits. The
// smallest value starts from 1000 and the largest from -1000.
WavePreview BuildWavePreview(const CWave& wave, std::uint64_t valueCount);

// Builds the preview and, when it has points, gives the graph its point count (reset), the points
// from index 0 and the y range, and repaints the graph if it asks for it. True when points were drawn.
bool DrawWavePreview(ITimePreview& graph, const CWave& wave, std::uint64_t valueCount);

}  // namespace sources
