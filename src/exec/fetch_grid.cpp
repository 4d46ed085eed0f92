#include "exec/fetch_grid.h"

#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/plural_text.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_helpers.h"
#include "odbc/fetch.h"
#include "odbc/native_value.h"
#include "odbc/result_buffers.h"
#include "odbc/type_codes.h"
#include "odbc/value_text.h"
#include "sqltext/sql_types.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

using platform::grid_model;
using steady = std::chrono::steady_clock;

// Times of the loop's parts, measured only with the debug trace on.
struct loop_timing {
    double body = 0, grow = 0, set_data = 0, events = 0, resize = 0;
};

void new_columns(grid_model& grid, const result_buffers& described, int count, bool for_window) {
    grid.remove_all_columns();
    grid_setup_result(grid, for_window);
    // The rows of an earlier fill go with their identities: nothing that
    // held one of them finds a new row in its place.
    grid.set_row_count(0);
    grid.set_row_count(100);
    grid.set_redraw(false);
    std::vector<result_col_class> classes;
    for (int k = 1; k <= count; ++k) {
        const result_col& rc = described.cols[static_cast<size_t>(k)];
        grid.add_column(std::to_string(k), rc.name);
        classes.push_back(
            {std::string(1, get_type_class(rc.sql_type)), rc.col_size, rc.display_scale});
    }
    grid_set_col_types(grid, true, classes);
    grid_set_limits(grid);
}

// The next row count: a quarter more (at least 1000 rows), cut to the row
// limit for a fresh grid, plus 10. The rows not filled are cut off at the
// end of the fetch, which costs only those rows.
std::int32_t grown_rows(std::int32_t current, std::int32_t row_limit, bool append) {
    std::int64_t n = current + std::max<std::int64_t>(current / 4, 1000);
    if (!append && n > row_limit) n = row_limit;
    return static_cast<std::int32_t>(std::min<std::int64_t>(n + 10, 2147483647));
}

// entry_count: the rows the statement had fetched before this call;
// fetched: the rows it has fetched now.
std::string done_text(std::int32_t entry_count, std::int32_t fetched, std::int32_t added,
                      bool limit_hit) {
    if (entry_count == 0)
        return (limit_hit && added > 0 ? "First " : "") + plural_text("row", added) + " displayed";
    if (entry_count == fetched) return "No more rows retrieved";
    return "Rows " + std::to_string(entry_count + 1) + " to " + std::to_string(fetched) +
           " retrieved";
}

void trace_timing(const statement_timing& st, const loop_timing& t) {
    auto s = [](double v) { return std::to_string(v); };
    float total = static_cast<float>(st.elapsed_secs());
    write_debug("Timing info: Elapsed=" + format_secs(total) + " Prepare=" + s(st.exec_secs) +
                " Execute=" + s(st.fetch_secs) + " Total Data Fetch=" + s(st.fetch_loop_secs) +
                " SQLFetch (fetching data from database)=" + s(st.fetch_call_secs) +
                " SQLFetch (formatting data)=" + s(st.convert_secs) +
                " SQLGetData (fetching data from database)=" + s(st.getdata_secs) +
                " SQLGetData (formatting data)=" + s(st.getone_secs) + " Tot Grid Display=" +
                s(t.body) + " Grid SetRows=" + s(t.grow) + " Grid SetData=" + s(t.set_data) +
                " Grid DoEvents=" + s(t.events) + " Grid Resize=" + s(t.resize));
}

}  // namespace

namespace {

// What the loop leaves for the finish steps.
struct fill_state {
    std::int32_t i = 0;  // grid rows filled, earlier rows of an append included
    std::int32_t j = 0;  // rows added by this call
    bool first_paint = false;
    bool place_shown = false;
    loop_timing timing;
};

// Prepares the grid for the result: after its rows, a fresh set of
// columns, or its own columns kept. Returns the first row index.
std::int32_t prepare_grid(grid_fetch& f) {
    grid_model& grid = *f.grid;
    if (f.append) {
        std::int32_t i = grid.row_count();
        if (grid.col_count() < f.col_count) grid.set_col_count(f.col_count);
        // One empty row between results; more rows of the same result
        // (start_row 2 or more) follow on directly.
        if (f.options.display_blank_line && i > 0 && f.start_row < 2) grid.set_row_count(++i);
        return i;
    }
    if (f.start_row < 2) {
        new_columns(grid, f.st->result, f.col_count, f.window != nullptr);
        if (f.window) f.window->check_font();
        return 0;
    }
    grid.set_row_count(0);
    f.col_count = grid.col_count();
    return 0;
}

// The every-100-rows step: the first paint, window events, the abort test
// and the window's progress. True when the user aborted.
bool every_hundred(grid_fetch& f, fill_state& s, status_text* progress, steady::time_point start) {
    grid_model& grid = *f.grid;
    data_window* w = f.window;
    if (display_while_fetching && s.i == 100) {
        grid.autosize_columns(1.4);
        s.first_paint = true;
        grid.edit_appearance().max_row_height = max_row_height;
        grid_set_row_heights(grid, w && variable_row_height, min_row_height);
        grid.set_redraw(true);
        grid.edit_appearance().visible = true;
        grid.set_top_row(1);
        grid.set_current(1, grid.current_col());
    }
    current_host().pump_events();
    if (!display_while_fetching && s.i == 100) grid.set_redraw(false);
    if (abort_flag) return true;
    if (w) {
        double secs = secs_since(start);
        if (secs > 1 && progress) w->set_message(progress->text());
        if (secs > 5 && !s.place_shown) {
            w->show_abort_place();
            s.place_shown = true;
        }
    }
    return false;
}

// A floating-point value shows fewer digits than it holds (a double 15, a
// single 7): the cell keeps the shortest text that reads back as the same
// number as its whole value, so that the statements that write or find the
// row (held_value) have the value as the database holds it, not the
// rounded one the grid shows.
void keep_whole_float(grid_model& grid, std::int32_t row, int col, std::string_view cell,
                      const native_value& number) {
    if (number.what != native_value::kind::real && number.what != native_value::kind::single)
        return;
    thread_local std::string whole;
    format_round_trip_to(whole, number.real, number.what == native_value::kind::single);
    if (whole.size() == cell.size() &&
        std::equal(whole.begin(), whole.end(), cell.begin(),
                   [](char w, char c) { return w == c || (w == '.' && c == ','); }))
        return;
    grid.set_cell_whole_value(row, col, whole);
}

// A value of a column the driver reads as text whose values come with
// their storage class (statement::blobs_marked: SQLite's column of no
// declared type, an expression): the cell keeps the type of an integer, a
// REAL or a blob, so that the statements that write or find the row write
// it as a value of that class, not as a text of its digits.
// A REAL's whole value is the text SQLite reads back as a REAL ("3.0", not
// "3", which it would keep as an integer). A text of a column described as
// a number, a truth value or bytes (col_type: a declared NUMERIC, BOOLEAN
// or BLOB) is a text; in a date or time column one that begins with a
// digit is the column's own (a date in the display's format goes back in
// the connection's), any other ("abc") a text, not a date expression.
bool text_of_other_kind(std::string_view cell, int col_type) {
    const char kind = get_type_class(col_type);
    if (kind == 'D' || kind == 'T' || kind == 'S')
        return cell.empty() || !std::isdigit(static_cast<unsigned char>(cell[0]));
    return kind == 'B' || kind == 'Y' || kind == 'N';
}

// A REAL that keep_storage_class gives its literal as its whole value.
bool finite_real(const native_value& number) {
    return number.what == native_value::kind::real && !std::isinf(number.real);
}

void keep_storage_class(grid_model& grid, std::int32_t row, int col, std::string_view cell,
                        value_kind kind, const native_value& number, int col_type) {
    const bool real = kind == value_kind::text && number.what == native_value::kind::real;
    const bool text = kind == value_kind::text && number.what == native_value::kind::none &&
                      text_of_other_kind(cell, col_type);
    const std::int16_t type =
        kind == value_kind::bytes || kind == value_kind::cut ? std::int16_t{SQL_LONGVARBINARY}
        : real                                               ? std::int16_t{SQL_DOUBLE}
        : kind == value_kind::text && number.what == native_value::kind::integer
            ? std::int16_t{SQL_BIGINT}
        : text ? std::int16_t{SQL_VARCHAR}
               : std::int16_t{0};
    if (type == 0) return;
    grid.set_cell_value_type(row, col, type);
    // An infinity has no digits: its literal is made from the text shown.
    if (!real || !finite_real(number)) return;
    thread_local std::string whole;
    real_literal_text(whole, number.real);
    grid.set_cell_whole_value(row, col, whole == cell ? std::string_view() : whole);
}

// Puts the current row into grid row s.i; numbers (1-based) holds the
// numbers the fetch handed over beside their texts.
void store_row(grid_fetch& f, fill_state& s, int n, const std::vector<native_value>& numbers) {
    grid_model& grid = *f.grid;
    const bool timed = debug_on;
    if (s.i >= grid.row_count()) {
        auto t = timed ? steady::now() : steady::time_point{};
        grid.set_row_count(std::max(grown_rows(grid.row_count(), f.row_limit, f.append), s.i));
        if (timed) s.timing.grow += secs_since(t);
    }
    auto t = timed ? steady::now() : steady::time_point{};
    // The row's texts as the grid shows them, stored in one call.
    thread_local std::vector<std::string_view> cells;
    thread_local std::vector<std::pair<int, std::string>> kept_bytes;
    cells.resize(static_cast<std::size_t>(n));
    kept_bytes.clear();
    const bool nul_blank = f.options.display_nul_blank, rtrim = f.options.display_rtrim;
    result_buffers& res = f.st->result;
    for (int k = 1; k <= n; ++k) {
        std::string& v = res.row[static_cast<size_t>(k)];
        // Bytes shown as characters whose NUL bytes the display turns into
        // blanks, or whose last blanks it cuts, and a text holding a NUL
        // shown so: the cell keeps the value itself as its whole value, for
        // the editors, the statements that write the row and the exports.
        const bool nul_shown = nul_blank && v.find('\0') != std::string::npos;
        if ((nul_shown || (rtrim && !v.empty() && v.back() == ' ')) &&
            static_cast<size_t>(k) < res.cols.size() &&
            (res.kind(k) == value_kind::bytes ||
             is_binary_type(res.cols[static_cast<size_t>(k)].sql_type) ||
             (nul_shown && res.kind(k) == value_kind::text)))
            kept_bytes.emplace_back(k, v);
        if (nul_blank) std::replace(v.begin(), v.end(), '\0', ' ');
        std::string_view cell = v;
        if (rtrim) cell = cell.substr(0, cell.find_last_not_of(' ') + 1);
        cells[static_cast<size_t>(k - 1)] = cell;
    }
    grid.set_row_cells(s.i, cells.data(), n);
    std::string audit_line;
    const bool audit_row = audit_results && s.i < audit_maxrows;
    std::size_t next_bytes = 0;
    const std::vector<bool>& marked = f.st->blobs_marked;
    for (int k = 1; k <= n; ++k) {
        const std::string_view cell = cells[static_cast<size_t>(k - 1)];
        const value_kind kind = res.kind(k);
        if (kind == value_kind::null) grid.set_cell_null(s.i, k, true);
        // A value marked with its storage class gets its whole value from
        // keep_storage_class alone: a finite REAL's literal there takes the
        // place of the shortest text kept here.
        const bool class_kept = static_cast<size_t>(k) < marked.size() &&
                                marked[static_cast<size_t>(k)] &&
                                static_cast<size_t>(k) < numbers.size();
        if (kind == value_kind::text && static_cast<size_t>(k) < numbers.size() &&
            !(class_kept && finite_real(numbers[static_cast<size_t>(k)])))
            keep_whole_float(grid, s.i, k, cell, numbers[static_cast<size_t>(k)]);
        if (class_kept)
            keep_storage_class(grid, s.i, k, cell, kind, numbers[static_cast<size_t>(k)],
                               res.cols[static_cast<size_t>(k)].sql_type);
        if (next_bytes < kept_bytes.size() && kept_bytes[next_bytes].first == k) {
            const std::string& bytes = kept_bytes[next_bytes++].second;
            if (!bytes.empty() && (kind == value_kind::text || kind == value_kind::bytes) &&
                cell != bytes)
                grid.set_cell_whole_value(s.i, k, bytes);
        }
        // A cut value keeps its whole text for the value viewer, and is
        // never edited from the part it shows.
        if (kind == value_kind::cut) {
            grid.set_cell_whole_value(s.i, k, res.whole[static_cast<size_t>(k)]);
            grid.set_cell_read_only(s.i, k, true);
        }
        if (audit_row) audit_line += std::string(cell) + (k < n ? "," : "");
    }
    if (timed) s.timing.set_data += secs_since(t);
    if (audit_row) write_audit(f.dbnum, audit_line, false);
}

// The fetch loop; returns the status text.
std::string fill_rows(grid_fetch& f, fill_state& s, status_text* progress,
                      const abort_button& abort, steady::time_point start) {
    const std::int32_t entry_count = f.st->counts.rows_fetched;
    const int n = f.col_count;
    fetch_options opts = f.options;
    opts.rtrim = opts.display_rtrim;
    opts.lengths = show_lengths;
    opts.ebcdic = opts.display_ebcdic;
    opts.display = true;
    std::vector<native_value> numbers;
    opts.numbers = &numbers;
    wait_ui ui{progress != nullptr, [&abort] {
                   if (abort) abort(true);
               }};
    std::string err;
    bool aborted = false;
    int rc = fetch_next_row(f.dbnum, *f.st, n, err, &ui, opts);
    while (s.j < f.row_limit && (rc == fetch_row || rc == fetch_error_row)) {
        auto body_start = debug_on ? steady::now() : steady::time_point{};
        ++s.i;
        ++s.j;
        store_row(f, s, n, numbers);
        if (s.i % 100 == 0) {
            auto e = debug_on ? steady::now() : steady::time_point{};
            aborted = every_hundred(f, s, progress, start);
            if (debug_on) s.timing.events += secs_since(e);
        }
        if (debug_on) s.timing.body += secs_since(body_start);
        if (aborted || s.j == f.row_limit) break;
        if (abort_flag) {
            aborted = true;
            break;
        }
        rc = fetch_next_row(f.dbnum, *f.st, n, err, &ui, opts);
    }
    if (f.last_row) {
        f.last_row->clear();
        const std::vector<std::string>& values = f.st->result.row;
        const auto kept = std::min(static_cast<size_t>(n) + 1, values.size());
        if (s.j > 0)
            f.last_row->assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    if (aborted) {
        abort_flag = false;
        return "Query aborted after " + std::to_string(s.i) + " rows";
    }
    if (!err.empty()) return err;
    f.fetch_ok = true;
    f.limit_hit = s.j == f.row_limit;
    return done_text(entry_count, f.st->counts.rows_fetched, s.j, f.limit_hit);
}

}  // namespace

std::string get_data_odbc(grid_fetch& f) {
    grid_model& grid = *f.grid;
    data_window* w = f.window;
    f.fetch_ok = f.limit_hit = false;
    status_text* progress = f.status;
    abort_button abort = f.abort;
    if (w) {
        w->fetch_begin();
        if (f.abort) f.abort(false);
        std::string caller_text = f.status ? f.status->text() : "";
        w->set_message(caller_text);
        progress = &w->status_bar();
        progress->set_text(caller_text);
        abort = [w](bool on) { w->enable_abort(on); };
        grid.edit_appearance().visible = false;
        grid.edit_appearance().caption.clear();
        current_host().pump_events();
    }
    abort_flag = false;
    const auto start = f.st ? fetch_clock_start(*f.st) : steady::now();
    if (abort) abort(true);
    fill_state s;
    std::string text;
    try {
        if (f.col_count != -1) {
            if (f.window) f.window->grid_font_pending = true;
            s.i = prepare_grid(f);
            if (f.col_count > 0) grid.edit_appearance().max_col_width = max_col_width;
            if (audit_results) {
                std::string names;
                for (int k = 1; k <= f.col_count; ++k)
                    names = append_sep(names, f.st->result.name(k), ",");
                write_audit(f.dbnum, names, false);
            }
            text = fill_rows(f, s, progress, abort, start);
        }
    } catch (const std::exception& e) {
        report_error("get_data_odbc", e);
        text = std::string("Error displaying data: ") + e.what();
    }
    if (w) w->fetch_end(s.place_shown);
    grid.set_row_count(s.i);
    auto r = debug_on ? steady::now() : steady::time_point{};
    grid_finish_fill(grid, !s.first_paint, f.start_row);
    if (debug_on) s.timing.resize = secs_since(r);
    if (f.st) {
        f.st->timing.fetch_loop_secs = secs_since(start);
        if (debug_on) trace_timing(f.st->timing, s.timing);
    }
    if (abort) abort(false);
    current_host().restore_cursor();
    return text;
}

}  // namespace vyx
