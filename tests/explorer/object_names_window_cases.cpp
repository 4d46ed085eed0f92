// Tables whose names need quoting (or could be read as SQL) through every
// window command that makes a statement from an object's name: the
// explorer's Display Table (toolbar, menu, double click), its Contents
// details, Search Table, Display of a favourite, the result window's
// Refresh and its row edits (cell edit, delete, Row Details update, insert
// and delete). Each table is made, and each action read back, by the
// database's own client; a table victim must keep its row throughout.
// One body for SQLite, PostgreSQL and MariaDB (the program's data_window_db).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "catalog/keys_odbc.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "datawin/data_display_window.h"
#include "datawin/data_editor.h"
#include "datawin/row_details_window.h"
#include "datawin/window_fixture.h"
#include "explorer/explorer_window.h"
#include "explorer_window_db.h"
#include "favorites/favorites_store.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "support/native_client.h"
#include "support/scoped_change.h"
#include "where/search_table_window.h"
#include "where/where_ui.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {
namespace {

enum class dbms_kind { sqlite, pg, mariadb };

// The names of the table of cases; each is also the name of the table's
// text column. The longest is the most the DBMS takes (SQLite: the most
// its driver reports).
std::vector<std::string> object_names(dbms_kind d) {
    std::vector<std::string> names = {
        "a;b",     "O'Brien",    "x\"y",       "select",      "--c",   "t; drop table victim; --",
        "Ünïcode", "Mixed Case", "with space", "back\\slash", "order",
    };
    // MariaDB holds no character beyond the Basic Multilingual Plane in a
    // name ("Invalid utf8mb4 character string").
    if (d != dbms_kind::mariadb) names.push_back("smile\xF0\x9F\x98\x80");
    const std::size_t longest = d == dbms_kind::pg ? 63 : d == dbms_kind::mariadb ? 64 : 255;
    names.push_back(std::string(longest, 'l'));
    return names;
}

std::string quoted(dbms_kind d, const std::string& name) {
    const char q = d == dbms_kind::mariadb ? '`' : '"';
    std::string out(1, q);
    for (char c : name) {
        out += c;
        if (c == q) out += q;
    }
    return out + q;
}

class object_names_window : public explorer_window_db {
  protected:
    void SetUp() override {
        explorer_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const std::string& type = conns[1].dbms_type;
        db_ = type == "P" ? dbms_kind::pg : type == "Y" ? dbms_kind::mariadb : dbms_kind::sqlite;
        register_where_windows();
        confirm_delete = confirm_update = confirm_insert = false;
        clear_primary_key_cache();
        conns[1].fav_file = dir_.file("favs.txt");
    }
    void TearDown() override {
        close_results();
        explorer_window_db::TearDown();
    }

  public:
    // Every table of the cases (two rows each) and victim, made by the
    // database's own client.
    void make_tables() {
        std::string sql =
            "drop table if exists victim; create table victim (id integer); "
            "insert into victim values (1);";
        for (const std::string& n : object_names(db_)) sql += table_statements(n);
        native(sql);
    }
    std::string table_statements(const std::string& name) const {
        const std::string t = quoted(db_, name);
        return "drop table if exists " + t + "; create table " + t + " (id integer primary key, " +
               quoted(db_, name) + " varchar(20)); insert into " + t +
               " values (1, 'v1'); insert into " + t + " values (2, 'v2');";
    }
    std::string rows_of(const std::string& name) {
        return native("select id, " + quoted(db_, name) + " from " + quoted(db_, name) +
                      " order by id");
    }
    void expect_victim_whole(const std::string& after) {
        EXPECT_EQ(native("select count(*) from victim"), "1\n") << after;
    }

    std::vector<data_display_window*> results() const {
        std::vector<data_display_window*> out;
        for (QWidget* f : loaded_forms())
            if (auto* d = qobject_cast<data_display_window*>(f)) out.push_back(d);
        return out;
    }
    void close_results() {
        for (data_display_window* d : results()) {
            d->close();
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }
    // The one result window a command opened.
    data_display_window* result() const {
        const auto all = results();
        return all.size() == 1 ? all.front() : nullptr;
    }
    // The result window shows the table's two rows.
    void expect_shown(const std::string& what) {
        data_display_window* d = result();
        ASSERT_NE(d, nullptr) << what << ": no result window; " << w_->status_text();
        EXPECT_EQ(d->grid().row_count(), 2) << what;
        EXPECT_EQ(std::string(d->grid().cell(1, 2)), "v1") << what;
    }

    // The Contents entries of the object's details, as the profile lists them.
    std::vector<int> contents_entries() {
        std::vector<int> out;
        const int group = conns[1].profile_group;
        explorer_session s = w_->session();
        const std::vector<explorer_menu_item> items = s.details(s.sel_objtype);
        for (int i = 0; i < w_->cmbdata->count(); ++i)
            for (const explorer_menu_item& item : items)
                if (replace_all(from_q(w_->cmbdata->itemText(i)), "&", "") ==
                        replace_all(item.caption, "&", "") &&
                    prof_queries[group][item.queryno].kind == "D")
                    out.push_back(i);
        if (out.empty())
            for (const explorer_menu_item& item : items)
                ADD_FAILURE() << item.caption << " " << prof_queries[group][item.queryno].kind;
        return out;
    }

    // The text the explorer's SQL command puts in the SQL window it opens,
    // which is closed again ("(no SQL window)" when none opened).
    std::string sql_command_text() {
        w_->mensql();
        QApplication::processEvents();
        sql_window* sql = nullptr;
        for (QWidget* f : loaded_forms())
            if (auto* s = qobject_cast<sql_window*>(f)) sql = s;
        if (!sql) return "(no SQL window)";
        const std::string text = sql->sv->text();
        sql->close();
        QApplication::processEvents();
        return text;
    }

    static void when_modal(std::function<void(QWidget*)> step) {
        QTimer::singleShot(0, [step] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            step(m);
            if (m->isVisible()) m->close();
        });
    }

    // A Data Display window in edit mode on the table, opened by Display.
    data_display_window* displayed_for_edit(const std::string& name) {
        close_results();
        select(name);
        w_->mendisp();
        QApplication::processEvents();
        data_display_window* d = result();
        if (!d) return nullptr;
        d->grid().set_current(1, 1);
        return d;
    }
    static void type_cell(data_display_window* d, std::int32_t row, std::int32_t col,
                          const std::string& text) {
        platform::grid_widget* g = d->grid_view();
        bool cancel = false;
        emit g->before_edit(row, col, cancel);
        emit g->before_update(row, col, text, cancel);
        g->model().set_cell(row, col, text);
        emit g->after_edit(row, col);
    }
    static void move_to(data_display_window* d, std::int32_t row) {
        const std::int32_t last = d->grid().current_row();
        d->grid().set_current(row, 1);
        emit d->grid_view()->row_col_change(last, 1);
    }
    static void type_value(row_details_window& r, const std::string& caption,
                           const std::string& text) {
        r.grid()->item(r.row_of(caption), 4)->setText(to_q(text));
    }

    dbms_kind db_ = dbms_kind::sqlite;
};

// The SQL command writes the selected table's SELECT by the display
// options as they stand: with Exclude LOBs turned off in Options after the
// table was chosen (its columns read) with it on, the SELECT reads the long
// values, though the columns are remembered from that read.
TEST_F(object_names_window, the_sql_command_writes_a_table_select_by_the_options_as_they_stand) {
    const std::string lob_type = db_ == dbms_kind::pg        ? "xml"
                                 : db_ == dbms_kind::mariadb ? "longblob"
                                                             : "clob";
    native("drop table if exists doc; create table doc (id integer primary key, body " + lob_type +
           "); insert into doc values (1, '<a>inside</a>');");
    const scoped_change<bool> kept(exclude_lobs, true);
    open_explorer();
    if (HasFatalFailure()) return;
    select("doc");
    if (HasFatalFailure()) return;
    register_sql_windows();
    for (const bool exclude : {true, false}) {
        SCOPED_TRACE(exclude ? "Exclude LOBs on" : "Exclude LOBs off");
        exclude_lobs = exclude;
        const std::string text = sql_command_text();
        EXPECT_NE(text.find("doc"), std::string::npos) << text;
        EXPECT_EQ(text.find("(LOB value, not displayed)") != std::string::npos, exclude) << text;
    }
}

// A SQL window the explorer's SQL command takes over from another
// connection lists the connection it now runs on as chosen, though that
// connection was renamed for the database the explorer switched it to
// (MariaDB) after the window listed it.
TEST_F(object_names_window, a_reused_sql_window_shows_the_connection_it_runs_on) {
    sign_on_sqlite(2);
    if (HasFatalFailure()) return;
    open_explorer();
    if (HasFatalFailure()) return;
    register_sql_windows();
    w_->mensql();
    QApplication::processEvents();
    sql_window* sql = nullptr;
    for (QWidget* f : loaded_forms())
        if (auto* s = qobject_cast<sql_window*>(f)) sql = s;
    ASSERT_NE(sql, nullptr);
    QComboBox* box = sql->sm->tool("dbslist")->combo();
    box->setCurrentIndex(box->findText(to_q(conns[2].conn_name)));
    emit box->textActivated(box->currentText());
    ASSERT_EQ(from_q(box->currentText()), conns[2].conn_name);
    if (db_ == dbms_kind::mariadb) {
        const int other = w_->cmbdbs->findText("vyxtest2");
        ASSERT_GE(other, 0);
        w_->cmbdbs->setCurrentIndex(other);
        emit w_->cmbdbs->activated(other);
        QApplication::processEvents();
        ASSERT_EQ(conns[1].database, "vyxtest2");
    }
    w_->mensql();
    QApplication::processEvents();
    EXPECT_EQ(from_q(box->currentText()), conns[1].conn_name);
    EXPECT_EQ(box->currentData().toInt(), 1);
    sql->close();
    QApplication::processEvents();
}

// The filter box decides what is selected: a selected table the filter
// hides gives way to the first table the list shows, or to none when it
// shows none, as typed and when the list is read again under the filter.
// The column list, the SQL command and Display Table aim at that table (or
// at nothing), never at the hidden one.
TEST_F(object_names_window, a_table_the_filter_hides_is_no_longer_the_selected_one) {
    native(
        "drop table if exists filt_a; drop table if exists filt_b; "
        "create table filt_a (a_col integer); create table filt_b (b_col integer);");
    open_explorer();
    if (HasFatalFailure()) return;
    register_sql_windows();
    // The table of the two a text names by its column ("" for neither).
    const auto table_in = [](const std::string& text) -> std::string {
        const bool a =
            text.find("a_col") != std::string::npos || text.find("filt_a") != std::string::npos;
        const bool b =
            text.find("b_col") != std::string::npos || text.find("filt_b") != std::string::npos;
        return a && b ? "both" : a ? "filt_a" : b ? "filt_b" : "";
    };
    struct filter_case {
        const char* filter;
        const char* selected;  // what the list then shows selected
    };
    const filter_case cases[] = {
        {"filt_", "filt_a"},    // still shown: still selected
        {"filt_b", "filt_b"},   // hidden: the one shown
        {"no_such_table", ""},  // nothing shown: nothing selected
    };
    for (const filter_case& c : cases) {
        SCOPED_TRACE(std::string("filter ") + c.filter);
        w_->txtfilter->clear();
        select("filt_a");
        if (HasFatalFailure()) return;
        w_->txtfilter->setText(c.filter);
        QApplication::processEvents();
        // Typed, then the list read again (F5) under the filter.
        for (const bool refreshed : {false, true}) {
            SCOPED_TRACE(refreshed ? "after F5" : "as typed");
            if (refreshed) w_->refresh_middle();
            const platform::grid_model& list = w_->sgtab->model();
            const std::int32_t row = list.current_row();
            EXPECT_EQ(row >= 1 && row <= list.row_count() && list.row_visible(row)
                          ? trim_blanks(std::string(list.cell(row, 1)))
                          : "",
                      c.selected);
            std::string columns;
            const platform::grid_model& details = w_->sgdata->model();
            for (std::int32_t r = 1; r <= details.row_count(); ++r)
                columns += std::string(details.cell(r, 1)) + " ";
            EXPECT_EQ(table_in(columns), c.selected) << "column list: " << columns;

            const std::string sql = sql_command_text();
            EXPECT_NE(sql, "(no SQL window)");
            EXPECT_EQ(table_in(sql), c.selected) << "SQL: " << sql;

            close_results();
            w_->mendisp();
            QApplication::processEvents();
            data_display_window* d = result();
            EXPECT_EQ(d ? table_in(std::string(d->grid().column(1).caption)) : "", c.selected)
                << "Display: " << w_->status_text();
            close_results();
        }
    }
    w_->txtfilter->clear();
}

// A command that reads the selected table; check: what the user sees.
struct read_command {
    const char* what;
    std::function<void(object_names_window&, explorer_window&, const std::string&)> run;
};

// A command that writes through a result window of the table; expected:
// the rows the database's own client reads back afterwards.
struct write_command {
    const char* what;
    std::function<void(object_names_window&, data_display_window&)> run;
    std::string rows_after;
};

TEST_F(object_names_window, every_command_names_the_chosen_table_and_no_other) {
    make_tables();
    open_explorer();
    if (HasFatalFailure()) return;

    const std::vector<read_command> reads = {
        {"Display Table (toolbar)",
         [](object_names_window& t, explorer_window& w, const std::string&) {
             w.toolbar_click("table");
             t.expect_shown("toolbar");
         }},
        {"Display Table (menu)",
         [](object_names_window& t, explorer_window& w, const std::string&) {
             for (QAction* a : w.findChildren<QAction*>())
                 if (a->text() == "&Display Table") a->trigger();
             t.expect_shown("menu");
         }},
        {"Display Table (double click)",
         [](object_names_window& t, explorer_window& w, const std::string&) {
             emit w.sgtab->double_click();
             t.expect_shown("double click");
         }},
        {"Contents",
         [](object_names_window& t, explorer_window& w, const std::string&) {
             const std::vector<int> entries = t.contents_entries();
             ASSERT_FALSE(entries.empty());
             for (int entry : entries) {
                 w.sgdata->model().set_row_count(0);
                 w.choose_detail(entry);
                 EXPECT_EQ(w.sgdata->model().row_count(), 2) << w.status_text();
             }
         }},
        {"Search Table",
         [](object_names_window& t, explorer_window& w, const std::string&) {
             when_modal([](QWidget* m) {
                 auto* q = qobject_cast<search_table_window*>(m);
                 ASSERT_NE(q, nullptr);
                 q->show_all_rows();
             });
             w.toolbar_click("search");
             t.expect_shown("search");
         }},
        {"Favorites > Display",
         [](object_names_window& t, explorer_window& w, const std::string& name) {
             // What Add to Favorites keeps of the selected table.
             const explorer_session s = w.session();
             ASSERT_EQ(fav_add_entry(conns[1].fav_file, fav_root_key, s.switchdb, s.fullname,
                                     s.sel_objtype, "", s.creator_id, s.tname_id, s.tname_id2),
                       "");
             w.show_favorites_view();
             w.click_fav_folder(w.tvfav->topLevelItem(0));
             const platform::grid_model& g = w.sgtab->model();
             std::int32_t row = 0;
             for (std::int32_t r = 1; r <= g.row_count(); ++r)
                 if (trim_blanks(std::string(g.cell(r, 1))) == s.fullname) row = r;
             ASSERT_GT(row, 0);
             w.sgtab->model().set_current(row, 1);
             QApplication::processEvents();
             w.mendisp();
             t.expect_shown("favourite");
             fav_del_entry(conns[1].fav_file, "obj", fav_root_key, s.fullname, s.sel_objtype,
                           s.switchdb);
             w.show_objects_view();
             QApplication::processEvents();
             t.show_tables();
             t.select(name);
         }},
        {"Refresh of the result window",
         [](object_names_window& t, explorer_window& w, const std::string&) {
             w.mendisp();
             data_display_window* d = t.result();
             ASSERT_NE(d, nullptr);
             EXPECT_TRUE(d->run_command("refresh"));
             QApplication::processEvents();
             t.expect_shown("refresh");
         }},
    };
    const std::vector<write_command> writes = {
        {"cell edit",
         [](object_names_window&, data_display_window& d) {
             ASSERT_TRUE(d.run_command("edit"));
             ASSERT_TRUE(d.upd_mode());
             move_to(&d, 1);
             type_cell(&d, 1, 2, "e1");
             move_to(&d, 2);
             EXPECT_EQ(d.status_bar().text(), "Row updated OK");
         },
         "1|e1\n2|v2\n"},
        {"Delete Row",
         [](object_names_window&, data_display_window& d) {
             ASSERT_TRUE(d.run_command("edit"));
             ASSERT_TRUE(d.upd_mode());
             d.grid().set_current(2, 1);
             EXPECT_TRUE(d.run_command("menerdel"));
         },
         "1|v1\n"},
        {"Row Details update",
         [](object_names_window&, data_display_window& d) {
             ASSERT_TRUE(d.run_command("rowupd"));
             row_details_window* r = row_details_window::find(d);
             ASSERT_NE(r, nullptr);
             type_value(*r, std::string(d.grid().column(2).caption), "u1");
             r->comupd();
             r->close();
         },
         "1|u1\n2|v2\n"},
        {"Row Details insert",
         [](object_names_window&, data_display_window& d) {
             ASSERT_TRUE(d.run_command("rowdup"));
             row_details_window* r = row_details_window::find(d);
             ASSERT_NE(r, nullptr);
             type_value(*r, "id", "3");
             r->comupd();
             r->close();
         },
         "1|v1\n2|v2\n3|v1\n"},
        {"Row Details delete",
         [](object_names_window&, data_display_window& d) {
             ASSERT_TRUE(d.run_command("rowdel"));
             row_details_window* r = row_details_window::find(d);
             ASSERT_NE(r, nullptr);
             r->comupd();
             r->close();
         },
         "2|v2\n"},
    };

    for (const std::string& name : object_names(db_)) {
        SCOPED_TRACE("table " + name);
        select(name);
        if (HasFatalFailure()) return;
        for (const read_command& c : reads) {
            SCOPED_TRACE(c.what);
            close_results();
            c.run(*this, *w_, name);
            expect_victim_whole(c.what);
            EXPECT_EQ(rows_of(name), "1|v1\n2|v2\n");
        }
        for (const write_command& c : writes) {
            SCOPED_TRACE(c.what);
            data_display_window* d = displayed_for_edit(name);
            ASSERT_NE(d, nullptr) << w_->status_text();
            c.run(*this, *d);
            QApplication::processEvents();
            expect_victim_whole(c.what);
            EXPECT_EQ(rows_of(name), c.rows_after) << testing::PrintToString(host_.messages());
            host_.transcript.clear();
            close_results();
            native(table_statements(name));
        }
    }
}

}  // namespace
}  // namespace vyx::test
