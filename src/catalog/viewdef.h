#pragma once
// A view's definition in an explorer grid: formatted (each view column
// beside its defining expression, then the FROM part, the WHERE pieces, a
// trailing WITH option and the GROUP BY / ORDER BY tail), or for query type
// "Q" as one statement with a Query Builder window opened on it.
//
// UI thread only.
#include <string>

#include "catalog/catalog_targets.h"
#include "catalog/sysq_run.h"
#include "platform/grid_model.h"

namespace vyx {

// Shows the view text held in column 1 of text_rows (rows joined). mode 3
// (the right grid) or 4 (a detail window) also puts the first cell's text
// into the viewer when one is given. Returns "" or the failure of the
// view's column lookups (or of the display).
std::string get_viewdef(int dbnum, platform::grid_model& grid, int mode, const std::string& type,
                        const std::string& creator, const std::string& name,
                        const std::string& creator_id, const std::string& name_id, bool detail,
                        const sysq_ui& ui, text_viewer* viewer, const sysq_rows& text_rows);

}  // namespace vyx
