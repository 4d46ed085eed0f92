#pragma once
// The table column compare: the column definitions of two tables (name,
// type, length, scale, nulls) paired by position or by name, with one
// verdict per pair. The Compare Columns window gets one grid row per pair
// with the differing cells red and the matching verdicts green; the schema
// compare gets one summary text per table.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/sysq_run.h"
#include "platform/grid_model.h"

namespace vyx {

// Cell colour codes of the compare grids.
namespace cell_colour {
constexpr int plain = 0;  // white background, black text
constexpr int diff = 1;   // red background, white text
constexpr int match = 2;  // green background, black text
}  // namespace cell_colour

// Colours one cell (row 1-based, col 0-based, as the compare numbers the
// grid's columns) by the code; any other code does nothing.
void set_cell_colour(platform::grid_model& grid, std::int32_t row, int col, int code);

// "TIMES..." -> TIMESTAMP, "CHAR..." -> CHAR, "VARCH..." -> VARCHAR (any
// case); any other name as it is.
std::string normalise_type_name(const std::string& type_name);
// 0 for a type name beginning with TIME or DATE (upper case), else length.
std::int32_t get_compare_len(const std::string& upper_type, std::int32_t length);

// The compare of two column lists (index 0 unused, as the column lookup
// hands them). With a grid: the 11 columns of the Compare Columns grid
// (1..5 table 1, 6..10 table 2, 11 the verdict), its rows replaced by one
// row per pair; different tells whether any pair differed. Returns the
// summary: "OK", or lines "Cols not in Table2: ...", "Cols not in
// Table1: ...", "Cols different: ..." joined by CR LF.
std::string compare_column_lists(const std::vector<col_info>& cols1,
                                 const std::vector<col_info>& cols2, bool by_colno,
                                 platform::grid_model* grid, bool* different = nullptr);

// Where the compare reports: the status line and the Abort button handed to
// the column reads, and a grid (nothing for a text-only compare).
struct column_compare_ui {
    platform::grid_model* grid = nullptr;
    sysq_ui ui;
};

// Reads both tables' columns (get_colinfo) and compares them. A table that
// is not found gives "Table T does not exist in schema S" and no grid rows.
// In grid mode the status line gets the verdict: "Tables are different",
// "Table T1 compares OK to T2" or "Table T compares OK".
std::string do_compare(int dbnum1, const std::string& schema1, int dbnum2,
                       const std::string& schema2, const std::string& first_table,
                       const std::string& second_table, const std::string& dbname2, bool by_colno,
                       const column_compare_ui& out);

}  // namespace vyx
