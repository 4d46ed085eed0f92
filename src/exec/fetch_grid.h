#pragma once
// The fetch loop that moves the rows of an executed statement into a result
// grid, one driver fetch per row, with progress, Abort and the window kept
// alive every 100 rows. It serves a fresh query, Get More Rows and the next
// result set (appended), and a refill that keeps the grid's columns.
//
// UI thread only. The statement stays open afterwards; freeing it is the
// caller's business.
#include <cstdint>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "odbc/fetch.h"
#include "odbc/statement.h"
#include "platform/grid_model.h"

namespace vyx {

struct grid_fetch {
    int dbnum = 0;
    statement* st = nullptr;  // executed, described (st->result) and bound
    platform::grid_model* grid = nullptr;
    // The Data Display window whose grid it is (its message label, status
    // bar and Abort button take part), or null for any other grid.
    data_window* window = nullptr;
    std::int32_t row_limit = 0;  // at most this many rows in this call
    // Result columns to show; -1: the statement has no result set. Set to
    // the grid's column count when the grid keeps its columns.
    int col_count = 0;
    status_text* status = nullptr;  // the caller's status line
    abort_button abort;             // the caller's Abort button
    // The row shown at the end; 2 or more also keeps the grid's columns.
    std::int32_t start_row = 1;
    bool append = false;  // the rows go after the grid's rows
    // out when given: the values of the last row this call fetched (1 to
    // col_count), empty when none came.
    std::vector<std::string>* last_row = nullptr;
    // The user's options the rows are fetched and shown with, as they stood
    // when the run started (sql_call::fetch).
    fetch_options options;
    bool fetch_ok = false;   // out: no error and no abort
    bool limit_hit = false;  // out: exactly row_limit rows came (more may follow)
};

// Fetches the rows; returns the status text ("First 500 rows displayed",
// "Rows 501 to 1000 retrieved", "No more rows retrieved", "Query aborted
// after 300 rows", or the error text). The statement's count of rows fetched
// (statement::counts) goes on across calls on it.
std::string get_data_odbc(grid_fetch& f);

}  // namespace vyx
