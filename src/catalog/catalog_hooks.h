#pragma once
// Services of the windows that the catalog layer's displays call. The
// catalog engine cannot link the main window or the query builder, so the
// program installs them when it is wired together; an empty slot falls back
// as each comment says, so displays are tested without a display.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/grid_model.h"

namespace vyx {

struct primary_key;

struct catalog_services {
    // Main window: the number (from 1) of the first image of its image list
    // whose key equals the text exactly; 0 when none. Empty: 0.
    std::function<int(const std::string& key)> image_index;
    // Query Builder: opens a builder window on a view's statement (view as
    // query), with the view's schema. Empty: nothing.
    std::function<void(int dbnum, const std::string& sql, const std::string& view_owner)>
        open_query_builder;
    // Data editing: the comma-separated key columns the user's key file
    // holds for the qualified table in the database; false when none.
    // Empty: false.
    std::function<bool(int dbnum, const std::string& table, const std::string& database,
                       std::string& columns)>
        user_key;
    // Data editing: the unique key chooser, modal, for table (qualified; a
    // text beginning with "(" is a query) on connection dbnum; key holds the
    // table's current key, shown ticked. True when the user chose columns
    // with OK: key is then the chosen key. called_by_data selects the
    // editing prompt; ask_to_save asks whether to remember the choice in the
    // user key file, auto_save remembers it without asking. Empty: false.
    std::function<bool(int dbnum, const std::string& table, bool called_by_data, bool ask_to_save,
                       bool auto_save, primary_key& key)>
        choose_key;
};

catalog_services& catalog_hooks();

}  // namespace vyx
