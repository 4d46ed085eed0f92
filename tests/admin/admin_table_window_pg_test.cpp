// The admin table window against PostgreSQL with the shipped definitions:
// Create and Alter run their statements (several through the Run window)
// and the window accepts what succeeded; a failed statement leaves its row
// marked; the related-object tabs list what hangs on the table; Redefine
// drops and creates it with its related objects; Copy from a SQLite table
// translates the types.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <string>
#include <utility>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_table.h"
#include "admin/admin_table_window.h"
#include "admin/admin_window_open.h"
#include "admin_fixture.h"
#include "admin_table_ui_fixture.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "explorer/explorer_commands.h"
#include "explorer/explorer_window.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "profile_walk.h"
#include "sqltext/type_list.h"
#include "stmttools/run_window.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// The order counts: the cascade drop clears whatever an earlier run left behind, dept must exist
// before the foreign key of items, and touch() before the trigger that calls it. The primary key
// and the foreign key carry no name here, so PostgreSQL names them itself (items_pkey,
// items_dept_id_fkey), and the related-tab test expects those names.
const char* const table_setup[] = {
    "drop schema if exists adm_w cascade",
    "create schema adm_w",
    "create table adm_w.dept (dept_id integer primary key)",
    "create table adm_w.items (id integer primary key, dept_id integer references adm_w.dept, "
    "name varchar(40) default 'x', note text, constraint id_pos check (id > 0))",
    "create index items_name on adm_w.items (name)",
    "create view adm_w.items_v as select id, name from adm_w.items",
    "create function adm_w.touch() returns trigger language plpgsql as $$ begin return new; end "
    "$$",
    "create trigger items_touch before insert on adm_w.items for each row execute function "
    "adm_w.touch()",
};

// Holds what the tests share: the windows they open, freed in TearDown, and the texts sent to the
// message-box viewer. A test calls start() first and skips when it returns false.
class admin_table_window_pg : public test::admin_db_test {
  protected:
    // The viewer is set only once the server and the definitions are there. It keeps each text in
    // shown instead of putting it on screen, which is how a test reads the result of preview().
    bool start() {
        if (!start_pg_admin(table_setup)) return false;
        set_msgbox_viewer([this](const viewer_request& r) { shown.push_back(r.text); });
        return true;
    }
    // The windows and the Run window go first, while the connections they work on are still open.
    // The viewer captures this fixture, so it must be unset before the fixture dies. A skipped
    // test may have no connection 1, so the schema is dropped only when there is one. The base
    // teardown comes last.
    void TearDown() override {
        for (auto& w : windows) delete w;
        if (run_window* log = run_window::instance(false)) delete log;
        set_adm_object_picker(nullptr);
        set_msgbox_viewer(nullptr);
        if (conn_in_use(1))
            execute_direct(1, "drop schema if exists adm_w cascade", false, false, false);
        admin_db_test::TearDown();
    }
    // Key and caption together pick the action from the loaded definitions; the schema goes in the
    // first pass value and the table in the second. The window is returned even when setvars
    // fails, since EXPECT_TRUE only records the failure. It is not shown: a test that needs focus
    // or real clicks must show it itself. The fixture deletes it, so a test must not.
    admin_table_window* open_window(const std::string& key, const std::string& caption,
                                    const std::string& mode, const std::string& table) {
        auto* w = new admin_table_window;
        windows.push_back(w);
        adm_pass_values pass;
        pass[0] = "adm_w";
        pass[1] = table;
        EXPECT_TRUE(
            w->setvars(conns[1].profile_group, 1, action(1, key, caption), pass, mode, "table"));
        return w;
    }
    // Grid rows count from 1, so 0 can stand for "not found". The match is on the whole text of
    // the first column.
    static int row_of(platform::grid_widget* g, const std::string& first) {
        for (int r = 1; r <= g->model().row_count(); ++r)
            if (g->model().cell(r, 1) == first) return r;
        return 0;
    }
    // Reads the catalogue, so it tells what the server really holds, whatever the window shows.
    // PostgreSQL keeps a dropped column in pg_attribute, marked attisdropped, and gives system
    // columns numbers below 1; both are filtered out. The name goes into the regclass text
    // unquoted, so it must be a plain lower-case one, and a table that doesn't exist makes the
    // query fail.
    std::string columns_of(const std::string& table) {
        return column(1,
                      "select string_agg(attname, ',' order by attnum) from pg_attribute where "
                      "attrelid = 'adm_w." +
                          table + "'::regclass and attnum > 0 and not attisdropped");
    }

    // Message-box texts, oldest first. They add up over a test, so the second preview is found at
    // shown[1] unless the test clears the list.
    std::vector<std::string> shown;
    // Plain pointers that TearDown deletes, one for each open_window call.
    std::vector<admin_table_window*> windows;
};

TEST_F(admin_table_window_pg, create_runs_and_the_table_exists) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("sql", "Create Table", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("made");
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type");
    // The name goes in before the type, as a user would fill the row, and row 1 is complete before
    // row 2 is begun.
    test::edit_cell(cols, 1, 1, "id");
    test::edit_cell(cols, 1, type, "integer");
    test::edit_cell(cols, 2, 1, "label");
    test::edit_cell(cols, 2, type, "varchar(20)");
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    // The script starts with a comment line naming the action and the full table name; the
    // statement is looked for separately, so what stands between them doesn't matter.
    EXPECT_NE(shown[0].find("-- Create Table adm_w.made"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("create table adm_w.made (id integer, label varchar(20))"),
              std::string::npos)
        << shown[0];
    // A single statement doesn't go through the Run window, so the catalogue can be read straight
    // after, with no finish_run().
    w->run();
    EXPECT_EQ(columns_of("made"), "id,label");
}

// Tab and Shift+Tab move between the column grid's cells; the window stays.
TEST_F(admin_table_window_pg, tab_moves_between_cells_and_keeps_the_window) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("sql", "Create Table", "new", "");
    // Turns null if the window is deleted, so each ASSERT_TRUE(alive) after a key press stops the
    // test before w is used again.
    QPointer<admin_table_window> alive(w);
    QWidget* top = w->window();
    top->show();
    top->activateWindow();
    // type_keys and press ask QApplication for the focus widget, and there is none until the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type");
    // Tab from column 1 has to land on Type, which holds only while Type is the very next column.
    ASSERT_EQ(type, 2);
    cols->table()->setFocus();
    cols->model().set_current(1, 1);
    QApplication::processEvents();
    // The first letter goes to the grid's table. Once an editor has opened and taken the focus,
    // the remaining letters go to that editor, because type_keys looks up the focus again for each
    // letter.
    test::type_keys(cols, "id");
    test::press(cols, Qt::Key_Tab);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cols->model().current_col(), type);
    // Nothing but Tab ended the edit, so finding the text in the model shows that Tab stored it as
    // well as moving on.
    EXPECT_EQ(cols->model().cell(1, 1), "id");
    test::type_keys(cols, "integer");
    test::press(cols, Qt::Key_Tab);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cols->model().current_row(), 1);
    // Only "further right in the same row" is required, so the test doesn't depend on which column
    // follows Type.
    EXPECT_GT(cols->model().current_col(), type);
    EXPECT_EQ(cols->model().cell(1, type), "integer");
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    test::press(cols, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(alive);
    EXPECT_EQ(cols->model().current_col(), type);
    test::press(cols, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(alive);
    EXPECT_EQ(cols->model().current_col(), 1);
    EXPECT_TRUE(w->isVisible());
}

// Every cell entered with the mouse (click, type, click the next) stays
// in its own column, and the preview has each column whole; a name that
// needs quotes gets them, a plain one none.
TEST_F(admin_table_window_pg, cells_entered_with_the_mouse_keep_their_columns) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // Each name gets a window of its own: the first needs no quotes, the second has a space and
    // capitals and must come out quoted.
    for (const char* table : {"gui_made", "Gui Made"}) {
        SCOPED_TRACE(table);
        admin_table_window* w = open_window("sql", "Create Table", "new", "");
        QWidget* top = w->window();
        top->show();
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
        dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText(table);
        platform::grid_widget* cols = w->column_grid(0);
        const int type = test::col_of(cols, "Type");
        const char* const rows[][2] = {
            {"id", "integer"}, {"name", "varchar(40)"}, {"amount", "numeric(10,2)"}};
        // r counts from 0 and grid rows from 1, so "amount" (r = 2) is typed into row 3. No Enter
        // or Tab is sent: the click on the next cell has to end each edit.
        for (int r = 0; r < 3; ++r) {
            test::click_cell(cols, r + 1, 1);
            test::type_keys(cols, rows[r][0]);
            test::click_cell(cols, r + 1, type);
            test::type_keys(cols, rows[r][1]);
        }
        // The last type, numeric(10,2), is still in its editor here; this click on another cell
        // ends that edit before the model is checked.
        test::click_cell(cols, 1, 1);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(cols->model().cell(r + 1, 1), rows[r][0]);
            EXPECT_EQ(cols->model().cell(r + 1, type), rows[r][1]);
        }
        EXPECT_EQ(cols->model().column(1).caption, "Name");
        // Views other than the main table are the frozen panes. Qt counts columns from 0, so
        // columnAt(0) == 0 means the name column is at the pane's left edge and the pane hasn't
        // scrolled sideways.
        for (auto* pane : cols->findChildren<QTableView*>()) {
            if (pane != static_cast<QTableView*>(cols->table())) {
                EXPECT_EQ(pane->columnAt(0), 0);
            }
        }
        // The list is shared by both passes; without this the second pass would find two previews
        // and the size check would fail.
        shown.clear();
        w->preview();
        ASSERT_EQ(shown.size(), 1u);
        // Wrapped in std::string because comparing two char pointers would compare addresses, not
        // text.
        const std::string name = std::string(table) == "gui_made" ? "gui_made" : "\"Gui Made\"";
        EXPECT_NE(shown[0].find("create table adm_w." + name +
                                " (id integer, name varchar(40), amount numeric(10,2))"),
                  std::string::npos)
            << shown[0];
    }
}

// Create Table opened with a table selected: the new table takes the
// selected schema but not the selected table's name.
TEST_F(admin_table_window_pg, create_starts_with_an_empty_name) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("sql", "Create Table", "new", "items");
    EXPECT_EQ(dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->text(), "");
    EXPECT_EQ(w->object()->Tname, "");
    // The schema parameter may be shown as a drop-down or as a plain text field, so both kinds are
    // accepted.
    auto* schema = w->control(w->object()->Schema_Parmno);
    if (auto* box = dynamic_cast<QComboBox*>(schema))
        EXPECT_EQ(box->currentText(), "adm_w");
    else
        EXPECT_EQ(dynamic_cast<QLineEdit*>(schema)->text(), "adm_w");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("fresh");
    test::edit_cell(w->column_grid(0), 1, 1, "id");
    test::edit_cell(w->column_grid(0), 1, test::col_of(w->column_grid(0), "Type"), "integer");
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("create table adm_w.fresh (id integer)"), std::string::npos)
        << shown[0];
    w->run();
    EXPECT_EQ(columns_of("fresh"), "id");
}

// A drop-down whose items come from a query is read when it first opens,
// with the hourglass and the status naming the parameter while it is read.
TEST_F(admin_table_window_pg, a_query_drop_down_is_read_under_the_hourglass) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // Loads a small definition on top of the shipped ones; an empty result means it was accepted.
    // Color takes its list from <Q90>, which refers to the line "query;90", so its items should be
    // red and blue.
    ASSERT_EQ(
        adm_load_info(conns[1].profile_group,
                      write("shade_adm_usr.cfg",
                            "action;obj;shade;tab;prop;;;\r\n"
                            "\t(n=Name,stype=n);\r\n"
                            "\t(n=Color,t=l,v=<Q90>);\r\n"
                            "\tSQL=create table <name:*> (c varchar(10));\r\n"
                            "action;sql,DB;Create Shade;tab;new;;shade;obj=shade;mode=new;\r\n"
                            "query;90;select 'red' union all select 'blue';\r\n"),
                      1, true),
        "");
    admin_table_window* w = open_window("sql", "Create Shade", "new", "");
    // Controls are numbered like the parameters: Name is 1, Color is 2.
    auto* color = dynamic_cast<QComboBox*>(w->control(2));
    ASSERT_TRUE(color);
    w->show();
    std::vector<std::pair<std::string, int>> seen;
    // Notes the cursor at the moment each status message appears, since it may be back to normal
    // by the time the key press returns. -1 stands for no override cursor.
    QObject::connect(w->statusBar(), &QStatusBar::messageChanged, [&seen](const QString& m) {
        const QCursor* c = QApplication::overrideCursor();
        seen.emplace_back(from_q(m), c ? static_cast<int>(c->shape()) : -1);
    });
    QTest::keyClick(color, Qt::Key_F4);  // opens the list
    color->hidePopup();
    ASSERT_FALSE(seen.empty());
    // Only the first message counts, as later changes of the status text are recorded too.
    EXPECT_EQ(seen.front(), std::make_pair(std::string("Getting drop-down data for Color"),
                                           static_cast<int>(Qt::WaitCursor)));
    // The hourglass must be taken off again; an override cursor left behind would stay over the
    // whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < color->count(); ++i) items.push_back(from_q(color->itemText(i)));
    EXPECT_EQ(items, (std::vector<std::string>{"red", "blue"}));
}

// The frozen name column stays in its pane whichever cell is current.
TEST_F(admin_table_window_pg, the_name_column_stays_in_view) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("sql", "Create Table", "new", "");
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type");
    test::edit_cell(cols, 1, 1, "amount");
    test::edit_cell(cols, 1, type, "numeric");
    QApplication::processEvents();
    int panes = 0;
    // Moves the current cell across several columns, as each move could scroll a view sideways;
    // the frozen pane is checked after each one.
    for (const char* caption : {"Type", "Length", "Scale", "Nulls"}) {
        cols->model().set_current(1, test::col_of(cols, caption));
        QApplication::processEvents();
        for (auto* view : cols->findChildren<QTableView*>()) {
            if (view == static_cast<QTableView*>(cols->table())) continue;
            ++panes;
            EXPECT_EQ(view->columnAt(0), 0) << caption;
            EXPECT_EQ(view->horizontalScrollBar()->value(), 0) << caption;
        }
    }
    // Without this the test would pass with no frozen pane at all, since the checks above would
    // never run.
    EXPECT_GT(panes, 0);
    EXPECT_EQ(cols->model().cell(1, 1), "amount");
}

// Several statements run in the Run window; when the server refuses one,
// its message shows where Run was pressed.
TEST_F(admin_table_window_pg, a_failed_run_says_why_in_the_window) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("sql", "Create Table", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("refused");
    const int comment = adm_find_parm(w->object(), "comment", 0);
    ASSERT_GT(comment, 0);
    // The comment adds a second statement to the create table, and it takes several statements for
    // Run to use the Run window.
    dynamic_cast<QLineEdit*>(w->control(comment))->setText("two statements");
    platform::grid_widget* cols = w->column_grid(0);
    test::edit_cell(cols, 1, 1, "id");
    test::edit_cell(cols, 1, test::col_of(cols, "Type"), "nosuchtype");
    w->preview();  // seen: Run asks nothing more
    // Earlier steps may have left messages, so the test asks for at least one more than before
    // rather than for a fixed number.
    const auto before = messages().size();
    w->run();
    ASSERT_GT(messages().size(), before);
    EXPECT_NE(messages().back().find("type \"nosuchtype\" does not exist"), std::string::npos)
        << messages().back();
    // The message must be the server's own reason, not a note that a later statement was skipped.
    EXPECT_EQ(messages().back().find("SKIP"), std::string::npos);
    EXPECT_NE(w->status().find("nosuchtype"), std::string::npos) << w->status();
    test::finish_run();
    // The check comes after finish_run(), when the script is over. The count is read as text,
    // hence "0" in quotes.
    EXPECT_EQ(column(1, "select count(*) from pg_class where relname = 'refused'"), "0");
}

// One window holds all the kinds of change at once: two added columns, a new default, a dropped
// column and a table comment. Just one of the five statements is bound to fail, which shows that
// each change is accepted or kept by itself.
TEST_F(admin_table_window_pg, alter_accepts_what_ran_and_keeps_what_failed) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("table", "Alter Table", "alt", "items");
    admobj* o = w->object();
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type"), dflt = test::col_of(cols, "Default");
    const int n = cols->model().row_count();  // the new-row line
    // The first added column goes on the blank line n and the second on n + 1, so the first must
    // be filled in before the second.
    test::edit_cell(cols, n, 1, "extra");
    test::edit_cell(cols, n, type, "integer");
    test::edit_cell(cols, n + 1, 1, "broken");
    test::edit_cell(cols, n + 1, type, "nosuchtype");
    const int name = row_of(cols, "name");
    // The default is entered as SQL, so the text carries its own quotes.
    test::edit_cell(cols, name, dflt, "'y'");
    EXPECT_EQ(cols->model().cell_tag(name, dflt), "alt");
    const int note = row_of(cols, "note");
    // delete_column() works on the current row, so the row has to be made current first.
    cols->model().set_current(note, 1);
    w->delete_column();
    // Before the run the row is only tagged, and it stays in the grid; it is hidden once its
    // statement has succeeded.
    EXPECT_EQ(cols->model().row_tag(note), adm_state::deleted);
    const int comment = adm_find_parm(o, "comment", 0);
    ASSERT_GT(comment, 0);
    dynamic_cast<QLineEdit*>(w->control(comment))->setText("the items");
    EXPECT_TRUE(w->control(comment)->property("changed").toBool());
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    // The statements don't follow the order of the edits: the comment, entered last, comes first,
    // then the altered column, the dropped one and the added ones in grid order. The bad type
    // therefore fails at the very end, after the other four have run.
    EXPECT_EQ(shown[0],
              "comment on table adm_w.items is 'the items';\r\n"
              "alter table adm_w.items alter column name set default 'y';\r\n"
              "alter table adm_w.items drop column note;\r\n"
              "alter table adm_w.items add column extra integer;\r\n"
              "alter table adm_w.items add column broken nosuchtype;\r\n")
        << shown[0];
    w->run();
    // The window learns which statements succeeded when the Run window closes, so the tags below
    // can't be checked before this.
    test::finish_run();
    // note is gone and extra is there, while broken never reached the table.
    EXPECT_EQ(columns_of("items"), "id,dept_id,name,extra");
    EXPECT_FALSE(w->control(comment)->property("changed").toBool());
    EXPECT_TRUE(cols->model().row_hidden(note));
    EXPECT_EQ(cols->model().row_tag(n), adm_state::existing);
    EXPECT_EQ(cols->model().cell_tag(name, dflt), adm_state::existing);
    EXPECT_EQ(cols->model().row_tag(n + 1), adm_state::added);  // its statement failed
    w->preview();
    ASSERT_EQ(shown.size(), 2u);
    // Accepted changes produce no SQL a second time; only the failed column is left to be run
    // again.
    EXPECT_EQ(shown[1], "alter table adm_w.items add column broken nosuchtype;\r\n");
}

// The explorer on the shipped profile offers a table's admin actions:
// Properties and Alter on the admin toolbar and in the object's menu; Alter
// opens the table window on the table with its columns. Database Properties
// names the DBMS type.
TEST_F(admin_table_window_pg, the_explorer_offers_alter_for_a_table) {
    const std::string pg = test::pg_connection_string();
    if (pg.empty()) GTEST_SKIP() << "no PostgreSQL server";
    // Signs on by itself instead of through start(), because the explorer needs a connection made
    // with a profile. The setup statements, the definitions and the admin services follow in that
    // order, all before the explorer opens.
    ASSERT_EQ(test::sign_on_with_profile(1, pg, "pgtest"), "");
    for (const char* s : table_setup) run(1, s);
    load_shipped(1, "postgresql_adm.cfg");
    install_admin_services();
    register_admin_table_window();
    const auto facts = database_facts(1);
    // Guards the facts[1] below, which would read past the end of a shorter list.
    ASSERT_GT(facts.size(), 1u);
    EXPECT_EQ(facts[1], std::make_pair(std::string("Handled As"), std::string("PostgreSQL")));
    for (const auto& [caption, value] : facts) {
        if (caption == "Owner Term") {
            EXPECT_EQ(value, "Schema");
        }
        // The database's own name, and psqlODBC's settings in words.
        if (caption == "Database Name") {
            EXPECT_EQ(value, "vyxtest");
        }
        if (caption == "Connection Info") {
            EXPECT_NE(value.find("\r\nFetch=10000\r\n"), std::string::npos) << value;
            EXPECT_NE(value.find("\r\nUseDeclareFetch=1\r\n"), std::string::npos) << value;
            EXPECT_EQ(value.find("A7="), std::string::npos) << value;
            EXPECT_EQ(value.find("CX="), std::string::npos) << value;
        }
    }

    QPointer<explorer_window> ex = new explorer_window(1);
    ex->resize(1200, 700);
    ex->Form_Load();
    ex->show();
    QApplication::processEvents();
    QTreeWidgetItem* schema = nullptr;
    // The schema's name may stand under other headings too, so the node is taken only when its
    // parent is "Tables and Views".
    for (QTreeWidgetItemIterator it(ex->tv); *it; ++it)
        if ((*it)->text(0) == "adm_w" && (*it)->parent() &&
            (*it)->parent()->text(0) == "Tables and Views")
            schema = *it;
    ASSERT_TRUE(schema);
    ex->click_node(schema);
    const platform::grid_model& g = ex->sgtab->model();
    int row = 0;
    // The cell text is trimmed before it is compared. Rows count from 1, so a row of 0 afterwards
    // means that items wasn't listed.
    for (int r = 1; r <= g.row_count(); ++r)
        if (trim_blanks(std::string(g.cell(r, 1))) == "items") row = r;
    ASSERT_GT(row, 0);
    // The admin actions are those of the current object, so the table has to be current before
    // show_admin() is called.
    ex->sgtab->model().set_current(row, 1);
    QApplication::processEvents();
    ex->show_admin(true);
    QStringList tools;
    for (QAction* a : ex->smadmin->actions()) tools << a->text();
    EXPECT_TRUE(tools.contains("Properties")) << tools.join(",").toStdString();
    EXPECT_TRUE(tools.contains("Alter Table")) << tools.join(",").toStdString();
    QAction* alter = nullptr;
    for (QMenu* m : ex->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == "Alter Table") alter = a;
    ASSERT_TRUE(alter);
    alter->trigger();
    QApplication::processEvents();
    admin_table_window* w = nullptr;
    // The explorer opened this window, not open_window(), so it isn't in the fixture's list; it is
    // found among the visible top-level widgets and closed by the test.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<admin_table_window*>(t); a && a->isVisible()) w = a;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->mode(), "alt");
    EXPECT_EQ(w->object()->Tname, "items");
    platform::grid_widget* cols = w->column_grid(0);
    for (const char* c : {"id", "dept_id", "name", "note"}) EXPECT_GT(row_of(cols, c), 0) << c;
    w->close();
    ex->close();
    QApplication::processEvents();
}

// Each related tab lists its object by name under the heading "Name";
// before, the shipped definitions gave the lists the column number as their
// heading ("3") over the schema's name.
TEST_F(admin_table_window_pg, related_tabs_list_what_hangs_on_the_table) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("table", "Properties", "prop", "items");
    QTabWidget* tabs = w->tabs();
    // Tab index and the one object expected on it. The names are those of the setup statements,
    // with PostgreSQL's own names for the primary and the foreign key.
    const std::pair<int, const char*> related[] = {
        {3, "items_pkey"}, {4, "items_name"}, {5, "items_dept_id_fkey"},
        {6, "id_pos"},     {7, "items_v"},    {9, "items_touch"}};
    for (const auto& [tab, name] : related) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(tabs->isTabVisible(tab));
        // A reference to the live model: the same list is empty before its tab is shown and holds
        // one row after.
        const platform::grid_model& list = w->list_grid(tab)->model();
        EXPECT_EQ(list.row_count(), 0);  // read when shown
        tabs->setCurrentIndex(tab);
        ASSERT_EQ(list.row_count(), 1);
        // Gathers just the columns the user can see, as heading=value. For tab 4 the whole result
        // must be "Name=items_name", so a second visible column or another heading fails the test.
        // This local list hides the fixture's member of the same name.
        std::vector<std::string> shown;
        for (int c = 1; c <= list.col_count(); ++c)
            if (!list.column(c).hidden)
                shown.push_back(list.column(c).caption + "=" + std::string(list.cell(1, c)));
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Name=") + name});
    }
}

TEST_F(admin_table_window_pg, redefine_drops_and_creates_with_related_objects) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admin_table_window* w = open_window("table", "Redefine Table", "redef", "items");
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& s = shown[0];
    const auto drop = s.find("drop table adm_w.items;"),
               create = s.find("create table adm_w.items (");
    ASSERT_NE(drop, std::string::npos) << s;
    ASSERT_NE(create, std::string::npos) << s;
    EXPECT_LT(drop, create);
    // The search starts at the create statement, because the names may also occur earlier, among
    // the drops; each object has to be made again after the table.
    for (const char* related : {"items_name", "id_pos", "items_touch", "items_v"})
        EXPECT_NE(s.find(related, create), std::string::npos) << related << "\n" << s;
}

// Redefine of a table whose name and column hold capitals, beside a table
// of the same name in lower case: the table is made again with its own
// names and its key goes on it; the lower-case table keeps its rows and
// its key (before, the key was added to "public.MixedCase" unquoted, which
// PostgreSQL reads as the lower-case table, and the column came back as
// val).
TEST_F(admin_table_window_pg, redefine_keeps_the_capitals_of_the_table_it_read) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    exec(1,
         "create table adm_w.\"MixedCase\" (id integer primary key, \"Val\" varchar(20)); "
         "create table adm_w.mixedcase (id integer primary key, val varchar(20)); "
         "insert into adm_w.mixedcase values (1, 'kept')");
    admin_table_window* w = open_window("table", "Redefine Table", "redef", "MixedCase");
    // The answer is queued beforehand, since run() asks its question before it returns. There was
    // no preview here, so Run does ask.
    host_.answers.push_back(msg_answer::yes);  // Run these statements?
    w->run();
    // The Run window may not have been used, and finish_run() fails the test when there is none.
    if (run_window::instance(false)) test::finish_run();
    // Takes the name as SQL would write it, quotes included, and returns the columns and the
    // primary key in one text, such as "id,Val|MixedCase_pkey". In SQL, joining with a null gives
    // null, so a table without a key doesn't give its columns alone either.
    const auto of = [this](const std::string& table) {
        return column(1,
                      "select (select string_agg(attname, ',' order by attnum) from "
                      "pg_attribute where attrelid = '" +
                          table +
                          "'::regclass and attnum > 0 and not attisdropped) || '|' || (select "
                          "string_agg(conname, ',') from pg_constraint where conrelid = '" +
                          table + "'::regclass and contype = 'p')");
    };
    EXPECT_EQ(of("adm_w.\"MixedCase\""), "id,Val|MixedCase_pkey");
    EXPECT_EQ(of("adm_w.mixedcase"), "id,val|mixedcase_pkey");
    // The row is still there, so the lower-case table was not dropped and made again in place of
    // the other one.
    EXPECT_EQ(column(1, "select val from adm_w.mixedcase where id = 1"), "kept");
}

TEST_F(admin_table_window_pg, copy_from_sqlite_translates_the_types) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    connect_sqlite(2, "lite");
    exec(2, "create table src (num integer, label varchar(30))");
    load_shipped(2, "default_adm.cfg");
    // Stands in for the pick dialog: it fills in the choice and returns true, as if the user had
    // picked src on connection 2. Copying between databases needs the picker to allow another
    // connection.
    set_adm_object_picker([](adm_pick& p) {
        EXPECT_TRUE(p.allow_other_connection);
        p.picked_dbnum = 2;
        p.name = "src";
        return true;
    });
    admin_table_window* w = open_window("sql", "Create Table", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("copied");
    // Declines the related objects, so only the columns are copied.
    host_.answers.push_back(msg_answer::no);
    w->select_or_copy();
    EXPECT_EQ(messages().back(), "Do you want to copy Indexes, Keys and other related objects?");
    platform::grid_widget* cols = w->column_grid(0);
    ASSERT_EQ(cols->model().cell(1, 1), "num");
    const int type = test::col_of(cols, "Type");
    // src declares the column as integer; the expected type comes from the same conversion between
    // the two profiles, so the test holds whatever type the profiles map it to.
    EXPECT_EQ(cols->model().cell(1, type),
              convert_datatype(conns[2].profile_group, conns[1].profile_group, "INTEGER"));
    // The name typed before the copy stays; the source table's name doesn't replace it.
    EXPECT_EQ(w->object()->Tname, "copied");
}

TEST_F(admin_table_window_pg, copy_from_the_same_connection_warns_of_duplicate_related_objects) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    set_adm_object_picker([](adm_pick& p) {
        p.picked_dbnum = 1;
        p.schema = "adm_w";
        p.name = "items";
        return true;
    });
    admin_table_window* w = open_window("sql", "Create Table", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("copied");
    host_.answers.push_back(msg_answer::yes);
    w->select_or_copy();
    const std::string m = messages().back();
    // Only the beginning and the end are compared, as the kinds of object listed between them
    // depend on what was copied.
    EXPECT_TRUE(m.starts_with("Warning: VYX has copied a number of Primary Key, Index, ")) << m;
    EXPECT_TRUE(
        m.ends_with(" definitions\r\nYou should review/amend these to prevent VYX trying "
                    "to create duplicate objects"))
        << m;

    // Without the related objects there is nothing to warn of.
    admin_table_window* again = open_window("sql", "Create Table", "new", "");
    // The picker set above is still in place, so the same table is copied again. The question
    // being the last message shows that no warning came after it.
    host_.answers.push_back(msg_answer::no);
    again->select_or_copy();
    EXPECT_EQ(messages().back(), "Do you want to copy Indexes, Keys and other related objects?");
}

}  // namespace
}  // namespace vyx
