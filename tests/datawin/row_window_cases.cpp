// The Row Details window on a Data Display window's rows, the column
// editor and the Extended Get Values window, on SQLite, PostgreSQL and MariaDB.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/clipboard.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/state.h"
#include "datawin/column_editor_dialog.h"
#include "datawin/edit_columns.h"
#include "datawin/preview_sql_window.h"
#include "datawin/row_details_window.h"
#include "exec/exec_hooks.h"
#include "exec/get_vals.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "shell/qt_host.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "support/run_keys_case.h"
#include "support/toolbar_customize.h"
#include "viewers/extended_values_dialog.h"
#include "window_fixture.h"
#include "window_kit/customize_toolbar_dialog.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/win_positions.h"

namespace vyx::test {
namespace {

class row_window : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        run("drop table if exists rwin");
        run("create table rwin(id integer primary key, name varchar(10), amount integer, "
            "seen timestamp)");
        run("insert into rwin values (1, 'Smith', 10, '2024-03-01 10:00:00')");
        run("insert into rwin values (2, 'Jones', 20, null)");
        run("insert into rwin values (3, 'Brown', 30, null)");
    }
    // The Row Details window of a new Data Display window on rwin, opened
    // by the window's row command on its first row.
    row_details_window* open(const std::string& command, data_display_window** data = nullptr,
                             const std::string& columns = "id, name, amount") {
        data_display_window* w = query("select " + columns + " from rwin order by id");
        if (!w) return nullptr;
        if (data) *data = w;
        w->grid().set_current(1, 1);
        EXPECT_TRUE(w->run_command(command));
        return row_details_window::find(*w);
    }
    std::string cell(row_details_window& r, const std::string& caption, int col) {
        return from_q(r.grid()->item(r.row_of(caption), col)->text());
    }
    bool ticked(row_details_window& r, const std::string& caption, int col) {
        return r.grid()->item(r.row_of(caption), col)->checkState() == Qt::Checked;
    }
    void type(row_details_window& r, const std::string& caption, const std::string& text) {
        r.grid()->item(r.row_of(caption), 4)->setText(to_q(text));
    }
    // The text Preview SQL shows for the row editor's statement: as it
    // opens, and after meanwhile (run while it is open) and Refresh SQL.
    std::pair<std::string, std::string> preview_texts(row_details_window& r,
                                                      std::function<void()> meanwhile = {}) {
        std::pair<std::string, std::string> texts;
        QTimer::singleShot(0, [&texts, meanwhile] {
            auto* dlg = qobject_cast<preview_sql_window*>(QApplication::activeModalWidget());
            if (!dlg) return;
            texts.first = from_q(dlg->text_box()->toPlainText());
            if (meanwhile) meanwhile();
            dlg->mereset();
            texts.second = from_q(dlg->text_box()->toPlainText());
            dlg->reject();
        });
        r.compreview();
        return texts;
    }
    std::string value_of(const std::string& sql) {
        auto rows = select_rows(sql);
        return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
    }
};

TEST_F(row_window, update_mode_marks_the_key_and_writes_the_row) {
    data_display_window* w = nullptr;
    row_details_window* r = open("rowupd", &w);
    ASSERT_TRUE(r);
    EXPECT_TRUE(w->dbarow_window_open());
    const QTableWidgetItem* id = r->grid()->item(r->row_of("id"), 0);
    EXPECT_TRUE(id->font().bold());
    EXPECT_EQ(id->foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(ticked(*r, "id", 1));
    EXPECT_FALSE(ticked(*r, "name", 1));
    type(*r, "name", "O'Brien");
    EXPECT_TRUE(ticked(*r, "name", 2));
    EXPECT_TRUE(r->windowTitle().endsWith("*"));
    r->comupd();
    EXPECT_FALSE(r->windowTitle().endsWith("*")) << r->status_text();
    EXPECT_EQ(value_of("select name from rwin where id = 1"), "O'Brien");
    // A text too long for the column turns red and says so.
    type(*r, "name", "abcdefghijk");
    EXPECT_EQ(r->grid()->item(r->row_of("name"), 4)->foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(r->status_text().find(". Warning: value is too long."), std::string::npos);
    host_.answers.push_back(msg_answer::yes);
    r->close();
    EXPECT_FALSE(w->dbarow_window_open());
}

// A column the database numbers itself (SQLite's INTEGER PRIMARY KEY
// AUTOINCREMENT, PostgreSQL's serial and identity columns, MariaDB's
// AUTO_INCREMENT) is shown as numbered by the database and left out of
// both inserts: a copied row takes a new number instead of repeating the
// one it was copied from. The database's own client reads the rows back.
TEST_F(row_window, inserts_leave_the_numbered_column_to_the_database) {
    struct numbered_case {
        dbms on;
        const char* id;  // the numbered column's declaration
    };
    const numbered_case cases[] = {
        {dbms::sqlite, "id integer primary key autoincrement"},
        {dbms::pg, "id serial primary key"},
        {dbms::pg, "id integer generated always as identity primary key"},
        {dbms::pg, "id bigint generated by default as identity primary key"},
        {dbms::mariadb, "id integer auto_increment primary key"},
    };
    const std::string client = pg      ? pg_connection_string()
                               : maria ? mariadb_connection_string()
                                       : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    int number = 0;
    for (const numbered_case& n : cases) {
        if (n.on != kind()) continue;
        SCOPED_TRACE(n.id);
        // A table of its own for each case: the column lookups remember a
        // table by its name.
        const std::string table = "rwauto" + std::to_string(++number);
        run("drop table if exists " + table);
        run("create table " + table + "(" + n.id + ", name varchar(10))");
        run("insert into " + table + " (name) values ('Smith')");
        struct insert_case {
            const char* command;
            const char* name;  // typed into the row, or null to keep the copied one
        };
        for (const insert_case& c :
             {insert_case{"rowdup", nullptr}, insert_case{"rownew", "Jones"}}) {
            SCOPED_TRACE(c.command);
            data_display_window* w = query("select id, name from " + table + " order by id");
            ASSERT_TRUE(w);
            w->grid().set_current(1, 1);
            ASSERT_TRUE(w->run_command(c.command));
            row_details_window* r = row_details_window::find(*w);
            ASSERT_TRUE(r);
            EXPECT_EQ(cell(*r, "id", 4), auto_value_text);
            EXPECT_FALSE(ticked(*r, "id", 1));
            if (c.name) type(*r, "name", c.name);
            r->comupd();
            EXPECT_EQ(r->status_text().find("rror"), std::string::npos) << r->status_text();
            r->close();
        }
        EXPECT_EQ(native_query(client, "select id, name from " + table + " order by id"),
                  "1|Smith\n2|Smith\n3|Jones\n");
        run("drop table " + table);
    }
}

TEST_F(row_window, opening_again_asks_before_changes_are_lost_and_refuses_when_it_cannot) {
    data_display_window* w = nullptr;
    row_details_window* r = open("rowupd", &w);
    ASSERT_TRUE(r);
    type(*r, "name", "Smythe");
    ASSERT_TRUE(r->has_made_changes());
    const std::string question =
        "You have a Data Display window open with unsaved changes. Do you want to continue and "
        "lose the changes?";
    // No: the editor keeps its row and its change.
    host_.answers.push_back(msg_answer::no);
    w->grid().set_current(2, 1);
    EXPECT_TRUE(w->run_command("rowdisp"));
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(), question);
    EXPECT_TRUE(r->has_made_changes());
    EXPECT_EQ(r->mode(), row_mode::update);
    EXPECT_EQ(cell(*r, "name", 4), "Smythe");
    // Yes: the editor opens on the new row, the change given up.
    host_.answers.push_back(msg_answer::yes);
    EXPECT_TRUE(w->run_command("rowdisp"));
    EXPECT_FALSE(r->has_made_changes());
    EXPECT_EQ(r->mode(), row_mode::display);
    EXPECT_EQ(cell(*r, "name", 4), "Jones");
    EXPECT_EQ(value_of("select name from rwin where id = 1"), "Smith");

    // While rows are still fetched nothing opens.
    const std::size_t asked = host_.messages().size();
    w->fetching_data = true;
    EXPECT_TRUE(w->run_command("rowupd"));
    w->fetching_data = false;
    ASSERT_EQ(host_.messages().size(), asked + 1);
    EXPECT_EQ(host_.messages().back(), "Cannot do this while still fetching data");
    EXPECT_EQ(r->mode(), row_mode::display);
    // Without the connection the row can only be displayed.
    w->data_display_window_dbsactive = false;
    EXPECT_TRUE(w->run_command("rowupd"));
    EXPECT_EQ(host_.messages().back(), "There is no connection to database " +
                                           w->data_display_window_dbname +
                                           " - you can only display the row.");
    EXPECT_EQ(r->mode(), row_mode::display);
    w->grid().set_current(3, 1);
    EXPECT_TRUE(w->run_command("rowdisp"));
    EXPECT_EQ(cell(*r, "name", 4), "Brown");
    w->data_display_window_dbsactive = true;
    r->close();
}

TEST_F(row_window, show_quotes_belongs_to_one_window) {
    data_display_window* w1 = nullptr;
    row_details_window* r1 = open("rowupd", &w1);
    ASSERT_TRUE(r1);
    r1->menquotes();
    EXPECT_EQ(cell(*r1, "name", 4), "'Smith'");
    type(*r1, "name", "'Smythe'");
    // Another window's row editor opening does not change this window's
    // form: its literals are not quoted a second time.
    row_details_window* r2 = open("rowupd");
    ASSERT_TRUE(r2);
    EXPECT_FALSE(r2->show_quotes());
    EXPECT_TRUE(r1->show_quotes());
    r1->comupd();
    EXPECT_EQ(value_of("select name from rwin where id = 1"), "Smythe");
    r1->close();
    r2->close();
}

// The statement another Data Display window's row editor runs while
// Preview SQL is open is not the one Refresh SQL shows.
TEST_F(row_window, preview_sql_keeps_its_own_statement_beside_another_row_editor) {
    row_details_window* r1 = open("rowupd");
    ASSERT_TRUE(r1);
    type(*r1, "name", "Jones");
    row_details_window* r2 = open("rowdel");
    ASSERT_TRUE(r2);
    const auto [opened, refreshed] = preview_texts(*r1, [r2] { r2->comupd(); });
    EXPECT_EQ(value_of("select count(*) from rwin where id = 1"), "0") << r2->status_text();
    EXPECT_NE(opened.find("Jones"), std::string::npos) << opened;
    EXPECT_EQ(refreshed, opened);
    r1->close();
    r2->close();
}

// While the row's statement runs, Esc, the close box and Close click Abort
// and the Row Details window stays; the close box and Close had deleted it
// under its statement. With no statement running Close closes it.
TEST_F(row_window, the_row_statement_stops_whatever_way_the_window_is_closed) {
    QPointer<row_details_window> r = open("rowupd");
    ASSERT_TRUE(r);
    r->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
    QPushButton *abort = nullptr, *close = nullptr;
    for (auto* b : r->findChildren<QPushButton*>()) {
        if (b->text() == "Abort") abort = b;
        if (b->text() == "Close") close = b;
    }
    ASSERT_TRUE(abort && close);
    expect_esc_and_the_close_box_stop_the_run(r, abort, r->grid(), {click_on(close)});
}

TEST_F(row_window, a_value_list_does_not_follow_to_another_row) {
    row_details_window* r = open("rowupd");
    ASSERT_TRUE(r);
    r->grid()->setCurrentCell(r->row_of("name"), 4);
    r->menvals('V');
    ASSERT_TRUE(r->value_list_shown());
    r->grid()->setCurrentCell(r->row_of("amount"), 4);
    EXPECT_FALSE(r->value_list_shown());
    EXPECT_EQ(cell(*r, "amount", 4), "10");
    r->close();
}

TEST_F(row_window, mode_changes_ask_before_losing_edits_and_navigation_skips_hidden_rows) {
    data_display_window* w = nullptr;
    row_details_window* r = open("rowupd", &w);
    ASSERT_TRUE(r);
    type(*r, "name", "edited");
    host_.answers.push_back(msg_answer::no);
    r->menmode(row_mode::display);
    EXPECT_EQ(r->mode(), row_mode::update);
    EXPECT_EQ(cell(*r, "name", 4), "edited");
    EXPECT_EQ(host_.messages().back(),
              "You have some unsaved changes. Do you want to continue and lose the changes?");
    // Update to insert duplicate keeps the edit without a question.
    r->menmode(row_mode::insert_dup);
    EXPECT_EQ(cell(*r, "name", 4), "edited");
    host_.answers.push_back(msg_answer::yes);
    r->menmode(row_mode::display);
    EXPECT_EQ(cell(*r, "name", 4), "Smith");

    w->grid().set_row_hidden(2, true);
    r->comnext();
    EXPECT_EQ(r->data_row(), 3);
    EXPECT_EQ(cell(*r, "name", 4), "Brown");
    for (const char* bad : {"0", "abc", "4"}) {
        host_.inputs.push_back(std::string(bad));
        r->mengoto();
        EXPECT_EQ(host_.messages().back(), "Invalid row number");
    }
    r->close();
}

TEST_F(row_window, rows_are_counted_without_the_edit_modes_new_row_line) {
    data_display_window* w = nullptr;
    row_details_window* r = open("rowdisp", &w);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status_text(), "Row 1 of 3");
    w->run_command("edit");
    ASSERT_TRUE(w->upd_mode()) << testing::PrintToString(host_.messages());
    ASSERT_EQ(w->grid().row_count(), 4);  // three rows and the new-row line
    ASSERT_EQ(row_details_window::find(*w), r);
    r->comnext();
    EXPECT_EQ(r->data_row(), 2);
    EXPECT_EQ(r->status_text(), "Row 2 of 3");
    r->goto_last_row();  // the empty line is no row to show
    EXPECT_EQ(r->data_row(), 3);
    r->comnext();
    EXPECT_EQ(r->data_row(), 3);
    EXPECT_EQ(r->status_text(), "Row 3 of 3");
    r->close();
}

// The lines of text under the grid show only while they say something: an
// empty one was a blank strip along the window's bottom.
TEST_F(row_window, no_empty_line_of_text_along_the_bottom) {
    row_details_window* r = open("rowdisp");
    ASSERT_TRUE(r);
    r->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
    const auto empty_lines = [r] {
        std::vector<std::string> found;
        for (QLabel* l : r->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->isVisible() && l->text().isEmpty()) found.push_back("label");
        for (QStatusBar* b : r->findChildren<QStatusBar*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible() && b->currentMessage().isEmpty()) found.push_back("status bar");
        return found;
    };
    EXPECT_EQ(r->status_text(), "Row 1 of 3");
    EXPECT_EQ(empty_lines(), std::vector<std::string>{});
    // A click on a value names its column on a line of its own.
    QTableWidget* g = r->grid();
    const QRect cell = g->visualItemRect(g->item(r->row_of("name"), 4));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    bool named = false;
    for (QLabel* l : r->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        named = named || (l->isVisible() && l->text().startsWith("name"));
    EXPECT_TRUE(named);
    EXPECT_EQ(empty_lines(), std::vector<std::string>{});
    r->close();
}

TEST_F(row_window, paste_fills_successive_values_and_bad_input_keeps_them) {
    row_details_window* r = open("rowdup");
    ASSERT_TRUE(r);
    r->grid()->setCurrentCell(0, 4);
    clipboard_copy("7\tTab\t70\r\n");
    r->menpaste();
    EXPECT_EQ(cell(*r, "id", 4), "7");
    EXPECT_EQ(cell(*r, "name", 4), "Tab");
    EXPECT_EQ(cell(*r, "amount", 4), "70");
    EXPECT_EQ(r->status_text(), "3 cells pasted");
    r->meninc(false);
    r->comupd();
    EXPECT_EQ(host_.messages().back(), "You must specify at least one column to insert");
    EXPECT_EQ(cell(*r, "name", 4), "Tab");
    r->meninc(true);
    r->comupd();
    EXPECT_EQ(value_of("select name from rwin where id = 7"), "Tab");
    r->close();
}

TEST_F(row_window, the_toolbar_runs_the_commands_and_follows_the_window) {
    data_display_window* w = nullptr;
    row_details_window* r = open("rowupd", &w);
    ASSERT_TRUE(r);
    sm_toolbar& sm = *r->toolbar();
    for (const char* key : {"print", "rowdisp", "rownew", "first", "quote", "getvals", "text"})
        EXPECT_TRUE(sm.has_key(key)) << key;
    EXPECT_TRUE(sm.tool("rowupd")->checked());
    EXPECT_FALSE(sm.tool("first")->enabled());
    EXPECT_TRUE(sm.tool("right")->enabled());
    r->toolbar_click("right");
    EXPECT_EQ(r->data_row(), 2);
    EXPECT_TRUE(sm.tool("left")->enabled());
    r->toolbar_click("prop");
    EXPECT_FALSE(r->grid()->isColumnHidden(3));
    EXPECT_TRUE(sm.tool("prop")->checked());
    // Display mode: the edit button shows the value, the editing aids rest.
    r->toolbar_click("rowdisp");
    EXPECT_EQ(r->mode(), row_mode::display);
    EXPECT_TRUE(sm.tool("rowdisp")->checked());
    EXPECT_FALSE(sm.tool("rowupd")->checked());
    EXPECT_EQ(sm.tool("text")->tooltip(), "Display Detail");
    EXPECT_EQ(r->findChild<QAction*>("menextend")->text(), "Display Detail");
    EXPECT_FALSE(sm.tool("paste")->enabled());
    EXPECT_EQ(sm.tool("quote")->visible(), 0);

    // A right-button press on the toolbar offers Customize where it was
    // pressed (the press comes in twips).
    const QPoint at = sm.mapToGlobal(QPoint(20, 10));
    emit sm.mouse_pressed(2, 0, platform::px_to_twips(&sm, 20), platform::px_to_twips(&sm, 10));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup);
    EXPECT_LT((popup->pos() - at).manhattanLength(), 5);
    popup->close();

    // Customize takes a button off; the list is kept under "row".
    test::answer_customize({{"Print", false}});
    r->menu_customize_toolbar();
    EXPECT_FALSE(sm.has_key("print"));
    EXPECT_NE(Get_Setting(app_name, "Toolbars", "row", "").find("print:d:0"), std::string::npos);

    // Options opens on the General page for the connection; Help says
    // when its file is missing.
    window_request asked;
    register_window("dbaoptions", [&asked](const window_request& q) { asked = q; });
    r->menoptions();
    EXPECT_EQ(asked.start_tab, "gen");
    EXPECT_EQ(asked.dbnum, 1);
    r->menhelp();
    EXPECT_EQ(host_.messages().back().rfind("Unable to find Help File", 0), 0U);
    r->close();

    // A result that may not be changed offers no mode to change it in.
    data_display_window* ro = query("select id, name from rwin");
    ASSERT_TRUE(ro);
    ro->upd_allowed = false;
    row_details_window::of(*ro).setvars(row_mode::display);
    row_details_window* shown = row_details_window::find(*ro);
    EXPECT_EQ(shown->toolbar()->tool("rowupd")->visible(), 0);
    EXPECT_FALSE(shown->findChild<QMenu*>("menmodet")->menuAction()->isVisible());
    shown->close();
}

TEST_F(row_window, entering_a_row_sets_the_side_panel_and_its_lists) {
    row_details_window* r = open("rowupd", nullptr, "id, name, amount, seen");
    ASSERT_TRUE(r);
    auto button = [r](int i) { return r->findChild<QPushButton*>(QString("comex%1").arg(i)); };
    // Nothing is entered after a load: the value aids wait.
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(button(i)->isEnabled()) << i;
    r->menextend();
    EXPECT_EQ(host_.messages().back(), "Select a value first...");
    r->grid()->setCurrentCell(r->row_of("name"), 4);
    for (int i : {0, 1, 2, 3, 5}) EXPECT_TRUE(button(i)->isEnabled()) << i;
    EXPECT_TRUE(button(3)->isHidden());  // not a large object
    EXPECT_TRUE(button(4)->isHidden());  // not a date
    EXPECT_EQ(r->status_text(), "Text length: 5 characters");
    r->grid()->setCurrentCell(r->row_of("seen"), 4);
    EXPECT_FALSE(button(4)->isHidden());
    // The caption names the type the profile gives it.
    EXPECT_EQ(from_q(button(4)->text()), pg      ? "Select Timestamptz"
                                         : maria ? "Select Datetime"
                                                 : "Sel Timestamp");
    // Get Constants lists NULL and the profile's constants of the type.
    r->grid()->setCurrentCell(r->row_of("name"), 4);
    r->menvals('C');
    ASSERT_TRUE(r->value_list_shown());
    auto* list = qobject_cast<QComboBox*>(r->grid()->cellWidget(r->row_of("name"), 4));
    ASSERT_TRUE(list);
    EXPECT_EQ(from_q(list->itemText(0)), "NULL");
    r->close();
}

TEST_F(row_window, edit_commands_act_on_the_cell_being_edited) {
    row_details_window* r = open("rowupd");
    ASSERT_TRUE(r);
    QTableWidget* sg = r->grid();
    const int name = r->row_of("name");
    sg->setCurrentCell(name, 4);
    sg->editItem(sg->item(name, 4));
    QPlainTextEdit* ed = r->cell_editor();
    ASSERT_TRUE(ed);
    QTextCursor c = ed->textCursor();
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);  // "mi"
    ed->setTextCursor(c);
    r->mencopy();
    EXPECT_EQ(clipboard_get_text(), "mi");
    r->mencut();
    EXPECT_EQ(from_q(ed->toPlainText()), "Sth");
    EXPECT_TRUE(sg->item(name, 2)->checkState() == Qt::Checked);
    EXPECT_EQ(r->status_text(), "Text length: 3 characters");
    r->menpaste();
    EXPECT_EQ(from_q(ed->toPlainText()), "Smith");
    // Enter ends the edit and moves down; with Enter Key does NewLine it
    // breaks the line instead.
    ed->setPlainText("Smythe");
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_FALSE(r->cell_editor());
    EXPECT_EQ(from_q(sg->item(name, 4)->text()), "Smythe");
    EXPECT_EQ(sg->currentRow(), name + 1);
    r->menent();
    sg->setCurrentCell(name, 4);
    sg->editItem(sg->item(name, 4));
    ed = r->cell_editor();
    ASSERT_TRUE(ed);
    ed->moveCursor(QTextCursor::End);
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_EQ(r->cell_editor(), ed);
    EXPECT_EQ(from_q(ed->toPlainText()), "Smythe\n");
    r->menresize();
    EXPECT_FALSE(r->cell_editor());
    // Outside an edit: Select all takes the Value cells, Copy copies them.
    r->menselall();
    EXPECT_EQ(r->status_text(), "3 cells selected");
    r->mencopy();
    EXPECT_EQ(clipboard_get_text(), "1\r\nSmythe\n\r\n10\r\n");
    // Resize Row Heights fits a row to its text, up to 10000 twips.
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line\n";
    r->set_value(name, lines);
    r->menresize();
    EXPECT_EQ(sg->rowHeight(name), platform::twips_to_px(sg, 10000));
    host_.answers.push_back(msg_answer::yes);
    r->close();
}

TEST_F(row_window, the_window_keeps_its_place_and_to_date_counts_in_delete_mode) {
    row_details_window* r = open("rowdisp");
    ASSERT_TRUE(r);
    r->resize(700, 520);
    r->close();
    EXPECT_GT(win_positions[8].width, 0);
    row_details_window* again = open("rowdisp");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), QSize(700, 520));
    again->close();

    // On an Oracle connection "Add to_date" puts the fetched timestamp in
    // a TO_DATE in the delete's WHERE, though delete mode hides the panel
    // that holds the box.
    const std::string dbms = conns[1].dbms_type;
    conns[1].dbms_type = "O";
    row_details_window* d = open("rowdel", nullptr, "id, seen");
    ASSERT_TRUE(d);
    auto* box = d->findChild<QCheckBox*>("chktdate");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isHidden());
    box->setChecked(true);
    d->grid()->item(d->row_of("seen"), 1)->setCheckState(Qt::Checked);
    const std::string shown = preview_texts(*d).first;
    conns[1].dbms_type = dbms;
    EXPECT_NE(shown.find("seen=TO_DATE('"), std::string::npos) << shown;
    d->close();
}

// While the column editor reads the column's values, Esc, the close box,
// Return and File > Close click Abort and the editor stays; Return and File
// > Close had ended it under the read. With no read Return hands the value
// back.
TEST_F(row_window, column_editor_stops_its_read_whatever_way_it_is_closed) {
    rowcol_request q;
    q.coltypec = 'C';
    q.collen = 10;
    q.colname = "name";
    q.value = "abc";
    column_editor_dialog d(q, nullptr);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QPushButton *abort = nullptr, *back = nullptr;
    for (auto* b : d.findChildren<QPushButton*>()) {
        if (b->text() == "Abort") abort = b;
        if (b->text() == "Return") back = b;
    }
    ASSERT_TRUE(abort && back);
    expect_esc_and_the_close_box_stop_the_run(&d, abort, d.text_box(),
                                              {click_on(back), choose_item(&d, "&Close")});
    EXPECT_EQ(d.returned(), std::optional<std::string>("abc"));
}

TEST_F(row_window, column_editor_checks_length_finds_and_hands_back) {
    rowcol_request q;
    q.coltypec = 'C';
    q.collen = 10;
    q.colname = "name";
    q.value = "abcdefghij";
    column_editor_dialog d(q, nullptr);
    EXPECT_EQ(d.text_box()->palette().color(QPalette::Text), QColor(0, 0, 0));
    d.text_box()->setPlainText("abcdefghijk");
    EXPECT_EQ(d.text_box()->palette().color(QPalette::Text), QColor(255, 0, 0));
    d.text_box()->setPlainText("one Two one");
    host_.inputs.push_back(std::string("ONE"));
    d.menfind(false);
    EXPECT_EQ(d.message(), "Search text found at byte 1");
    d.menfind(true);
    EXPECT_EQ(d.message(), "Search text found at byte 9");
    d.menfind(true);
    EXPECT_EQ(d.message(), "Search text is not found");
    // The toolbar: Find Next follows the menu item, the font steps by 2.
    EXPECT_TRUE(d.toolbar()->tool("findnext")->enabled());
    const int size = d.text_box()->font().pointSize();
    d.toolbar_click("fontbig");
    EXPECT_EQ(d.text_box()->font().pointSize(), size + 2);
    d.toolbar_click("fontsmall");
    EXPECT_EQ(d.text_box()->font().pointSize(), size);
    d.menreload();
    EXPECT_EQ(from_q(d.text_box()->toPlainText()), "abcdefghij");
    d.reject();
    EXPECT_EQ(d.returned(), std::nullopt);

    q.locked = true;
    column_editor_dialog locked(q, nullptr);
    EXPECT_TRUE(locked.text_box()->isReadOnly());
    EXPECT_TRUE(locked.value_list()->isHidden());
    EXPECT_FALSE(locked.toolbar()->tool("paste")->enabled());
    EXPECT_FALSE(locked.toolbar()->tool("findnext")->enabled());
    locked.comreturn();
    EXPECT_EQ(locked.returned(), std::optional<std::string>("abcdefghij"));
}

// While the column editor reads the column's values, Esc clicks Abort and
// the close box asks the read to stop: the dialog stays, with the values
// read so far. Esc and the close box had closed the dialog while its read
// went on unseen. With no read under way Esc closes it, as Close does.
TEST_F(row_window, the_column_editor_stops_its_values_read_on_esc_or_the_close_box_and_stays) {
    run("drop table if exists many");
    run("create table many (id integer, name varchar(20))");
    std::string rows = "insert into many values (1, 'value 1')";
    for (int i = 2; i <= 2000; ++i)
        rows += ", (" + std::to_string(i) + ", 'value " + std::to_string(i) + "')";
    run(rows);
    rowcol_request q;
    q.dbnum = 1;
    q.tabname = "many";
    q.colname = "name";
    q.coltypec = 'C';
    // The read lets the dialog's events in, as in the program.
    pumping_host pumping;
    scoped_host installed(pumping);
    for (const char* way : {"Esc", "the close box"}) {
        SCOPED_TRACE(way);
        column_editor_dialog d(q, nullptr);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QPushButton* abort = nullptr;
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == "Abort") abort = b;
        ASSERT_NE(abort, nullptr);
        EXPECT_FALSE(abort->isEnabled()) << "Abort is offered with no read under way";
        const act_once_when press([&] { return abort->isEnabled(); },
                                  [&, way] {
                                      if (std::string(way) == "Esc") {
                                          QTest::keyClick(d.value_list(), Qt::Key_Escape);
                                      } else {
                                          d.close();
                                      }
                                  });
        d.comvals();
        EXPECT_TRUE(press.done()) << "Abort was not offered during the read";
        EXPECT_TRUE(d.isVisible()) << "the dialog went during its read";
        EXPECT_LT(d.value_list()->count(), 500) << "the read did not stop";
        EXPECT_FALSE(abort->isEnabled());
        QTest::keyClick(d.value_list(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << "Esc did not close the dialog";
    }
    abort_flag = false;
    run("drop table many");
}

TEST_F(row_window, extended_get_values_builds_the_where_and_cancel_changes_nothing) {
    vals_request start;
    start.dbnum = 1;
    start.table = "rwin";
    start.column = "name";
    {
        extended_values_dialog d(start, nullptr);
        EXPECT_EQ(d.request().dbnum, 0);
        EXPECT_TRUE(d.ok_button()->isEnabled());
        d.set_option(1);
        EXPECT_EQ(from_q(d.value1()->text()), "Enter a value here");
        EXPECT_FALSE(d.ok_button()->isEnabled());
        d.value1()->setText("O'B");
        d.gen_where();
        EXPECT_TRUE(d.ok_button()->isEnabled());
        EXPECT_EQ(from_q(d.where_box()->toPlainText()), "WHERE name LIKE 'O''B%'");
        d.set_option(2);
        EXPECT_EQ(from_q(d.where_box()->toPlainText()), "WHERE name LIKE '%O''B%'");
        d.set_option(3);
        d.value2()->setText("Z");
        d.gen_where();
        EXPECT_EQ(from_q(d.where_box()->toPlainText()), "WHERE name BETWEEN 'O''B' AND 'Z'");
        d.where_box()->setPlainText("WHERE name <> 'x'");
        d.comok();
        EXPECT_EQ(d.request().dbnum, 1);
        EXPECT_EQ(d.request().where, "WHERE name <> 'x'");
        EXPECT_EQ(d.request().opt, 3);
        start = d.request();
    }
    {
        // Started from the last request: its condition and values come back.
        extended_values_dialog again(start, nullptr);
        EXPECT_TRUE(again.option(3)->isChecked());
        EXPECT_EQ(from_q(again.value1()->text()), "O'B");
        // A numeric column offers no patterns.
        start.column = "amount";
        start.opt = 0;
        extended_values_dialog num(start, nullptr);
        EXPECT_FALSE(num.option(1)->isEnabled());
        EXPECT_FALSE(num.option(2)->isEnabled());
    }
    install_vals_dialog();
    std::vector<std::string> list{"kept"};
    const list_target target{[&] { list.clear(); },
                             [&](const std::string& v) { list.push_back(v); }};
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) static_cast<QDialog*>(m)->reject();
    });
    EXPECT_EQ(get_vals_ext(1, "name", target, &status_, {}, "rwin", nullptr, ""), 0);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    // The dialog starts from the last request only for its column and table.
    last_vals_request = vals_request{1, "rwin", "name", "WHERE name > 'b'", "b", "", 4};
    std::vector<vals_request> asked;
    exec_hooks().vals_dialog = [&](const vals_request& start, const std::string&) {
        asked.push_back(start);
        return std::optional<vals_request>{};
    };
    get_vals_ext(1, "name", target, &status_, {}, "rwin", nullptr, "");
    get_vals_ext(1, "amount", target, &status_, {}, "rwin", nullptr, "");
    install_vals_dialog();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].opt, 4);
    EXPECT_EQ(asked[0].value1, "b");
    EXPECT_EQ(asked[1].opt, 0);
    EXPECT_EQ(asked[1].value1, "");
}

// Every text that counts a result's rows follows the rows fetched by Get
// More Rows and by fetching the rest (as an export of the grid does),
// Row Details opened on the first rows included.
TEST_F(row_window, the_texts_that_count_rows_follow_the_rows_fetched_later) {
    make_rows("orders", 120);
    max_rows = 50;
    get_more_rows = true;
    get_more_append = true;
    const struct {
        const char* command;
        std::function<void(data_display_window&)> fetch;
        int rows;
    } commands[] = {
        {"Get More Rows", [](data_display_window& w) { w.get_more_rows(); }, 100},
        {"the rest of the rows",
         [](data_display_window& w) { w.fetch_more_rows(no_row_limit, true); }, 120},
    };
    for (const auto& k : commands) {
        SCOPED_TRACE(k.command);
        data_display_window* w = query("select id, name from orders order by id");
        ASSERT_TRUE(w && w->more_rows);
        w->grid().set_current(1, 1);
        ASSERT_TRUE(w->run_command("rowdisp"));
        row_details_window* r = row_details_window::find(*w);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status_text(), "Row 1 of 50");
        k.fetch(*w);
        ASSERT_EQ(w->grid().row_count(), k.rows);
        const std::string n = std::to_string(k.rows);
        const struct {
            const char* text;
            std::string shown, expected;
        } texts[] = {
            {"the row count", w->status_panel(3), n + " rows"},
            {"the message line", w->message_text(), "Rows 51 to " + n + " retrieved"},
            {"Row Details", r->status_text(), "Row 1 of " + n},
        };
        for (const auto& t : texts)
            EXPECT_EQ(t.shown.substr(0, t.expected.size()), t.expected) << t.text;
        r->close();
    }
}

}  // namespace
}  // namespace vyx::test
