// The Search Table window and the Where Clause dialog driven as a user
// would, under the offscreen platform, over a Data Display window, a query
// builder's model and an editor.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "core/state.h"
#include "core/text_basics.h"
#include "datawin/datawin_ui.h"
#include "exec/exec_hooks.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_hooks.h"
#include "qbuilder/qb_model.h"
#include "sqlwin/sqlwin_state.h"
#include "support/event_loop.h"
#include "where/search_sql.h"
#include "where/search_table_window.h"
#include "where/where_clause_dialog.h"
#include "where/where_ui.h"
#include "window_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/text_editor.h"
#include "window_kit/window_utils.h"

namespace vyx::test {

namespace {

// Runs step on the modal dialog once it is shown. A dialog that reads from
// its database before it shows lets events in meanwhile, so the step waits
// for the dialog (up to half a minute) rather than taking the first turn.
void when_modal(std::function<void(QWidget*)> step, int tries_left = 3000) {
    QTimer::singleShot(tries_left == 3000 ? 0 : 10, [step, tries_left] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr) {
            if (tries_left > 0) {
                when_modal(step, tries_left - 1);
            } else {
                ADD_FAILURE() << "no dialog was shown";
            }
            return;
        }
        step(w);
        if (w->isVisible()) w->close();  // a failed step leaves the dialog open
    });
}

int row_of(platform::grid_widget* grid, const std::string& column) {
    const platform::grid_model& g = grid->model();
    for (int r = 1; r <= g.row_count(); ++r)
        if (g.cell(r, 1) == column) return r;
    return -1;
}

void make_current(search_table_window& q, const std::string& column, int search) {
    const int r = row_of(q.grid(), column);
    ASSERT_GE(r, 1) << column;
    q.grid()->model().set_current(r, search + 1);
    q.grid()->apply_appearance();
}

// Types the text into the cell through the grid's editor, as a user does.
void type_cell(search_table_window& q, const std::string& column, int search,
               const std::string& text) {
    make_current(q, column, search);
    q.grid()->start_edit();
    ASSERT_TRUE(q.grid()->editing());
    q.grid()->set_edit_text(text);
    q.grid()->end_edit(true);
}

std::string condition(const search_table_window& q) {
    return from_q(q.condition_box()->toPlainText());
}

}  // namespace

class search_window_test : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        register_where_windows();
        saved_search = kept_search{};
        run("drop table if exists srch");
        run("create table srch (id integer, name varchar(20), qty integer, d date)");
        run("insert into srch values (1, 'ABC', 0, '2004-06-20'), (2, 'ABD', 6, '2004-06-21'), "
            "(3, 'XYZ', 25, '2004-07-01'), (4, 'it''s', 7, NULL)");
    }
    void TearDown() override {
        if (search_table_window* q = current_search_window()) delete q;
        QApplication::processEvents();
        data_window_db::TearDown();
    }
};

TEST_F(search_window_test, attached_search_reruns_the_data_window_and_stays_open) {
    data_display_window* w = query("select id, name, qty from srch");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->grid().row_count(), 4);
    ASSERT_TRUE(w->run_command("search"));
    search_table_window* q = current_search_window();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->isVisible());
    EXPECT_FALSE(q->isModal());
    EXPECT_TRUE(w->showing_filter_window);
    EXPECT_EQ(from_q(q->windowTitle()), "Search table srch");
    ASSERT_EQ(q->grid()->model().row_count(), 4);
    // The current cell of the Data Display window comes preset.
    EXPECT_EQ(condition(*q), "id=1");
    type_cell(*q, "id", 1, "");

    type_cell(*q, "name", 1, "AB*");
    type_cell(*q, "qty", 1, ">0");
    EXPECT_EQ(condition(*q), "(name like 'AB%' and qty>0)");
    q->search();
    EXPECT_EQ(w->grid().row_count(), 1);
    EXPECT_NE(w->query.sql_text.find("where (name like 'AB%' and qty>0)"), std::string::npos)
        << w->query.sql_text;
    EXPECT_TRUE(q->isVisible()) << "the search window stays open";

    // A text that cannot become sound SQL: the message names the cell, and
    // Search runs nothing.
    type_cell(*q, "qty", 2, "abc");
    EXPECT_EQ(from_q(q->status_line()->text()), "Search2 of qty, \"abc\": \"abc\" is not a number");
    const std::string before = w->query.sql_text;
    host_.transcript.clear();
    q->search();
    EXPECT_EQ(w->query.sql_text, before);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), "Search2 of qty, \"abc\": \"abc\" is not a number");
    // A click on the long status line shows it whole in the viewer.
    std::string viewed;
    set_msgbox_viewer([&viewed](const viewer_request& r) { viewed = r.text; });
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(q->status_line(), &click);
    set_msgbox_viewer(nullptr);
    EXPECT_EQ(viewed, "Search2 of qty, \"abc\": \"abc\" is not a number");
    type_cell(*q, "qty", 2, "");

    q->show_all_rows();
    EXPECT_EQ(w->grid().row_count(), 4);
    EXPECT_EQ(w->query.sql_text.find("where"), std::string::npos) << w->query.sql_text;

    // Closing the Data Display window closes the search window.
    w->close();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(current_search_window(), nullptr);
}

// The Search Table window describes its own table's columns whatever
// other windows looked up meanwhile: it used to read them from a store
// another window's lookup could fill with a second table's columns.
TEST_F(search_window_test, the_status_line_describes_its_own_columns_after_other_windows_read) {
    data_display_window* w = query("select id, name, qty from srch");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->run_command("search"));
    search_table_window* q = current_search_window();
    ASSERT_NE(q, nullptr);
    // Row Details windows of other tables look up their tables' columns.
    for (const char* other : {"other1", "other2", "other3", "other4"}) {
        run(std::string("drop table if exists ") + other);
        run(std::string("create table ") + other +
            " (a1 integer, b2 varchar(5), c3 date, e4 real)");
        run(std::string("insert into ") + other + " values (1, 'x', '2004-06-20', 1.5)");
        data_display_window* o = query(std::string("select * from ") + other);
        ASSERT_NE(o, nullptr);
        o->grid().set_current(1, 1);
        EXPECT_TRUE(o->run_command("rowdisp"));
    }
    for (const char* column : {"id", "name", "qty", "d"}) {
        make_current(*q, column, 1);
        EXPECT_EQ(q->status_panel(1), column);
    }
    // The date column's type, not the other table's real in its place.
    EXPECT_NE(to_lower(q->status_panel(2)).find("date"), std::string::npos) << q->status_panel(2);
}

TEST_F(search_window_test, hand_back_returns_the_condition_all_rows_or_nothing) {
    ASSERT_TRUE(static_cast<bool>(sqlwin_hooks().search_table));
    when_modal([](QWidget* w) {
        auto* q = qobject_cast<search_table_window*>(w);
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(q->isModal());
        type_cell(*q, "name", 1, "ABC,'it''s'");
        q->search();
    });
    EXPECT_EQ(sqlwin_hooks().search_table(1, "srch"), "(name='ABC' or name='it''s')");

    // The kept search comes back for the same table.
    when_modal([](QWidget* w) {
        auto* q = qobject_cast<search_table_window*>(w);
        EXPECT_EQ(condition(*q), "(name='ABC' or name='it''s')");
        q->show_all_rows();
    });
    EXPECT_EQ(sqlwin_hooks().search_table(1, "srch"), "*");

    when_modal([](QWidget* w) { w->close(); });
    EXPECT_EQ(sqlwin_hooks().search_table(1, "srch"), "");

    when_modal([](QWidget* w) {
        auto* q = qobject_cast<search_table_window*>(w);
        q->clear_search(true);
        q->search();  // nothing typed: all rows
    });
    EXPECT_EQ(sqlwin_hooks().search_table(1, "srch"), "*");
    QApplication::processEvents();
}

// The search kept from the last use comes back for its own table only: a
// table of the same name on another connection, whose columns differ,
// opens with no search.
TEST_F(search_window_test, the_kept_search_stays_with_the_table_of_its_connection) {
    sign_on_sqlite(2);
    run("create table srch (a text, b text, c text, e text)", 2);
    when_modal([](QWidget* w) {
        auto* q = qobject_cast<search_table_window*>(w);
        ASSERT_NE(q, nullptr);
        type_cell(*q, "name", 1, "ABC");
        q->search();
    });
    const std::string first = sqlwin_hooks().search_table(1, "srch");
    ASSERT_NE(first.find("ABC"), std::string::npos) << first;
    std::string shown = "(not shown)";
    when_modal([&shown](QWidget* w) {
        auto* q = qobject_cast<search_table_window*>(w);
        ASSERT_NE(q, nullptr);
        shown = condition(*q);
        q->close();
    });
    sqlwin_hooks().search_table(2, "srch");
    EXPECT_EQ(shown, "");
}

TEST_F(search_window_test, value_list_and_examples_follow_the_current_column) {
    when_modal([](QWidget* w) {
        auto* q = qobject_cast<search_table_window*>(w);
        make_current(*q, "d", 1);
        EXPECT_TRUE(q->date_button()->isVisibleTo(q));
        EXPECT_NE(from_q(q->example_box()->toPlainText()).find("now         - current datetime"),
                  std::string::npos);
        make_current(*q, "name", 1);
        EXPECT_FALSE(q->date_button()->isVisibleTo(q));
        // The search cell's button lists the column's values.
        emit q->grid()->cell_button_click(row_of(q->grid(), "name"), 2);
        ASSERT_EQ(q->value_list()->count(), 4);
        q->value_list()->item(0)->setSelected(true);
        q->value_list()->item(3)->setSelected(true);
        EXPECT_EQ(condition(*q), "name in ('ABC','it''s')");
        q->close();
    });
    EXPECT_EQ(search_table_handback(1, "srch"), "");
    QApplication::processEvents();
}

class where_dialog_test : public search_window_test {};

TEST_F(where_dialog_test, builder_conditions_are_added_changed_and_stepped_through) {
    ASSERT_TRUE(static_cast<bool>(qb_hooks().where_dialog));
    query_model model(1);
    ASSERT_TRUE(model.sql_addtable("srch"));
    int changes = 0;
    where_dialog_request req;
    req.dbnum = 1;
    req.model = &model;
    req.changed = [&changes] { ++changes; };

    when_modal([](QWidget* w) {
        auto* d = qobject_cast<where_clause_dialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(from_q(d->windowTitle()), "New Where Clause");
        EXPECT_EQ(from_q(d->tables_box()->currentText()), "srch ");
        EXPECT_EQ(d->columns_list()->currentRow(), 0);
        EXPECT_EQ(from_q(d->operator_box()->currentText()), "=");
        EXPECT_FALSE(d->ok_button()->isEnabled());
        EXPECT_EQ(d->message(),
                  "Where Clause not complete. Specify a Table/Column, Operator and Value");
        EXPECT_FALSE(d->ext_values_button()->isEnabled()) << "no Extended Get Values window";

        // A numeric column offers no LIKE, CONTAINS or STARTS WITH.
        QListWidget* cols = d->columns_list();
        cols->setCurrentRow(2);
        emit cols->itemClicked(cols->currentItem());
        QStringList ops;
        for (int i = 0; i < d->operator_box()->count(); ++i) ops << d->operator_box()->itemText(i);
        EXPECT_EQ(ops.join(" "), "= BETWEEN IN > < >= <= <> !=");
        d->value_box()->setText("5");
        EXPECT_EQ(from_q(d->clause_box()->toPlainText()), "qty = 5");
        EXPECT_TRUE(d->ok_button()->isEnabled());
        d->another_clicked();
        EXPECT_EQ(d->message(), "Where Clause added. Specify another or hit Cancel.");
        d->another_clicked();  // nothing changed: nothing more is added

        // IN from a multi-selection of the column's values.
        cols->setCurrentRow(1);
        emit cols->itemClicked(cols->currentItem());
        d->operator_box()->setCurrentText("IN");
        d->fill_values(0);
        ASSERT_EQ(d->value_list()->count(), 4);
        d->value_list()->item(1)->setSelected(true);
        d->value_list()->item(3)->setSelected(true);
        EXPECT_EQ(from_q(d->clause_box()->toPlainText()), "name IN ('ABD','it''s')");
        d->ok_clicked();
    });
    EXPECT_TRUE(qb_hooks().where_dialog(req));
    ASSERT_EQ(model.wherelist_count, 2);
    EXPECT_EQ(model.wherelist[1].op, "=");
    EXPECT_EQ(model.wherelist[1].colval, "5");
    EXPECT_EQ(model.wherelist[2].op, "IN");
    EXPECT_EQ(model.wherelist[2].colval, "'ABD','it''s'");
    EXPECT_EQ(changes, 2);

    // Modify: the first condition, then Next to the second.
    req.clause_num = 1;
    when_modal([](QWidget* w) {
        auto* d = qobject_cast<where_clause_dialog*>(w);
        EXPECT_EQ(from_q(d->windowTitle()), "Modify Where Clause");
        EXPECT_FALSE(d->another_button()->isEnabled());
        EXPECT_FALSE(d->prev_item()->isEnabled());
        EXPECT_TRUE(d->next_item()->isEnabled());
        EXPECT_EQ(from_q(d->value_box()->text()), "5");
        d->value_box()->setText("6");
        d->next_clause();
        EXPECT_EQ(d->where_clause_dialog_num, 2);
        EXPECT_EQ(from_q(d->clause_box()->toPlainText()), "name IN ('ABD','it''s')");
        EXPECT_FALSE(d->next_item()->isEnabled());
        d->next_clause();  // the last one: nothing
        EXPECT_EQ(d->where_clause_dialog_num, 2);
        d->prev_clause();
        EXPECT_EQ(from_q(d->clause_box()->toPlainText()), "qty = 6");
        d->ok_clicked();
    });
    EXPECT_TRUE(qb_hooks().where_dialog(req));
    EXPECT_EQ(model.wherelist_count, 2);
    EXPECT_EQ(model.wherelist[1].colval, "6");
}

// The New Where Clause dialog opens centred, whole on the screen, its
// buttons within reach; before, it was centred by the size it had before
// its controls were laid out and grew down past the bottom of an 800-pixel
// screen.
TEST_F(where_dialog_test, the_dialog_and_its_buttons_fit_the_screen) {
    query_model model(1);
    ASSERT_TRUE(model.sql_addtable("srch"));
    where_dialog_request req;
    req.dbnum = 1;
    req.model = &model;
    QRect area, frame, ok, over;
    when_modal([&](QWidget* w) {
        auto* d = qobject_cast<where_clause_dialog*>(w);
        ASSERT_NE(d, nullptr);
        QApplication::processEvents();
        area = d->screen()->availableGeometry();
        over = main_form() ? main_form()->frameGeometry() : area;
        frame = d->frameGeometry();
        ok = QRect(d->ok_button()->mapToGlobal(QPoint(0, 0)), d->ok_button()->size());
    });
    qb_hooks().where_dialog(req);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_TRUE(area.contains(frame)) << frame.bottom() << " below " << area.bottom();
    EXPECT_TRUE(area.contains(ok)) << ok.bottom() << " below " << area.bottom();
    EXPECT_LE(std::abs(frame.center().y() - over.center().y()), 30)
        << frame.center().y() << " against " << over.center().y();
}

// A table whose name needs quotes (a blank, capitals), added to the query
// builder as the object picker hands it over: Get Values lists the values
// of its column. Before, the name went into the query bare ("FROM Odd
// Srch") and the DBMS refused it with a syntax error.
// While the values of a column are read, Esc clicks Abort and the close box
// asks the read to stop: the dialog stays, with the values read so far. Esc
// and the close box had hidden the dialog while its read went on unseen.
// With no read under way Esc closes the dialog, as Cancel does.
TEST_F(where_dialog_test, a_values_read_stops_on_esc_or_the_close_box_and_the_dialog_stays) {
    run("drop table if exists many");
    run("create table many (id integer, name varchar(20))");
    std::string rows = "insert into many values (1, 'value 1')";
    for (int i = 2; i <= 2000; ++i)
        rows += ", (" + std::to_string(i) + ", 'value " + std::to_string(i) + "')";
    run(rows);
    query_model model(1);
    ASSERT_TRUE(model.sql_addtable("many"));
    // The read lets the dialogs' events in, as in the program.
    pumping_host pumping;
    scoped_host installed(pumping);
    // Each dialog: how it is opened, how its read of the values of "name"
    // starts, and the list the values go to.
    struct dialog_case {
        const char* name;
        std::function<void()> open;
        std::function<void(QWidget*)> read;
        std::function<QListWidget*(QWidget*)> values;
        std::function<QPushButton*(QWidget*)> abort;
    };
    const auto abort_of = [](QWidget* w) {
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == "Abort") return b;
        return static_cast<QPushButton*>(nullptr);
    };
    where_dialog_request req;
    req.dbnum = 1;
    req.model = &model;
    const std::vector<dialog_case> cases = {
        {"Where Clause", [&] { qb_hooks().where_dialog(req); },
         [](QWidget* w) {
             auto* d = qobject_cast<where_clause_dialog*>(w);
             QListWidget* cols = d->columns_list();
             for (int i = 0; i < cols->count(); ++i)
                 if (cols->item(i)->text().contains("name")) cols->setCurrentRow(i);
             emit cols->itemClicked(cols->currentItem());
             d->fill_values(0);
         },
         [](QWidget* w) { return qobject_cast<where_clause_dialog*>(w)->value_list(); }, abort_of},
        {"Search Table", [] { (void)search_table_handback(1, "many"); },
         [](QWidget* w) {
             auto* q = qobject_cast<search_table_window*>(w);
             make_current(*q, "name", 1);
             emit q->grid()->cell_button_click(row_of(q->grid(), "name"), 2);
         },
         [](QWidget* w) { return qobject_cast<search_table_window*>(w)->value_list(); }, abort_of},
    };
    for (const dialog_case& c : cases) {
        for (const char* way : {"Esc", "the close box"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + way);
            bool pressed = false, stayed = false, closed_after = false;
            int read = -1;
            when_modal([&](QWidget* w) {
                ASSERT_NE(w, nullptr);
                QPushButton* abort = c.abort(w);
                ASSERT_NE(abort, nullptr);
                EXPECT_FALSE(abort->isEnabled() && !abort->isHidden())
                    << "Abort is offered with no read under way";
                QPointer<QWidget> dialog(w);
                const act_once_when press(
                    [&] { return !dialog.isNull() && abort->isEnabled() && !abort->isHidden(); },
                    [&] {
                        pressed = true;
                        if (std::string(way) == "Esc") {
                            QTest::keyClick(c.values(w), Qt::Key_Escape);
                        } else {
                            w->close();
                        }
                    });
                c.read(w);
                ASSERT_FALSE(dialog.isNull());
                stayed = w->isVisible();
                read = c.values(w)->count();
                QTest::keyClick(c.values(w), Qt::Key_Escape);
                closed_after = !w->isVisible();
            });
            c.open();
            QApplication::processEvents();
            EXPECT_TRUE(pressed) << "Abort was not offered during the read";
            EXPECT_TRUE(stayed) << "the dialog went during its read";
            EXPECT_GE(read, 0);
            EXPECT_LT(read, 500) << "the read did not stop";
            EXPECT_TRUE(closed_after) << "Esc did not close the dialog";
        }
    }
    abort_flag = false;
    run("drop table many");
}

TEST_F(where_dialog_test, get_values_reads_a_table_whose_name_needs_quotes) {
    run("drop table if exists \"Odd Srch\"");
    run("create table \"Odd Srch\" (id integer, \"Part Name\" varchar(20))");
    run("insert into \"Odd Srch\" values (1, 'one'), (2, 'it''s'), (3, 'one')");
    query_model model(1);
    ASSERT_TRUE(model.sql_addtable("Odd Srch"));
    where_dialog_request req;
    req.dbnum = 1;
    req.model = &model;
    QStringList values;
    std::string message;
    when_modal([&](QWidget* w) {
        auto* d = qobject_cast<where_clause_dialog*>(w);
        ASSERT_NE(d, nullptr);
        QListWidget* cols = d->columns_list();
        ASSERT_EQ(cols->count(), 2);
        cols->setCurrentRow(1);
        emit cols->itemClicked(cols->currentItem());
        d->fill_values(0);
        for (int i = 0; i < d->value_list()->count(); ++i)
            values << d->value_list()->item(i)->text();
        message = d->message();
    });
    qb_hooks().where_dialog(req);
    EXPECT_EQ(from_q(values.join("|")), "it's|one") << message;
    run("drop table \"Odd Srch\"");
}

TEST_F(where_dialog_test, from_a_sql_window_the_condition_goes_in_at_the_caret) {
    ASSERT_TRUE(static_cast<bool>(sqlwin_hooks().where_dialog));
    memory_editor ed;
    ed.set_text("select * from srch where id > 0");
    ed.set_caret(31, 1);
    when_modal([](QWidget* w) {
        auto* d = qobject_cast<where_clause_dialog*>(w);
        QListWidget* cols = d->columns_list();
        cols->setCurrentRow(1);
        emit cols->itemClicked(cols->currentItem());
        d->value_box()->setText("it's");
        EXPECT_TRUE(d->quotes_box()->isChecked());
        EXPECT_EQ(from_q(d->clause_box()->toPlainText()), "name = 'it''s'");
        d->ok_clicked();
    });
    sqlwin_hooks().where_dialog(1, std::string("srch\x01\x01") + "1\x01", ed);
    EXPECT_EQ(ed.text(), "select * from srch where id > 0 AND name = 'it''s'");
    const auto rows = select_rows(ed.text());
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0], "4");
}

}  // namespace vyx::test
