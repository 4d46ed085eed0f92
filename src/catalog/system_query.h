#pragma once
// The system query runner: runs numbered query N of a connection's DBMS
// profile with the names of the selected object and sends the result where
// the caller wants it (a grid, the children of a tree node, a text viewer,
// or rows handed back to the caller), by the query's type letter and the connection's
// choice between its system tables and the ODBC catalog.
//
// UI thread only. Does not itself refuse to run while a statement runs:
// the explorer checks query_running first.
#include <string>

#include "catalog/catalog_targets.h"
#include "catalog/sysq_run.h"
#include "platform/grid_model.h"

namespace vyx {

// Display modes of GetSystemInfo.
namespace sysq_mode {
constexpr int tree_children = 1;  // children under a tree node (also 8)
constexpr int middle_grid = 2;    // the explorer's object list
constexpr int right_grid = 3;
constexpr int detail_window = 4;
constexpr int tree_children_2 = 8;
constexpr int arrays = 9;  // rows handed back (get_system_rows)
}  // namespace sysq_mode

struct sysinfo_request {
    platform::grid_model* grid = nullptr;  // prepared with setup_system_grid
    int mode = 0;
    int queryno = 0;
    int dbnum = 0;
    int dbgroup = 0;
    std::string creator;  // schema of the selected object (or the first value)
    std::string name;     // the selected object
    std::string dbname;   // its database; "" for the current one
    bool show_prefix = false;
    sysq_ui ui;
    text_viewer* viewer = nullptr;
    std::string creator_id;  // internal ids where the profile uses them
    std::string name_id;     // for "query" and "grd" queries the file path
    std::string objtype;     // type of the listed objects
    int node_index = 0;      // the tree node whose children are listed
    tree_target* tree = nullptr;
    std::string filter;  // row filter applied after the fill
};

// Runs the query; returns the caption of the display ("" when nothing ran).
// status_text receives the status or error text for the caller's status
// bar ("" for an undefined query).
std::string GetSystemInfo(const sysinfo_request& request, std::string& status_text);

// Runs the query in display mode 9 (whatever request.mode says) and returns
// its rows, as texts, to the caller alone: a value text (types X and W) is
// the first cell of row 1; empty when nothing ran or the query failed
// (status_text says why, as for GetSystemInfo).
sysq_rows get_system_rows(const sysinfo_request& request, std::string& status_text);

// The caption of a display: the query's title, a blank and the first name
// (trimmed, "." and the second name after it); without a first name the
// connection's name, " - " and the title (+ " Database" after "within").
std::string sysquery_title(int dbgroup, int dbnum, int queryno, const std::string& first,
                           const std::string& second);

}  // namespace vyx
