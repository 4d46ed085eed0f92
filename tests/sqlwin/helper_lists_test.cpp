// The SQL window's helper lists on SQLite (offscreen): columns chosen and
// inserted, keywords and operators, values and constants, the column order,
// the list position, the keyword file and the hints.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "catalog/catalog_state.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_lists.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin_fixture.h"

namespace vyx::test {
namespace {

// Drives the SQL window's helper lists by emitting their widgets' signals and checks what reaches
// the editor text, the status line and the hint label. Each test signs on to SQLite as connection
// 1 with a three-row table t; window() opens a statement on it, choose() makes a column current,
// and click() inserts a list entry at the caret. A column has to be chosen before its values can
// be fetched, because the values and the literals built from them depend on its type. The list
// position, the default column order and the connection table are globals, so tests put back what
// they change.
class helper_lists : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        sign_on_sqlite();
        run("create table t (id integer, name varchar(20), born DATE)");
        // The doubled quote stores o'ne, which gives the value tests an entry whose quote must be
        // doubled again on insertion.
        run("insert into t values (1, 'one', '2001-02-03'), (2, 'two', null), (3, 'o''ne', null)");
        sqlwin_list_pos = 0;
    }
    void TearDown() override {
        // sort_columns_command changes this global and windows opened later take it over, so a
        // leftover true would reorder the columns of the next test.
        sort_cols_default = false;
        sqlwin_list_pos = 0;
        sqlwin_test::TearDown();
    }
    // A window on "select  from t" with the caret after "select ".
    sql_window* window() {
        sql_window* w = open("select  from t");
        w->sv->set_caret(7, 0);
        return w;
    }
    // Qt signals currentRowChanged only when the row really changes, so choosing the same row
    // twice reaches the window once.
    void choose(sql_window* w, int row) { w->lstcol->setCurrentRow(row); }
    // Selecting an item in code does not emit itemClicked, so the signal is sent by hand after the
    // item is made current. A missing text fails the assertion, which leaves this helper but not
    // the calling test.
    static void click(QListWidget* list, const std::string& text) {
        const QList<QListWidgetItem*> items =
            list->findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text;
        list->setCurrentItem(items.front());
        emit list->itemClicked(items.front());
    }
    // Sends a move with no button pressed straight to the widget, so no real pointer is needed.
    // For a list the caller passes the viewport, since that is the part of a Qt item view that
    // receives mouse events.
    static void move_over(QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static std::string label(sql_window* w) { return w->Label2->text().toStdString(); }
};

TEST_F(helper_lists, column_chosen_and_inserted) {
    sql_window* w = window();
    ASSERT_EQ(w->lstcol->count(), 3);
    choose(w, 1);
    EXPECT_EQ(w->statcol[0]->text().toStdString(), "name");
    EXPECT_FALSE(w->col_type.empty());
    EXPECT_TRUE(w->comvals->isEnabled());
    EXPECT_TRUE(w->chktdate->isHidden());
    // A marker entry: if choosing the column again reloaded or cleared the values, it would be
    // gone.
    w->lstval->addItem("kept");
    emit w->lstcol->currentRowChanged(1);
    EXPECT_EQ(w->lstval->count(), 1) << "the chosen column again changes nothing";
    emit w->lstcol->itemDoubleClicked(w->lstcol->item(1));
    EXPECT_EQ(w->sv->line(0), "select name from t");
    // With the table-id box filled and "Add table-id" checked.
    w->set_text("select ");
    // Here the caret is at the end of the text, so the insertion adds its own trailing blank,
    // unlike the case above where one already followed.
    w->sv->set_caret(7, 0);
    w->txttabid->setText("a");
    w->chktabid->setChecked(true);
    emit w->lstcol->itemDoubleClicked(w->lstcol->item(1));
    EXPECT_EQ(w->sv->line(0), "select a.name ");
    // The box still holds "a"; the check mark alone decides whether the prefix is added.
    w->chktabid->setChecked(false);
    w->set_text("select ");
    w->sv->set_caret(7, 0);
    emit w->lstcol->itemDoubleClicked(w->lstcol->item(1));
    EXPECT_EQ(w->sv->line(0), "select name ");

    // A function template around the column.
    w->cmbfunc->clear();
    // The colon marks the place of the chosen column, so with name current upper(:) becomes
    // upper(name).
    w->cmbfunc->addItem("upper(:)");
    w->set_text("select ");
    w->sv->set_caret(7, 0);
    emit w->cmbfunc->activated(0);
    EXPECT_EQ(w->sv->line(0), "select upper(name) ");

    // Several columns through the popup's "Add columns to SQL".
    w->set_text("select ");
    w->sv->set_caret(7, 0);
    w->lstcol->item(0)->setSelected(true);
    w->lstcol->item(2)->setSelected(true);
    // Row 1 is still selected from the earlier choice. Deselecting it shows that the popup inserts
    // the selected columns, 0 and 2, joined by a comma in list order.
    w->lstcol->item(1)->setSelected(false);
    emit w->lstcol->customContextMenuRequested(QPoint(2, 2));
    ASSERT_TRUE(w->menlstcol->isVisible());
    w->menlstcol->hide();
    w->menlstcol->actions().front()->trigger();
    EXPECT_EQ(w->sv->line(0), "select id, born ");
}

// Each window keeps its own chosen column: the same row chosen in a second
// window shows that column there, whatever the first window chose.
TEST_F(helper_lists, each_window_keeps_its_own_chosen_column) {
    sql_window* first = window();
    sql_window* second = window();
    ASSERT_EQ(first->lstcol->count(), 3);
    ASSERT_EQ(second->lstcol->count(), 3);
    choose(first, 1);
    choose(second, 1);
    EXPECT_EQ(second->statcol[0]->text().toStdString(), "name");
    EXPECT_TRUE(second->comvals->isEnabled());
    EXPECT_TRUE(second->menu_item("menanal")->isEnabled());
    EXPECT_EQ(first->statcol[0]->text().toStdString(), "name");
}

// The current table belongs to the connection it was found on: after a
// switch the lists are empty and the next column list reads the new one.
TEST_F(helper_lists, switching_connection_clears_the_table_and_its_lists) {
    sign_on_sqlite(2);
    // The second connection has a table of the same name with a different column, so columns kept
    // from the first connection could not pass for the new ones.
    run("create table t (k integer)", 2);
    sql_window* w = window();
    ASSERT_EQ(w->lstcol->count(), 3);
    choose(w, 1);
    ASSERT_EQ(w->query_table, "t");
    ASSERT_TRUE(w->menu_item("menanal")->isEnabled());
    w->set_database("lite2");
    EXPECT_EQ(w->sql_window_dbnum, 2);
    EXPECT_TRUE(w->query_table.empty());
    EXPECT_EQ(w->lstcol->count(), 0);
    EXPECT_EQ(w->lsttab->count(), 0);
    EXPECT_EQ(w->lstval->count(), 0);
    EXPECT_FALSE(w->comvals->isEnabled());
    EXPECT_FALSE(w->menu_item("menanal")->isEnabled());
    // The SQL text still names t, so asking for the columns again finds the table on connection 2
    // and lists its single column k.
    w->column_list_command(false);
    ASSERT_EQ(w->lstcol->count(), 1);
    EXPECT_EQ(w->lstcol->item(0)->text().toStdString(), "k");
}

TEST_F(helper_lists, right_click_needs_a_chosen_column) {
    sql_window* w = window();
    emit w->lstcol->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(status(w), "You must click on a column to select it");
}

TEST_F(helper_lists, keywords_and_operators_insert_with_a_blank) {
    sql_window* w = open("select a from t");
    w->sv->set_caret(15, 0);
    // Emptied first so that the note checked below can only come from the click.
    w->statsql().set_text("");
    click(w->lstsql, "WHERE");
    EXPECT_EQ(w->sv->text(), "select a from t WHERE");
    EXPECT_EQ(status(w), "Note: use File>Edit Keywords to edit the listbox entries");
    // The entries in angle brackets insert the character, not their name. The newline gets a blank
    // before it, the tab directly after the newline gets none, and the equals sign after the tab
    // gets one again.
    click(w->lstop, "<newline>");
    click(w->lstop, "<tab>");
    click(w->lstop, "=");
    EXPECT_EQ(w->sv->text(), "select a from t WHERE \n\t =");
}

TEST_F(helper_lists, values_and_constants) {
    sql_window* w = window();
    choose(w, 1);
    w->comvals->click();
    EXPECT_EQ(w->vals_kind, "V");
    ASSERT_EQ(w->lstval->count(), 3);
    // The list is ordered by value, not by insertion: the apostrophe sorts before letters, so the
    // row inserted last comes first. The entry shows the plain value, with a single quote.
    EXPECT_EQ(w->lstval->item(0)->text().toStdString(), "o'ne");
    w->set_text("where name =");
    w->sv->set_caret(12, 0);
    click(w->lstval, "o'ne");
    EXPECT_EQ(w->sv->text(), "where name = 'o''ne'");

    // Constants replace the values in the same list, and vals_kind tells the click which of the
    // two it holds. NULL therefore goes in without quotes although the chosen column is a varchar.
    w->comconsts->click();
    EXPECT_EQ(w->vals_kind, "C");
    ASSERT_GE(w->lstval->count(), 1);
    click(w->lstval, "NULL");
    EXPECT_EQ(w->sv->text(), "where name = 'o''ne' NULL");
}

// Each window's values list inserts the literals of its own column's type,
// whichever window got values last.
TEST_F(helper_lists, values_keep_their_own_column_type_beside_another_window) {
    sql_window* ids = window();
    choose(ids, 0);
    ids->comvals->click();
    sql_window* names = window();
    choose(names, 1);
    names->comvals->click();
    ASSERT_EQ(ids->lstval->count(), 3);
    // The other window fetched values last, for a varchar column. The 2 must still go in without
    // quotes, as id is an integer.
    ids->set_text("where id =");
    ids->sv->set_caret(10, 0);
    click(ids->lstval, "2");
    EXPECT_EQ(ids->sv->text(), "where id = 2");
    names->set_text("where name =");
    names->sv->set_caret(12, 0);
    click(names->lstval, "one");
    EXPECT_EQ(names->sv->text(), "where name = 'one'");
}

TEST_F(helper_lists, to_date_on_oracle_date_columns) {
    sql_window* w = window();
    // The connection is marked as Oracle only while the column is chosen, because that is when the
    // TO_DATE box is shown or hidden. The later click depends on the box being checked, not on the
    // connection's type.
    conns[1].dbms_type = "O";
    choose(w, 2);
    conns[1].dbms_type = "";
    ASSERT_EQ(w->col_type.rfind("DATE", 0), 0u) << w->col_type;
    EXPECT_FALSE(w->chktdate->isHidden());
    w->chktdate->setChecked(true);
    // The kind and the entry are set by hand, so the click runs as if Get Values had filled the
    // list, without a query.
    w->vals_kind = "V";
    w->lstval->clear();
    w->lstval->addItem("2001-02-03");
    w->set_text("where born =");
    w->sv->set_caret(12, 0);
    click(w->lstval, "2001-02-03");
    EXPECT_EQ(w->sv->text().rfind("where born = TO_DATE('2001-02-03'", 0), 0u) << w->sv->text();
    choose(w, 1);
    EXPECT_TRUE(w->chktdate->isHidden());
}

TEST_F(helper_lists, alphabetic_order_toggles_and_is_the_new_default) {
    // The columns are declared against the alphabet, so table order and sorted order differ in the
    // first row.
    run("create table z (zeta integer, alpha integer)");
    sql_window* w = open("select * from z");
    ASSERT_EQ(w->lstcol->count(), 2);
    EXPECT_EQ(w->lstcol->item(0)->text().toStdString(), "zeta");
    w->sort_columns_command();
    EXPECT_TRUE(w->sort_cols);
    EXPECT_TRUE(sort_cols_default);
    EXPECT_EQ(w->lstcol->item(0)->text().toStdString(), "alpha");
    // Opened while the default is alphabetic, so it starts sorted without a command of its own.
    sql_window* w2 = open("select 1");
    EXPECT_TRUE(w2->sort_cols);
    w->sort_columns_command();
    EXPECT_EQ(w->lstcol->item(0)->text().toStdString(), "zeta");
    // No query table: the lookup's failure text.
    w2->sort_columns_command();
    EXPECT_EQ(status(w2).rfind("Could not find the columns for table", 0), 0u) << status(w2);
}

TEST_F(helper_lists, list_position_loads_pending_columns) {
    sql_window* w = open("select * from t");
    // Position 1 puts the lists at the right. The choice is kept in the window and in the global,
    // and the view is marked as changed.
    w->set_list_pos(1);
    EXPECT_EQ(w->list_pos, 1);
    EXPECT_EQ(sqlwin_list_pos, 1);
    EXPECT_TRUE(sql_view_changed);
    run("create table t3 (c1 integer)");
    w->set_text("select * from t3");
    w->ss->setCurrentIndex(0);
    w->column_list_command(false);
    EXPECT_EQ(w->ss->currentIndex(), 1) << "F2 with the lists at the right shows the columns";
    EXPECT_EQ(w->query_table, "t3");
    ASSERT_EQ(w->lstcol->count(), 1);

    w->set_text("select * from t");
    // With the column tab not in front, the rebuild only notes that columns are due. Moving the
    // lists back to position 0 then loads them, and the three columns of t replace the single one
    // of t3.
    w->ss->setCurrentIndex(0);
    w->build_table_list(true, false, false, false);  // as a new text does
    EXPECT_TRUE(w->cols_pending);
    w->set_list_pos(0);
    EXPECT_FALSE(w->cols_pending);
    EXPECT_EQ(w->lstcol->count(), 3);
}

// A table not found under the connection's own schema is looked for again
// under the DBMS's common owner; a derived table gets neither.
TEST_F(helper_lists, column_lookup_owner_default_and_retry) {
    sql_window* w = window();
    // A schema term makes the lookup work with owners, and the type picks the one to retry with:
    // dbo for "M", PUBLIC for "O". The status text names the owner tried last, which is how the
    // retry is seen here.
    conns[1].schema_term = "schema";
    conns[1].dbms_type = "M";
    std::string c, n;
    EXPECT_FALSE(w->get_cols_for_table("nope", c, n, true));
    EXPECT_NE(status(w).find("dbo"), std::string::npos) << status(w);
    conns[1].dbms_type = "O";
    EXPECT_FALSE(w->get_cols_for_table("nope", c, n, true));
    EXPECT_NE(status(w).find("PUBLIC"), std::string::npos) << status(w);
    conns[1].dbms_type = "";
    EXPECT_FALSE(w->get_cols_for_table("nope", c, n, true));
    EXPECT_EQ(status(w).find("PUBLIC"), std::string::npos) << status(w);
    EXPECT_TRUE(w->get_cols_for_table("(select 1 as x)", c, n, true));
    EXPECT_EQ(w->lstcol->count(), 1);
    // conns is global, so the schema term is put back; the type is already blank at this point.
    conns[1].schema_term.clear();
}

TEST_F(helper_lists, keyword_file_font_and_hints) {
    sql_window* w = window();
    w->edit_keywords_command();
    EXPECT_EQ(host_.messages().back(), "File " + sql_keywords_path() + " does not exist");
    std::string page;
    // The hook stands in for the options window and records the page it was asked to open.
    sqlwin_hooks().open_options_window = [&](int, const std::string& p) { page = p; };
    w->change_font_command();
    EXPECT_EQ(page, "synt");

    move_over(w->lstsql->viewport());
    EXPECT_EQ(label(w),
              "Click to add to your SQL. You can edit the Keywords with File>Edit Keywords");
    choose(w, 1);
    move_over(w->comvals);
    EXPECT_EQ(label(w), "Get existing values of name (in t)");
    // Get Values starts a hold on the label: after the value list has shown its hint, passing over
    // the button does not replace it. Hints of other controls, such as chktabid, still show.
    w->comvals->click();
    move_over(w->lstval->viewport());
    move_over(w->comvals);
    EXPECT_EQ(label(w), "Click to add the value to your SQL") << "held after Get Values";
    // While this flag is set the label belongs to the transaction display, so hints leave its text
    // alone.
    w->txn_label_on = true;
    move_over(w->chktabid);
    EXPECT_EQ(label(w), "Click to add the value to your SQL") << "not in transaction mode";
    w->txn_label_on = false;
    move_over(w->chktabid);
    EXPECT_EQ(label(w), "Add table-id with column name");
    move_over(w->Picture1);
    move_over(w->comvals);
    EXPECT_EQ(label(w), "Get existing values of name (in t)") << "the bottom panel ends the hold";
}

}  // namespace
}  // namespace vyx::test
