/*
 * Carries out an object pick for a window: it keeps the trees, grid rows, status text and answer,
 * and calls the explorer, the favourites and the query form. open() takes the request and resets
 * the state; show_view() or copy_tree() then fills a tree, and a node click leads through
 * fill_list() to set_filter() and mark_in_query(). The objects and favourites views share one
 * list, told apart by fav_view_. get_selection() turns chosen rows and ticked relationships into
 * records, from which ok() builds the answer. qualified() reads creator and dbs_sel, so both must
 * suit the row being named.
 */
#include "picker/picker_session.h"

#include <algorithm>
#include <iterator>

#include "core/conn_table.h"
#include "core/display_formats.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/names.h"
#include "core/plural_text.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "explorer/explorer_session.h"
#include "favorites/favorites_store.h"
#include "odbc/odbc_state.h"
#include "sqltext/ident_quote.h"

namespace vyx {

namespace {

// Goes in front of a cell's style name to highlight it; mark_in_query also looks for it to see
// that a cell is already marked.
const std::string sel_prefix = "sel";

// Stands in for a status bar, so that set_filter can read do_filter's text and decide whether it
// should replace the current status.
struct status_capture : status_text {
    std::string value;
    void set_text(const std::string& t) override { value = t; }
    std::string text() const override { return value; }
};

std::string no_amp(const std::string& s) {
    return replace_all(s, "&", "");
}

}  // namespace

// Decides which type nodes the request lets through. "%" passes everything, an empty filter or "Z"
// means the table-like types, and a type of "Z" passes when the filter itself is table-like.
// Otherwise the codes must match exactly, case included.
bool pick_showthis(const std::string& type, const std::string& filter) {
    if (filter == "%") return true;
    if (filter.empty() || filter == "Z") return is_table_like(type);
    if (type == "Z") return is_table_like(filter);
    return type == filter;
}

// The same rules for a list row, with two differences: a row without a type code is always shown,
// and codes are compared without regard to case.
bool pick_row_shows(const std::string& code, const std::string& filter) {
    if (code.empty() || filter == "%") return true;
    if (filter.empty() || filter == "Z") return is_table_like(code);
    if (code == "Z") return is_table_like(filter);
    return iequals(code, filter);
}

picker_session::picker_session()
    : own_list_(std::make_unique<platform::grid_model>()),
      own_related_(std::make_unique<platform::grid_model>()),
      list(*own_list_),
      related(*own_related_) {}
// Works directly on grids the caller owns, so they must outlive the session; own_list_ and
// own_related_ stay empty here.
picker_session::picker_session(platform::grid_model& shown_list,
                               platform::grid_model& shown_related)
    : list(shown_list), related(shown_related) {}
// Defaulted in this file because destroying ex_ needs the full explorer_session type.
picker_session::~picker_session() = default;

// Starts over for the current dbnum_ and dbs_sel, so callers set both first. The status, the view
// flag and the remembered list choices survive.
void picker_session::reset_session() {
    ex_ = std::make_unique<explorer_session>(dbnum_);
    ex_->switchdb = dbs_sel;
    tree.clear();
    fav_tree.clear();
    cur_node.clear();
    cur_fav_node.clear();
    creator.clear();
    creator_id.clear();
    clear_list();
    filter_.clear();
}

void picker_session::clear_list() {
    // The column set-up mark goes too, so the next list sets its columns.
    list.remove_all_columns();
    list.edit_column(0).tag.clear();
    list.set_row_count(0);
}

void picker_session::open(const pick_request& request, bool explorer_shows_favourites) {
    in_ = request;
    // The word is used in messages, such as "You have not selected a table".
    if (in_.objname.empty()) in_.objname = "table";
    answer_ = pick_answer{};
    // The star must go before the "DB" test below: "*DB" becomes "DB" and so gives database mode.
    if (!in_.objtype.empty() && in_.objtype[0] == '*') in_.objtype.erase(0, 1);
    db_mode_ = in_.objtype == "DB";
    dbnum_ = in_.dbnum;
    answer_.dbnum = dbnum_;
    dbs_sel.clear();
    status.clear();
    picked_name.clear();
    tab_list_.clear();
    unflatten_tablist(in_.table_list, tab_list_, 300);
    menu2_remember_.fill(0);
    // current_mode() reads in_ and db_mode_, so both must be set by now. Schema picks and requests
    // to add a favourite open on the objects view even if the explorer shows favourites.
    fav_view_ = explorer_shows_favourites && current_mode() != mode::schema && !in_.fav_add;
    related_tab_ = false;
    // The relationships are not read until their tab is first shown.
    related_loaded_ = false;
    known_.clear();
    rel_.clear();
    related.set_row_count(0);
    reset_session();
    if (current_mode() == mode::multi) {
        setup_joingrid();
        status = "You can select multiple items using Ctrl";
    }
}

// ---- Related-tables tab ----

void picker_session::setup_joingrid() {
    related.remove_all_columns();
    grid_set_columns(related,
                     "Select,From Table,To Table,From Cols,To Cols,Join Type,Description,,,Source,"
                     "Where",
                     "800, 2500, 2500, 2000,2000, 1000, 0, 0, 0, 800", false);
    // The rc_ columns count from 1 and follow the order of the captions above; only the Select
    // column can be edited.
    for (int c = rc_select; c <= rc_where; ++c) related.edit_column(c).read_only = c != rc_select;
    related.edit_column(rc_select).kind = platform::cell_kind::check_box;
    // Only the Select boxes take the user's clicks.
    related.edit_appearance().editable = true;
    // These columns stay in the grid though unseen: get_selection reads rc_entry to get from a
    // ticked row back to its relationship.
    for (int c : {rc_desc, rc_pairs, rc_entry, rc_where}) related.edit_column(c).hidden = true;
    related.set_row_count(0);
}

// Outside multi mode the flag stays false, so get_selection ignores ticks there. On the first
// showing get_known replaces the status set here with its own.
void picker_session::related_tab_shown(bool on) {
    related_tab_ = on && current_mode() == mode::multi;
    status = std::string("Select the ") + (related_tab_ ? "related " : "") +
             "tables you wish to add to the query";
    if (related_tab_ && !related_loaded_) get_known();
}

void picker_session::get_known() {
    related.set_row_count(0);
    status = "Getting information on related tables";
    // Set before the reading, so a failed read is not repeated each time the tab is shown; a
    // direct call still reads everything again.
    related_loaded_ = true;
    known_.clear();
    if (!in_.fgui) return;
    try {
        if (!udr_only) in_.fgui->read_foreign_keys();
        for (const dialog_table& t : tab_list_) {
            if (t.table_name.empty()) continue;
            std::vector<join_entry> more = in_.fgui->known_joins_for_table(t.table_no, known_);
            known_.insert(known_.end(), std::make_move_iterator(more.begin()),
                          std::make_move_iterator(more.end()));
        }
    } catch (const std::exception& e) {
        // Entries gathered before the failure stay in known_ and are still listed below.
        report_error("get_known", e);
    }
    // build_joinlist_sg: one row per entry of the list.
    const auto cols_text = [](const auto& cols, int n) {
        // Join columns are held from index 1. With n = 2 and the columns "a" and "b" the text is
        // "a,b"; a count above max_join_cols is cut to it.
        std::string out;
        for (int i = 1; i <= n && i <= max_join_cols; ++i)
            out += (i > 1 ? "," : "") + cols[static_cast<std::size_t>(i)];
        return out;
    };
    related.set_redraw(false);
    for (std::size_t f = 0; f < known_.size(); ++f) {
        const join_entry& e = known_[f];
        std::string from;
        for (const dialog_table& t : tab_list_)
            if (t.table_no == e.table_no)
                from = t.table_name + " " + quote_name(user_naming_rules(), dbnum_, t.corr_name);
        const std::int32_t row = related.add_row();
        // The order must match the rc_ columns, as cell c is taken from index c - 1. Each row
        // starts unticked ("0") and carries its 1-based place in known_: known_[0] is stored as
        // "1", and get_selection subtracts the 1 again.
        const std::string cells[] = {"0",
                                     from,
                                     e.related_table,
                                     cols_text(e.from_cols, e.num_cols),
                                     cols_text(e.to_cols, e.num_cols),
                                     e.join_type.empty() ? "Inner" : e.join_type,
                                     "",
                                     std::to_string(e.num_cols),
                                     std::to_string(f + 1),
                                     e.source,
                                     e.where_text};
        for (int c = rc_select; c <= rc_where; ++c)
            related.set_cell(row, c, cells[static_cast<std::size_t>(c - 1)]);
    }
    related.set_redraw(true);
    status = plural_text("relationship", related.row_count()) + " found";
}

// Moving to a relationship drops the object picked before. A row outside the grid clears only
// picked_name.
void picker_session::related_row_changed(std::int32_t row) {
    picked_name.clear();
    if (row < 1 || row > related.row_count()) return;
    answer_.list.clear();
    status = "Selected relationship: " + std::string(related.cell(row, rc_from)) + " to " +
             std::string(related.cell(row, rc_to));
}

// The order settles requests with several flags: database wins over single, and single over
// schemas. With none set, the pick is multi.
picker_session::mode picker_session::current_mode() const {
    if (db_mode_) return mode::database;
    if (in_.single) return mode::single;
    if (in_.schemas) return mode::schema;
    return mode::multi;
}

// Reads the number between the key's first letter and the first dot: "T5" gives 5 and "C12.3"
// gives 12. A key with no number there, such as "db", gives 0.
int picker_session::position_of(const std::string& key) {
    if (key.size() < 2) return 0;
    std::size_t end = key.find('.');
    try {
        return std::stoi(key.substr(1, end == std::string::npos ? end : end - 1));
    } catch (const std::exception&) {
        return 0;
    }
}

// The pointer leads into tree, so it is lost as soon as a node is added or the tree is cleared. An
// unknown key gives null.
pick_node* picker_session::node(const std::string& key) {
    for (auto& n : tree)
        if (n.key == key) return &n;
    return nullptr;
}

int picker_session::child_count(const std::string& key) const {
    return static_cast<int>(std::count_if(tree.begin(), tree.end(),
                                          [&](const pick_node& n) { return n.parent == key; }));
}

// A node is taken only under a parent already in the tree, and a key already present is left
// alone, so parents must be added first and keys stay unique. The tag starts empty and is filled
// by set_node_tag.
void picker_session::add_child(const std::string& parent_key, const std::string& key,
                               const std::string& text, const std::string& image,
                               const std::string&) {
    if (!node(parent_key) || node(key)) return;
    tree.push_back({key, parent_key, text, image, ""});
}

void picker_session::set_node_tag(const std::string& key, const std::string& tag) {
    if (pick_node* n = node(key)) n->tag = tag;
}

// The root always comes first, so tree[1] is the first type node where there is one; show_view and
// copy_tree rely on that. The type code is kept as the node's tag. A closed connection leaves the
// tree empty.
void picker_session::build_tree() {
    tree.clear();
    if (!conn_in_use(dbnum_)) return;
    tree.push_back({"db", "", conns[dbnum_].conn_name, "Database", ""});
    for (const explorer_type_node& n : ex_->type_nodes())
        if (pick_showthis(n.objtype, in_.objtype))
            tree.push_back({n.key, "db", n.text, n.objtype, n.objtype});
}

// Takes over a tree and list that are already filled instead of reading them again, dropping the
// types the request does not allow.
void picker_session::copy_tree(const std::vector<pick_node>& src, const std::string& selected_key,
                               const platform::grid_model& src_list, int menu1_sel, int menu2_show,
                               int menu2_sel, const std::string& src_creator,
                               const std::string& src_creator_id) {
    tree.clear();
    for (const pick_node& n : src) {
        if (n.key == "db") {
            tree.push_back(n);
            continue;
        }
        // Nodes must arrive parents first. When a type was left out, its children find no parent
        // here and are left out with it.
        const pick_node* parent = node(n.parent);
        if (!parent) continue;
        // A type node carries its type code in its own tag; a node below it takes the type from
        // its parent's tag.
        const std::string type = n.key[0] == 'T' ? n.tag : parent->tag;
        if (!pick_showthis(type, in_.objtype)) continue;
        tree.push_back(n);
        if (n.key[0] != 'T') tree.back().tag = n.tag;
    }
    ex_->menu1_sel = std::max(menu1_sel, 1);
    ex_->menu2_show = std::max(menu2_show, 1);
    ex_->menu2_sel = std::max(menu2_sel, 1);
    ex_->menu2_sel_by_entry[ex_->menu1_sel] = ex_->menu2_sel;
    creator = src_creator;
    creator_id = src_creator_id;
    ex_->creator = creator;
    ex_->creator_id = creator_id;
    // If the selected node was filtered out, the first type node takes its place, or none if only
    // the root is left.
    cur_node = node(selected_key) ? selected_key : (tree.size() > 1 ? tree[1].key : "");
    if (pick_node* cur = node(cur_node)) {
        // A schema node's tag is its id, a semicolon and its filter: "7;emp" restores the filter
        // "emp".
        std::size_t semi = cur->tag.find(';');
        if (cur->key[0] == 'C' && semi != std::string::npos) filter_ = cur->tag.substr(semi + 1);
    }
    clear_list();
    // Rows are copied only when the type they belong to is allowed. Otherwise the list keeps no
    // columns, and the filter and highlight steps below leave it alone.
    const pick_node* type_node = node("T" + std::to_string(ex_->menu1_sel));
    if (type_node && pick_showthis(type_node->tag, in_.objtype)) {
        for (std::int32_t c = 1; c <= src_list.col_count(); ++c)
            list.add_column(src_list.column(c).key, src_list.column(c).caption);
        list.set_row_count(src_list.row_count());
        for (std::int32_t r = 1; r <= src_list.row_count(); ++r) {
            for (std::int32_t c = 1; c <= src_list.col_count(); ++c) {
                list.set_cell(r, c, src_list.cell(r, c));
                list.set_cell_style(r, c, src_list.cell_style(r, c));
            }
            // The row key holds the object's type code, which check_object_types and get_selection
            // read.
            list.set_row_key(r, src_list.row_key(r));
        }
        // Cells refer to styles by name, so a definition this grid lacks must come along. One it
        // already has is kept.
        for (const std::string& s : src_list.style_names())
            if (!list.has_style(s)) list.edit_style(s) = *src_list.style(s);
    }
    if (current_mode() == mode::schema) status = "Selected schema: " + creator;
    set_filter(filter_);
    if (current_mode() != mode::schema) mark_in_query();
}

// A type node that lists schemas gets its schema nodes on the first click, and a single schema is
// opened at once. Other nodes fill the list.
void picker_session::click_node(const std::string& key_in, const sysq_ui& ui) {
    // Schema nodes added below grow the tree: nothing may point into it.
    const std::string key = key_in;
    // Returns before any state changes, so the current node and list stay as they were.
    if (query_running) {
        status = "The system is busy, please wait";
        return;
    }
    status.clear();
    pick_node* n = node(key);
    if (!n || key == "db") return;
    cur_node = key;
    const int position = position_of(key);
    const std::string tag = n->tag, text = n->text;
    std::size_t semi = tag.find(';');
    std::string node_filter;
    if (key[0] == 'C') {
        creator = rtrim_blanks(text);
        creator_id = tag.substr(0, semi);
        if (semi != std::string::npos) node_filter = tag.substr(semi + 1);
    } else {
        creator.clear();
        creator_id.clear();
        if (ex_->lists_schemas(position)) {
            ex_->choose_node(position, "", "");
            // Schemas already in the tree are not read again, and the list is left as it is.
            if (child_count(key) > 0) return;
            std::string err = ex_->add_schema_nodes(position, *this, ui);
            status = err;
            // The keys are copied out because the nested click must not depend on references into
            // the tree.
            std::vector<std::string> kids;
            for (const auto& t : tree)
                if (t.parent == key) kids.push_back(t.key);
            if (kids.size() != 1) {
                if (current_mode() == mode::schema && !creator.empty())
                    status = "Selected schema: " + creator;
                return;
            }
            click_node(kids[0], ui);
            return;
        }
    }
    ex_->choose_node(position, creator, creator_id);
    // Goes back to the list last chosen for this type; 0 means none was. Positions above 25 share
    // the last slot.
    if (menu2_remember_[static_cast<std::size_t>(std::clamp(position, 0, 25))] > 0)
        ex_->menu2_sel = menu2_remember_[static_cast<std::size_t>(std::clamp(position, 0, 25))];
    // Each schema has its own filter, so a node without one clears the filter left by the node
    // before. fill_list then applies it.
    filter_ = node_filter;
    fill_list(ui, false);
    // fill_list has overwritten the status, so the schema text is set again.
    if (current_mode() == mode::schema && !creator.empty()) status = "Selected schema: " + creator;
}

std::vector<std::string> picker_session::list_captions() const {
    std::vector<std::string> out;
    for (const auto& l : ex_->lists()) out.push_back(no_amp(l.caption));
    return out;
}

// Gives the place within lists(), which is also the order of list_captions(), not the explorer's
// own index. A selection not found gives 0.
int picker_session::list_index() const {
    auto lists = ex_->lists();
    for (std::size_t i = 0; i < lists.size(); ++i)
        if (lists[i].index == ex_->menu2_sel) return static_cast<int>(i);
    return 0;
}

void picker_session::choose_list(int index, const sysq_ui& ui, bool refresh) {
    auto lists = ex_->lists();
    if (index < 0 || index >= static_cast<int>(lists.size())) return;
    ex_->menu2_sel = lists[static_cast<std::size_t>(index)].index;
    // Remembered for each type, so click_node can restore it later; an index outside the lists
    // never gets this far.
    menu2_remember_[static_cast<std::size_t>(std::clamp(ex_->menu1_sel, 0, 25))] = ex_->menu2_sel;
    fill_list(ui, refresh);
}

void picker_session::fill_list(const sysq_ui& ui, bool refresh) {
    if (ex_->menu2_sel < 1) ex_->menu2_sel = 1;
    auto out = ex_->fill_list(list, ex_->menu2_sel, "", refresh, cur_node, ui);
    status = out.status;
    set_filter(filter_);
    // The filter may have put its own text in the status, so a failure message is put back.
    if (out.failed) status = out.status;
    mark_in_query();
}

// It only hides rows and never shows one again, so set_filter calls it after do_filter.
void picker_session::check_object_types() {
    if (in_.objtype.empty() || in_.objtype == "Z" || in_.objtype == "%") return;
    for (std::int32_t r = 1; r <= list.row_count(); ++r)
        if (!pick_row_shows(std::string(list.row_key(r)), in_.objtype))
            list.set_row_hidden(r, true);
}

// On a schema node the text is also stored in the tag, even when no list is loaded: id "7" and
// text "emp" give "7;emp", which click_node splits again. In the favourites view the tag is left
// alone, as cur_node belongs to the other tree.
void picker_session::set_filter(const std::string& text) {
    filter_ = text;
    if (pick_node* n = fav_view_ ? nullptr : node(cur_node); n && n->key[0] == 'C')
        n->tag = creator_id + ";" + text;
    if (list.col_count() < 1) return;
    status_capture stat;
    std::int32_t shown = 0;
    do_filter(text, list, &stat, 1, shown);
    check_object_types();
    // An empty filter keeps an existing status, such as the one fill_list has just set.
    if (!text.empty() || status.empty()) status = stat.value;
}

std::string picker_session::qualified(const std::string& name, bool quoted) const {
    // A listed name is the name as the database holds it: quoted, each part
    // is quoted as such (a quote in it is part of the name).
    return quoted ? sql_object_name(user_naming_rules(), dbnum_, {dbs_sel, creator, name})
                  : qualify_name(user_naming_rules(), dbnum_, creator, name, false, dbs_sel);
}

void picker_session::mark_in_query() {
    // Query tables belong to the request's connection, so after a switch to another one equal
    // names would mean nothing.
    if (tab_list_.empty() || list.col_count() < 1 || dbnum_ != in_.dbnum) return;
    bool any = false;
    for (std::int32_t r = 1; r <= list.row_count(); ++r) {
        const std::string name = qualified(trim(std::string(list.cell(r, 1))), false);
        bool found = std::any_of(tab_list_.begin(), tab_list_.end(), [&](const dialog_table& t) {
            return iequals(t.table_name, name);
        });
        if (!found) continue;
        std::string old = std::string(list.cell_style(r, 1));
        // Without this check a second pass would stack the prefix, making "sel" into "selsel".
        if (old.rfind(sel_prefix, 0) == 0) continue;
        std::string marked = sel_prefix + old;
        if (!list.has_style(marked)) {
            platform::grid_style& st = list.edit_style(marked);
            // The marked style starts as a copy of the old one, so only the background changes:
            // "x" gets a yellow twin "selx", made once and shared by later cells.
            if (const platform::grid_style* from = list.style(old)) st = *from;
            st.back = platform::grid_colour::rgb(255, 255, 0);
        }
        list.set_cell_style(r, 1, marked);
        any = true;
    }
    if (any && current_mode() == mode::single)
        status = "Note: highlighted table(s) already in query";
}

void picker_session::show_view(bool favourites, const sysq_ui& ui) {
    fav_view_ = favourites;
    if (favourites) {
        // A tree holding just its root counts as not yet read, so the folders are fetched again
        // each time the view is shown until there is one.
        if (fav_tree.size() < 2) {
            fav_tree.clear();
            const std::string file = conn_in_use(dbnum_) ? conns[dbnum_].fav_file : "";
            fav_tree.push_back(
                {"db", "", conn_in_use(dbnum_) ? conns[dbnum_].conn_name : "", "fav", ""});
            for (const fav_folder& f : fav_folder_tree(file, dbs_sel))
                fav_tree.push_back({f.key, f.parent, f.name, "closed", ""});
        }
        click_fav_folder(cur_fav_node.empty() ? "db" : cur_fav_node);
        return;
    }
    if (tree.size() < 2) {
        if (!conn_in_use(dbnum_)) {
            msgbox("Function not available as the database connection has been closed.");
            return;
        }
        build_tree();
        clear_list();
        // The request's type filter may leave only the root, and then nothing is clicked.
        if (tree.size() > 1) click_node(tree[1].key, ui);
        return;
    }
    if (!cur_node.empty())
        click_node(cur_node, ui);
    else if (tree.size() > 1)
        click_node(tree[1].key, ui);
}

void picker_session::click_fav_folder(const std::string& key) {
    cur_fav_node = key;
    clear_list();
    for (const auto& h : fav_grid_headings) list.add_column(h, h);
    // The ids behind each favourite are kept, not shown (as in the explorer).
    for (std::int32_t c = 4; c <= list.col_count(); ++c) list.edit_column(c).hidden = true;
    list.set_row_count(0);
    if (!conn_in_use(dbnum_)) return;
    for (const fav_rec& rec : fav_entries(conns[dbnum_].fav_file, key, in_.objtype, dbs_sel)) {
        fav_grid_row g = fav_grid_row_of(conns[dbnum_].profile_group, rec);
        std::int32_t r = list.add_row();
        // The order is relied on elsewhere: get_selection takes the schema id from column 4 and
        // the object id from column 5.
        const std::string cells[] = {g.name, g.type, g.desc, g.schemaid, g.tabid, g.tabid2};
        for (int c = 0; c < 6; ++c) list.set_cell(r, c + 1, cells[c]);
        list.set_row_key(r, g.objtype);
    }
    // The filter typed for a schema is not lost: it is still in that node's tag and returns when
    // the node is clicked.
    filter_.clear();
    status.clear();
}

void picker_session::row_changed(std::int32_t row) {
    if (row < 1 || row > list.row_count() || list.col_count() < 1) return;
    std::string name = trim(std::string(list.cell(row, 1)));
    if (fav_view_) {
        std::string catalog;
        std::string bare;
        // A favourite's name may carry its schema. Splitting it sets creator as a side effect,
        // which qualified() needs in order to build the name for this row.
        split_qualified_name(user_naming_rules(), dbnum_, name, creator, bare, false, catalog);
        name = bare;
    }
    picked_name = qualified(name, false);
    if (current_mode() != mode::schema) status = "Selected " + in_.objname + ": " + picked_name;
}

// Rebuilds the records from the grid on each call and skips rows outside it. It also changes
// creator and creator_id, which ok() reads in schema mode.
void picker_session::get_selection(const std::vector<std::int32_t>& rows) {
    answer_.list.clear();
    for (std::int32_t row : rows) {
        if (row < 1 || row > list.row_count() || list.col_count() < 1) continue;
        if (answer_.count() >= pick_max) {
            status = "A maximum of 20 tables can be selected";
            // Rows past the limit are dropped, and those already taken stay in the answer.
            continue;
        }
        pick_rec& rec = answer_.list.emplace_back();
        std::string name = trim(std::string(list.cell(row, 1)));
        if (fav_view_) {
            std::string catalog;
            split_qualified_name(user_naming_rules(), dbnum_, name, creator, rec.objname, false,
                                 catalog);
            creator_id = std::string(list.cell(row, 4));
            rec.objid = std::string(list.cell(row, 5));
        } else {
            rec.objname = name;
            // In the objects view the object id is read from the last column, wherever that falls
            // for the list shown.
            rec.objid = trim(std::string(list.cell(row, list.col_count())));
        }
        rec.objtype = std::string(list.row_key(row));
        rec.creator = creator;
        // Where no schema id is known, the schema name serves as the id.
        if (creator_id.empty()) creator_id = creator;
        rec.creator_id = creator_id;
        rec.name = qualified(rec.objname, false);
        rec.name2 = qualified(rec.objname, true);
        rec.database = in_.showdblist ? dbs_sel : "";
    }
    // The ticked relationships, only while their tab is current.
    rel_.clear();
    // rel_ is already empty here, so ticks left on a tab that is not current have no effect.
    if (!related_tab_ || current_mode() != mode::multi) return;
    // The smaller of the two limits applies; a max_query_tables of zero or less sets no limit of
    // its own.
    const int limit = std::min<int>(pick_max, max_query_tables > 0 ? max_query_tables : pick_max);
    for (std::int32_t row = 1; row <= related.row_count(); ++row) {
        const std::string tick = std::string(related.cell(row, rc_select));
        if (tick.empty() || tick == "0" || tick == "False") continue;
        if (static_cast<int>(rel_.size()) >= limit) break;
        // The stored entry number, not the grid row, finds the relationship. Text that is no
        // number becomes 0 and is refused.
        const int entry = std::atoi(std::string(related.cell(row, rc_entry)).c_str());
        if (entry < 1 || static_cast<std::size_t>(entry) > known_.size()) continue;
        rel_.emplace_back(std::string(related.cell(row, rc_to)),
                          known_[static_cast<std::size_t>(entry - 1)]);
    }
}

// True means the answer is complete; false means the user was told what is missing and the pick
// goes on.
bool picker_session::ok(const std::vector<std::int32_t>& rows) {
    get_selection(rows);
    const pick_node* type_node = node("T" + std::to_string(ex_->menu1_sel));
    const std::string type_title = type_node ? no_amp(type_node->text) : "";
    pick_answer& a = answer_;
    switch (current_mode()) {
        case mode::database:
            if (dbs_sel.empty()) {
                msgbox("You have not selected a database");
                return false;
            }
            a.name = dbs_sel;
            return true;
        case mode::single: {
            if (a.list.empty()) {
                msgbox("You have not selected a " + in_.objname);
                return false;
            }
            // If several rows are selected, the first one in selection order is the answer.
            const pick_rec& r = a.list.front();
            a.creator = r.creator;
            a.name = r.name;
            a.name2 = r.name2;
            a.objname = r.objname;
            a.objtype = r.objtype;
            a.creator_id = r.creator_id;
            a.objid = r.objid;
            a.dbnum = dbnum_;
            a.database = dbs_sel;
            if (!fav_view_) a.typetitle = type_title;
            return true;
        }
        case mode::schema:
            if (creator.empty()) {
                // Only a connection that has a word for schemas insists on one. Elsewhere a single
                // blank is returned, so the name differs from the empty one cancel() leaves.
                if (conn_in_use(dbnum_) && !conns[dbnum_].schema_term.empty()) {
                    msgbox("You have not selected a schema");
                    return false;
                }
                creator = " ";
            }
            a.name = creator;
            a.dbnum = dbnum_;
            a.database = dbs_sel;
            a.typetitle = type_title;
            if (in_.caller == "A") a.tablist = get_tablelist();
            return true;
        case mode::multi:
            // Selected objects take precedence: ticked relationships count only when no object row
            // was chosen.
            if (a.list.empty() && !rel_.empty()) {
                // No object chosen: each ticked relationship's table, joined.
                for (const auto& [name, relationship] : rel_) {
                    pick_rec& r = a.list.emplace_back();
                    r.name = name;
                    // Without a query form the names are still returned, but nothing is added or
                    // joined.
                    if (!in_.fgui) continue;
                    r.tabno = in_.fgui->add_table(name, dbnum_);
                    if (r.tabno > 0) in_.fgui->add_join_from_list(relationship, r.tabno);
                }
                a.dbnum = dbnum_;
                a.ok = true;
                return true;
            }
            if (a.list.empty()) {
                msgbox(related_tab_ ? "You have not selected a Related Table"
                                    : "You have not selected a Table");
                return false;
            }
            if (in_.fgui) {
                // All the chosen tables are added before any joining starts, so each can be joined
                // to the others.
                for (pick_rec& r : a.list) r.tabno = in_.fgui->add_table(r.name, dbnum_);
                // Tables added to a query are joined by the relationships
                // known between them (foreign keys, remembered ones); one
                // table without any asks the user for its join.
                bool joined = false;
                if (in_.caller == "T" && in_.fgui->table_count() > 1)
                    for (const pick_rec& r : a.list)
                        if (r.tabno > 0)
                            joined = in_.fgui->join_by_known_relationship(r.tabno) || joined;
                if (in_.caller == "T" && a.list.size() == 1 && !joined &&
                    in_.fgui->table_count() > 1) {
                    const pick_rec& r = a.list.front();
                    // The new table is appended to the request's flat table list, giving the user
                    // both sides of the join to define.
                    in_.fgui->join_new_table(in_.table_list + r.name + '\x01' + '\x01', r.tabno);
                }
            }
            a.dbnum = dbnum_;
            a.ok = true;
            return true;
    }
    return false;
}

// In single and schema mode an empty name tells the caller that nothing was picked.
void picker_session::cancel() {
    answer_.ok = false;
    if (current_mode() == mode::single || current_mode() == mode::schema) answer_.name.clear();
}

// Returns the unquoted qualified name of the first selected row, and an empty string outside
// single mode. The answer's own name is cleared, so copying does not count as picking.
std::string picker_session::copy_name(const std::vector<std::int32_t>& rows) {
    get_selection(rows);
    if (current_mode() != mode::single) return "";
    if (answer_.list.empty()) {
        msgbox("You have not selected a table");
        return "";
    }
    answer_.name.clear();
    return answer_.list.front().name;
}

// Gives the bare names of the visible rows, each ended by \x01, so rows hidden by the filter are
// left out. An empty list gives an empty string.
std::string picker_session::get_tablelist() const {
    std::string out;
    for (std::int32_t r = 1; r <= list.row_count(); ++r)
        if (!list.row_hidden(r)) out += trim(std::string(list.cell(r, 1))) + '\x01';
    return out;
}

// False means nothing changed: switching is not allowed, the connection is closed or it is already
// current. After true the trees are empty until show_view fills them.
bool picker_session::choose_connection(int dbnum) {
    if (!in_.allow_diffdb || !conn_in_use(dbnum) || dbnum == dbnum_) return false;
    dbnum_ = dbnum;
    dbs_sel.clear();
    reset_session();
    return true;
}

void picker_session::choose_database(const std::string& name, const std::string& default_name) {
    // The default database is held as an empty name, whether given by its own name or by an entry
    // starting with "(def", so names are not qualified with it.
    dbs_sel = name == default_name || name.rfind("(def", 0) == 0 ? "" : name;
    reset_session();
    if (db_mode_) status = "Selected database: " + name;
    // Here the database is the answer itself, so even the default needs its name. It is set after
    // the reset so that the explorer session still gets the empty form: for a default "sales",
    // switchdb is empty while dbs_sel is "sales".
    if (db_mode_) dbs_sel = name;
}

}  // namespace vyx
