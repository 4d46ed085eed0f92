/*
 * Runs the catalog layer's own queries on the ODBC statement functions. Control goes through one
 * cursor: sysq_open prepares, binds the markers, executes, describes and binds the result columns;
 * sysq_fetch then brings in one row at a time, and sysq_close releases the statement. The array,
 * grid and describe-only runs are built on these three and close the cursor themselves. Errors
 * travel as text, with "" for success. subst_markers is the other way to supply values: it writes
 * them into the SQL text before the query is opened.
 */
#include "catalog/sysq_run.h"

#include "catalog/catalog_state.h"
#include "catalog/grid_fill.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/columns.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "sqltext/ident_quote.h"

namespace vyx {

catalog_rules user_catalog_rules() {
    catalog_rules r;
    // This option is kept as text, unlike the flags below it; a value other than "Y" turns marker
    // binding off.
    r.bind_markers = use_parms == "Y";
    r.qualify_names = qualify_names;
    r.names = user_naming_rules();
    r.display.exclude_lobs = exclude_lobs;
    r.display.show_rowid = show_rowid;
    r.display.oracle_tochar_ts = oracle_tochar_ts;
    r.display.db2400_col_headers = db2400_col_headers;
    return r;
}

// Without fixed rules the options are read afresh at each call, so two calls within one run could
// differ. A run that needs one consistent set stores the result in ui.rules first, as
// system_info_into does.
catalog_rules rules_of(const sysq_ui& ui) {
    return ui.rules ? *ui.rules : user_catalog_rules();
}
namespace {

// Longest value kept in a bound buffer; longer ones are read whole.
constexpr std::int32_t bind_limit = 1000000;

// Binds as many values as the prepared statement has markers, whatever the length of the list.
// With three markers and two values the third is bound as an empty string; surplus values are
// ignored.
std::string bind_markers(int dbnum, statement& st, const std::vector<std::string>& markers,
                         bool unicode) {
    if (st.num_parms <= 0) return "";
    // Parameters count from 1, so the list has one spare element at 0 and marker k takes markers[k
    // - 1].
    parm_list values(static_cast<size_t>(st.num_parms) + 1);
    for (int i = 1; i <= st.num_parms; ++i) {
        const auto k = static_cast<size_t>(i);
        values[k].value = k <= markers.size() ? markers[k - 1] : std::string();
    }
    return bind_parameters(dbnum, st, st.num_parms, values, false, false, unicode);
}

// The value is one complete single-quoted literal (every quote inside
// doubled). Not on MariaDB when it holds a backslash: its server reads one
// as an escape, so the quotes would end elsewhere.
bool is_one_literal(int dbnum, const std::string& v) {
    if (v.size() < 2 || v.front() != '\'' || v.back() != '\'') return false;
    const conn_info* c = conn_of(dbnum);
    if (c && c->dbms_type == "Y" && v.find('\\') != std::string::npos) return false;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] != '\'') continue;
        // A quote inside must be followed by a second one that is not the closing quote.
        // 'O''Brien' passes, 'a'b' fails at its middle quote, and three quotes in a row fail
        // because the middle one could only pair with the closing one.
        if (i + 2 >= v.size() || v[i + 1] != '\'') return false;
        ++i;
    }
    return true;
}

}  // namespace

void set_outcome(const sysq_ui& ui, const std::string& text) {
    if (ui.outcome) *ui.outcome = text;
}

const std::string& outcome_of(const sysq_ui& ui) {
    static const std::string none;
    return ui.outcome ? *ui.outcome : none;
}

// Each step runs only while err is empty and a statement exists, so the first failure falls
// through to the close at the end. A statement that yields no result set is still a success: it
// stays open with cols at 0, and callers have to test for that.
std::string sysq_open(int dbnum, const std::string& sql, const std::vector<std::string>& markers,
                      std::int32_t row_limit, const sysq_ui& ui, sysq_cursor& cursor) {
    // The caller's request (every_column) outlives the cursor's reset.
    const bool every_column = cursor.every_column;
    cursor = sysq_cursor{};
    cursor.every_column = every_column;
    // Taken once here, so that binding and later fetches agree even if the user changes an option
    // while the cursor is open.
    cursor.options = user_fetch_options();
    if (!conn_in_use(dbnum)) return "Not connected";
    const int group = conns[dbnum].profile_group;
    std::string text = sql;
    std::string err = prepare_sql(dbnum, group, cursor.st, text, row_limit, false, ui.wait, false,
                                  false, false, false);
    if (err.empty() && cursor.st)
        err = bind_markers(dbnum, *cursor.st, markers, cursor.options.unicode);
    if (err.empty() && cursor.st) {
        std::int32_t rows = 0;
        bool file_failed = false;
        err = execute_prepared(dbnum, *cursor.st, rows, ui.wait, nullptr, false, true, file_failed);
    }
    if (err.empty() && cursor.st)
        err = describe_result(dbnum, *cursor.st, cursor.cols, cursor.every_column);
    if (err.empty() && cursor.st && cursor.cols > 0) {
        // Catalog values are names and short texts as a rule.
        cursor.st->short_text_binds = true;
        bool file_cols = false;
        err = bind_columns(dbnum, group, *cursor.st, cursor.cols, "sysq_open", bind_limit, false,
                           file_cols, false, false, cursor.options);
    }
    // Covers a prepare that reports no error and yet leaves no statement; otherwise the caller
    // would take "" to mean an open cursor.
    if (err.empty() && !cursor.st) err = "Undiagnosed error in SQLPrep";
    if (!err.empty()) sysq_close(dbnum, cursor, "sysq_open");
    return err;
}

int sysq_fetch(int dbnum, sysq_cursor& cursor, std::string& err, bool raw_bits) {
    err.clear();
    // A cursor that is closed or has no columns simply reads as finished, with err left empty.
    if (!cursor.st || cursor.cols <= 0) return fetch_end;
    fetch_options opts = cursor.options;
    // Buffers are bound no larger than bind_limit, so whole_values is what gets a longer value
    // read completely. The flags are set on a copy, which leaves the cursor's own options
    // unchanged for the next call.
    opts.whole_values = true;
    opts.raw_bits = raw_bits;
    int rc = fetch_next_row(dbnum, *cursor.st, cursor.cols, err, nullptr, opts);
    // An error row carries its message as the value of column 1. It is turned into an ordinary
    // failure here, so that callers do not store the message as data.
    if (rc == fetch_error_row) {
        err = cursor.value(1);
        return fetch_failed;
    }
    return rc;
}

// Callers also reach this after a failed sysq_open, which has already closed the cursor, so a
// repeated close has to stay harmless.
void sysq_close(int dbnum, sysq_cursor& cursor, const std::string& caller) {
    finish_statement(dbnum, cursor.st, caller, false);
    cursor.cols = 0;
}

const result_buffers& sysq_cursor::result() const {
    // A shared empty object lets callers read names and values through a reference without first
    // asking whether a statement is open.
    static const result_buffers none;
    return st ? st->result : none;
}

std::string sysq_describe(int dbnum, const std::string& sql, std::vector<result_col>& columns,
                          bool every_column) {
    columns.clear();
    sysq_cursor cursor;
    cursor.every_column = every_column;
    std::string err = sysq_open(dbnum, sql, {}, 1, {}, cursor);
    if (err.empty() && cursor.cols > 0) {
        const std::vector<result_col>& described = cursor.result().cols;
        // Copies elements 0 to cols, one more than the column count, to keep the counting from 1:
        // three columns give four elements. The copy has to be made before the close, because the
        // descriptions belong to the statement.
        columns.assign(described.begin(),
                       described.begin() + static_cast<std::ptrdiff_t>(cursor.cols) + 1);
    }
    sysq_close(dbnum, cursor, "sysq_describe");
    return err;
}

std::string sysq_rows::at(std::int32_t r, std::int32_t c) const {
    // Also covers a default-constructed sysq_rows, whose row_count() is -1.
    if (r < 1 || r > row_count()) return "";
    const auto& row = rows[static_cast<size_t>(r)];
    return c >= 1 && static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : "";
}

bool sysq_to_array(int dbnum, const std::string& sql, const std::vector<std::string>& markers,
                   const sysq_ui& ui, bool trim_values, const std::string& text_col,
                   sysq_rows& out) {
    // Column names and rows both start with their unused element 0, so row_count() is 0 and the
    // first push_back lands at index 1.
    out = sysq_rows{{""}, {{}}};
    sysq_cursor cursor;
    // A joined text column may span more rows than the array keeps.
    const std::int32_t limit = text_col.empty() ? sysq_array_rows : sysq_row_limit;
    std::string err = sysq_open(dbnum, sql, markers, limit, ui, cursor);
    if (!err.empty()) {
        set_outcome(ui, "Query failed with: " + err);
        return false;
    }
    if (cursor.cols <= 0) {
        sysq_close(dbnum, cursor, "disp_colinfo_array");
        set_outcome(ui, "Query returned no data");
        return true;
    }
    int text_index = 0;
    for (int c = 1; c <= cursor.cols; ++c) {
        out.col_names.push_back(cursor.result().name(c));
        // If text_col matches no column, text_index stays 0 and the run behaves like a plain one,
        // keeping at most sysq_array_rows rows.
        if (!text_col.empty() && iequals(out.col_names.back(), text_col)) text_index = c;
    }
    int rc = fetch_row;
    // When joining, out never grows past one row, so the row count cannot end the loop; it runs
    // until the fetch reports something other than a row.
    while (out.row_count() < sysq_array_rows || text_index > 0) {
        rc = sysq_fetch(dbnum, cursor, err);
        if (rc != fetch_row) break;
        std::vector<std::string> row(1);
        for (int c = 1; c <= cursor.cols; ++c) {
            std::string v = cell_value(cursor.value(c));
            row.push_back(trim_values ? trim(v) : v);
        }
        // The first row is stored with all its columns; later rows add only their text column to
        // it. Pieces "ab" and "cd" leave one row holding "abcd", with the other columns as in the
        // first row.
        if (text_index > 0 && out.row_count() >= 1)
            out.rows[1][static_cast<size_t>(text_index)] += row[static_cast<size_t>(text_index)];
        else
            out.rows.push_back(std::move(row));
    }
    sysq_close(dbnum, cursor, "disp_colinfo_array");
    // A loop that ended because the array was full leaves rc at fetch_row, which counts as success
    // just like fetch_end.
    if (rc != fetch_row && rc != fetch_end) {
        set_outcome(ui, "Query failed with: " + err);
        return false;
    }
    if (out.row_count() == 0) set_outcome(ui, "Query returned no data");
    return true;
}

std::string sysq_to_grid(int dbnum, const std::string& sql, std::int32_t row_limit,
                         platform::grid_model& grid, const sysq_ui& ui) {
    sysq_cursor cursor;
    std::string err = sysq_open(dbnum, sql, {}, row_limit, ui, cursor);
    grid.set_redraw(false);
    // The grid is emptied even when the open failed, so an earlier result does not stay on show
    // beside the error.
    grid.set_row_count(0);
    grid.remove_all_columns();
    for (int c = 1; err.empty() && c <= cursor.cols; ++c)
        grid.add_column("", cursor.result().name(c));
    std::int32_t rows = 0;
    // A limit of 0 or less means no limit in this loop.
    while (err.empty() && (row_limit <= 0 || rows < row_limit)) {
        int rc = sysq_fetch(dbnum, cursor, err);
        if (rc != fetch_row) break;
        const std::int32_t row = grid.add_row();
        for (int c = 1; c <= cursor.cols; ++c) grid.set_cell(row, c, cursor.value(c));
        ++rows;
        // Tested after the row is stored, so an abort keeps the rows read so far and returns no
        // error.
        if (abort_flag) break;
    }
    sysq_close(dbnum, cursor, "sysq_to_grid");
    grid.set_redraw(true);
    return err;
}

std::string subst_markers(int dbnum, const std::string& sql, const std::vector<std::string>& values,
                          bool no_quote, int& count) {
    count = 0;
    std::string out;
    size_t next = 0;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char ch = sql[i];
        if (quote) {
            // A doubled quote inside a literal closes it and opens it again at once, so the state
            // is right after the pair without a special case.
            if (ch == quote) quote = 0;
        } else if (ch == '\'' || ch == '"') {
            // An empty value is not stepped over: next stays on it, and the remaining markers are
            // copied unchanged. With values HR, "" and X, the first marker becomes a literal of
            // HR, the other two stay as "?", and count is 1.
            quote = ch;
        } else if (ch == '?' && next < values.size() && next < 9 && !values[next].empty()) {
            const std::string& v = values[next++];
            if (no_quote)
                out += quote_name(user_naming_rules(), dbnum, v);
            else if (is_numeric_text(v) || is_one_literal(dbnum, v))
                out += v;
            else
                out += quote_literal(dbnum, v);
            ++count;
            continue;
        }
        out += ch;
    }
    return out;
}

}  // namespace vyx
