#pragma once
// Shared state of the ODBC statement layer: the environment handle and the
// run-time values of the one statement run at a time. The result buffers,
// the counts of a result, the timings and whether it was cancelled belong
// to each statement (statement::result, statement::counts,
// statement::timing, statement::cancelled).
//
// UI thread only.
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

// Which running marks a statement set as it started: query_running and its
// connection's stmt_active. A statement started while another runs (a lookup
// another window makes while rows are fetched) finds them set and leaves
// them to the statement that set them, so its end does not tell the program
// that nothing runs: another Execute would then be let through, and an idle
// connection could be closed under the running statement.
struct running_marks {
    bool query = true;
    bool conn = true;
};
// Sets query_running and connection dbnum's stmt_active; gives the marks it
// set itself.
running_marks mark_running(int dbnum);
// Clears the marks a statement set (mark_running's answer), once: marks
// holds none afterwards.
void clear_running(int dbnum, running_marks& marks);
// Number of the statement that owns long-value files (1 to 100), kept by
// the pipeline; names the subfolder and the files.
inline int lob_file_seq = 1;

// The most columns of a result a query shows: the most result columns
// option (cache_size), 500 while it holds none. It is the option's value
// alone: what any statement's result buffers hold never limits a later
// result.
int most_result_columns();

// Puts the layer's run-time values into their starting state (henv stays).
void reset_odbc_state();

}  // namespace vyx
