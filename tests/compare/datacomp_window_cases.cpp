// The Data Compare window driven as a user drives it, offscreen: a spec
// fills the controls, Compare fills both grids, Find Next goes through the
// differences, a double click shows the detail, the script remembers its
// connection, and controls that cannot be used stop the compare first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "catalog/keys_odbc.h"
#include "catalog/primary_key.h"
#include "catalog/services.h"
#include "catalog/sysq_run.h"
#include "compare/compare_detail_window.h"
#include "compare/compare_results_window.h"
#include "compare/data_compare_window.h"
#include "compare/datacomp_grids.h"
#include "compare/datacomp_options.h"
#include "compare/select_result_dialog.h"
#include "compare_fixture.h"
#include "connect/sign_on.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/pick_values.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "datacomp_db.h"
#include "datawin/data_display_window.h"
#include "datawin/grd_file.h"
#include "odbc/odbc_state.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "stmttools/run_window.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

class datacomp_window : public datacomp_test {
  protected:
    void SetUp() override {
        datacomp_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string ddl =
            "create table {T}w (id integer not null primary key, name varchar(20))";
        make_sides({ddl, "insert into {T}w values (1,'a'), (2,'b'), (3,'c')"},
                   {ddl, "insert into {T}w values (1,'a'), (2,'B2'), (4,'d')"});
        sign_on();
        // The key slot outlives a test: each starts with none looked up.
        clear_primary_key_cache();
    }
    // Signs the sides on in this process (a batch run closes them).
    void sign_on() {
        batch_mode = false;
        catalog_via_odbc = "Y";
        alloc_henv();
        for (std::size_t i = 0; i < db.conn_strs.size(); ++i) {
            do_conn_args a;
            a.dbnum = static_cast<int>(i) + 1;
            a.conn_str = db.conn_strs[i];
            a.dsn = db.dbs1;
            ASSERT_EQ(do_conn(a).message(), "");
        }
    }
    void TearDown() override {
        delete current_data_compare_window();
        for (int d = 1; d <= 2; ++d)
            if (conns[d].hdbc) close_connection(d);
        datacomp_test::TearDown();
    }
    // Runs sql on a side through its database's own client; what it printed.
    std::string on_side(int side, const std::string& sql) {
        const std::size_t i =
            std::min<std::size_t>(static_cast<std::size_t>(side - 1), db.conn_strs.size() - 1);
        return native_query(db.conn_strs[i], side_text(side, sql));
    }
    // The window with a spec that compares table on both sides by id and
    // writes the script for side 2, with more keys after it.
    data_compare_window* open_table_spec(const std::string& table, const std::string& more) {
        const std::string spec = dir_.file("spec.txt");
        test::write_file_bytes(spec, "--vyx datacomp,tab1=" + tab(1, table) + ",dbs1=" + db.dbs1 +
                                         ",pk1=(id),tab2=" + tab(2, table) + ",dbs2=" + db.dbs2 +
                                         ",pk2=(id),genscript=2,genfile=" + script + more + "\r\n");
        data_compare_window* w = show_data_compare_window();
        EXPECT_EQ(w->open_spec(spec), "");
        return w;
    }
    test_host host_;
    scoped_host scope_{host_};
};

TEST_P(datacomp_window, a_spec_fills_the_controls_and_compare_fills_both_grids) {
    const std::string spec = dir_.file("spec.txt");
    test::write_file_bytes(spec, "--vyx datacomp,tab1=" + tab(1, "w") + ",dbs1=" + db.dbs1 +
                                     ",pk1=(id),tab2=" + tab(2, "w") + ",dbs2=" + db.dbs2 +
                                     ",pk2=(id),genscript=2,genfile=" + script +
                                     ",rptfile=" + report + ",showdiff=y\r\n");
    data_compare_window* w = show_data_compare_window();
    ASSERT_EQ(w->open_spec(spec), "");
    EXPECT_EQ(from_q(w->txttab[1]->text()), tab(2, "w"));
    EXPECT_EQ(from_q(w->cmbdbs[1]->currentText()), db.dbs2);
    EXPECT_TRUE(w->optgen[2]->isChecked());
    // Read from a file ending with a line end, the last value holds.
    EXPECT_TRUE(w->chkshowdiff->isChecked());
    w->chkshowdiff->setChecked(false);

    w->comcompare->click();
    EXPECT_EQ(from_q(w->statmsg->text())
                  .rfind("Compare completed. 4 rows compared. 3 differences found.", 0),
              0u)
        << from_q(w->statmsg->text());
    const platform::grid_model& g1 = w->sg[0]->model();
    const platform::grid_model& g2 = w->sg[1]->model();
    ASSERT_EQ(g1.row_count(), 4);
    ASSERT_EQ(g2.row_count(), 4);
    std::vector<std::string> statuses;
    for (std::int32_t r = 1; r <= 4; ++r) statuses.push_back(row_status(g1, r));
    EXPECT_EQ(statuses, (std::vector<std::string>{"ok", "notok", "tab1", "tab2"}));
    // The status column says what the row's status means.
    std::vector<std::string> status_cells;
    for (std::int32_t r = 1; r <= 4; ++r) status_cells.emplace_back(g1.cell(r, 1));
    EXPECT_EQ(status_cells, (std::vector<std::string>{"OK", "Rows are different",
                                                      "Row not in table 2", "Row not in table 1"}));
    EXPECT_EQ(g1.cell(2, 3), "b");
    EXPECT_EQ(g2.cell(2, 2), "B2");
    EXPECT_EQ(g1.cell_style(2, 3), "celldiff");
    EXPECT_EQ(g2.cell_style(2, 2), "celldiff");
    EXPECT_EQ(g1.cell_style(2, 2), "");
    EXPECT_EQ(g2.cell(3, 1), "");
    // Each grid names its side; the status column is headed "OK?"; the key
    // columns (id) take the grid's frozen look, the others the plain one.
    EXPECT_EQ(g1.appearance().caption, tab(1, "w") + " in database " + db.dbs1);
    EXPECT_EQ(g2.appearance().caption, tab(2, "w") + " in database " + db.dbs2);
    EXPECT_EQ(g1.column(1).caption, "OK?");
    const platform::grid_style* frozen = g1.style(platform::style_name::frozen);
    ASSERT_NE(frozen, nullptr);
    struct key_case {
        const platform::grid_model* grid;
        std::int32_t col;
        bool key;
    };
    for (const key_case& k : {key_case{&g1, 2, true}, key_case{&g1, 3, false},
                              key_case{&g2, 1, true}, key_case{&g2, 2, false}}) {
        const platform::grid_column& c = k.grid->column(k.col);
        SCOPED_TRACE(c.caption);
        EXPECT_FALSE(c.style.font.bold.value_or(false));
        EXPECT_EQ(c.style.back == frozen->back, k.key);
    }

    // Find Next goes from one difference to the next.
    std::vector<std::int32_t> visited;
    while (w->find_next()) visited.push_back(g1.current_row());
    EXPECT_EQ(visited, (std::vector<std::int32_t>{2, 3, 4}));

    // The detail of the changed pair.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<compare_detail_window*>(top)) {
                shown = true;
                EXPECT_EQ(d->diff_pos, 2);  // b / B2 without regard to case
                EXPECT_EQ(from_q(d->unival[1]->toPlainText()), "B2");
                d->accept();
            }
    });
    w->show_detail(0, 2, 3);
    EXPECT_TRUE(shown);

    // The script belongs to the connection of side 2; once the boxes say
    // otherwise it is no longer offered against either side.
    EXPECT_EQ(w->script_file, script);
    EXPECT_EQ(w->script_dbnum, GetParam() ? 2 : 1);
    w->optgen[1]->setChecked(true);
    EXPECT_EQ(w->script_dbnum, 0);
    EXPECT_FALSE(w->comrun->isEnabled());
}

TEST_P(datacomp_window, controls_that_cannot_be_used_stop_before_anything_is_copied) {
    data_compare_window* w = show_data_compare_window();
    datacomp_defaults();
    datacomp_opts.side[0].cols = "keep";
    for (QComboBox* c : w->cmbdbs) c->setCurrentIndex(0);
    w->txttab[0]->setText(to_q(tab(1, "w")));
    w->txttab[1]->setText(to_q(tab(2, "w")));
    for (QLineEdit* k : w->txtpk) k->setText("id");
    w->set_column_grid(0, "id");
    w->txtdelay->setText("soon");
    EXPECT_EQ(w->controls_to_opts(),
              "The two pass delay must be a whole number of seconds (0 to 32767)");
    EXPECT_EQ(datacomp_opts.side[0].cols, "keep");
    w->txtdelay->setText("0");
    EXPECT_EQ(w->controls_to_opts(), "");
    EXPECT_EQ(datacomp_opts.side[0].cols, "id");
}

// A table typed into a side's box, as the user leaves the box.
void type_table(data_compare_window* w, int side, const std::string& name) {
    QLineEdit* box = w->txttab[static_cast<std::size_t>(side)];
    box->setText(to_q(name));
    box->setModified(true);
    emit box->editingFinished();
}

std::vector<std::string> column_texts(const platform::grid_model& g, std::int32_t col) {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= g.row_count(); ++r) out.emplace_back(g.cell(r, col));
    return out;
}

std::vector<std::string> row_styles(const platform::grid_model& g) {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= g.row_count(); ++r) out.emplace_back(g.row_style(r));
    return out;
}

// The Columns tab: a table typed in lists its columns with its key ticked;
// the Compare-to rows are lined up with Insert and Delete Entry, and the
// pairing is what the compare gets.
TEST_P(datacomp_window, the_column_grids_pair_the_columns_of_the_two_sides) {
    data_compare_window* w = show_data_compare_window();
    w->cmbdbs[0]->setCurrentText(to_q(db.dbs1));
    w->cmbdbs[1]->setCurrentText(to_q(db.dbs2));
    type_table(w, 0, tab(1, "w"));
    type_table(w, 1, tab(2, "w"));
    const platform::grid_model& c1 = w->sgcols[0]->model();
    const platform::grid_model& c2 = w->sgcols[1]->model();
    EXPECT_EQ(column_texts(c1, 3), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(column_texts(c1, 1), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(column_texts(c1, 2), (std::vector<std::string>{"1", "1"}));
    EXPECT_FALSE(c1.cell(2, 4).empty());
    EXPECT_EQ(from_q(w->txtpk[0]->text()), "id");
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "id");
    EXPECT_EQ(c1.appearance().caption, tab(1, "w") + " in database " + db.dbs1);
    EXPECT_TRUE(c2.column(2).hidden);

    // A blank entry before "id" on the Compare-to side: the first pair is
    // not compared, "name" pairs with "id", and the last row has no partner.
    w->sgcols[1]->model().set_current(1, 3);
    w->cominsert[0]->click();
    EXPECT_EQ(column_texts(c2, 3), (std::vector<std::string>{"", "id", "name"}));
    EXPECT_EQ(column_texts(c1, 2), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(row_styles(c1), (std::vector<std::string>{"notcomp", ""}));
    EXPECT_EQ(row_styles(c2), (std::vector<std::string>{"notcomp", "", "notcomp"}));
    std::string cols1, cols2;
    w->column_lists(cols1, cols2);
    EXPECT_EQ(cols1, "*id,name");
    EXPECT_EQ(cols2, "*,id");

    // Deleted again, and the pair ticked again: the columns pair by row.
    w->sgcols[1]->model().set_current(1, 3);
    w->cominsert[1]->click();
    w->sgcols[0]->model().set_cell(1, 2, "1");
    emit w->sgcols[0]->after_edit(1, 2);
    EXPECT_EQ(row_styles(c1), (std::vector<std::string>{"", ""}));
    // A tick in "Key" makes the key list.
    w->sgcols[0]->model().set_cell(2, 1, "1");
    emit w->sgcols[0]->after_edit(2, 1);
    EXPECT_EQ(from_q(w->txtpk[0]->text()), "id,name");
    w->sgcols[0]->model().set_cell(2, 1, "0");
    emit w->sgcols[0]->after_edit(2, 1);
    EXPECT_EQ(from_q(w->txtpk[0]->text()), "id");

    // The pairing and the Order By masks go to the compare and come back.
    w->txtorder[0]->setText("upper(:)");
    ASSERT_EQ(w->controls_to_opts(), "");
    EXPECT_EQ(datacomp_opts.side[0].cols, "id,name");
    EXPECT_EQ(datacomp_opts.side[1].cols, "id,name");
    EXPECT_EQ(datacomp_opts.side[0].orderby, "upper(:)");
    datacomp_opts.side[0].cols = "id,*name";
    datacomp_opts.side[1].orderby = "lower(:)";
    w->opts_to_controls();
    EXPECT_EQ(column_texts(c1, 2), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(column_texts(c1, 1), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(c1.cell(1, 4), "");
    EXPECT_EQ(from_q(w->txtorder[1]->text()), "lower(:)");
    w->comcompare->click();
    EXPECT_EQ(from_q(w->statmsg->text()).rfind("Compare completed. 4 rows compared.", 0), 0u)
        << from_q(w->statmsg->text());
    // "name" carried but not compared: only rows on one side differ.
    EXPECT_EQ(row_status(w->sg[0]->model(), 2), "ok");

    // Refresh Cols lists the columns again and keeps the key.
    w->comref[0]->click();
    EXPECT_EQ(column_texts(c1, 2), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(column_texts(c1, 1), (std::vector<std::string>{"1", "0"}));
}

TEST_P(datacomp_window, a_stored_column_list_keeps_quoted_names_whole) {
    data_compare_window* w = show_data_compare_window();
    // A doubled quote in a quoted name is one quote of the column's name.
    w->set_column_grid(0, "a, *b, \"c,d\", \"x\"\"y\"");
    const platform::grid_model& c1 = w->sgcols[0]->model();
    EXPECT_EQ(column_texts(c1, 3), (std::vector<std::string>{"a", "b", "c,d", "x\"y"}));
    EXPECT_EQ(column_texts(c1, 2), (std::vector<std::string>{"1", "0", "1", "1"}));
    w->set_pks_in_column_grid(0, "(\"c,d\", a, \"x\"\"y\")");
    EXPECT_EQ(column_texts(c1, 1), (std::vector<std::string>{"1", "0", "1", "1"}));
}

// Which boxes each option enables.
TEST_P(datacomp_window, the_script_report_and_separate_file_boxes_follow_their_options) {
    data_compare_window* w = show_data_compare_window();
    struct state_case {
        int gen;
        bool sep, rpt;
        bool genfile, sepfiles, rptfile;
    };
    for (const state_case& c : {state_case{0, true, false, false, false, false},
                                state_case{1, false, true, true, false, true},
                                state_case{2, true, false, true, true, false}}) {
        SCOPED_TRACE(c.gen);
        w->optgen[static_cast<std::size_t>(c.gen)]->setChecked(true);
        w->chksepfiles->setChecked(c.sep);
        w->chkrpt->setChecked(c.rpt);
        EXPECT_EQ(w->txtgenfile->isEnabled(), c.genfile);
        EXPECT_EQ(w->chksepfiles->isEnabled(), c.genfile);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(w->txtgensep[i]->isEnabled(), c.sepfiles);
            EXPECT_EQ(w->comsepview[i]->isEnabled(), c.sepfiles);
        }
        EXPECT_EQ(w->txtrptfile->isEnabled(), c.rptfile);
        EXPECT_EQ(w->chkrptshow->isEnabled(), c.rptfile);
    }
    // Two-pass takes the difference file with it, both ways.
    w->chktwopass->setChecked(true);
    EXPECT_TRUE(w->chkgendiff->isChecked());
    EXPECT_TRUE(w->txtdelay->isEnabled());
    w->chktwopass->setChecked(false);
    EXPECT_FALSE(w->chkgendiff->isChecked());
    // The separate files are stored and their View buttons open them.
    w->txtgensep[1]->setText(to_q(dir_.file("inserts.sql")));
    w->comsepview[1]->click();
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), "File " + dir_.file("inserts.sql") + " does not exist");
    host_.file_choices.push_back(file_dialog_answer{dir_.file("updates.sql"), 1});
    w->comfsel[2]->click();
    EXPECT_EQ(from_q(w->txtgensep[0]->text()), dir_.file("updates.sql"));
}

// Compares the w tables of the fixture through a spec, showing every row.
data_compare_window* compare_w(datacomp_test& t, const std::string& spec_path,
                               const std::string& db1, const std::string& db2,
                               const std::string& table = "w") {
    test::write_file_bytes(spec_path, "--vyx datacomp,tab1=" + t.tab(1, table) + ",dbs1=" + db1 +
                                          ",pk1=(id),tab2=" + t.tab(2, table) + ",dbs2=" + db2 +
                                          ",pk2=(id)\r\n");
    data_compare_window* w = show_data_compare_window();
    EXPECT_EQ(w->open_spec(spec_path), "");
    w->comcompare->click();
    return w;
}

// Run Script shows the Run window with the script's statements; its Run
// makes side 2 like side 1, and each statement's outcome is in the grid.
// Before, the script was loaded into a Run window that never showed.
TEST_P(datacomp_window, run_script_shows_the_run_window_and_its_run_changes_the_data) {
    const std::string spec = dir_.file("spec.txt");
    test::write_file_bytes(spec, "--vyx datacomp,tab1=" + tab(1, "w") + ",dbs1=" + db.dbs1 +
                                     ",pk1=(id),tab2=" + tab(2, "w") + ",dbs2=" + db.dbs2 +
                                     ",pk2=(id),genscript=2,genfile=" + script + "\r\n");
    data_compare_window* w = show_data_compare_window();
    ASSERT_EQ(w->open_spec(spec), "");
    QTest::mouseClick(w->comcompare, Qt::LeftButton);
    ASSERT_TRUE(w->comrun->isEnabled()) << from_q(w->statmsg->text());
    QTest::mouseClick(w->comrun, Qt::LeftButton);
    QPointer<run_window> run = run_window::instance(false);
    ASSERT_FALSE(run.isNull());
    EXPECT_TRUE(run->isVisible());
    const platform::grid_model& log = run->sglog->model();
    EXPECT_EQ(log.row_count(), 3);  // an update, an insert and a delete
    QTest::mouseClick(run->comrun, Qt::LeftButton);
    EXPECT_EQ(run->status_text_now(), "Completed processing 3 statements");
    EXPECT_EQ(run->script().outcomes, "YYY");
    const std::string side2 = db.conn_strs.back();
    EXPECT_EQ(native_query(side2, "select id, name from " + tab(2, "w") + " order by id"),
              "1|a\n2|b\n3|c\n");
    QTest::mouseClick(w->comcompare, Qt::LeftButton);
    EXPECT_EQ(
        from_q(w->statmsg->text()).rfind("Compare completed. 3 rows compared. 0 differences", 0),
        0u)
        << from_q(w->statmsg->text());
    form_unloaded(run);
    delete run;
}

// A compare's script is made for the tables, keys, columns and options it
// compared. Changed afterwards, View Script and Run Script stayed on and
// ran that script: against tables the window no longer showed. Each
// change of what is compared turns both off, until the next compare
// writes a script for what the window shows.
TEST_P(datacomp_window, a_change_of_what_is_compared_forgets_the_last_script) {
    on_side(1, "create table {T}w2 (id integer not null primary key, name varchar(20))");
    on_side(2, "create table {T}w2 (id integer not null primary key, name varchar(20))");
    const auto type_into = [](QLineEdit* box, const std::string& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, to_q(text));
        QTest::keyClick(box, Qt::Key_Return);
    };
    const struct {
        const char* change;
        std::function<void(data_compare_window&)> make;
    } changes[] = {
        {"another table typed in",
         [&](data_compare_window& w) { type_into(w.txttab[1], tab(2, "w2")); }},
        {"another key typed in", [&](data_compare_window& w) { type_into(w.txtpk[1], "name"); }},
        {"a query ticked",
         [](data_compare_window& w) { QTest::mouseClick(w.chkquery[0], Qt::LeftButton); }},
        {"an option ticked",
         [](data_compare_window& w) { QTest::mouseClick(w.chkcase, Qt::LeftButton); }},
        {"another script kind",
         [](data_compare_window& w) { QTest::mouseClick(w.optgen[1], Qt::LeftButton); }},
        {"the columns read again",
         [](data_compare_window& w) { QTest::mouseClick(w.comref[1], Qt::LeftButton); }},
        {"another connection chosen",
         [](data_compare_window& w) {
             w.cmbdbs[1]->setCurrentIndex(w.cmbdbs[1]->currentIndex() == 0 ? 1 : 0);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        data_compare_window* w = open_table_spec("w", "");
        QTest::mouseClick(w->comcompare, Qt::LeftButton);
        ASSERT_TRUE(w->comrun->isEnabled()) << from_q(w->statmsg->text());
        ASSERT_TRUE(w->comview->isEnabled());
        c.make(*w);
        EXPECT_FALSE(w->comview->isEnabled());
        EXPECT_FALSE(w->comrun->isEnabled());
        w->run_script();
        EXPECT_EQ(run_window::instance(false), nullptr) << "the old script went to the Run window";
        delete w;
    }
    // Nothing of the old script ran; a new compare gives a script again.
    EXPECT_EQ(on_side(2, "select id, name from {T}w order by id"), "1|a\n2|B2\n4|d\n");
    data_compare_window* w = open_table_spec("w", "");
    QTest::mouseClick(w->comcompare, Qt::LeftButton);
    EXPECT_TRUE(w->comrun->isEnabled());
    EXPECT_TRUE(w->comview->isEnabled());
}

// What the user sets in Options while a compare runs (the Options window's
// OK, from the events the compare lets run) holds from the next compare
// on: the running one quotes the names of its whole script, and shows NULL
// in its whole report, as it began.
TEST_P(datacomp_window, a_compare_writes_by_the_options_it_started_with) {
    const int rows = 300;
    std::string values1, values2;
    std::vector<std::string> expected_script, expected_report;
    for (int i = 1; i <= rows; ++i) {
        const std::string id = std::to_string(i);
        const bool null2 = i % 100 == 0;
        values1 += (i > 1 ? ", (" : "(") + id + ", 'n" + id + "')";
        values2 += (i > 1 ? ", (" : "(") + id + (null2 ? ", NULL)" : ", 'x" + id + "')");
        expected_script.push_back("update " + tab(2, "m") + " set name='n" + id +
                                  "' where id=" + id + ";");
        expected_report.push_back("STATUS=Rows are different KEY=" + id);
        expected_report.push_back("column=name,value1='n" + id + "',value2='" +
                                  (null2 ? "(null)" : "x" + id) + "'");
    }
    on_side(1, "create table {T}m (id integer not null primary key, name varchar(20))");
    on_side(2, "create table {T}m (id integer not null primary key, name varchar(20))");
    on_side(1, "insert into {T}m values " + values1);
    on_side(2, "insert into {T}m values " + values2);

    struct options_window_host : test_host {
        data_compare_window* window = nullptr;
        bool changed = false;
        void pump_events() override {
            ++pumps;
            // Once the compare reads the rows of both sides.
            if (!window || changed ||
                from_q(window->statmsg->text()).rfind("Running compare", 0) != 0)
                return;
            changed = true;
            // The Options window's OK.
            quote_names = 1;
            null_text = "-";
            unicode_on = !unicode_on;
        }
    } host;
    scoped_host installed(host);
    const int saved_quote = quote_names;
    const std::string saved_null = null_text;
    const bool saved_unicode = unicode_on;
    quote_names = 0;
    null_text.clear();
    data_compare_window* w = open_table_spec("m", ",rptfile=" + report);
    host.window = w;
    w->comcompare->click();
    quote_names = saved_quote;
    null_text = saved_null;
    unicode_on = saved_unicode;
    EXPECT_TRUE(host.changed);
    EXPECT_EQ(from_q(w->statmsg->text())
                  .rfind("Compare completed. 300 rows compared. 300 differences found.", 0),
              0u)
        << from_q(w->statmsg->text());
    EXPECT_EQ(file_lines(script), expected_script);
    std::vector<std::string> body;
    for (const std::string& l : file_lines(report))
        if (l.rfind("STATUS=", 0) == 0 || l.rfind("column=", 0) == 0) body.push_back(l);
    EXPECT_EQ(body, expected_report);
    // The target's own client runs the script: side 2 is then side 1.
    native_apply(db.conn_strs.back(), script);
    EXPECT_EQ(native_query(db.conn_strs.back(),
                           "select count(*) from " + tab(2, "m") + " where name = 'n' || id"),
              std::to_string(rows) + "\n");
}

// The options of how the grids show a table (Exclude LOBs, Show ROWID) are
// not the compare's: it compares and scripts the values the table holds.
// With Exclude LOBs a blob that differed compared equal, and the script
// wrote the text "(LOB value, not displayed)" into the target's blobs; with
// Show ROWID the compare on PostgreSQL selected an "oid" its tables lack.
TEST_P(datacomp_window, a_compare_reads_the_values_whatever_the_grids_show_of_a_table) {
    const auto bytes = [this](const std::string& hex) {
        return db.pg ? "'\\x" + hex + "'::bytea" : "X'" + hex + "'";
    };
    const std::string ddl = "create table {T}lb (id integer not null primary key, data " +
                            std::string(db.pg ? "bytea" : "blob") + ")";
    const std::string read_back =
        db.pg ? "select id, upper(encode(data, 'hex')) from {T}lb order by id"
              : "select id, hex(data) from {T}lb order by id";
    struct option_case {
        const char* name;
        bool* option;
    };
    for (const option_case& c :
         {option_case{"exclude_lobs", &exclude_lobs}, option_case{"show_rowid", &show_rowid}}) {
        SCOPED_TRACE(c.name);
        for (int side : {1, 2}) {
            on_side(side, "drop table if exists {T}lb");
            on_side(side, ddl);
        }
        on_side(1,
                "insert into {T}lb values (1, " + bytes("0102") + "), (2, " + bytes("0304") + ")");
        on_side(2, "insert into {T}lb values (1, " + bytes("0109") + ")");
        std::remove(script.c_str());
        data_compare_window* w = open_table_spec("lb", "");
        *c.option = true;
        w->comcompare->click();
        *c.option = false;
        EXPECT_EQ(from_q(w->statmsg->text())
                      .rfind("Compare completed. 2 rows compared. 2 differences found.", 0),
                  0u)
            << from_q(w->statmsg->text());
        // The target's own client runs the script: side 2 is then side 1.
        if (file_len(script) > 0) native_apply(db.conn_strs.back(), script);
        EXPECT_EQ(on_side(2, read_back), "1|0102\n2|0304\n");
        // A grid that shows the table the compare read shows it as the
        // option says.
        *c.option = true;
        const int dbnum = GetParam() ? 2 : 1;
        std::string catalog;
        const table_columns shown = get_colinfo(dbnum, tab(2, "lb"), "", "", catalog, "", "",
                                                sysq_ui{}, false, false, false, "");
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.selsql,
                  gen_tabsql(user_catalog_rules(), dbnum, shown.cols, shown.qualname, false, "T"));
        *c.option = false;
    }
}

// A move to another row of one result grid, by a click on any of its cells
// (the status column and a column not compared among them) or by a key,
// brings the other grid to the same row; "1 difference" is singular.
TEST_P(datacomp_window, the_other_result_grid_follows_a_click_or_key_to_its_row) {
    const auto change = [this](int side, const std::string& sql) {
        const std::size_t i =
            std::min<std::size_t>(static_cast<std::size_t>(side - 1), db.conn_strs.size() - 1);
        native_query(db.conn_strs[i], side_text(side, sql));
    };
    change(2, "update {T}w set name = 'b' where id = 2");
    data_compare_window* w = compare_w(*this, dir_.file("spec.txt"), db.dbs1, db.dbs2);
    EXPECT_EQ(
        from_q(w->statmsg->text()).rfind("Compare completed. 4 rows compared. 2 differences", 0),
        0u)
        << from_q(w->statmsg->text());
    w->ss->setCurrentIndex(3);
    w->resize(1000, 700);
    w->show();
    QApplication::processEvents();
    platform::grid_model& g1 = w->sg[0]->model();
    platform::grid_model& g2 = w->sg[1]->model();
    const auto click = [](platform::grid_widget* g, std::int32_t row, std::int32_t col) {
        platform::grid_table_view* v = g->table();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->index_of(row, col)).center());
    };
    // The row the user sees highlighted in a grid.
    const auto selected_row = [](platform::grid_widget* g) {
        const QModelIndexList cells = g->table()->selectionModel()->selectedIndexes();
        return cells.isEmpty() ? 0 : g->table()->adapter().model_row(cells.front().row());
    };
    const auto status = [w] { return from_q(w->statmsg->text()); };
    click(w->sg[0], 3, 1);  // the status column
    EXPECT_EQ(g2.current_row(), 3);
    EXPECT_EQ(selected_row(w->sg[1]), 3);
    click(w->sg[1], 2, 1);
    EXPECT_EQ(g1.current_row(), 2);
    EXPECT_EQ(selected_row(w->sg[0]), 2);
    const std::string on_row_2 = status();
    EXPECT_EQ(on_row_2.rfind("Value in table1 is ", 0), 0u) << on_row_2;
    // A key tells the value of the cell it moves to, as a click there does.
    QTest::keyClick(w->sg[1]->table(), Qt::Key_Down);
    EXPECT_EQ(g1.current_row(), 3);
    EXPECT_EQ(selected_row(w->sg[0]), 3);
    const std::string after_key = status();
    EXPECT_NE(after_key, on_row_2);
    click(w->sg[1], 3, 1);
    EXPECT_EQ(status(), after_key);
    QTest::keyClick(w->sg[0]->table(), Qt::Key_Down);
    EXPECT_EQ(g2.current_row(), 4);
    EXPECT_EQ(selected_row(w->sg[1]), 4);

    // One difference left: the count is singular.
    change(2, "delete from {T}w where id = 4; insert into {T}w values (3, 'c')");
    change(1, "update {T}w set name = 'x' where id = 1");
    QTest::mouseClick(w->comcompare, Qt::LeftButton);
    EXPECT_EQ(from_q(w->statmsg->text())
                  .rfind("Compare completed. 3 rows compared. 1 difference found.", 0),
              0u)
        << from_q(w->statmsg->text());
}

// Before a compare each side is checked whole (connection, table or
// query, key), then the script, report and two-pass boxes; the first thing
// missing is told, and a compare that may run says so.
TEST_P(datacomp_window, the_checks_before_a_compare_tell_the_first_thing_missing) {
    data_compare_window* w = show_data_compare_window();
    datacomp_defaults();
    for (QComboBox* c : w->cmbdbs) c->setCurrentIndex(0);
    for (QLineEdit* t : w->txttab) t->clear();
    for (QLineEdit* k : w->txtpk) k->clear();
    w->optgen[0]->setChecked(true);
    w->chkrpt->setChecked(false);
    w->chktwopass->setChecked(false);
    struct step {
        std::function<void()> fix;
        const char* message;
    };
    const std::vector<step> steps = {
        {[] {}, "Specify a Compare table"},
        {[&] { w->txttab[0]->setText(to_q(tab(1, "w"))); },
         "Specify unique key for Compare table/query"},
        {[&] { w->txtpk[0]->setText("id"); }, "Specify a Compare-to table"},
        {[&] {
             w->chkquery[1]->setChecked(true);
             w->txtquery[1]->setPlainText("Enter your query here");
         },
         "Specify a Compare-to query"},
        {[&] { w->txtquery[1]->setPlainText(to_q("select * from " + tab(2, "w"))); },
         "Specify unique key for Compare-to table/query"},
        {[&] {
             w->txtpk[1]->setText("id");
             w->optgen[2]->setChecked(true);
             w->txtgenfile->clear();
         },
         "Specify a file for Generate Script"},
        {[&] { w->txtgenfile->setText(to_q(script)); },
         "Cannot specify Generate Script when using a query"},
        {[&] {
             w->optgen[1]->setChecked(true);
             w->chkrpt->setChecked(true);
             w->txtrptfile->clear();
         },
         "Specify a Report file name"},
        {[&] {
             w->txtrptfile->setText(to_q(report));
             w->chktwopass->setChecked(true);
             w->chkgendiff->setChecked(false);
         },
         "When using Two Pass Compare, must also generate a Difference File"},
        {[&] { w->chktwopass->setChecked(false); }, ""},
    };
    for (const step& st : steps) {
        st.fix();
        EXPECT_EQ(w->check_ok(), st.message);
    }
    w->show_check();
    EXPECT_EQ(from_q(w->statmsg->text()), "Run Compare when ready");
    // A connection that is not signed on is named.
    w->cmbdbs[0]->setEditable(true);
    w->cmbdbs[0]->setEditText("gone_db");
    EXPECT_EQ(w->check_ok(), "You are not signed onto database gone_db");
}

// Compare clicked with the Compare-to query still empty: the message box
// and the status bar say so, the focus goes to that query box, and nothing
// is compared. Once the inputs are whole, View Compare Options shows the
// spec in the viewer under its caption.
TEST_P(datacomp_window, a_compare_without_its_query_puts_the_focus_in_the_query_box) {
    data_compare_window* w = show_data_compare_window();
    datacomp_defaults();
    for (QComboBox* c : w->cmbdbs) c->setCurrentIndex(0);
    w->optgen[0]->setChecked(true);
    w->chkrpt->setChecked(false);
    w->chktwopass->setChecked(false);
    w->txttab[0]->setText(to_q(tab(1, "w")));
    w->txtpk[0]->setText("id");
    if (!w->chkquery[1]->isChecked()) QTest::mouseClick(w->chkquery[1], Qt::LeftButton);
    ASSERT_TRUE(w->chkquery[1]->isChecked());
    w->txtquery[1]->clear();
    w->txtpk[1]->setText("id");
    w->txttab[0]->setFocus();
    host_.transcript.clear();
    QTest::mouseClick(w->comcompare, Qt::LeftButton);
    ASSERT_EQ(host_.messages(), std::vector<std::string>{"Specify a Compare-to query"});
    EXPECT_EQ(host_.transcript.back().icon, msg_icon::none);
    EXPECT_EQ(from_q(w->statmsg->text()), "Specify a Compare-to query");
    EXPECT_EQ(w->focusWidget(), w->txtquery[1]);
    EXPECT_EQ(w->sg[0]->model().row_count(), 0);
    EXPECT_TRUE(w->comcompare->isEnabled());

    QTest::keyClicks(w->txtquery[1], to_q("select * from " + tab(2, "w")));
    QAction* view = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == "View Compare Options") view = a;
    ASSERT_TRUE(view);
    std::vector<viewer_request> seen;
    set_msgbox_viewer([&](const viewer_request& r) { seen.push_back(r); });
    view->trigger();
    set_msgbox_viewer(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Compare Options");
    EXPECT_TRUE(seen[0].wrap);
    EXPECT_FALSE(seen[0].can_save);
    EXPECT_TRUE(seen[0].can_copy_sql);
    EXPECT_EQ(seen[0].dbnum, find_dbs(from_q(w->cmbdbs[0]->currentText())));
    EXPECT_NE(seen[0].text.find("--vyx datacomp"), std::string::npos) << seen[0].text;
    EXPECT_EQ(from_q(w->statmsg->text()), "Run Compare when ready");
}

// A table name typed into a side's box is shown, once the box is left, as
// the statements will use it.
TEST_P(datacomp_window, a_table_typed_in_is_shown_as_statements_use_it) {
    data_compare_window* w = show_data_compare_window();
    for (QComboBox* c : w->cmbdbs) c->setCurrentIndex(0);
    QLineEdit* box = w->txttab[0];
    box->setText("  " + to_q(tab(1, "w")) + " ");
    box->setModified(true);
    emit box->editingFinished();
    EXPECT_EQ(from_q(box->text()), tab(1, "w"));
}

// View Script names in its title the connection the script would change.
TEST_P(datacomp_window, the_script_viewer_names_the_connection_it_runs_against) {
    data_compare_window* w = show_data_compare_window();
    const std::string spec = dir_.file("spec2.txt");
    test::write_file_bytes(spec, "--vyx datacomp,tab1=" + tab(1, "w") + ",dbs1=" + db.dbs1 +
                                     ",pk1=(id),tab2=" + tab(2, "w") + ",dbs2=" + db.dbs2 +
                                     ",pk2=(id),genscript=2,genfile=" + script + "\r\n");
    ASSERT_EQ(w->open_spec(spec), "");
    w->comcompare->click();
    ASSERT_TRUE(w->comview->isEnabled());
    std::vector<viewer_request> seen;
    set_msgbox_viewer([&](const viewer_request& r) { seen.push_back(r); });
    w->comview->click();
    set_msgbox_viewer(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Synchronization script (note: this will run against " +
                                   conns[w->script_dbnum].conn_name + ")");
    EXPECT_FALSE(seen[0].wrap);
    EXPECT_TRUE(seen[0].can_save);
    EXPECT_TRUE(seen[0].can_copy_sql);
    EXPECT_EQ(seen[0].dbnum, w->script_dbnum);
    EXPECT_NE(seen[0].text.find("\r\n"), std::string::npos);
}

// Find non-matching row (F3) walks the rows that differ and says when
// there are none, or no results at all.
TEST_P(datacomp_window, find_non_matching_row_says_where_it_stopped) {
    data_compare_window* w = show_data_compare_window();
    w->ss->setCurrentIndex(3);
    ASSERT_TRUE(w->mennonmatch->isEnabled());
    EXPECT_EQ(w->mennonmatch->shortcut(), QKeySequence(Qt::Key_F3));
    w->mennonmatch->trigger();
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), "No data in the Results grids");

    compare_w(*this, dir_.file("spec.txt"), db.dbs1, db.dbs2);
    std::vector<std::string> statuses;
    for (int i = 0; i < 3; ++i) {
        w->mennonmatch->trigger();
        statuses.push_back(from_q(w->statmsg->text()));
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"Non-matching row found at row=2",
                                                  "Non-matching row found at row=3",
                                                  "Non-matching row found at row=4"}));
    const std::size_t before = host_.messages().size();
    w->mennonmatch->trigger();
    ASSERT_EQ(host_.messages().size(), before + 1);
    EXPECT_EQ(host_.messages().back(), "No non-matching rows were found after row 4");
    // Off the Results tab the command and Copy wait.
    w->ss->setCurrentIndex(0);
    EXPECT_FALSE(w->mennonmatch->isEnabled());
    EXPECT_FALSE(w->mencopy->isEnabled());
}

// A click on a result cell says the other side's value and makes its cell
// current; the status column and a row on one side only say so.
TEST_P(datacomp_window, a_click_on_a_result_cell_lines_up_the_other_side) {
    data_compare_window* w = compare_w(*this, dir_.file("spec.txt"), db.dbs1, db.dbs2);
    platform::grid_model& g1 = w->sg[0]->model();
    platform::grid_model& g2 = w->sg[1]->model();
    struct click_case {
        int side;
        std::int32_t row, col;
        std::string status;
        std::int32_t other_col;  // the other grid's current column after
    };
    for (const click_case& c : {
             click_case{0, 2, 3, "Value in table2 is \"B2\"", 2},
             click_case{1, 2, 2, "Value in table1 is \"b\"", 3},
             click_case{0, 3, 2, "Value in table2 is not in table2", 1},
             click_case{1, 4, 1, "Value in table1 is not in table1", 2},
             click_case{0, 2, 1, "", 0},
         }) {
        SCOPED_TRACE(c.status);
        platform::grid_model& here = c.side == 0 ? g1 : g2;
        platform::grid_model& other = c.side == 0 ? g2 : g1;
        other.set_current(1, 1);
        here.set_current(c.row, c.col);
        emit w->sg[static_cast<std::size_t>(c.side)]->click();
        EXPECT_EQ(from_q(w->statmsg->text()), c.status);
        if (c.other_col > 0) {
            EXPECT_EQ(other.current_row(), c.row);
            EXPECT_EQ(other.current_col(), c.other_col);
        }
    }
    // The status column shows first: key columns keep their place.
    EXPECT_EQ(g1.display_columns().front(), 1);
    // Numbers stand at the right as in the result grids; texts at the left.
    EXPECT_EQ(g1.column(2).style.alignment, platform::align::right);
    EXPECT_EQ(g2.column(1).style.alignment, platform::align::right);
    EXPECT_EQ(g2.column(2).style.alignment, platform::align::left);
}

// The two result grids scroll together: grid 1's status column stays out of
// the count.
TEST_P(datacomp_window, the_result_grids_scroll_together) {
    const std::string fill =
        "insert into {T}big (id, name) with recursive n(i) as (select 1 union all select i + 1 "
        "from n where i < 400) select i, 'row ' || i from n";
    const std::string ddl =
        "create table {T}big (id integer not null primary key, name "
        "varchar(20), a varchar(60), b varchar(60), c varchar(60))";
    ASSERT_EQ(run_on(1, {"drop table if exists {T}big", ddl, fill}), 0);
    ASSERT_EQ(run_on(2, {"drop table if exists {T}big", ddl, fill}), 0);
    sign_on();
    data_compare_window* w = compare_w(*this, dir_.file("spec.txt"), db.dbs1, db.dbs2, "big");
    w->resize(600, 500);
    QApplication::processEvents();
    platform::grid_model& g1 = w->sg[0]->model();
    platform::grid_model& g2 = w->sg[1]->model();
    ASSERT_EQ(g1.row_count(), 400) << from_q(w->statmsg->text());
    g1.set_top_row(200);
    QApplication::processEvents();
    EXPECT_EQ(g2.top_row(), g1.top_row());
    EXPECT_GT(g2.top_row(), 100);
    g2.set_top_row(50);
    QApplication::processEvents();
    EXPECT_EQ(g1.top_row(), g2.top_row());
}

// The "..." buttons: the picker's choice lands in the side's connection and
// table box with the picker titled for the side, the chooser's columns in the key box; a
// key asked for before its table or query says what is missing first.
class stub_picker : public QWidget, public picker_form_state {
  public:
    static inline std::string seen_title;
    static inline int seen_dbnum = 0;
    static inline int answer_dbnum = 0;
    static inline std::string answer_name;
    std::optional<pick_answer> show_modal(const pick_request& request) override {
        seen_title = request.title;
        seen_dbnum = request.dbnum;
        if (answer_name.empty()) return std::nullopt;
        pick_answer a;
        a.name = answer_name;
        a.name2 = answer_name;
        a.dbnum = answer_dbnum;
        return a;
    }
};

TEST_P(datacomp_window, the_table_and_key_buttons_use_the_picker_and_the_key_chooser) {
    set_form_factory("dbanewtab", [] { return new stub_picker; });
    std::string chooser_table;
    catalog_hooks().choose_key = [&](int, const std::string& table, bool, bool, bool,
                                     primary_key& chosen) {
        chooser_table = table;
        chosen.cols = {"id", "name"};
        return true;
    };
    data_compare_window* w = show_data_compare_window();
    w->cmbdbs[0]->setCurrentText(to_q(db.dbs1));
    w->cmbdbs[1]->setCurrentText(to_q(db.dbs2));

    // Nothing picked changes nothing; the title is bare while "Compare" is empty.
    stub_picker::answer_name.clear();
    w->comsel[1]->click();
    EXPECT_EQ(stub_picker::seen_title, "Select table");
    EXPECT_EQ(from_q(w->txttab[1]->text()), "");

    w->txttab[0]->setText(to_q(tab(1, "w")));
    stub_picker::answer_name = tab(2, "w");
    stub_picker::answer_dbnum = 2;
    w->comsel[1]->click();
    EXPECT_EQ(stub_picker::seen_title,
              "Select table to compare to " + tab(1, "w") + " in " + db.dbs1);
    EXPECT_EQ(from_q(w->txttab[1]->text()), tab(2, "w"));
    EXPECT_EQ(from_q(w->cmbdbs[1]->currentText()), db.dbs2);

    w->compksel[1]->click();
    EXPECT_EQ(chooser_table, tab(2, "w"));
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "id,name");

    w->chkquery[0]->setChecked(true);
    w->compksel[0]->click();
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), "Enter a query first");
    EXPECT_EQ(from_q(w->txtpk[0]->text()), "");

    set_form_factory("dbanewtab", nullptr);
    catalog_hooks().choose_key = nullptr;
}

// The chooser the program installs, replaced for one test.
struct key_chooser_stub {
    std::vector<std::string> asked;
    std::string answer;  // the key columns "chosen"; empty: cancelled
    key_chooser_stub() {
        catalog_hooks().choose_key = [this](int, const std::string& table, bool called_by_data,
                                            bool ask_to_save, bool auto_save, primary_key& chosen) {
            asked.push_back(table);
            EXPECT_FALSE(called_by_data);
            EXPECT_TRUE(ask_to_save);
            EXPECT_FALSE(auto_save);
            if (answer.empty()) return false;
            chosen = key_from_cols(answer);
            return true;
        };
    }
    ~key_chooser_stub() { catalog_hooks().choose_key = nullptr; }
};

// Another connection chosen for a side: the key of the side's table is read
// there, as when the table was first typed.
TEST_P(datacomp_window, a_connection_chosen_again_looks_the_key_up_there) {
    if (!GetParam()) GTEST_SKIP() << "one connection holds one table of a name";
    ASSERT_EQ(run_on(1, {"drop table if exists x_k",
                         "create table x_k (a integer not null primary key, b integer)"}),
              0);
    ASSERT_EQ(run_on(2, {"drop table if exists x_k",
                         "create table x_k (a integer, b integer not null primary key)"}),
              0);
    sign_on();
    key_chooser_stub chooser;
    data_compare_window* w = show_data_compare_window();
    w->cmbdbs[1]->setCurrentText(to_q(db.dbs1));
    type_table(w, 1, "x_k");
    const platform::grid_model& c2 = w->sgcols[1]->model();
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "a");
    EXPECT_EQ(column_texts(c2, 1), (std::vector<std::string>{"1", "0"}));

    w->cmbdbs[1]->setCurrentText(to_q(db.dbs2));
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "b");
    EXPECT_EQ(column_texts(c2, 1), (std::vector<std::string>{"0", "1"}));
    w->cmbdbs[1]->setCurrentText(to_q(db.dbs1));
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "a");
    EXPECT_TRUE(chooser.asked.empty());

    // Options being loaded set the combo without a lookup: the stored key
    // stays.
    w->cmbdbs[0]->setCurrentText(to_q(db.dbs1));
    w->txttab[0]->setText("x_k");
    w->txtpk[0]->setText("a");
    ASSERT_EQ(w->controls_to_opts(), "");
    datacomp_opts.side[1].dbs = db.dbs2;
    datacomp_opts.side[1].pk = "a";
    w->opts_to_controls();
    EXPECT_EQ(from_q(w->cmbdbs[1]->currentText()), db.dbs2);
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "a");
}

// Compare Data from the explorer: both sides on its connection, side 1 on
// the selected table with its columns and key read; the last pairing made
// for another table is dropped.
TEST_P(datacomp_window, the_explorer_s_table_comes_with_its_columns_and_key) {
    datacomp_defaults();
    datacomp_opts.side[0].tab = "other";
    datacomp_opts.side[0].dbs = db.dbs1;
    datacomp_opts.side[0].pk = "x";
    datacomp_opts.side[1].tab = "other2";
    datacomp_opts.side[1].dbs = db.dbs2;
    datacomp_opts.side[1].is_table = true;
    open_data_compare(1, tab(1, "w"));
    data_compare_window* w = current_data_compare_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(from_q(w->txttab[0]->text()), tab(1, "w"));
    EXPECT_EQ(from_q(w->cmbdbs[0]->currentText()), db.dbs1);
    EXPECT_EQ(from_q(w->cmbdbs[1]->currentText()), db.dbs1);
    EXPECT_EQ(from_q(w->txtpk[0]->text()), "id");
    EXPECT_EQ(column_texts(w->sgcols[0]->model(), 3), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(from_q(w->txttab[1]->text()), "");
    EXPECT_EQ(from_q(w->statmsg->text()), "Specify a Compare-to table");
}

// A query typed into a side's box lists its columns as the box is left;
// leaving it unchanged keeps what the user did since.
TEST_P(datacomp_window, a_changed_query_lists_its_columns_when_left) {
    data_compare_window* w = show_data_compare_window();
    w->cmbdbs[1]->setCurrentText(to_q(db.dbs2));
    w->chkquery[1]->click();
    w->txtpk[1]->setText("id");
    w->txtquery[1]->setPlainText(to_q("select id, name from " + tab(2, "w") + " order by id"));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->txtquery[1], &out);
    const platform::grid_model& c2 = w->sgcols[1]->model();
    EXPECT_EQ(column_texts(c2, 3), (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "");
    EXPECT_EQ(datacomp_opts.side[1].query, "select id, name from " + tab(2, "w") + " order by id");
    w->txtpk[1]->setText("id");
    QApplication::sendEvent(w->txtquery[1], &out);
    EXPECT_EQ(from_q(w->txtpk[1]->text()), "id");
}

// A table the database gives no key for: the user picks its key columns;
// a table the database does not have says so.
TEST_P(datacomp_window, a_table_without_a_key_asks_for_its_key_columns) {
    ASSERT_EQ(
        run_on(1, {"drop table if exists x_nokey", "create table x_nokey (a integer, b integer)",
                   "drop table if exists x_nokey2", "create table x_nokey2 (a integer)"}),
        0);
    sign_on();
    key_chooser_stub chooser;
    chooser.answer = "b";
    data_compare_window* w = show_data_compare_window();
    w->cmbdbs[0]->setCurrentText(to_q(db.dbs1));
    type_table(w, 0, "x_nokey");
    EXPECT_EQ(chooser.asked, (std::vector<std::string>{"x_nokey"}));
    EXPECT_EQ(from_q(w->txtpk[0]->text()), "b");
    EXPECT_EQ(column_texts(w->sgcols[0]->model(), 1), (std::vector<std::string>{"0", "1"}));

    // Cancelled: no key.
    chooser.answer.clear();
    type_table(w, 0, "x_nokey2");
    EXPECT_EQ(chooser.asked, (std::vector<std::string>{"x_nokey", "x_nokey2"}));
    EXPECT_EQ(from_q(w->txtpk[0]->text()), "");

    type_table(w, 0, "x_missing");
    EXPECT_EQ(chooser.asked.size(), 2u);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), "Cannot find table x_missing in database " + db.dbs1);
}

// Both tables typed by keys in upper case, as a user may type them in a
// statement (DC_B.W for dc_b.w): each finds its key as it finds its
// columns, and nothing is asked.
TEST_P(datacomp_window, tables_typed_in_upper_case_find_their_keys) {
    key_chooser_stub chooser;
    data_compare_window* w = show_data_compare_window();
    w->cmbdbs[0]->setCurrentText(to_q(db.dbs1));
    w->cmbdbs[1]->setCurrentText(to_q(db.dbs2));
    for (int side : {0, 1}) {
        QLineEdit* box = w->txttab[static_cast<std::size_t>(side)];
        box->setFocus();
        QTest::keyClicks(box, to_q(to_upper(tab(side + 1, "w"))));
        QTest::keyClick(box, Qt::Key_Return);
    }
    EXPECT_EQ(chooser.asked, std::vector<std::string>{});
    for (std::size_t side : {0u, 1u}) {
        EXPECT_EQ(from_q(w->txtpk[side]->text()), "id") << side;
        EXPECT_EQ(column_texts(w->sgcols[side]->model(), 3),
                  (std::vector<std::string>{"id", "name"}));
    }
}

// "Ignore case" ticked is the option "case" off: the compare, the spec
// written and the spec read back agree.
TEST_P(datacomp_window, ignore_case_is_the_case_option_turned_round) {
    ASSERT_EQ(run_on(1, {"update {T}w set name = 'b2' where id = 2"}), 0);
    sign_on();
    data_compare_window* w = compare_w(*this, dir_.file("spec.txt"), db.dbs1, db.dbs2);
    EXPECT_EQ(from_q(w->chkcase->text()), "Ignore case");
    // The page says what the tick does, and what the two-pass delay counts.
    std::vector<std::string> labels;
    for (const QLabel* l : w->findChildren<QLabel*>()) labels.push_back(from_q(l->text()));
    for (const char* text : {"(texts that differ only in case count as equal)",
                             "Delay between first and second passes", "secs (0 for no delay)"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), text), labels.end()) << text;
    EXPECT_TRUE(w->chkcase->isChecked());
    EXPECT_FALSE(datacomp_opts.case_sensitive);
    EXPECT_EQ(row_status(w->sg[0]->model(), 2), "ok") << "b2 and B2 without regard to case";

    w->chkcase->setChecked(false);
    w->comcompare->click();
    EXPECT_TRUE(datacomp_opts.case_sensitive);
    EXPECT_EQ(row_status(w->sg[0]->model(), 2), "notok");
    const std::string saved = dir_.file("saved.txt");
    ASSERT_EQ(w->save_spec(saved), "");
    EXPECT_NE(read_file(saved).text.find(",case=y"), std::string::npos) << read_file(saved).text;

    // Read back as the user left it, after a spec that left case off.
    w->statmsg->clear();
    ASSERT_EQ(w->open_spec(dir_.file("spec.txt")), "");
    EXPECT_EQ(from_q(w->statmsg->text()), "Compare spec retrieved OK");
    EXPECT_TRUE(w->chkcase->isChecked());
    ASSERT_EQ(w->open_spec(saved), "");
    EXPECT_FALSE(w->chkcase->isChecked());

    // Closing the window keeps the tick in the options, sides complete or
    // not, for the next opening and the object compare's detail.
    w->chkcase->setChecked(true);
    w->txttab[1]->clear();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(datacomp_opts.case_sensitive);
    EXPECT_EQ(datacomp_opts.side[1].tab, "");
}

// A click on a status text longer than 30 characters shows it whole; a
// shorter one does nothing. Characters count, not bytes.
TEST_P(datacomp_window, a_click_on_a_long_status_text_shows_it_whole) {
    data_compare_window* w = show_data_compare_window();
    std::vector<viewer_request> seen;
    set_msgbox_viewer([&](const viewer_request& r) { seen.push_back(r); });
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "\xc3\xa9";
    w->statmsg->setText(to_q(thirty));
    QTest::mouseClick(w->statmsg, Qt::LeftButton);
    EXPECT_TRUE(seen.empty());
    w->statmsg->setText(to_q(thirty + "x"));
    QTest::mouseClick(w->statmsg, Qt::LeftButton);
    set_msgbox_viewer(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, thirty + "x");
    EXPECT_EQ(seen[0].caption, "");
    EXPECT_TRUE(seen[0].wrap);
    EXPECT_FALSE(seen[0].can_save);
    EXPECT_FALSE(seen[0].can_copy_sql);
}

// Two windows, two runs: a SQL window's query (on a connection of its own)
// waits while the Data Compare window compares, and Esc or Abort in one
// window stops that window's run alone. The Esc comes while the compare
// runs (posted before its click, it arrives at the compare's first pass of
// the window messages); the compare's Abort once its button is enabled.
// The run not stopped ends as it would have alone: the compare with its
// count, the query with its row.
TEST_P(datacomp_window, an_abort_stops_only_the_run_of_its_own_window) {
    if (!GetParam()) GTEST_SKIP() << "one case: the sides on two connections";
    const int rows = 20000;
    for (int side = 1; side <= 2; ++side)
        on_side(side, db.pg
                          ? "create table {T}big as select g as id, 'n' || g as name from "
                            "generate_series(1, " +
                                std::to_string(rows) + ") g"
                          : "create table {T}big as with recursive r(n) as (select 1 union all "
                            "select n + 1 from r where n < " +
                                std::to_string(rows) + ") select n as id, 'n' || n as name from r");
    // The SQL window's own connection.
    do_conn_args a;
    a.dbnum = 3;
    a.conn_str = db.conn_strs[0];
    a.dsn = "outer";
    ASSERT_EQ(do_conn(a).message(), "");
    install_catalog_services();
    use_program_icon_theme();
    install_sqlwin_services();
    sqlwin_hooks() = sqlwin_services{};
    appdata_dir = dir_.file("data");
    sv_init_syntax();
    register_sql_windows();
    set_form_factory("dbadata", nullptr);
    pumping_host pumping;
    const scoped_host installed(pumping);

    struct stop_case {
        const char* name;
        bool stop_query;  // Esc in the SQL window; else Abort in the Data Compare window
        const char* query;
    };
    const std::string long_count =
        "with recursive r(n) as (select 1 union all select n + 1 from r where n < 20000000) "
        "select count(*) from r";
    const std::string short_count =
        "with recursive r(n) as (select 1 union all select n + 1 from r where n < 8000000) "
        "select count(*) from r";
    const stop_case cases[] = {
        {"Esc in the SQL window", true, db.pg ? "select pg_sleep(60), 1 as n" : long_count.c_str()},
        {"Abort in the Data Compare window", false,
         db.pg ? "select pg_sleep(4), 1 as n" : short_count.c_str()},
    };
    for (const stop_case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* q = dynamic_cast<sql_window*>(get_form_factory("dbasql")());
        ASSERT_NE(q, nullptr);
        q->setvars(k.query, 3, "", "", "", "", "", false, true);
        q->show_data_grid = true;
        data_compare_window* w = open_table_spec("big", ",rptfile=" + report);
        QTimer abort_clicks;
        QObject::connect(&abort_clicks, &QTimer::timeout, w, [w] {
            if (w->comabort->isEnabled()) QTest::mouseClick(w->comabort, Qt::LeftButton);
        });
        std::string compared;
        QTimer::singleShot(300, w, [&] {
            if (k.stop_query)
                QCoreApplication::postEvent(
                    q->sv, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                abort_clicks.start(5);
            QTest::mouseClick(w->comcompare, Qt::LeftButton);
            abort_clicks.stop();
            compared = from_q(w->statmsg->text());
        });
        q->run_command();
        const platform::grid_model& shown = q->sgsql->model();
        const std::string status = from_q(q->statsql_label->text());
        if (k.stop_query) {
            EXPECT_EQ(compared.rfind("Compare completed. " + std::to_string(rows) +
                                         " rows compared. 0 differences found.",
                                     0),
                      0u)
                << compared;
            EXPECT_EQ(shown.row_count(), 0) << "the query was stopped: " << status;
        } else {
            // Stopped between rows, or in the fetch the Abort came during.
            EXPECT_TRUE(compared.rfind("Compare aborted after ", 0) == 0 ||
                        compared.find("Query cancelled while fetching data") != std::string::npos)
                << compared;
            ASSERT_EQ(shown.row_count(), 1) << "the query ran to its end: " << status;
            EXPECT_EQ(shown.cell(1, shown.col_count()), db.pg ? "1" : "8000000");
        }
        form_unloaded(q);
        delete q;
        delete current_data_compare_window();
    }
    close_connection(3);
}

INSTANTIATE_TEST_SUITE_P(sides, datacomp_window, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("two_connections")
                                            : std::string("one_connection");
                         });

}  // namespace
}  // namespace vyx::test

namespace vyx::test {
namespace {

void fill(platform::grid_model& g, const std::vector<std::vector<std::string>>& rows) {
    grid_set_columns(g, "A,B,C", "1000,1000,1000", false);
    for (const auto& values : rows) {
        const std::int32_t r = g.add_row();
        for (std::size_t c = 0; c < values.size(); ++c)
            g.set_cell(r, static_cast<std::int32_t>(c) + 1, values[c]);
    }
}

class compare_results : public settings_test {
  protected:
    test_host host_;
    scoped_host scope_{host_};
};

TEST_F(compare_results, a_grid_against_another_window_and_a_saved_file) {
    auto* w1 = new data_display_window();
    auto* w2 = new data_display_window();
    fill(w1->grid(), {{"1", "a", "x"}, {"2", "b", "y "}, {"3", "c", "z"}});
    fill(w2->grid(), {{"1", "a", "x"}, {"2", "B", "y"}});
    compare_results_window c;
    ASSERT_EQ(c.setup(w1, w2, ""), "");
    EXPECT_EQ(from_q(c.lblcomp->text()), "Comparing 2 rows and 3 columns");
    // The smaller side is said, never taken as no difference.
    EXPECT_EQ(c.do_compare(),
              "Compared 2 rows (6 values). Number of differences=1. The results differ in size: 3 "
              "rows and 3 columns against 2 rows and 3 columns; only the first 2 rows and 3 "
              "columns were compared");
    EXPECT_EQ(c.sgcomp->model().cell(1, 2), "B");
    EXPECT_EQ(c.sgcomp->model().cell(1, 4), "B");
    c.lstcols->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(from_q(c.lblcomp->text()), "Comparing 2 rows and 3 columns (1 col excluded)");
    EXPECT_EQ(c.do_compare().substr(0, 52), "Compared 2 rows (4 values). Number of differences=0.");

    // A saved file of window 1 whose second row lost its last value: that
    // value is empty, not the row before's.
    const std::string path = dir_.file("w1.grd");
    grd_header h;
    h.rows = 3;
    h.cols = 3;
    ASSERT_TRUE(grd_write(w1->grid(), h, path, nullptr));
    std::string text = read_file(path).text;
    const std::size_t at = text.find("2\tb\ty \t");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 7, "2\tb\t");
    test::write_file_bytes(path, text);
    ASSERT_EQ(c.setup(w1, nullptr, path), "");
    EXPECT_EQ(c.do_compare(), "Compared 3 rows (9 values). Number of differences=1");
    EXPECT_EQ(c.sgcomp->model().cell(1, 1), "2");
    EXPECT_EQ(c.sgcomp->model().cell(1, 4), "");
    delete w1;
    delete w2;
}

// A compared window closed while the compare runs (the compare lets the
// windows' events in, for Stop Compare) ends it: no value is read from a
// grid that is gone (before, the next row read the deleted window's grid).
TEST_F(compare_results, a_compared_window_closed_during_the_compare_stops_it) {
    pumping_host pumping;
    const scoped_host pumped(pumping);
    for (const int gone : {1, 2}) {
        SCOPED_TRACE(gone);
        auto* w1 = new data_display_window();
        auto* w2 = new data_display_window();
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r <= 500; ++r) rows.push_back({std::to_string(r), "a", "x"});
        fill(w1->grid(), rows);
        fill(w2->grid(), rows);
        compare_results_window c;
        ASSERT_EQ(c.setup(w1, w2, ""), "");
        data_display_window*& closed = gone == 1 ? w1 : w2;
        QTimer::singleShot(0, [&closed] {
            delete closed;
            closed = nullptr;
        });
        pumping.answers = {msg_answer::ok};
        const std::string said = c.do_compare();
        EXPECT_EQ(said, "The results to compare are no longer open");
        delete w1;
        delete w2;
    }
}

// A compared window whose rows change while the compare runs (a sort, an
// edit, a Refresh that fetches the rows again) stops the compare and says
// so: old and new rows are never compared as one result, and no
// difference row points at a row that has changed. Rows that hold still
// are all compared, the windows' own events let in as they come.
TEST_F(compare_results, a_compared_window_whose_rows_change_stops_the_compare) {
    pumping_host pumping;
    const scoped_host pumped(pumping);
    struct change_case {
        const char* what;
        int side;  // 0: nothing changes
        std::function<void(platform::grid_model&)> change;
    };
    const std::vector<change_case> cases = {
        {"nothing", 0, nullptr},
        {"a sort by a heading", 1, [](platform::grid_model& g) { g.sort_by_heading(1); }},
        {"an edited cell", 2, [](platform::grid_model& g) { g.set_cell(400, 2, "edited"); }},
        {"a refresh", 2,
         [](platform::grid_model& g) {
             g.set_row_count(0);
             for (int r = 1; r <= 100; ++r) g.set_cell(g.add_row(), 1, std::to_string(r));
         }},
    };
    for (const change_case& k : cases) {
        SCOPED_TRACE(k.what);
        auto* w1 = new data_display_window();
        auto* w2 = new data_display_window();
        std::vector<std::vector<std::string>> rows1, rows2;
        for (int r = 1; r <= 500; ++r) {
            rows1.push_back({std::to_string(r), "a", "x"});
            rows2.push_back({std::to_string(r), r % 100 == 0 ? "b" : "a", "x"});
        }
        fill(w1->grid(), rows1);
        fill(w2->grid(), rows2);
        compare_results_window c;
        ASSERT_EQ(c.setup(w1, w2, ""), "");
        if (k.change) QTimer::singleShot(0, [&] { k.change((k.side == 1 ? w1 : w2)->grid()); });
        const std::string said = c.do_compare();
        if (!k.change) {
            EXPECT_EQ(said, "Compared 500 rows (1500 values). Number of differences=5");
            EXPECT_EQ(c.sgcomp->model().row_count(), 5);
        } else {
            EXPECT_EQ(said.rfind("The compare stopped after ", 0), 0u) << said;
            EXPECT_NE(said.find("the rows of a compared window changed"), std::string::npos)
                << said;
            EXPECT_EQ(c.sgcomp->model().row_count(), 0);
            EXPECT_EQ(from_q(c.statmsg->text()), said);
        }
        EXPECT_TRUE(c.comok->isEnabled());
        EXPECT_FALSE(c.comstop->isEnabled());
        delete w1;
        delete w2;
    }
}

// The menus, the column list button, the viewers and a difference that
// moves the compared windows' cells.
TEST_F(compare_results, a_difference_moves_the_compared_cells_and_the_menus_work) {
    auto* w1 = new data_display_window();
    auto* w2 = new data_display_window();
    std::vector<std::vector<std::string>> rows1, rows2;
    for (int r = 1; r <= 30; ++r) {
        rows1.push_back({std::to_string(r), "a", "x"});
        rows2.push_back({std::to_string(r), r == 20 ? "b" : "a", "x"});
    }
    fill(w1->grid(), rows1);
    fill(w2->grid(), rows2);
    compare_results_window c;
    c.show();
    EXPECT_EQ(c.menprint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    c.menprint->trigger();
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), "No data to print");

    ASSERT_EQ(c.setup(w1, w2, ""), "");
    EXPECT_EQ(c.do_compare(), "Compared 30 rows (90 values). Number of differences=1");
    EXPECT_EQ(c.sgcomp->model().column(1).style.alignment, platform::align::right);
    c.sgcomp->model().set_current(1, 2);
    QApplication::processEvents();
    EXPECT_EQ(from_q(c.statmsg->text()),
              "VALUE1 is 1 bytes. VALUE2 is 1 bytes. These values are "
              "different at  byte 1");
    for (data_display_window* w : {w1, w2}) {
        EXPECT_EQ(w->grid().current_row(), 20);
        EXPECT_EQ(w->grid().current_col(), 2);
        EXPECT_EQ(w->grid().top_row(), 15);
        EXPECT_EQ(w->grid().left_col(), 1);
    }

    // ">>>" shows the whole column list, "<<<" the grid again.
    c.comcols->click();
    EXPECT_EQ(from_q(c.comcols->text()), "<<<");
    EXPECT_TRUE(c.sgcomp->isHidden());
    c.comcols->click();
    EXPECT_EQ(from_q(c.comcols->text()), ">>>");
    EXPECT_FALSE(c.sgcomp->isHidden());

    // A double click shows the cell's whole text in the viewer.
    viewer_request seen;
    set_msgbox_viewer([&](const viewer_request& r) { seen = r; });
    c.sgcomp->model().set_current(1, 4);
    emit c.sgcomp->double_click();
    set_msgbox_viewer(nullptr);
    EXPECT_EQ(seen.text, "b");
    EXPECT_EQ(seen.source_grid, &c.sgcomp->model());

    c.menexit->trigger();
    EXPECT_FALSE(c.isVisible());
    delete w1;
    delete w2;
}

// The lengths and the place of a difference count characters: a letter of
// two UTF-8 bytes is one.
TEST_F(compare_results, a_difference_in_a_multi_byte_text_is_told_in_characters) {
    auto* w1 = new data_display_window();
    auto* w2 = new data_display_window();
    fill(w1->grid(), {{"1", "x\u00E9z", "\u00E9"}});
    fill(w2->grid(), {{"1", "x\u00E8z", "e"}});
    compare_results_window c;
    ASSERT_EQ(c.setup(w1, w2, ""), "");
    EXPECT_EQ(c.do_compare(), "Compared 1 rows (3 values). Number of differences=2");
    ASSERT_EQ(c.sgcomp->model().row_count(), 2);
    c.show_difference(1);
    EXPECT_EQ(from_q(c.statmsg->text()),
              "VALUE1 is 3 bytes. VALUE2 is 3 bytes. These values are different at  byte 2");
    c.show_difference(2);
    EXPECT_EQ(from_q(c.statmsg->text()),
              "VALUE1 is 1 bytes. VALUE2 is 1 bytes. These values are different at  byte 1");
    delete w1;
    delete w2;
}

// Select Result lists the other Data Display windows in the order they
// were loaded; OK waits for a click in the list; Cancel hands back none.
TEST_F(compare_results, select_result_lists_the_other_data_windows) {
    std::vector<data_display_window*> windows;
    for (int i = 1; i <= 3; ++i) {
        windows.push_back(new data_display_window());
        windows.back()->setWindowTitle(QStringLiteral("Result %1").arg(i));
        register_form(windows.back(), "dbadata");  // loaded, as its Form_Load does
    }
    auto list_texts = [](const select_result_dialog& f) {
        std::vector<std::string> out;
        for (int i = 0; i < f.lstform->count(); ++i)
            out.push_back(from_q(f.lstform->item(i)->text()));
        return out;
    };
    {
        select_result_dialog f(windows[1]);
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(from_q(f.windowTitle()), "Select Result ");
        EXPECT_EQ(list_texts(f), (std::vector<std::string>{"Result 1", "Result 3"}));
        EXPECT_FALSE(f.comok->isEnabled());
        QTest::mouseClick(f.lstform->viewport(), Qt::LeftButton, {},
                          f.lstform->visualItemRect(f.lstform->item(1)).center());
        EXPECT_TRUE(f.comok->isEnabled());
        f.comok->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.comp_window.data(), windows[2]);
    }
    // Cancel after a choice in the list: none.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<select_result_dialog*>(top); f && f->isVisible()) {
                seen = true;
                EXPECT_EQ(list_texts(*f), (std::vector<std::string>{"Result 2", "Result 3"}));
                f->lstform->item(0)->setSelected(true);
                f->comcan->click();
            }
        // Whatever else came up is closed, so the test never waits.
        if (!seen && QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
    });
    EXPECT_EQ(choose_result_window(*windows[0]), nullptr);
    EXPECT_TRUE(seen);
    // With no other window the list is empty and only Cancel can close it.
    delete windows[1];
    delete windows[2];
    select_result_dialog alone(windows[0]);
    EXPECT_EQ(alone.lstform->count(), 0);
    EXPECT_FALSE(alone.comok->isEnabled());
    delete windows[0];
}

// Compare Detail: the lengths, the first differing character selected in
// each value that has it, the caret's place, and the x'00' note once.
TEST_F(compare_results, compare_detail_tells_and_selects_the_first_difference) {
    struct detail_case {
        std::string v1, v2;
        bool compare_case;
        std::string status;
        std::string selected1, selected2;
    };
    for (const detail_case& d : {
             detail_case{"abc", "abd", true,
                         "Value1=3 bytes, value2=3 bytes. First byte where the values are "
                         "different is: 3 (value1 has 'c' value2 has 'd')",
                         "c", "d"},
             detail_case{"abc", "abcd", true,
                         "Value1=3 bytes, value2=4 bytes. First byte where the values are "
                         "different is: 4 (value1 has '' value2 has 'd')",
                         "", "d"},
             detail_case{"", "", true, "Value1=No bytes, value2=No bytes. Values are the same", "",
                         ""},
             detail_case{"ABC", "abc", false, "Value1=3 bytes, value2=3 bytes. Values are the same",
                         "", ""},
             detail_case{"ABC", "abc", true,
                         "Value1=3 bytes, value2=3 bytes. First byte where the values are "
                         "different is: 1 (value1 has 'A' value2 has 'a')",
                         "A", "a"},
             detail_case{"x", "xé", true,
                         "Value1=1 byte, value2=2 bytes. First byte where the values are "
                         "different is: 2 (value1 has '' value2 has 'é')",
                         "", "é"},
             // A character outside the first plane is one position, never split.
             detail_case{"a\U0001F600b", "a\U0001F600c", true,
                         "Value1=3 bytes, value2=3 bytes. First byte where the values are "
                         "different is: 3 (value1 has 'b' value2 has 'c')",
                         "b", "c"},
             detail_case{"\U0001F600", "\U0001F601", true,
                         "Value1=1 byte, value2=1 byte. First byte where the values are "
                         "different is: 1 (value1 has '\U0001F600' value2 has '\U0001F601')",
                         "\U0001F600", "\U0001F601"},
             detail_case{"\u00C9t\u00E9", "\u00E9T\u00C9", false,
                         "Value1=3 bytes, value2=3 bytes. Values are the same", "", ""},
         }) {
        SCOPED_TRACE(d.v1 + " / " + d.v2);
        compare_detail_window w(d.v1, d.v2, d.compare_case);
        EXPECT_EQ(from_q(w.windowTitle()), "Compare Detail");
        EXPECT_EQ(from_q(w.statmsg->text()), d.status);
        EXPECT_EQ(from_q(w.unival[0]->textCursor().selectedText()), d.selected1);
        EXPECT_EQ(from_q(w.unival[1]->textCursor().selectedText()), d.selected2);
    }
    compare_detail_window w("hello", "help", true);
    QTextCursor cur = w.unival[1]->textCursor();
    cur.setPosition(2);
    w.unival[1]->setTextCursor(cur);
    EXPECT_EQ(from_q(w.statpos->text()), "Pos=3");
    // The caret's place counts characters too.
    compare_detail_window wide("\U0001F600ab", "x", true);
    cur = wide.unival[0]->textCursor();
    cur.setPosition(3);  // after the first character (two UTF-16 units) and "a"
    wide.unival[0]->setTextCursor(cur);
    EXPECT_EQ(from_q(wide.statpos->text()), "Pos=3");

    // The window comes back at the size it was closed with.
    w.resize(640, 420);
    w.accept();
    compare_detail_window again("a", "b", true);
    EXPECT_EQ(again.width(), 640);
    EXPECT_EQ(again.height(), 420);

    // Two openings with x'00' replaced: the note comes the first time only.
    const std::size_t before = host_.messages().size();
    for (int i = 0; i < 2; ++i) {
        compare_detail_window z("a\x01", "a", true, true);
        z.show();
        z.accept();
    }
    ASSERT_EQ(host_.messages().size(), before + 1);
    EXPECT_EQ(host_.messages().back(),
              "Note: in order to display your data, x'00' values have been replaced with x'01'");
}

}  // namespace
}  // namespace vyx::test
