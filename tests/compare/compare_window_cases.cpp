// The Compare Tables in Schema and Compare Columns windows, driven as a
// user drives them, offscreen, on each driver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "compare/compare_columns_window.h"
#include "compare/compschema.h"
#include "compare/data_compare_window.h"
#include "compare/schema_compare_window.h"
#include "compare_fixture.h"
#include "core/host.h"
#include "exec/query_runners.h"
#include "explorer/explorer_window.h"
#include "odbc/prepare.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "stmttools/run_loop.h"
#include "stmttools/run_window.h"
#include "support/clipped_values.h"
#include "support/cut_texts.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

class compare_windows : public compare_fixture {
  protected:
    void SetUp() override {
        compare_fixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sign_on();
        reset_scomp_state();
        request_.dbnum1 = dbnum1;
        request_.schema1 = db.schema1;
        request_.object1 = request_.object2 = "Tables and Views";
        request_.dbnum2 = dbnum2;
        request_.schema2 = db.schema2;
    }
    void TearDown() override {
        if (schema_compare_window* w = current_schema_compare_window()) delete w;
        if (compare_columns_window* c = current_compare_columns_window()) delete c;
        compare_fixture::TearDown();
    }
    static platform::grid_model& grid(schema_compare_window* w) { return w->sgcomp->model(); }
    // The object picker answers with the second connection's schema.
    void pick_the_second_schema() {
        set_schema_picker([this](int, const std::string&, schema_pick& out) {
            out = {dbnum2, db.schema2, "", ""};
            return true;
        });
    }
    // The Database Explorer's request: the schemas of the two connections.
    scomp_request request_;
};

TEST_F(compare_windows, do_compare_fills_the_grid_and_steps_through_column_compares) {
    schema_compare_window* w = show_schema_compare_window(request_);
    w->optfull->setChecked(true);
    w->optcolname->setChecked(true);
    w->comdoit->click();
    EXPECT_EQ(from_q(w->statmsg->text()), "9 tables compared. 6 differences found.");
    EXPECT_EQ(w->lblwarn->text(), "");
    platform::grid_model& g = grid(w);
    ASSERT_EQ(g.row_count(), 9);
    EXPECT_EQ(g.cell(2, 1), "extra_col");
    EXPECT_EQ(g.cell_style(2, 5), "CompDiff");
    EXPECT_EQ(g.cell_style(9, 5), "CompMatch");
    // In a large window the Compare column takes the room beyond the other
    // columns (it stayed about 200 pixels wide, its texts cut).
    w->resize(1280, 760);
    w->show();
    w->tabs->setCurrentIndex(1);
    QApplication::processEvents();
    QHeaderView* heading = w->sgcomp->table()->horizontalHeader();
    int others = 0;
    for (int c = 0; c < 4; ++c) others += heading->sectionSize(c);
    EXPECT_GT(heading->sectionSize(4), 200);
    EXPECT_GE(others + heading->sectionSize(4), w->sgcomp->table()->viewport()->width() - 1);

    // A row on one side only: no Compare Columns.
    g.set_current(4, 1);
    EXPECT_FALSE(w->comthis->isEnabled());
    g.set_current(2, 1);
    ASSERT_TRUE(w->comthis->isEnabled());
    w->comthis->click();
    compare_columns_window* c = current_compare_columns_window();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->optby1->isChecked(), true);
    EXPECT_EQ(from_q(c->lblinfo1->text()), "2 cols");
    EXPECT_EQ(from_q(c->lblinfo2->text()), "3 cols");
    platform::grid_model& cg = c->sgcomp->model();
    ASSERT_EQ(cg.row_count(), 3);
    EXPECT_EQ(cg.cell(3, 6), "w");
    EXPECT_EQ(cg.cell(3, 11), "Not in Tab1");
    EXPECT_EQ(from_q(c->statmsg->text()), "Tables are different");
    // The types show whole (PostgreSQL's "character varying" was cut to
    // "character var...", hiding the very difference), as do the table
    // names of the schema compare.
    EXPECT_EQ(cut_texts(c->sgcomp), std::vector<std::string>{});
    EXPECT_EQ(cut_texts(w->sgcomp, 4), std::vector<std::string>{});

    // Next skips the rows of one side only; Prev comes back.
    c->next();
    EXPECT_EQ(c->list_pos, 3);
    EXPECT_EQ(c->req.table1, "MixedCase");
    EXPECT_EQ(from_q(c->statmsg->text()), "Table MixedCase compares OK");
    c->next();
    EXPECT_EQ(c->list_pos, 6);
    EXPECT_EQ(c->req.table1, "other_len");
    c->prev();
    EXPECT_EQ(c->list_pos, 3);
    c->close();
}

// While a compare runs, Esc clicks Abort and the close box asks the compare
// to stop: the window stays. Esc and the close box had closed the window,
// deleted on close, under the compare that still used it. With no compare
// running Esc closes the window, as Exit does.
TEST_F(compare_windows, a_compare_stops_on_esc_or_the_close_box_and_the_window_stays) {
    // The compare lets the windows' events in, as in the program.
    pumping_host pumping;
    scoped_host installed(pumping);
    QPointer<schema_compare_window> w = show_schema_compare_window(request_);
    ASSERT_FALSE(w.isNull());
    w->show();
    for (const char* way : {"Esc", "the close box"}) {
        SCOPED_TRACE(way);
        bool stop_asked = false;
        act_once_when pressed([&w] { return !w.isNull() && w->comabort->isEnabled(); },
                              [&, way] {
                                  abort_flag = false;
                                  if (std::string(way) == "Esc") {
                                      QTest::keyClick(w->sgcomp, Qt::Key_Escape);
                                  } else {
                                      w->close();
                                  }
                                  stop_asked = abort_flag;
                              });
        w->comdoit->click();
        ASSERT_TRUE(pressed.done()) << "Abort was not offered during the compare";
        EXPECT_TRUE(stop_asked) << "the compare was not asked to stop";
        ASSERT_FALSE(w.isNull()) << "the window went during its compare";
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->comabort->isEnabled());
    }
    abort_flag = false;
    QTest::keyClick(w->sgcomp, Qt::Key_Escape);
    settle_events();
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << "Esc did not close the window";
}

TEST_F(compare_windows, the_generated_statement_writes_the_same_report) {
    schema_compare_window* w = show_schema_compare_window(request_);
    w->optfull->setChecked(true);
    w->optfile->setChecked(true);
    const std::string window_report = dir_.file("window.txt");
    w->txtfile->setText(to_q(window_report));
    {
        test_host asked;
        scoped_host use(asked);
        w->comdoit->click();
        EXPECT_EQ(asked.messages(),
                  std::vector<std::string>{
                      "Schema Compare complete.\r\nDo you wish to view a sample of the file?"});
    }
    EXPECT_EQ(from_q(w->statmsg->text()), "9 tables compared. 6 differences found.");
    const std::string line = w->batch_statement();
    EXPECT_EQ(line.rfind("--vyx compschema,dbs1=" + db.dbs1 + ",object1=Tables and Views,", 0), 0u)
        << line;
    delete w;
    sign_off();
    ASSERT_EQ(run_lines({line}), 0) << join_lines(script_lines());
    std::vector<std::string> from_window = report_lines(window_report);
    std::vector<std::string> from_batch = report_lines(def_dir + "/compschema.txt");
    ASSERT_EQ(from_window.size(), from_batch.size());
    for (std::size_t i = 0; i < from_window.size(); ++i)
        if (from_window[i].rfind("Run at ", 0) != 0) {
            EXPECT_EQ(from_window[i], from_batch[i]);
        }
}

TEST_F(compare_windows, compare_columns_by_position_and_a_new_table_2) {
    ccomp_request pair;
    pair.dbnum1 = dbnum1;
    pair.schema1 = db.schema1;
    pair.table1 = "other_type";
    pair.dbnum2 = dbnum2;
    pair.schema2 = db.schema2;
    pair.table2 = "other_type";
    compare_columns_window* c = show_compare_columns_window(pair, nullptr, false);
    ASSERT_NE(c, nullptr);
    platform::grid_model& g = c->sgcomp->model();
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(g.cell(1, 11), "type,len");
    EXPECT_EQ(g.cell_style(1, 2), "CompDiff");
    EXPECT_EQ(g.cell_style(1, 7), "CompDiff");
    EXPECT_EQ(g.cell(2, 11), "OK");
    EXPECT_FALSE(c->menprev->isEnabled() || c->mennext->isEnabled());

    // Table 2 typed into its box; then by name.
    c->txtfile1->setText("same");
    c->table2_typed();
    EXPECT_EQ(c->req.table2, "same");
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(g.cell(1, 11), "nulls");
    EXPECT_EQ(g.cell(2, 11), "name,len");
    c->optby1->setChecked(true);
    EXPECT_EQ(ccomp_by_last, 1);
    ASSERT_EQ(g.row_count(), 3);
    EXPECT_EQ(g.cell(1, 1), "id");
    EXPECT_EQ(g.cell(2, 6), "name");
    EXPECT_EQ(g.cell(2, 11), "Not in Tab1");
    EXPECT_EQ(g.cell(3, 1), "v");
    delete c;
}

TEST_F(compare_windows, the_explorer_opens_the_schema_compare_through_the_picker) {
    test_host host;
    scoped_host installed(host);
    if (db.pg) {
        open_schema_compare(dbnum1, "", "&Tables and Views", "");
        ASSERT_FALSE(host.messages().empty());
        EXPECT_EQ(host.messages().back(), "Select a Schema first");
        EXPECT_EQ(current_schema_compare_window(), nullptr);
    }
    std::string asked;
    set_schema_picker([&](int dbnum, const std::string& title, schema_pick& out) {
        asked = title;
        out = {dbnum2, db.schema2, "", ""};
        return dbnum == dbnum1;
    });
    open_schema_compare(dbnum1, db.schema1, "&Tables and Views", "oth");
    set_schema_picker(nullptr);
    EXPECT_EQ(asked, "Select Schema for compare");
    schema_compare_window* w = current_schema_compare_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(from_q(w->frmfrom->title()), "Comparing Tables and Views");
    EXPECT_EQ(from_q(w->cmbdbs->currentText()), db.dbs2);
    EXPECT_EQ(from_q(w->txtfilter->text()), "oth");
    w->comdoit->click();
    EXPECT_EQ(from_q(w->statmsg->text()), "3 tables compared. 0 differences found.");
    // A click on a status text longer than 30 characters shows it whole.
    std::vector<std::string> shown;
    set_msgbox_viewer([&shown](const viewer_request& r) { shown.push_back(r.text); });
    QTest::mouseClick(w->statmsg, Qt::LeftButton);
    w->statmsg->setText("short");
    QTest::mouseClick(w->statmsg, Qt::LeftButton);
    set_msgbox_viewer(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"3 tables compared. 0 differences found."}));
}

// A second compare asked for from the explorer while the window is open:
// the window shows what it then compares, the second request.
TEST_F(compare_windows, a_second_explorer_compare_shows_what_it_compares) {
    test_host host;
    scoped_host installed(host);
    pick_the_second_schema();
    open_schema_compare(dbnum1, db.schema1, "&Tables and Views", "oth");
    schema_compare_window* w = current_schema_compare_window();
    ASSERT_NE(w, nullptr);
    w->optfull->setChecked(true);
    w->comdoit->click();
    EXPECT_EQ(from_q(w->statmsg->text()), "3 tables compared. 3 differences found.");
    open_schema_compare(dbnum1, db.schema1, "&Tables and Views", "");
    set_schema_picker(nullptr);
    ASSERT_EQ(current_schema_compare_window(), w);
    EXPECT_EQ(from_q(w->txtfilter->text()), "");
    EXPECT_TRUE(w->optfast->isChecked());
    EXPECT_EQ(w->batch_statement().find(",filter="), std::string::npos) << w->batch_statement();
    w->comdoit->click();
    EXPECT_EQ(from_q(w->statmsg->text()), "9 tables compared. 2 differences found.");
}

// Tools > Simple Compare > "Compare all tables in schema" in the explorer:
// the object type is the tree's type entry, the schema the selected schema
// node (where the DBMS has schemas).
TEST_F(compare_windows, the_explorer_command_compares_the_selected_schema) {
    test_host host;
    scoped_host installed(host);
    pick_the_second_schema();
    auto* explorer = new explorer_window(dbnum1);
    explorer->Form_Load();
    explorer->show();
    const QList<QTreeWidgetItem*> found =
        explorer->tv->findItems("Tables and Views", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    QTreeWidgetItem* node = found[0];
    emit explorer->tv->itemClicked(node, 0);
    if (db.pg) {
        QTreeWidgetItem* schema = nullptr;
        for (int i = 0; i < node->childCount(); ++i)
            if (from_q(node->child(i)->text(0)) == db.schema1) schema = node->child(i);
        ASSERT_NE(schema, nullptr);
        explorer->tv->setCurrentItem(schema);
        emit explorer->tv->itemClicked(schema, 0);
    }
    QAction* command = nullptr;
    for (QAction* a : explorer->findChildren<QAction*>())
        if (a->text() == "Compare &all tables in schema") command = a;
    ASSERT_NE(command, nullptr);
    command->trigger();
    set_schema_picker(nullptr);
    schema_compare_window* w = current_schema_compare_window();
    ASSERT_NE(w, nullptr) << join_lines(host.messages());
    EXPECT_EQ(from_q(w->frmfrom->title()), "Comparing Tables and Views");
    EXPECT_EQ(from_q(w->frmto->title()), "To Tables and Views");
    w->optfull->setChecked(true);
    w->optcolname->setChecked(true);
    w->comdoit->click();
    EXPECT_EQ(from_q(w->statmsg->text()), "9 tables compared. 6 differences found.");
    EXPECT_EQ(grid(w).row_count(), 9);
    EXPECT_EQ(grid(w).cell(1, 1), "aa");
    delete w;
    explorer->close();
    delete explorer;
}

// On MariaDB a table typed with the name of another database is that
// database's table: the Data Compare window shows its key, not the key of
// the table of the same name in the connection's own database, whether the
// database is typed bare or in quotes.
TEST_F(compare_windows, a_table_of_another_database_shows_its_own_key) {
    if (!db.mariadb) GTEST_SKIP() << "two databases on one connection are MariaDB's";
    // Whole-database compares of the other cases must not meet these tables.
    struct drop_tables {
        const std::vector<std::string>& conn_strs;
        ~drop_tables() {
            for (const std::string& cs : conn_strs) native_query(cs, "drop table if exists dk");
        }
    } dropped{db.conn_strs};
    native_query(db.conn_strs[0],
                 "drop table if exists dk; create table dk (id int primary key, a int, b int)");
    native_query(db.conn_strs[1],
                 "drop table if exists dk; create table dk (id int, a int, "
                 "b int, primary key (b, a))");
    std::string other = native_query(db.conn_strs[1], "select database()");
    other.erase(other.find_last_not_of("\r\n") + 1);
    data_compare_window* w = show_data_compare_window();
    w->cmbdbs[0]->setCurrentText(to_q(db.dbs1));
    QLineEdit* box = w->txttab[0];
    const auto key_of = [&](const std::string& typed) {
        box->setText(to_q(typed));
        box->setModified(true);
        emit box->editingFinished();
        return from_q(w->txtpk[0]->text());
    };
    EXPECT_EQ(key_of("dk"), "id");
    EXPECT_EQ(key_of(other + ".dk"), "b,a");
    EXPECT_EQ(key_of("`" + other + "`.dk"), "b,a");
    EXPECT_EQ(key_of("`" + other + "`.`dk`"), "b,a");
    delete w;
}

// A resync script makes side 2 like side 1 where side 2's column is
// narrower than side 1's: run by Run Script from the Data Compare window on
// a MariaDB session whose sql_mode is lenient, each statement that would
// store a value clipped fails with the server's error, and the mariadb
// client finds side 2 as it was. The session keeps its own mode after.
TEST_F(compare_windows, a_resync_script_on_a_lenient_session_stores_no_clipped_value) {
    if (!db.mariadb) GTEST_SKIP() << "a lenient sql_mode is MariaDB's";
    struct drop_tables {
        const std::vector<std::string>& conn_strs;
        ~drop_tables() {
            for (const std::string& cs : conn_strs) native_query(cs, "drop table if exists rz");
        }
    } dropped{db.conn_strs};
    test_host host;
    scoped_host installed(host);
    ASSERT_EQ(execute_direct(dbnum2, "set session sql_mode = ''", false, false, false), "");
    const std::string spec = dir_.file("spec.txt"), script = dir_.file("resync.sql");
    write_file_bytes(spec, "--vyx datacomp,tab1=rz,dbs1=" + db.dbs1 + ",pk1=(id),tab2=rz,dbs2=" +
                               db.dbs2 + ",pk2=(id),genscript=2,genfile=" + script + "\r\n");
    for (const clipped_value& c : clipped_values) {
        SCOPED_TRACE(c.name);
        const std::string table =
            "drop table if exists rz; create table rz (id int primary key, c ";
        native_query(db.conn_strs[0],
                     table + c.wider + "); insert into rz values (1, " + c.clipped_literal() + ")");
        native_query(db.conn_strs[1], table + c.type + ")");
        data_compare_window* w = show_data_compare_window();
        ASSERT_EQ(w->open_spec(spec), "");
        QTest::mouseClick(w->comcompare, Qt::LeftButton);
        ASSERT_TRUE(w->comrun->isEnabled()) << from_q(w->statmsg->text());
        QTest::mouseClick(w->comrun, Qt::LeftButton);
        QPointer<run_window> run = run_window::instance(false);
        ASSERT_FALSE(run.isNull());
        QTest::mouseClick(run->comrun, Qt::LeftButton);
        const std::vector<std::string> outcomes = run_outcomes(run->script());
        // The script's heading (the session's time zone), then the insert.
        ASSERT_EQ(outcomes.size(), 2u) << read_file_bytes(script);
        EXPECT_EQ(outcomes[0], "OK");
        EXPECT_NE(outcomes[1].find(c.error), std::string::npos) << outcomes[1];
        EXPECT_EQ(native_query(db.conn_strs[1], "select count(*) from rz"), "0\n");
        form_unloaded(run);
        delete run;
        delete w;
    }
    std::int32_t rows = 0;
    int cols = 0;
    bool ok = false;
    const std::string mode = disp_colinfo_string(dbnum2, "select concat('mode=', @@sql_mode)",
                                                 nullptr, {}, rows, cols, ok, false);
    EXPECT_TRUE(ok);
    EXPECT_EQ(mode.substr(0, mode.find('\x01')), "mode=");
}

}  // namespace
}  // namespace vyx::test
