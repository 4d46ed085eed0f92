#pragma once
// Fetching the rows of a bound result as texts (the statement's
// result.row), one SQLFetch per row, and moving to the next result of a statement.
//
// UI thread only. Abort (Esc, Abort buttons) works through abort_flag,
// checked before each fetch; only the first fetch of a result runs on a
// worker thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "odbc/native_value.h"
#include "odbc/statement.h"
#include "odbc/value_text.h"
#include "odbc/wait.h"

namespace vyx {

// The main status bar shows the fetch's progress ("Fetching data - ..."):
// whoever ends the statement clears it.
inline bool fetch_progress_shown = false;

// Outcome of fetch_next_row. Any other value is the failing return code of
// SQLFetch (as a rule -1).
enum fetch_status : int {
    fetch_row = 0,        // a row was fetched into the statement's result.row
    fetch_error_row = 1,  // a fetch error was passed over ("Continue on fetch
                          // error"): result.row[1] holds its text; only a
                          // display shows it, other callers treat it as an error
    fetch_aborted = 8,    // aborted or cancelled; the text says which
    fetch_failed = 12,    // long-value folder missing, long value failed, other
    fetch_end = 100,      // no more rows
};

// How the row's values are turned into text, and where long values go.
struct fetch_options {
    bool sql_form = false;      // dates, times and decimals for SQL text
    bool lengths = false;       // with show_lengths: "(n)" before character values
    bool whole_values = false;  // unbound columns read whole, not their first chunk
    bool raw_bits = false;      // BIT stays "0"/"1"; binary bytes stay raw
    bool raw_bytes = false;     // binary bytes stay raw (BIT as without raw_bits)
    bool rtrim = false;         // trailing blanks of character values removed
    bool ebcdic = false;        // DB2 z/OS (type "3") character data from EBCDIC
    bool display = false;       // binary values as grid cells show them (display_hex_form);
                                // else the export writers' bare hexadecimal
    bool exact_floats = false;  // floating-point values as the shortest text that reads back
                                // as the same number, whatever sql_form says
    bool binary_hex = false;    // binary values always as hexadecimal digits, whatever
                                // bin_display says (values written into SQL)
    bool binary_text = false;   // else binary values as the characters of their bytes,
                                // whatever bin_display says (an XML export's own form)
    bool keep_zones = false;    // a timestamp that comes with its zone keeps it, whatever
                                // sql_form says (values that go to another session)
    // The fetch runs on a worker thread ahead of its caller (a load's read
    // ahead): it touches no window (no event pump, no status text, no error
    // box), reads a long value on its own thread, and leaves an abort to the
    // caller, who stops asking for rows.
    bool read_ahead = false;
    std::size_t texts_in_memory_most = 0;  // a long text of at most this many bytes as read
                                           // (at least one chunk; 0: none) is read into
                                           // memory, not into a long-value file
    // When given: grows to the columns, and per column (1-based) gets the
    // number of a value its driver handed over exactly (an integer or a
    // floating-point value bound as one; an integer's digits; SQLite's
    // REALs read whole), beside its text in result.row, which may show
    // fewer digits (a display's 15); kind none for every other value.
    std::vector<native_value>* numbers = nullptr;
    // With numbers and the exact form (sql_form or exact_floats): a value of
    // a column bound as an integer or a floating-point number, and SQLite's
    // REAL read whole, gets its number only and an empty text in
    // result.row, for a caller that needs the texts of few values;
    // later_number_text makes the text it would have had.
    bool number_texts_later = false;
    std::string lob_folder;  // long-value files; "" = the private temporary folder
    std::string lob_ext;
    std::string lob_prefix;
    // The user's options the binding and the fetch of a statement read, as
    // they stood when its run started (user_fetch_options): one made in
    // Options, or by another window, while the run goes on holds from the
    // next run on.
    std::string null_text;             // the text of a NULL
    int bin_display = 0;               // binary values: 0 their characters, 1 hexadecimal, 2 smart
    std::int32_t max_column_size = 0;  // the Max Column Size option (0 or less: none): a
                                       // displayed binary value is cut to it first
    bool continue_on_error = false;    // a failed fetch gives its row's error text and goes on
    bool unicode = false;              // character data as UTF-16 where the driver needs it
    bool getdata_all = false;          // every column read with SQLGetData, none bound
    bool bind_all_strings = false;     // every column bound and read as character data
    int lob_mode = 0;                  // 1: long values may go to files
    display_dates dates;               // the display formats of dates and times
    // What a grid shows of the values (its fetch sets rtrim and ebcdic from
    // them; the grid turns NUL characters into blanks itself).
    bool display_rtrim = false;       // trailing blanks of character values removed
    bool display_nul_blank = false;   // a NUL character shown as a blank
    bool display_ebcdic = false;      // DB2 z/OS character data from EBCDIC
    bool display_blank_line = false;  // a blank row between the result sets one grid holds
};

// The user's options a statement's binding and fetch read (the fields of
// fetch_options above that say so), as they stand now; every other field at
// its default. A run takes them once, as it starts, and passes them down.
fetch_options user_fetch_options();

// How the text of a number left for later (fetch_options::
// number_texts_later) is made, by the column's reading: bound as a number
// (an integer's digits, a floating-point value's shortest text that reads
// back as it), or a SQLite REAL read whole (a double: real_literal_text).
enum class later_text : std::uint8_t { bound, sqlite_real };
// The form of the numbers left for later in column i of st.
later_text later_text_of(const statement& st, int column);
// The text a number left for later gets, as result.row would have had it
// at once. "" for kind none.
void later_number_text(std::string& out, const native_value& number, later_text form);

// The status line's "rows fetched so far" for the rows of a fetch, every
// 1000 rows, for a caller with a status line (ui) outside batch mode.
void show_rows_fetched(const wait_ui* ui, std::int64_t rows);
// The fetch is over, however it ended: the progress it showed leaves the
// status line.
void end_rows_fetched();

// Fetches one row of st and converts columns 1..column_count into
// st.result (row, kinds, whole). err_text receives the error or abort text.
int fetch_next_row(int dbnum, statement& st, int column_count, std::string& err_text,
                   const wait_ui* ui, const fetch_options& opts);

// On SQLite's driver, which describes a column without a table column
// behind it only as VARCHAR while it streams (see
// column_binding::typed_by_value), fetches the first row ahead, on a worker
// as the first fetch runs, and types such columns by its values: an
// integer as BIGINT, a real as DOUBLE (st.result.cols and the bindings), a
// NULL or a text leaves the column as it is. The row stays the driver's
// current row for the next fetch_next_row. Does nothing for any other
// statement or once the first fetch is made. Call after bind_columns.
void peek_first_row(int dbnum, statement& st, const wait_ui* ui);

// The moment a fetch of st's rows that starts now is timed from: now, less
// the time of a first row fetched ahead and not yet taken. Every fetch loop
// and export writer starts its clock here, so that the work a driver does at
// its first fetch is in the elapsed time and the rate.
std::chrono::steady_clock::time_point fetch_clock_start(const statement& st);

// True when another result of st follows (it is then current). Not asked
// of the driver after a statement that has its first result only
// (statement::first_result_only).
bool get_more_results(int dbnum, statement& st);

}  // namespace vyx
