/*
 * Runs an explorer window's work as a chain of selections, each step reading the members the step
 * before it left. choose_node sets the schema and the menu2 set, fill_list fills the middle grid
 * from the history or the server, select_row takes the object's name and ids from a row, and
 * details and fill_detail run a menu3 entry for that object. Query numbers and kinds come from the
 * profile tables of dbgroup. The calls that query the server end in note_use, so that idle_tick
 * can measure how long the connection has been unused.
 */
#include "explorer/explorer_session.h"

#include "connect/placeholders.h"

#include <algorithm>

#include "catalog/catalog_hooks.h"
#include "catalog/conn_database.h"
#include "catalog/grid_fill.h"
#include "catalog/sysq_displays.h"
#include "catalog/system_query.h"
#include "catalog/table_contents.h"
#include "connect/odbc_conn.h"
#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/conn_session.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/names.h"
#include "core/plural_text.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "explorer/query_runner.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "sqltext/ident_quote.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

// The value of cell (row, col) with the picture's room before a name and
// blanks at the end taken off.
std::string cell_text(const platform::grid_model& grid, std::int32_t row, std::int32_t col) {
    return trim_blanks(std::string(grid.cell(row, col)));
}

// SQL text alone does not make a query usable: it must also declare at least one column. The range
// tests come first because q indexes the profile table.
bool query_defined(int group, int q) {
    return valid_group(group) && q >= 1 && q <= max_prof_queries &&
           !prof_queries[group][q].sql.empty() && prof_queries[group][q].col_count >= 1;
}

// The current-database statement and list statement of the DBMS types that
// have databases.
struct db_statements {
    const char* type;
    // An empty statement is not run: the current database then stays unknown, unless database_list
    // finds it another way, as it does for type H.
    const char* current;
    // Used only when the profile group has no dblist_query of its own.
    const char* list;
};
const db_statements db_table[] = {
    {"M", "select db_name()", "SELECT distinct name from master.dbo.sysdatabases order by 1"},
    {"E", "select db_name()", "SELECT distinct name from master.dbo.sysdatabases order by 1"},
    {"I", "", "Select name from sysmaster:informix.sysdatabases order by 1"},
    {"Y", "select database()", "show databases"},
    {"H", "", ""},
    {"N", "select database from admin._v_database where objid = current_db", ""},
};

// The status of a sample of an object's rows: a full sample says so, a
// shorter one counts what came back.
std::string sample_status(const platform::grid_model& grid) {
    const std::int32_t rows = grid.row_count();
    // 30 is the row limit that fill_detail passes for samples, so the two must change together. 29
    // rows read as a count, 30 as a full sample.
    if (rows == 30) return "First 30 rows displayed";
    return plural_text("row", rows) + " displayed";
}

const db_statements* db_row(const std::string& type) {
    for (const db_statements& r : db_table)
        if (type == r.type) return &r;
    // A type without a row here is normal, so callers must test for null.
    return nullptr;
}

}  // namespace

// With an invalid d, dbgroup stays 0. The clock is the steady one, so a change of the system time
// cannot make the connection look idle.
explorer_session::explorer_session(int d)
    : dbnum(d), clock_([] { return std::chrono::steady_clock::now(); }) {
    if (valid_dbnum(dbnum)) dbgroup = conns[dbnum].profile_group;
    history.init(explorer_history_size);
    last_activity_ = clock_();
}

std::vector<explorer_type_node> explorer_session::type_nodes() const {
    return explorer_type_nodes(dbgroup);
}

bool explorer_session::lists_schemas(int position) const {
    if (!valid_group(dbgroup) || position < 1 || position > max_menu1_entries) return false;
    return prof_query_list[dbgroup][position].schema_flag == "Y" &&
           !conns[dbnum].schema_term.empty();
}

// Indexes the profile by position without a test, so call it only for a valid position, such as
// one that lists_schemas accepted. The value GetSystemInfo returns is not used; only its error
// text is passed on.
std::string explorer_session::add_schema_nodes(int position, tree_target& tree, const sysq_ui& ui) {
    sysinfo_request r;
    r.mode = sysq_mode::tree_children;
    r.queryno = prof_query_list[dbgroup][position].query;
    r.dbnum = dbnum;
    r.dbgroup = dbgroup;
    r.tree = &tree;
    r.node_index = position;
    r.ui = ui;
    r.dbname = switchdb;
    std::string status;
    GetSystemInfo(r, status);
    note_use();
    return status;
}

std::string explorer_session::node_caption() const {
    if (!valid_group(dbgroup) || menu1_sel < 1 || menu1_sel > max_menu1_entries) return "";
    return replace_all(prof_query_list[dbgroup][menu1_sel].caption, "&", "");
}

// The schema is taken over and the selected object dropped even when the result is false. Going
// from schema A to schema B under node 4 returns false, since the lists offered are the same, yet
// creator is now B and the list has to be filled again.
bool explorer_session::choose_node(int position, const std::string& schema,
                                   const std::string& schema_id) {
    creator = list_creator = rtrim_blanks(schema);
    creator_id = list_creator_id = schema_id;
    Tname.clear();
    tname_id.clear();
    tname_id2.clear();
    fullname.clear();
    if (!valid_group(dbgroup) || position < 1 || position > max_menu1_entries) return false;
    node_objtype = prof_query_list[dbgroup][position].obj_type;
    if (position == menu1_sel) return false;
    menu1_sel = position;
    menu2_show = prof_query_list[dbgroup][position].menu_set;
    // Each menu1 entry remembers its last list: with list 2 used under node 3, a visit to node 5
    // and back gives list 2 again. A node not used before starts at list 1.
    menu2_sel = menu2_sel_by_entry.count(position) ? menu2_sel_by_entry[position] : 1;
    return true;
}

namespace {

const char* const setup_error = " Probable error in system setup.";

// The items of a menu set whose queries are defined; a first entry without
// a query and every entry whose query is not defined are told in problems.
std::vector<explorer_menu_item> defined_items(int group, const std::string& title,
                                              const std::vector<explorer_menu_item>& items,
                                              std::vector<std::string>* problems) {
    std::vector<explorer_menu_item> out;
    for (const explorer_menu_item& item : items) {
        if (item.queryno <= 0) {
            // Only a missing first entry is reported, as it means the menu has no start; later
            // entries without a query are passed over silently.
            if (item.index == 1 && problems)
                problems->push_back("No query defined for \"" + title + "\" menu." + setup_error);
            continue;
        }
        if (!query_defined(group, item.queryno)) {
            if (problems)
                problems->push_back("Error in system setup: query " + std::to_string(item.queryno) +
                                    " not defined or invalid.");
            continue;
        }
        out.push_back(item);
    }
    return out;
}

}  // namespace

std::vector<explorer_menu_item> explorer_session::lists(std::vector<std::string>* problems) const {
    if (!valid_group(dbgroup) || menu2_show < 1 || menu2_show > max_menu2_blocks) return {};
    const prof_menu2_block& set = prof_menu2[dbgroup][menu2_show];
    std::vector<explorer_menu_item> out =
        defined_items(dbgroup, set.title, menu2_items(dbgroup, menu2_show, true), problems);
    // Comes after the messages about single entries, and only for a set with a title; an empty set
    // without one gives no message.
    if (out.empty() && !set.title.empty() && problems)
        problems->push_back("Error: no menu2 entries defined");
    return out;
}

// Also changes grid: its headings are set up for queryno here, before the query runs. The schema
// and its id come from the current selection, so creator must be right before the call; callers
// add the name, object type or viewer they need.
sysinfo_request explorer_session::request(platform::grid_model& grid, int mode, int queryno,
                                          const sysq_ui& ui) const {
    setup_system_grid(grid, queryno, dbgroup);
    sysinfo_request r;
    r.grid = &grid;
    r.mode = mode;
    r.queryno = queryno;
    r.dbnum = dbnum;
    r.dbgroup = dbgroup;
    r.creator = creator;
    r.creator_id = creator_id;
    // Names are shown with their prefix only when no single schema is chosen for the list, or
    // rather as the runner reads this flag: it is set when creator is not empty.
    r.show_prefix = !creator.empty();
    r.dbname = switchdb;
    r.ui = ui;
    return r;
}

// Returns 0 for a set or item out of range, including the -1 that menu2_sel starts with, so
// callers need only test for a number above 0.
int explorer_session::query_of_item(int set, int item) const {
    if (!valid_group(dbgroup) || set < 1 || set > max_menu2_blocks || item < 1 ||
        item > max_menu2_items)
        return 0;
    return prof_menu2[dbgroup][set].queries[item];
}

// The row key comes first and the unit separator 0x1f stands before each cell. Without it the
// cells "ab","c" and "a","bc" would give the same text, and row_of_object_after_refill could not
// cut the kind off the front.
std::string explorer_session::listed_object(const platform::grid_model& grid, std::int32_t row) {
    if (row < 1 || row > grid.row_count()) return "";
    std::string shown(grid.row_key(row));
    for (std::int32_t col = 1; col <= grid.col_count(); ++col) {
        shown += '\x1f';
        shown += grid.cell(row, col);
    }
    return shown;
}

// Example with kind T: the list showed a and b, and a was chosen. If it now shows b and c, c is
// the only gain and its row is returned; if it shows b, c and d, there are two gains and the
// result is 0.
std::int32_t explorer_session::row_of_object_after_refill(const std::vector<std::string>& before,
                                                          const std::string& chosen,
                                                          const platform::grid_model& after) {
    if (chosen.empty()) return 0;
    const std::string kind = chosen.substr(0, chosen.find('\x1f'));
    std::int32_t gained = 0, gained_count = 0;
    for (std::int32_t row = 1; row <= after.row_count(); ++row) {
        const std::string shown = listed_object(after, row);
        // An exact match wins at once, however many new rows were counted before it.
        if (shown == chosen) return row;
        // The separator is part of the comparison, so kind "T" does not also match a kind that
        // merely begins with T.
        if (shown.compare(0, kind.size() + 1, kind + '\x1f') == 0 &&
            std::find(before.begin(), before.end(), shown) == before.end()) {
            gained = row;
            ++gained_count;
        }
    }
    return gained_count == 1 ? gained : 0;
}

std::string explorer_session::apply_filter(platform::grid_model& grid, const std::string& filter) {
    // do_filter reports through a status_text, so this one keeps the last text in order to return
    // it as a string. The count of rows shown is not passed on.
    struct capture : status_text {
        std::string value;
        void set_text(const std::string& t) override { value = t; }
        std::string text() const override { return value; }
    } stat;
    std::int32_t shown = 0;
    do_filter(filter, grid, &stat, -1, shown);
    return stat.value;
}

explorer_session::list_outcome explorer_session::fill_list(platform::grid_model& grid, int item,
                                                           const std::string& filter, bool refresh,
                                                           const std::string& node_key,
                                                           const sysq_ui& ui) {
    list_outcome out;
    // A list read again (after a drop, say) is the node's, whatever row was
    // selected in it.
    creator = list_creator;
    creator_id = list_creator_id;
    const int q = query_of_item(menu2_show, item);
    if (q <= 0) {
        out.failed = true;
        out.status = "No query defined. Probable error in system setup.";
        return out;
    }
    // Remembered before the query runs, so a list that fails is still the chosen one and a refresh
    // tries it again.
    menu2_sel = item;
    menu2_sel_by_entry[menu1_sel] = item;
    const std::string item_type = prof_menu2[dbgroup][menu2_show].obj_types[item];
    // A type set on the list entry goes before the node's type.
    list_objtype = item_type.empty() ? node_objtype : item_type;
    // The search goes by query, creator and creator id, with no database among them. After a
    // switch of database the history is therefore neither read nor, further down, written. Slots
    // count from 1; 0 means that the query must run.
    int slot = switchdb.empty() && !refresh ? history.find(q, creator, creator_id) : 0;
    // A list read before objects were created, dropped or altered is read again.
    if (slot > 0 && history.entry(slot)->object_changes != object_changes(dbnum)) slot = 0;
    if (slot > 0) {
        const hist_entry& e = *history.entry(slot);
        if (ui.stat) ui.stat->set_text("Retrieving display from History buffer...");
        setup_system_grid(grid, q, dbgroup);
        import_grid_text(grid, e.grid_data, e.row_tags, e.grid_rows);
        // The stored text keeps the room before each name; its picture
        // comes from the row's object code, as when the list was read.
        for (std::int32_t row = 1; row <= grid.row_count(); ++row) {
            const std::string code(grid.row_key(row));
            const std::string style = code.empty() ? "" : grid_get_style(grid, dbgroup, code);
            if (!style.empty()) grid.set_cell_style(row, 1, style);
        }
        apply_filter(grid, filter);
        // Set up afresh with narrow columns: sized to what they now hold.
        set_list_col_limit(grid);
        grid_autosize_cols(grid, 1.4);
        history.touch(slot);
        out.caption = e.caption;
        out.from_history = true;
        out.status = plural_text("object", grid.row_count()) +
                     " loaded from History buffer. Hit F5 if you need to refresh the data ";
        return out;
    }
    // Built only after creator was set back to the node's schema above, because request copies it
    // from there.
    sysinfo_request r = request(grid, sysq_mode::middle_grid, q, ui);
    r.objtype = list_objtype;
    std::string error;
    out.caption = GetSystemInfo(r, error);
    note_use();
    // Leaves before the store below, so a failed read never becomes a history entry.
    if (!error.empty()) {
        out.failed = true;
        out.status = error;
        return out;
    }
    out.status = apply_filter(grid, filter);
    // Room for the pictures before the names.
    set_list_col_limit(grid);
    grid_autosize_cols(grid, 1.4);
    if (switchdb.empty()) {
        hist_entry e;
        e.node = node_key;
        e.grid_data = grid_history_text(grid);
        e.grid_rows = grid.row_count();
        e.row_tags = grid_row_tags(grid);
        e.caption = out.caption;
        // Kept counting from 0, while item counts from 1: item 3 is stored as 2.
        e.list_index = item - 1;
        e.queryno = q;
        e.creator = creator;
        e.creator_id = creator_id;
        // The stamp that the next lookup compares with the connection's current count; when they
        // differ, the entry is passed over and the list read again.
        e.object_changes = object_changes(dbnum);
        history.store(std::move(e));
    }
    return out;
}

// Without a valid row the name, ids and type are cleared but creator stays, since the node's
// schema still holds. Type 1 reads ids from fixed columns, the other types from the end of the
// row.
void explorer_session::select_row(const platform::grid_model& grid, std::int32_t row,
                                  int display_type) {
    if (row < 1 || row > grid.row_count()) {
        Tname.clear();
        tname_id.clear();
        tname_id2.clear();
        sel_objtype.clear();
    } else if (display_type == 1) {
        Tname = cell_text(grid, row, 1);
        sel_objtype = std::string(grid.row_key(row));
        // These favourites are not database objects: their name is kept whole, as splitting it at
        // a dot would spoil it, and they have no creator.
        if (sel_objtype == "query" || sel_objtype == "grd") {
            creator.clear();
        } else {
            std::string bare, catalog;
            // Writes the schema part straight into creator and the rest into bare; the catalog
            // part is not kept.
            split_qualified_name(user_naming_rules(), dbnum, Tname, creator, bare, false, catalog);
            Tname = bare;
        }
        creator_id = cell_text(grid, row, 4);
        tname_id = cell_text(grid, row, 5);
        tname_id2 = cell_text(grid, row, 6);
    } else {
        Tname = cell_text(grid, row, 1);
        // The ids stand at the end whatever the list's width: with 5 columns tname_id is column 5
        // and tname_id2 column 4. With only 2 columns, the last but one would be the name itself,
        // so tname_id2 stays empty.
        tname_id = cell_text(grid, row, grid.col_count());
        tname_id2 = grid.col_count() >= 3 ? cell_text(grid, row, grid.col_count() - 1) : "";
        sel_objtype = std::string(grid.row_key(row));
        // These rows have the creator in column 1 and the name in column 2. This overwrites the
        // schema the node was chosen with; fill_list puts it back from list_creator.
        if (conns[dbnum].dbms_type == "Y" && node_objtype == "U") {
            creator = cell_text(grid, row, 1);
            Tname = cell_text(grid, row, 2);
        }
    }
    fullname = Tname.empty() ? "" : qualify_name(user_naming_rules(), dbnum, creator, Tname, false);
}

// The rows are cleared even when no query is found, so the grid never keeps those of an earlier
// list.
void explorer_session::setup_list_grid(platform::grid_model& grid) const {
    const int q = query_of_item(menu2_show, menu2_sel);
    if (q > 0) setup_system_grid(grid, q, dbgroup);
    grid.set_row_count(0);
}

void explorer_session::setup_detail_grid(platform::grid_model& grid) const {
    grid.set_row_count(0);
    if (!valid_group(dbgroup) || menu3_set < 1 || menu3_set > max_menu3_blocks || menu3_sel < 1 ||
        menu3_sel > max_menu3_items)
        return;
    const std::string qtext = prof_menu3[dbgroup][menu3_set].queries[menu3_sel];
    // The profile holds the query number as text. Text that is not a number counts as 0, no query,
    // and never reaches stod, which would throw on it.
    const int q = is_numeric_text(qtext) ? static_cast<int>(std::stod(qtext)) : 0;
    // Kind D shows an object's sample contents, whose columns are not known before an object is
    // chosen.
    if (q > 0 && query_defined(dbgroup, q) && prof_queries[dbgroup][q].kind != "D")
        setup_system_grid(grid, q, dbgroup);
}

// When no menu3 set serves objtype, the number of the current menu2 set is used as the menu3 set.
std::vector<explorer_menu_item> explorer_session::details(const std::string& objtype,
                                                          std::vector<std::string>* problems) {
    menu3_set = get_menu3_from_objtype(dbgroup, objtype, menu2_show);
    const std::string title =
        valid_group(dbgroup) && menu3_set >= 1 && menu3_set <= max_menu3_blocks
            ? prof_menu3[dbgroup][menu3_set].title
            : "";
    std::vector<explorer_menu_item> out =
        defined_items(dbgroup, title, menu3_items(dbgroup, menu3_set, true), problems);
    menu3_sel = menu3_sel_by_set.count(menu3_set) ? menu3_sel_by_set[menu3_set] : 1;
    bool found = false;
    for (const explorer_menu_item& item : out)
        found = found || (item.index == menu3_sel && item.caption != "-");
    // Falls back when the remembered entry is not offered or is a separator: with 4 remembered and
    // 1, 2 and 5 offered, entry 1 is chosen. The remembered entry itself is left as it was; only
    // fill_detail changes it.
    if (!found && !out.empty()) menu3_sel = out.front().index;
    return out;
}

explorer_session::detail_outcome explorer_session::fill_detail(platform::grid_model& grid,
                                                               text_viewer& viewer, int entry,
                                                               const sysq_ui& ui) {
    detail_outcome out;
    // Entry 0 runs the current detail again, as after a new object was selected.
    if (entry > 0) {
        menu3_sel = entry;
        menu3_sel_by_set[menu3_set] = entry;
    }
    if (!valid_group(dbgroup) || menu3_set < 1 || menu3_set > max_menu3_blocks || menu3_sel < 1 ||
        menu3_sel > max_menu3_items)
        return out;
    const std::string qtext = prof_menu3[dbgroup][menu3_set].queries[menu3_sel];
    const int q = is_numeric_text(qtext) ? static_cast<int>(std::stod(qtext)) : 0;
    if (q <= 0) {
        out.failed = true;
        out.no_query = true;
        out.status = "No query defined for menu=" + std::to_string(menu3_set) +
                     " selection=" + std::to_string(menu3_sel) +
                     ". Probable error in system setup.";
        return out;
    }
    // No object chosen is not a failure: the outcome is empty. The profile fault above is tested
    // first, so it is told even then.
    if (Tname.empty()) return out;
    const std::string kind = prof_queries[dbgroup][q].kind;
    if (kind == "D" && sel_objtype == "query") {
        // A sample of what a saved query gives: its SELECTs only.
        query_cont_call run;
        run.grid = &grid;
        run.dbnum = dbnum;
        run.mode = "Y";
        run.queryname = tname_id;
        run.shortname = Tname;
        run.row_limit = 30;
        run.stat = ui.stat;
        const std::string said = get_query_cont(run);
        note_use();
        out.contents = true;
        // A run in which no statement was carried out counts as failed too, and its message then
        // serves as both caption and status.
        out.failed = run.refused || run.ran == 0;
        out.caption = out.failed ? said : "Sample contents of " + Tname;
        out.status = out.failed ? said : sample_status(grid);
        grid_autosize_cols(grid, 1.4);
        return out;
    }
    if (kind == "D") {
        // The headings of the last detail must go as well, since setup_system_grid is not called
        // for contents.
        grid.set_row_count(0);
        grid.set_col_count(0);
        std::string text;
        out.caption = get_tab_cont(&grid, dbnum, "S", table_object(), switchdb, text, 30, ui,
                                   creator_id, tname_id);
        note_use();
        out.contents = true;
        // get_tab_cont returns either the caption or an error text, and only this opening tells
        // them apart. A change of its wording would make good samples count as failures.
        if (out.caption.rfind("Sample contents of ", 0) != 0) {
            out.failed = true;
            out.status = out.caption;
        } else {
            out.status = sample_status(grid);
        }
        return out;
    }
    // These kinds are shown in the text pane, so the grid's columns are not sized for them.
    out.text = kind == "X" || kind == "W" || kind == "Q";
    sysinfo_request r = request(grid, sysq_mode::right_grid, q, ui);
    r.name = Tname;
    r.name_id = tname_id;
    // A query marked 3 identifies the object by its second id.
    if (trim(prof_queries[dbgroup][q].kind2) == "3") r.creator_id = tname_id2;
    r.viewer = &viewer;
    std::string error;
    out.caption = GetSystemInfo(r, error);
    note_use();
    if (!out.text) {
        // Set up with narrow columns: sized to what they now hold.
        set_list_col_limit(grid);
        grid_autosize_cols(grid, 1.4);
    }
    if (!error.empty()) {
        // Only this opening marks a failure; other texts are shown as the status without the
        // failed mark, and counted stays false because the status is then no row count.
        out.failed = error.rfind("Query failed", 0) == 0;
        out.status = error;
    } else {
        out.status = plural_text("object", grid.row_count()) + " displayed";
        out.counted = true;
    }
    return out;
}

// With 5 columns, creator is column 1, name 2, id1 4 and id2 5. Flag "*" then leaves creator and
// id1 from column 5; flag "@" leaves creator and both ids.
explorer_session::detail_object explorer_session::detail_object_of(const platform::grid_model& grid,
                                                                   std::int32_t row,
                                                                   const std::string& flag) {
    detail_object o;
    if (row < 1 || row > grid.row_count() || grid.col_count() < 1) return o;
    const std::int32_t last = grid.col_count();
    o.creator = ltrim_blanks(std::string(grid.cell(row, 1)));
    if (last > 1) {
        o.name = std::string(grid.cell(row, 2));
        o.id1 = std::string(grid.cell(row, last - 1));
        o.id2 = std::string(grid.cell(row, last));
    } else {
        o.id1 = std::string(grid.cell(row, last));
    }
    if (flag == "*") {
        o.name.clear();
        o.id1 = o.id2;
        o.id2.clear();
    } else if (flag == "@") {
        o.name.clear();
    }
    return o;
}

// Passes 0 as the fallback, unlike details: a type that no set serves gets no pop-up rather than
// some other set.
int explorer_session::popup_set(const std::string& objtype) const {
    if (objtype.empty() || !valid_group(dbgroup)) return 0;
    return get_menu3_from_objtype(dbgroup, objtype, 0);
}

std::vector<explorer_menu_item> explorer_session::popup_items(int set) const {
    std::vector<explorer_menu_item> out;
    if (set < 1) return out;
    // Separators are kept although they have no query to test; entries with an undefined query are
    // dropped without a message.
    for (const explorer_menu_item& item : menu3_items(dbgroup, set))
        if (item.caption == "-" || query_defined(dbgroup, item.queryno)) out.push_back(item);
    return out;
}

// Works from set, entry and obj alone and leaves the main window's selection unchanged, so both
// windows can show different objects.
explorer_session::detail_outcome explorer_session::fill_detail_window(
    platform::grid_model& grid, text_viewer& viewer, int set, int entry, const std::string& objtype,
    const detail_object& obj, const sysq_ui& ui) {
    detail_outcome out;
    if (!valid_group(dbgroup) || set < 1 || set > max_menu3_blocks || entry < 1 ||
        entry > max_menu3_items)
        return out;
    const std::string qtext = prof_menu3[dbgroup][set].queries[entry];
    const int q = is_numeric_text(qtext) ? static_cast<int>(std::stod(qtext)) : 0;
    if (!query_defined(dbgroup, q)) {
        out.failed = true;
        out.status =
            "Error in system setup: query " + std::to_string(q) + " not defined or invalid.";
        return out;
    }
    const std::string kind = prof_queries[dbgroup][q].kind;
    if (kind == "D") {
        grid.set_row_count(0);
        grid.set_col_count(0);
        std::string text;
        out.contents = true;
        out.caption = get_tab_cont(&grid, dbnum, "S", {switchdb, obj.creator, obj.name}, switchdb,
                                   text, 30, ui, obj.id1, obj.id2);
        // The same test on the caption's opening as in fill_detail. Here status stays empty, so
        // the text of a failure is found in caption.
        out.failed = out.caption.rfind("Sample contents of ", 0) != 0;
        note_use();
        return out;
    }
    setup_system_grid(grid, q, dbgroup);
    // Filled by hand because request would put in the main window's creator and id instead of
    // those of obj.
    sysinfo_request r;
    r.grid = &grid;
    r.mode = sysq_mode::detail_window;
    r.queryno = q;
    r.dbnum = dbnum;
    r.dbgroup = dbgroup;
    r.creator = obj.creator;
    r.name = obj.name;
    r.creator_id = obj.id1;
    r.name_id = obj.id2;
    r.show_prefix = !conns[dbnum].schema_term.empty();
    r.dbname = switchdb;
    r.objtype = objtype;
    r.viewer = &viewer;
    r.ui = ui;
    std::string error;
    out.caption = GetSystemInfo(r, error);
    note_use();
    out.text = kind == "W" || kind == "X" || kind == "Q";
    if (error.rfind("Query failed", 0) == 0) {
        out.failed = true;
        out.status = error;
    } else {
        out.status = plural_text("object", grid.row_count()) + " displayed";
    }
    if (!out.text) grid_autosize_cols(grid, 1.4);
    return out;
}

bool explorer_session::has_database_list() const {
    return valid_dbnum(dbnum) && conns[dbnum].switches_database();
}

// dbnum must be valid, as it is used as an index without a test. A query that fails gives an empty
// current or an empty list, not an error text. A current database that was found is also stored in
// the connection.
std::vector<std::string> explorer_session::database_list(std::string& current, const sysq_ui& ui) {
    std::vector<std::string> names;
    current.clear();
    const conn_info& c = conns[dbnum];
    const db_statements* row = db_row(c.dbms_type);
    sysq_rows rows;
    // Type H needs no query: its current database is read from the completed connection string.
    if (c.dbms_type == "H")
        current = catalog_from_conn_str(c.conn_str_out);
    else if (row && *row->current && sysq_to_array(dbnum, row->current, {}, ui, true, "", rows) &&
             rows.row_count() > 0)
        current = rows.at(1, 1);
    if (!current.empty()) conns[dbnum].database = current;
    // The profile's own list query goes before the built-in one.
    std::string list = valid_group(dbgroup) ? prof_hdr[dbgroup].dblist_query : "";
    if (list.empty() && row) list = row->list;
    if (!list.empty() && sysq_to_array(dbnum, list, {}, ui, true, "", rows))
        for (std::int32_t r = 1; r <= rows.row_count(); ++r) names.push_back(rows.at(r, 1));
    note_use();
    return names;
}

std::string catalog_from_conn_str(const std::string& conn_str) {
    const std::size_t at = conn_str.rfind("CATALOG=");
    if (at == std::string::npos) return "";
    // 8 is the length of "CATALOG=". From "A=1;CATALOG=SALES;B=2" the result is "SALES"; without a
    // closing ";" the rest of the string is taken.
    const std::size_t from = at + 8;
    const std::size_t end = conn_str.find(';', from);
    return conn_str.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string explorer_session::switch_database(const std::string& name) {
    // An empty name or one that begins with "(" is no database to switch to. The result is "" as
    // after a switch, so "" alone does not prove that one took place.
    if (name.empty() || name[0] == '(') return "";
    const std::string err = use_database(dbnum, name);
    note_use();
    // Only a switch that succeeded changes what the connection is on.
    if (!err.empty()) return err;
    switchdb = name;
    // No node has this position, so the next choose_node reports a change even for the node that
    // was chosen before.
    menu1_sel = -1;
    // Setting it up at its present size empties it: its lists came from the database just left.
    history.init(history.size());
    return "";
}

bool explorer_session::transaction_pending() const {
    if (!valid_dbnum(dbnum)) return false;
    const conn_info& c = conns[dbnum];
    return c.txn_mode && !c.idle_closed && (c.txn_rows != 0 || c.txn_stmts != 0);
}

bool explorer_session::query_close() {
    if (!valid_dbnum(dbnum)) return true;
    conn_info& c = conns[dbnum];
    if (!c.txn_mode || c.idle_closed) return true;
    if (!transaction_pending()) {
        // Nothing is pending, but a transaction may still be open, so it is ended before
        // auto-commit comes back on. The result does not hold up the close.
        do_commit(dbnum, true, false);
        set_tran_mode(dbnum, "OFF", true);
        return true;
    }
    const msg_answer a = ask(tran_message(6, dbnum), msg_buttons::yes_no_cancel, msg_answer::cancel,
                             msg_icon::warning);
    if (a == msg_answer::cancel) return false;
    if (a == msg_answer::no) {
        const std::string err = do_rollback(dbnum, true, false);
        // The window must stay: ODBC commits an open transaction when auto-commit is switched on,
        // so going on would keep the very work the user chose to discard.
        if (!err.empty()) {
            msgbox("Unable to Rollback" + crlf + err, msg_icon::error);
            return false;
        }
        set_tran_mode(dbnum, "OFF", true);
        return true;
    }
    const std::string err = do_commit(dbnum, true, false);
    if (!err.empty()) {
        // The work stays uncommitted in manual-commit mode: never switch
        // auto-commit on over it.
        msgbox("Unable to Commit" + crlf + err, msg_icon::error);
        return false;
    }
    set_tran_mode(dbnum, "OFF", true);
    return true;
}

void explorer_session::set_clock(steady_clock_fn clock) {
    clock_ = std::move(clock);
    // Restarted because times from two different clocks cannot be subtracted from each other.
    last_activity_ = clock_();
}

// Also records last_used as seen; otherwise the next idle_tick would take the explorer's own query
// for use by another window.
void explorer_session::note_use() {
    last_activity_ = clock_();
    if (valid_dbnum(dbnum)) seen_last_used_ = format_date_time(conns[dbnum].last_used);
}

std::string explorer_session::idle_tick(int disc_int_minutes) {
    if (disc_int_minutes <= 0 || !valid_dbnum(dbnum)) return "";
    conn_info& c = conns[dbnum];
    // A running statement, a connection already closed by the timer and one without a handle are
    // left alone.
    if (c.idle_closed || c.stmt_active || !c.hdbc) return "";
    // Another window's use of the connection shows as a new last_used.
    const std::string used = format_date_time(c.last_used);
    if (used != seen_last_used_) {
        seen_last_used_ = used;
        last_activity_ = clock_();
        return "";
    }
    // The cast drops part minutes: with a limit of 10, an idle time of 9 minutes 59 seconds counts
    // as 9 and the connection stays open.
    const auto idle = std::chrono::duration_cast<std::chrono::minutes>(clock_() - last_activity_);
    if (idle.count() < disc_int_minutes) return "";
    if (c.txn_mode) {
        // Uncommitted work is never dropped by the idle timer.
        if (c.txn_rows > 0 || c.txn_stmts > 0) return "";
        // Ends the empty transaction first, as ODBC refuses to disconnect while one is open.
        do_commit(dbnum, true, false);
        set_tran_mode(dbnum, "OFF", true);
    }
    write_debug("Disconnect ", std::to_string(dbnum), c.conn_name);
    const std::string err = disconnect_handle(c.hdbc);
    // The handle and idle_closed stay as they are, and so does the idle time, so the next tick
    // tries again.
    if (!err.empty()) return "Unable to disconnect from database. " + err;
    c.hdbc = nullptr;
    // Tells transaction_pending and query_close that there is nothing left to commit, so closing
    // the window asks no question.
    c.idle_closed = true;
    return "Disconnected from database (idle period exceeded). Use File > Reconnect to reconnect.";
}

}  // namespace vyx
