#pragma once
// Shared state of the ODBC statement layer: the environment handle, the
// run-time values of the statement being run, its timings, and the result
// buffers every caller reads the current row from.
//
// UI thread only, except stmt_cancelled (also read by worker bookkeeping).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/phase_timer.h"
#include "odbc/exact_values.h"

namespace vyx {

// The ODBC 3 environment handle (SQLHENV), allocated once by the main
// window's load.
inline void* henv = nullptr;
// Allocates henv (ODBC 3). Returns "" or "Unable to allocate an environment
// handle: " followed by the reason. A second call keeps the first handle.
std::string alloc_henv();
// Frees henv; connections must be closed first.
void free_henv();

// True from the start of prepare_sql or execute_direct until finish_statement.
inline bool query_running = false;
// Set by the pipeline when the asynchronous option is on; every blocking
// call runs on a worker thread whatever its value.
inline bool stmt_async = false;
// Set by the wait step once it has asked for the statement to be cancelled.
inline std::atomic<bool> stmt_cancelled{false};

inline int result_col_count = 0;
inline std::int32_t rows_fetched = 0;
inline std::int32_t getdata_calls = 0;
inline std::int16_t fetch_err_total = 0;
inline std::int16_t fetch_err_run = 0;
// A column of the current result goes to long-value files.
inline bool has_file_cols = false;
// Number of the statement that owns long-value files (1 to 100), kept by
// the pipeline; names the subfolder and the files.
inline int lob_file_seq = 1;

// Timings in seconds: preparing, executing, fetch calls, conversion to
// text, SQLGetData calls, long-value retrieval.
inline double exec_secs = 0, fetch_secs = 0, fetch_call_secs = 0, convert_secs = 0,
              getdata_secs = 0, getone_secs = 0;
// When prepare_sql, and again execute_prepared, started (steady clock).
inline std::chrono::steady_clock::time_point stmt_start_time{};

// One described result column.
struct result_col {
    std::string name;
    std::int16_t sql_type = 0;  // ODBC 2 codes for dates: 9, 10, 11
    std::int16_t name_len = 0;
    std::int32_t col_size = 0;
    std::int16_t digits = 0;
    // The decimals a display pads a number to: the digits, except where the
    // driver's text already carries the declared scale (PostgreSQL, whose
    // driver also describes an unconstrained numeric as 28,6), and the
    // declared scale of an SQLite NUMERIC(p,s) column.
    std::int16_t display_scale = 0;
    bool nullable = false;
    // The driver's SQL_DESC_UNSIGNED of a number, and the form its values
    // are read in (see exact_read_of); sql_type is then the type they are
    // read as (exact_sql_type).
    bool is_unsigned = false;
    exact_read read = exact_read::as_type;
    std::string remark;
    std::string type_class;  // not written by the ODBC layer
};

// Description of the current result, 1 to cache_size (element 0 unused).
inline std::vector<result_col> result_cols;
// Texts of the current row, 1 to cache_size (element 0 unused).
inline std::vector<std::string> row_values;
// What each value of the current row is beside its text: a NULL by the
// driver's indicator (its text is null_text), the path of a long-value file
// this layer wrote (its text is file_value_marker and the path), or a text.
// Sized with row_values; written by fetch_next_row for columns 1 to the count.
// cut: the display text of a binary value shows only its first bytes (the
// whole value is read again from the driver, never taken from the text).
// bytes: a blob in a column the driver reads as text (a SQLite column of
// no declared type), its text made as a binary column's value is (hex
// digits, or the bytes themselves where the fetch keeps them raw).
enum class value_kind : std::uint8_t { text, null, file, cut, bytes };
inline std::vector<value_kind> row_kinds;
// For a cut value of the current row: the text of the whole value (as far
// as the long-column limit reaches), or "" when the cut text is all there
// is. Read only where row_kinds says cut; sized with row_values.
inline std::vector<std::string> row_whole_values;

// Sizes result_cols, row_values and row_kinds to cache_size when it lies in 100..5000,
// dropping what they held; otherwise does nothing. Bind buffers belong to
// each statement and are not touched.
void alloc_fetch_buffers();
// Lets result_cols, row_values, row_kinds and row_whole_values hold at
// least columns columns (keeping what they hold); never shrinks them.
void grow_fetch_buffers(int columns);
// The most columns of a result a query shows: the most result columns
// option (cache_size), 500 while it holds none. It is the option's value
// alone: what the result buffers hold at the moment (a window fills them
// with the columns it hands on) never limits a later result.
int most_result_columns();

// Puts the layer's run-time values into their starting state (the result
// buffers and henv stay).
void reset_odbc_state();

}  // namespace vyx
