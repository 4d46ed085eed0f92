#pragma once
// The Database Explorer's engine: the state of one explorer window (the
// chosen tree node, list, object and detail) and what it runs for them
// through the system query runner: the schema nodes of a type node, the
// object list of the middle grid (kept in the display history), the detail
// of the right grid or text pane, the database list and switch, the commit
// question on close and the idle disconnect. The window (explorer_window) holds the
// controls and calls these; nothing here opens a dialog except through the
// host.
//
// One per explorer window; UI thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog_targets.h"
#include "catalog/conn_database.h"
#include "catalog/sysq_run.h"
#include "catalog/system_query.h"
#include "explorer/display_history.h"
#include "explorer/explorer_profile.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {

using steady_time = std::chrono::steady_clock::time_point;
using steady_clock_fn = std::function<steady_time()>;

class explorer_session {
  public:
    explicit explorer_session(int dbnum);

    int dbnum = 0;
    int dbgroup = 0;

    // The selection, as the window's commands read it.
    int menu1_sel = -1;  // tree node kind (menu1 position)
    int menu2_show = 0;  // its menu2 set
    int menu2_sel = -1;  // the list (item of the set)
    int menu3_set = 0;
    int menu3_sel = -1;  // the detail (entry of the set)
    std::string creator, creator_id;
    // The chosen node's schema, which its lists are read for; creator is
    // the selected object's, which a row (a MariaDB user) may change.
    std::string list_creator, list_creator_id;
    // fullname is the selected object's name as the user reads it (titles,
    // status texts, favourites); statements name it by table_object().
    std::string Tname, tname_id, tname_id2, fullname;
    std::string switchdb;
    // The selected object by its parts, for statements.
    object_name table_object() const { return {"", creator, Tname}; }
    std::string node_objtype, list_objtype, sel_objtype;
    std::map<int, int> menu2_sel_by_entry, menu3_sel_by_set;
    display_history history;

    // --- Tree ---
    std::vector<explorer_type_node> type_nodes() const;
    // The node lists schema nodes first: its entry says so and the DBMS has
    // schemas.
    bool lists_schemas(int position) const;
    // Adds the schema nodes of type node position under its key ("T" + n);
    // returns "" or the error text.
    std::string add_schema_nodes(int position, tree_target& tree, const sysq_ui& ui);
    // A type node (schema empty) or a schema node was chosen: the lists of
    // its menu1 entry and the schema. True when the node kind changed.
    bool choose_node(int position, const std::string& schema, const std::string& schema_id);
    // The caption of the chosen node's menu1 entry, without "&" (a schema
    // node gives its type node's); "" before a node is chosen.
    std::string node_caption() const;

    // --- Middle grid ---
    // The lists of the chosen node. What is wrong with the profile's set
    // (an entry without a query, a query not defined, no list at all) is
    // added to problems, worded for the user; the faulty entries are left
    // out.
    std::vector<explorer_menu_item> lists(std::vector<std::string>* problems = nullptr) const;
    struct list_outcome {
        std::string caption;
        std::string status;  // the status bar's text
        bool failed = false;
        bool from_history = false;
    };
    // Shows list item (1-based item number of the menu2 set) in grid: from
    // the display history unless refresh, else by its query; filter is
    // applied. node_key is stored with the display.
    list_outcome fill_list(platform::grid_model& grid, int item, const std::string& filter,
                           bool refresh, const std::string& node_key, const sysq_ui& ui);
    // Re-applies the filter; returns the status text.
    static std::string apply_filter(platform::grid_model& grid, const std::string& filter);

    // What a middle-grid row shows: its kind and every cell ("" for no row).
    static std::string listed_object(const platform::grid_model& grid, std::int32_t row);
    // The row of the refilled list that shows the object chosen was (one of
    // before, the objects the list showed): the row that shows it still;
    // when it is gone and the list gained exactly one object of its kind
    // (it was renamed, or altered so its row reads otherwise), that one's;
    // else 0, nothing chosen.
    static std::int32_t row_of_object_after_refill(const std::vector<std::string>& before,
                                                   const std::string& chosen,
                                                   const platform::grid_model& after);

    // The object of a middle-grid row (0: none) becomes the selection.
    // display_type is what the middle grid lists: 0 database objects, 1
    // favourites (Name, Type, Description, schemaid, tabid, tabid2), 2 query
    // and saved results files.
    void select_row(const platform::grid_model& grid, std::int32_t row, int display_type = 0);

    // Sets grid's headings up for the chosen list before it is filled.
    void setup_list_grid(platform::grid_model& grid) const;

    // --- Right grid ---
    // The details offered for objects of objtype; chooses the set. Faults
    // of the set go to problems, as for lists.
    std::vector<explorer_menu_item> details(const std::string& objtype,
                                            std::vector<std::string>* problems = nullptr);
    // Sets grid's headings up for the chosen detail before an object is
    // chosen.
    void setup_detail_grid(platform::grid_model& grid) const;
    struct detail_outcome {
        std::string caption;
        std::string status;
        bool failed = false;
        bool text = false;      // shown in the text pane, not the grid
        bool contents = false;  // the object's sample contents
        bool no_query = false;  // the entry has no query: a fault of the profile
        bool counted = false;   // the status is the count of the detail's rows
    };
    // Runs detail entry (menu3_sel when 0) for the selected object.
    detail_outcome fill_detail(platform::grid_model& grid, text_viewer& viewer, int entry,
                               const sysq_ui& ui);

    // --- The right grid's pop-up and the More Information window ---
    // What a row of the right grid names, as the detail queries take it.
    struct detail_object {
        std::string creator, name, id1, id2;
    };
    // Reads row of the right grid: the creator from the first column, the
    // name from the second, the two ids from the last two (a grid of one
    // column gives only the first id). The set's flag then applies: "*" the
    // second id becomes the first and the name and second id go; "@" the
    // name goes.
    static detail_object detail_object_of(const platform::grid_model& grid, std::int32_t row,
                                          const std::string& flag);
    // The pop-up of a right-grid row of object type objtype: the menu3 set
    // that serves the type (0: no pop-up) and its offered entries.
    int popup_set(const std::string& objtype) const;
    std::vector<explorer_menu_item> popup_items(int set) const;
    // Runs entry of set for obj into the detail window's grid or its text
    // viewer.
    detail_outcome fill_detail_window(platform::grid_model& grid, text_viewer& viewer, int set,
                                      int entry, const std::string& objtype,
                                      const detail_object& obj, const sysq_ui& ui);

    // --- Database list and switch ---
    // The DBMS has a database list (owner prefix set by the sign-on).
    bool has_database_list() const;
    // The server's databases; current receives the current one ("" when
    // unknown).
    std::vector<std::string> database_list(std::string& current, const sysq_ui& ui);
    // Switches the connection to database name. On failure the connection,
    // its name and the selection stay as they were and the error text is
    // returned; on success the history is emptied and the selection reset.
    std::string switch_database(const std::string& name);

    // --- Close and idle ---
    // The close request: false when the window is to stay open. In manual
    // commit mode with work pending, asks the commit question: Yes commits
    // (a failed commit keeps the window, in manual-commit mode), No rolls
    // back, Cancel keeps the window.
    bool query_close();
    // Work of a manual-commit transaction waits on the connection: the
    // close would ask the commit question.
    bool transaction_pending() const;

    // The idle clock (injectable for tests); the minute timer calls
    // idle_tick. Returns the status text to show ("" for none).
    void set_clock(steady_clock_fn clock);
    std::string idle_tick(int disc_int_minutes);
    // Use of the connection seen by the explorer (a reconnect, a query).
    void note_use();

  private:
    int query_of_item(int set, int item) const;
    // A request for query queryno of the selection, grid set up for it.
    sysinfo_request request(platform::grid_model& grid, int mode, int queryno,
                            const sysq_ui& ui) const;

    steady_clock_fn clock_;
    steady_time last_activity_{};
    std::string seen_last_used_;
};

// Close step 3: the shared lists and options written for the next run
// (recent query files, tables and folders, searches, AuthName, List3,
// Loadopts, Exportopts, AlwaysPrompt and, when changed, the copy options).
// Writes at most once a second however many explorers close.
void save_shared_lists(int dbnum);

// The catalog an HP NonStop connection is on: the text after the last
// "CATALOG=" of its completed connection string, up to the next ";".
std::string catalog_from_conn_str(const std::string& conn_str);

}  // namespace vyx
