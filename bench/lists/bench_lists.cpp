// The refresh after a switch to POCSAG: 10,000 pages added to the shown list in one tick. add_ms
// is the time on the user-interface thread from the call until the events the insertion causes
// (the view's layout, the repaint) have been handled; it must stay well under the 1 s refresh
// period, and under 100 ms so that the window never stalls. rows_per_second is the insertion
// rate that time gives. Runs on the offscreen platform, so no display is needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/mode_list_ctrl.h"

namespace {

constexpr int kPagesPerTick = 10000;  // the POCSAG table's capacity

std::vector<PocsagRow> Pages() {
    std::vector<PocsagRow> pages(kPagesPerTick);
    for (int i = 0; i < kPagesPerTick; ++i) {
        PocsagRow& p = pages[static_cast<std::size_t>(i)];
        p.code = std::to_string(1000000 + i * 7);
        p.time = "12:34:56";
        p.date = "04-03-2025";
        p.mode = "Alpha";
        p.type = "Message";
        p.bitRate = "1200";
        p.message = "Page number " + std::to_string(i) + ": please call the control room on extension 2417";
    }
    return pages;
}

// The application the lists need, made on first use on the offscreen platform unless another
// platform was asked for.
void EnsureApplication() {
    if (QApplication::instance()) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_lists";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
}

void BM_AddPocsagRowsInOneTick(benchmark::State& state) {
    EnsureApplication();
    CPocsagListCtrl list;
    list.InitList();
    list.resize(1200, 400);
    list.show();
    QApplication::processEvents();
    const std::vector<PocsagRow> pages = Pages();
    for (auto _ : state) {
        list.AddRows(pages);
        QApplication::processEvents();  // layout and repaint of the shown list
        state.PauseTiming();
        list.DeleteAllItems();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["add_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPagesPerTick, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_AddPocsagRowsInOneTick)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
