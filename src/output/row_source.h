#pragma once
// Where the rows of an export come from. Every export writer reads its rows
// through this interface, one row at a time: an executed statement
// (output/stmt_source.h), a result grid through an adapter in the window
// layer, or a test's own list. The writer never knows more of the source
// than what is here.
//
// UI thread only. A source is used by one export at a time and outlives it.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "odbc/exact_values.h"
#include "odbc/fetch.h"

namespace vyx {

// One export column, as the result or the grid describes it.
struct export_column {
    std::string name;
    std::int16_t sql_type = 0;  // ODBC 2 codes for dates and times (9, 10, 11)
    std::int32_t col_size = 0;
    std::int16_t digits = 0;
    bool nullable = true;
    // The DBMS profile's name of the type ("" when the source has none).
    std::string type_name;
    // The form the values were read in (a bit string as its digits).
    exact_read read = exact_read::as_type;
};

// One value of a row: its text, or NULL.
struct export_cell {
    std::string text;
    bool null = false;
    // The text is the value's literal in the source's own SQL (SQLite's
    // quote() of a value whose storage class is its own).
    bool literal = false;
    // A blob of a column read as text (value_kind::bytes): its text is a
    // binary value's, and it is written as one.
    bool bytes = false;
};

enum class source_status {
    row,      // a row is in the cells
    skipped,  // a row that is not exported (a grid's group or hidden row)
    end,      // no more rows
    failed,   // the source failed or was aborted; the message says why
};

// Where large-object columns are fetched to: the LOB directory ("" for the
// source's own temporary files), and the file names' prefix and extension.
struct lob_target {
    std::string dir;
    std::string prefix;
    std::string ext;
};

class row_source {
  public:
    virtual ~row_source() = default;

    // The export columns, in order.
    virtual const std::vector<export_column>& columns() const = 0;
    // True for a statement's rows (values come as fetched), false for a
    // grid's (values are the cells' texts, NULL when equal to null_text).
    virtual bool is_query() const = 0;

    // Asks the source to deliver the flagged columns (one flag per column)
    // as files: their values become "<vyxfile>" + the file's path. Called at
    // most once, before the first row. Returns "" or the error text.
    virtual std::string fetch_to_files(const std::vector<bool>& columns, const lob_target& where) {
        (void)columns;
        (void)where;
        return "";
    }
    // Values of dates and times in the user's display formats rather than
    // the standard text (set before the first row).
    virtual void set_display_dates(bool on) { (void)on; }
    // Binary values as hexadecimal digits whatever the binary display
    // option says (set before the first row): values that go into SQL.
    virtual void set_binary_hex(bool on) { (void)on; }
    // Else binary values as the characters of their bytes whatever the
    // option says (set before the first row): an XML file's own form.
    virtual void set_binary_text(bool on) { (void)on; }
    // The time zone the rows' timestamps were read in when the session was
    // set to one for them ("+00:00"); "" for the session's own zone.
    virtual std::string read_time_zone() const { return ""; }
    // Values of MariaDB TIMESTAMPs read at UTC (read_time_zone) come with
    // that zone ("+00:00"), as a file that is not SQL needs them.
    virtual void give_instants_zone() {}

    // The options a statement's run started with (its Max Column Size, the
    // trailing-blank rule and the NULL text included), which its rows are
    // written by; none for a grid's rows, written by the options standing
    // as the export starts.
    virtual const fetch_options* run_options() const { return nullptr; }

    // The moment the export's clock starts from when it starts now: a
    // source that has already read ahead counts that time in.
    virtual std::chrono::steady_clock::time_point timed_from() const {
        return std::chrono::steady_clock::now();
    }
    // The timings of the statement the rows come from, for the debug trace;
    // none for a grid's rows.
    virtual const statement_timing* timing() const { return nullptr; }
    // The next row into cells (resized to the column count). On failed,
    // message holds the error or abort text.
    virtual source_status next(std::vector<export_cell>& cells, std::string& message) = 0;
};

}  // namespace vyx
