// The Database Explorer window offscreen: on SQLite, and (built with
// VYX_EXPLORER_WINDOW_PG, a program that takes a test server of its own) on
// PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>

#include <sql.h>
#include <sqlext.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "compare/data_compare_window.h"
#include "compare/schema_compare_window.h"
#include "connect/conn_trace.h"
#include "connect/inifiles.h"
#include "connect/profile_loader.h"
#include "connect/profile_tables.h"
#include "connect/sign_on.h"
#include "core/grid_columns.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/startup.h"
#include "explorer/explorer_window.h"
#include "favorites/fav_windows.h"
#include "odbc/prepare.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "profile_walk.h"
#include "sqlwin/sql_editor.h"
#include "window_kit/image_store.h"

namespace vyx {
namespace {

class explorer_ui : public test::catalog_test {
  protected:
    void SetUp() override { catalog_test::SetUp(); }
    void TearDown() override {
        if (w_) {
            w_->close();
            QApplication::processEvents();
        }
        catalog_test::TearDown();
    }
    void sign_on(int dbnum, const std::string& conn_str, const std::string& dsn) {
        ASSERT_EQ(test::sign_on_with_profile(dbnum, conn_str, dsn), "");
    }
    void open(int dbnum) {
        w_ = new explorer_window(dbnum);
        w_->resize(1200, 700);
        w_->Form_Load();
        w_->show();
        QApplication::processEvents();
    }
    QTreeWidgetItem* node(const std::string& text) const {
        for (QTreeWidgetItemIterator it(w_->tv); *it; ++it)
            if (from_q((*it)->text(0)) == text) return *it;
        return nullptr;
    }
    std::int32_t row_of(const std::string& name) const {
        const platform::grid_model& g = w_->sgtab->model();
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (trim_blanks(std::string(g.cell(r, 1))) == name) return r;
        return 0;
    }
    void choose_detail(const std::string& caption) {
        const int i = w_->cmbdata->findText(to_q(caption));
        ASSERT_GE(i, 0) << caption;
        w_->choose_detail(i);
    }
    void select(const std::string& name) {
        const std::int32_t r = row_of(name);
        ASSERT_GT(r, 0) << name;
        w_->sgtab->model().set_current(r, 1);
        QApplication::processEvents();
    }
    void screenshot(const char* name) {
        if (const char* dir = std::getenv("VYX_SCREENSHOT_DIR")) {
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            w_->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
        }
    }
    QPointer<explorer_window> w_;
};

#ifndef VYX_EXPLORER_WINDOW_PG
TEST_F(explorer_ui, sqlite_tree_lists_details_and_filter) {
    sign_on(1, test::sqlite_conn_str(dir_.file("demo.db")), "demo");
    exec(1,
         "create table dept (dept_id integer primary key, dname text);"
         "create table emp (emp_id integer primary key, dept_id integer references dept, "
         "ename text);"
         "create view emp_v as select ename from emp;"
         "insert into dept values (1, 'Sales');"
         "insert into dept values (2, 'Stock')");
    open(1);
    ASSERT_NE(node("Tables and Views"), nullptr);
    EXPECT_NE(node("Triggers"), nullptr);
    // The first object's details (dept's two columns) are shown, and the
    // status counts the listed objects, not those two.
    EXPECT_EQ(w_->sgdata->model().row_count(), 2);
    EXPECT_EQ(w_->status_text(), "3 objects displayed");
    EXPECT_EQ(from_q(w_->lbltabs->text()), "demo - Tables and Views within Database");
    EXPECT_EQ(w_->cmbtab->count(), 3);
    // The filter box: "." for the start, "-" for the rest.
    w_->txtfilter->setText(".emp");
    EXPECT_EQ(w_->status_text(), "3 objects (2 displayed)");
    w_->txtfilter->setText("-.emp");
    EXPECT_EQ(w_->status_text(), "3 objects (1 displayed)");
    w_->txtfilter->clear();
    // Contents of a table, the definition of a view in the text pane.
    select("dept");
    choose_detail("Contents (first 30 rows)");
    EXPECT_EQ(from_q(w_->lbldata->text()), "Sample contents of dept");
    EXPECT_EQ(w_->status_text(), "2 rows displayed");
    EXPECT_EQ(w_->sgdata->model().row_count(), 2);
    select("emp_v");
    choose_detail("View Definition");
    EXPECT_EQ(w_->sv3->text(), "CREATE VIEW emp_v as select ename from emp");
    EXPECT_TRUE(w_->sv3->isVisible());
    // A definition on one long line wraps at the viewer's edge.
    EXPECT_EQ(w_->sv3->wrapMode(), QsciScintilla::WrapWord);
    select("emp");
    choose_detail("Columns");
    EXPECT_FALSE(w_->sv3->isVisible());
    EXPECT_EQ(w_->sgdata->model().row_count(), 3);
    screenshot("explorer_sqlite.png");
    // Tools > Simple Compare opens the schema compare on this connection.
    QAction* compare_all = nullptr;
    for (QAction* a : w_->findChildren<QAction*>())
        if (a->text() == "Compare &all tables in schema") compare_all = a;
    ASSERT_NE(compare_all, nullptr);
    compare_all->trigger();
    QApplication::processEvents();
    ASSERT_NE(current_schema_compare_window(), nullptr);
    delete current_schema_compare_window();
    // Compare Data opens the data compare with the selected table on side 1;
    // the System Monitor is not offered without monitor entries.
    QAction *compare_data = nullptr, *monitor = nullptr;
    for (QAction* a : w_->findChildren<QAction*>()) {
        if (a->text() == "Compare &Data") compare_data = a;
        if (a->text() == "System &Monitor") monitor = a;
    }
    ASSERT_NE(compare_data, nullptr);
    ASSERT_NE(monitor, nullptr);
    compare_data->trigger();
    QApplication::processEvents();
    ASSERT_NE(current_data_compare_window(), nullptr);
    delete current_data_compare_window();
    for (QObject* o : monitor->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) emit m->aboutToShow();
    EXPECT_FALSE(monitor->isVisible());
    // Favorites > Add to Favorites opens on the selected object.
    select("emp");
    QAction* fav_add = nullptr;
    for (QAction* a : w_->findChildren<QAction*>())
        if (a->text() == "&Add to Favorites") fav_add = a;
    ASSERT_NE(fav_add, nullptr);
    std::string shown_name;
    QTimer::singleShot(0, [&shown_name] {
        if (auto* d = dynamic_cast<add_favorite_dialog*>(QApplication::activeModalWidget())) {
            shown_name = from_q(d->txtname->text());
            d->reject();
        }
    });
    fav_add->trigger();
    EXPECT_EQ(shown_name, "emp");
    // A failing list keeps the tree and says why.
    prof_queries[conns[1].profile_group][12].sql = "select nothing from nowhere";
    w_->choose_list(2);
    EXPECT_EQ(w_->status_text().rfind("Query failed with: ", 0), 0u) << w_->status_text();
    EXPECT_NE(node("Tables and Views"), nullptr);
    // Closing the window closes the connection.
    w_->close();
    QApplication::processEvents();
    EXPECT_FALSE(conn_in_use(1));
}

// A disconnect the driver refuses (SQLite's, with a transaction open that
// the program did not start) asks whether to exit all the same: No keeps the
// window open and connected, Yes closes it.
TEST_F(explorer_ui, a_refused_disconnect_asks_and_no_keeps_the_window) {
    sign_on(1, test::sqlite_conn_str(dir_.file("demo.db")), "demo");
    exec(1, "create table t (a integer)");
    auto* dbc = static_cast<SQLHDBC>(conns[1].hdbc);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLSetConnectAttr(
        dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)));
    exec(1, "insert into t values (1)");
    open(1);
    QPointer<explorer_window> window(w_);
    host_.answers.push_back(msg_answer::no);
    w_->close();
    QApplication::processEvents();
    const std::vector<std::string> said = messages();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back().rfind("Unable to disconnect from database. Do you still want to exit "
                                "VYX?\r\n",
                                0),
              0u)
        << said.back();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(w_->isVisible());
    EXPECT_TRUE(conn_in_use(1));
    ASSERT_NE(conns[1].hdbc, nullptr);
    host_.answers.push_back(msg_answer::yes);
    w_->close();
    QApplication::processEvents();
    if (window.isNull())
        w_ = nullptr;
    else
        EXPECT_FALSE(w_->isVisible());
    EXPECT_FALSE(conn_in_use(1));
    // The driver's handle cannot be freed while connected: end its
    // transaction so that the test leaves nothing behind.
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

// Rows of a table are shown in a result grid's look; the details shown next
// take the right grid's look from the View menu again (set here: no lines,
// two colours).
TEST_F(explorer_ui, details_after_contents_take_the_right_grid_look_again) {
    sign_on(1, test::sqlite_conn_str(dir_.file("demo.db")), "demo");
    exec(1,
         "create table dept (dept_id integer primary key, dname text);"
         "insert into dept values (1, 'Sales')");
    const bool lines = explorer_right_grid, tone = explorer_right_two_tone;
    explorer_right_grid = false;
    explorer_right_two_tone = true;
    open(1);
    select("dept");
    choose_detail("Contents (first 30 rows)");
    EXPECT_EQ(from_q(w_->lbldata->text()), "Sample contents of dept");
    EXPECT_TRUE(w_->sgdata->model().appearance().grid_lines);
    choose_detail("Columns");
    EXPECT_EQ(w_->status_text(), "1 object displayed");
    EXPECT_FALSE(w_->sgdata->model().appearance().grid_lines);
    platform::grid_model expected;
    grid_two_tone(expected, true);
    EXPECT_EQ(w_->sgdata->model().appearance().two_tone, expected.appearance().two_tone);
    explorer_right_grid = lines;
    explorer_right_two_tone = tone;
}

// A list of one table with a short name: the name column is wide enough
// for the table's picture and its whole name (before, the picture's room
// came from widening the name by a share of its own width, and a short
// name was cut to "c...").
TEST_F(explorer_ui, a_short_name_alone_in_the_list_is_shown_whole_beside_its_picture) {
    sign_on(1, test::sqlite_conn_str(dir_.file("demo.db")), "demo");
    exec(1, "create table cd (a integer)");
    open(1);
    ASSERT_EQ(w_->sgtab->model().row_count(), 1);
    ASSERT_EQ(row_of("cd"), 1);
    QTableView* v = w_->sgtab->table();
    const int name_col = v->horizontalHeader()->logicalIndex(0);
    // What the view's delegate needs for the cell: picture, margins and text.
    const QAbstractItemView* view = v;
    EXPECT_GE(v->columnWidth(name_col), view->sizeHintForColumn(name_col))
        << "the name is cut beside its picture";
}

// The object list is as wide as the names it holds whichever way it is
// read: through the profile's system queries or through ODBC catalog calls
// (Options > Table Information > "ODBC functions"), when first shown and
// after F5 (before, the catalog calls left every column about 32 pixels
// wide, the set-up's narrow limit, and F5 changed nothing).
TEST_F(explorer_ui, the_object_list_is_sized_to_its_names_on_either_road) {
    const struct {
        const char* road;
        const char* catalog_option;
    } cases[] = {{"system tables", "N"}, {"ODBC functions", "Y"}};
    int dbnum = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        ++dbnum;
        auto_commit = true;
        catalog_via_odbc = c.catalog_option;
        set_default_inifiles(false);
        do_conn_args a;
        a.dbnum = dbnum;
        a.conn_str = test::sqlite_conn_str(dir_.file("wide.db"));
        a.dsn = "wide";
        ASSERT_EQ(do_conn(a).message(), "");
        ASSERT_EQ(conns[dbnum].use_odbc_catalog, std::string(c.catalog_option) == "Y");
        if (dbnum == 1)
            exec(1,
                 "create table customer_addresses_by_region (a integer); "
                 "create table orders_awaiting_shipment (b integer)");
        open(dbnum);
        const auto names_whole = [&](const char* when) {
            ASSERT_GT(row_of("customer_addresses_by_region"), 0) << when;
            QTableView* v = w_->sgtab->table();
            const int name_col = v->horizontalHeader()->logicalIndex(0);
            const QAbstractItemView* view = v;
            EXPECT_GE(v->columnWidth(name_col), view->sizeHintForColumn(name_col))
                << "the names are cut " << when;
        };
        names_whole("when first shown");
        QTest::keyClick(w_->sgtab->table(), Qt::Key_F5);
        QApplication::processEvents();
        names_whole("after F5");
        w_->close();
        QApplication::processEvents();
    }
}

// A file whose header is not a SQLite database's is said to be none, on
// either road: the ODBC catalog (whose driver lists no table and says
// nothing) and the profile's system tables. An empty file is an empty
// database, whose list is empty without an error.
TEST_F(explorer_ui, a_file_that_is_no_database_is_named_on_either_road) {
    std::string noise(4096, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 131 + 7) % 251);
    const struct {
        const char* file;
        std::string bytes;
        bool database;
    } files[] = {{"noise.db", noise, false},
                 {"notes.db", "Shopping list\nbread\nmilk\n", false},
                 {"empty.db", "", true}};
    int dbnum = 0;
    for (const char* option : {"Y", "N"}) {
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(f.file) + " with catalog option " + option);
            ++dbnum;
            const std::string path = dir_.file(std::string(option) + "_" + f.file);
            test::write_file_bytes(path, f.bytes);
            catalog_via_odbc = option;
            set_default_inifiles(false);
            do_conn_args a;
            a.dbnum = dbnum;
            a.conn_str = test::sqlite_conn_str(path);
            a.dsn = "files";
            ASSERT_EQ(do_conn(a).message(), "");
            open(dbnum);
            const std::string status = w_->status_text();
            EXPECT_EQ(w_->sgtab->model().row_count(), 0);
            if (f.database) {
                EXPECT_EQ(status, "No objects displayed");
            } else if (*option == 'Y') {
                EXPECT_EQ(status, "The file " + path +
                                      " is not a SQLite database (file is not a database)");
            } else {
                EXPECT_NE(status.find("file is not a database"), std::string::npos) << status;
            }
            // The file is only read.
            EXPECT_EQ(test::read_file_bytes(path), f.bytes);
            w_->close();
            QApplication::processEvents();
        }
    }
    catalog_via_odbc = "N";
}

// The arrow keys move through the tree as clicks do: the list follows the
// node the key moves to.
TEST_F(explorer_ui, arrow_keys_in_the_tree_list_the_node_moved_to) {
    sign_on(1, test::sqlite_conn_str(dir_.file("demo.db")), "demo");
    exec(1,
         "create table dept (dept_id integer primary key, dname text);"
         "create index dept_by_name on dept (dname)");
    open(1);
    ASSERT_EQ(w_->tv->currentItem(), node("Tables and Views"));
    auto press = [this](int key) {
        w_->tv->setFocus();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w_->tv, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w_->tv, &up);
        QApplication::processEvents();
    };
    press(Qt::Key_Down);
    EXPECT_EQ(w_->tv->currentItem(), node("Indexes"));
    EXPECT_EQ(from_q(w_->lbltabs->text()), "demo - Indexes within Database");
    EXPECT_NE(row_of("dept_by_name"), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(from_q(w_->lbltabs->text()), "demo - Tables and Views within Database");
    EXPECT_NE(row_of("dept"), 0);
}
#endif

#ifdef VYX_EXPLORER_WINDOW_PG
TEST_F(explorer_ui, pg_one_schema_is_listed_at_the_first_click) {
    VYX_REQUIRE_PG(pg);
    const std::string server = test::pg_connection_string();
    sign_on(2, server, "pgone");
    exec(2,
         "drop schema if exists xone cascade;"
         "create schema xone;"
         "create table xone.dept (dept_id integer primary key, dname varchar(20));"
         "create table xone.abc (a integer);"
         "create view xone.dept_v as select dname from xone.dept");
    // The server holds the schemas of other tests: this profile lists one.
    prof_queries[conns[2].profile_group][17].sql =
        "select nspname, nspname from pg_namespace where nspname = 'xone'";
    open(2);
    QTreeWidgetItem* tables = node("Tables and Views");
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->childCount(), 1);
    EXPECT_EQ(from_q(tables->child(0)->text(0)), "xone");
    // The status counts the listed objects.
    EXPECT_EQ(w_->status_text(), "3 objects displayed");
    EXPECT_EQ(from_q(w_->lbltabs->text()), "Tables and Views within xone");
    // A node's filter comes back with the node.
    w_->txtfilter->setText("dept");
    EXPECT_EQ(w_->status_text(), "3 objects (2 displayed)");
    w_->click_node(node("Roles"));
    EXPECT_EQ(from_q(w_->txtfilter->text()), "");
    w_->click_node(tables->child(0));
    EXPECT_EQ(from_q(w_->txtfilter->text()), "dept");
    select("dept_v");
    choose_detail("View Definition");
    EXPECT_NE(w_->sv3->text().find("FROM xone.dept"), std::string::npos);
    EXPECT_TRUE(w_->sv3->isVisible());
    screenshot("explorer_pg.png");
    w_->close();
    QApplication::processEvents();
    connect_pg(1, server);
    exec(1, "drop schema xone cascade");
}
#endif

#ifndef VYX_EXPLORER_WINDOW_PG
TEST_F(explorer_ui, every_object_type_of_the_shipped_profiles_has_a_picture) {
    int g = 0;
    for (const char* file : {"mysql", "postgresql", "sqlite"}) {
        SCOPED_TRACE(file);
        load_system_info(++g, shipped_data_dir() + "/profiles/" + file + ".cfg");
        const auto has_picture = [](const std::string& key, const std::string& code) {
            EXPECT_TRUE(su().has(key)) << code << " gives " << key;
        };
        for (const explorer_type_node& n : explorer_type_nodes(g)) {
            SCOPED_TRACE(n.text);
            has_picture(type_node_icon(g, n.objtype), n.objtype);
        }
        for (int set = 1; set <= max_menu2_blocks; ++set)
            for (const explorer_menu_item& item : menu2_items(g, set))
                if (!item.objtype.empty())
                    has_picture(type_node_icon(g, item.objtype), item.objtype);
        for (int x = 1; x <= max_objxrefs; ++x)
            for (const std::string& code : prof_objxref[g][x].values)
                if (!code.empty()) has_picture(get_type_icon(g, code), code);
        for (int o = 1; o <= max_prof_objs; ++o)
            if (!prof_objs[g][o].code.empty())
                has_picture(prof_objs[g][o].name, prof_objs[g][o].code);
        EXPECT_TRUE(messages().empty()) << messages().front();
    }
}
#endif

#ifdef VYX_EXPLORER_WINDOW_PG
// The shipped profile on a server of several schemas: before a schema is
// chosen the menus carry their profile titles, the list box its lists and
// both grids their headings; no other DBMS's tool is offered.
TEST_F(explorer_ui, pg_menus_and_headings_are_there_before_a_schema_is_chosen) {
    VYX_REQUIRE_PG(pg);
    const std::string server = test::pg_connection_string();
    sign_on(2, server, "pgmany");
    exec(2,
         "drop schema if exists xmany1 cascade; drop schema if exists xmany2 cascade;"
         "create schema xmany1; create schema xmany2;");
    open(2);
    QTreeWidgetItem* tables = node("Tables and Views");
    ASSERT_NE(tables, nullptr);
    EXPECT_GE(tables->childCount(), 2);
    EXPECT_EQ(w_->tv->currentItem(), tables);
    std::vector<std::string> titles;
    auto* bar = w_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* a : bar->actions()) titles.push_back(from_q(a->text()));
    for (const char* internal : {"Menu&2", "Menu&3", "&List", "&Details"})
        EXPECT_EQ(std::count(titles.begin(), titles.end(), internal), 0) << internal;
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Table List"), 1);
    EXPECT_EQ(w_->cmbtab->count(), 3);
    EXPECT_EQ(from_q(w_->cmbtab->itemText(0)), "Tables and Views");
    EXPECT_GT(w_->cmbdata->count(), 0);
    for (platform::grid_widget* g : {w_->sgtab, w_->sgdata}) {
        ASSERT_GT(g->model().col_count(), 0);
        EXPECT_NE(g->model().column(1).caption, "");
    }
    for (QAction* a : w_->findChildren<QAction*>()) {
        if (a->text() == "&Oracle DBMS Output") {
            EXPECT_FALSE(a->isVisible());
        }
    }
    screenshot("explorer_pg_schemas.png");
    w_->close();
    QApplication::processEvents();
    connect_pg(1, server);
    exec(1, "drop schema xmany1 cascade; drop schema xmany2 cascade");
}
#endif

}  // namespace
}  // namespace vyx
