#pragma once
// Writing an SQL history file back from the history window: the records of
// the window's rows, and the entries of the file the window never loaded
// (history_read_grid shows only the newest history_rows_shown), so that
// Save and Purge lose nothing the user did not ask to drop.
//
// UI thread only (reads files).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace vyx::platform {
class grid_model;
}

namespace vyx {

// The entries of the file that the history grid leaves out, oldest first;
// each is its record line, followed (CR LF) by the "save" lines that name
// its key. Empty when the grid shows them all.
std::vector<std::string> history_unshown_entries(const std::string& path);

// The file text: the newest keep of the unshown entries, then the records
// (oldest first), joined by CR LF, blanks trimmed at both ends.
std::string history_file_text(const std::vector<std::string>& unshown, std::size_t keep,
                              const std::vector<std::string>& records);

// The number of entries a purge answer asks to keep: rounded to the
// nearest whole number (halves to even), a negative one as 0; nullopt when
// the answer is not a number.
std::optional<std::int64_t> purge_count(const std::string& answer);

}  // namespace vyx

namespace vyx {

// The SQL Statement History window's Run From filter lasts for the run:
// one "1"/"0" per source, "" until the window first loads.
inline std::string hist_source_filter;

// The sources of the Run From menu, in filter order.
inline const char* const hist_sources[6] = {"SQL",        "Query Builder", "Inline Edit",
                                            "Row Update", "Script",        "Search Table"};

}  // namespace vyx

namespace vyx {

// The note about a history file of more than 1000 entries is shown once a run.
inline bool hist_large_note = true;

// The date and time of a history record's date text; nullopt when it is
// not a date.
std::optional<date_time> history_date(const std::string& text);

}  // namespace vyx

namespace vyx {

// The history grid's column order as stored in Options/hist_cols: the key
// of every column, hidden ones included, in display order, each followed
// by ";".
std::string history_column_order(const platform::grid_model& grid);

// Puts the columns named in a stored order (at most 15 keys) at the
// display positions 1, 2, ... in turn. A key that no column has ends the
// restore there; the columns before it keep their new places.
void history_apply_column_order(platform::grid_model& grid, const std::string& order);

}  // namespace vyx
