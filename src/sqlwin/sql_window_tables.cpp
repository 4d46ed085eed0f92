// The tables of the statement in the SQL window: finding them, the current
// table and its columns, showing a table's rows.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include <exception>

#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "catalog/name_schema.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/query_files.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/naming_rules.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin/stmt_tables.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {

// Works in three steps: pick one statement from the editor, let analyse_tables find its tables,
// then hand one of them on. With showpopup off that is new_table. With it on, the first table is
// used when showfirst is set or only one was found, otherwise the user picks from a menu.
// display_table means show the table's rows through display_tab rather than make it the current
// table.
void sql_window::build_table_list(bool showfirst, bool display_table, bool showpopup,
                                  bool show_column_msg) {
    const run_scope running(this);
    try {
        // Slot 0 stays blank and entries start at 1, so row i of lsttab belongs to query_tables[i
        // + 1]. With max_query_tables at 4 the size is still 11, giving slots 1 to 10.
        query_tables.assign(static_cast<std::size_t>(std::max(max_query_tables, 10)) + 1, "");
        if (!conn_in_use(sql_window_dbnum)) {
            msgbox("No database connection", msg_icon::warning);
            return;
        }
        bool from_sel = false;
        work_sql = editor_sel_or_all(*sv, from_sel, 3, 1000);
        sql_from_selection = from_sel;
        if (trim(work_sql).empty() || work_sql.compare(0, 6, "<file>") == 0) return;
        const std::string text = table_query_text(work_sql);
        // If table_query_text gives back something other than the trimmed editor text (first 10000
        // characters), its result is the statement to analyse. If the two are equal, the text is
        // split by get_sql_text and the first item not starting with "--" is taken: from "-- note"
        // and "select * from t" it is the second.
        if (text != trim(left_chars(trim(work_sql), 10000))) {
            work_sql = text;
        } else {
            get_sql_text(false, false);
            work_sql.clear();
            for (const std::string& item : collected_.items)
                if (item.compare(0, 2, "--") != 0) {
                    work_sql = item;
                    break;
                }
            if (work_sql.empty()) {
                statsql().set_text("No tables in query");
                return;
            }
        }
        const stmt_tables found =
            analyse_tables(sql_window_dbnum, work_sql, query_table, std::max(max_query_tables, 10));
        // Stops at the last slot: with 11 slots, tables 0 to 9 fill slots 1 to 10 and an eleventh
        // table gets no entry.
        for (std::size_t i = 0; i < found.tables.size() && i + 1 < query_tables.size(); ++i)
            query_tables[i + 1] = found.tables[i].entry();
        // Showing rows leaves the current table alone, so the list on screen is kept too.
        if (!display_table) {
            lsttab->clear();
            for (const stmt_table& t : found.tables) lsttab->addItem(to_q(t.display()));
        }
        if (found.tables.empty()) {
            if (show_column_msg) statsql().set_text("Could not find a table in your SQL");
            return;
        }
        const stmt_table& first = found.tables.front();
        if (!showpopup) {
            new_table(first.table, "", "", first.correl);
            return;
        }
        if (showfirst || found.tables.size() == 1) {
            if (display_table) {
                display_tab(first.table);
                return;
            }
            std::string c, t;
            // The columns are fetched before the switch, so a table whose columns can't be found
            // does not replace the current one.
            if (get_cols_for_table(first.table, c, t, false)) {
                lsttab->setCurrentIndex(0);
                change_table(first.table, "", "", first.correl);
            }
            return;
        }
        // A pop-up of the first ten tables, the current one checked.
        popup_display_table = display_table;
        // One menu is made on first use, owned by the window, and refilled each time; clear()
        // drops the previous actions and their connections with them.
        if (!mencols_) mencols_ = new QMenu(this);
        mencols_->clear();
        for (std::size_t i = 0; i < found.tables.size() && i < 10; ++i) {
            QAction* a = mencols_->addAction(to_q(found.tables[i].display()));
            a->setCheckable(true);
            // found.current counts from 1, so the action at index 0 is checked when it is 1.
            a->setChecked(static_cast<int>(i) + 1 == found.current);
            // The lambda takes its own copies of the entry and row, since found is gone by the
            // time an action is triggered. popup() does not wait for the choice.
            const std::string entry = found.tables[i].entry();
            const int index = static_cast<int>(i);
            connect(a, &QAction::triggered, this, [this, entry, index] {
                const stmt_table t = split_table_entry_text(entry);
                if (popup_display_table) {
                    display_tab(t.table);
                    return;
                }
                std::string c, n;
                if (!get_cols_for_table(t.table, c, n, false)) return;
                lsttab->setCurrentIndex(index);
                change_table(t.table, "", "", t.correl);
            });
        }
        mencols_->popup(QCursor::pos());
    } catch (const std::exception& e) {
        report_error("sql_build_tlist", e);
    }
}

// Only records the table and marks its columns as not yet loaded; no lookup happens here. Blank c
// and t mean that owner and bare name are still unknown, and table_chosen fills them after a
// successful lookup.
void sql_window::change_table(const std::string& tname, const std::string& c, const std::string& t,
                              const std::string& correl) {
    cols_pending = true;
    query_table = tname;
    query_table_owner = c;
    query_table_name = t;
    query_table_correl = correl;
    // A name starting with "(" is a derived table, that is, a subquery, so it goes into neither
    // the recent tables nor the caption.
    if (tname.empty() || tname[0] != '(') {
        recent_table_add(tname);
        build_table_hist();
        set_caption();
    }
    txttabid->setText(to_q(correl));
}

void sql_window::new_table(const std::string& tname, const std::string& c, const std::string& t,
                           const std::string& correl) {
    // While another tab than 1 is in front and list_pos is not 0, the column lookup is put off:
    // change_table sets cols_pending and tab_changed loads the columns when tab 1 is opened.
    if (ss->currentIndex() != 1 && list_pos != 0) {
        change_table(tname, c, t, correl);
        return;
    }
    if (lsttab->count() == 0) {
        change_table(tname, c, t, correl);
        return;
    }
    lsttab->setCurrentIndex(0);
    // From here the table comes from query_tables[1], not from the arguments, so a caller must
    // have filled that slot with the same table first.
    table_chosen(0);
}

void sql_window::table_chosen(int index) {
    if (sm_tool* t = smcol ? smcol->tool("sum") : nullptr) t->set_enabled(true);
    // Slot index + 1 must exist: with 11 slots the highest row accepted is 9.
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= query_tables.size()) return;
    const stmt_table t = split_table_entry_text(query_tables[static_cast<std::size_t>(index) + 1]);
    // Must come before the lookup, because it blanks the owner and name and sets cols_pending; run
    // afterwards, it would wipe what the lookup found.
    change_table(t.table, "", "", t.correl);
    std::string c, n;
    if (!get_cols_for_table(t.table, c, n, false)) {
        // get_cols_for_table leaves the column list as it was on failure, so the previous table's
        // columns are cleared here.
        loadcollist({});
        return;
    }
    query_table_owner = c;
    query_table_name = n;
    cols_pending = false;
}

// Leaves its result in table_cols, which stays empty without a connection, without any name or
// after an exception; callers test for that. A given owner or name part is used as it stands, and
// tname is split only when both are blank.
void sql_window::getcols(const std::string& tname, const std::string& owner,
                         const std::string& name_part, bool always_get) {
    // No stale columns or failure text from an earlier lookup.
    table_cols = table_columns{};
    if (!conn_in_use(sql_window_dbnum)) return;
    try {
        const conn_info& conn = conns[sql_window_dbnum];
        std::string o = owner, name = name_part, catalog;
        const bool derived = !tname.empty() && tname[0] == '(';
        bool owner_defaulted = false;
        if (!derived) {
            if (o.empty() && name.empty()) {
                if (tname.empty()) return;
                split_qualified_name(user_naming_rules(), sql_window_dbnum, tname, o, name, true,
                                     catalog);
            }
            // Remembers that the user gave no owner, which is what permits the second lookup
            // below. An owner given explicitly is never swapped for another schema.
            if (o.empty() && !conn.schema_term.empty()) {
                owner_defaulted = true;
                if (qualify_names)
                    o = conn.ident_case == 1   ? to_upper(conn.db_user)
                        : conn.ident_case == 2 ? to_lower(conn.db_user)
                                               : conn.db_user;
            }
        }
        sysq_ui ui{&statsql(), nullptr};
        table_columns columns = get_colinfo(sql_window_dbnum, tname, o, name, catalog, "", "", ui,
                                            always_get, false, sort_cols, "");
        const bool found = !columns.empty();
        // Not under the user's schema: Oracle's public synonyms, the "dbo"
        // schema of SQL Server and Sybase.
        if (owner_defaulted && !found) {
            std::string empty_catalog;
            if (conn.dbms_type == "O")
                columns = get_colinfo(sql_window_dbnum, "", "PUBLIC", name, empty_catalog, "", "",
                                      ui, always_get, false, false, "");
            else if (conn.dbms_type == "E" || conn.dbms_type == "M")
                columns = get_colinfo(sql_window_dbnum, "", "dbo", name, catalog, "", "", ui,
                                      always_get, false, false, "");
        }
        // Assigned last, so an exception in either lookup leaves table_cols empty. After a second
        // lookup, its result and error text replace those of the first.
        table_cols = std::move(columns);
    } catch (const std::exception& e) {
        report_error("getcols", e);
    }
}

// c and t work both ways: values passed in narrow the lookup, and blank ones are filled from the
// columns found. On failure they keep what the caller passed.
bool sql_window::get_cols_for_table(const std::string& tname, std::string& c, std::string& t,
                                    bool always_get) {
    cmbfunc->clear();
    getcols(tname, c, t, always_get);
    if (sm_tool* tool = smcol ? smcol->tool("table") : nullptr) tool->set_enabled(true);
    // A message from the lookup itself is preferred; the general text is used only when there is
    // none.
    if (table_cols.empty()) {
        statsql().set_text(table_cols.error.empty()
                               ? "Could not find the columns for table " + tname
                               : table_cols.error);
        return false;
    }
    statsql().set_text("Column list for " + table_cols.tname + " loaded");
    if (c.empty()) c = table_cols.creator;
    if (t.empty()) t = table_cols.tab;
    loadcollist(table_cols);
    return true;
}

// Builds a query for the table and runs it at once, without touching query_table or the column
// list. A derived table has no catalog entry, so its own text without the parentheses is run.
void sql_window::display_tab(const std::string& tname) {
    if (tname.empty()) return;
    const run_scope running(this);
    try {
        sysq_ui ui{&statsql(), nullptr};
        std::string sql;
        if (tname[0] == '(') {
            sql = strip_parens(tname);
        } else {
            const table_name_parts t = resolve_typed_table(sql_window_dbnum, tname);
            sql = get_tabsql(sql_window_dbnum, {t.catalog, t.schema, t.name}, "", "", "", ui);
        }
        if (trim(sql).empty()) {
            statsql().set_text("Could not find table " + tname);
            return;
        }
        if (debug_on) write_debug("sql_displaytab", "---------->");
        unlink_locked_window();
        // Decides where the rows go: this window's own grid, or a separate data window.
        const bool own = own_grid_target();
        sql_call c = new_sql_call(sql_window_dbnum, sql, own ? "Y" : "S", max_rows, fetch_rows);
        c.status = &statsql();
        c.abort = [this](bool on) { set_abort_enabled(on); };
        c.owner_sql_window = this;
        if (own) {
            // The grid may be switched off in the layout, so it is brought back before the results
            // are sent to it.
            if (!show_data_grid) {
                show_data_grid = true;
                setup_window();
            }
            c.grid = &sgsql->model();
        } else {
            // Null when no data window has been remembered or the widget is not a data_window.
            c.window = dynamic_cast<data_window*>(data_display_window_.data());
            c.keep_open_allowed = true;
            c.lob_files = true;
        }
        ::vyx::do_sql(c);
        // A statement that returned no columns leaves nothing to describe, so the saved grid
        // information is not replaced.
        if (own && c.column_count() > 0) {
            save_grid_info(c, "", "");
            set_grid_tags();
        }
        // Remembers the window the call ended with, so the next display starts from it.
        if (!own && c.window) data_display_window_ = dynamic_cast<QWidget*>(c.window);
        if (!c.ok) statsql().set_text(c.msg);
        current_host().restore_cursor();
    } catch (const std::exception& e) {
        report_error("sql_displaytab", e);
    }
}

void sql_window::set_table_list_one(const std::string& tname) {
    if (tname.empty()) return;
    lsttab->clear();
    lsttab->addItem(to_q(tname));
    // table_chosen needs at least slots 0 and 1; 11 matches the smallest size build_table_list
    // uses.
    if (query_tables.size() < 2) query_tables.assign(11, "");
    // Slot 1 belongs to row 0 of the list. The entry is in the form split_table_entry_text reads,
    // with nothing ahead of the separator.
    query_tables[1] = std::string("\x01") + tname;
}

void sql_window::tab_changed(int index) {
    // Catches up on the lookup that new_table put off.
    if (index == 1 && cols_pending && lsttab->count() > 0) {
        lsttab->setCurrentIndex(0);
        table_chosen(0);
        // Cleared even if the lookup failed, so returning to the tab does not repeat it until
        // change_table sets the flag again.
        cols_pending = false;
    }
    // Tab changes while the window is still being set up do not count as a change of view by the
    // user.
    if (!loaded_) return;
    if (sqlwin_tab != index) {
        sqlwin_tab = index;
        sql_view_changed = true;
    }
}

}  // namespace vyx
