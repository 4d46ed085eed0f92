// The Build Query window offscreen, on SQLite (and, built with
// VYX_QB_WINDOW_PG, on PostgreSQL): it opens on a query of joined tables
// with its boxes, lines, grids and the generator's SQL; a column dragged
// onto another box joins them; the join type changes from the grid and the
// join menu; the query runs into a linked Data Display window; it is saved
// with its box positions and opened again; bad input and unsaved changes
// lose nothing; option pages regenerate at once and become defaults.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>

#include "catalog/catalog_hooks.h"
#include "core/conn_table.h"
#include "core/general.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/text_basics.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_ui.h"
#include "datawin/user_relationships_window.h"
#include "exec/exec_hooks.h"
#include "odbc/odbc_hooks.h"
#include "odbc/parameters.h"
#include "odbc/transactions.h"
#include "picker/object_picker_window.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "qb_window_fixture.h"
#include "qbuilder/join_types_dialog.h"
#include "qbuilder/modify_join_dialog.h"
#include "qbuilder/qb_diagram.h"
#include "qbuilder/qb_edit.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/qb_options.h"
#include "qbuilder/qb_parser.h"
#include "qbuilder/query_assistant_tip.h"
#include "qbuilder/query_builder_window.h"
#include "qbuilder/query_column_dialog.h"
#include "shell/selective_tile_dialog.h"
#include "sqltext/qb_records.h"
#include "support/native_client.h"
#include "viewers/text_detail_dialog.h"
#include "window_kit/forms.h"
#include "window_kit/win_positions.h"

#ifdef VYX_QB_WINDOW_PG
#define QB_NEED_DB() VYX_REQUIRE_PG(pg_needed)
#else
#define QB_NEED_DB() (void)0
#endif

namespace vyx {
namespace {

using test::on_modal;

std::int32_t row_to(const platform::grid_model& g, int col, const std::string& tail) {
    for (std::int32_t r = 1; r <= g.row_count(); ++r) {
        const std::string v = to_lower(std::string(g.cell(r, col)));
        if (v.size() >= tail.size() && v.compare(v.size() - tail.size(), tail.size(), tail) == 0)
            return r;
    }
    return 0;
}

class qb_window : public test::qb_window_test {
  protected:
    void SetUp() override {
        qb_test::SetUp();
#ifdef VYX_QB_WINDOW_PG
        pg_ = test::pg_connection_string();
        if (pg_.empty()) return;
        connect_pg(2, pg_);
        conns[2].udr_file = write("pg.udr", "");
        exec(2,
             "drop schema if exists qbwin cascade; create schema qbwin;"
             "create table qbwin.dept (dept_id integer primary key, dname varchar(30));"
             "create table qbwin.emp (emp_id integer primary key, dept_id integer references "
             "qbwin.dept (dept_id), ename varchar(40), salary numeric(10,2), mgr_id integer);"
             "create table qbwin.proj (proj_id integer primary key, emp_id integer references "
             "qbwin.emp (emp_id), title varchar(40))");
        db_ = 2;
        s_ = "qbwin.";
#endif
        exec(db_, "create table " + s_ +
                      "task (task_id integer primary key, proj_id integer references " + s_ +
                      "proj (proj_id), descr varchar(60), due_date date)");
        exec(db_, "insert into " + s_ + "dept values (1, 'Sales'); insert into " + s_ +
                      "dept values (2, 'Works'); insert into " + s_ +
                      "emp values (10, 1, 'Ann', 5.50, null); insert into " + s_ +
                      "emp values (11, 2, 'Bob', 7.25, 10); insert into " + s_ +
                      "proj values (100, 10, 'Alpha')");
        max_rows = 1000;
        register_data_windows();
        data_.reset(qobject_cast<data_display_window*>(get_form_factory("dbadata")()));
        exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                      const std::string&) {
            return static_cast<data_window*>(data_.get());
        };
    }
    void TearDown() override {
        close_windows();
        exec_hooks().getform = nullptr;
        if (data_) {
            data_->setAttribute(Qt::WA_DeleteOnClose, false);
            form_unloaded(data_.get());
            data_.reset();
        }
        set_form_factory("dbadata", nullptr);
        set_form_factory("dbagui", nullptr);
        set_form_factory("dbanewtab", nullptr);
        udr_join_dialog() = nullptr;
        catalog_hooks().open_query_builder = nullptr;
        QApplication::processEvents();
        qb_test::TearDown();
    }
    // The generator's text for sql on a fresh model with the window's options.
    std::string expected(query_builder_window* w, const std::string& sql) {
        query_model m(db_);
        m.opt = w->model().opt;
        load_query(m, sql);
        return gensql_db(m);
    }
    std::string joined() const {
        return "select e.ename, d.dname, p.title from " + s_ + "emp e inner join " + s_ +
               "dept d on e.dept_id = d.dept_id left outer join " + s_ +
               "proj p on p.emp_id = e.emp_id where e.salary > 1 order by 1";
    }
    // Answers the next Add Table picker: the tables named, picked with the
    // mouse (Ctrl for the second and later) on its Tables tab, then OK.
    void pick_tables(std::vector<std::string> names) {
        on_modal<object_picker_window>([this, names](object_picker_window& p) {
            p.resize(900, 600);
            p.sgnewtab->apply_appearance();
            QApplication::processEvents();
            // On a server holding other schemas too, the list waits for the user
            // to pick the schema.
            if (row_to(p.sgnewtab->model(), 1, names.front()) == 0 && !s_.empty()) {
                const QString schema = QString::fromStdString(s_.substr(0, s_.size() - 1));
                QTreeWidgetItem* node = nullptr;
                for (QTreeWidgetItemIterator it(p.tv); *it; ++it)
                    if ((*it)->text(0).trimmed() == schema) node = *it;
                if (!node) {
                    ADD_FAILURE() << "no node for the schema " << s_;
                    p.reject();
                    return;
                }
                p.tv->scrollToItem(node);
                QTest::mouseClick(p.tv->viewport(), Qt::LeftButton, {},
                                  p.tv->visualItemRect(node).center());
                QApplication::processEvents();
            }
            platform::grid_table_view* v = p.sgnewtab->table();
            for (const std::string& n : names)
                if (row_to(p.sgnewtab->model(), 1, n) == 0) {
                    ADD_FAILURE() << n << " is not listed";
                    p.reject();
                    return;
                }
            const auto at_row = [&](const std::string& tail) {
                const std::int32_t r = row_to(p.sgnewtab->model(), 1, tail);
                return v->visualRect(v->index_of(r, 1)).center();
            };
            for (std::size_t i = 0; i < names.size(); ++i)
                QTest::mouseClick(v->viewport(), Qt::LeftButton,
                                  i ? Qt::ControlModifier : Qt::KeyboardModifiers{},
                                  at_row(names[i]));
            QTest::mouseClick(p.comok, Qt::LeftButton);
        });
    }
    // The rows the database's own client prints for sql, one line each (the
    // fixture's tables committed first).
    std::string native_rows(const std::string& sql) const {
        EXPECT_EQ(do_commit(db_, false, false), "");
        return test::native_query(pg_.empty() ? test::sqlite_conn_str(dir_.file("qb.db")) : pg_,
                                  sql);
    }
    // The same lines, sorted: rows of a query without ORDER BY.
    std::vector<std::string> sorted_native_rows(const std::string& sql) const {
        std::istringstream in(native_rows(sql));
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::string s_;
    std::string pg_;
    std::unique_ptr<data_display_window> data_;
};

TEST_F(qb_window, opens_on_joined_tables_with_boxes_lines_grids_and_the_generated_sql) {
    QB_NEED_DB();
    query_builder_window* w = open(joined());
    EXPECT_EQ(w->status(), "Note: there are 3 tables in the query");
    EXPECT_EQ(w->diagram->box_count(), 3);
    EXPECT_EQ(w->model().joinlist_count, 2);
    for (int j = 1; j <= 2; ++j) EXPECT_FALSE(w->diagram->join_line_twips(j).isNull()) << j;
    EXPECT_EQ(w->sgcols->model().row_count(), 3);
    EXPECT_EQ(w->sgwhere->model().row_count(), 1);
    EXPECT_EQ(w->sgjoins->model().row_count(), 2);
    EXPECT_EQ(w->sgtabs->model().row_count(), 3);
    EXPECT_EQ(sql_of(w), expected(w, joined()));
    // A click on a join line selects it; far from every line selects nothing.
    const QLineF line = w->diagram->join_line_twips(1);
    EXPECT_EQ(w->diagram->join_at(line.center() / twips_per_px), 1);
    EXPECT_EQ(w->diagram->join_at(QPointF(-500, -500)), 0);
}

// A column dragged with the mouse: over a column of another box the status
// tells the join it would make, the drop tells the join made, and a join
// refused (different types) leaves no status behind.
TEST_F(qb_window, a_column_dragged_with_the_mouse_tells_the_join_it_is_making) {
    QB_NEED_DB();
    query_builder_window* w =
        open("select e.ename, d.dname from " + s_ + "emp e, " + s_ + "dept d");
    query_model& m = w->model();
    const int c1 = m.sql_get_colnum(1, "dept_id"), c2 = m.sql_get_colnum(2, "dept_id");
    const int name = m.sql_get_colnum(1, "ename");
    ASSERT_GT(c1, 0);
    QWidget* vp = w->diagram->viewport();
    auto at = [w](int t, int c) {
        return w->diagram->mapFromScene(w->diagram->column_point(t, c));
    };
    auto drag = [&](int t1, int from, int t2, int to) {
        QTest::mousePress(vp, Qt::LeftButton, {}, at(t1, from));
        QMouseEvent move(QEvent::MouseMove, QPointF(at(t2, to)),
                         vp->mapToGlobal(QPointF(at(t2, to))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    };
    auto type = [&m](int t, int c) { return qb_cell(m.cols, t, c).col_type; };
    drag(1, c1, 2, c2);
    EXPECT_EQ(w->status(),
              "Creating join from dept_id(" + type(1, c1) + ") to dept_id(" + type(2, c2) + ")");
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at(2, c2));
    ASSERT_EQ(m.joinlist_count, 1);
    EXPECT_EQ(w->status(),
              "Created join from dept_id (" + type(1, c1) + ") to dept_id (" + type(2, c2) + ")");

    host_.answers.push_back(msg_answer::no);
    drag(1, name, 2, c2);
    EXPECT_EQ(w->status().rfind("Creating join from ename(", 0), 0u) << w->status();
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at(2, c2));
    EXPECT_EQ(m.joinlist_count, 1);
    EXPECT_EQ(w->status(), "");
}

TEST_F(qb_window, a_column_dragged_onto_another_box_joins_and_the_type_follows_grid_and_menu) {
    QB_NEED_DB();
    query_builder_window* w =
        open("select e.ename, d.dname from " + s_ + "emp e, " + s_ + "dept d");
    ASSERT_EQ(w->model().joinlist_count, 0);
    const int t1 = 1, t2 = 2;
    const int c1 = w->model().sql_get_colnum(t1, "dept_id");
    const int c2 = w->model().sql_get_colnum(t2, "dept_id");
    ASSERT_GT(c1, 0);
    // Different types are asked about first: No makes no join.
    host_.answers.push_back(msg_answer::no);
    w->diagram->drag_begin(t1, w->model().sql_get_colnum(t1, "ename"),
                           w->diagram->column_point(t1, 1));
    w->diagram->drag_end(w->diagram->column_point(t2, c2));
    EXPECT_EQ(w->model().joinlist_count, 0);
    w->diagram->drag_begin(t1, c1, w->diagram->column_point(t1, c1));
    w->diagram->drag_end(w->diagram->column_point(t2, c2));
    ASSERT_EQ(w->model().joinlist_count, 1);
    EXPECT_NE(sql_of(w).find("e.dept_id="), std::string::npos) << sql_of(w);
    EXPECT_FALSE(w->diagram->join_line_twips(1).isNull());

    platform::grid_model& joins = w->sgjoins->model();
    ASSERT_EQ(joins.row_count(), 1);
    joins.set_cell(1, 5, "Left Outer");
    w->sgjoins_changed(1);
    EXPECT_NE(sql_of(w).find("LEFT OUTER JOIN"), std::string::npos) << sql_of(w);
    w->set_join_type(1, 3);
    EXPECT_NE(sql_of(w).find("FULL OUTER JOIN"), std::string::npos) << sql_of(w);
    w->set_join_type(1, 0);
    EXPECT_EQ(sql_of(w).find("OUTER"), std::string::npos) << sql_of(w);
    w->remember_join(1);
    EXPECT_EQ(messages().back(), "Join details saved");

    // Modify Join: Auto Join pairs the equal names; an eleventh pair is refused.
    modify_join_dialog d(w->model(), "m", w->model().joinlist[1], w);
    d.auto_join();
    EXPECT_EQ(d.sgcols->rowCount(), 1);
    for (int r = 1; r <= 10; ++r) d.set_pair(r, 1, 1);
    d.accept_join();
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(messages().back(), join_pair_limit_msg);
    EXPECT_EQ(w->model().joinlist[1].npairs, 1);
    d.sgcols->setRowCount(10);
    d.accept_join();
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.rec.npairs, 10);

    w->delete_join(1);
    EXPECT_EQ(w->model().joinlist_count, 0);
}

// A Left join made in Modify Join from a table that comes into the FROM list
// after the other one keeps the rows of the table the user chose: every
// project, with its employee where it has one. The keyword stood after emp
// and kept emp's rows instead (Bob with no project, Beta lost).
TEST_F(qb_window, a_left_join_from_a_table_listed_later_keeps_that_tables_rows) {
    QB_NEED_DB();
    exec(db_, "insert into " + s_ + "proj values (101, null, 'Beta')");
    query_builder_window* w = open("select e.ename, p.title from " + s_ + "emp e inner join " + s_ +
                                   "dept d on e.dept_id = d.dept_id, " + s_ + "proj p");
    const query_model& m = w->model();
    ASSERT_EQ(m.joinlist_count, 1);
    const int p = 3, e = 1;
    ASSERT_EQ(m.correl(p), "p");
    const int pc = m.sql_get_colnum(p, "emp_id"), ec = m.sql_get_colnum(e, "emp_id");
    w->diagram->drag_begin(p, pc, w->diagram->column_point(p, pc));
    w->diagram->drag_end(w->diagram->column_point(e, ec));
    ASSERT_EQ(m.joinlist_count, 2);
    ASSERT_EQ(m.joinlist[2].tnum1, p);
    on_modal<modify_join_dialog>([](modify_join_dialog& d) {
        d.optjtype[1]->setChecked(true);  // Left
        d.comok->click();
    });
    w->join_details(2);
    ASSERT_EQ(m.joinlist[2].jtype, "Left");
    const std::vector<std::string> got = sorted_native_rows(sql_of(w));
    EXPECT_EQ(got, sorted_native_rows("select e.ename, p.title from " + s_ +
                                      "proj p left outer join (" + s_ + "emp e inner join " + s_ +
                                      "dept d on e.dept_id = d.dept_id) on p.emp_id = e.emp_id"))
        << sql_of(w);
    EXPECT_EQ(got.size(), 2u) << sql_of(w);
    // Read back, the text gives the same rows.
    EXPECT_EQ(sorted_native_rows(expected(w, sql_of(w))), got) << expected(w, sql_of(w));
}

TEST_F(qb_window, columns_grid_numbers_order_by_and_hides_columns) {
    QB_NEED_DB();
    query_builder_window* w = open("select dept_id, dname from " + s_ + "dept");
    w->sgcols_press(2, 5, true);
    w->sgcols_press(1, 5, true);
    EXPECT_NE(sql_of(w).find("ORDER BY 2, 1"), std::string::npos) << sql_of(w);
    w->sgcols_press(1, 6, true);  // Asc/Desc
    EXPECT_NE(sql_of(w).find("ORDER BY 2, 1 DESC"), std::string::npos) << sql_of(w);
    w->sgcols->model().set_cell(2, 8, "0");  // Show? off keeps the ordering
    w->sgcols_after_edit(2, 8);
    EXPECT_EQ(sql_of(w).rfind("SELECT   dept_id \nFROM", 0), 0u) << sql_of(w);
    EXPECT_NE(sql_of(w).find("ORDER BY dname, 1 DESC"), std::string::npos) << sql_of(w);
    // A row dragged to the top reorders the select list.
    w->sgcols->model().move_row(2, 1);
    w->sgcols_rows_moved();
    EXPECT_EQ(w->model().collist[1].col_no, 2);

    // The column check list takes a column out; the Query Column dialog adds
    // an expression with a display name.
    w->sstab->setCurrentIndex(2);
    ASSERT_EQ(w->lstcols->count(), 2);
    w->lstcols->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(w->model().collist_count, 1);
    query_column_dialog d(w->model(), 0, false, w);
    d.optexpr->setChecked(true);
    d.txtexpr->setText("1 + 1");
    d.txtcolas->setText("two");
    d.ok_clicked();
    w->select_list_changed();
    EXPECT_NE(sql_of(w).find("1 + 1 AS two"), std::string::npos) << sql_of(w);
}

TEST_F(qb_window, runs_into_a_linked_data_window_saves_and_reopens_with_its_boxes) {
    QB_NEED_DB();
    query_builder_window* w = open(joined());
    link_sql_data = true;
    w->run_command(0);
    link_sql_data = false;
    ASSERT_EQ(data_->grid().row_count(), 2) << w->status() << sql_of(w);
    EXPECT_EQ(w->data_display_window_form(), data_.get());
    EXPECT_EQ(data_->data_display_window_query_builder_window(), w)
        << "Go to SQL window reaches the builder";
    w->run_command(1);
    EXPECT_NE(w->status().find("Syntax checked OK"), std::string::npos) << w->status();

    w->model().opt.optsql_savepos = true;
    const QRectF before = w->diagram->box_rect(2);
    w->model().tabs[2].box_left = 6000;
    w->model().tabs[2].box_top = 3000;
    const std::string path = write("q.sql", "");
    host_.file_choices.push_back(file_dialog_answer{path, 1});
    host_.answers.push_back(msg_answer::yes);  // overwrite the empty file
    w->save_query_as();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("--vyx queryinfo,", 0), 0u) << text.str();
    EXPECT_NE(text.str().find(":6000:"), std::string::npos) << text.str();
    EXPECT_EQ(w->queryname, path);

    query_builder_window* again = open("");
    again->queryname = path;
    again->reopen_query();
    EXPECT_EQ(again->diagram->box_count(), 3);
    EXPECT_EQ(again->diagram->box_rect(2).topLeft(), QPointF(400, 200));
    EXPECT_NE(before.topLeft(), QPointF(400, 200));
    EXPECT_EQ(sql_of(again), sql_of(w));

    // The file changed on disk: the window offers to load it again.
    {
        std::ofstream out(path, std::ios::trunc);
        out << "select dname from " << s_ << "dept";
    }
    w->querytime = "changed since";
    host_.answers.push_back(msg_answer::yes);
    w->reload_if_changed();
    EXPECT_EQ(w->diagram->box_count(), 1);

    w->dbsactive = false;
    w->run_command(0);
    EXPECT_EQ(messages().back(), "Cannot run the query as the database connection has been closed");
}

// A result cut at the row limit goes on with Get More Rows, its Ctrl+M
// pressed in the result window, as a SQL window's result does.
TEST_F(qb_window, ctrl_m_gets_more_rows_of_a_result_cut_at_the_row_limit) {
    QB_NEED_DB();
    query_builder_window* w = open(joined());
    max_rows = 1;
    w->run_command(0);
    ASSERT_EQ(data_->grid().row_count(), 1) << w->status() << sql_of(w);
    data_->show();
    data_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(data_.get()));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && data_->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_M, Qt::ControlModifier);
    // The next row takes the place of the first (Get More Rows replaces the
    // rows shown unless the option to append is on).
    EXPECT_EQ(data_->grid().row_count(), 1);
    const std::string said = data_->status_bar().text();
    EXPECT_EQ(said.rfind("Rows 2 to 2 retrieved", 0), 0u) << said;
}

TEST_F(qb_window, bad_input_loses_nothing) {
    QB_NEED_DB();
    // A damaged queryinfo line: the items it cannot read take the defaults.
    query_builder_window* w = open("--vyx queryinfo,abc:x:y:z,99999:1:1:1\nselect * from " + s_ +
                                   "emp e, " + s_ + "dept d");
    EXPECT_EQ(w->diagram->box_count(), 2);
    // A statement the parser cannot read whole is kept as it stands.
    const std::string odd = "select ename from " + s_ + "emp where ename = 'unclosed";
    query_builder_window* v = open(odd);
    EXPECT_NE(sql_of(v).find(odd), std::string::npos) << sql_of(v);
    // Closing with unsaved changes asks; Cancel keeps the window as it was.
    w->queryname = write("named.sql", "x");
    w->query_sql = sql_of(w);
    w->column_toggled(1, 1, false);
    ASSERT_TRUE(w->sql_modified);
    host_.answers.push_back(msg_answer::cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages().back(), "Do you want to save your changes to query named?");
}

TEST_F(qb_window, an_option_page_regenerates_this_window_and_saves_as_the_default) {
    QB_NEED_DB();
    query_builder_window* a = open("select dname from " + s_ + "dept where dept_id = 1");
    query_builder_window* b = open("select dname from " + s_ + "dept where dept_id = 1");
    auto* lower = a->findChild<QRadioButton*>("optkeycase0");
    ASSERT_TRUE(lower);
    lower->click();
    EXPECT_EQ(sql_of(a).rfind("select", 0), 0u) << sql_of(a);
    EXPECT_EQ(sql_of(b).rfind("SELECT", 0), 0u) << sql_of(b);
    a->findChild<QPushButton*>("comsave")->click();
    EXPECT_EQ(Get_Setting(app_name, "Options", "gui", "").substr(2, 1), "0");
    query_builder_window* c = open("select dname from " + s_ + "dept");
    EXPECT_EQ(sql_of(c).rfind("select", 0), 0u) << sql_of(c);
}

// The Options tab: the pages in their order under their captions; the
// column order changed while the query has tables warns that the lists
// already built keep their order.
TEST_F(qb_window, the_option_pages_keep_their_captions_and_the_column_order_warns) {
    QB_NEED_DB();
    query_builder_window* w = open("select dname from " + s_ + "dept");
    std::vector<std::string> nodes;
    for (int i = 0; i < w->tvopt->topLevelItemCount(); ++i)
        nodes.push_back(from_q(w->tvopt->topLevelItem(i)->text(0)));
    EXPECT_EQ(nodes,
              (std::vector<std::string>{"Line Breaks", "Case", "Statement Type", "Join Syntax",
                                        "Table Id", "Column References", "Other"}));
    std::vector<std::string> labels;
    for (QLabel* l : w->findChildren<QLabel*>()) labels.push_back(from_q(l->text()));
    for (const char* caption : {"Miscellaneous other options", "Construct Table-Id from",
                                "How Columns are Referenced in ORDER BY and GROUP BY clauses"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), caption), labels.end()) << caption;
    auto* sort = w->findChild<QCheckBox*>("Show columns in alphabetic order");
    ASSERT_TRUE(sort);
    host_.transcript.clear();
    sort->click();
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0].rfind("You can get unpredictable results if you change this "
                                        "setting while you are building a query. ",
                                        0),
              0u);
    EXPECT_NE(host_.messages()[0].find("click on \"Save as Default Options\""), std::string::npos);
    EXPECT_TRUE(w->model().opt.optsql_sortcols);
}

// The option pages are frames of option buttons picked with the mouse: a
// click on a tree node shows its page, a click on a button applies it.
// The outer join offers the connection's own form only where its DBMS has
// one (the DBMS type is swapped here to show each form's caption).
TEST_F(qb_window, the_option_pages_are_option_buttons_and_follow_the_dbms) {
    QB_NEED_DB();
    query_builder_window* w = open("select e.ename, d.dname from " + s_ + "emp e, " + s_ +
                                   "dept d where e.dept_id = d.dept_id");
    QTabBar* bar = w->sstab->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    QTreeWidgetItem* join = w->tvopt->findItems("Join Syntax", Qt::MatchExactly).value(0);
    ASSERT_TRUE(join);
    QTest::mouseClick(w->tvopt->viewport(), Qt::LeftButton, {},
                      w->tvopt->visualItemRect(join).center());
    auto* outer = w->findChild<QGroupBox*>("frame_optouterjoin");
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->isVisible());
    EXPECT_EQ(from_q(outer->title()), "Outer Join Syntax");
    EXPECT_TRUE(w->findChild<QRadioButton*>("optouterjoin1")->isHidden());
    EXPECT_TRUE(w->findChild<QRadioButton*>("optouterjoin0")->isChecked());
    auto* inner = w->findChild<QRadioButton*>("optinnerjoin1");
    ASSERT_TRUE(inner && inner->isVisible());
    EXPECT_EQ(from_q(inner->text()), "Tab1 Inner Join Tab2");
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(8, inner->height() / 2));
    EXPECT_EQ(w->model().opt.optsql_innerjoin, 1);
    EXPECT_NE(sql_of(w).find("INNER JOIN"), std::string::npos) << sql_of(w);
    // The defaults' buttons stay under whichever page shows.
    EXPECT_TRUE(w->findChild<QPushButton*>("comsave")->isVisible());
    EXPECT_TRUE(w->findChild<QPushButton*>("comdef")->isVisible());

    struct dbms_case {
        const char* code;
        const char* native;  // "" when hidden
        bool informix;
    };
    const dbms_case cases[] = {{"O", "Tab1 = Tab2(+)", false},  {"B", "Tab1 = Tab2(+)", false},
                               {"E", "Tab1 *= Tab2", false},    {"M", "Tab1 *= Tab2", false},
                               {"I", "Tab1, OUTER Tab2", true}, {"P", "", false}};
    const std::string was = conns[w->dbnum].dbms_type;
    for (const dbms_case& c : cases) {
        conns[w->dbnum].dbms_type = c.code;
        w->model().opt.optsql_outerjoin = 1;
        w->model().opt.optsql_innerjoin = 1;
        w->build_options();
        auto* native = w->findChild<QRadioButton*>("optouterjoin1");
        EXPECT_EQ(native->isHidden(), std::string(c.native).empty()) << c.code;
        if (!native->isHidden()) {
            EXPECT_EQ(from_q(native->text()), c.native) << c.code;
        }
        EXPECT_EQ(inner->isHidden(), c.informix) << c.code;
        EXPECT_EQ(w->model().opt.optsql_outerjoin, std::string(c.native).empty() ? 0 : 1) << c.code;
        EXPECT_EQ(w->model().opt.optsql_innerjoin, c.informix ? 0 : 1) << c.code;
    }
    conns[w->dbnum].dbms_type = was;

    // The table-id page lists its styles with the numbers beside First and
    // Last.
    QTreeWidgetItem* tabid = w->tvopt->findItems("Table Id", Qt::MatchExactly).value(0);
    QTest::mouseClick(w->tvopt->viewport(), Qt::LeftButton, {},
                      w->tvopt->visualItemRect(tabid).center());
    std::vector<std::string> styles;
    for (QRadioButton* r :
         w->findChild<QGroupBox*>("frame_opttabid")->findChildren<QRadioButton*>())
        styles.push_back(from_q(r->text()));
    EXPECT_EQ(styles,
              (std::vector<std::string>{"No table id", "First", "Last", "Unqualified table name",
                                        "Sequential letter (a,b,c etc)"}));
    auto* chars = w->findChild<QSpinBox*>("txttabid0");
    ASSERT_TRUE(chars && chars->isVisible());
    QTest::mouseClick(w->findChild<QRadioButton*>("opttabid3"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(w->model().opt.optsql_tabid, 3);
}

// A press on the Where tab shows the assistant's tip for it; the key
// button leaves no status behind.
TEST_F(qb_window, the_where_tab_tip_and_the_primary_key_status) {
    QB_NEED_DB();
    query_builder_window* w = open("select dname from " + s_ + "dept");
    w->toggle_assistant();
    QTabBar* bar = w->sstab->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    ASSERT_TRUE(query_tip_window());
    EXPECT_TRUE(query_tip_window()->isVisible());
    QStringList shown;
    for (QLabel* l : query_tip_window()->findChildren<QLabel*>()) shown << l->text();
    EXPECT_TRUE(shown.join("|").contains("To add a new Where Clause, click on NEW"))
        << shown.join("|").toStdString();
    // A fixed window with a close button only, that stays on top of nothing
    // but its main window, and shows the whole text.
    QWidget* tip = query_tip_window();
    const Qt::WindowFlags flags = tip->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);  // no buttons but those named
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(tip->minimumSize(), tip->maximumSize());
    QApplication::processEvents();
    for (QLabel* l : tip->findChildren<QLabel*>())
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
    w->toggle_assistant();
    // The key button's status goes once the keys are read.
    w->set_status("before");
    w->get_pks();
    EXPECT_EQ(w->status(), "");
}

// Four joined tables drawn: every box shows on the canvas (the picture goes
// to $VYX_QB_SHOT when set, for a look by eye).
TEST_F(qb_window, four_joined_tables_are_drawn) {
    QB_NEED_DB();
    query_builder_window* w =
        open("select e.ename, e.salary, d.dname, p.title, t.descr, t.due_date from " + s_ +
             "emp e inner join " + s_ + "dept d on e.dept_id = d.dept_id inner join " + s_ +
             "proj p on p.emp_id = e.emp_id left outer join " + s_ +
             "task t on t.proj_id = p.proj_id where e.salary > 1 and d.dname <> 'x' "
             "order by 3, 1");
    ASSERT_EQ(w->diagram->box_count(), 4);
    w->get_pks();
    w->diagram->select_join(2);
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    if (const char* out = getenv("VYX_QB_SHOT")) shot.save(out);
    for (int t = 1; t <= 4; ++t) {
        const QRectF r = w->diagram->box_rect(t);
        const QPoint inside = w->diagram->mapTo(w, w->diagram->mapFromScene(r.center()));
        EXPECT_NE(shot.pixelColor(inside), QColor(244, 246, 250)) << "box " << t;
    }
}

TEST_F(qb_window, a_view_opens_through_the_catalog_hook) {
    QB_NEED_DB();
    register_qbuilder_windows();
    ASSERT_TRUE(catalog_hooks().open_query_builder);
    catalog_hooks().open_query_builder(db_, joined(), "");
    query_builder_window* w = nullptr;
    for (QWidget* f : loaded_forms())
        if (auto* g = qobject_cast<query_builder_window*>(f)) w = g;
    ASSERT_TRUE(w);
    windows_.emplace_back(w);
    EXPECT_EQ(w->diagram->box_count(), 3);
    EXPECT_EQ(sql_of(w), expected(w, joined()));

    // The Data Display window's "query" command opens a builder on its SQL.
    w->run_command(0);
    ASSERT_EQ(data_->grid().row_count(), 2) << w->status();
    ASSERT_TRUE(get_data_command("query"));
    data_->data_display_window_sql = "select dname from " + s_ + "dept";
    get_data_command("query")(*data_);
    query_builder_window* from_data = nullptr;
    for (QWidget* f : loaded_forms())
        if (auto* g = qobject_cast<query_builder_window*>(f);
            g && g->data_display_window_form() == data_.get())
            from_data = g;
    ASSERT_TRUE(from_data);
    windows_.emplace_back(from_data);
    EXPECT_EQ(from_data->diagram->box_count(), 1);
    EXPECT_EQ(from_data->sql, "select dname from " + s_ + "dept");
    set_data_command("query", nullptr);
}

TEST_F(qb_window, the_picker_adds_a_ticked_related_table_with_its_join) {
    QB_NEED_DB();
    register_picker_windows();
    query_builder_window* w = open("select e.ename from " + s_ + "emp e");
    int listed = 0;
    std::string found;
    pick_answer answer;
    on_modal<object_picker_window>([&](object_picker_window& p) {
        EXPECT_TRUE(p.sstable->isTabVisible(1));
        p.sstable->setCurrentIndex(1);
        platform::grid_model& g = p.sgjoins->model();
        listed = g.row_count();
        found = p.statmsg->currentMessage().toStdString();
        p.sgjoins->apply_appearance();
        QApplication::processEvents();
        if (const char* out = getenv("VYX_PICKER_SHOT")) p.grab().toImage().save(out);
        const std::int32_t r = row_to(g, 3, "dept");
        ASSERT_GT(r, 0);
        EXPECT_EQ(std::string(g.cell(r, 2)), s_ + "emp e");
        EXPECT_EQ(std::string(g.cell(r, 4)), "dept_id");
        p.ok();  // nothing ticked
        EXPECT_EQ(messages().back(), "You have not selected a Related Table");
        g.set_cell(r, 1, "1");
        p.ok();
        answer = p.session().answer();
    });
    w->add_table_command();
    // emp's foreign key to dept and proj's to emp.
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(found, "2 relationships found");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.count(), 1);
    EXPECT_EQ(w->model().tabs_count_actual, 2);
    EXPECT_EQ(w->diagram->box_count(), 2);
    ASSERT_EQ(w->model().joinlist_count, 1);
    EXPECT_NE(sql_of(w).find("e.dept_id="), std::string::npos) << sql_of(w);

    // The join made is no longer offered; the other relationship is.
    on_modal<object_picker_window>([&](object_picker_window& p) {
        p.sstable->setCurrentIndex(1);
        listed = p.sgjoins->model().row_count();
        p.reject();
    });
    w->add_table_command();
    EXPECT_EQ(listed, 1);
}

// Two Query Builders on different tables each join by the relationships
// found for their own tables: another window's picker listing its related
// tables, or its Add all Related Tables, while this one's picker is open
// on its related tables changes neither what this one's ticked row joins
// by nor the other's own joins. Before, the windows shared one list of
// relationships: the ticked row's entry was the other window's (or none),
// and the table came unjoined.
TEST_F(qb_window, two_query_builders_join_by_the_relationships_of_their_own_tables) {
    QB_NEED_DB();
    register_picker_windows();
    struct interference {
        const char* name;
        std::function<void(query_builder_window*)> run;  // on the other window
        int other_tables;                                // after it
    };
    const interference cases[] = {
        {"the other window's picker lists its related tables",
         [](query_builder_window* other) {
             on_modal<object_picker_window>([](object_picker_window& p) {
                 p.sstable->setCurrentIndex(1);
                 EXPECT_EQ(p.sgjoins->model().row_count(), 1);  // task to proj
                 p.reject();
             });
             other->add_table_command();
         },
         1},
        {"the other window's picker adds its related table",
         [](query_builder_window* other) {
             on_modal<object_picker_window>([](object_picker_window& p) {
                 p.sstable->setCurrentIndex(1);
                 platform::grid_model& g = p.sgjoins->model();
                 const std::int32_t r = row_to(g, 3, "proj");
                 ASSERT_GT(r, 0);
                 g.set_cell(r, 1, "1");
                 p.ok();
             });
             other->add_table_command();
         },
         2},
        {"the other window adds all its related tables",
         [](query_builder_window* other) { other->add_related_tables(); }, 2},
    };
    for (const interference& c : cases) {
        SCOPED_TRACE(c.name);
        query_builder_window* w = open("select e.ename from " + s_ + "emp e");
        query_builder_window* other = open("select t.descr from " + s_ + "task t");
        on_modal<object_picker_window>([&](object_picker_window& p) {
            p.sstable->setCurrentIndex(1);
            platform::grid_model& g = p.sgjoins->model();
            const std::int32_t r = row_to(g, 3, "dept");
            ASSERT_GT(r, 0);
            g.set_cell(r, 1, "1");
            c.run(other);
            p.ok();
        });
        w->add_table_command();
        EXPECT_EQ(w->model().tabs_count_actual, 2);
        EXPECT_EQ(w->model().joinlist_count, 1) << sql_of(w);
        EXPECT_NE(sql_of(w).find("e.dept_id="), std::string::npos) << sql_of(w);
        EXPECT_EQ(other->model().tabs_count_actual, c.other_tables);
        EXPECT_EQ(other->model().joinlist_count, c.other_tables - 1) << sql_of(other);
        close_windows();
    }
}

// A builder that loads its query leaves the other builders generating: an
// ORDER BY chosen in another window while this one reads its tables shows
// in that window's SQL at once.
TEST_F(qb_window, another_builder_generates_while_one_loads_its_query) {
#ifndef VYX_QB_WINDOW_PG
    GTEST_SKIP() << "SQLite's columns come from the driver's catalog call, which runs no window";
#endif
    QB_NEED_DB();
    query_builder_window* other = open("select dept_id, dname from " + s_ + "dept");
    auto* w = new query_builder_window;
    windows_.emplace_back(w);
    w->dbnum = db_;
    w->Form_Load();
    w->sql = "select e.ename from " + s_ + "emp e";
    w->query_source = "S";
    std::string other_sql;
    bool ran = false;
    const auto saved = odbc_hooks().cancel_reshow;
    odbc_hooks().cancel_reshow = [&](int, std::shared_ptr<cancel_target>, const std::string&) {
        if (ran) return;
        ran = true;
        other->sgcols_press(1, 5, true);
        other_sql = sql_of(other);
    };
    w->setgui(false);
    odbc_hooks().cancel_reshow = saved;
    ASSERT_TRUE(ran) << "the load read no table";
    EXPECT_NE(other_sql.find("ORDER BY 1"), std::string::npos) << other_sql;
    EXPECT_NE(sql_of(w).find("e.ename"), std::string::npos) << sql_of(w);
    close_windows();
}

// Tables picked together on the Tables tab of Add Table are joined by their
// foreign keys: proj, then emp and dept (as orders, customer and region)
// give a joined query. Before, the two tables came unjoined and the SQL
// said it was not valid.
TEST_F(qb_window, tables_added_together_are_joined_by_their_foreign_keys) {
    QB_NEED_DB();
    register_picker_windows();
    query_builder_window* w = open("select p.title from " + s_ + "proj p");
    pick_tables({"emp", "dept"});
    w->add_table_command();
    EXPECT_EQ(w->model().tabs_count_actual, 3);
    EXPECT_EQ(w->model().joinlist_count, 2);
    const std::string sql = to_lower(sql_of(w));
    EXPECT_EQ(sql.find("not valid"), std::string::npos) << sql;
    EXPECT_NE(sql.find(".emp_id="), std::string::npos) << sql;
    EXPECT_NE(sql.find(".dept_id="), std::string::npos) << sql;
}

// A table picked for a query whose table was typed without its schema is
// joined by the foreign key between them: the key names the tables as the
// catalog holds them (public.qb_office on PostgreSQL), the query as typed.
// Before, the names did not match and the user was asked for the join.
TEST_F(qb_window, a_picked_table_joins_a_table_typed_without_its_schema_by_the_key) {
    QB_NEED_DB();
    register_picker_windows();
    exec(db_,
         "drop table if exists qb_office; drop table if exists qb_region;"
         "create table qb_region (region_id integer primary key, rname varchar(20));"
         "create table qb_office (office_id integer primary key, region_id integer "
         "references qb_region (region_id));"
         "insert into qb_region values (1, 'North'); insert into qb_region values (2, 'South');"
         "insert into qb_office values (7, 1)");
    query_builder_window* w = open("select o.office_id from qb_office o");
    if (!s_.empty()) s_ = "public.";  // where the picker finds the tables
    int asked = 0;
    QTimer refuse;
    QObject::connect(&refuse, &QTimer::timeout, [&asked] {
        if (auto* d = qobject_cast<modify_join_dialog*>(QApplication::activeModalWidget())) {
            ++asked;
            d->reject();
        }
    });
    refuse.start(20);
    pick_tables({"qb_region"});
    w->add_table_command();
    refuse.stop();
    EXPECT_EQ(asked, 0) << (messages().empty() ? "" : messages().front());
    ASSERT_EQ(w->model().tabs_count_actual, 2);
    ASSERT_EQ(w->model().joinlist_count, 1) << sql_of(w);
    EXPECT_EQ(w->model().joinlist[1].jsource, "dbs");
    // The office with its region, not the office with every region.
    const std::string rows = native_rows(sql_of(w));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << sql_of(w) << "\n" << rows;
}

// A table added to a query of one table gives that table its alias: the
// first box's title showed the table alone, cut ("public.order..."), as
// wide as it was before the alias came.
TEST_F(qb_window, the_first_box_shows_its_alias_once_a_second_table_comes) {
    QB_NEED_DB();
    register_picker_windows();
    exec(db_, "create table " + s_ + "order_history_by_region (office_id integer primary key, " +
                  "emp_id integer references " + s_ + "emp (emp_id))");
    query_builder_window* w = open("select office_id from " + s_ + "order_history_by_region");
    ASSERT_EQ(w->diagram->box_count(), 1);
    pick_tables({"emp"});
    w->add_table_command();
    ASSERT_EQ(w->diagram->box_count(), 2);
    const std::string title = w->model().format_tabname(1);
    EXPECT_EQ(title.substr(title.rfind(' ') + 1), w->model().tabs[1].corr_name);
    EXPECT_FALSE(w->model().tabs[1].corr_name.empty());
    QFont bold = w->diagram->font();
    bold.setBold(true);
    const double need = QFontMetricsF(bold).horizontalAdvance(QString::fromStdString(title));
    EXPECT_GE(w->diagram->box_rect(1).width(), need + 48 + 6) << title;
    EXPECT_FALSE(w->diagram->box_rect(1).intersects(w->diagram->box_rect(2)));
}

// A table added to the query is joined through the join dialog, which the
// user is first told to fill in for that table.
TEST_F(qb_window, an_added_table_is_joined_after_saying_which_table) {
    QB_NEED_DB();
    query_builder_window* w =
        open("select e.ename, d.dname from " + s_ + "emp e, " + s_ + "dept d");
    ASSERT_EQ(w->model().joinlist_count, 0);
    on_modal<modify_join_dialog>([](modify_join_dialog& d) {
        d.auto_join();
        d.accept_join();
    });
    w->join_new_table("", 2);
    EXPECT_EQ(messages().front().rfind("You must now select which table joins to ", 0), 0u);
    EXPECT_NE(messages().front().find("dept"), std::string::npos) << messages().front();
    ASSERT_EQ(w->model().joinlist_count, 1);
    EXPECT_EQ(w->model().joinlist[1].tnum2, 2);
}

TEST_F(qb_window, the_relationship_editor_edits_a_row_in_the_join_dialog) {
    QB_NEED_DB();
    register_qbuilder_windows();
    ASSERT_TRUE(udr_join_dialog());
    user_relationships_window ed(nullptr, db_, "", false, true);
    EXPECT_FALSE(ed.comedit->isHidden());
    platform::grid_model& g = ed.sgjoins->model();
    const std::int32_t r = g.add_row();
    g.set_cell(r, 1, s_ + "emp");
    ed.get_joins(r);
    EXPECT_EQ(messages().back(), "Select the table names first");
    g.set_cell(r, 2, s_ + "dept");
    on_modal<modify_join_dialog>([](modify_join_dialog& d) {
        EXPECT_TRUE(d.frame1->isHidden()) << "adding: the to list takes every column";
        d.auto_join();
        d.optjtype[1]->setChecked(true);
        d.accept_join();
    });
    ed.get_joins(r);
    EXPECT_EQ(std::string(g.cell(r, 3)), "dept_id");
    EXPECT_EQ(std::string(g.cell(r, 4)), "dept_id");
    EXPECT_EQ(std::string(g.cell(r, 5)), "1");
    EXPECT_EQ(std::string(g.cell(r, 6)), "Left");
    EXPECT_TRUE(ed.changed());
    // Modify: the pairs come in as they stand; Cancel changes nothing.
    on_modal<modify_join_dialog>([](modify_join_dialog& d) {
        EXPECT_EQ(d.sgcols->item(0, 0)->text().toStdString(), "dept_id");
        EXPECT_TRUE(d.optjtype[1]->isChecked());
        d.reject();
    });
    ed.get_joins(r);
    EXPECT_EQ(std::string(g.cell(r, 6)), "Left");
    ASSERT_TRUE(ed.save());
    std::unique_ptr<udr_reader> in = read_udr(db_);
    join_rec rec;
    ASSERT_FALSE(read_udr_one(in.get(), rec));
    EXPECT_EQ(rec.num_cols, 1);
    EXPECT_EQ(rec.to_cols[1], "dept_id");
    EXPECT_EQ(rec.join_type, "Left");
}

// New Join under the joins grid makes a join between two tables of the query
// in the join dialog: it is listed, written into the SQL, and the SQL runs.
TEST_F(qb_window, new_join_under_the_joins_grid_joins_two_tables) {
    QB_NEED_DB();
    exec(db_, "insert into " + s_ + "dept values (3, 'Idle')");
    query_builder_window* w =
        open("select d.dname, e.ename from " + s_ + "dept d, " + s_ + "emp e");
    ASSERT_EQ(w->model().joinlist_count, 0);
    QPushButton* new_join = nullptr;
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == "New Join") new_join = b;
    ASSERT_TRUE(new_join);
    on_modal<modify_join_dialog>([](modify_join_dialog& d) {
        EXPECT_TRUE(d.cmbfromtab->isEnabled());
        EXPECT_TRUE(d.cmbtotab->isEnabled());
        d.cmbfromtab->setCurrentIndex(0);  // d
        d.cmbtotab->setCurrentIndex(0);    // e, the first table that is not d
        d.auto_join();
        d.optjtype[1]->setChecked(true);  // Left
        d.comok->click();
    });
    new_join->click();
    ASSERT_EQ(w->model().joinlist_count, 1);
    EXPECT_EQ(w->sgjoins->model().row_count(), 1);
    EXPECT_EQ(w->model().joinlist[1].jsource, "def");
    const std::string sql = sql_of(w);
    EXPECT_EQ(to_lower(sql).find("not valid"), std::string::npos) << sql;
    EXPECT_NE(sql.find("LEFT OUTER JOIN"), std::string::npos) << sql;
    // Every department, the idle one too, with its employees.
    EXPECT_EQ(sorted_native_rows(sql),
              (std::vector<std::string>{"Idle|", "Sales|Ann", "Works|Bob"}))
        << sql;
}

// New Join: the pair's column functions and operator are edited under
// "Join Expression" (each function labelled "Column Function") and the grid
// shows only the column names; a function list holds the functions of its
// side's column once it has the focus; the to list never offers the from
// table, so a table is not joined to itself. Before, the functions were
// labelled "Left function" and "Right function" outside any frame, the grid
// showed the operator and function cells, the left list stayed empty and
// the to table could be the from table.
TEST_F(qb_window, new_join_edits_its_expression_and_never_joins_a_table_to_itself) {
    QB_NEED_DB();
    query_builder_window* w = open("select e.ename, d.dname, p.title from " + s_ + "emp e, " + s_ +
                                   "dept d, " + s_ + "proj p");
    QPushButton* new_join = nullptr;
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == "New Join") new_join = b;
    ASSERT_TRUE(new_join);
    on_modal<modify_join_dialog>([dbnum = w->model().dbnum](modify_join_dialog& d) {
        QGroupBox* frame = nullptr;
        for (auto* g : d.findChildren<QGroupBox*>())
            if (g->title() == "Join Expression") frame = g;
        ASSERT_TRUE(frame);
        for (QWidget* box : {static_cast<QWidget*>(d.cmblfunc), static_cast<QWidget*>(d.cmbop),
                             static_cast<QWidget*>(d.cmbrfunc)})
            EXPECT_TRUE(frame->isAncestorOf(box));
        std::vector<std::string> labels;
        for (auto* label : frame->findChildren<QLabel*>()) labels.push_back(from_q(label->text()));
        EXPECT_EQ(labels, (std::vector<std::string>{"Column Function", "Join Operator",
                                                    "Column Function"}));
        for (int c = 0; c < 5; ++c) EXPECT_EQ(d.sgcols->isColumnHidden(c), c >= 2) << c;
        // Whichever the from table, the to list holds the other tables and
        // takes the first of them.
        for (int i = 0; i < d.cmbfromtab->count(); ++i) {
            d.cmbfromtab->setCurrentIndex(i);
            EXPECT_EQ(d.cmbtotab->count(), d.cmbfromtab->count() - 1);
            EXPECT_EQ(d.cmbtotab->findData(d.cmbfromtab->currentData()), -1);
            EXPECT_EQ(d.cmbtotab->currentIndex(), 0);
        }
        // emp's ename, under a function of its type, joins dept's dname.
        d.cmbfromtab->setCurrentIndex(d.cmbfromtab->findData(1));
        d.cmbtotab->setCurrentIndex(d.cmbtotab->findData(2));
        const auto pick = [](QListWidget* l, const char* name) {
            const QList<QListWidgetItem*> found = l->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name;
            l->setCurrentItem(found.front());
            emit l->itemClicked(found.front());
        };
        pick(d.lsttabfrom, "ename");
        EXPECT_EQ(from_q(d.statcol[0]->text()), "ename");
        const std::string type = from_q(d.statcol[1]->text());
        EXPECT_FALSE(type.empty()) << "its type";
        EXPECT_EQ(d.cmblfunc->count(), 0);
        d.activateWindow();
        d.cmblfunc->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        std::vector<std::string> offered;
        for (int i = 0; i < d.cmblfunc->count(); ++i)
            offered.push_back(from_q(d.cmblfunc->itemText(i)));
        EXPECT_FALSE(offered.empty()) << type;
        EXPECT_EQ(offered, column_function_list(dbnum, type));
        EXPECT_TRUE(d.cmblfunc->currentText().isEmpty()) << "the list offers, it does not choose";
        d.cmblfunc->setEditText("upper(:)");
        pick(d.lsttabto, "dname");
        EXPECT_GT(d.cmbrfunc->count(), 0);
        d.sgcols->setFocus(Qt::MouseFocusReason);
        d.cmblfunc->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(from_q(d.cmblfunc->currentText()), "upper(:)") << "filled again, its text stays";
        d.comok->click();
    });
    new_join->click();
    const query_model& m = w->model();
    ASSERT_EQ(m.joinlist_count, 1);
    EXPECT_EQ(m.joinlist[1].tnum1, 1);
    EXPECT_EQ(m.joinlist[1].tnum2, 2);
    EXPECT_EQ(m.joinlist[1].lfuncs[1], "upper(:)");
    const std::string sql = sql_of(w);
    EXPECT_NE(sql.find("upper(e.ename)"), std::string::npos) << sql;
}

TEST_F(qb_window, modify_join_lists_columns_of_the_same_type) {
    QB_NEED_DB();
    query_builder_window* w =
        open("select e.ename, d.dname from " + s_ + "emp e, " + s_ + "dept d");
    qbjoin_rec r;
    r.tnum2 = 2;
    modify_join_dialog d(w->model(), "n", r, w);
    d.cmbfromtab->setCurrentIndex(0);
    d.cmbtotab->setCurrentIndex(0);  // d, the first table that is not e
    ASSERT_EQ(d.lsttabto->count(), 2);
    d.optshow_same->setChecked(true);
    EXPECT_EQ(d.lsttabto->count(), 0) << "no from column chosen yet";
    const auto pick = [](QListWidget* l, const std::string& name) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().toStdString() == name) {
                l->setCurrentRow(i);
                emit l->itemClicked(l->item(i));
                return;
            }
        ADD_FAILURE() << name;
    };
    pick(d.lsttabfrom, "ename");  // varchar(40): dept has none of that type
    EXPECT_EQ(d.lsttabto->count(), 0);
    pick(d.lsttabfrom, "dept_id");
    ASSERT_EQ(d.lsttabto->count(), 1);
    EXPECT_EQ(d.lsttabto->item(0)->text().toStdString(), "dept_id");
    pick(d.lsttabto, "dept_id");
    EXPECT_EQ(d.sgcols->item(0, 1)->text().toStdString(), "dept_id");
    d.accept_join();
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.rec.cols1[1], "dept_id");
}

TEST_F(qb_window, table_expressions_and_the_window_place_and_sql_box_height) {
    QB_NEED_DB();
    Save_Setting(app_name, "Screen Positions", "guidiv", "1500");
    auto* w = new query_builder_window;
    windows_.emplace_back(w);
    w->resize(1000, 900);
    w->dbnum = db_;
    w->Form_Load();
    w->sql = "select d.dname from " + s_ + "dept d";
    w->setgui(false);
    w->show();
    QApplication::processEvents();
    EXPECT_NEAR(w->txtsql->height(), 1500 / 15, 8);
    EXPECT_FALSE(w->add_expression("select nothing from nowhere"));
    EXPECT_EQ(
        messages().back().rfind("Your SQL is not valid. Table Expression will not be added", 0),
        0u);
    ASSERT_TRUE(w->add_expression("select dept_id, dname from " + s_ + "dept"));
    EXPECT_EQ(w->diagram->box_count(), 2);
    const int t = w->model().new_tabnum;
    w->sstab->setCurrentIndex(1);
    w->sgtabs->model().set_current(2, 1);
    emit w->sgtabs->row_col_change(2, 1);
    EXPECT_TRUE(w->comexpr->isEnabled());
    ASSERT_TRUE(w->change_expression(t, "select dname from " + s_ + "dept"));
    EXPECT_NE(sql_of(w).find("(select dname from " + s_ + "dept)"), std::string::npos) << sql_of(w);
    EXPECT_EQ(w->diagram->box_count(), 2);
    w->txtsql->setFixedHeight(150);
    w->sql_modified = false;
    ASSERT_TRUE(w->close());
    EXPECT_EQ(Get_Setting(app_name, "Screen Positions", "guidiv", ""), "2250");
    EXPECT_TRUE(win_positions[7].changed);
    EXPECT_EQ(win_positions[7].key, "gui");
}

TEST_F(qb_window, the_assistant_describes_the_column_under_the_pointer) {
    QB_NEED_DB();
    query_builder_window* w = open("select e.ename from " + s_ + "emp e");
    w->toggle_assistant();
    emit w->diagram->column_hovered(1, w->model().sql_get_colnum(1, "ename"));
    ASSERT_TRUE(query_tip_window());
    EXPECT_TRUE(query_tip_window()->isVisible());
    w->model().summary = true;
    w->check_summary();
    EXPECT_TRUE(query_tip_window()->isVisible());
    w->toggle_assistant();
}

TEST_F(qb_window, query_column_edits_its_function_in_the_text_window) {
    QB_NEED_DB();
    query_builder_window* w = open("select dname from " + s_ + "dept");
    query_column_dialog d(w->model(), 1, false, w);
    d.cmbfuncs->setEditText("upper(:)");
    on_modal<text_detail_dialog>([](text_detail_dialog& t) {
        EXPECT_EQ(t.txtvalue->toPlainText().toStdString(), "upper(:)");
        t.txtvalue->setPlainText("lower(:)");
        t.comok->click();
    });
    d.comdetail->click();
    EXPECT_EQ(d.cmbfuncs->currentText().toStdString(), "lower(:)");
    on_modal<text_detail_dialog>([](text_detail_dialog& t) {
        t.txtvalue->setPlainText("trim(:)");
        t.comcancel->click();
    });
    d.comdetail->click();
    EXPECT_EQ(d.cmbfuncs->currentText().toStdString(), "lower(:)") << "Cancel changes nothing";
}

// The status line counts the tables as they are added and removed.
TEST_F(qb_window, the_table_count_follows_tables_added_and_removed) {
    QB_NEED_DB();
    query_builder_window* w = open("select e.ename from " + s_ + "emp e");
    EXPECT_EQ(w->status(), "Note: there is 1 table in the query");
    host_.inputs.push_back(s_ + "dept");
    w->enter_table_name();
    EXPECT_EQ(w->status(), "Note: there are 2 tables in the query");
    host_.inputs.push_back(s_ + "proj");
    w->enter_table_name();
    EXPECT_EQ(w->status(), "Note: there are 3 tables in the query");
    w->delete_table(2);
    EXPECT_EQ(w->status(), "Note: there are 2 tables in the query");
}

// WCAG contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    auto lum = [](const QColor& c) {
        auto ch = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A box is as wide as its whole title, and the selected box's title reads
// well against its bar.
TEST_F(qb_window, a_box_shows_its_whole_title_readably_when_selected) {
    QB_NEED_DB();
    exec(db_, "create table " + s_ + "regional_sales_offices (office_id integer primary key, " +
                  "dept_id integer)");
    query_builder_window* w = open("select r.office_id, d.dname from " + s_ +
                                   "regional_sales_offices r, " + s_ + "dept d");
    ASSERT_EQ(w->diagram->box_count(), 2);
    QFont bold = w->diagram->font();
    bold.setBold(true);
    const double title =
        QFontMetricsF(bold).horizontalAdvance(QString::fromStdString(w->model().format_tabname(1)));
    const QRectF r = w->diagram->box_rect(1);
    EXPECT_GE(r.width(), title + 48 + 6) << w->model().format_tabname(1);
    // The width is the box's own from now on (saved with the positions).
    EXPECT_NEAR(w->model().tabs[1].box_width, r.width() * twips_per_px, 1);
    // The wider box covers no other.
    EXPECT_FALSE(r.intersects(w->diagram->box_rect(2)));

    w->diagram->box_pressed(1);
    QApplication::processEvents();
    const QImage shot = w->diagram->viewport()->grab().toImage();
    auto pixel = [&](double x, double y) {
        return shot.pixelColor(w->diagram->mapFromScene(QPointF(x, y)));
    };
    // The whole bar is shaded, its lower half too, where the caption's
    // letters reach.
    const QColor bar = pixel(r.left() + 2, r.top() + 11);
    EXPECT_LT(contrast(bar, pixel(r.left() + 2, r.top() + 18)), 1.5)
        << pixel(r.left() + 2, r.top() + 18).name().toStdString();
    double best = 1;
    for (double x = r.left() + 6; x < r.left() + 6 + title; x += 1)
        for (double y = r.top() + 4; y < r.top() + 18; y += 1)
            best = std::max(best, contrast(bar, pixel(x, y)));
    EXPECT_GE(best, 4.5) << "title bar " << bar.name().toStdString();
}

// A join line between two boxes that have a third between them goes round
// it, so it cannot be taken for a join to that box.
TEST_F(qb_window, a_join_line_goes_round_a_box_between_its_tables) {
    QB_NEED_DB();
    query_builder_window* w = open(joined());
    qb_diagram* d = w->diagram;
    query_model& m = w->model();
    ASSERT_EQ(m.tabs_count_actual, 3);
    // emp, dept and proj side by side at the same height, dept in the middle.
    int emp = 0, dept = 0, proj = 0;
    for (int t = 1; t <= 3; ++t) {
        const std::string name = to_lower(m.tabs[static_cast<std::size_t>(t)].table_name);
        (name.find("emp") != std::string::npos    ? emp
         : name.find("dept") != std::string::npos ? dept
                                                  : proj) = t;
    }
    ASSERT_TRUE(emp && dept && proj);
    const int left[] = {0, 0, 4500, 9000};
    const int slot_at[] = {0, emp, dept, proj};
    for (int i = 1; i <= 3; ++i) {
        m.tabs[static_cast<std::size_t>(slot_at[i])].box_left = left[i];
        m.tabs[static_cast<std::size_t>(slot_at[i])].box_top = 1500;
        d->add_box(slot_at[i]);
    }
    d->update_lines();
    int across = 0;
    for (int j = 1; j <= m.joinlist_count; ++j) {
        const qbjoin_rec& jn = m.joinlist[static_cast<std::size_t>(j)];
        if ((jn.tnum1 == emp && jn.tnum2 == proj) || (jn.tnum1 == proj && jn.tnum2 == emp))
            across = j;
    }
    ASSERT_GT(across, 0);
    const QLineF main = d->join_line_twips(across);
    ASSERT_FALSE(main.isNull());
    const QRectF middle = d->box_rect(dept).adjusted(8, 8, -8, -8);
    for (double x = middle.left(); x <= middle.right(); x += 4)
        for (double y = middle.top(); y <= middle.bottom(); y += 4)
            ASSERT_NE(d->join_at(QPointF(x, y)), across) << x << "," << y;
    // The line still joins its two boxes and can be picked on its way.
    EXPECT_EQ(d->join_at(main.center() / twips_per_px), across);
}

// "Size of Tables" sizes the boxes made from now on, held between 1000 and
// 10000 twips; "Load Default Options" brings the stored defaults back into
// the window's controls and SQL.
TEST_F(qb_window, size_of_tables_and_load_default_options) {
    QB_NEED_DB();
    query_builder_window* w = open("select e.ename from " + s_ + "emp e");
    auto* width = w->findChild<QLineEdit*>("txtsqlwidth");
    auto* height = w->findChild<QLineEdit*>("txtsqlheight");
    ASSERT_TRUE(width && height);
    EXPECT_EQ(width->text().toStdString(), "2000");
    EXPECT_EQ(height->text().toStdString(), "2500");
    const std::pair<const char*, int> typed[] = {
        {"500", 1000}, {"25000", 10000}, {"abc", 1000}, {"", 1000}, {"4500", 4500}};
    for (const auto& [text, size] : typed) {
        height->setText(text);
        EXPECT_EQ(w->model().opt.optsql_boxheight, size) << text;
        EXPECT_EQ(height->text().toStdString(), text) << "the box keeps what was typed";
    }
    width->setText("3000");
    EXPECT_EQ(w->model().opt.optsql_boxwidth, 3000);
    host_.inputs.push_back(s_ + "dept");
    w->enter_table_name();
    const int t = w->model().new_tabnum;
    EXPECT_EQ(w->diagram->box_rect(t).size(), QSizeF(3000 / 15, 4500 / 15));

    auto* lower = w->findChild<QRadioButton*>("optkeycase0");
    ASSERT_TRUE(lower);
    lower->click();
    ASSERT_NE(sql_of(w).find("\nselect"), std::string::npos) << sql_of(w);
    auto* load = w->findChild<QPushButton*>("comdef");
    ASSERT_TRUE(load);
    load->click();
    EXPECT_NE(sql_of(w).find("\nSELECT"), std::string::npos) << sql_of(w);
    EXPECT_TRUE(w->findChild<QRadioButton*>("optkeycase1")->isChecked());
    EXPECT_EQ(width->text().toStdString(), "2000");
    EXPECT_EQ(w->model().opt.optsql_boxheight, 2500);
}

// The columns grid tells what a click in each cell does, by the row's state.
TEST_F(qb_window, the_columns_grid_hints_follow_the_row) {
    QB_NEED_DB();
    query_builder_window* w = open("select dept_id, dname from " + s_ + "dept");
    w->sgcols_press(1, 5, true);  // row 1 ordered
    w->sgcols_press(1, 7, true);  // and grouped
    platform::grid_model& g = w->sgcols->model();
    ASSERT_NE(std::string(g.cell(1, 5)), "");
    const std::tuple<int, int, std::string> cases[] = {
        {1, 0, "You can change the column order by dragging the columns up and down"},
        {1, 1, "Double-click to edit the column definition."},
        {1, 3, "Type a function, or select one from the drop-down list"},
        {1, 4, "This sets an alias-name for the column"},
        {1, 5, "Right-click to decrease sort-order, or Delete-key for no sort"},
        {2, 5, "Click to sort by this column"},
        {1, 6, "Click to change between Ascending and Descending orders"},
        {2, 6, ""},
        {1, 7, "Right-click to decrease group-by position, or Delete-key for no group-by"},
        {2, 7, "Click to set this as a group-by column"},
        {2, 8,
         "Indicates whether the column is to displayed. Useful if you need to sort by a column, "
         "but not display it"},
    };
    for (const auto& [row, col, hint] : cases) {
        EXPECT_EQ(w->sgcols_hint(row, col), hint) << row << "," << col;
    }
    // The current cell's hint shows in the status line.
    g.set_current(2, 5);
    emit w->sgcols->row_col_change(2, 5);
    EXPECT_EQ(w->status(), "Click to sort by this column");
    // The column cell describes the column: name, type, one a line.
    EXPECT_EQ(w->sgcols_hint(1, 2).rfind("dept_id\r\n", 0), 0u) << w->sgcols_hint(1, 2);
}

// Help opens the page of the tab in front; the Window menu has Selective
// Tile.
TEST_F(qb_window, help_follows_the_tab_and_selective_tile_opens) {
    QB_NEED_DB();
    query_builder_window* w = open("select dname from " + s_ + "dept");
    const std::string saved = help_file;
    help_file = write("index.html", "<html></html>");
    write("windows.html", "<html></html>");
    QTextBrowser opened;
    QDesktopServices::setUrlHandler("file", &opened, "setSource");
    auto action = [w](const QString& text) -> QAction* {
        for (QAction* a : w->actions())
            if (a->text() == text) return a;
        return nullptr;
    };
    QAction* help = action("H&elp");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->shortcut(), QKeySequence("F1"));
    const std::pair<int, std::string> tabs[] = {
        {0, "qb-gui"}, {2, "qb-columns"}, {4, "qb-options"}};
    for (const auto& [tab, place] : tabs) {
        w->sstab->setCurrentIndex(tab);
        help->trigger();
        EXPECT_EQ(opened.source().fileName().toStdString(), "windows.html") << tab;
        EXPECT_EQ(opened.source().fragment().toStdString(), place) << tab;
    }
    QDesktopServices::unsetUrlHandler("file");
    help_file = saved;

    QAction* tile = action("&Selective Tile");
    ASSERT_TRUE(tile);
    bool seen = false;
    on_modal<selective_tile_dialog>([&](selective_tile_dialog& d) {
        seen = true;
        EXPECT_EQ(d.Mode, "tile");
        EXPECT_EQ(d.f, w);
        d.reject();
    });
    tile->trigger();
    EXPECT_TRUE(seen);
}

// The Example of Join Types dialog: the sample tables, and the result and
// explanation of the type chosen.
TEST_F(qb_window, the_join_types_example_shows_each_type) {
    QB_NEED_DB();
    query_builder_window* w = open("select e.ename, d.dname from " + s_ + "emp e inner join " + s_ +
                                   "dept d on e.dept_id = d.dept_id");
    modify_join_dialog join(w->model(), "m", w->model().joinlist[1], w);
    QPushButton* explain = nullptr;
    for (QPushButton* b : join.findChildren<QPushButton*>())
        if (b->text() == "Please explain these!") explain = b;
    ASSERT_TRUE(explain);
    bool seen = false;
    on_modal<join_types_dialog>([&](join_types_dialog& d) {
        seen = true;
        EXPECT_EQ(d.windowTitle().toStdString(), "Example of Join Types");
        EXPECT_EQ(d.join_type(), 0);
        EXPECT_TRUE(d.optjtype[0]->isChecked());
        EXPECT_EQ(d.sga->model().row_count(), 4);
        EXPECT_EQ(d.sgb->model().row_count(), 4);
        EXPECT_EQ(std::string(d.sga->model().column(2).caption), "Name");
        EXPECT_EQ(std::string(d.sgb->model().cell(4, 1)), "(cash)");
        d.comok->click();
    });
    explain->click();
    EXPECT_TRUE(seen);

    join_types_dialog d(w);
    EXPECT_EQ(
        d.lbldesc->text().toStdString().rfind("Inner join shows rows only when they match", 0), 0u);
    EXPECT_EQ(d.sgc->model().col_count(), 6);
    EXPECT_EQ(std::string(d.sgc->model().column(4).caption), "Revenue Customer");
    // Rows per type; the "(cash)" row only for Right and Full Outer.
    const std::tuple<int, int, bool, bool> types[] = {
        {3, 6, true, true}, {0, 3, false, false}, {1, 5, false, true}, {2, 4, true, false}};
    for (const auto& [type, rows, cash, cust_lit] : types) {
        d.optjtype[type]->click();
        EXPECT_EQ(d.join_type(), type);
        platform::grid_model& g = d.sgc->model();
        ASSERT_EQ(g.row_count(), rows) << type;
        bool has_cash = false;
        for (std::int32_t r = 1; r <= rows; ++r)
            if (std::string(g.cell(r, 4)) == "(cash)") {
                has_cash = true;
                for (int c = 1; c <= 3; ++c) EXPECT_EQ(std::string(g.cell(r, c)), "(null)");
            }
        EXPECT_EQ(has_cash, cash) << type;
        EXPECT_EQ(d.boxcust->styleSheet().contains("128, 255, 255"), cust_lit) << type;
        EXPECT_EQ(d.boxrev->styleSheet().contains("128, 255, 255"), cash) << type;
    }
    EXPECT_EQ(join_types_dialog::join_text(1),
              "Left Outer join gives all rows from the left table (even if they don't have a "
              "match in the right table), plus the matching rows in the right table.\r\n\r\n"
              "This might be a suitable query to show all customers, and their revenue (if "
              "any)\r\n\r\nRevenue items which do not come from a customer are excluded.\r\n\r\n"
              "Where there is a Customer but no Revenue, the Revenue columns are NULL");
}

// A window whose Tables page has been shown loads its query again (Refresh,
// after another window was activated and closed) with every box and line
// and no error.
TEST_F(qb_window, the_query_loads_again_after_the_tables_page_was_shown) {
    QB_NEED_DB();
    query_builder_window* w = open(joined());
    const std::string before = sql_of(w);
    w->sstab->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(w->sgtabs->model().row_count(), 3);
    w->activateWindow();
    QApplication::processEvents();
    {
        QWidget other;
        other.setWindowTitle("Run");
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        other.close();
    }
    w->activateWindow();
    QApplication::processEvents();
    const std::size_t shown = messages().size();
    w->refresh_cache();
    EXPECT_EQ(messages().size(), shown) << messages().back();
    EXPECT_EQ(w->diagram->box_count(), 3);
    for (int j = 1; j <= 2; ++j) EXPECT_FALSE(w->diagram->join_line_twips(j).isNull()) << j;
    EXPECT_EQ(w->sgtabs->model().row_count(), 3);
    EXPECT_EQ(w->sgtabs->model().col_count(), 2);
    EXPECT_EQ(sql_of(w), before);
    // Loaded again from another page too.
    for (int tab : {2, 3, 4}) {
        w->sstab->setCurrentIndex(tab);
        QApplication::processEvents();
        w->setgui(false);
        EXPECT_EQ(messages().size(), shown) << tab << " " << messages().back();
        EXPECT_EQ(w->diagram->box_count(), 3) << tab;
    }
}

// A join picked on the diagram loses its highlight once another page is in
// front, where the grids edit the joins by their rows: it stayed picked
// and highlighted, by its number, whatever the grids did to the joins.
TEST_F(qb_window, a_join_picked_on_the_diagram_is_let_go_on_another_page) {
    QB_NEED_DB();
    query_builder_window* w = open(joined());
    for (int tab : {1, 2, 3, 4}) {
        SCOPED_TRACE(tab);
        w->sstab->setCurrentIndex(0);
        w->diagram->select_join(2);
        ASSERT_EQ(w->diagram->selected_join(), 2);
        w->sstab->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_EQ(w->diagram->selected_join(), 0);
    }
}

// The same table added twice is joined to itself by Auto Join: every column
// of the first copy with the same column of the second, each side under its
// own alias, with no column function. Before, choosing a to-column filled
// the function list, whose first entry (substr(:,1,5) for the last text
// column) became the right-hand function of the grid's first row.
TEST_F(qb_window, auto_join_of_a_table_added_twice_pairs_equal_columns_of_the_two_aliases) {
    QB_NEED_DB();
    register_picker_windows();
    query_builder_window* w = open("select * from " + s_ + "emp");
    // The join dialog opens over the picker, once the table is added.
    on_modal<modify_join_dialog>(
        [](modify_join_dialog& d) {
            for (auto* b : d.findChildren<QPushButton*>())
                if (b->text() == "Auto Join") QTest::mouseClick(b, Qt::LeftButton);
            QTest::mouseClick(d.comok, Qt::LeftButton);
        },
        QThread::currentThread()->loopLevel() + 1);
    pick_tables({"emp"});
    w->add_table_command();
    const query_model& m = w->model();
    ASSERT_EQ(m.tabs_count_actual, 2);
    ASSERT_EQ(m.joinlist_count, 1);
    const qbjoin_rec& j = m.joinlist[1];
    EXPECT_EQ(j.tnum1, 1);
    EXPECT_EQ(j.tnum2, 2);
    const int ncols = m.tabs[1].col_count;
    ASSERT_EQ(j.npairs, ncols);
    const std::string sql = sql_of(w);
    for (int p = 1; p <= j.npairs; ++p) {
        EXPECT_EQ(j.cnums1[at(p)], p);
        EXPECT_EQ(j.cnums2[at(p)], p);
        EXPECT_EQ(j.cols1[at(p)], j.cols2[at(p)]);
        EXPECT_EQ(j.lfuncs[at(p)], "") << p;
        EXPECT_EQ(j.rfuncs[at(p)], "") << p;
        EXPECT_EQ(j.ops[at(p)], "=");
        const std::string pair = m.correl(1) + "." + m.colname(1, p) + "=" + m.correl(2) + "." +
                                 m.colname(2, p) + (p < j.npairs ? " " : "");
        EXPECT_NE(sql.find(" " + pair), std::string::npos) << pair << "\n" << sql;
    }
    EXPECT_NE(m.correl(1), m.correl(2));
    // Only Bob has every column set (Ann has no manager): his row alone
    // equals itself.
    const std::string rows = native_rows(sql);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1) << sql << "\n" << rows;
    EXPECT_NE(rows.find("Bob"), std::string::npos) << rows;
}

}  // namespace
}  // namespace vyx
