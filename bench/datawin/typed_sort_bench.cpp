// The type-aware sort of a Data Display window's grid (numbers and dates
// by value, the null text last) over 1,000,000 rows: a numeric text column
// with nulls and a date column, each against the grid's plain numeric sort
// of the same column in the same run. Goal: at most 2 times. Nothing is
// asserted.
//
// Usage: typed_sort_bench [rows]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datawin/sort_keys.h"
#include "platform/grid_model.h"

using namespace vyx;
using namespace vyx::platform;

namespace {

// Column 3 holds each row's place in the fill: sorting by it first gives
// every timed sort the same unsorted rows.
double secs_of(grid_model& g, std::int32_t col) {
    g.sort_by_column(3, sort_order::ascending);
    const auto start = std::chrono::steady_clock::now();
    g.sort_by_column(col, sort_order::ascending);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g.sort_by_column(col, sort_order::none);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    grid_model g;
    g.add_column("1", "Amount");
    g.add_column("2", "Day");
    g.add_column("3", "Place");
    g.edit_column(3).sort = sort_type::numeric;
    g.set_row_count(rows);
    std::uint32_t seed = 12345;
    for (std::int32_t r = 1; r <= rows; ++r) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t v = seed >> 8;
        g.set_cell(
            r, 1,
            v % 10 == 0 ? "(null)" : std::to_string(v % 100000) + "." + std::to_string(v % 100));
        g.set_cell(r, 3, std::to_string(r));
        g.set_cell(r, 2,
                   std::to_string(1990 + v % 30) + "-" + std::to_string(1 + v % 12) + "-" +
                       std::to_string(1 + v % 28));
    }
    for (std::int32_t c : {1, 2}) {
        g.edit_column(c).sort = c == 1 ? sort_type::numeric : sort_type::date;
        g.set_typed_key(nullptr);
        const double plain = secs_of(g, c);
        g.edit_column(c).sort = sort_type::by_type;
        const char cls = c == 1 ? 'N' : 'D';
        g.set_typed_key([cls](std::int32_t) { return typed_sort_key_fn(cls); });
        const double typed = secs_of(g, c);
        std::printf(
            "%s column, %d rows: type-aware sort %.3f s, plain sort %.3f s, "
            "ratio %.2f (goal at most 2)\n",
            c == 1 ? "numeric text" : "date", rows, typed, plain, typed / plain);
    }
    return 0;
}
