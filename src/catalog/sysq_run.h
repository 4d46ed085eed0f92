#pragma once
// How the catalog layer runs its own (system) queries: the internal-fetch
// run (a statement left open, described and bound, for a row-by-row fetch
// with fetch_next_row), the describe-only run, the run into an array of rows,
// and the "?" marker substitution. They stand on the ODBC statement layer
// directly, in the one place the catalog would switch to the statement
// pipeline's runners.
//
// Values never reach SQL text unescaped: markers are bound, or substituted
// as string literals (quote_literal) or, where the DBMS takes no literal
// there, as identifiers (quote_name).
//
// UI thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "odbc/fetch.h"
#include "odbc/statement.h"
#include "odbc/wait.h"
#include "platform/grid_model.h"
#include "sqltext/naming_rules.h"

namespace vyx {

// How a grid shows a table's contents: the SELECT the column lookup makes
// for it (gen_tabsql) follows them.
struct table_display_rules {
    // Long values are shown as a note, not read.
    bool exclude_lobs = false;
    // The connection's row identifier comes first, where it has one.
    bool show_rowid = false;
    // Oracle: timestamps and intervals are shown through to_char.
    bool oracle_tochar_ts = false;
    // DB2 for iSeries: columns are headed by their column headings.
    bool db2400_col_headers = false;
};

// The user's options the catalog's own queries follow, as they stood when
// the caller's run began: a run that asks the catalog many times (a
// compare) holds one and hands it to each, so that a change made in
// Options while it runs holds from its next run.
struct catalog_rules {
    // A profile query's values go to its markers, where its profile lets
    // them; otherwise into its text.
    bool bind_markers = false;
    // The columns of a table named without its schema are looked up as the
    // connection user's table, on a connection with schemas.
    bool qualify_names = false;
    // How the names the queries write are quoted and read; with its iSeries
    // system naming, DB2 for iSeries's profile queries name objects
    // library/object.
    naming_rules names;
    // How the SELECT that shows a table is made.
    table_display_rules display;
};
// The user's options as they stand now.
catalog_rules user_catalog_rules();

// Where a query shows its progress (the caller's status line and Abort
// button, both may be absent), and the options it follows: those of the
// caller's run, or none for the user's options as they stand at each query
// (a window asking for itself).
struct sysq_ui {
    status_text* stat = nullptr;
    const wait_ui* wait = nullptr;
    std::optional<catalog_rules> rules = std::nullopt;
    // Where the queries and displays made with this ui leave their outcome
    // text (see sysq_displays.h) for the run that asked for them; null: the
    // outcome is not kept.
    std::string* outcome = nullptr;
};
// The options a query made with ui follows.
catalog_rules rules_of(const sysq_ui& ui);
// A query's or display's outcome text: into ui.outcome, if any.
void set_outcome(const sysq_ui& ui, const std::string& text);
// The outcome text left for ui: "" where it has no place for one.
const std::string& outcome_of(const sysq_ui& ui);

// An open internal query.
struct sysq_cursor {
    stmt_ptr st;
    int cols = 0;  // result columns (result().cols 1..cols)
    // in: every column of the result is described, however many the result
    // buffers hold (otherwise the result is cut to them).
    bool every_column = false;
    // The user's options the cursor is bound and fetched with, as they stood
    // when it opened.
    fetch_options options;

    // The statement's described columns and current row (empty while no
    // statement is open).
    const result_buffers& result() const;
    // Column c of the current row ("" outside the row).
    const std::string& value(int c) const { return result().value(c); }
};

// Prepares sql with the row limit, binds markers[i] (0-based) as text to
// its "?" markers, executes it and describes and binds its result. Returns
// "" (the cursor is open) or the error text (the cursor is released).
std::string sysq_open(int dbnum, const std::string& sql, const std::vector<std::string>& markers,
                      std::int32_t row_limit, const sysq_ui& ui, sysq_cursor& cursor);

// The next row of an open cursor into its result() (fetch_row, fetch_end, or
// a failure with err set). Long values are read whole.
int sysq_fetch(int dbnum, sysq_cursor& cursor, std::string& err, bool raw_bits = false);

// Frees the cursor's statement.
void sysq_close(int dbnum, sysq_cursor& cursor, const std::string& caller);

// Runs sql and describes its result into columns (1-based, element 0
// unused; empty on failure or without a result) without fetching;
// every_column as in sysq_cursor. "" or the error text.
std::string sysq_describe(int dbnum, const std::string& sql, std::vector<result_col>& columns,
                          bool every_column = false);

// Rows of a query as texts (null texts made empty).
struct sysq_rows {
    std::vector<std::string> col_names;          // 1-based: element 0 unused
    std::vector<std::vector<std::string>> rows;  // rows[r][c], both from 1
    std::int32_t row_count() const { return static_cast<std::int32_t>(rows.size()) - 1; }
    std::int32_t col_count() const { return static_cast<std::int32_t>(col_names.size()) - 1; }
    // Value of row r, column c; "" outside.
    std::string at(std::int32_t r, std::int32_t c) const;
};

// The most rows an array run keeps.
constexpr std::int32_t sysq_array_rows = 500;

// Runs sql into out (at most sysq_array_rows rows); with trim values are
// trimmed; the column named text_col (any case; "" none) is joined over all
// rows into row 1. On failure or no result, out is empty and ui's outcome
// is "Query failed with: " + the error text, or "Query returned no data".
// Returns true when the query ran and its rows were read (none included).
bool sysq_to_array(int dbnum, const std::string& sql, const std::vector<std::string>& markers,
                   const sysq_ui& ui, bool trim, const std::string& text_col, sysq_rows& out);

// Runs sql into the grid the way the statement pipeline fills a result
// grid: one column per result column (captioned with its name), at most
// row_limit rows. "" or the error text.
std::string sysq_to_grid(int dbnum, const std::string& sql, std::int32_t row_limit,
                         platform::grid_model& grid, const sysq_ui& ui);

// The text with its "?" markers outside quotes replaced in order by the
// values (at most nine; stops at the first empty value): a numeric value
// as it is, a value already in single quotes as it is, any other value as
// an SQL string literal of the connection; with no_quote as an identifier
// (quoted when it needs it). The search goes on after each inserted value.
// count: the number of markers replaced.
std::string subst_markers(int dbnum, const std::string& sql, const std::vector<std::string>& values,
                          bool no_quote, int& count);

}  // namespace vyx
