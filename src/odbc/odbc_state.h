#pragma once
// Shared state of the ODBC statement layer: the environment handle, the
// run-time values of the statement being run and its timings. The result
// buffers belong to each statement (statement::result).
//
// UI thread only, except stmt_cancelled (also read by worker bookkeeping).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/phase_timer.h"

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

// Number of the statement that owns long-value files (1 to 100), kept by
// the pipeline; names the subfolder and the files.
inline int lob_file_seq = 1;

// Timings in seconds: preparing, executing, fetch calls, conversion to
// text, SQLGetData calls, long-value retrieval.
inline double exec_secs = 0, fetch_secs = 0, fetch_call_secs = 0, convert_secs = 0,
              getdata_secs = 0, getone_secs = 0;
// When prepare_sql, and again execute_prepared, started (steady clock).
inline std::chrono::steady_clock::time_point stmt_start_time{};

// The most columns of a result a query shows: the most result columns
// option (cache_size), 500 while it holds none. It is the option's value
// alone: what any statement's result buffers hold never limits a later
// result.
int most_result_columns();

// Puts the layer's run-time values into their starting state (henv stays).
void reset_odbc_state();

}  // namespace vyx
