#pragma once
// The Data Loader's two mapping grids, display-free: the target grid (one
// row per column of the target table: Include, Name, Type and, hidden, the
// type class and length) and the mapping grid beside it, whose row k says
// how target column k is made (Field Name, Type, Load Spec, Sample of Data
// and a hidden row number; the row key holds the source column a plain
// "<n>" spec names). The window shows these grids and keeps no other copy
// of the mapping; these functions fill them, edit them and gather them
// into the load options, and back.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "loader/load_samples.h"
#include "platform/grid_model.h"

namespace vyx {

namespace tgt_col {
constexpr std::int32_t include = 1, name = 2, type = 3, cls = 4, len = 5;
}
namespace map_col {
constexpr std::int32_t field = 1, type = 2, spec = 3, sample = 4, rownum = 5;
}

// The source columns the mapping shows (1-based, element 0 unused).
struct load_source_cols {
    std::vector<std::string> names{std::string()}, types{std::string()}, samples{std::string()};
    int count() const { return static_cast<int>(names.size()) - 1; }
    // Columns found by the last read: the rows a rebuild makes.
    int col_count = 0;
    // A file read only enlarges the list (earlier names stay); other
    // sources replace it.
    void take(const load_sample& s, bool enlarge_only);
};

// The columns, captions and check boxes of the two grids, no rows.
void init_target_grid(platform::grid_model& tab);
void init_mapping_grid(platform::grid_model& map);

// The target table's columns on dbnum into the target grid (identity
// columns not included); no rows when the table has none. "" or why not.
std::string fill_target_grid(platform::grid_model& tab, int dbnum, const std::string& tname,
                             status_text* status);
// A table to be created follows the source: names and types of the mapping
// rows, new rows included.
void target_from_mapping(platform::grid_model& tab, const platform::grid_model& map);

// The Load Specs of the mapping rows into saved (kept when the grid has no
// rows).
void save_mapping(const platform::grid_model& map, std::vector<std::string>& saved);
// Rebuilds the mapping rows: at least one per target row unless the table
// is to be created; each takes its saved spec or "<i>". Returns the rows.
int rebuild_mapping(platform::grid_model& map, const platform::grid_model& tab,
                    const load_source_cols& src, std::vector<std::string>& saved, int rows,
                    bool create_table);
// Field Name again from each row's key (after a new read of the source).
void refresh_field_names(platform::grid_model& map, const load_source_cols& src);
// Sample of Data of a row (0: every row): its spec on the sample values.
// A plain "<n>" names its source column in Field Name and Type.
void evaluate_sample(platform::grid_model& map, const load_source_cols& src, std::int32_t row);

// An empty mapping row before row (every row below moves down one place
// against the target grid); row 0 or past the end appends. The new row.
std::int32_t insert_mapping_row(platform::grid_model& map, std::int32_t row);
// Removes the row; false when there is none.
bool delete_mapping_row(platform::grid_model& map, std::int32_t row);
// Target columns without a mapping row get one with a constant for their
// class: "0" numbers and bits, the present date, time or timestamp in the
// connection's literal formats, else empty.
void default_extra(platform::grid_model& map, const platform::grid_model& tab, int dbnum);

// What gathering the grids hands to the load besides the options.
struct gathered_columns {
    std::vector<std::string> classes{std::string()}, types{std::string()};
    std::vector<std::int32_t> lens{0};
};
// The grids into o (tabcols, tabcols_types, tabcols_lens, loadcols,
// loadcols_names, loadcols_types). check: an included target column
// without a mapping row is refused. "" or the message to show.
struct load_options;
std::string gather_mapping(const platform::grid_model& tab, const platform::grid_model& map,
                           int dbnum, bool check, gathered_columns& out, load_options& o);
// The options' column lists into the grids: the target grid keeps at most
// its rows, the mapping grid gets one row per load spec.
void put_mapping(const load_options& o, platform::grid_model& tab, platform::grid_model& map);

}  // namespace vyx
