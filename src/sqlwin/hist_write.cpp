/*
 * Works out what a history file must contain when it is written back from a grid that holds just
 * its newest entries. history_unshown_entries re-reads the file for the older entries, and
 * history_file_text puts the newest of those before the grid's records. The other functions turn a
 * purge answer into a count, a record's date text into a time, and the grid's column order into a
 * string and back.
 */
#include "sqlwin/hist_write.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

#include "core/date_format.h"
#include "core/files.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "exec/history_file.h"
#include "exec/text_lines.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

// The split fills f from index 1, so the unused front element is dropped. Resizing to 12 first
// leaves 11 fields even for a short line, so f[4] and f[9] can be read without a length check.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f;
    split_simple(line, "\x03", 11, f, true, true);
    f.resize(12);
    f.erase(f.begin());
    return f;
}

// An entry the grid reader takes (the same test as history_read_grid).
bool is_entry(const std::vector<std::string>& f) {
    return f[0] != "save" && !trim(f[4]).empty() && parse_date_text(f[0]).has_value();
}

}  // namespace

std::vector<std::string> history_unshown_entries(const std::string& path) {
    const std::vector<std::string> lines = text_lines(read_file(path).text);
    std::vector<std::size_t> entry_lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (trim(l).empty() || l[0] == '\'') continue;
        if (is_entry(fields(l))) entry_lines.push_back(i);
    }
    const auto shown = static_cast<std::size_t>(history_rows_shown);
    if (entry_lines.size() <= shown) return {};
    // The file runs from oldest to newest, so the entries left out are the first ones: with 12
    // entries and 10 shown, the first 2.
    const std::size_t unshown = entry_lines.size() - shown;
    std::vector<std::string> out;
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < unshown; ++k) {
        out.push_back(lines[entry_lines[k]]);
        keys.push_back(fields(lines[entry_lines[k]])[9]);
    }
    // The "save" lines of those entries, wherever they stand.
    for (const std::string& l : lines) {
        if (l.rfind("save\x03", 0) != 0) continue;
        const std::vector<std::string> f = fields(l);
        // Searched from the newest back, so of two entries with the same key the later one takes
        // the line. A line that matches no key here is left out.
        for (std::size_t k = keys.size(); k-- > 0;)
            if (!keys[k].empty() && keys[k] == f[1]) {
                out[k] += crlf + l;
                break;
            }
    }
    return out;
}

std::string history_file_text(const std::vector<std::string>& unshown, std::size_t keep,
                              const std::vector<std::string>& records) {
    std::string text;
    // With 5 unshown entries and keep 2, from is 3, so the last two are written.
    const std::size_t from = unshown.size() > keep ? unshown.size() - keep : 0;
    for (std::size_t i = from; i < unshown.size(); ++i) text += unshown[i] + crlf;
    for (const std::string& r : records) text += r + crlf;
    return trim_blanks(text);
}

std::optional<std::int64_t> purge_count(const std::string& answer) {
    if (!is_numeric_text(answer)) return std::nullopt;
    const double v = std::nearbyint(numeric_value(answer));  // halves to even
    return v < 0 ? 0 : static_cast<std::int64_t>(v);
}

}  // namespace vyx

namespace vyx {

std::optional<date_time> history_date(const std::string& text) {
    const std::optional<date_parts> d = parse_date_text(text);
    if (!d) return std::nullopt;
    std::tm t{};
    // std::tm counts years from 1900 and months from 0.
    t.tm_year = d->year - 1900;
    t.tm_mon = d->month - 1;
    t.tm_mday = d->day;
    t.tm_hour = d->hour;
    t.tm_min = d->minute;
    t.tm_sec = d->second;
    // The parts are local time; -1 makes mktime work out whether daylight saving applies on that
    // date.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

}  // namespace vyx

namespace vyx {
namespace {

// Every column, hidden ones included, in display order.
std::vector<std::int32_t> columns_in_order(const platform::grid_model& grid) {
    std::vector<std::int32_t> cols;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) cols.push_back(c);
    // Stable, so columns with equal positions stay in column number order.
    std::stable_sort(cols.begin(), cols.end(), [&grid](std::int32_t a, std::int32_t b) {
        return grid.column(a).position < grid.column(b).position;
    });
    return cols;
}

}  // namespace

std::string history_column_order(const platform::grid_model& grid) {
    std::string text;
    for (std::int32_t c : columns_in_order(grid)) text += grid.column(c).key + ";";
    return text;
}

void history_apply_column_order(platform::grid_model& grid, const std::string& order) {
    std::vector<std::string> keys;
    const int n = split_simple(order, ";", 15, keys);
    for (int i = 1; i <= n; ++i) {
        const std::int32_t col = grid.find_column(keys[static_cast<std::size_t>(i)]);
        if (col == 0) return;
        // The order is read afresh for each key because the previous turn renumbered the columns.
        // From A, B, C, D the order "D;B;" gives D, A, B, C and then D, B, A, C.
        std::vector<std::int32_t> cols = columns_in_order(grid);
        cols.erase(std::find(cols.begin(), cols.end(), col));
        // The limit matters when a key is repeated: i - 1 can then pass the end of the list, and
        // the column goes last.
        cols.insert(cols.begin() + std::min<std::ptrdiff_t>(i - 1, std::ssize(cols)), col);
        for (std::size_t p = 0; p < cols.size(); ++p)
            grid.edit_column(cols[p]).position = static_cast<std::int32_t>(p + 1);
    }
}

}  // namespace vyx
