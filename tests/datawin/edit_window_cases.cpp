// Edit mode of the Data Display window: the key search, row changes
// written when the row is left, deleting, paste, pending new rows and the
// transaction menu, on SQLite and PostgreSQL alike.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "admin/admin_object_rules.h"
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/keys_odbc.h"
#include "catalog/sysq_run.h"
#include "connect/session.h"
#include "core/clipboard.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "datawin/apply_changes.h"
#include "datawin/data_editor.h"
#include "explorer/explorer_session.h"
#include "keys/key_store.h"
#include "keys/keys_ui.h"
#include "keys/specify_key_dialog.h"
#include "odbc/statement.h"
#include "platform/grid_table_adapter.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "shell/qt_host.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "support/test_env.h"
#include "support/type_tables.h"
#include "window_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

using platform::grid_model;

class edit_window : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char* t : {"emp", "nok"}) run(std::string("drop table if exists ") + t);
        run("create table emp(id integer primary key, code varchar(10), name varchar(20))");
        for (int i = 1; i <= 3; ++i)
            run("insert into emp values (" + std::to_string(i) + ", 'c" + std::to_string(i) +
                "', 'n" + std::to_string(i) + "')");
        clear_primary_key_cache();
        confirm_delete = confirm_update = confirm_insert = false;
    }
    void TearDown() override {
        catalog_hooks().choose_key = nullptr;
        auto_commit = false;
        data_window_db::TearDown();
    }
    data_display_window* open_edit(const std::string& sql) {
        data_display_window* w = query(sql);
        if (!w) return nullptr;
        w->run_command("edit");
        return w;
    }
    // The user types text into a cell (the grid's notifications around it).
    static void type(data_display_window* w, std::int32_t row, std::int32_t col,
                     const std::string& text) {
        platform::grid_widget* g = w->grid_view();
        bool cancel = false;
        emit g->before_edit(row, col, cancel);
        ASSERT_FALSE(cancel);
        emit g->before_update(row, col, text, cancel);
        ASSERT_FALSE(cancel);
        g->model().set_cell(row, col, text);
        emit g->after_edit(row, col);
    }
    static void move_to(data_display_window* w, std::int32_t row) {
        const std::int32_t last = w->grid().current_row();
        w->grid().set_current(row, 1);
        emit w->grid_view()->row_col_change(last, 1);
    }
    // The result of sql on table copied into a Data Display window of its
    // own (as the SQL window and Related Rows copy theirs), in edit mode;
    // nullptr (with a failure) when it is not.
    data_display_window* open_copy(const std::string& sql, const std::string& table) {
        data_display_window* source = query(sql);
        if (!source) return nullptr;
        const std::string caption = table + " copy";
        auto* w = qobject_cast<data_display_window*>(mdi_->getform(true, table, caption, table));
        if (!w || w == source) return nullptr;
        w->grid_copy(source->grid(), source->col_info);
        data_display_window::copied_result copy;
        copy.dbnum = 1;
        copy.group = source->data_display_window_dbgroup;
        copy.caption = caption;
        copy.qinfo = source->query.qi;
        copy.cols = source->col_info;
        w->take_copy(copy);
        w->run_command("edit");
        EXPECT_TRUE(w->upd_mode()) << testing::PrintToString(host_.messages());
        return w->upd_mode() ? w : nullptr;
    }
    // Each of the first rows copied onto the new-row line ("Copy from
    // another row") and inserted as the user leaves it, its first column
    // typed as from plus the row's number.
    void copy_rows_as_new(data_display_window* w, std::int32_t rows, int from) {
        for (std::int32_t r = 1; r <= rows; ++r) {
            const std::int32_t line = data_editor::of(*w).newrow_line();
            move_to(w, line);
            host_.inputs.push_back(std::to_string(r));
            ASSERT_TRUE(w->run_command("menecopy"));
            type(w, line, 1, std::to_string(from + r));
            move_to(w, 1);
            EXPECT_EQ(w->status_bar().text(), "Row inserted OK") << r;
        }
    }
    // Keys as the user presses them: into the open cell editor, else into
    // the grid; what the keys post runs before the next key.
    static QWidget* key_target(data_display_window* w) {
        QWidget* to = QApplication::focusWidget();
        return to && w->grid_view()->isAncestorOf(to) ? to : w->grid_view()->table();
    }
    static void keys(data_display_window* w, const QString& text) {
        for (QChar ch : text) QTest::keyClicks(key_target(w), QString(ch));
        QApplication::processEvents();
    }
    static void key(data_display_window* w, Qt::Key k,
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(key_target(w), k, mods);
        QApplication::processEvents();
    }
    // The window shown and active, the grid's current cell at row, col.
    static bool shown_at(data_display_window* w, std::int32_t row, std::int32_t col) {
        QWidget* top = w->window();
        top->show();
        QApplication::setActiveWindow(top);
        if (!QTest::qWaitForWindowActive(top)) return false;
        w->grid().set_current(row, col);
        w->grid_view()->apply_appearance();
        w->grid_view()->table()->setFocus();
        QApplication::processEvents();
        return true;
    }
    std::string last_message() const {
        auto m = host_.messages();
        return m.empty() ? "" : m.back();
    }
    std::vector<std::vector<std::string>> emp() {
        return select_rows("select * from emp order by id");
    }
};

TEST_F(edit_window, leaving_a_changed_row_writes_its_changed_cells_by_the_old_key) {
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->upd_mode()) << testing::PrintToString(host_.messages())
                               << w->menu_item("menemode")->isEnabled() << w->query.edit_table;
    EXPECT_TRUE(w->grid().column(1).frozen);
    move_to(w, 2);
    type(w, 2, 1, "20");  // the key changes too
    type(w, 2, 3, "NULL");
    EXPECT_EQ(w->grid().row_tag(2), "id = 2");
    move_to(w, 1);
    EXPECT_EQ(w->status_bar().text(), "Row updated OK");
    EXPECT_EQ(select_rows("select id, code from emp order by id"),
              (std::vector<std::vector<std::string>>{{"1", "c1"}, {"3", "c3"}, {"20", "c2"}}));
    EXPECT_EQ(select_rows("select count(*) from emp where name is null")[0][0], "1");
    EXPECT_EQ(w->grid().row_tag(2), "");
    // A value the database refuses keeps the row changed and the user in it.
    host_.answers.push_back(msg_answer::ok);
    type(w, 1, 1, "3");
    move_to(w, 3);
    EXPECT_EQ(w->grid().current_row(), 1);
    EXPECT_EQ(w->grid().cell(1, 1), "3");
    EXPECT_EQ(last_message().rfind("Error updating row", 0), 0u);
    w->run_command("meneby");  // F12
    EXPECT_EQ(w->grid().cell(1, 1), "1");
    EXPECT_EQ(w->status_bar().text(), "Row update cancelled");
}

// Texts typed in edit mode into a SQLite column of no declared type or of
// BLOB affinity (typed_value_cases): each row's cell typed over and written
// as the user leaves the row, each new row typed on the new-row line and
// inserted as the user leaves it. sqlite3 reads back each value's class: an
// integer typed over an integer had become the text '42' among integers.
TEST_F(edit_window, a_value_typed_into_a_sqlite_column_without_affinity_keeps_its_class) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    const std::vector<typed_value_case>& cases = typed_value_cases();
    for (const std::string declared : {"", "BLOB"}) {
        SCOPED_TRACE(declared.empty() ? "no declared type" : declared);
        make_typed_value_rows(declared);
        data_display_window* w = open_edit("select id, c from tv order by id");
        ASSERT_TRUE(w && w->upd_mode());
        const grid_model& g = w->grid();
        const std::int32_t rows = data_editor::of(*w).newrow_line() - 1;
        for (std::int32_t r = 1; r <= rows; ++r) {
            move_to(w, r);
            type(w, r, 2, cases[std::stoul(std::string(g.cell(r, 1))) - 1].typed);
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].declared != declared || cases[i].old) continue;
            const std::int32_t line = data_editor::of(*w).newrow_line();
            move_to(w, line);
            type(w, line, 1, std::to_string(i + 1));
            type(w, line, 2, cases[i].typed);
            move_to(w, 1);
        }
        EXPECT_EQ(
            native_query(native_connection(), "select id, typeof(c), quote(c) from tv order by id"),
            typed_value_rows_held(declared));
    }
}

// A result copied into a Data Display window of its own (as the SQL window
// and Related Rows copy theirs) holds each cell whole, with the storage
// class of its value (make_sqlite_class_rows): each row changed in the
// copy is found by its REAL key, two of which share the 15 digits the grid
// shows, and a row copied onto the new-row line keeps every value's class.
// sqlite3 reads back every value: only the names changed; a -0.0 of the
// untyped column kept its sign. The copy had held the texts alone, so a
// key that shares its 15 digits with another changed the other row, and
// the copied rows' integers, REALs and blobs were written as texts; the
// -0.0 was read as 0.0.
TEST_F(edit_window, a_copied_window_writes_each_value_whole_and_of_its_own_class) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    make_sqlite_class_rows("sq");
    run("insert into sq values (5.5, 12, -0.0, 'h')");
    data_display_window* w = open_copy("select k, i, u, name from sq order by k", "sq");
    ASSERT_TRUE(w);
    const grid_model& g = w->grid();
    const std::int32_t rows = data_editor::of(*w).newrow_line() - 1;
    ASSERT_EQ(rows, 8);
    for (std::int32_t r = 1; r <= rows; ++r) {
        move_to(w, r);
        type(w, r, 4, std::string(g.cell(r, 4)) + "x");
        move_to(w, r == rows ? 1 : r + 1);
        EXPECT_EQ(w->status_bar().text(), "Row updated OK") << g.cell(r, 4);
    }
    copy_rows_as_new(w, rows, 10);
    const std::string cs = native_connection();
    EXPECT_EQ(native_query(cs, sqlite_class_rows_shown("sq", "k < 10 and name <> 'hx'")),
              sqlite_class_rows_held("x"));
    // An empty cell of a new row is left to the database.
    EXPECT_EQ(native_query(cs, sqlite_class_rows_shown("sq", "k > 10 and name <> 'hx'", false)),
              replace_all(sqlite_class_rows_held("x", false), "'12x'|''|text", "'12x'|NULL|null"));
    EXPECT_EQ(native_query(cs,
                           "select k, typeof(u), hex(ieee754_to_blob(u)) from sq where "
                           "name = 'hx' order by k"),
              "5.5|real|8000000000000000\n18.0|real|8000000000000000\n");
}

// SQLite keeps a value of any class in a column declared BLOB, BOOLEAN,
// DATE, DATETIME, NUMERIC, DECIMAL or INTEGER, a text or a blob in one
// declared REAL and a blob in one declared TEXT or CHAR (make_sqlite_affinity_rows).
// The grid shows each value alike in the BLOB column and the NUMERIC one.
// In edit mode each row's values are pasted back over it as the grid shows
// them (with a new name), a "1" is typed before every value that is no
// blob, and each row is copied onto the new-row line ("Copy from another
// row") under a new id, in the window and in a window the result is copied
// into: sqlite3 reads back each value of its class. A BLOB column's texts
// and numbers had been shown as bytes and become blobs, a blob of the
// others the text X'..', and a text of a DATE column an expression that
// failed.
TEST_F(edit_window, sqlite_values_of_another_class_than_their_column_are_kept) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    make_sqlite_affinity_rows();
    const std::string cs = native_connection();
    const std::string before = native_query(cs, sqlite_affinity_rows_shown("id < 100"));
    // The values once a "1" is typed before each one that is no blob.
    std::string typed_sql;
    for (const std::string& c : sqlite_affinity_columns())
        typed_sql += (typed_sql.empty() ? "select " : ", ") +
                     ("case typeof(" + c + ") when 'blob' then quote(" + c +
                      ") when 'text' then quote('1' || " + c + ") else '1' || quote(" + c +
                      ") end, typeof(" + c + ")");
    const std::string typed = native_query(cs, typed_sql + " from af order by id");
    data_display_window* w = open_edit("select * from af order by id");
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    const std::int32_t rows = data_editor::of(*w).newrow_line() - 1;
    const auto columns = static_cast<std::int32_t>(sqlite_affinity_columns().size());
    ASSERT_EQ(rows, static_cast<std::int32_t>(sqlite_affinity_values().size()));
    // A value shows alike in the BLOB column and the NUMERIC one.
    for (std::int32_t r = 1; r <= rows; ++r) EXPECT_EQ(g.cell(r, 2), g.cell(r, 6)) << r;
    for (std::int32_t r = 1; r <= rows; ++r) {
        std::string line;
        for (std::int32_t c = 2; c <= columns + 1; ++c) line += std::string(g.cell(r, c)) + "\t";
        clipboard_copy(line + "p" + std::to_string(r) + "\r\n");
        g.set_current(r, 2);
        host_.answers.push_back(msg_answer::yes);
        w->run_command("menpaste");
        EXPECT_EQ(last_message(),
                  "You are about to update 1 row (11 columns).  Do you want this to proceed?");
    }
    EXPECT_EQ(native_query(cs, "select group_concat(name) from af"), "p1,p2,p3,p4,p5,p6,p7,p8\n");
    EXPECT_EQ(native_query(cs, sqlite_affinity_rows_shown("id < 100")), before);
    for (std::int32_t r = 1; r <= rows; ++r) {
        move_to(w, r);
        const bool blob = sqlite_affinity_values()[static_cast<std::size_t>(r - 1)][0] == 'x';
        for (std::int32_t c = 2; c <= columns + 1 && !blob; ++c)
            type(w, r, c, "1" + std::string(g.cell(r, c)));
        move_to(w, r == rows ? 1 : r + 1);
        if (!blob) {
            EXPECT_EQ(w->status_bar().text(), "Row updated OK") << r;
        }
    }
    copy_rows_as_new(w, rows, 100);
    // And from a window the result is copied into.
    data_display_window* copied = open_copy("select * from af where id < 100 order by id", "af");
    ASSERT_TRUE(copied);
    copy_rows_as_new(copied, rows, 200);
    EXPECT_EQ(native_query(cs, sqlite_affinity_rows_shown("id < 100")), typed);
    EXPECT_EQ(native_query(cs, sqlite_affinity_rows_shown("id > 100 and id < 200")), typed);
    EXPECT_EQ(native_query(cs, sqlite_affinity_rows_shown("id > 200")), typed);
}

// A key another window looks up for another table does not become this
// table's key: after an admin window read the key of nok (its code), a
// second Data Display on emp, whose codes are all alike, still writes a
// changed row by emp's own key (one row), not by code (every row).
TEST_F(edit_window, a_key_read_for_another_table_leaves_the_key_of_this_table) {
    run("create table nok(code varchar(10) primary key, note varchar(20))");
    run("update emp set code = 'c'");
    data_display_window* first = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->upd_mode()) << testing::PrintToString(host_.messages());
    EXPECT_EQ(adm_table_pk(user_catalog_rules(), 1, "nok", nullptr),
              std::vector<std::string>{"code"});
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->upd_mode()) << testing::PrintToString(host_.messages());
    move_to(w, 1);
    type(w, 1, 3, "changed");
    move_to(w, 2);
    EXPECT_EQ(w->status_bar().text(), "Row updated OK");
    const std::string conn = pg      ? pg_connection_string()
                             : maria ? mariadb_connection_string()
                                     : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    EXPECT_EQ(native_query(conn, "select id, name from emp order by id"),
              "1|changed\n2|n2\n3|n3\n");
}

// Closing the window (or the program) while a changed row waited for its
// Enter dropped the change without a word. The close asks: Yes writes the
// row and closes, No drops it and closes, Cancel keeps the window and the
// change; a new row typed on the new-row line is asked of the same way.
TEST_F(edit_window, closing_with_a_row_change_not_applied_asks_what_becomes_of_it) {
    struct close_case {
        const char* what;
        bool new_row;
        msg_answer answer;
        bool closed;
        const char* rows;
    };
    const close_case cases[] = {
        {"change, yes", false, msg_answer::yes, true, "1|n1\n2|changed\n3|n3\n"},
        {"change, no", false, msg_answer::no, true, "1|n1\n2|n2\n3|n3\n"},
        {"change, cancel", false, msg_answer::cancel, false, "1|n1\n2|n2\n3|n3\n"},
        {"new row, yes", true, msg_answer::yes, true, "1|n1\n2|n2\n3|n3\n4|typed\n"},
        {"new row, no", true, msg_answer::no, true, "1|n1\n2|n2\n3|n3\n"},
    };
    for (const close_case& c : cases) {
        SCOPED_TRACE(c.what);
        run("delete from emp where id > 3");
        run("update emp set name = 'n2' where id = 2");
        data_display_window* w = open_edit("select id, code, name from emp order by id");
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->upd_mode()) << testing::PrintToString(host_.messages());
        if (c.new_row) {
            const std::int32_t line = data_editor::of(*w).newrow_line();
            ASSERT_GT(line, 0);
            move_to(w, line);
            type(w, line, 1, "4");
            type(w, line, 3, "typed");
        } else {
            move_to(w, 2);
            type(w, 2, 3, "changed");
        }
        host_.answers.push_back(c.answer);
        w->unload();
        EXPECT_EQ(host_.messages().back(),
                  c.new_row ? "You have typed a new row that is not inserted yet. Do you want to "
                              "insert it?"
                            : "You have changed a row and not applied the change. Do you want to "
                              "apply it?");
        EXPECT_EQ(!is_loaded(w), c.closed);
        EXPECT_EQ(native_query(native_connection(), "select id, name from emp order by id"),
                  c.rows);
        if (is_loaded(w)) {
            host_.answers.push_back(msg_answer::no);
            w->unload();
            EXPECT_FALSE(is_loaded(w));
        }
    }
}

// PostgreSQL's dates that the driver's date record cannot hold (infinity,
// -infinity, a year BC or past 9999) show as the database writes them,
// where the record showed 0000-00-00, 1000 for 10000 and no era; ordinary
// dates show, sort and are edited as before.
TEST_F(edit_window, postgresql_dates_show_as_the_database_writes_them) {
    if (!pg) GTEST_SKIP() << "PostgreSQL's dates";
    run("drop table if exists moments");
    run("create table moments(id integer primary key, d date, ts timestamp)");
    run("insert into moments values (1, '2024-02-29', '2024-02-29 10:30:00'), "
        "(2, 'infinity', 'infinity'), (3, '-infinity', '-infinity'), "
        "(4, '4713-01-01 BC', '4713-01-01 00:00:00 BC'), "
        "(5, '10000-01-01', '10000-01-01 00:00:00'), (6, '1999-12-31', '1999-12-31 00:00:00')");
    data_display_window* w = open_edit("select * from moments order by id");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->upd_mode()) << testing::PrintToString(host_.messages());
    const std::vector<std::vector<std::string>> shown = {
        {"1", "2024-02-29", "2024-02-29 10:30:00"},
        {"2", "infinity", "infinity"},
        {"3", "-infinity", "-infinity"},
        {"4", "4713-01-01 BC", "4713-01-01 00:00:00 BC"},
        {"5", "10000-01-01", "10000-01-01 00:00:00"},
        {"6", "1999-12-31", "1999-12-31"},
        {"", "", ""}};  // edit mode's line for a new row
    EXPECT_EQ(grid_rows(w->grid()), shown);

    // An ordinary date typed into the grid is written by the row's key.
    move_to(w, 1);
    type(w, 1, 2, "2024-03-01");
    move_to(w, 2);
    EXPECT_EQ(w->status_bar().text(), "Row updated OK");
    EXPECT_EQ(select_rows("select d::text from moments where id = 1")[0][0], "2024-03-01");
    EXPECT_EQ(select_rows("select count(*) from moments where d = 'infinity' and id = 2")[0][0],
              "1");

    // Ordinary dates sort by their values.
    w->grid().sort_by_column(2, platform::sort_order::descending);
    std::vector<std::string> ordinary;
    for (std::int32_t r = 1; r <= w->grid().row_count(); ++r)
        if (std::string d(w->grid().cell(r, 2)); d.size() == 10) ordinary.push_back(d);
    EXPECT_EQ(ordinary, (std::vector<std::string>{"2024-03-01", "1999-12-31"}));
}

// Sorting a date or timestamp column puts PostgreSQL's own dates where its
// ORDER BY puts them: -infinity, the years BC (the oldest first), the
// ordinary dates, the years past 9999, infinity. They sorted before every
// ordinary date, as no dates. NULL stays where each sort puts it: last
// going up with the type-aware sort, first without it.
TEST_F(edit_window, postgresql_dates_sort_in_the_databases_order) {
    if (!pg) GTEST_SKIP() << "PostgreSQL's dates";
    run("drop table if exists moments");
    run("create table moments(id integer primary key, d date, ts timestamp, tz timestamptz)");
    run("insert into moments values "
        "(1, '2024-02-29', '2024-02-29 10:30:00', '2024-02-29 10:30:00+00'), "
        "(2, 'infinity', 'infinity', 'infinity'), (3, '-infinity', '-infinity', '-infinity'), "
        "(4, '4713-01-01 BC', '4713-01-01 00:00:00 BC', '4713-01-01 00:00:00+00 BC'), "
        "(5, '10000-01-01', '10000-01-01 00:00:00', '10000-01-01 00:00:00+00'), "
        "(6, '1999-12-31', '1999-12-31 00:00:00', '1999-12-31 00:00:00+00'), "
        "(7, '0044-03-15 BC', '0044-03-15 12:00:00 BC', '0044-03-15 12:00:00+00 BC'), "
        "(8, null, null, null), "
        "(9, '0001-01-01 BC', '0044-03-15 08:00:00 BC', '0001-12-31 23:59:59+00 BC'), "
        "(10, '20000-06-01', '10000-01-01 00:00:01', '20000-06-01 00:00:00+00'), "
        "(11, '0001-01-01', '0001-01-01 00:00:00', '0001-01-01 00:00:00+00')");
    const bool typed_before = typed_sort;
    for (const bool typed : {false, true}) {
        typed_sort = typed;
        data_display_window* w = query("select * from moments order by id");
        ASSERT_TRUE(w);
        grid_model& g = w->grid();
        for (std::int32_t col = 2; col <= 4; ++col) {
            for (const bool down : {false, true}) {
                const std::string name = g.column(col).caption;
                SCOPED_TRACE((typed ? "type-aware sort of " : "sort of ") + name +
                             (down ? " descending" : " ascending"));
                g.sort_by_column(
                    col, down ? platform::sort_order::descending : platform::sort_order::ascending);
                std::string shown;
                for (std::int32_t r = 1; r <= g.row_count(); ++r)
                    shown += std::string(g.cell(r, 1)) + "\n";
                const bool nulls_last = typed != down;
                EXPECT_EQ(shown, native_query(pg_connection_string(),
                                              "select id from moments order by " + name +
                                                  (down ? " desc" : " asc") +
                                                  (nulls_last ? " nulls last" : " nulls first")));
            }
        }
    }
    typed_sort = typed_before;
}

TEST_F(edit_window, enter_inserts_the_new_row_typed_with_keys_and_esc_drops_it) {
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    ASSERT_EQ(data_editor::of(*w).newrow_line(), 4);
    ASSERT_TRUE(shown_at(w, 4, 1));
    keys(w, "4");
    key(w, Qt::Key_Tab);
    EXPECT_EQ(g.cell(4, 1), "4") << "the first key typed into the frozen key column";
    keys(w, "c4");
    key(w, Qt::Key_Tab);
    keys(w, "n4");
    EXPECT_NE(w->status_bar().text().find("Hit Enter to insert row or Esc to cancel"),
              std::string::npos)
        << w->status_bar().text();
    // The key column keeps its heading and values while the row is typed.
    platform::grid_table_view* view = w->grid_view()->table();
    EXPECT_FALSE(view->isColumnHidden(0));
    EXPECT_GT(view->columnWidth(0), 0);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "id");
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "1");
    for (auto* pane : w->grid_view()->findChildren<platform::grid_table_view*>()) {
        if (pane == view) continue;
        EXPECT_EQ(pane->columnAt(0), 0) << "the frozen key column slid away";
    }
    key(w, Qt::Key_Return);
    EXPECT_EQ(w->status_bar().text(), "Row inserted OK");
    EXPECT_EQ(select_rows("select code, name from emp where id = 4"),
              (std::vector<std::vector<std::string>>{{"c4", "n4"}}));
    // A fresh new-row line takes the next row.
    EXPECT_EQ(data_editor::of(*w).newrow_line(), 5);
    EXPECT_EQ(g.current_row(), 5);
    EXPECT_EQ(g.cell(5, 1), "");

    // The keypad's Enter does the same.
    keys(w, "5");
    key(w, Qt::Key_Tab);
    keys(w, "c5");
    key(w, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(select_rows("select code from emp where id = 5"),
              (std::vector<std::vector<std::string>>{{"c5"}}));

    // Esc drops the whole new row; leaving it afterwards writes nothing.
    const std::int32_t line = data_editor::of(*w).newrow_line();
    ASSERT_EQ(g.current_row(), line);
    keys(w, "6");
    key(w, Qt::Key_Tab);
    keys(w, "c6");
    key(w, Qt::Key_Escape);
    EXPECT_EQ(g.cell(line, 1), "");
    EXPECT_EQ(g.cell(line, 2), "");
    move_to(w, 1);
    EXPECT_EQ(emp().size(), 5u);
    EXPECT_EQ(g.col_count(), 3);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "id");
}

// A row inserted with Enter, its key left to the database: the row shows
// the key the database gave it, the rows panel counts it, and a click on
// another row afterwards selects that one row. Before, the key stayed
// blank, the count kept the old number and the click selected from the
// inserted row to the last.
TEST_F(edit_window, an_inserted_row_shows_its_generated_key_and_count_and_a_click_selects_one_row) {
    run("drop table if exists autok");
    run(driver_is_sqlite(1) ? "create table autok(id integer primary key, name varchar(20))"
                            : "create table autok(id serial primary key, name varchar(20))");
    run("insert into autok(name) values ('a')");
    run("insert into autok(name) values ('b')");
    data_display_window* w = open_edit("select id, name from autok order by id");
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    ASSERT_EQ(data_editor::of(*w).newrow_line(), 3);
    EXPECT_EQ(w->status_panel(3), "2 rows");
    ASSERT_TRUE(shown_at(w, 1, 2));
    // The new-row line chosen with the mouse, its value typed.
    platform::grid_table_view* v = w->grid_view()->table();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->index_of(3, 2)).center());
    keys(w, "c");
    key(w, Qt::Key_Return);
    ASSERT_EQ(w->status_bar().text(), "Row inserted OK");
    const std::string id = select_rows("select id from autok where name = 'c'").at(0).at(0);
    EXPECT_EQ(g.cell(3, 1), id);
    EXPECT_EQ(w->status_panel(3), "3 rows");
    // The row is edited by that key at once, without a refresh.
    bool cancel = false;
    emit w->grid_view()->before_edit(3, 2, cancel);
    EXPECT_FALSE(cancel) << last_message();

    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->index_of(2, 2)).center());
    QApplication::processEvents();
    EXPECT_EQ(g.current_row(), 2);
    EXPECT_EQ(v->selectionModel()->selectedIndexes().size(), 1);
    ASSERT_FALSE(g.selection().empty());
    EXPECT_EQ(g.selection().front().first_row, 2);
    EXPECT_EQ(g.selection().front().last_row, 2);
    run("drop table autok");
}

// A capital letter typed into the new-row line: Shift goes down on the
// grid, the letter opens the cell editor, and Shift comes up in the editor,
// as the keyboard gives them. Shift is no longer held once the row is
// inserted, so a click on another row selects that one cell. Before, the
// grid kept the cell where Shift went down as the start of a range, and
// the click selected from that row to the inserted one ("Selection: Rows 1
// to 4").
TEST_F(edit_window, a_capital_typed_into_the_new_row_leaves_no_range_anchor_after_the_insert) {
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    ASSERT_EQ(data_editor::of(*w).newrow_line(), 4);
    ASSERT_TRUE(shown_at(w, 1, 1));
    platform::grid_table_view* v = w->grid_view()->table();
    const auto click = [v](std::int32_t row, std::int32_t col,
                           Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods,
                          v->visualRect(v->index_of(row, col)).center());
        QApplication::processEvents();
    };
    click(4, 1);
    keys(w, "4");
    key(w, Qt::Key_Tab);
    QTest::keyPress(key_target(w), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(key_target(w), 'C', Qt::ShiftModifier);
    ASSERT_NE(key_target(w), v) << "the letter opens the cell editor";
    QTest::keyRelease(key_target(w), Qt::Key_Shift);
    QApplication::processEvents();
    keys(w, "4");
    key(w, Qt::Key_Return);
    ASSERT_EQ(w->status_bar().text(), "Row inserted OK");
    EXPECT_EQ(select_rows("select code from emp where id = 4"),
              (std::vector<std::vector<std::string>>{{"C4"}}));
    EXPECT_EQ(w->status_panel(3), "4 rows");
    ASSERT_FALSE(g.selection().empty());
    EXPECT_EQ(g.selection().front().first_row, g.selection().front().last_row)
        << "the move to the new-row line selected a range";

    click(1, 2);
    EXPECT_EQ(g.current_row(), 1);
    ASSERT_FALSE(g.selection().empty());
    EXPECT_EQ(g.selection().front().first_row, 1);
    EXPECT_EQ(g.selection().front().last_row, 1);
    EXPECT_EQ(v->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(w->status_bar().text().find("Selection:"), std::string::npos)
        << w->status_bar().text();

    // Shift held with the click still selects the range from the cell
    // where Shift went down.
    QTest::keyPress(v, Qt::Key_Shift, Qt::ShiftModifier);
    click(3, 2, Qt::ShiftModifier);
    QTest::keyRelease(v, Qt::Key_Shift);
    QApplication::processEvents();
    ASSERT_FALSE(g.selection().empty());
    EXPECT_EQ(g.selection().front().first_row, 1);
    EXPECT_EQ(g.selection().front().last_row, 3);
    EXPECT_EQ(w->status_bar().text(), "Selection: Rows 1 to 3, Col 2");
}

TEST_F(edit_window, delete_row_asks_with_the_statement_and_deletes) {
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w && w->upd_mode());
    confirm_delete = true;
    host_.answers.push_back(msg_answer::yes);
    w->grid().set_current(2, 1);
    w->run_command("menerdel");
    EXPECT_EQ(last_message(),
              "Do you want to run the following delete?\r\nDELETE FROM emp WHERE id = 2");
    EXPECT_EQ(emp().size(), 2u);
    EXPECT_EQ(w->grid().cell(2, 1), "3");
}

// A window opened on a table of the database the connection is on keeps
// editing that table after the explorer's database list switched the
// connection to another database that holds a table of the same name:
// the other database's rows stay as they were (before, the edits named
// the table without its database and changed the rows of the database
// switched to).
TEST_F(edit_window, edits_stay_on_the_table_read_after_the_explorer_switches_database) {
    if (!maria) GTEST_SKIP() << "a server of several databases";
    explorer_session explorer(1);
    ASSERT_TRUE(explorer.has_database_list());
    std::string home;
    explorer.database_list(home, {});
    ASSERT_FALSE(home.empty());
    const std::string other = "vyxtest2";
    ASSERT_NE(home, other);
    run("drop table if exists " + other + ".emp");
    run("create table " + other +
        ".emp(id integer primary key, code varchar(10), name "
        "varchar(20))");
    run("insert into " + other + ".emp values (1, 'o1', 'other1'), (2, 'o2', 'other2')");
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w && w->upd_mode());
    ASSERT_EQ(explorer.switch_database(other), "");
    type(w, 1, 3, "changed");
    move_to(w, 2);
    confirm_delete = true;
    host_.answers.push_back(msg_answer::yes);
    w->run_command("menerdel");
    EXPECT_EQ(last_message(), "Do you want to run the following delete?\r\nDELETE FROM " + home +
                                  ".emp WHERE id = 2");
    EXPECT_EQ(
        native_query(native_connection(), "select id, name from " + home + ".emp order by id"),
        "1|changed\n3|n3\n");
    EXPECT_EQ(
        native_query(native_connection(), "select id, name from " + other + ".emp order by id"),
        "1|other1\n2|other2\n");
    ASSERT_EQ(explorer.switch_database(home), "");
    run("drop table " + other + ".emp");
}

// A Data Display window on a table, after the explorer's database list
// moved the connection to another database that holds tables of the same
// names: its Refresh, Related Rows and a copy of the related rows read the
// database the window's rows came from, its title names that one, edits
// made after the Refresh go to it, and the connection is back where the
// explorer put it. Before, the Refresh ran its statement on the other
// database and showed that one's rows under the old title, and the edits
// then followed those rows.
TEST_F(edit_window, reruns_read_the_table_shown_after_the_explorer_switches_database) {
    if (!maria) GTEST_SKIP() << "a server of several databases";
    explorer_session explorer(1);
    std::string home;
    explorer.database_list(home, {});
    ASSERT_FALSE(home.empty());
    const std::string other = "vyxtest2";
    ASSERT_NE(home, other);
    for (const std::string& db : {home, other}) run("drop table if exists " + db + ".emp_kids");
    run("drop table if exists " + other + ".emp");
    run("create table " + other +
        ".emp(id integer primary key, code varchar(10), name "
        "varchar(20))");
    for (const std::string& db : {home, other})
        run("create table " + db +
            ".emp_kids(kid integer primary key, emp_id integer, foreign "
            "key (emp_id) references " +
            db + ".emp(id))");
    run("insert into " + other + ".emp values (1, 'o1', 'other1'), (2, 'o2', 'other2')");
    run("insert into " + home + ".emp_kids values (10, 1), (11, 1)");
    run("insert into " + other + ".emp_kids values (20, 1)");
    const auto names = [](const grid_model& g, std::int32_t col) {
        std::vector<std::string> out;
        for (std::int32_t r = 1; r <= g.row_count(); ++r) out.emplace_back(g.cell(r, col));
        return out;
    };
    using v = std::vector<std::string>;

    data_display_window* w = query("select id, code, name from emp order by id");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(explorer.switch_database(other), "");
    const std::string explorer_name = conns[1].conn_name;
    w->run_command("menref0");
    EXPECT_EQ(names(w->grid(), 3), (v{"n1", "n2", "n3"}));
    const std::string title = w->windowTitle().toStdString();
    EXPECT_NE(title.find("(" + home + ")"), std::string::npos) << title;
    EXPECT_EQ(title.find(other), std::string::npos) << title;
    EXPECT_EQ(conns[1].database, other);
    EXPECT_EQ(conns[1].conn_name, explorer_name);
    EXPECT_EQ(select_rows("select database()")[0][0], other);

    w->run_command("edit");
    ASSERT_TRUE(w->upd_mode());
    type(w, 1, 3, "changed");
    move_to(w, 2);
    EXPECT_EQ(
        native_query(native_connection(), "select id, name from " + home + ".emp order by id"),
        "1|changed\n2|n2\n3|n3\n");
    EXPECT_EQ(
        native_query(native_connection(), "select id, name from " + other + ".emp order by id"),
        "1|other1\n2|other2\n");
    w->run_command("edit");

    w->grid().set_current(1, 1);
    w->run_command("menlinkb");
    ASSERT_TRUE(w->rel_shown);
    QComboBox* combo = w->related_combo();
    const int kids = combo->findText("emp_kids", Qt::MatchContains);
    ASSERT_GE(kids, 0);
    combo->setCurrentIndex(kids);
    w->show_related_table(combo->itemData(kids).toInt());
    EXPECT_EQ(names(w->related_grid()->model(), 1), (v{"10", "11"}));
    EXPECT_EQ(select_rows("select database()")[0][0], other);

    // The related rows copied to a window of their own, refreshed there.
    const std::size_t before = loaded_forms().size();
    w->copy_related_button()->click();
    ASSERT_EQ(loaded_forms().size(), before + 1);
    auto* copy = dynamic_cast<data_display_window*>(loaded_forms().back());
    ASSERT_NE(copy, nullptr);
    copy->run_command("menref0");
    EXPECT_EQ(names(copy->grid(), 1), (v{"10", "11"}));
    EXPECT_NE(copy->windowTitle().toStdString().find("(" + home + ")"), std::string::npos)
        << copy->windowTitle().toStdString();
    EXPECT_EQ(select_rows("select database()")[0][0], other);

    ASSERT_EQ(explorer.switch_database(home), "");
    for (const std::string& db : {home, other}) run("drop table " + db + ".emp_kids");
    run("drop table " + other + ".emp");
}

TEST_F(edit_window, paste_updates_rows_and_pasted_new_rows_wait_for_apply) {
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w && w->upd_mode());
    clipboard_copy("x");
    w->grid().set_current(1, 2);
    w->run_command("menpaste");
    EXPECT_EQ(emp()[0], (std::vector<std::string>{"1", "x", "n1"}));
    clipboard_copy("a\tb\r\nc\td\r\ne\tf\r\n");
    host_.answers.push_back(msg_answer::yes);
    w->run_command("menpaste");
    EXPECT_EQ(last_message(),
              "You are about to update 3 rows (2 columns).  Do you want this to proceed?");
    EXPECT_EQ(emp()[2], (std::vector<std::string>{"3", "e", "f"}));

    clipboard_copy("7\tp\tq\r\n1\tdup\tkey\r\n");
    w->run_command("menpastea");
    EXPECT_EQ(last_message().rfind("2 new rows have been added to the grid.", 0), 0u);
    EXPECT_TRUE(w->new_rows_pending);
    w->run_command("edit");
    EXPECT_EQ(last_message(),
              "Cannot exit Edit Mode while you have new rows pending. "
              "Apply or Remove these (see Edit Data)");
    EXPECT_TRUE(w->upd_mode());
    w->run_command("menapply");  // the second row's key exists already
    EXPECT_EQ(last_message().rfind("Error inserting row", 0), 0u);
    EXPECT_TRUE(w->new_rows_pending);
    EXPECT_EQ(select_rows("select name from emp where id = 7")[0][0], "q");
    w->run_command("menrempend");
    EXPECT_FALSE(w->new_rows_pending);
    w->run_command("edit");
    EXPECT_FALSE(w->upd_mode());
}

// A binary value that is not printable shows its first 50 bytes; the viewer
// shows the whole value, and neither an edit of another column, a paste
// across the row nor the cell itself writes the cut text back.
TEST_F(edit_window, a_cut_binary_cell_shows_whole_in_the_viewer_and_is_never_written_back) {
    const std::string hex = counting_bytes_hex(200);
    const std::string literal = binary_literal_of(hex, pg);
    run("drop table if exists blb");
    run(std::string("create table blb(id integer primary key, name varchar(10), b ") +
        (pg ? "bytea" : "blob") + ")");
    for (const char* id : {"1", "2"})
        run(std::string("insert into blb values (") + id + ", 'n', " + literal + ")");
    bin_display = 2;
    col_len_limit = 1000;
    std::vector<std::string> shown;
    set_msgbox_viewer([&shown](const viewer_request& r) { shown.push_back(r.text); });
    data_display_window* w = open_edit("select id, name, b from blb order by id");
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    EXPECT_EQ(g.cell(1, 3), "0x" + hex.substr(0, 100));
    g.set_current(1, 3);
    w->run_command("menval");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "0x" + hex);
    bool cancel = false;
    emit w->grid_view()->before_edit(1, 3, cancel);
    EXPECT_TRUE(cancel);
    move_to(w, 1);
    type(w, 1, 2, "edited");
    move_to(w, 2);
    EXPECT_EQ(w->status_bar().text(), "Row updated OK");
    clipboard_copy("pasted\t" + std::string(g.cell(1, 3)));
    g.set_current(2, 2);
    host_.answers.push_back(msg_answer::yes);
    w->run_command("menpaste");
    // A row copied into the new-row line is inserted with the whole value.
    g.set_current(3, 1);
    host_.inputs = {std::string("1")};
    w->run_command("menecopy");
    type(w, 3, 1, "3");
    move_to(w, 1);
    EXPECT_EQ(w->status_bar().text(), "Row inserted OK");
    set_msgbox_viewer(nullptr);
    bin_display = 0;
    const std::string cs = pg      ? pg_connection_string()
                           : maria ? mariadb_connection_string()
                                   : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    EXPECT_EQ(native_query(cs, "select id, name from blb where b = " + literal + " order by id"),
              "1|edited\n2|pasted\n3|edited\n");
}

TEST_F(edit_window, rollback_in_edit_mode_asks_for_a_refresh_after_changes) {
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w && w->upd_mode());
    auto_commit = true;
    w->run_command("mentrans");
    w->run_command("mentransr");
    for (const auto& m : host_.messages()) EXPECT_EQ(m.find("Refresh the data"), std::string::npos);
    w->run_command("mentrans");
    type(w, 1, 2, "zz");
    move_to(w, 2);
    w->run_command("mentransr");
    EXPECT_EQ(last_message(),
              "Note: you will need to Refresh the data (F5) to restore the data in the grid");
    EXPECT_EQ(emp()[0][1], "c1");
    EXPECT_TRUE(w->menu_item("mentrans")->isEnabled());
    EXPECT_FALSE(w->menu_item("mentransc")->isEnabled());
    EXPECT_FALSE(w->menu_item("mentransr")->isEnabled());
}

TEST_F(edit_window, a_table_without_key_asks_for_one_and_cancel_stays_in_display_mode) {
    run("create table nok(a integer, b varchar(5))");
    run("insert into nok values (1, 'x')");
    int asked = 0;
    catalog_hooks().choose_key = [&asked](int, const std::string& t, bool data, bool, bool,
                                          primary_key&) {
        ++asked;
        EXPECT_EQ(t, "nok");
        EXPECT_TRUE(data);
        return false;
    };
    data_display_window* w = open_edit("select a, b from nok");
    ASSERT_TRUE(w);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(w->upd_mode());
    EXPECT_FALSE(w->menu_item("menemode")->isChecked());
    // A chosen key: edit mode on, the change found by it.
    catalog_hooks().choose_key = [](int, const std::string&, bool, bool, bool,
                                    primary_key& chosen) {
        chosen = primary_key{{"a"}, "", false};
        return true;
    };
    w->run_command("edit");
    ASSERT_TRUE(w->upd_mode());
    type(w, 1, 2, "y");
    move_to(w, 2);
    EXPECT_EQ(select_rows("select b from nok")[0][0], "y");
}

TEST_F(edit_window, copy_from_another_row_fills_the_new_row_line_at_the_top) {
    new_row_at_top = true;
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    new_row_at_top = false;
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    ASSERT_EQ(g.row_count(), 4);
    EXPECT_EQ(g.row_tag(1), "*");
    EXPECT_EQ(g.cell(2, 1), "1");
    // Numbers that name no data row.
    g.set_current(1, 2);
    host_.inputs = {std::nullopt, std::string("0"), std::string("4"), std::string("x")};
    for (int i = 0; i < 4; ++i) w->run_command("menecopy");
    EXPECT_EQ(host_.messages(), (std::vector<std::string>{"Invalid row number"}));
    EXPECT_EQ(g.cell(1, 2), "");
    // Data row 2 is grid row 3 under the new-row line.
    host_.inputs = {std::string("2")};
    w->run_command("menecopy");
    EXPECT_EQ(g.cell(1, 2), "c2");
    EXPECT_EQ(g.row_style(1), "upd");
    type(w, 1, 1, "9");
    move_to(w, 3);
    EXPECT_EQ(w->status_bar().text(), "Row inserted OK");
    EXPECT_EQ(select_rows("select code, name from emp where id = 9"),
              (std::vector<std::vector<std::string>>{{"c2", "n2"}}));
    // A new new-row line stands above the inserted row.
    EXPECT_EQ(g.row_tag(1), "*");
    EXPECT_EQ(g.cell(2, 1), "9");
    EXPECT_EQ(g.row_tag(2), "");
    // A block down to the new-row line deletes the data rows only.
    g.set_selection({platform::grid_range{1, 3, 1, 3}});
    host_.answers.push_back(msg_answer::yes);
    w->run_command("menerdel");
    EXPECT_EQ(last_message(), "You are about to delete 2 rows - do you want this to proceed?");
    EXPECT_EQ(select_rows("select count(*) from emp where id in (1, 9)")[0][0], "0");
    EXPECT_EQ(g.row_tag(1), "*");
    EXPECT_EQ(g.row_count(), 3);
}

TEST_F(edit_window, auto_increment_cells_are_left_to_the_database) {
    run("drop table if exists autot");
    run("create table autot(id serial primary key, name varchar(20) default 'none')");
    run("insert into autot(name) values ('a')");
    data_display_window* w = open_edit("select id, name from autot");
    ASSERT_TRUE(w && w->upd_mode());
    edit_columns& cols = data_editor::of(*w).columns();
    EXPECT_TRUE(cols.getautoval(1));
    EXPECT_FALSE(cols.getautoval(2));
    EXPECT_EQ(cols.getcolname(2), "name");
    EXPECT_EQ(cols.getcollen(2), 20);
    EXPECT_EQ(cols.getcoltypef(2).find("(20)") != std::string::npos, true) << cols.getcoltypef(2);
    EXPECT_NE(cols.getcoldef(2).find("none"), std::string::npos);
    EXPECT_FALSE(cols.getautoval(3));
    EXPECT_EQ(cols.getcoltype(3), 0);
    // Typing into the new-row line marks the auto-increment cell.
    type(w, 2, 2, "b");
    EXPECT_EQ(w->grid().cell(2, 1), "(auto)");
    move_to(w, 1);
    EXPECT_EQ(w->status_bar().text(), "Row inserted OK");
    EXPECT_EQ(select_rows("select count(*) from autot where name = 'b'")[0][0], "1");
    bool cancel = false;
    emit w->grid_view()->before_edit(2, 2, cancel);
    if (driver_is_sqlite(1)) {
        // SQLite gives a "serial" column (no row id) no value: that row is
        // found by its key only once it has been read again.
        EXPECT_TRUE(cancel);
        EXPECT_EQ(last_message(), "You must Refresh your data (F5) before you can edit this row");
    } else {
        // The value the sequence gave is read back: the row is edited by it.
        EXPECT_EQ(w->grid().cell(2, 1),
                  select_rows("select id from autot where name = 'b'").at(0).at(0));
        EXPECT_FALSE(cancel) << last_message();
    }
    run("drop table autot");
}

TEST_F(edit_window, the_cell_pop_up_of_edit_mode) {
    static window_request options_asked;
    register_window("dbaoptions", [](const window_request& r) { options_asked = r; });
    data_display_window* w = open_edit("select id, code, name from emp order by id");
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    g.set_current(4, 2);  // the new-row line
    emit w->grid_view()->mouse_down(2, 0, 5, 5);
    EXPECT_TRUE(w->menu_item("menecopy")->isVisible());
    EXPECT_FALSE(w->menu_item("mened")->isVisible());
    g.set_current(2, 2);
    emit w->grid_view()->mouse_down(2, 0, 5, 5);
    EXPECT_FALSE(w->menu_item("menecopy")->isVisible());
    EXPECT_TRUE(w->menu_item("mened")->isVisible());
    w->run_command("menecell");
    EXPECT_TRUE(w->grid_view()->editing());
    w->grid_view()->end_edit(false);
    w->run_command("mened");
    EXPECT_EQ(emp().size(), 2u);
    w->run_command("meneo");
    EXPECT_EQ(options_asked.start_tab, "edit");
    EXPECT_EQ(options_asked.dbnum, w->data_display_window_dbnum);
}

// The key chooser as the user answers it: column a checked, OK, and Yes to
// remembering it; each time it comes up is counted.
class key_chooser_answerer {
  public:
    explicit key_chooser_answerer(test_host& host) : host_(host) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(5);
    }
    int shown = 0;

  private:
    void answer() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<specify_key_dialog*>(top);
            if (!dlg || !dlg->isVisible()) continue;
            ++shown;
            for (int i = 0; i < dlg->column_list()->count(); ++i)
                if (dlg->column_list()->item(i)->text() == "a")
                    dlg->column_list()->item(i)->setCheckState(Qt::Checked);
            host_.answers.push_back(msg_answer::yes);
            dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }
    }
    test_host& host_;
    QTimer timer_;
};

// A table without a key: the columns the user names as its key are asked
// for once and remembered, whatever way the statements name the table; the
// same key is found again in edit mode switched off and on, after Refresh,
// in a new window, and after another table's key was used in between.
TEST_F(edit_window, a_remembered_key_is_found_again_by_every_name_of_its_table) {
    register_key_windows();
    install_key_store();
    new_data_window = true;
    // MariaDB's schema is the database, and its table names keep their case.
    const std::string schema = pg      ? "public."
                               : maria ? select_rows("select database()")[0][0] + "."
                                       : "main.";
    std::vector<std::string> kt_names = {"kt", "KT", schema + "kt", q("kt")};
    if (maria) kt_names.erase(kt_names.begin() + 1);
    const struct {
        std::string create;
        std::vector<std::string> names;  // the first is edited first
    } cases[] = {
        {"create table kt(a integer, b varchar(5))", kt_names},
        {"create table " + q("Odd Key") + "(a integer, b varchar(5))",
         {q("Odd Key"), schema + q("Odd Key")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.names[0]);
        std::filesystem::remove(conns[1].key_file);
        conns[1].key_file_exists = false;
        clear_primary_key_cache();
        run("drop table if exists kt");
        run("drop table if exists " + q("Odd Key"));
        run(k.create);
        run(std::string("insert into ") + k.names[0] + " values (1, 'x'), (2, 'y')");
        key_chooser_answerer chooser(host_);
        data_display_window* w = open_edit("select a, b from " + k.names[0] + " order by a");
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->upd_mode());
        EXPECT_EQ(chooser.shown, 1);
        type(w, 1, 2, "z");
        move_to(w, 2);
        EXPECT_EQ(select_rows("select b from " + k.names[0] + " where a = 1")[0][0], "z");
        // Edit mode off and on, and Refresh.
        w->run_command("edit");
        w->run_command("edit");
        EXPECT_TRUE(w->upd_mode());
        w->refresh_data(0, false);
        type(w, 2, 2, "w");
        move_to(w, 1);
        EXPECT_EQ(select_rows("select b from " + k.names[0] + " where a = 2")[0][0], "w");
        // Another table's key between, then a new window by each name.
        for (const std::string& name : k.names) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(open_edit("select id from emp"));
            data_display_window* again = open_edit("select a, b from " + name + " order by a");
            ASSERT_TRUE(again);
            EXPECT_TRUE(again->upd_mode());
            EXPECT_EQ(chooser.shown, 1);
        }
        EXPECT_EQ(chooser.shown, 1);
        const key_file_lines file = pk_read_file(conns[1].key_file);
        EXPECT_EQ(file.lines.size(), 1u);
    }
    new_data_window = false;
    catalog_hooks().user_key = nullptr;
    run("drop table if exists kt");
    run("drop table if exists " + q("Odd Key"));
}

// A paste over many rows runs their UPDATEs ahead of the rows' own
// handling, a batch at a time; what the user sees stays that of one row
// after another.
class long_paste : public edit_window {
  protected:
    static constexpr int rows = 600;
    void SetUp() override {
        edit_window::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        run("drop table if exists many");
        if (pg) run("drop function if exists many_slow() cascade");
        run("create table many(id integer primary key, code varchar(10) check (code <> 'bad'), "
            "name varchar(20))");
        std::string values;
        for (int i = 1; i <= rows; ++i)
            values += (i > 1 ? "," : "") + std::string("(") + std::to_string(i) + ", 'c" +
                      std::to_string(i) + "', 'n" + std::to_string(i) + "')";
        run("insert into many values " + values);
    }
    std::string conn() const {
        return pg      ? pg_connection_string()
               : maria ? mariadb_connection_string()
                       : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    }
    // The pasted codes the database holds: their count and highest id, as
    // its own client reads them.
    std::string pasted_in_db() const {
        return native_query(conn(),
                            "select count(*), coalesce(max(id), 0) from many where code "
                            "like 'v%'");
    }
    // Lines v1, v2, ... for the code column, bad at line bad_at (0: none).
    static std::string paste_lines(int n, int bad_at) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += (i == bad_at ? "bad" : "v" + std::to_string(i)) + "\r\n";
        return text;
    }
};

TEST_F(long_paste, a_failing_row_stops_with_its_own_message_and_keeps_the_rows_before) {
    data_display_window* w = open_edit("select id, code, name from many order by id");
    ASSERT_TRUE(w && w->upd_mode());
    clipboard_copy(paste_lines(rows, 400));
    w->grid().set_current(1, 2);
    host_.answers = {msg_answer::yes, msg_answer::cancel};
    w->run_command("menpaste");
    const std::string failed = last_message();
    EXPECT_EQ(failed.rfind("Error updating row\r\n", 0), 0u) << failed;
    EXPECT_EQ(pasted_in_db(), "399|399\n");
    EXPECT_EQ(native_query(conn(), "select code from many where id in (400, 401) order by id"),
              "c400\nc401\n");
    grid_model& g = w->grid();
    EXPECT_EQ(g.cell(399, 2), "v399");
    EXPECT_EQ(g.cell(400, 2), "c400") << "the failed row is put back";
    EXPECT_EQ(g.cell(401, 2), "c401") << "no later row is pasted";
    EXPECT_EQ(w->status_bar().text(), row_update_cancelled);
    // The same row pasted on its own fails with the same words.
    clipboard_copy("bad");
    g.set_current(400, 2);
    host_.answers = {msg_answer::cancel};
    w->run_command("menpaste");
    EXPECT_EQ(last_message(), failed);
}

// Esc while the rows are written: the windows run meanwhile, the row
// running is cancelled (what a cancel reached too late for stands, as for
// one row), and no later row runs.
TEST_F(long_paste, esc_cancels_the_row_running_and_runs_no_later_row) {
    class esc_host : public pumping_host {
      public:
        bool armed = false;
        void pump_events() override {
            pumping_host::pump_events();
            if (armed) abort_flag = true;
        }
    } esc;
    scoped_host installed(esc);
    // Rows slow enough for the windows to run while they are written.
    if (pg) {
        run("create function many_slow() returns trigger as $$ begin perform pg_sleep(0.003); "
            "return new; end $$ language plpgsql");
        run("create trigger many_slow before update on many for each row execute function "
            "many_slow()");
    } else if (maria) {
        run("create trigger many_slow before update on many for each row set @slept = "
            "sleep(0.003)");
    } else {
        run("create trigger many_slow after update on many begin select count(*) from many a, "
            "many b; end");
    }
    data_display_window* w = open_edit("select id, code, name from many order by id");
    ASSERT_TRUE(w && w->upd_mode());
    clipboard_copy(paste_lines(rows, 0));
    w->grid().set_current(1, 2);
    esc.answers = {msg_answer::yes, msg_answer::cancel};
    esc.pumps = 0;
    esc.armed = true;
    w->run_command("menpaste");
    esc.armed = false;
    abort_flag = false;
    EXPECT_GT(esc.pumps, 0) << "the windows run while the rows are written";
    const auto m = esc.messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back().rfind("Error updating row\r\nExecution cancelled", 0), 0u)
        << testing::PrintToString(m);
    grid_model& g = w->grid();
    int shown = 0;
    while (shown < rows && g.cell(shown + 1, 2) == "v" + std::to_string(shown + 1)) ++shown;
    for (int r = shown + 1; r <= rows; ++r)
        ASSERT_EQ(g.cell(r, 2), "c" + std::to_string(r)) << "row " << r;
    EXPECT_LT(shown, rows - 1);
    const std::string in_db = pasted_in_db();
    EXPECT_TRUE(in_db == std::to_string(shown) + "|" + std::to_string(shown) + "\n" ||
                in_db == std::to_string(shown + 1) + "|" + std::to_string(shown + 1) + "\n")
        << in_db << " with " << shown << " rows shown pasted";
}

// A delete of many rows and Apply new rows go through the same rows ahead.
// Regression: the grid numbers its rows' ids afresh when a row goes, and
// the editor held rows by the ids they had before: deleting a range deleted
// every other row of it and as many rows after it, and a new row pasted
// after a delete was taken for the new-row line and never written.
TEST_F(long_paste, a_deleted_range_goes_whole_and_new_rows_after_it_are_all_written) {
    data_display_window* w = open_edit("select id, code, name from many order by id");
    ASSERT_TRUE(w && w->upd_mode());
    grid_model& g = w->grid();
    g.set_selection({{10, 309, 1, 1}});
    host_.answers = {msg_answer::yes};
    w->run_command("menerdel");
    EXPECT_EQ(host_.messages().back(),
              "You are about to delete 300 rows - do you want this to proceed?");
    EXPECT_EQ(native_query(conn(), "select count(*) from many where id between 10 and 309"), "0\n");
    EXPECT_EQ(native_query(conn(), "select count(*) from many"), "300\n");
    EXPECT_EQ(g.cell(10, 1), "310");
    std::string lines;
    for (int i = 1; i <= 400; ++i)
        lines += std::to_string(1000 + i) + "\t" + (i == 350 ? "bad" : "p" + std::to_string(i)) +
                 "\tnew\r\n";
    clipboard_copy(lines);
    w->run_command("menpastea");
    ASSERT_TRUE(w->new_rows_pending);
    w->run_command("menapply");
    EXPECT_EQ(last_message().rfind("Error inserting row\r\n", 0), 0u) << last_message();
    EXPECT_EQ(native_query(conn(), "select count(*), min(id), max(id) from many where id > 1000"),
              "349|1001|1349\n");
    EXPECT_TRUE(w->new_rows_pending) << "the failed row and those after it wait";
}

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

// A Data Display window left in Edit Mode while its table is dropped and
// made again: once its connection has seen a statement that changed
// objects, or has reconnected, a change the window builds from the key it
// found before is refused when the table's key is now another (the old key
// column kept, its values no longer unique), and goes ahead by the key when
// the key is the same. The database's own client reads back that only the
// chosen row changed, or nothing.
TEST_F(edit_window, a_window_open_across_a_remade_table_refuses_a_change_by_a_key_now_gone) {
    const std::string conn = native_connection();
    using statements = std::vector<std::string>;
    const auto by_sql_window = [this](const statements& sqls) {
        for (const std::string& sql : sqls) run_as_sql_window(sql);
    };
    const auto by_own_client_then_reconnect = [&conn](const statements& sqls) {
        std::string script;
        for (const std::string& sql : sqls) script += sql + "; ";
        native_query(conn, script);
        do_reconnect(1, {});
    };
    struct row {
        const char* who;
        std::function<void(const statements&)> remakes;
        const char* table;  // the new table
        bool refused;
        const char* after;  // code|id|name of the rows, by code
    };
    const std::string other_key =
        "create table emp(code varchar(10) primary key, id integer, name varchar(20))";
    const std::string same_key =
        "create table emp(code varchar(10), id integer primary key, name varchar(20))";
    const row rows[] = {
        {"the SQL window, another key", by_sql_window, other_key.c_str(), true, "a|1|n1\nb|1|n2\n"},
        {"the SQL window, the same key", by_sql_window, same_key.c_str(), false, "a|1|x\nb|2|n2\n"},
        {"its own client, another key", by_own_client_then_reconnect, other_key.c_str(), true,
         "a|1|n1\nb|1|n2\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.who);
        run("drop table if exists emp");
        run("create table emp(id integer primary key, code varchar(10), name varchar(20))");
        run("insert into emp values (1, 'a', 'n1')");
        run("insert into emp values (2, 'b', 'n2')");
        data_display_window* w = open_edit("select id, code, name from emp order by id");
        ASSERT_TRUE(w && w->upd_mode()) << testing::PrintToString(host_.messages());

        const bool same = !r.refused;
        r.remakes({"drop table emp", r.table, "insert into emp values ('a', 1, 'n1')",
                   same ? "insert into emp values ('b', 2, 'n2')"
                        : "insert into emp values ('b', 1, 'n2')"});
        host_.answers.push_back(msg_answer::ok);
        move_to(w, 1);
        type(w, 1, 3, "x");
        move_to(w, 2);
        if (r.refused) {
            EXPECT_EQ(last_message(),
                      "The table emp has changed since its rows were read: its key is now code "
                      "(it was id). Refresh the data before changing rows.");
            EXPECT_EQ(w->grid().current_row(), 1);
            w->run_command("meneby");  // F12
        } else {
            EXPECT_EQ(w->status_bar().text(), "Row updated OK");
        }
        EXPECT_EQ(native_query(conn, "select code, id, name from emp order by code"), r.after);
        w->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace vyx::test
