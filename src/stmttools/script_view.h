#pragma once
// The Run window's choices over its script grid: which rows run (All,
// None, Start from Stmt, a click on "Run?"), which rows are shown (the
// View filters), and the script text copied back to a SQL window or to a
// file.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "stmttools/run_script.h"

namespace vyx {

// The View filters.
enum class script_filter { all = 0, failed = 1, succeeded = 2, not_run = 3, zero_rows = 4 };

// Shows only the rows the filter keeps (all of them for script_filter::all).
void apply_script_filter(platform::grid_model& grid, script_filter filter);
// True when a filter hides a row.
bool script_filtered(const platform::grid_model& grid);

// All: every shown row "Y", and the counters and gathered results reset.
void select_all_rows(run_script& s);
// None: every shown row "N".
void select_no_rows(platform::grid_model& grid);
// Start from Stmt: the number (cut to the row count) the box then holds;
// shown rows before it "N", from it on "Y". Nothing for 0 or less.
std::int32_t start_from_row(run_script& s, std::int32_t n);
// A click on "Run?": "Y" becomes "N", anything else "Y".
void toggle_run_cell(platform::grid_model& grid, std::int32_t row);

// The shown rows' statements, each followed by the statement delimiter
// (none after a "--vyx" directive line) and, except after the grid's last
// row, CR LF (two with blank_line).
std::string script_copy_text(const platform::grid_model& grid, const std::string& delim,
                             bool blank_line);

}  // namespace vyx
