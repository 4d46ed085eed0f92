#pragma once
// The row editor's engine: one row of a Data Display result as a list of
// items (one per shown column), the statements built from it (INSERT,
// UPDATE, DELETE of that one row), the two forms its values are held in,
// the defaults of a new row, the warnings on a typed value, and running a
// statement with a check of the rows it changed.
//
// The row's values, NULL marks and identity are taken when the row is
// loaded (load_row_items), so a sort, filter, refresh or Get More Rows of
// the Data Display window afterwards cannot change which row a statement
// addresses: the WHERE is built from the values as loaded.
//
// UI thread only (reads the connection table and options, runs statements).
#include <cstdint>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "datawin/edit_columns.h"
#include "datawin/row_columns.h"
#include "exec/data_window.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {

// Modes of the row editor; the mode code is the character at the mode's
// index in row_mode_codes.
enum class row_mode { display = 0, update = 1, del = 2, insert_dup = 3, insert_new = 4 };
inline constexpr const char* row_mode_codes = "*UDIN";
inline char row_mode_code(row_mode m) {
    return row_mode_codes[static_cast<int>(m)];
}
inline bool is_insert_mode(row_mode m) {
    return m == row_mode::insert_dup || m == row_mode::insert_new;
}

// A new row's large-object value before a file is chosen.
inline const std::string lob_placeholder = "<vyxfile>click on LOAD FROM FILE to select a file";

// One shown column of the row.
struct row_item {
    row_column col;
    bool tick = false;  // Where (update, delete) or Include (inserts)
    bool upd = false;   // set by the UPDATE
    std::string value;  // the Value cell
    // The file whose content is the value (Load Value from File, or a long
    // value the fetch kept in a file); the cell shows "<vyxfile>" + path.
    std::string file;
    // The row as loaded: the cell text, its NULL mark and the SQL type of
    // its value where it is not the column's (grid_model::cell_value_type).
    std::string fetched;
    bool fetched_null = false;
    int fetched_type = 0;  // 0: the column's
    bool fresh = false;    // an item of a new row (insert-new mode): it held no value
};

// The row as loaded from the Data Display grid.
struct row_snapshot {
    std::uint64_t row_uid = 0;  // the grid row's identity (row_uid; 0: none)
    std::vector<row_item> items;
};

// What the builders need beside the items.
struct row_context {
    int dbnum = 0;
    object_name table;         // the table the statements name
    bool show_quotes = false;  // the Value cells hold SQL literals (this window's own flag)
    bool to_date = false;      // "Add to_date" shown and ticked
};

// A built statement and the "--vyx parms" lines of its file values.
struct row_statement {
    std::string sql;
    // An UPDATE's "select count(*)" of the same WHERE (rows_reached).
    std::string count_sql;
    std::string parms_lines;  // each ended by CR LF
    struct file_parm {
        int parmno = 0;
        std::string path;
        std::string line;  // its "--vyx parms" line, without CR LF
    };
    std::vector<file_parm> files;
};

// The literal of a typed value for a column of the SQL type ("Null" for
// a NULL text, "(blank)" gives '').
std::string row_literal(int dbnum, const std::string& value, int sql_type);
// The literal of a value typed for an item: row_literal of the column's
// type, or on SQLite of the class the value writes (sqlite_written_class:
// the class the item held where the value is one of it).
std::string typed_row_literal(int dbnum, const row_item& item, const std::string& value);

// " where " and the conditions of the ticked Where items, from the values
// as loaded; "" with err set when no item is ticked.
std::string build_row_where(const row_context& ctx, const std::vector<row_item>& items,
                            std::string& err);
// The statements; false with err set (nothing built).
bool build_row_insert(const row_context& ctx, const std::vector<row_item>& items,
                      row_statement& out, std::string& err);
bool build_row_update(const row_context& ctx, const std::vector<row_item>& items,
                      row_statement& out, std::string& err);
bool build_row_delete(const row_context& ctx, const std::vector<row_item>& items,
                      row_statement& out, std::string& err);

// The items of the grid's shown columns for data row `row` (cells as the
// grid holds them now) with their defaults for mode; cols as for
// describe_row_column, names the table column behind each grid column.
// In insert-new mode the values are the new-row defaults.
row_snapshot load_row_items(int dbnum, const platform::grid_model& grid, std::int32_t row,
                            const std::vector<row_column>& columns, row_mode mode,
                            const row_context& ctx);
// The value a new row starts with for the column.
std::string new_row_value(int dbnum, const row_column& col, const row_context& ctx);
// The default ticks of a mode (Where and Upd cleared when clear_where;
// Include ticked except for "(auto)", file values and the row identifier).
void set_default_ticks(std::vector<row_item>& items, row_mode mode, bool clear_where);

// Display form to SQL form of one value, and back.
std::string to_sql_form(int dbnum, const row_item& item, const std::string& value);
std::string to_display_form(int dbnum, const row_item& item, const std::string& value);
// Show Quotes: a plain value to its literal (on) or a literal back (off).
std::string quote_value(const row_context& ctx, const row_item& item, const std::string& value);
std::string unquote_value(const row_context& ctx, const row_item& item, const std::string& value);

// ". Warning: value is too long." or ". Warning: value is not numeric"
// for a typed value, else "".
std::string value_warning(const row_item& item, const std::string& text, bool show_quotes);

// Runs a built statement (its file values sent as files) in the history
// as "Row Update"; UPDATE and DELETE must change exactly one row: none
// gives a warning, more than one is undone (when it could be) and warned
// of. An INSERT or UPDATE runs in a strict MariaDB session: a value its
// column cannot take fails it with the server's error, nothing stored. ok:
// the statement ran and changed what it should; msg: the outcome.
struct row_run_result {
    bool ok = false;
    std::string msg;
    std::int32_t rows = 0;
};
row_run_result run_row_statement(int dbnum, const row_statement& stmt, row_mode mode,
                                 status_text* status, const abort_button& abort);

// Check Number: "n rows will be affected by this statement", or the
// message that stopped it.
std::string row_count_check(const row_context& ctx, const std::vector<row_item>& items,
                            status_text* status, const abort_button& abort);

// The Hint text of a mode.
std::string row_hint_text(row_mode mode);

// What the window offers on entering an item's grid row: Load from File
// (in update and the insert modes, for a file value or a large-object
// type), Select Date with its caption (a type naming a date or time), and
// the status hint for a RAW column of an Oracle connection.
struct row_entry_rules {
    bool load_file = false;
    bool select_date = false;
    std::string date_caption;  // "Sel Timestamp", else "Select " and the type's words
    std::string hint;          // "" when none
};
row_entry_rules row_entry(int dbnum, const row_item& item, row_mode mode);

// A pasted text cut into values: at line ends, or at tabs when it is one
// line (at most 1000 pieces; an empty piece after a final line end dropped).
std::vector<std::string> split_paste_values(const std::string& text);
// Why a file chosen for Load Value from File cannot be sent ("" when it
// can): missing, not a regular file, or unreadable, with the system's text.
std::string value_file_problem(const std::string& path);
// Goto Row's answer as a row number 1..rows, or 0 when it is not one.
std::int32_t parse_row_number(const std::string& answer, std::int32_t rows);
// The next data row that counts (shown, not a group header and not row
// skip) from `from` stepping by step (+1 or -1), or 0 when there is none.
std::int32_t next_counting_row(const platform::grid_model& grid, std::int32_t from, int step,
                               std::int32_t skip = 0);

}  // namespace vyx
