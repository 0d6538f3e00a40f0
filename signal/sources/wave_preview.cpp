/*
 * Thins a loaded recording to evenly spaced points, tracks their extremes and passes both to the
 * time graph. An empty point list is the signal that there is nothing to draw, and the graph is
 * then left untouched.
 */
#include "signal/sources/wave_preview.h"

namespace sources {

WavePreview BuildWavePreview(const CWave& wave, std::uint64_t valueCount) {
    WavePreview p;
    p.smallest = 1000.0;
    p.largest = -1000.0;
    // The integer step is 0 below 10,000 values, which the test below turns into no points; 25,000
    // values give a step of 2 and 12,500 points.
    const std::uint64_t d = valueCount / kPreviewPoints;
    const int bits = wave.BitsPerSample();
    const std::uint64_t bytesPerValue = bits == 16 ? 2 : bits == 8 ? 1 : 0;
    // The count comes from the caller, so it is checked against the stored bytes before it bounds
    // the indexing.
    if (d > 0 && bytesPerValue > 0 && valueCount <= wave.DataBytes() / bytesPerValue) {
        const std::uint8_t* data = wave.Data().data();
        p.points.reserve(static_cast<std::size_t>(valueCount / d + 1));
        for (std::uint64_t i = 0; i < valueCount; i += d) {
            double v;
            if (bytesPerValue == 2) {
                const auto raw = static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
                v = static_cast<std::int16_t>(raw);
            } else {
                v = data[i];
            }
            p.points.push_back(v);
            if (v < p.smallest) p.smallest = v;
            if (v > p.largest) p.largest = v;
        }
    }
    // Widen both ends away from the data: the low end down, the high end up, whatever their signs.
    const double s = p.smallest > 0 ? 1.0 : -1.0;
    const double t = p.largest > 0 ? 1.0 : -1.0;
    // A smallest value of -200 gives -210 and one of 100 gives 95.
    p.low = p.smallest * (1.0 - kPreviewMargin * s);
    p.high = p.largest * (1.0 + kPreviewMargin * t);
    return p;
}

bool DrawWavePreview(ITimePreview& graph, const CWave& wave, std::uint64_t valueCount) {
    const WavePreview preview = BuildWavePreview(wave, valueCount);
    if (preview.points.empty()) return false;
    const int n = static_cast<int>(preview.points.size());
    graph.SetPointCount(n, true);
    graph.SetData(preview.points.data(), 0, n);
    graph.SetYRange(preview.low, preview.high);
    if (graph.TakeRepaintRequest()) graph.Invalidate();
    return true;
}

}  // namespace sources
