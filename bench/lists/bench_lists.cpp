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

#include "app/result_refresh.h"
#include "app/result_rows.h"
#include "decoders/paging/pocsag_message_table.h"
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

// The list as the window shows it, with its first layout done.
void ShowList(CPocsagListCtrl& list) {
    list.InitList();
    list.resize(1200, 400);
    list.show();
    QApplication::processEvents();
}

void BM_AddPocsagRowsInOneTick(benchmark::State& state) {
    EnsureApplication();
    CPocsagListCtrl list;
    ShowList(list);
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

// The whole tick as the main window runs it: the 10,000 changed pages copied out of a full table
// under its lock, turned into rows and added to the shown list, with the events that causes.
void BM_RefreshTickOfAFullPagingTable(benchmark::State& state) {
    EnsureApplication();
    CPocsagListCtrl list;
    ShowList(list);
    PocsagMessageTable table;
    std::vector<PocsagMessageTable::Row> changed;
    const std::vector<PocsagRow> pages = Pages();
    for (auto _ : state) {
        state.PauseTiming();
        table.Restart();
        for (const PocsagRow& p : pages)
            table.Append([&p](PocsagMessageRecord& r) {
                r.code.Set(p.code);
                r.time.Set(p.time);
                r.date.Set(p.date);
                r.message = p.message;
            });
        list.DeleteAllItems();
        QApplication::processEvents();
        state.ResumeTiming();
        app::ShowChangedRecords(table, changed, list, app::PocsagRowOf, app::PocsagRowOf, [](const PocsagRow&) {});
        QApplication::processEvents();
    }
    if (list.RowCounter() != kPagesPerTick) state.SkipWithError("the tick did not show every page");
    state.counters["tick_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_RefreshTickOfAFullPagingTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddPocsagRowsInOneTick)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
