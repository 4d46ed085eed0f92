// Reading the history files into the history windows' grids, the explain
// id lookup, and the conversion of an older release's files.
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/date_format.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/history_entry.h"
#include "core/option_groups.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/history_file.h"
#include "exec/text_lines.h"
#include "platform/grid_types.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

using platform::grid_model;

// The file's lines.
std::vector<std::string> file_lines(const std::string& path, std::size_t max_lines = 0) {
    return text_lines(read_file(path).text, max_lines);
}

bool skipped_line(const std::string& line) {
    // The blank test comes first, so line[0] is read only when the line has a character.
    return trim(line).empty() || line[0] == '\'';
}

// The line's fields at chr(3), at most max of them, each trimmed of blanks.
std::vector<std::string> fields_of(const std::string& line, int max) {
    std::vector<std::string> f;
    split_simple(line, "\x03", max, f, true, true);
    // split_simple fills from index 1, so the padded size is max + 1, and dropping entry 0 leaves
    // indexes 0 to max - 1. A three-field "save" line read with max 11 thus has empty texts at 3
    // to 10, and callers may index without checking the length.
    f.resize(static_cast<size_t>(max) + 1);
    f.erase(f.begin());  // fields from 0
    return f;
}

std::string date_text(const date_parts& d, const std::string& format) {
    return format_date_parts(d, format);
}

date_time to_date_time(const date_parts& d) {
    std::tm t{};
    // A tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2. The -1 in
    // tm_isdst makes mktime work out daylight saving itself for the local time.
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.minute;
    t.tm_sec = d.second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// One entry of the SQL history file, with the results file a later "save"
// line gave it.
struct hist_row {
    // The 11 fields from 0, texts still coded; fill_sql_row decodes them, so entries too old to be
    // shown are never decoded.
    std::vector<std::string> f;
    date_parts when;
    std::string saved;
};

// Puts the file's fields into grid column order. n is the row, from 1, and also the sequence
// number in column 11 that sort_newest_first sorts on.
void fill_sql_row(grid_model& grid, std::int32_t n, const hist_row& e) {
    const std::vector<std::string>& f = e.f;
    const std::string cells[] = {date_text(e.when, "hh:nn"),
                                 f[5],
                                 hist_decode(f[4]),
                                 f[1],
                                 e.saved,
                                 hist_decode(f[2]),
                                 f[6],
                                 f[7],
                                 f[8],
                                 f[0],
                                 std::to_string(n),
                                 f[9],
                                 f[10],
                                 date_text(e.when, "yyyy-mm-dd")};
    for (std::int32_t c = 1; c <= 14; ++c) grid.set_cell(n, c, cells[c - 1]);
    if (!e.saved.empty()) grid.set_cell_style(n, 5, saved_results_style);
    grid.set_row_tag(n, std::to_string(n));
}

// Newest first, the first row current.
void sort_newest_first(grid_model& grid, std::int32_t seq_col) {
    // Numeric, as a descending sort by text would put 9 above 10.
    grid.edit_column(seq_col).sort = platform::sort_type::numeric;
    grid.sort_by_column(seq_col, platform::sort_order::descending);
    if (grid.row_count() > 0) grid.set_current(1, 1);
}

void prepare_grid(grid_model& grid, std::int32_t cols) {
    if (grid.col_count() < cols) grid.set_col_count(cols);
    grid.set_row_count(0);
    grid.edit_style(saved_results_style).picture = saved_results_style;
}

}  // namespace

void history_read_grid(const std::string& path, grid_model& grid) {
    std::vector<hist_row> rows;
    try {
        if (debug_on) write_debug("hist_read_start", path);
        std::vector<std::string> lines = file_lines(path);
        if (debug_on) write_debug("hist_read_len", std::to_string(lines.size()));
        prepare_grid(grid, 14);
        for (const std::string& line : lines) {
            if (skipped_line(line)) continue;
            std::vector<std::string> f = fields_of(line, 11);
            if (f[0] == "save") {
                // Searched from the newest entry back, so with a repeated key the latest one gets
                // the file. A key that no earlier line had leaves the "save" line without effect.
                for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                    if (it->f[9] != f[1]) continue;
                    it->saved = f[2];
                    break;
                }
                continue;
            }
            std::optional<date_parts> when = parse_date_text(f[0]);
            if (trim(f[4]).empty() || !when) continue;
            rows.push_back({std::move(f), *when, ""});
            // f has been moved from, so the entry's own field 3 is read back from the stored row;
            // a later "save" line may replace it.
            rows.back().saved = rows.back().f[3];
        }
    } catch (const std::exception& e) {
        report_error("history_read", e);
    }
    // A long file shows its newest entries.
    std::size_t first = rows.size() > static_cast<std::size_t>(history_rows_shown)
                            ? rows.size() - static_cast<std::size_t>(history_rows_shown)
                            : 0;
    // With 10500 entries first is 499, and entries 499 to 10499 fill rows 1 to 10001 in file
    // order. The size test above keeps the unsigned subtraction from wrapping.
    grid.set_row_count(static_cast<std::int32_t>(rows.size() - first));
    std::int32_t n = 0;
    for (std::size_t i = first; i < rows.size(); ++i) fill_sql_row(grid, ++n, rows[i]);
    if (debug_on) write_debug("hist_read_end", "lines=" + std::to_string(n));
    sort_newest_first(grid, 11);
}

void history_read_proc(const std::string& path, grid_model& grid, int dbnum) {
    std::int32_t n = 0;
    try {
        prepare_grid(grid, 11);
        for (const std::string& line : file_lines(path)) {
            if (skipped_line(line)) continue;
            std::vector<std::string> f = fields_of(line, 7);
            std::optional<date_parts> when = parse_date_text(f[0]);
            if (trim(f[4]).empty() || !when) continue;
            ++n;
            // Grows by 100 rows at a time instead of resizing for each record; the surplus is cut
            // after the loop.
            if (grid.row_count() < n) grid.set_row_count(grid.row_count() + 100);
            // The parameters go in twice: column 4 for reading, where "5|7|" shows as "5,7,", and
            // column 9 with its bars kept and line breaks restored.
            const std::string cells[] = {
                date_text(*when, "hh:nn"),
                f[6],
                qualify_name(user_naming_rules(), dbnum, f[3], f[4], false),
                replace_all(f[5], "|", ","),
                f[1],
                hist_decode(f[2]),
                f[3],
                f[4],
                hist_decode(f[5]),
                f[0],
                std::to_string(n)};
            for (std::int32_t c = 1; c <= 11; ++c) grid.set_cell(n, c, cells[c - 1]);
        }
    } catch (const std::exception& e) {
        report_error("history_read", e);
    }
    // Runs after a failure too, so the spare rows of the last step of 100 are dropped either way.
    grid.set_row_count(n);
    sort_newest_first(grid, 11);
}

std::string history_explainid(const std::string& id) {
    try {
        // An empty id would be found at once and match the first record whose explain id is blank.
        if (id.empty()) return "";
        std::string text = read_file(hist_file).text;
        // The raw text is searched, and only lines containing the id are split. A hit may lie in
        // another field, such as the SQL text, so field 7 must equal id before the line is taken.
        std::size_t at = text.find(id);
        while (at != std::string::npos) {
            std::size_t begin = text.rfind('\n', at);
            begin = begin == std::string::npos ? 0 : begin + 1;
            std::size_t end = text.find('\n', at);
            std::string line =
                text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> f = fields_of(line, 10);
            if (f[7] == id) return hist_decode(f[4]);
            // find returns npos for a start beyond the end of the text, so a hit near the end also
            // finishes the loop.
            at = text.find(id, at + 10);
        }
    } catch (const std::exception& e) {
        report_error("history_explainid", e);
    }
    return "";
}

void history_read() {
    if (debug_on) write_debug("history_read");
    try {
        std::vector<std::string> lines = file_lines(def_dir + "/history.vyx", 1000);
        std::error_code ec;
        // The old lines are already in memory, and an exception while reading them leaves
        // hist_file as it was. With ec given, a failing remove does not throw.
        std::filesystem::remove(hist_file, ec);
        // One entry serves all lines: each pass sets the nine members below, while key and
        // run_from keep their initial values.
        sql_hist_entry e;
        for (std::string line : lines) {
            line = trim(line);
            if (skipped_line(line)) continue;
            std::vector<std::string> f = fields_of(line, 10);
            if (trim(f[4]).empty()) continue;
            std::optional<date_parts> when = parse_date_text(f[0]);
            if (!when) return;  // a line that is not of this format ends the conversion
            e.run_time = to_date_time(*when);
            e.elapsed = f[1];
            e.result = hist_decode(f[2]);
            e.saved = f[3];
            e.sql = hist_decode(f[4]);
            e.database = f[5];
            e.query = f[6];
            e.expl = f[7];
            e.querytime = f[8];
            history_record_always(e);
        }
    } catch (const std::exception& e) {
        trace_error("history_read", e.what());
    }
}

void history_convert_proc() {
    try {
        std::vector<std::string> lines = file_lines(def_dir + "/historyproc.vyx", 1000);
        std::error_code ec;
        std::filesystem::remove(prochist_file, ec);
        for (const std::string& line : lines) {
            std::string t = trim(line);
            // Lines are copied without being parsed, so comment lines beginning "'" are carried
            // over too.
            if (!t.empty()) history_append(prochist_file, t);
        }
    } catch (const std::exception& e) {
        trace_error("history_convert_proc", e.what());
    }
}

}  // namespace vyx
