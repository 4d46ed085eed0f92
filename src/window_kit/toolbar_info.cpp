// Tooltips and captions of toolbar buttons by key and toolbar id.
#include <cstring>
#include <string>

#include "core/errors.h"
#include "window_kit/toolbar_lists.h"

namespace vyx {
namespace {

// ids: the toolbar ids a row is for, separated by blanks; "" for every id
// that no earlier row of the key names. caption: nullptr for the rule (the
// tooltip up to its first blank), "*" for none.
struct info_row {
    // Compared with the whole key text, case included, so "Copy" does not find the "copy" row.
    const char* key;
    // Only a blank separates ids here: names_id finds "adm" in "sqls adm", but would not find it
    // in "sqls,adm".
    const char* ids;
    // An empty tooltip, as for "sep", "s" and "place", also leaves the caption empty, because the
    // rule then has no word to take.
    const char* tooltip;
    // An empty string ends up like nullptr, since toolbar_info applies the rule to each caption
    // that is still empty. A button that must show no caption therefore needs "*".
    const char* caption;
};

// A named null pointer, so that the rows show at a glance which captions come from the tooltip. It
// must stay null, because toolbar_info tests for that before it copies the caption.
constexpr const char* rule = nullptr;

// The rows of one key form a group: those with ids cover single toolbars, the one with "" covers
// the rest. For "cancel", toolbar "adm" gets "Clear text" from the "sqls adm" row, and toolbar
// "exp", which none of the rows names, gets "Cancel". find_row reads the table from top to bottom
// and needs no sorting by key; the order counts only between rows of one key that fit the same id,
// where the first wins. A new toolbar needs a row here only where its text differs from the
// general one.
const info_row info_table[] = {
    {"alter", "admin", "Alter object", rule},
    {"alter", "exp", "Alter Database", rule},
    {"alter", "", "Show Admin toolbar", "Admin"},
    {"anal", "", "Analyse column values", rule},
    {"analcol", "", "Analyse selected column", "Column"},
    {"appl", "", "Applications", rule},
    {"assistant", "", "Query assistant", "Assistant"},
    {"back", "", "Back", rule},
    {"book", "", "Toogle Bookmark", "Mark"},
    {"booknext", "", "Next bookmark", "Next Mark"},
    {"bookprev", "", "Previous bookmark", "Prev Mark"},
    {"brak", "", "Find matching bracket", "Bracket"},
    {"braksel", "", "Select to matching bracket", "Select"},
    {"bufferpool", "", "Buffer pools", "Buffers"},
    {"cancel", "save", "Delete file", rule},
    {"cancel", "admin", "Drop object", rule},
    {"cancel", "sqls adm", "Clear text", rule},
    {"cancel", "ora", "Clear entries", rule},
    {"cancel", "", "Cancel", rule},
    {"closequery", "", "Close query", rule},
    {"collapse", "", "Collapse", rule},
    {"commb", "", "Comment block", rule},
    {"comment", "", "Comment lines", rule},
    {"commit", "", "Commit", rule},
    {"compare", "", "Compare", rule},
    {"config", "", "Customise config file", "Config"},
    {"conn", "", "Open Database Connection", "Connect"},
    {"copy", "data", "Copy cells", rule},
    {"copy", "", "Copy selected text", rule},
    {"cut", "", "Cut", rule},
    {"datacomp", "", "Data Compare", rule},
    {"db2", "", "Run as DB2 Command", "DB2"},
    {"dbslist", "sql", "Database list", "*"},
    {"dbslist", "", "Select database", "*"},
    {"ddl", "", "Generate DDL", "DDL"},
    {"dirnew", "", "New folder", rule},
    {"dirup", "", "Up one folder", "Up"},
    {"distinct", "", "Number of distinct values of column", "#Distinct"},
    {"down", "", "Next row", "Down"},
    {"dupcol", "", "Duplicate values of column", "Duplicates"},
    {"edit", "", "Edit mode", rule},
    {"editfile", "sqls adm", "Edit SQL in Notepad", rule},
    {"editfile", "", "Edit File", rule},
    {"expand", "", "Expand groups", rule},
    {"explorer", "", "Database Explorer", "Explorer"},
    {"export", "tab", "Export table", rule},
    {"export", "", "Export data", rule},
    {"fav", "", "Favorites", rule},
    {"favadd", "tab", "Add to Favorites", "Add Fav"},
    {"favadd", "", "Add to Favorites", "Add"},
    {"favaddm", "", "Add several to Favorites", "Add Many"},
    {"favdel", "", "Remove from Favorites", "Remove"},
    {"favorg", "", "Organize Favorites", "Organize"},
    {"find", "data", "Find rows", "Find"},
    {"find", "tab", "Filter entries", "Filter"},
    {"find", "", "Find", "Find"},
    {"findnext", "", "Find next", "Next"},
    {"first", "", "First row", rule},
    {"fontbig", "", "Bigger font", rule},
    {"fontsmall", "", "Smaller font", rule},
    {"format", "", "Format SQL", rule},
    {"formgrid", "", "Form view", "Form"},
    {"forward", "", "Forward", rule},
    {"getvals", "", "Get values", "Values"},
    {"goto", "", "Go to line", "Go To"},
    {"gridmid", "", "Show the middle grid", "Middle"},
    {"gridright", "", "Show the right grid", "Right"},
    {"groupbar", "", "Show the group-by box", "Group"},
    {"help", "", "Help", rule},
    {"hex", "", "Show in hex", "Hex"},
    {"history", "", "SQL History", "History"},
    {"home", "", "Home", rule},
    {"homeset", "", "Set home", "Set Home"},
    {"iconview", "", "Icon view", "Icons"},
    {"info", "", "VYX Properties", rule},
    {"key", "", "Unique key", "Key"},
    {"last", "mon", "Most recent entry", "Last"},
    {"last", "", "Last row", rule},
    {"layout", "", "Save layout", "Layout"},
    {"left", "mon", "Previous entry", "Prev"},
    {"left", "msg", "Previous column", "Prev Col"},
    {"left", "", "Previous row", "Prev"},
    {"link", "", "Link windows", "Link"},
    {"listview", "", "List view", "List"},
    {"load", "", "Data Loader", "Load"},
    {"lock", "", "Lock window", "Lock"},
    {"more", "", "Get more rows", "More"},
    {"newtab", "admin", "Create", rule},
    {"newtab", "exp", "New Database", rule},
    {"newtab", "", "Add another table", "Add Table"},
    {"newtabs", "", "Add tables", "Add"},
    {"nonprop", "", "Fixed-width font", "Fixed"},
    {"nowrap", "", "Text not wrapped", "No Wrap"},
    {"open", "adm", "Open Text", rule},
    {"open", "", "Open Query", rule},
    {"other", "", "Other objects", rule},
    {"paste", "", "Paste", rule},
    {"pivot", "", "Pivot", rule},
    {"place", "", "", ""},
    {"print", "data", "Print grid", rule},
    {"print", "msg", "Print screen", rule},
    {"print", "", "Print", rule},
    {"prop", "row", "Show data types", "Types"},
    {"prop", "tab", "Database properties", "Properties"},
    {"prop", "admin", "Properties of object", "Properties"},
    {"prop", "exp", "Properites of Database", "Properties"},
    {"prop", "", "VYX Properties", "Properties"},
    {"query", "tab", "Open a Query Builder window", "Query Builder"},
    {"query", "", "Edit SQL in Query Builder", "Query Builder"},
    {"quote", "", "Quote names", rule},
    {"reconn", "", "Reconnect", rule},
    {"redo", "", "Redo", rule},
    {"refresh", "data", "Refresh data", "Refresh"},
    {"refresh", "row", "Reload row from grid", "Reload"},
    {"refresh", "sqlcol", "Build list-of-tables from SQL", "Refresh"},
    {"refresh", "", "Refresh", "Refresh"},
    {"rename", "", "Rename file", "rename"},
    {"replace", "", "Replace", rule},
    {"reset", "mon", "Oldest entry", "First"},
    {"reset", "", "Reset SQL", rule},
    {"right", "mon", "Next entry", "Next"},
    {"right", "msg", "Next column", "Next Col"},
    {"right", "", "Next row", "Next"},
    {"rollback", "", "Rollback", rule},
    {"rowdel", "", "Delete row", "Delete"},
    {"rowdisp", "", "Row details", "Details"},
    {"rowdup", "", "Duplicate row", "Duplicate"},
    {"rownew", "", "New row", "New"},
    {"rownum", "", "Line numbers", "Lines"},
    {"rowupd", "", "Update row", "Update"},
    {"run", "sql", "Run SQL", rule},
    {"run", "tab", "Run Procedure", rule},
    {"run", "", "Run Query", rule},
    {"s", "", "", ""},
    {"save", "adm", "Save Text", rule},
    {"save", "msg", "Save", rule},
    {"save", "", "Save Query", rule},
    {"search", "", "Search Table", rule},
    {"security", "admin", "Administer authorities", "Auth"},
    {"security", "", "Lock Window", rule},
    {"selcurrent", "", "Select current statement", "Current"},
    {"sep", "", "", ""},
    {"sort", "", "Sort", rule},
    {"sql", "sql", "Open another SQL window", "New"},
    {"sql", "", "Open an SQL window", "SQL"},
    {"sqla", "", "SQL of the selected objects", "SQL"},
    {"squery", "", "Saved queries", "Queries"},
    {"stop", "sql", "Abort SQL", rule},
    {"stop", "", "Abort Query", rule},
    {"sum", "data", "Group calculations", "Calc"},
    {"sum", "", "Number of rows in table", "#Rows\""},
    {"sysmon", "", "System Monitor", "Monitor"},
    {"table", "sql", "Switch to another table", "Table"},
    {"table", "mon", "Monitor Tables", "Tables"},
    {"table", "", "Display table", "Display"},
    {"tablespace", "", "Tablespaces", rule},
    {"text", "tab", "Generate text", "Generate"},
    {"text", "", "Extended edit", "Edit"},
    {"tools", "", "Tools", rule},
    {"totals", "", "Totals", rule},
    {"trans", "", "Transaction Mode", "Begin Trans"},
    {"twocolor", "", "Two-color display", "2-color"},
    {"uncommb", "", "Uncomment block", rule},
    {"uncomment", "", "Uncomment lines", rule},
    {"undo", "", "Undo", rule},
    {"unfind", "", "Clear the filter", "Unfilter"},
    {"unformat", "", "Unformat SQL", rule},
    {"up", "", "Previous row", "Up"},
    {"varwidth", "", "Variable row height", "Height"},
    {"viewg", "mon", "Items Grid", "Items"},
    {"viewg", "", "Show Data Grid", "Grid"},
    {"viewl", "mon", "Details grid", "Details"},
    {"viewl", "", "Listbox position", rule},
    {"wrap", "", "Text wrapped", "Wrap"},
};

// Looks for id as a whole word in the blank-separated list. Both sides get a blank at each end, so
// a part of a word does not match: "adm" is found in " sqls adm ", but "sql" is not, and "adm"
// does not match "admin". An empty id becomes two blanks in a row, which the lists do not contain,
// so it falls to the general row.
bool names_id(const char* ids, const std::string& id) {
    const std::string list = std::string(" ") + ids + " ";
    return list.find(" " + id + " ") != std::string::npos;
}

// Picks the row for a key on a toolbar, or nullptr when none fits. The pointer leads into the
// constant table, so it stays valid and the caller must not free it.
const info_row* find_row(const std::string& id, const std::string& key) {
    // The general row is only remembered while the search goes on, because a later row may still
    // name the toolbar and takes precedence.
    const info_row* other = nullptr;
    for (const info_row& r : info_table) {
        if (key != r.key) continue;
        if (*r.ids == '\0') {
            // Keeps the first general row, should a key ever have two.
            if (!other) other = &r;
        } else if (names_id(r.ids, id)) {
            // A row that names the toolbar settles the search at once, whether or not a general
            // row was seen before it.
            return &r;
        }
    }
    // Still nullptr here when the key is unknown, or when its rows name other toolbars only.
    return other;
}

}  // namespace

// Finds the row with find_row, copies its tooltip and then works out the caption in three steps
// whose order matters. Both outputs are emptied before the inputs are read, so a caller must not
// pass one string as both key and caption, for example.
void toolbar_info(const std::string& toolbar_id, const std::string& key, std::string& tooltip,
                  std::string& caption) {
    // Cleared before the early returns below, so a caller that reuses its strings does not keep
    // the texts of the previous button.
    tooltip.clear();
    caption.clear();
    try {
        // Keys that begin with "mon" get no texts and skip the table. The test concerns the key,
        // not the toolbar id "mon", and leaves "sysmon" alone. A key shorter than three characters
        // simply compares unequal.
        if (key.compare(0, 3, "mon") == 0) return;
        const info_row* row = find_row(toolbar_id, key);
        if (!row) return;
        tooltip = row->tooltip;
        // A std::string must not be assigned a null pointer, so a rule row leaves the caption
        // empty for the next step.
        if (row->caption) caption = row->caption;
        // The rule: "Copy cells" gives "Copy". For a tooltip without a blank, such as "Back", find
        // returns npos and substr takes the whole text.
        if (caption.empty()) caption = tooltip.substr(0, tooltip.find(' '));
        // Has to come after the rule. If "*" were cleared first, the rule would see an empty
        // caption and turn "Select database" into "Select".
        if (caption == "*") caption.clear();
    } catch (const std::exception& e) {
        // The exception ends here, so the caller goes on with whatever texts were set before it.
        report_error("toolbar_info", e);
    }
}

}  // namespace vyx
