// The admin windows on MariaDB, signed on as a user signs on (the shipped
// profiles and admin definitions, the version's admin file): each object
// kind is created, altered where the database allows it, and dropped
// through its window, and the server's own client judges what was made;
// every drop names itself and asks; the System Monitor's entries run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <map>
#include <thread>

#include "admin/admin_list_window.h"
#include "admin/admin_query.h"
#include "admin_explorer_kinds.h"
#include "admin_table_ui_fixture.h"
#include "admin_typed_cases.h"
#include "admin_window_user_fixture.h"
#include "core/file_names.h"
#include "core/text_basics.h"
#include "monitor/monitor.h"
#include "monitor/monitor_action.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"

namespace vyx {
namespace {

// Drives each admin window in the order its code needs: open it for a mode such as new, alt or
// prop, fill its controls or grid, call preview() so the statement can be read through
// last_shown(), then run() so the server executes it. The outcome is then compared with exact text
// from a catalog query. The tests share connection 1 and one database under fixed adm_ names, so
// the fixtures drop those objects around the tests. Three fixtures split the work: direct window
// calls, input typed key by key, and menus reached from the explorer.
class admin_mariadb : public test::admin_user_windows {
  protected:
    // Cleanup comes after sign-on because the drops run on connection 1. It is needed at the start
    // too: a run that was cut short can leave adm_ objects behind, and the next create of the same
    // name would then be refused.
    void start(const std::string& conn_str) {
        sign_on_as_user(conn_str, "mariadbadmin");
        cleanup();
    }
    // The return values are ignored and each drop says "if exists", so cleanup works from any
    // state a test may have stopped in. Triggers and indexes have no entry of their own because
    // they disappear with their table.
    void cleanup() {
        // adm_c goes first: it may still hold a foreign key to adm_db.adm_t2, and the server
        // refuses to drop a table or database that a foreign key elsewhere refers to. Put a new
        // table ahead of whatever it refers to.
        for (const char* s : {"drop table if exists adm_c", "drop table if exists adm_t",
                              "drop table if exists adm_t2", "drop view if exists adm_v",
                              "drop procedure if exists adm_p", "drop function if exists adm_f",
                              "drop database if exists adm_db", "drop user if exists 'adm_u'@'%'",
                              "drop user if exists 'adm_u'@'localhost'"})
            execute_direct(1, s, false, false, false);
    }
    // A test can end before anyone is signed on, and then there is no connection to run the drops
    // on. The drops come before the base class's TearDown so that they still find the connection
    // in place.
    void TearDown() override {
        if (conn_in_use(1)) cleanup();
        admin_user_windows::TearDown();
    }
};

TEST_F(admin_mariadb, sign_on_takes_the_version_file_and_offers_every_object) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    const std::string& file = conns[1].adm_cfg_file;
    // MariaDB shares the definitions file that carries the mysql5 name, so a change to that file
    // shows up in these tests.
    EXPECT_EQ(get_file_name(file), "mysql5_adm.cfg");
    EXPECT_TRUE(messages().empty());
    const int g = conns[1].profile_group;
    EXPECT_TRUE(adm_tables(g).has_monitor);
    EXPECT_TRUE(adm_group_has_mon(1));  // the explorer's Monitor button
    // Each key is a group of entries as action() knows it, with the captions expected in it. This
    // is a lower bound: an entry missing from the definitions fails the test, while an extra one
    // passes unnoticed.
    const struct {
        const char* key;
        std::vector<std::string> captions;
    } offered[] = {
        {"table",
         {"Properties", "Alter Table", "Rename Table", "Drop Table", "Generate DDL",
          "Grant/Revoke"}},
        {"view", {"Properties", "Alter View", "Drop View", "Generate DDL", "Grant/Revoke"}},
        {"index", {"Properties", "Drop Index"}},
        {"trigger", {"Properties", "Alter Trigger", "Drop Trigger"}},
        {"procedure", {"Properties", "Alter Procedure", "Drop Procedure", "Grant/Revoke"}},
        {"function", {"Properties", "Alter Function", "Drop Function", "Grant/Revoke"}},
        {"database", {"Properties", "Alter Database", "Drop Database", "Grant/Revoke"}},
        {"user", {"Properties", "Alter User", "Drop User"}},
        {"sql",
         {"Create Table", "Create View", "Create Trigger", "Create Index", "Create Procedure",
          "Create Function"}},
        {"DB", {"Create Database", "Create User"}},
        {"mon", {"Sessions", "Status", "Variables"}},
    };
    // action() is expected to give a positive entry number for a caption that exists. Key and
    // caption are printed on failure because the loop gives no other hint which pair was missing.
    for (const auto& o : offered)
        for (const std::string& c : o.captions) EXPECT_GT(action(1, o.key, c), 0) << o.key << c;
}

TEST_F(admin_mariadb, table_is_created_altered_renamed_and_dropped) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    // The last argument names the object the window is opened on. It is empty here because a new
    // table has no name yet.
    auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
    // The name box is found through the object's Name_Parmno and not by a fixed position, so the
    // test survives a reordering of the window's parameters.
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("adm_t");
    platform::grid_widget* cols = w->column_grid(0);
    // Grid columns are looked up by caption, except the column name, which is taken to be column
    // 1. The Type index found here is used again on the Alter window's grid below, so both grids
    // must keep Type in the same place.
    const int type = test::col_of(cols, "Type");
    const int nulls = test::col_of(cols, "Nulls");
    test::edit_cell(cols, 1, 1, "id");
    test::edit_cell(cols, 1, type, "int");
    test::edit_cell(cols, 1, nulls, "N");
    // Row 2 exists only because row 1 has been filled in: the grid keeps one empty line at the end
    // for the next column.
    test::edit_cell(cols, 2, 1, "name");
    test::edit_cell(cols, 2, type, "varchar(20)");
    test::edit_cell(cols, 2, nulls, "Y");
    w->preview();
    // Nulls N becomes "not null", while Y adds nothing to the statement, which is why name ends
    // right after varchar(20).
    EXPECT_NE(last_shown().find("create table adm_t (id int not null, name varchar(20))"),
              std::string::npos)
        << last_shown();
    w->run();
    // The %s is filled by replace_all and not by printf, so no other percent sign would need
    // escaping. group_concat puts all columns on one line in their table order, which lets one
    // string comparison check names, types, nullability and order together.
    const char* const columns =
        "select group_concat(concat(column_name, ' ', column_type, ' ', is_nullable) order by "
        "ordinal_position) from information_schema.columns where table_schema = database() and "
        "table_name = '%s'";
    const auto cols_of = [&](const std::string& t) {
        return native(replace_all(columns, "%s", t));
    };
    // The server reports its own form of the type, so the int typed above reads back as int(11).
    // The newline at the end belongs to native(), which returns the client's output as printed;
    // column() results carry none.
    EXPECT_EQ(cols_of("adm_t"), "id int(11) NO,name varchar(20) YES\n");

    // Alter: a new column, and a column changed.
    auto* a = open<admin_table_window>("table", "Alter Table", "alt", "adm_t");
    // cols now points at the Alter window's grid. Edits made through the earlier pointer would go
    // to the Create window.
    cols = a->column_grid(0);
    ASSERT_EQ(cols->model().row_count(), 3);  // two columns and the new-row line
    // Row 3 is the empty line, so typing there adds a column, while the edit of row 2 changes the
    // existing name column. Both kinds of change are in the grid before a single preview.
    test::edit_cell(cols, 3, 1, "note");
    test::edit_cell(cols, 3, type, "varchar(10)");
    test::edit_cell(cols, 2, type, "varchar(30)");
    a->preview();
    a->run();
    // A run window may be up after run(). Its work has to be finished before the catalog is read,
    // or the comparison could see the table half altered.
    if (run_window::instance(false)) test::finish_run();
    EXPECT_EQ(cols_of("adm_t"), "id int(11) NO,name varchar(30) YES,note varchar(10) YES\n");

    // Rename, then drop under the new name.
    auto* r = open<admin_object_window>("table", "Rename Table", "oth", "adm_t");
    enter(r, "newname", "adm_t2");
    r->preview();
    // The statement is checked before it runs, and the columns are then read under the new name.
    // Finding the same three columns there shows that the altered table was renamed and not made
    // anew.
    EXPECT_NE(last_shown().find("rename table adm_t to adm_t2"), std::string::npos) << last_shown();
    r->run();
    EXPECT_EQ(cols_of("adm_t2"), "id int(11) NO,name varchar(30) YES,note varchar(10) YES\n");
    // The fourth argument is the text the drop must show, with the database in front of the table
    // name. The query after it counts the object in the catalog, so the helper can tell whether
    // the table is really gone.
    drop_through_window("table", "Drop Table", "adm_t2", "Drop Table vyxtest.adm_t2",
                        "select count(*) from information_schema.tables where table_schema = "
                        "database() and table_name = 'adm_t2'");
    // Looks back over all messages of the test, since a window that missed its input would have
    // complained at the time without stopping the steps that follow.
    for (const std::string& m : messages())
        EXPECT_EQ(m.find("You need to enter some data"), std::string::npos) << m;
}

// The column grid typed as a user types it: a double-click on the Name
// cell, then Tab from cell to cell, a flag set by typing Y or N, and Tab on
// the last cell going on to the next row. The focus never leaves the grid;
// a new row takes the type of the row above, and no flag: its Nulls start
// from the default.
TEST_F(admin_mariadb, the_column_grid_is_typed_with_tab_and_keeps_the_focus) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    auto* w = open<admin_table_window>("sql", "Create Table", "new", "");
    w->resize(1100, 600);
    w->activateWindow();
    // Key events and focusWidget() depend on the window being active, so nothing may be typed
    // before this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("adm_t");
    platform::grid_widget* cols = w->column_grid(0);
    const int type = test::col_of(cols, "Type"), nulls = test::col_of(cols, "Nulls"),
              autoinc = test::col_of(cols, "Auto increment"),
              comment = test::col_of(cols, "Comment");
    // A zero index stands for a caption that was not found. Stopping here keeps the later steps
    // from typing into or reading column 0.
    ASSERT_TRUE(type && nulls && autoinc && comment);
    platform::grid_model& m = cols->model();
    // Asks for a focus widget inside the grid and not for the grid itself, because the editor of a
    // cell is a child widget and holds the focus while typing goes on. The window must be active
    // as well.
    const auto in_grid = [&] {
        QWidget* f = QApplication::focusWidget();
        return f && cols->isAncestorOf(f) && w->isActiveWindow();
    };
    // One row: its name and type, then Tab on to the next row, typing into
    // the cells named on the way.
    const auto type_row = [&](int row, const QString& name, const QString& data_type,
                              const std::map<int, QString>& on_the_way) {
        // The double-click opens the Name cell, column 1, and one Tab must then land on Type. The
        // data type is typed blind into the current cell, so the position is asserted first.
        test::double_click_cell(cols, row, 1);
        test::type_keys(cols, name);
        test::press(cols, Qt::Key_Tab);
        ASSERT_TRUE(in_grid());
        ASSERT_EQ(m.current_col(), type);
        test::type_keys(cols, data_type);
        // The loop stops when Tab moves to another row. The limit of 12 is only there to end it if
        // Tab never leaves the row, in which case the row check after the loop fails.
        for (int tabs = 0; tabs < 12 && m.current_row() == row; ++tabs) {
            test::press(cols, Qt::Key_Tab);
            ASSERT_TRUE(in_grid()) << "Tab " << tabs << " left the grid";
            // Leaves before the lookup below: the current column now belongs to the next row, and
            // text meant for this row could otherwise be typed there.
            if (m.current_row() != row) break;
            // The map is keyed by column index, so the order of its entries does not matter. Text
            // goes in when Tab reaches that column, and columns without an entry are passed over
            // unchanged.
            const auto text = on_the_way.find(m.current_col());
            if (text != on_the_way.end()) test::type_keys(cols, text->second);
        }
        // After the last cell the cursor must stand on the Name cell of the following row: for row
        // 1 that is row 2, column 1.
        EXPECT_EQ(m.current_row(), row + 1);
        EXPECT_EQ(m.current_col(), 1);
    };
    type_row(1, "id", "integer", {{nulls, "N"}, {autoinc, "Y"}, {comment, "key"}});
    // The map is empty on purpose, so whatever row 2 holds besides its name and type was put there
    // by the grid. That is what the checks on its Nulls, Auto increment and Comment cells rely on.
    type_row(2, "name", "varchar(40)", {});
    const auto cell = [&](int row, int col) { return std::string(m.cell(row, col)); };
    EXPECT_EQ(cell(1, 1), "id");
    // Compared in lower case because only the type's name matters here, not the case in which the
    // cell shows it.
    EXPECT_EQ(to_lower(cell(1, type)), "integer");
    EXPECT_EQ(cell(1, nulls), "N");
    EXPECT_EQ(cell(1, autoinc), "Y");
    EXPECT_EQ(cell(1, comment), "key");
    EXPECT_EQ(cell(2, 1), "name");
    EXPECT_EQ(cell(2, type), "varchar(40)");
    // Row 1 was set to N, so a Y here can only be the default and not a copy of the row above.
    EXPECT_EQ(cell(2, nulls), "Y");
    EXPECT_NE(cell(2, autoinc), "Y");  // a flag of the row above is not copied
    EXPECT_EQ(cell(2, comment), "");
    // This test ends at the preview and creates no table. The statement shows that the flags
    // reached the right columns: "not null auto_increment comment 'key'" stands with id, and name
    // has only its type.
    w->preview();
    EXPECT_NE(to_lower(last_shown())
                  .find("create table adm_t (id integer not null auto_increment comment "
                        "'key', name varchar(40))"),
              std::string::npos)
        << last_shown();
}

TEST_F(admin_mariadb, view_is_created_altered_and_dropped) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    // Setup goes straight through connection 1 with run(1, ...), so a failure further down points
    // at the view window and not at the making of the base table.
    run(1, "create table adm_t (id int primary key, name varchar(20))");
    auto* w = open<admin_object_window>("sql", "Create View", "new", "");
    enter(w, "name", "adm_v");
    set_text(w, "select id from adm_t");
    w->preview();
    w->run();
    EXPECT_EQ(native("select count(*) from information_schema.views where table_schema = "
                     "database() and table_name = 'adm_v'"),
              "1\n");
    // Altering a view replaces its whole definition, so the complete new select is entered and not
    // just the added column.
    auto* a = open<admin_object_window>("view", "Alter View", "alt", "adm_v");
    set_text(a, "select id, name from adm_t");
    a->preview();
    EXPECT_NE(
        last_shown().find("create or replace view vyxtest.adm_v as select id, name from adm_t"),
        std::string::npos)
        << last_shown();
    a->run();
    // information_schema.columns lists the columns of views too. The view began with id alone, so
    // "id,name" proves that the second definition took effect.
    EXPECT_EQ(native("select group_concat(column_name order by ordinal_position) from "
                     "information_schema.columns where table_schema = database() and table_name "
                     "= 'adm_v'"),
              "id,name\n");
    drop_through_window("view", "Drop View", "adm_v", "Drop View vyxtest.adm_v",
                        "select count(*) from information_schema.views where table_schema = "
                        "database() and table_name = 'adm_v'");
}

TEST_F(admin_mariadb, trigger_is_created_and_dropped) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    run(1, "create table adm_t (id int primary key, name varchar(20))");
    auto* w = open<admin_object_window>("sql", "Create Trigger", "new", "");
    // The trigger's table is a field of its own, entered next to the name. Only the body goes into
    // the text, and the window builds the rest of the statement around it.
    enter(w, "table", "adm_t");
    enter(w, "name", "adm_trg");
    set_text(w, "set new.name = upper(new.name)");
    w->preview();
    // BEFORE, INSERT and "for each row" were not entered by the test. They come from the window's
    // defaults, so a changed default shows up here.
    EXPECT_NE(last_shown().find("create trigger adm_trg BEFORE INSERT on adm_t for each row set "
                                "new.name = upper(new.name)"),
              std::string::npos)
        << last_shown();
    w->run();
    // Inserting 'ann' and reading 'ANN' shows that the trigger fires, which its mere presence in
    // the catalog would not prove.
    run(1, "insert into adm_t values (1, 'ann')");
    EXPECT_EQ(native("select name from adm_t"), "ANN\n");
    // A trigger is opened by two names, its own and that of its table.
    auto* p = open<admin_object_window>("trigger", "Properties", "prop", "adm_trg", "adm_t");
    EXPECT_EQ(value(*p->object(), "table"), "adm_t");
    // Only the body is expected back, without the "create trigger" heading, so it equals what was
    // typed into the Create window.
    EXPECT_EQ(value(*p->object(), "text"), "set new.name = upper(new.name)");
    drop_through_window("trigger", "Drop Trigger", "adm_trg", "Drop Trigger adm_trg on adm_t",
                        "select count(*) from information_schema.triggers where trigger_schema "
                        "= database() and trigger_name = 'adm_trg'",
                        "adm_t");
}

TEST_F(admin_mariadb, procedure_and_function_are_created_read_and_dropped) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    auto* p = open<admin_object_window>("sql", "Create Procedure", "new", "");
    enter(p, "name", "adm_p");
    // The arguments are entered as one text without the outer parentheses, which the statement
    // needs but the user does not type.
    enter(p, "args", "in a int, out b int");
    set_text(p, "set b = a * 2");
    p->preview();
    p->run();
    // The out argument lands in @twice, a variable that lives only in the session that set it. The
    // call and the select must therefore share connection 1: 21 doubled gives 42, while native()
    // would look from another session.
    run(1, "call adm_p(21, @twice)");
    EXPECT_EQ(column(1, "select @twice"), "42");
    auto* f = open<admin_object_window>("sql", "Create Function", "new", "");
    enter(f, "name", "adm_f");
    enter(f, "args", "a int");
    enter(f, "result", "int");
    set_text(f, "return a + 1");
    f->preview();
    f->run();
    EXPECT_EQ(column(1, "select adm_f(41)"), "42");
    // Read back as they were made.
    auto* pp = open<admin_object_window>("procedure", "Properties", "prop", "adm_p");
    // The server's spelling comes back and not the typed one: "in a int" reads as "IN `a`
    // int(11)", with the direction in capitals, the name quoted and the display width added.
    EXPECT_EQ(value(*pp->object(), "args"), "IN `a` int(11), OUT `b` int(11)");
    auto* fp = open<admin_object_window>("function", "Properties", "prop", "adm_f");
    EXPECT_EQ(value(*fp->object(), "result"), "int(11)");
    drop_through_window("procedure", "Drop Procedure", "adm_p", "Drop Procedure vyxtest.adm_p",
                        "select count(*) from information_schema.routines where routine_schema "
                        "= database() and routine_name = 'adm_p'");
    drop_through_window("function", "Drop Function", "adm_f", "Drop Function vyxtest.adm_f",
                        "select count(*) from information_schema.routines where routine_schema "
                        "= database() and routine_name = 'adm_f'");
}

// A referenced table typed with the name of another database is that
// database's table: its key fills the pane (not the key of the table of the
// same name in the connection's database), the statement names it with its
// database, and the server finds the key made referring to it.
TEST_F(admin_mariadb, a_referenced_table_of_another_database_loads_its_key) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    // The two tables called adm_t2 differ on purpose: the local one has the key id, the one in
    // adm_db has the key (a, b). The latter declares b before a, so a list reading "a,b" must come
    // from the key order and not from the column order.
    for (const char* s :
         {"create database adm_db", "create table adm_db.adm_t2 (b int, a int, primary key (a, b))",
          "create table adm_t2 (id int primary key)",
          "create table adm_c (id int primary key, x int, y int)"})
        native(s);
    // Three ways to type the same table: qualified in the table box, split over the two boxes, and
    // qualified with quoted names. All three must lead to the same key and the same statement.
    const struct {
        const char *refschema, *reftable;
    } typed[] = {{"", "adm_db.adm_t2"}, {"adm_db", "adm_t2"}, {"", "`adm_db`.`adm_t2`"}};
    for (const auto& t : typed) {
        SCOPED_TRACE(std::string(t.refschema) + "/" + t.reftable);
        auto* w = open<admin_object_window>("fk", "Create Foreign Key", "new", "adm_c");
        ASSERT_TRUE(w->ref_grid());
        // The first entry spells out std::pair so that the list's type can be deduced; the other
        // braces follow it. The table is typed last, when the database box has already been dealt
        // with.
        for (const auto& [id, text] :
             {std::pair{"name", "adm_fk"}, {"refschema", t.refschema}, {"reftable", t.reftable}}) {
            auto* box = dynamic_cast<QLineEdit*>(w->control(adm_find_parm(w->object(), id, 0)));
            ASSERT_TRUE(box) << id;
            // Selecting first makes typed text replace what the box holds. An empty text types
            // nothing, so such a box keeps its content and only gets the Return key.
            box->selectAll();
            box->setFocus();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        }
        platform::grid_model& ref = w->ref_grid()->model();
        // Two rows mean the key (a, b) of adm_db.adm_t2 was loaded. The local adm_t2 would give a
        // single row, id.
        ASSERT_EQ(ref.row_count(), 2);
        EXPECT_EQ(std::string(ref.cell(1, 1)) + "," + std::string(ref.cell(2, 1)), "a,b");
        // adm_c offers id, x and y, so row 2 is x. key_add() takes the current row and leaves the
        // next one current, which is why the second call picks y without another set_current.
        w->available_grid()->model().set_current(2, 1);
        w->key_add();  // x
        w->key_add();  // y
        // Clears what opening and typing left behind, so the message checks below speak only of
        // preview and run.
        host_.transcript.clear();
        w->preview();
        // The streamed part is evaluated only when the expectation fails, that is when there is a
        // message, so back() is not called on an empty list.
        EXPECT_TRUE(messages().empty()) << messages().back();
        EXPECT_NE(last_shown().find("foreign key (x, y) references adm_db.adm_t2 (a, b)"),
                  std::string::npos)
            << last_shown();
        w->run();
        if (run_window::instance(false)) test::finish_run();
        for (const std::string& m : messages()) ADD_FAILURE() << m;
        // unique_constraint_schema is the database of the referenced key. Together with the table
        // name it tells adm_db.adm_t2 from the local adm_t2, which the table name alone could not.
        EXPECT_EQ(native("select concat(unique_constraint_schema, '.', referenced_table_name) "
                         "from information_schema.referential_constraints where "
                         "constraint_name = 'adm_fk'"),
                  "adm_db.adm_t2\n");
        // Each round creates the key under the same name, so it has to go before the next one.
        // Closing the windows makes that round start with fresh boxes and a fresh key pane.
        native("alter table adm_c drop foreign key adm_fk");
        close_windows();
    }
}

TEST_F(admin_mariadb, index_is_created_and_dropped) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    run(1, "create table adm_t (id int primary key, x int, y int)");
    // Opened with the table selected: its columns are offered.
    auto* w = open<admin_object_window>("sql", "Create Index", "new", "adm_t");
    enter(w, "name", "adm_ix");
    platform::grid_model& avail = w->available_grid()->model();
    ASSERT_EQ(avail.row_count(), 3);
    // The offered columns are id, x and y, so row 2 is x. After the first key_add() the current
    // row is y, and the second call takes it.
    avail.set_current(2, 1);  // x
    w->key_add();
    w->key_add();  // y, now current
    // Row 2 of the key grid is y and its column 2 is the sort direction. x keeps the default,
    // which adds no word to the statement.
    w->key_grid()->model().set_cell(2, 2, "DESC");
    w->preview();
    EXPECT_NE(last_shown().find("create index adm_ix on adm_t (x, y desc)"), std::string::npos)
        << last_shown();
    w->run();
    // The collation column gives the direction, A for ascending and D for descending, so "x A,y D"
    // confirms both the order of the columns and the direction of each.
    EXPECT_EQ(native("select group_concat(concat(column_name, ' ', collation) order by "
                     "seq_in_index) from information_schema.statistics where table_schema = "
                     "database() and index_name = 'adm_ix'"),
              "x A,y D\n");
    // The statistics view holds one row per indexed column, two for this index. Counting distinct
    // names makes it count as one object, as in the other drop checks. The last argument is the
    // table the index belongs to.
    drop_through_window("index", "Drop Index", "adm_ix", "Drop Index adm_ix on adm_t",
                        "select count(distinct index_name) from information_schema.statistics "
                        "where table_schema = database() and index_name = 'adm_ix'",
                        "adm_t");
}

TEST_F(admin_mariadb, database_and_user_are_created_granted_and_dropped) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    auto* d = open<admin_object_window>("DB", "Create Database", "new", "");
    enter(d, "name", "adm_db");
    enter(d, "charset", "utf8mb4");
    d->preview();
    d->run();
    // Reads the character set and not just the name, so a charset field that never reached the
    // statement would be noticed.
    EXPECT_EQ(native("select default_character_set_name from information_schema.schemata where "
                     "schema_name = 'adm_db'"),
              "utf8mb4\n");
    auto* u = open<admin_object_window>("DB", "Create User", "new", "");
    enter(u, "name", "adm_u");
    // The quote inside the password is there to test escaping: left as it is, it would end the
    // string early and break the create user statement.
    enter(u, "password", "s3cret'x");
    u->preview();
    // The password never shows.
    EXPECT_EQ(last_shown().find("s3cret"), std::string::npos) << last_shown();
    u->run();
    // No host was entered, so the user must have been made for '%', the host that matches any
    // address.
    EXPECT_EQ(native("select count(*) from mysql.user where user = 'adm_u' and host = '%'"), "1\n");

    // Grant on a table to the new user through the authorities window.
    run(1, "create table adm_t (id int)");
    // This window is made by hand and prepared with setvars() instead of open(). It joins the
    // fixture's window list at once, before an ASSERT can leave the test.
    auto* g = new authorities_window;
    windows.emplace_back(g);
    adm_pass_values pass;
    pass[1] = "adm_t";
    pass[2] = "adm_t";
    ASSERT_TRUE(g->setvars(conns[1].profile_group, 1, action(1, "table", "Grant/Revoke"), pass,
                           nullptr, "table"));
    g->add_users();  // "Add Users": every user gets a row
    platform::grid_model& grants = g->grid()->model();
    int row = 0;
    std::string rows;
    // Finds the new user's row by its full name with host, because the server's other users decide
    // how many rows there are and in what order. The names are collected so that a failed search
    // shows what the list did hold.
    for (int r = 1; r <= grants.row_count(); ++r) {
        rows += std::string(grants.cell(r, 1)) + "|";
        if (std::string(grants.cell(r, 1)) == "'adm_u'@'%'") row = r;
    }
    ASSERT_GT(row, 0) << rows;
    // Only the Select cell is set, and the catalog must then show exactly one privilege for this
    // user on the table.
    test::edit_cell(g->grid(), row, 2, "Y");  // select
    g->preview();
    g->run();
    if (run_window::instance(false)) test::finish_run();
    // The catalog stores the grantee with its quotes, as 'adm_u'@'%'. Inside a string literal each
    // of those quotes is doubled, which gives the run of three at both ends.
    EXPECT_EQ(native("select privilege_type from information_schema.table_privileges where "
                     "grantee = '''adm_u''@''%''' and table_name = 'adm_t'"),
              "SELECT\n");

    // A user is identified by two parts: the host is passed as the object's name and adm_u as the
    // last argument. The count ignores the host, so a copy of the user on another host would be
    // counted too.
    drop_through_window("user", "Drop User", "%", "Drop User 'adm_u'@'%'",
                        "select count(*) from mysql.user where user = 'adm_u'", "", "adm_u");
    drop_through_window("database", "Drop Database", "adm_db", "Drop Database adm_db",
                        "select count(*) from information_schema.schemata where schema_name = "
                        "'adm_db'");
}

class admin_mariadb_typed : public test::admin_typed_windows {
  protected:
    // The tests of this fixture sign on without a cleanup first, so they depend on these drops to
    // leave nothing behind for the next one.
    void TearDown() override {
        if (conn_in_use(1))
            for (const char* s : {"drop table if exists adm_typed", "drop table if exists adm_t",
                                  "drop table if exists adm_k3", "drop table if exists adm_k1",
                                  "drop table if exists adm_k2", "drop table if exists `adm k4`",
                                  "drop user if exists 'adm_u'@'%'"})
                execute_direct(1, s, false, false, false);
        admin_typed_windows::TearDown();
    }
};

// Create Table typed from the name box on: the lengths typed into their
// own cells reach the table, a later row is nullable unless asked, and
// Exit asks about the typed rows until they ran.
TEST_F(admin_mariadb_typed, create_table_typed_by_keys_makes_the_typed_columns) {
    VYX_REQUIRE_MARIADB(conn);
    sign_on_as_user(conn, "mariadbadmin");
    // name and price are given no Nulls value, so their YES checks the default. Length and Scale
    // have cells of their own: 10 and 2 must come together as decimal(10,2), and 40 as
    // varchar(40).
    create_typed_table(
        {"adm_typed",
         {{"id", {{"Type", "int"}, {"Nulls", "N"}}},
          {"name", {{"Type", "varchar"}, {"Length", "40"}}},
          {"price", {{"Type", "decimal"}, {"Length", "10"}, {"Scale", "2"}}}},
         "select group_concat(concat_ws(' ', column_name, column_type, is_nullable) order by "
         "ordinal_position) from information_schema.columns where table_schema = database() and "
         "table_name = 'adm_typed'",
         "id int(11) NO,name varchar(40) YES,price decimal(10,2) YES"});
}

// Create Table with its keys set on the Primary Key tab and a check on the
// Constraints tab, a unique index and a foreign key on theirs: an
// auto_increment key (refused by the server when the key came after the
// CREATE), a composite key, a default and a comment typed in the grid, each
// read back from the server's catalog.
TEST_F(admin_mariadb_typed, create_table_makes_its_keys_and_constraints) {
    VYX_REQUIRE_MARIADB(conn);
    sign_on_as_user(conn, "mariadbadmin");
    // concat_ws skips NULL parts, and nullif turns empty ones into NULL, so only properties that
    // are set appear: id gives "id int(11) NO PRI auto_increment". A nullable column without a
    // default still ends in the word NULL, because the server reports that default as text, as
    // with note in adm_k2.
    const auto columns_of = [](const char* table) {
        return std::string(
                   "select group_concat(concat_ws(' ', column_name, column_type, "
                   "is_nullable, nullif(column_key, ''), nullif(extra, ''), column_default, "
                   "nullif(column_comment, '')) order by ordinal_position) from "
                   "information_schema.columns where table_schema = database() and "
                   "table_name = '") +
               table + "'";
    };
    // Sorted by constraint name so the result does not depend on the order of creation. That puts
    // adm_k1_name before PRIMARY in the first case.
    const auto constraints_of = [](const char* table) {
        return std::string(
                   "select group_concat(concat_ws(' ', constraint_name, constraint_type) "
                   "order by constraint_name) from information_schema.table_constraints "
                   "where constraint_schema = database() and table_name = '") +
               table + "'";
    };
    // Each case holds the columns to type, a catalog query for them with its expected text, the
    // entries for the key tabs, and a second query with its text for the constraints. An entry
    // starts with the tab: 3 for the primary key, 4 for an index, 5 for a foreign key and 6 for a
    // check.
    const keyed_table_case cases[] = {
        {{"adm_k1",
          {{"id", {{"Type", "int"}, {"Nulls", "N"}, {"Auto increment", "Y"}}},
           {"name", {{"Type", "varchar(20)"}, {"Default", "'none'"}, {"Comment", "who"}}}},
          columns_of("adm_k1"),
          "id int(11) NO PRI auto_increment,name varchar(20) YES 'none' who"},
         {{3, {}, {"id"}, ""}, {6, {{"name", "adm_k1_name"}}, {}, "name <> ''"}},
         constraints_of("adm_k1"),
         "adm_k1_name CHECK,PRIMARY PRIMARY KEY"},
        {{"adm_k2",
          {{"a", {{"Type", "int"}, {"Nulls", "N"}}},
           {"b", {{"Type", "int"}, {"Nulls", "N"}}},
           {"note", {{"Type", "varchar(10)"}}}},
          columns_of("adm_k2"),
          "a int(11) NO PRI,b int(11) NO PRI,note varchar(10) YES UNI NULL"},
         {{3, {}, {"a", "b"}, ""}, {4, {{"name", "adm_k2_note"}, {"uniq", "Y"}}, {"note"}, ""}},
         "select group_concat(concat(constraint_name, ':', column_name) order by constraint_name, "
         "ordinal_position) from information_schema.key_column_usage where table_schema = "
         "database() and table_name = 'adm_k2'",
         "adm_k2_note:note,PRIMARY:a,PRIMARY:b"},
        {{"adm_k3",
          {{"id", {{"Type", "int"}, {"Nulls", "N"}}}, {"k1", {{"Type", "int"}}}},
          columns_of("adm_k3"),
          "id int(11) NO PRI,k1 int(11) YES MUL NULL"},
         {{3, {}, {"id"}, ""}, {5, {{"name", "adm_k3_k1"}, {"reftable", "adm_k1"}}, {"k1"}, ""}},
         "select group_concat(concat_ws(' ', constraint_name, column_name, "
         "referenced_table_name, referenced_column_name)) from "
         "information_schema.key_column_usage where table_schema = database() and table_name = "
         "'adm_k3' and referenced_table_name is not null",
         "adm_k3_k1 k1 adm_k1 id"},
        // A name that needs quoting.
        {{"adm k4",
          {{"id", {{"Type", "int"}, {"Nulls", "N"}, {"Auto increment", "Y"}}}},
          columns_of("adm k4"),
          "id int(11) NO PRI auto_increment"},
         {{3, {}, {"id"}, ""}},
         constraints_of("adm k4"),
         "PRIMARY PRIMARY KEY"},
    };
    // The order of the cases matters: adm_k3 refers to adm_k1, so that table must have been
    // created by then, and all of them stay until TearDown.
    for (const keyed_table_case& c : cases) create_keyed_table(c);
}

// The Type cell's drop-down shows each type name whole.
TEST_F(admin_mariadb_typed, the_type_list_shows_whole_names) {
    VYX_REQUIRE_MARIADB(conn);
    sign_on_as_user(conn, "mariadbadmin");
    type_list_shows_whole_names();
}

// Y typed into the Select cell, then Tab: the Insert cell holds nothing,
// and the server grants SELECT alone.
TEST_F(admin_mariadb_typed, a_grant_typed_then_tab_grants_only_what_was_typed) {
    VYX_REQUIRE_MARIADB(conn);
    sign_on_as_user(conn, "mariadbadmin");
    run(1, "create table adm_t (id int)");
    run(1, "create user 'adm_u'@'%'");
    // The user starts with UPDATE, so the test also shows that the window leaves a privilege alone
    // when nobody touched it.
    run(1, "grant update on adm_t to 'adm_u'@'%'");
    adm_pass_values pass;
    // Both values carry the table name, as in the other grant test that prepares this window.
    pass[1] = "adm_t";
    pass[2] = "adm_t";
    grant_select_by_keys(pass, "'adm_u'@'%'");
    // SELECT is the typed grant and UPDATE the one from the setup. An INSERT slipping in through
    // the Tab key would make the list longer.
    EXPECT_EQ(native("select group_concat(privilege_type order by privilege_type) from "
                     "information_schema.table_privileges where grantee = '''adm_u''@''%''' and "
                     "table_name = 'adm_t'"),
              "SELECT,UPDATE\n");
    // "show grants" also covers privileges held above the table, on the database or the whole
    // server, which the table privileges view would not list.
    EXPECT_EQ(native("show grants for 'adm_u'@'%'").find("INSERT"), std::string::npos);
}

class admin_mariadb_kinds : public test::admin_explorer_kinds {
  protected:
    void TearDown() override {
        if (conn_in_use(1))
            for (const char* s :
                 {"drop table if exists adm_sales", "drop table if exists adm_regions",
                  "drop table if exists adm_t", "drop table if exists adm_t2",
                  "drop view if exists adm_v", "drop procedure if exists adm_p",
                  "drop function if exists adm_f", "drop database if exists adm_db",
                  "drop user if exists 'adm_u'@'%'", "drop user if exists 'adm_u'@'localhost'"})
                execute_direct(1, s, false, false, false);
        admin_explorer_kinds::TearDown();
    }
};

// A user is named by its name and host: the list's two columns. The user
// of the same name on another host stays.
TEST_F(admin_mariadb_kinds, every_kind_names_the_object_it_was_opened_on) {
    VYX_REQUIRE_MARIADB(conn);
    sign_on_as_user(conn, "mariadbadmin");
    // adm_t comes first because the index, the view and the trigger are built on it. The second
    // table and the second adm_u are neighbours that must still be there after the object next to
    // them is dropped.
    for (const char* s :
         {"create table adm_t (id int primary key, name varchar(20))",
          "create table adm_t2 (id int primary key)", "create index adm_ix on adm_t (name)",
          "create view adm_v as select id from adm_t",
          "create trigger adm_trg before insert on adm_t for each row set new.name = "
          "upper(new.name)",
          "create procedure adm_p() select 1", "create function adm_f() returns int return 1",
          "create database adm_db", "create user 'adm_u'@'%'", "create user 'adm_u'@'localhost'"})
        run(1, s);
    // Builds the catalog counts for the cases below, so that each case states only the view to
    // look in and the condition that singles out its object.
    const auto count = [](const std::string& from, const std::string& where) {
        return "select count(*) from " + from + " where " + where;
    };
    const std::string in_db = "table_schema = database() and table_name = ";
    // A table's menu offers what acts on that table: the multi-object
    // Tables window is none of them.
    open_explorer();
    // The whole list is compared, order included, so an added, missing or moved menu entry fails
    // here. The row is named by its cells joined with a bar, as in "adm_t|TABLE".
    EXPECT_EQ(
        admin_items_of("Tables and Views", "adm_t|TABLE"),
        (std::vector<std::string>{"Properties", "Alter Table", "Redefine Table", "Rename Table",
                                  "Drop Table", "Generate DDL", "Grant/Revoke", "Compare"}));
    // Each case gives the explorer list, the row, the name the window must show, menu entries, the
    // drop statement and a count for the object. Some add a second count for a neighbour that must
    // stay. The table adm_t is last because dropping it earlier would take its trigger and index
    // along and leave their cases without an object.
    check_kinds({
        {"Triggers",
         "adm_trg|adm_t",
         "Trigger adm_trg on adm_t",
         {"Properties", "Alter Trigger", "Drop Trigger"},
         "drop trigger vyxtest.adm_trg",
         count("information_schema.triggers",
               "trigger_schema = database() and trigger_name = 'adm_trg'")},
        {"Indexes",
         "adm_ix|adm_t",
         "Index adm_ix on adm_t",
         {"Properties", "Redefine Index", "Drop Index"},
         "drop index adm_ix on vyxtest.adm_t",
         count("information_schema.statistics", in_db + "'adm_t' and index_name = 'adm_ix'")},
        {"Tables and Views",
         "adm_v|VIEW",
         "View vyxtest.adm_v",
         {"Properties", "Alter View", "Drop View"},
         "drop view vyxtest.adm_v",
         count("information_schema.views", in_db + "'adm_v'")},
        {"Functions and Procedures",
         "adm_p|PROCEDURE",
         "Procedure vyxtest.adm_p",
         {"Properties", "Alter Procedure", "Drop Procedure"},
         "drop procedure vyxtest.adm_p",
         count("information_schema.routines",
               "routine_schema = database() and routine_name = 'adm_p'")},
        {"Functions and Procedures",
         "adm_f|FUNCTION",
         "Function vyxtest.adm_f",
         {"Properties", "Alter Function", "Drop Function"},
         "drop function vyxtest.adm_f",
         count("information_schema.routines",
               "routine_schema = database() and routine_name = 'adm_f'")},
        {"Users",
         "adm_u|%",
         "User 'adm_u'@'%'",
         {"Properties", "Alter User", "Drop User"},
         "drop user 'adm_u'@'%'",
         count("mysql.user", "user = 'adm_u' and host = '%'"),
         count("mysql.user", "user = 'adm_u' and host = 'localhost'")},
        {"Databases",
         "adm_db",
         "Database adm_db",
         {"Properties", "Alter Database", "Drop Database"},
         "drop database adm_db",
         count("information_schema.schemata", "schema_name = 'adm_db'"),
         count("information_schema.schemata", "schema_name = database()")},
        {"Tables and Views",
         "adm_t|TABLE",
         "Table vyxtest.adm_t",
         {"Properties", "Alter Table", "Drop Table"},
         "drop table vyxtest.adm_t",
         count("information_schema.tables", in_db + "'adm_t'"),
         count("information_schema.tables", in_db + "'adm_t2'")},
    });
}

// Generate DDL from a table's menu writes the tables as the catalog holds
// them: the mariadb client runs the script into the emptied database, and
// the columns (types, nullability, defaults, comments, generated columns),
// the auto_increment key, the keys of two columns, the unique key, the
// indexes, the foreign key with its actions and the checks come back as
// they were.
TEST_F(admin_mariadb_kinds, generated_ddl_makes_the_tables_again) {
    VYX_REQUIRE_MARIADB(conn);
    sign_on_as_user(conn, "mariadbadmin");
    // adm_regions is created first because adm_sales refers to it. The definitions gather what is
    // easily lost in a script: a quote inside a comment, a reserved word and a mixed-case name as
    // columns, stored and virtual columns, an expression as default and a descending index column.
    for (const char* s :
         {"create table adm_regions (region_id int not null auto_increment primary key comment "
          "'The key', name varchar(40) not null comment 'Shown name', code char(3) as "
          "(upper(left(name, 3))) stored, label varchar(50) as (concat(name, '!')) virtual, "
          "unique key region_code (code))",
          "create table adm_sales (shop int not null, day date not null default (curdate()), "
          "amount decimal(6,2) comment 'What''s paid', qty int default 1 check (qty > 0), note "
          "varchar(20) default 'n/a' unique, `order` text, `Mixed Case` tinyint(1) default 0, "
          "region_id int, primary key (shop, day), constraint amount_positive check (amount >= "
          "0), constraint sales_region foreign key (region_id) references adm_regions "
          "(region_id) on delete cascade on update set null) comment 'Daily sales'",
          "create index sales_note_day on adm_sales (note, day desc)"})
        run(1, s);
    const std::string tables = " in ('adm_sales', 'adm_regions')";
    // Joins six catalog views into one list of text lines: columns, constraints with their
    // columns, checks, foreign key actions, indexes and table comments. ifnull writes "-" for a
    // missing default, which concat_ws would otherwise drop without a trace. The final sort makes
    // two readings comparable as plain strings.
    const std::string catalog =
        "select concat_ws(' ', table_name, column_name, column_type, is_nullable, "
        "ifnull(column_default, '-'), column_key, extra, column_comment, is_generated, "
        "ifnull(generation_expression, '-')) from "
        "information_schema.columns where table_schema = database() and table_name" +
        tables +
        " union all select concat_ws(' ', t.table_name, t.constraint_name, t.constraint_type, "
        "(select group_concat(concat_ws('>', k.column_name, k.referenced_table_name, "
        "k.referenced_column_name) order by k.ordinal_position) from "
        "information_schema.key_column_usage k where k.constraint_schema = t.constraint_schema "
        "and k.table_name = t.table_name and k.constraint_name = t.constraint_name)) from "
        "information_schema.table_constraints t where t.table_schema = database() and "
        "t.table_name" +
        tables +
        " union all select concat_ws(' ', table_name, constraint_name, check_clause) from "
        "information_schema.check_constraints where constraint_schema = database() and "
        "table_name" +
        tables +
        " union all select concat_ws(' ', table_name, constraint_name, update_rule, delete_rule) "
        "from information_schema.referential_constraints where constraint_schema = database() "
        "and table_name" +
        tables +
        " union all select concat_ws(' ', table_name, index_name, non_unique, seq_in_index, "
        "column_name, collation) from information_schema.statistics where table_schema = "
        "database() and table_name" +
        tables +
        " union all select concat_ws(' ', table_name, table_comment) from "
        "information_schema.tables where table_schema = database() and table_name" +
        tables + " order by 1";
    // Taken before anything is dropped, since this reading is the only record of how the tables
    // were.
    const std::string before = native(catalog);
    open_explorer();
    // Started on adm_sales, with adm_regions added, so that the script covers both ends of the
    // foreign key.
    const std::string script =
        generate_ddl("Tables and Views", "adm_sales|TABLE", {"adm_regions"}, 0);
    // Both tables must be gone before the script runs, or its create statements would meet
    // existing names. adm_sales is listed first because it is the one that refers to the other.
    native("drop table adm_sales, adm_regions");
    // An empty result means the script ran through. This is an ASSERT because comparing the
    // catalog after a failed script would only repeat the failure in a longer form.
    ASSERT_EQ(apply_script(script), "") << script;
    EXPECT_EQ(native(catalog), before) << script;
}

// Each System Monitor entry's query runs on the server; the sessions list
// shows this connection, and Kill Query and Kill Connection name it.
TEST_F(admin_mariadb, monitor_entries_run_and_sessions_can_be_killed) {
    VYX_REQUIRE_MARIADB(conn);
    start(conn);
    const int g = conns[1].profile_group;
    int entries = 0;
    // Entries are numbered from 1 up to and including action_count.
    for (int n = 1; n <= adm_tables(g).action_count; ++n) {
        const adm_action& a = adm_entry(g, n);
        // An entry counts as a monitor entry if either its first key or its window type says so,
        // and only entries with neither are skipped.
        if (a.keys[0] != "mon" && a.window_type != "mon") continue;
        ++entries;
        for (int l = 0; l < a.line_count; ++l) {
            const std::string& line = a.lines[static_cast<std::size_t>(l)];
            // rfind with position 0 can match only at the start of the line, so this is a test for
            // the prefix "Q1=".
            if (line.rfind("Q1=", 0) != 0) continue;
            // Skips the three characters of "Q1=" and reads the number behind them, so "Q1=12"
            // gives query 12, used below as an index into main_queries.
            const int q = static_cast<int>(adm_number(line.substr(3)));
            std::vector<std::string> parms;
            // A parenthesis in the line marks a query that takes a value. This connection's own id
            // is passed because a session with that id is certain to exist while the test runs.
            if (line.find('(') != std::string::npos)
                parms.push_back(column(1, "select connection_id()"));
            const adm_result r =
                adm_run_query(1, adm_tables(g).main_queries[static_cast<std::size_t>(q)], parms);
            EXPECT_TRUE(r.ok) << a.action_name << ": " << r.error;
        }
    }
    // Guards the loop itself: if the filter matched nothing, no query would run and every check
    // inside would pass unseen.
    EXPECT_GE(entries, 8);

    // Kill Query ends a sleeper's statement, Kill Connection another's
    // session: the Sessions list finds each by its statement.
    for (const char* button : {"Kill Query", "Kill Connection"}) {
        SCOPED_TRACE(button);
        // Character 5 is the first letter after "Kill ", so Q gives adm_sleeper_q and anything
        // else adm_sleeper_c. Separate tags keep the second round from finding the session of the
        // first.
        const std::string tag = std::string("adm_sleeper_") + (button[5] == 'Q' ? "q" : "c");
        const pid_t child = test::start_mariadb_sleeper(tag);
        ASSERT_GT(child, 0) << "the mariadb client cannot be started";
        auto o = std::make_unique<admobj>();
        ASSERT_TRUE(o->get_parms(g, 1, action(1, "mon", "Sessions")));
        platform::grid_model grid;
        int row = 0;
        // The client needs time to connect and start its statement, so the list is filled again
        // until the tag appears. 200 tries with 50 ms between them allow about ten seconds before
        // the test gives up.
        for (int i = 0; i < 200 && row == 0; ++i) {
            ASSERT_EQ(mon_fill_grid(1, g, *o, grid, false, true), "");
            // The statement is in the last column, so the search goes by col_count() and holds
            // even if columns are added before it.
            for (int r = 1; r <= grid.row_count(); ++r)
                if (std::string(grid.cell(r, grid.col_count())).find(tag) != std::string::npos)
                    row = r;
            if (row == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_GT(row, 0);
        // Column 1 of the found row is the session id, kept as text because it is compared with
        // the text of the command.
        const std::string id(grid.cell(row, 1));
        // The button is found by its caption among the objects of type "butt". The pointer refers
        // into o, so o has to outlive it.
        const admmonobj* kill = nullptr;
        for (const auto& m : o->MonObjs)
            if (m->montype == "butt" && m->Caption == button) kill = m.get();
        ASSERT_TRUE(kill);
        // Copies the whole row, because the button's command is built from its cells. Grid columns
        // count from 1 and the vector from 0, so the id ends up at index 0.
        std::vector<std::string> cells;
        for (int c = 1; c <= grid.col_count(); ++c) cells.emplace_back(grid.cell(row, c));
        const mon_command cmd = mon_build_command(1, *o, kill->Query, cells, nullptr);
        // For session 57 the texts are "kill query '57'" and "kill connection '57'": the caption
        // in lower case followed by the id from the row.
        EXPECT_EQ(cmd.text, to_lower(button) + " '" + id + "'");  // the id as a literal
        EXPECT_EQ(mon_run_command(1, cmd, nullptr), "Command run OK");
        // Waiting also collects the child process, so no sleeper outlives its round. The second
        // argument limits the wait in case the kill did not reach it.
        EXPECT_EQ(test::wait_for_child(child, 20), 1);  // the client reports the killed statement
    }
}

}  // namespace
}  // namespace vyx
