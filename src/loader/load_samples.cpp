/*
 * Fetches column names, types and first values from a delimited file, worksheet, table or query,
 * and fills a grid with the rows of a file or sheet. The samplers put their arguments into a
 * load_options, open a load_source from it and pull rows with next, so quoting, cell text and type
 * handling are those of a load. The worksheet list and used area come straight from the parsed
 * workbook through read_book. Column entries are 1-based throughout, matching the values of a
 * load_source. Apart from the global abort_flag, which the grid view clears and watches, nothing
 * is kept between calls.
 */
#include "loader/load_samples.h"

#include <algorithm>
#include <memory>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/type_text.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/load_text.h"
#include "odbc/result_buffers.h"
#include "platform/xlsx_read.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

// Fields past this number are left out of a file's sample without an error.
constexpr int most_sample_cols = 1000;

// Gives the three lists the same n + 1 entries, so one index fits them all: n = 3 makes elements 0
// to 3, with 0 unused. Whatever they held before is lost.
void size_sample(load_sample& s, int n) {
    s.col_count = n;
    s.names.assign(static_cast<std::size_t>(n) + 1, std::string());
    s.types.assign(s.names.size(), std::string());
    s.samples.assign(s.names.size(), std::string());
}

bool is_xls(const std::string& fname) {
    return iequals(get_file_ext(fname), "xls");
}

// The file or sheet the options name, read from its start.
std::unique_ptr<load_source> open_file_source(const load_options& o, std::string& err) {
    // open_load_source sets this only for a table or query, so for a file or sheet it is dropped
    // and err alone tells of a failure.
    bool fatal = false;
    return open_load_source(o, 0, o.target_dbnum, 0, 0, nullptr, {}, user_source_options(), err,
                            fatal);
}

// The workbook of an .xlsx file; "" or why not.
std::string read_book(const std::string& fname, platform::xlsx_book& book) {
    // Asked before the format, so a missing .xls file is reported as missing rather than as
    // unreadable.
    if (std::string why = load_file_missing(fname); !why.empty()) return why;
    if (is_xls(fname))
        return "Cannot read " + fname +
               ": workbooks in the Excel 97-2003 format (.xls) are not read. Save it as .xlsx";
    std::string why;
    if (!platform::read_xlsx(fname, book, why))
        return "Error opening Excel Workbook " + fname + " " + why;
    return "";
}

}  // namespace

load_sample read_file_sample(const std::string& fname, const std::string& delim,
                             const std::string& sdelim, bool colheadings) {
    load_sample s;
    if (fname.empty()) return s;
    if (is_xls(fname)) {
        s.error = "Use Excel File option";
        return s;
    }
    if (std::string why = load_file_missing(fname); !why.empty()) {
        s.error = why;
        return s;
    }
    load_options o;
    o.source = "F";
    o.filename = fname;
    o.delim = delim.empty() ? "," : delim;
    o.sdelim = sdelim;
    std::string err;
    std::unique_ptr<load_source> src = open_file_source(o, err);
    if (!src) {
        s.error = err;
        return s;
    }
    // A line here is one record of the reader: a quoted value may carry it over several lines of
    // the file.
    for (int line = 1; line <= (colheadings ? 2 : 1); ++line) {
        const read_status st = src->next(err);
        // Names taken from the first line stay in the result when the second fails, so error has
        // to be looked at before the columns.
        if (st == read_status::failed) {
            s.error = err;
            return s;
        }
        if (st == read_status::end) break;
        // An empty line still splits into one empty value; counting it as 0 keeps it from showing
        // up as a column.
        const int n = src->blank ? 0 : std::min(src->count(), most_sample_cols);
        // Grows by resize, which keeps the names already read; size_sample would clear them. A
        // heading of 3 fields and a sample line of 5 give 5 columns, with names 4 and 5 empty
        // until the loop at the end.
        if (n > s.col_count) {
            s.col_count = n;
            s.names.resize(static_cast<std::size_t>(n) + 1);
            s.types.resize(s.names.size());
            s.samples.resize(s.names.size());
        }
        for (int i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (line == 1) s.names[k] = colheadings ? src->values[k] : "Field" + std::to_string(i);
            if (!colheadings || line == 2) s.samples[k] = src->values[k];
        }
    }
    // A sample line longer than the heading: its extra columns by number.
    for (int i = 1; i <= s.col_count; ++i)
        if (s.names[static_cast<std::size_t>(i)].empty())
            s.names[static_cast<std::size_t>(i)] = "Field" + std::to_string(i);
    return s;
}

std::string load_sheet_names(const std::string& fname, std::vector<std::string>& names) {
    names.clear();
    platform::xlsx_book book;
    if (std::string err = read_book(fname, book); !err.empty()) return err;
    for (const platform::xlsx_sheet& sh : book.sheets) names.push_back(sh.name);
    return "";
}

// Both results are 0 whenever an error is returned.
std::string load_sheet_area(const std::string& fname, const std::string& sheet,
                            std::int32_t& last_row, int& last_col) {
    last_row = 0;
    last_col = 0;
    platform::xlsx_book book;
    if (std::string err = read_book(fname, book); !err.empty()) return err;
    const int i = book.find_sheet(sheet);
    if (i < 0) return "Unable to find Excel Worksheet " + sheet;
    last_row = book.sheets[static_cast<std::size_t>(i)].used_rows();
    last_col = book.sheets[static_cast<std::size_t>(i)].used_cols();
    return "";
}

// The workbook is parsed twice, once for its used area and once by the source that reads the rows.
// Unlike in a file's sample, an empty heading cell leaves its name empty.
load_sample read_sheet_sample(const std::string& fname, const std::string& sheet, std::int32_t srow,
                              int scol, int ecol, bool colheadings) {
    load_sample s;
    if (fname.empty()) return s;
    std::int32_t used_rows = 0;
    int used_cols = 0;
    s.error = load_sheet_area(fname, sheet, used_rows, used_cols);
    if (!s.error.empty()) return s;
    // Must come before xl_erow is worked out: a start row of 0 would give an end row of 1, and the
    // reader, which takes 0 as row 1, would return the heading without a sample row.
    if (srow < 1) srow = 1;
    if (scol < 1) scol = 1;
    // Keeps ecol within the lists filled below. With 5 used columns, an ecol of 8 gives 8 entries,
    // and an ecol of 3 gives 5, the last two empty.
    const int n = std::max(used_cols, ecol);
    size_sample(s, n);
    // A reversed range returns the empty entries without an error. It must not reach the reader,
    // which takes an end column of 0 as the last used one.
    if (ecol < scol) return s;
    load_options o;
    o.source = "X";
    o.filename = fname;
    o.sheet = sheet;
    o.xl_srow = srow;
    o.xl_erow = srow + 1;
    o.xl_scol = static_cast<std::int16_t>(scol);
    o.xl_ecol = static_cast<std::int16_t>(ecol);
    std::string err;
    std::unique_ptr<load_source> src = open_file_source(o, err);
    if (!src) {
        s.error = err;
        return s;
    }
    for (int line = 1; line <= 2; ++line) {
        if (src->next(err) != read_status::row) break;
        for (int c = scol; c <= ecol; ++c) {
            const auto k = static_cast<std::size_t>(c);
            // The source counts its values from the first column of the area: with scol 3, sheet
            // column 5 is value 3.
            const auto v = static_cast<std::size_t>(c - scol + 1);
            const std::string value = v < src->values.size() ? src->values[v] : std::string();
            if (line == 1) s.names[k] = colheadings ? value : "Field" + std::to_string(c);
            if (line == (colheadings ? 2 : 1)) s.samples[k] = value;
        }
        if (!colheadings) break;
    }
    return s;
}

load_sample read_sql_sample(int dbnum, const std::string& source, bool is_table) {
    load_sample s;
    if (dbnum <= 0 || source.empty()) return s;
    const std::string failed =
        is_table ? "Unable to get check source data" : "Note: query text is not valid";
    load_options o;
    o.source = is_table ? "T" : "Q";
    o.fromtab = is_table ? source : std::string();
    o.querytext = is_table ? std::string() : source;
    std::string err;
    bool fatal = false;
    // The row limit of 1 goes to the statement and also ends the source after its first row.
    std::unique_ptr<load_source> src = open_load_source(o, dbnum, o.target_dbnum, 0, 1, nullptr, {},
                                                        user_source_options(), err, fatal);
    if (!src) {
        // The reader names the table it could not read; the user sees why.
        const std::string lead = "Error reading table " + o.fromtab + " ";
        // For a query fromtab is empty on both sides, so the lead, then ending in two blanks,
        // still matches and is cut.
        if (err.rfind(lead, 0) == 0) err.erase(0, lead.size());
        s.error = failed + "\r\n" + err;
        return s;
    }
    // Element 0 of described is unused. A statement without result columns gives an empty sample
    // with neither error nor warning.
    const int n = src->described.empty() ? 0 : static_cast<int>(src->described.size()) - 1;
    if (n <= 0) return s;
    size_sample(s, n);
    const int group = conns[dbnum].profile_group;
    for (int i = 1; i <= n; ++i) {
        const result_col& rc = src->described[static_cast<std::size_t>(i)];
        bool prefix = false;
        s.names[static_cast<std::size_t>(i)] = rc.name;
        s.types[static_cast<std::size_t>(i)] =
            get_type_text(col_type_name(group, rc.sql_type, prefix), rc.col_size, rc.digits);
    }
    // Names and types are filled in by now, so they remain when there is no row or the fetch
    // fails.
    const read_status st = src->next(err);
    if (st == read_status::failed) {
        s.error = failed + "\r\n" + err;
        return s;
    }
    if (st == read_status::row) {
        // A value held in a file has to be read while src lives, as the query source deletes its
        // value files when it is destroyed. A null leaves its sample empty, just like an empty
        // text.
        for (int i = 1; i <= n && i <= src->count(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Long values come in files; the sample is their text.
            if (src->files[k])
                s.samples[k] = read_file(src->values[k]).text;
            else if (!src->nulls[k])
                s.samples[k] = src->values[k];
        }
    } else {
        s.warning = is_table ? "Warning: source table is empty" : "Warning: query produces no rows";
    }
    return s;
}

std::string load_view_source(const load_options& o, platform::grid_model& grid, status_text* status,
                             std::int64_t max_bytes) {
    // Cleared before any check, so every early return leaves an empty grid.
    grid.remove_all_columns();
    grid.set_row_count(0);
    // Compares the options as given: 0 for both columns passes, and the reader then takes the
    // whole used width.
    if (o.source == "X" && o.xl_ecol < o.xl_scol) return "End cell less than start cell";
    if (o.source != "F" && o.source != "X") return "";
    if (o.source == "F" && !fileexists(o.filename)) return "";
    std::string err;
    bool fatal = false;
    std::unique_ptr<load_source> src =
        open_load_source(o, 0, o.target_dbnum, 0, 0, status, {}, user_source_options(), err, fatal);
    if (!src) return err;
    constexpr int most_view_cols = 500;
    std::int64_t bytes = 0;
    // Cleared here so that an earlier abort does not end the loop at once, and again after it so
    // that this one does not reach later work.
    abort_flag = false;
    grid.set_redraw(false);
    // The limit is tested before a line is read, so the line that crosses it is shown whole: with
    // a limit of 100, lines of 60 bytes count 61 each and two are shown. A sheet has no such
    // limit.
    while (!abort_flag && (o.source != "F" || bytes < max_bytes)) {
        const read_status st = src->next(err);
        if (st != read_status::row) break;
        bytes += static_cast<std::int64_t>(src->raw.size()) + 1;
        const int n = std::min(src->count(), most_view_cols);
        // Columns are added as wider rows arrive, so the widest row so far sets their number.
        while (grid.col_count() < n) {
            const int c = grid.col_count() + 1;
            grid.add_column("c" + std::to_string(c), "Column " + std::to_string(c));
        }
        const std::int32_t row = grid.add_row();
        for (int c = 1; c <= n; ++c)
            grid.set_cell(row, c, src->values[static_cast<std::size_t>(c)]);
        if (row % 10 == 0) {
            if (status) status->set_text(std::to_string(row) + " rows loaded");
            current_host().pump_events();
        }
    }
    abort_flag = false;
    // The loop is left only by its condition or a break, so redrawing is switched on again on each
    // path that switched it off.
    grid.set_redraw(true);
    grid.autosize_columns(1.4);
    return "";
}

}  // namespace vyx
