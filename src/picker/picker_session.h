#pragma once
// The object picker's engine: the one modal choice of an object, a schema
// or a database of a connection. Each opening takes the caller's request
// (pick_request) and keeps the answer (pick_answer) its OK, Cancel or Copy
// gave, for the caller to read when the picker closes.
//
// The session holds the objects view (the object-type tree, the list of
// the chosen type and schema, filled through the explorer's engine), the
// favourites view (folders and entries of the connection's favourites
// file), the in-memory filter over the names held, the marking of objects
// already in the caller's list, and the OK, Cancel and Copy results. The
// window (object_picker_window) shows it.
//
// UI thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_targets.h"
#include "catalog/sysq_run.h"
#include "core/pick_values.h"
#include "platform/grid_model.h"
#include "sqltext/udr_lines.h"
#include "sqltext/view_as.h"

namespace vyx {

class explorer_session;

// Which object types show under the caller's filter (the tree's type
// nodes) and which list rows stay (by their type code).
bool pick_showthis(const std::string& type, const std::string& filter);
bool pick_row_shows(const std::string& code, const std::string& filter);

// A node of the picker's trees.
struct pick_node {
    std::string key, parent, text, image, tag;
};

class picker_session : public tree_target {
    std::unique_ptr<platform::grid_model> own_list_;     // when no window shows the list
    std::unique_ptr<platform::grid_model> own_related_;  // ... or the related tables

  public:
    picker_session();
    // The lists are the window's grid models.
    picker_session(platform::grid_model& shown_list, platform::grid_model& shown_related);
    ~picker_session() override;

    enum class mode { database, single, schema, multi };

    // Opening: the request taken, the answer emptied, the mode decided. The
    // view follows explorer_shows_favourites (the connection's explorer
    // shows its favourites pane) except in schema mode and for favourites.
    void open(const pick_request& request, bool explorer_shows_favourites);
    mode current_mode() const;
    const pick_request& inputs() const { return in_; }
    // What this opening chose so far (OK, Cancel and Copy settle it).
    const pick_answer& answer() const { return answer_; }
    int dbnum() const { return dbnum_; }
    const std::string& objname() const { return in_.objname; }

    // ---- Objects view ----
    // The object-type tree from the profile (types the filter shows).
    void build_tree();
    // Copies a tree the explorer shows (nodes whose type does not show are
    // left out), its selected node and its list.
    void copy_tree(const std::vector<pick_node>& tree, const std::string& selected_key,
                   const platform::grid_model& list, int menu1_sel, int menu2_show, int menu2_sel,
                   const std::string& creator, const std::string& creator_id);
    // A tree node chosen: its schemas added the first time, its list filled.
    void click_node(const std::string& key, const sysq_ui& ui);
    // The lists the current node offers (captions), and the choice of one.
    std::vector<std::string> list_captions() const;
    int list_index() const;
    void choose_list(int index, const sysq_ui& ui, bool refresh = false);
    // Another connection (allow_diffdb) or database: the view from scratch.
    bool choose_connection(int dbnum);
    void choose_database(const std::string& name, const std::string& default_name);

    // ---- Favourites view ----
    bool fav_view() const { return fav_view_; }
    void show_view(bool favourites, const sysq_ui& ui);
    void click_fav_folder(const std::string& key);

    // ---- Related-tables tab (multi-object mode) ----
    // The grid's columns; the opening sets them up in multi-object mode.
    void setup_joingrid();
    // Fills the grid with the relationships of the query's tables that are
    // not joins of the query yet, through the caller's query (fgui).
    void get_known();
    // The tab became current (true) or the objects tab did.
    void related_tab_shown(bool on);
    bool related_tab() const { return related_tab_; }
    bool related_loaded() const { return related_loaded_; }
    // A row of the related-tables grid was clicked.
    void related_row_changed(std::int32_t row);
    // The related-tables grid's columns (1-based).
    enum related_col : int {
        rc_select = 1,
        rc_from,
        rc_to,
        rc_from_cols,
        rc_to_cols,
        rc_join_type,
        rc_desc,
        rc_pairs,
        rc_entry,
        rc_source,
        rc_where
    };

    // ---- Both views ----
    // Filters the names held in the list, then hides rows by type.
    void set_filter(const std::string& text);
    const std::string& filter() const { return filter_; }
    // The row the user is on changed: "Selected table: x" and picked_name.
    void row_changed(std::int32_t row);

    // ---- Results ----
    // rows: the selected list rows in selection order (1-based).
    void get_selection(const std::vector<std::int32_t>& rows);
    // OK: true when the picker closes; otherwise a message was shown.
    bool ok(const std::vector<std::int32_t>& rows);
    void cancel();
    // Copy Table Name: the name to put on the clipboard ("" keeps the
    // picker open, after a message when nothing was chosen).
    std::string copy_name(const std::vector<std::int32_t>& rows);
    // The names of the visible rows, each followed by chr(1).
    std::string get_tablelist() const;

    platform::grid_model& list;
    platform::grid_model& related;    // the related-tables grid
    std::vector<pick_node> tree;      // objects view
    std::vector<pick_node> fav_tree;  // favourites view
    std::string cur_node, cur_fav_node;
    std::string creator, creator_id, dbs_sel;
    std::string status;  // the status bar's text
    std::string picked_name;

    // tree_target (schema nodes added by the schema query)
    void add_child(const std::string& parent_key, const std::string& key, const std::string& text,
                   const std::string& image, const std::string& selected_image) override;
    void set_node_tag(const std::string& key, const std::string& tag) override;
    void ensure_visible(const std::string&) override {}
    pick_node* node(const std::string& key);
    int child_count(const std::string& key) const;

  private:
    void reset_session();
    void clear_list();
    void fill_list(const sysq_ui& ui, bool refresh);
    void check_object_types();
    void mark_in_query();
    std::string qualified(const std::string& name, bool quoted) const;
    static int position_of(const std::string& key);

    pick_request in_;
    pick_answer answer_;
    int dbnum_ = 0;
    bool db_mode_ = false;
    bool fav_view_ = false;
    std::unique_ptr<explorer_session> ex_;
    std::vector<dialog_table> tab_list_;
    std::array<int, 26> menu2_remember_{};
    std::string filter_;
    bool related_tab_ = false;
    bool related_loaded_ = false;
    // The relationships the related-tables tab lists, row by row, found for
    // this opening's query.
    std::vector<join_entry> known_;
    // The ticked relationships get_selection took: the related table and
    // the relationship.
    std::vector<std::pair<std::string, join_entry>> rel_;
};

}  // namespace vyx
