#pragma once
// Runners for the program's own small queries (catalog and profile
// queries, admin properties, source texts, key checks, script variables,
// drop-down lists): each sends one SQL text through do_sql in mode "P",
// reads the rows itself and returns them to its caller.
//
// A NULL (the driver's indicator) is kept as an empty text; a text that
// merely reads "NULL" stays as it is. The answer's error tells how a run
// went: "" on success, "Query failed with: " and the error, or "Query
// returned no data" for a statement without result columns.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"

namespace vyx {

// The rows one internal query answered, as its runner returns them.
// Columns and rows count from 1 in cell(); each answer holds only what its
// own query fetched.
struct query_answer {
    int cols = 0;                    // result columns kept
    int rows = 0;                    // rows answered (1 for a joined result that had rows)
    std::vector<std::string> names;  // names[column - 1]
    std::vector<std::vector<std::string>> columns;  // columns[column - 1][row - 1]
    std::string error;  // how the run went (see above); "" without a connection

    // The value at column, row; "" where this answer holds none.
    const std::string& cell(int column, int row) const;
    // True when the answer has a first row and a first column.
    bool has_first() const { return rows >= 1 && cols >= 1; }
};

constexpr int colinfo_max_rows = 500;

// Runs sql and answers up to 500 rows of every column. With concat (a comma
// list of column names) the values of those columns from every row are
// joined into row 1, separated by sep; piece_width, a number, rejoins
// values cut into fixed-width pieces (their trailing blanks restored), or
// "sqlbaseview" joins view text lines (a final "-" dropped, else a blank
// added).
// Without a connection (dbnum 0) the answer is empty.
[[nodiscard]] query_answer disp_colinfo_array(int dbnum, const std::string& sql,
                                              status_text* status, const abort_button& abort,
                                              bool rtrim_values, const std::string& concat = "",
                                              const std::string& sep = "",
                                              const std::string& piece_width = "");

// The whole result as one text: every value followed by chr(1), every row
// by chr(0). rows and cols are counted; ok false on failure.
std::string disp_colinfo_string(int dbnum, const std::string& sql, status_text* status,
                                const abort_button& abort, std::int32_t& rows, int& cols, bool& ok,
                                bool rtrim_values);

// Up to 10 rows of up to 10 columns.
[[nodiscard]] query_answer disp_colinfo_array_basic(int dbnum, const std::string& sql,
                                                    status_text* status, const abort_button& abort,
                                                    bool rtrim_values);

// A drop-down list as get_data_cmb fills it.
struct list_target {
    std::function<void()> clear;
    std::function<void(const std::string& item)> add;
};

// Fills the list with the first column of every row (cleared first with
// clear_list). A failure shows "Error loading drop-down list " CR LF and
// the error in the status line.
void get_data_cmb(int dbnum, const list_target& list, const std::string& sql,
                  const abort_button& abort, status_text* status, bool clear_list);

}  // namespace vyx
