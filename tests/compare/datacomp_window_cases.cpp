// The Data Compare window driven as a user drives it, offscreen: a spec
// fills the controls, Compare fills both grids, Find Next goes through the
// differences, a double click shows the detail, the script remembers its
// connection, and controls that cannot be used stop the compare first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <QListWidget>
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "compare/datacomp_grids.h"
#include "compare/datacomp_options.h"
#include "compare/dbacompr.h"
#include "compare/dbadatacomp.h"
#include "compare/dbadatacompval.h"
#include "compare_fixture.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/pick_values.h"
#include "datacomp_db.h"
#include "datawin/dbadata.h"
#include "datawin/grd_file.h"
#include "odbc/odbc_state.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/form_kinds.h"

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
        batch_mode = false;
        catalog_via_odbc = "Y";
        alloc_henv();
        alloc_fetch_buffers();
        for (std::size_t i = 0; i < db.conn_strs.size(); ++i) {
            do_conn_args a;
            a.dbnum = static_cast<int>(i) + 1;
            a.conn_str = db.conn_strs[i];
            a.dsn = db.dbs1;
            ASSERT_EQ(do_conn(a), "");
        }
    }
    void TearDown() override {
        delete current_dbadatacomp();
        for (int d = 1; d <= 2; ++d)
            if (conns[d].hdbc) close_connection(d);
        datacomp_test::TearDown();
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
    dbadatacomp* w = show_dbadatacomp();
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

    // Find Next goes from one difference to the next.
    std::vector<std::int32_t> visited;
    while (w->find_next()) visited.push_back(g1.current_row());
    EXPECT_EQ(visited, (std::vector<std::int32_t>{2, 3, 4}));

    // The detail of the changed pair.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dbadatacompval*>(top)) {
                shown = true;
                EXPECT_EQ(d->diff_pos, 2);  // b / B2 without regard to case
                EXPECT_EQ(from_q(d->txtval2->toPlainText()), "B2");
                d->accept();
            }
    });
    w->show_detail(0, 2, 3);
    EXPECT_TRUE(shown);

    // The script belongs to the connection of side 2, whatever the boxes
    // say afterwards.
    EXPECT_EQ(w->script_file, script);
    EXPECT_EQ(w->script_dbnum, GetParam() ? 2 : 1);
    w->optgen[1]->setChecked(true);
    EXPECT_EQ(w->script_dbnum, GetParam() ? 2 : 1);
}

TEST_P(datacomp_window, controls_that_cannot_be_used_stop_before_anything_is_copied) {
    dbadatacomp* w = show_dbadatacomp();
    datacomp_defaults();
    datacomp_opts.side[0].cols = "keep";
    for (QComboBox* c : w->cmbdbs) c->setCurrentIndex(0);
    w->txttab[0]->setText(to_q(tab(1, "w")));
    w->txttab[1]->setText(to_q(tab(2, "w")));
    w->txtcols[0]->setText("id");
    w->txtdelay->setText("soon");
    EXPECT_EQ(w->controls_to_opts(),
              "The two pass delay must be a whole number of seconds (0 to 32767)");
    EXPECT_EQ(datacomp_opts.side[0].cols, "keep");
    w->txtdelay->setText("0");
    EXPECT_EQ(w->controls_to_opts(), "");
    EXPECT_EQ(datacomp_opts.side[0].cols, "id");
}

// The "..." buttons: the picker's choice lands in the side's connection and
// table box with the Part's title, the chooser's columns in the key box; a
// key asked for before its table or query says what is missing first.
class stub_picker : public QWidget, public picker_form_state {
  public:
    static inline std::string seen_title;
    static inline int seen_dbnum = 0;
    static inline int answer_dbnum = 0;
    static inline std::string answer_name;
    bool show_modal() override {
        seen_title = title;
        seen_dbnum = dbnum;
        if (answer_name.empty()) return false;
        pick_name = answer_name;
        pick_name2 = answer_name;
        pick_dbnum = answer_dbnum;
        return true;
    }
};

TEST_P(datacomp_window, the_table_and_key_buttons_use_the_picker_and_the_key_chooser) {
    set_form_factory("dbanewtab", [] { return new stub_picker; });
    std::string chooser_table;
    catalog_hooks().choose_key = [&](int, const std::string& table, bool, bool, bool) {
        chooser_table = table;
        key_count[3] = 2;
        key_cols[3][1] = "id";
        key_cols[3][2] = "name";
        return true;
    };
    dbadatacomp* w = show_dbadatacomp();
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
    auto* w1 = new dbadata();
    auto* w2 = new dbadata();
    fill(w1->grid(), {{"1", "a", "x"}, {"2", "b", "y "}, {"3", "c", "z"}});
    fill(w2->grid(), {{"1", "a", "x"}, {"2", "B", "y"}});
    dbacompr c;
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

}  // namespace
}  // namespace vyx::test
