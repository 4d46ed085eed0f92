// The statement splitter on a script of 100,000 statements (about 10 MB):
// one statement per line, and all of them on one line. Google Benchmark
// fits the time against the number of statements (it should say O(N));
// at the end the 10 MB run is printed as a ratio to the floor, a raw
// std::string::find loop over the same text that only cuts at ";".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/startup.h"
#include "sqltext/stmt_splitter.h"

namespace vyx {
namespace {

// n statements of about 100 bytes each, with a ";" and "--" in a literal
// and a comment after each statement: a "--" comment at the end of each
// line, or with one_line a block comment and no line breaks at all.
std::string make_script(int n, bool one_line) {
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * 110);
    for (int i = 0; i < n; ++i) {
        std::string id = std::to_string(i);
        text += "insert into orders (id, customer, note) values (" + id + ", 'cust " + id +
                "', 'a; b -- c');" + (one_line ? " /* row " + id + " */ " : " -- row " + id + "\n");
    }
    return text;
}

std::size_t split_all(const std::string& text) {
    stmt_cursor c;
    c.text = text;
    std::size_t count = 0;
    while (c.more()) {
        if (!get_next_sql_stmt(c).empty()) ++count;
    }
    return count;
}

std::size_t raw_find(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t p = text.find(';'); p != std::string::npos; p = text.find(';', p + 1)) ++count;
    return count;
}

void BM_split(benchmark::State& state, bool one_line) {
    sql_delim = ";";
    const std::string text = make_script(static_cast<int>(state.range(0)), one_line);
    for (auto _ : state) benchmark::DoNotOptimize(split_all(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_split, lines, false)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_split, one_line, true)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

template <typename F>
double best_seconds(F f) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f());
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

void print_ratio() {
    sql_delim = ";";
    const std::string text = make_script(100000, false);
    double ours = best_seconds([&] { return split_all(text); });
    double floor = best_seconds([&] { return raw_find(text); });
    std::printf("\n%.1f MB, 100000 statements: splitter %.3f s, raw find %.4f s, ratio %.1f\n",
                static_cast<double>(text.size()) / 1e6, ours, floor, ours / floor);
}

}  // namespace
}  // namespace vyx

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vyx::print_ratio();
    return 0;
}
