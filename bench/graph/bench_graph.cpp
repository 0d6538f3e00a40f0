// A full paint of each graph window at 1890 x 465 pixels, through the off-screen surface, as the
// spectrum thread's 25 lines per second ask for. paint_ms is the time of one paint; realtime_ratio
// is the paint rate the window sustains on one core over the 25 paints per second it must keep up
// with. Runs on the offscreen platform, so no display is needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graph/mem_dc.h"
#include "graph/scatter.h"
#include "graph/spectrum_graph.h"
#include "graph/time_graph.h"
#include "graph/waterfall.h"

namespace {
using namespace NS_GRAPH;

const QSize kSize(1890, 465);
constexpr double kLinesPerSecond = 25.0;
constexpr int kSpectrumPoints = 4096;
constexpr int kTimePoints = 19999;  // the most a file preview can hold

// A small congruential generator with a given seed, so that each run paints the same lines. The
// unsigned product wraps round, which is well defined.
std::vector<double> NoisySpectrum(int n, unsigned seed) {
    std::vector<double> v(static_cast<std::size_t>(n));
    unsigned s = seed;
    for (int i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        // The 15 bits taken give 0 to 32767, hence levels from -95 to -70. They come from the
        // upper half because the low bits of such a generator repeat after a short period.
        v[static_cast<std::size_t>(i)] = -95.0 + 25.0 * ((s >> 16) & 0x7FFF) / 32767.0;
    }
    v[static_cast<std::size_t>(n / 3)] = -20.0;  // a carrier
    return v;
}

template <typename Window>
void Paint(Window& w, QImage& screen, QImage& store) {
    // The painter is declared before the surface so that it is destroyed after it; the surface
    // refers to it for its whole life. The store belongs to the caller, which hands over the same
    // image on every paint.
    QPainter target(&screen);
    CMyMemDC surface(target, QRect(QPoint(0, 0), kSize), &store);
    w.render(surface.Painter(), kSize);
}

void Report(benchmark::State& state) {
    // kInvert turns paints per millisecond into milliseconds per paint. 500 paints in 2 s give 4
    // ms, and a realtime_ratio of 500 / 25 / 2 = 10, as 4 ms is a tenth of the 40 ms between
    // lines.
    state.counters["paint_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_ratio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / kLinesPerSecond, benchmark::Counter::kIsRate);
}

void BM_SpectrumGraphPaint(benchmark::State& state) {
    C2DGraph g;
    g.resize(kSize);
    g.SetYRange(-95.0, 20.0);
    g.SetXRange(100.0, 101.024);
    g.SetPointCount(kSpectrumPoints, true);
    g.SetChannelBand(100.4, 100.45);
    g.ShowChannelLines(true);
    g.SetBands({{100.4, 100.45}});
    std::vector<int> flags(kSpectrumPoints, 0);
    // The band is turned into point indexes, so the x range, the point count and the band have to
    // be set first. The second index is one past the last flagged point.
    const auto band = g.BandPointRange();
    for (int i = band.first; i < band.second; ++i) flags[static_cast<std::size_t>(i)] = 1;
    g.SetPointFlags(flags.data(), kSpectrumPoints);
    QMouseEvent move(QEvent::MouseMove, QPointF(700, 200), QPointF(700, 200), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers at once, without an event loop, so the graph has handled the pointer
    // position before the first paint.
    QApplication::sendEvent(&g, &move);
    // Two different lines take turns, so that no paint repeats the data of the one before.
    std::vector<double> lines[2] = {NoisySpectrum(kSpectrumPoints, 1), NoisySpectrum(kSpectrumPoints, 2)};
    QImage screen(kSize, QImage::Format_RGB32), store;
    int k = 0;
    for (auto _ : state) {
        std::vector<double>& line = lines[k++ & 1];
        g.SetData(line.data(), 0, kSpectrumPoints);
        Paint(g, screen, store);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_TimeGraphPaint(benchmark::State& state) {
    C2DTimeGraph t;
    t.resize(kSize);
    t.SetYRange(-16384.0, 16384.0);
    t.SetXRange(0.0, 10000.0);
    t.SetPointCount(kTimePoints, true);
    std::vector<double> samples(kTimePoints);
    for (int i = 0; i < kTimePoints; ++i) samples[static_cast<std::size_t>(i)] = 12000.0 * std::sin(i * 0.37);
    t.SetData(samples.data(), 0, kTimePoints);
    QImage screen(kSize, QImage::Format_RGB32), store;
    double position = 0.0;
    for (auto _ : state) {
        // The samples stay the same and only the position moves, in steps of 0.001. The test comes
        // before the step, so the position can pass 1.0 slightly before it returns to 0.
        position = position > 1.0 ? 0.0 : position + 0.001;
        t.SetPosition(position);
        Paint(t, screen, store);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_WaterfallPaint(benchmark::State& state) {
    double now = 0.0;
    CWaterfall w(nullptr, [&now] { return now; });
    w.resize(kSize);
    w.SetRange(100.0, 101.024);
    w.SetPointCount(kSpectrumPoints);
    w.SetScale(-130.0, 0.0);
    std::vector<double> lines[2] = {NoisySpectrum(kSpectrumPoints, 3), NoisySpectrum(kSpectrumPoints, 4)};
    QImage screen(kSize, QImage::Format_RGB32), store;
    Paint(w, screen, store);  // creates the history
    int k = 0;
    for (auto _ : state) {
        w.SetLine(lines[k++ & 1].data(), kSpectrumPoints);
        now += 1000.0 / kLinesPerSecond;  // rows due as at 25 lines per second
        Paint(w, screen, store);
        benchmark::ClobberMemory();
    }
    Report(state);
}

// The scatter window at its size in the main dialog, holding what the STANAG 4285 placeholder
// queues within one lifetime: ten sets of 4096 points (one every 10 ms). Its repaint timer asks for
// 1000 / kScatterRepaintMs paints per second, which realtime_ratio is measured against.
void BM_ScatterPaint(benchmark::State& state) {
    const QSize size(100, 100);
    std::uint32_t now = 1000;
    C2DScatter s(nullptr, [&now] { return now; });  // time stands still: no set expires
    s.resize(size);
    s.SetRanges({-8192.0, 8192.0, -8192.0, 8192.0});
    constexpr int kSets = static_cast<int>(kScatterLifetimeMs / 10);
    constexpr int kPointsPerSet = 4096;
    unsigned r = 7;
    std::vector<double> x(kPointsPerSet), y(kPointsPerSet);
    for (int k = 0; k < kSets; ++k) {
        for (int i = 0; i < kPointsPerSet; ++i) {
            r = r * 1103515245u + 12345u;
            x[static_cast<std::size_t>(i)] = 8192.0 - static_cast<double>((r >> 16) % 16384);
            r = r * 1103515245u + 12345u;
            y[static_cast<std::size_t>(i)] = 8192.0 - static_cast<double>((r >> 16) % 16384);
        }
        s.AddPoints(x.data(), y.data(), kPointsPerSet);
    }
    QImage screen(size, QImage::Format_RGB32), store;
    for (auto _ : state) {
        QPainter target(&screen);
        CMyMemDC surface(target, QRect(QPoint(0, 0), size), &store);
        s.render(surface.Painter(), size);
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(s.Queue().PointCount());
    state.counters["paint_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_ratio"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kScatterRepaintMs / 1000.0, benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK(BM_SpectrumGraphPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeGraphPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaterfallPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform when constructed. A value already
    // set by the user is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt is shown only the program name, so the benchmark's own options are left for Initialize.
    // QApplication keeps a reference to this count, so it must live as long as app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
