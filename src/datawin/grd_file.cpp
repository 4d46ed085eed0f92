/*
 * Saves a result grid as text with a tab between items and CR LF between lines, and reads such a
 * file back into a grid. The file holds a header line, a line of column widths and a line of
 * captions, then one line per data row, and the reader relies on that order. The writer collects
 * the whole text in memory and lets events in as it goes, so an abort or a change of the rows ends
 * the save before the file is touched. The reader splits a line first and unescapes its items
 * afterwards, and leaves the grid alone until the first three lines have proved usable.
 */
#include "datawin/grd_file.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "datawin/totals.h"
#include "platform/grid_value.h"

namespace vyx {

using platform::grid_model;

namespace {

void say(status_text* status, const std::string& text) {
    if (status) status->set_text(text);
}

// Splits at every TAB; a trailing TAB gives a last empty item.
std::vector<std::string_view> split_tabs(std::string_view line) {
    // The items are views into line, so its text must outlive them. "a", two tabs and "b" give
    // three items, the middle one empty; an empty line gives one empty item.
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            items.push_back(line.substr(start));
            return items;
        }
        items.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// A count field: a whole number of at least min, else -1.
std::int32_t count_field(std::string_view text, std::int32_t min) {
    auto n = platform::parse_number(text);
    // The upper limit is the largest 32-bit integer and is tested before the conversion, which
    // could not hold more.
    if (!n || *n < min || *n > 2147483647.0) return -1;
    return static_cast<std::int32_t>(std::lround(*n));
}

void append_cells(std::string& out, const std::vector<std::string>& cells) {
    for (const std::string& c : cells) {
        out += grd_escape(c);
        // The tab follows every cell, the last one too, so split_tabs finds one item more than
        // there are columns: 3 cells read back as 4 items. The reader cuts the surplus off by the
        // column count.
        out += '\t';
    }
}

// Reads the next line from pos (CR LF ends it); false at the end.
bool next_line(const std::string& text, std::size_t& pos, std::string_view& line) {
    if (pos > text.size()) return false;
    std::size_t end = text.find(crlf, pos);
    if (end == std::string::npos) end = text.size();
    line = std::string_view(text).substr(pos, end - pos);
    // After the last line pos lies beyond the end of the text, which is what makes the next call
    // return false. Text that ends in CR LF leaves pos exactly at the end and so yields one more,
    // empty line.
    pos = end + crlf.size();
    return true;
}

}  // namespace

std::string grd_header_line(const grd_header& h) {
    // The order of the fields is the file format: grd_parse_header finds them by position.
    const std::string fields[] = {std::to_string(h.rows),
                                  std::to_string(h.cols),
                                  h.table_name,
                                  h.database,
                                  h.run_time,
                                  h.caption,
                                  h.has_group_by ? "1" : "0",
                                  h.not_editable ? "1" : "0",
                                  h.edit_table,
                                  h.elapsed,
                                  h.sql,
                                  h.layout_file};
    std::string line = grd_escape(fields[0]);
    for (std::size_t i = 1; i < std::size(fields); ++i) line += '\t' + grd_escape(fields[i]);
    return line;
}

bool grd_parse_header(const std::string& line, grd_header& h) {
    std::vector<std::string_view> f = split_tabs(line);
    // A line with fewer than 12 fields is filled up with empty ones, so the fixed positions below
    // can be read; further fields are ignored.
    f.resize(std::max<std::size_t>(f.size(), 12));
    // n counts fields from 1, while f counts from 0: text(3) is f[2].
    auto text = [&f](int n) { return grd_unescape(f[static_cast<std::size_t>(n - 1)]); };
    h.rows = count_field(f[0], 0);
    h.cols = count_field(f[1], 1);
    h.table_name = text(3);
    h.database = text(4);
    h.run_time = text(5);
    h.caption = text(6);
    h.has_group_by = f[6] == "1";
    h.not_editable = f[7] == "1";
    h.edit_table = text(9);
    h.elapsed = text(10);
    h.sql = text(11);
    h.layout_file = text(12);
    while (!h.layout_file.empty() && (h.layout_file.back() == ' ' || h.layout_file.back() == '\t'))
        h.layout_file.pop_back();
    while (!h.layout_file.empty() && h.layout_file.front() == ' ') h.layout_file.erase(0, 1);
    // count_field gives -1 for an unusable count, so this rejects a header whose first two fields
    // are not proper numbers.
    return h.rows >= 0 && h.cols >= 1;
}

std::int32_t grd_data_rows(const grid_model& grid) {
    std::int32_t n = 0;
    for (std::int32_t id : grid.data_row_ids()) {
        std::int32_t row = grid.row_of_data_id(id);
        // Only an id that has a grid row can be asked for its key; one without a row (0) counts as
        // data. grd_write skips the totals row by the same test, so both agree on the number of
        // rows.
        if (row == 0 || grid.row_key(row) != totals_key) ++n;
    }
    return n;
}

bool grd_write(const grid_model& grid, const grd_header& header, const std::string& path,
               status_text* status) {
    write_debug("grid_write");
    // Declining to overwrite returns false at once, without a message.
    if (fileexists(path) && ask("Overwrite contents of " + path + "?", msg_buttons::yes_no,
                                msg_answer::no) != msg_answer::yes)
        return false;
    const std::int32_t cols = grid.col_count();
    std::string out = grd_header_line(header) + crlf;
    std::vector<std::string> cells;
    for (std::int32_t c = 1; c <= cols; ++c) cells.push_back(std::to_string(grid.column(c).width));
    append_cells(out, cells);
    out += crlf;
    cells.clear();
    for (std::int32_t c = 1; c <= cols; ++c) cells.push_back(grid.column(c).caption);
    append_cells(out, cells);
    // Clears a request left from an earlier operation, which would otherwise stop this save at its
    // first row.
    abort_flag = false;
    std::string result;
    std::int32_t i = 0;
    // The events let in between rows may change the rows (a refresh, a
    // sort, an edit): the file never holds some rows of each.
    const std::uint64_t revision = grid.rows_revision();
    for (std::int32_t id : grid.data_row_ids()) {
        // Tested before the id is used, since the ids belong to the rows as they were when the
        // loop began.
        if (grid.rows_revision() != revision) {
            result = "Save results aborted: the rows changed while they were saved";
            break;
        }
        std::int32_t row = grid.row_of_data_id(id);
        if (row != 0 && grid.row_key(row) == totals_key) continue;
        // The line end comes before each row, so the file does not end with one.
        out += crlf;
        for (std::int32_t c = 1; c <= cols; ++c) {
            // A null cell is written as its bare mark, without grd_escape, because grd_read
            // compares the raw item with that mark.
            out += row != 0 && grid.cell_null(row, c) ? std::string(grd_null_cell)
                                                      : grd_escape(grid.cell_by_id(id, c));
            out += '\t';
        }
        // Runs after the 1st, 101st, 201st row and so on. Pumping events is what lets a click on
        // Abort set abort_flag, and also what lets the rows change.
        if (i % 100 == 0) {
            say(status, "Saving results - " + std::to_string(i) +
                            " rows processed so far. Click on Abort (or hit Esc) to cancel.");
            current_host().pump_events();
        }
        ++i;
        if (abort_flag) {
            abort_flag = false;
            result = "Save results aborted";
            break;
        }
    }
    bool ok = false;
    // An empty result means that the loop ran to its end; after an abort or a change nothing is
    // written, and an existing file keeps its contents.
    if (result.empty()) {
        write_options o;
        o.detect_unicode = true;
        o.whole_text = true;
        result = write_file(path, out, new_file_for::user, o);
        // write_file hands back an error text, empty on success, so ok must be taken before result
        // is replaced by the success message.
        ok = result.empty();
        if (ok) result = "Query Results written to " + path;
    }
    msgbox(result);
    say(status, result);
    return ok;
}

grd_read_outcome grd_read(const std::string& path, grid_model& grid) {
    grd_read_outcome r;
    if (debug_on) write_debug("grid_read", path);
    if (!fileexists(path)) {
        r.error = "File " + path + " does not exist";
        return r;
    }
    read_outcome in = read_file(path);
    if (!in.ok()) {
        r.error = "Error while reading file " + path + crlf + in.error;
        return r;
    }
    const std::string& text = in.text;
    const std::string invalid = "Your file is not a valid Saved Results file";
    std::size_t pos = 0;
    std::string_view header_line, line;
    // The two last calls read the widths line and the captions line into the same variable: the
    // widths are passed over, and line holds the captions afterwards.
    if (text.find(crlf) == std::string::npos || !next_line(text, pos, header_line) ||
        !grd_parse_header(std::string(header_line), r.header) || !next_line(text, pos, line) ||
        !next_line(text, pos, line)) {
        r.error = invalid;
        return r;
    }
    std::vector<std::string_view> captions = split_tabs(line);
    // The smaller number wins, so a header that claims more columns than there are captions cannot
    // lead past the end of the list.
    const std::int32_t cols =
        std::min<std::int32_t>(r.header.cols, static_cast<std::int32_t>(captions.size()));
    grid.set_redraw(false);
    grid.remove_all_columns();
    grid.set_row_count(0);
    for (std::int32_t k = 1; k <= cols; ++k) {
        std::int32_t c = grid.add_column(std::to_string(k),
                                         grd_unescape(captions[static_cast<std::size_t>(k - 1)]));
        grid.edit_column(c).tag = std::to_string(k);
    }
    // At most one row per line left in the file.
    std::size_t lines_left = 1;
    for (std::size_t p = text.find(crlf, pos); p != std::string::npos; p = text.find(crlf, p + 2))
        ++lines_left;
    // Makes room for the rows in one step; the count is cut to the rows really read after the
    // loop.
    grid.set_row_count(static_cast<std::int32_t>(std::min<std::size_t>(lines_left, 2147483647u)));
    std::int32_t row = 0;
    while (next_line(text, pos, line)) {
        // Skips what a line end at the close of the file leaves behind. A written row is never
        // empty, as each cell adds a tab.
        if (line.empty()) continue;
        ++row;
        std::vector<std::string_view> items = split_tabs(line);
        // A short line leaves its remaining cells unset, and items beyond the columns are dropped.
        const std::int32_t n =
            std::min<std::int32_t>(cols, static_cast<std::int32_t>(items.size()));
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::string_view item = items[static_cast<std::size_t>(k - 1)];
            // Compared before unescaping, in the form grd_write put it out.
            if (item == grd_null_cell) {
                grid.set_cell(row, k, null_text);
                grid.set_cell_null(row, k, true);
            } else {
                grid.set_cell(row, k, grd_unescape(item));
            }
        }
    }
    grid.set_row_count(row);
    // Reports the number of columns made, which may be below the header's figure; the header's row
    // count stays as the file gives it.
    r.header.cols = cols;
    r.ok = true;
    return r;
}

}  // namespace vyx
