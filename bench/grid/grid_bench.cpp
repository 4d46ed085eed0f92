// The grid with a million rows of ten short columns, filled from memory:
// fill, sort by a numeric column, sort by a text column in the user's
// language (a million distinct texts, and 9,000), filter by "contains",
// group with a Sum, and
// opening the view and scrolling to the last row. Prints times (Google
// Benchmark) and the model's memory against the raw size of the text.
//
// Goals: fill under 1 s, each sort under 1 s, filter under 0.5 s, memory under
// twice the text; the view opens and reaches the last row at once.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QScrollBar>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"

namespace vyx::platform {
namespace {

constexpr std::int32_t rows = 1000000;
constexpr int cols = 10;

const std::array<const char*, 8> regions = {"north",  "south", "east",  "west",
                                            "centre", "coast", "hills", "islands"};
const std::array<const char*, 6> words = {"apple", "berry", "cherry", "date", "elder", "fig"};

// The cell texts of row r (0-based), kept for the fill.
std::array<std::string, cols> row_values(std::int32_t r) {
    char date[16];
    std::snprintf(date, sizeof date, "2024-%02d-%02d", r % 12 + 1, r % 28 + 1);
    char amount[24];
    std::snprintf(amount, sizeof amount, "%d.%02d",
                  static_cast<int>((static_cast<long long>(r) * 7919) % 100000), r % 100);
    return {std::to_string(r + 1),
            "C" + std::to_string(1000 + r % 9000),
            words[r % words.size()],
            regions[(r / 3) % regions.size()],
            amount,
            std::to_string(r % 500),
            date,
            r % 2 ? "Y" : "N",
            words[(r / 7) % words.size()] + std::string("s"),
            std::to_string(r % 97)};
}

long peak_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

std::size_t text_bytes = 0;

void fill(grid_model& g) {
    g.set_redraw(false);
    g.remove_all_columns();
    for (int c = 0; c < cols; ++c)
        g.add_column("c" + std::to_string(c + 1), "Col " + std::to_string(c + 1));
    g.edit_column(5).sort = sort_type::numeric;
    g.set_row_count(0);
    g.set_row_count(rows);
    text_bytes = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        auto v = row_values(r);
        for (int c = 0; c < cols; ++c) {
            text_bytes += v[c].size();
            g.set_cell(r + 1, c + 1, v[c]);
        }
    }
    g.set_redraw(true);
}

grid_model& shared_model() {
    static grid_model g;
    static bool filled = false;
    if (!filled) {
        fill(g);
        filled = true;
    }
    return g;
}

void BM_fill(benchmark::State& state) {
    long rss_before = peak_rss_kb();
    for (auto _ : state) {
        grid_model g;
        fill(g);
        state.counters["text_MB"] = static_cast<double>(text_bytes) / 1e6;
        state.counters["model_MB"] = static_cast<double>(g.memory_bytes()) / 1e6;
        state.counters["model_per_text"] =
            static_cast<double>(g.memory_bytes()) / static_cast<double>(text_bytes);
        state.counters["peak_rss_growth_MB"] =
            static_cast<double>(peak_rss_kb() - rss_before) / 1e3;
    }
}

void BM_sort_numeric(benchmark::State& state) {
    grid_model& g = shared_model();
    int order = sort_order::ascending;
    for (auto _ : state) {
        g.sort_by_column(5, order);
        order = order == sort_order::ascending ? sort_order::descending : sort_order::ascending;
    }
    g.sort_by_column(1, sort_order::none);
}

// Column 1 holds a million distinct texts, column 2 nine thousand.
void BM_sort_text(benchmark::State& state) {
    grid_model& g = shared_model();
    const auto col = static_cast<std::int32_t>(state.range(0));
    int order = sort_order::ascending;
    for (auto _ : state) {
        g.sort_by_column(col, order);
        order = order == sort_order::ascending ? sort_order::descending : sort_order::ascending;
    }
    g.sort_by_column(col, sort_order::none);
}

void BM_filter_contains(benchmark::State& state) {
    grid_model& g = shared_model();
    bool all_columns = state.range(0) == 1;
    for (auto _ : state) {
        g.remove_filter();
        g.add_filter_condition({"f", all_columns ? "" : "c3", filter_op::contains, "RRY"});
        benchmark::DoNotOptimize(g.apply_filter());
    }
    g.remove_filter();
}

void BM_group_sum(benchmark::State& state) {
    grid_model& g = shared_model();
    for (auto _ : state) {
        g.clear_groups();
        group_level level;
        level.col_key = "c4";
        level.calcs = {{calc_type::sum, "c5"}};
        g.edit_groups().push_back(level);
        g.refresh_groups();
        benchmark::DoNotOptimize(g.row_count());
    }
    state.counters["group_rows"] = static_cast<double>(g.row_count() - g.data_row_count());
    g.clear_groups();
}

void BM_view_open_and_scroll_to_end(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new grid_widget;
        fill(w->model());
        state.ResumeTiming();
        w->resize(900, 600);
        w->show();
        QApplication::processEvents();
        w->table()->scrollToBottom();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->table()->verticalScrollBar()->value());
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_fill)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_sort_numeric)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_sort_text)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(2)->Iterations(2);
BENCHMARK(BM_filter_contains)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(2);
BENCHMARK(BM_group_sum)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_view_open_and_scroll_to_end)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vyx::platform

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
