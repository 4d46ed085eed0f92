// The admin table window driven as a user drives it, on SQLite with the
// default definitions: Create, Alter and Redefine generate, preview and run
// their statements; Properties shows everything locked; Select stays on the
// window's connection in Alter; names change only in Create and Redefine;
// a run window's results never reach a closed window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <fstream>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_table.h"
#include "admin/admin_table_window.h"
#include "admin_fixture.h"
#include "admin_table_ui_fixture.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "odbc/parameters.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "stmttools/run_window.h"
#include "support/shared_menu_bar_case.h"
#include "viewers/text_detail_dialog.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

class admin_table_ui : public test::admin_db_test {
  protected:
    void SetUp() override {
        admin_db_test::SetUp();
        start_sqlite_admin();
        set_msgbox_viewer([this](const viewer_request& r) { shown.push_back(r.text); });
    }
    void TearDown() override {
        for (auto& w : windows) delete w;
        windows.clear();
        if (run_window* log = run_window::instance(false)) delete log;
        set_adm_object_picker(nullptr);
        set_msgbox_viewer(nullptr);
        admin_db_test::TearDown();
    }
    admin_table_window* open_window(const std::string& caption, const std::string& mode,
                                    const std::string& table) {
        auto* w = new admin_table_window;
        windows.push_back(w);
        adm_pass_values pass;
        pass[1] = table;
        pass[2] = table;
        EXPECT_TRUE(w->setvars(conns[1].profile_group, 1,
                               action(1, mode == "new" ? "sql" : "table", caption), pass, mode,
                               "table"));
        return w;
    }
    // Create Table shown and active, as a user types into it: its column
    // grid, or nullptr when the window did not become active.
    platform::grid_widget* shown_new_table() {
        admin_table_window* w = open_window("Create Table", "new", "");
        QWidget* top = w->window();
        top->show();
        top->activateWindow();
        return QTest::qWaitForWindowActive(top) ? w->column_grid(0) : nullptr;
    }
    std::vector<std::string> shown;
    std::vector<admin_table_window*> windows;
};

// A type typed in the other case than the list has, completed by the list,
// is the list's item as it is spelt (not "intEGER").
TEST_F(admin_table_ui, a_completed_type_keeps_the_spelling_of_the_list) {
    platform::grid_widget* cols = shown_new_table();
    ASSERT_NE(cols, nullptr);
    const int type = test::col_of(cols, "Type");
    const auto starts_int = [](const std::string& s) {
        return s.size() > 3 && to_lower(s.substr(0, 3)) == "int";
    };
    const auto& items = cols->model().column(type).dropdown;
    const auto item = std::find_if(items.begin(), items.end(), starts_int);
    ASSERT_NE(item, items.end());
    std::string typed = item->substr(0, 3);
    for (char& ch : typed)
        ch = static_cast<char>(std::islower(static_cast<unsigned char>(ch)) ? std::toupper(ch)
                                                                            : std::tolower(ch));
    test::click_cell(cols, 1, 1);
    test::type_keys(cols, "id");
    test::click_cell(cols, 1, type);
    test::type_keys(cols, QString::fromStdString(typed));
    test::click_cell(cols, 1, 1);
    const std::string cell(cols->model().cell(1, type));
    EXPECT_TRUE(starts_int(cell)) << cell;
    EXPECT_NE(std::find(items.begin(), items.end(), cell), items.end()) << cell;
}

// A new row starts with the type and size of the row above it; a type typed
// with its own size then shows that size, not the one taken from above.
TEST_F(admin_table_ui, a_type_typed_with_its_size_shows_that_size) {
    platform::grid_widget* cols = shown_new_table();
    ASSERT_NE(cols, nullptr);
    const int type = test::col_of(cols, "Type");
    const int length = test::col_of(cols, "Length");
    const int scale = test::col_of(cols, "Scale");
    ASSERT_GT(length, 0);
    const auto enter_row = [&](int row, const QString& name, const QString& t) {
        test::click_cell(cols, row, 1);
        test::type_keys(cols, name);
        test::click_cell(cols, row, type);
        test::type_keys(cols, t);
        test::click_cell(cols, row, 1);
    };
    enter_row(1, "total", "decimal(10,2)");
    enter_row(2, "note", "varchar(20)");
    const platform::grid_model& m = cols->model();
    EXPECT_EQ(std::string(m.cell(1, length)), "10");
    EXPECT_EQ(std::string(m.cell(1, scale)), "2");
    EXPECT_EQ(std::string(m.cell(2, type)), "varchar(20)");
    EXPECT_EQ(std::string(m.cell(2, length)), "20");
    EXPECT_NE(std::string(m.cell(2, scale)), "2");
}

// In the workspace the window's menus show on the main window's one bar.
TEST_F(admin_table_ui, its_menus_join_the_main_window_bar) {
    test::expect_menus_on_main_bar(open_window("Create Table", "new", ""),
                                   {"&Edit", "&Script", "&Transaction"});
}

TEST_F(admin_table_ui, create_checks_previews_and_runs) {
    admin_table_window* w = open_window("Create Table", "new", "");
    admobj* o = w->object();
    ASSERT_TRUE(o);
    EXPECT_EQ(w->button("Copy from"), nullptr);  // the label is no button
    EXPECT_TRUE(w->change_names_enabled());
    platform::grid_widget* cols = w->column_grid(0);
    ASSERT_EQ(cols->model().row_count(), 1);  // the new-row line
    // No name: the message names it and nothing is generated.
    w->preview();
    EXPECT_EQ(messages().back(), "You must supply a value for the following parameters: Name");
    EXPECT_TRUE(shown.empty());
    dynamic_cast<QLineEdit*>(w->control(o->Name_Parmno))->setText("made");
    w->preview();
    EXPECT_EQ(messages().back(), "Your table must have some columns");
    const int type = test::col_of(cols, "Type"), length = test::col_of(cols, "Length");
    test::edit_cell(cols, 1, 1, "id");
    test::edit_cell(cols, 1, type, "INTEGER");
    EXPECT_EQ(cols->model().cell(1, length), "n/a");
    ASSERT_EQ(cols->model().row_count(), 2);  // a fresh new-row line
    // The second row takes the type of the one above; a bad length is refused.
    test::edit_cell(cols, 2, 1, "name");
    EXPECT_EQ(cols->model().cell(2, type), "INTEGER");
    test::edit_cell(cols, 2, type, "VARCHAR");
    test::edit_cell(cols, 2, length, "ten");
    EXPECT_EQ(w->status(), "The following parameters are not numeric: Length");
    EXPECT_EQ(cols->model().cell(2, length), "");
    test::edit_cell(cols, 2, length, "20");
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("-- Create "), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("create table made (id INTEGER, name VARCHAR(20))"), std::string::npos)
        << shown[0];
    // One statement runs at once, as previewed.
    const size_t said = messages().size();
    w->run();
    EXPECT_EQ(messages().size(), said);
    EXPECT_EQ(column(1, "select name from pragma_table_info('made')"), "id|name");
}

TEST_F(admin_table_ui, run_shows_what_was_not_previewed) {
    admin_table_window* w = open_window("Create Table", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("t2");
    platform::grid_widget* cols = w->column_grid(0);
    test::edit_cell(cols, 1, 1, "a");
    test::edit_cell(cols, 1, test::col_of(cols, "Type"), "INTEGER");
    host_.answers.push_back(msg_answer::no);
    w->run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(messages().back(), "Run these statements?");
    EXPECT_EQ(column(1, "select count(*) from sqlite_master where name = 't2'"), "0");
}

TEST_F(admin_table_ui, alter_marks_runs_and_accepts) {
    admin_table_window* w = open_window("Alter Table", "alt", "emp");
    platform::grid_widget* cols = w->column_grid(0);
    ASSERT_EQ(cols->model().row_count(), 4);  // three columns and the new-row line
    EXPECT_FALSE(w->change_names_enabled());
    // A new column.
    test::edit_cell(cols, 4, 1, "extra");
    test::edit_cell(cols, 4, test::col_of(cols, "Type"), "INTEGER");
    EXPECT_EQ(cols->model().row_tag(4), adm_state::added);
    EXPECT_EQ(cols->model().cell_style(4, 1), "new");
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "alter table emp add extra INTEGER;\r\n");
    w->run();
    EXPECT_EQ(column(1, "select name from pragma_table_info('emp')"), "emp_id|dept_id|ename|extra");
    EXPECT_EQ(cols->model().row_tag(4), adm_state::existing);
    // Nothing left to do.
    w->preview();
    EXPECT_EQ(messages().back(), "You haven't made any changes");
}

// The status bar says the window is reading while it fills, and is empty
// once it has read.
TEST_F(admin_table_ui, reading_the_values_is_told_in_the_status_bar) {
    admin_table_window* w = open_window("Alter Table", "alt", "emp");
    QStatusBar* bar = w->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> seen;
    QObject::connect(bar, &QStatusBar::messageChanged,
                     [&seen](const QString& text) { seen.push_back(from_q(text)); });
    w->refresh();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Retrieving data"), seen.end());
    EXPECT_EQ(from_q(bar->currentMessage()), "");
}

TEST_F(admin_table_ui, several_statements_go_through_the_run_window) {
    admin_table_window* w = open_window("Alter Table", "alt", "emp");
    platform::grid_widget* cols = w->column_grid(0);
    test::edit_cell(cols, 4, 1, "x1");
    test::edit_cell(cols, 4, test::col_of(cols, "Type"), "INTEGER");
    test::edit_cell(cols, 5, 1, "x2");
    test::edit_cell(cols, 5, test::col_of(cols, "Type"), "INTEGER");
    host_.answers.push_back(msg_answer::yes);  // not previewed: shown, then run
    w->run();
    run_window* log = run_window::instance(false);
    ASSERT_TRUE(log);
    for (int i = 0; i < 200 && log->script().running; ++i) QApplication::processEvents();
    EXPECT_EQ(column(1, "select count(*) from pragma_table_info('emp')"), "5");
    // The window closed before the run window: nothing reaches it.
    w->close();
    delete w;
    windows.clear();
    log->close();
    QApplication::processEvents();
}

TEST_F(admin_table_ui, properties_show_everything_locked) {
    admin_table_window* w = open_window("Properties", "prop", "emp");
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(w->button("Run "), nullptr);
    EXPECT_EQ(w->button("Preview SQL"), nullptr);
    auto* name = dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(w->column_grid(0)->model().appearance().editable);
    EXPECT_EQ(w->column_grid(0)->model().row_count(), 3);
    // The index tab lists the table's index when first shown.
    QTabWidget* tabs = w->tabs();
    ASSERT_TRUE(tabs->isTabVisible(4));
    tabs->setCurrentIndex(4);
    EXPECT_EQ(w->list_grid(4)->model().row_count(), 1);
}

TEST_F(admin_table_ui, related_rows_delete_and_undelete) {
    admin_table_window* w = open_window("Alter Table", "alt", "emp");
    w->tabs()->setCurrentIndex(4);
    platform::grid_model& list = w->list_grid(4)->model();
    ASSERT_EQ(list.row_count(), 1);
    list.set_current(1, 1);
    QPushButton* del = w->button("Delete");
    ASSERT_TRUE(del);
    del->click();
    EXPECT_EQ(list.row_tag(1), adm_state::deleted);
    EXPECT_EQ(del->text(), "Undelete");
    del->click();
    EXPECT_EQ(list.row_tag(1), adm_state::existing);
    // A row that cannot be named cannot be deleted.
    list.set_cell(1, 1, "(unknown)");
    emit w->list_grid(4)->row_col_change(1, 1);
    EXPECT_FALSE(del->isVisibleTo(w));
}

TEST_F(admin_table_ui, redefine_warns_and_drops_then_creates) {
    admin_table_window* w = open_window("Redefine Table", "redef", "emp");
    const auto said = messages();
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& m) {
                                return m.rfind("Warning: Redefining a table will destroy", 0) == 0;
                            }),
              1)
        << (said.empty() ? "" : said.front());
    EXPECT_TRUE(w->change_names_enabled());
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& s = shown[0];
    const auto drop = s.find("drop table emp;"), create = s.find("create table emp (");
    EXPECT_NE(drop, std::string::npos) << s;
    EXPECT_NE(create, std::string::npos) << s;
    EXPECT_LT(drop, create);
    EXPECT_NE(s.find("create index emp_name on emp (ename)"), std::string::npos) << s;
}

TEST_F(admin_table_ui, change_names_in_create_only) {
    admin_table_window* w = open_window("Create Table", "new", "");
    auto* name = dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno));
    name->setText("OrderDate");
    test::edit_cell(w->column_grid(0), 1, 1, "unitPrice");
    w->change_names(4);
    EXPECT_EQ(from_q(name->text()), "ORDER_DATE");
    EXPECT_EQ(w->object()->Tname, "ORDER_DATE");
    EXPECT_EQ(w->column_grid(0)->model().cell(1, 1), "UNIT_PRICE");
    admin_table_window* a = open_window("Alter Table", "alt", "emp");
    a->change_names(2);
    EXPECT_EQ(a->object()->Tname, "emp");
}

TEST_F(admin_table_ui, select_in_alter_stays_on_the_window_connection) {
    connect_sqlite(2, "other");
    exec(2, "create table emp (other_col integer)");
    bool offered_other = true;
    set_adm_object_picker([&](adm_pick& p) {
        offered_other = p.allow_other_connection;
        p.picked_dbnum = 2;
        p.name = "emp";
        return true;
    });
    admin_table_window* w = open_window("Alter Table", "alt", "dept");
    w->select_or_copy();
    EXPECT_FALSE(offered_other);
    EXPECT_EQ(w->column_grid(0)->model().cell(1, 1), "emp_id");
}

// Copy from a table of a connection whose admin definitions have no table:
// the window says so, and the new-table form stays usable with what the
// user typed and its defaults (nothing greyed, only Close left).
TEST_F(admin_table_ui, a_copy_that_cannot_be_read_leaves_the_form_usable) {
    connect_sqlite(2, "other");
    exec(2, "create table emp (other_col integer)");
    const std::string cfg = dir_.file("views_only_adm.cfg");
    std::ofstream(cfg) << "action;obj;view;sing;prop;;;\n\tOBJNAME=View;\n"
                          "\t(n=Name,stype=n,s=<$2>,def=<$2>);\n";
    conns[2].profile_group = conns[1].profile_group == adm_max_groups ? 1 : adm_max_groups;
    conns[2].adm_cfg_file = cfg;
    set_adm_object_picker([](adm_pick& p) {
        p.picked_dbnum = 2;
        p.name = "emp";
        return true;
    });
    admin_table_window* w = open_window("Create Table", "new", "");
    auto* name = dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno));
    ASSERT_TRUE(name);
    name->setText("copied");
    // Every button as it stood before the copy, Run, Preview SQL and the
    // Copy from button among them.
    const auto button_states = [w] {
        std::vector<std::pair<std::string, bool>> states;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisibleTo(w)) states.emplace_back(from_q(b->text()), b->isEnabled());
        return states;
    };
    const auto before = button_states();
    ASSERT_TRUE(w->button("Run ") && w->button("Run ")->isEnabled());
    host_.answers.push_back(msg_answer::no);  // the related objects
    w->select_or_copy();
    const std::string why = "VYX admin component cannot find definition of object table";
    EXPECT_EQ(w->status().rfind(why, 0), 0u) << w->status();
    const auto said = messages();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [&](const std::string& m) { return m.rfind(why, 0) == 0; }));
    EXPECT_EQ(button_states(), before);
    EXPECT_FALSE(w->setting_up());
    EXPECT_EQ(from_q(name->text()), "copied");
    // The form of a new table: the new-row line, taking a column.
    platform::grid_widget* cols = w->column_grid(0);
    ASSERT_EQ(cols->model().row_count(), 1);
    test::edit_cell(cols, 1, 1, "c1");
    test::edit_cell(cols, 1, test::col_of(cols, "Type"), "INTEGER");
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("create table copied (c1 INTEGER"), std::string::npos) << shown[0];
}

TEST_F(admin_table_ui, closing_with_uncommitted_rows_asks) {
    admin_table_window* w = open_window("Alter Table", "alt", "emp");
    w->show();
    conns[1].txn_mode = true;
    conns[1].txn_rows = 2;
    host_.answers.push_back(msg_answer::no);
    EXPECT_FALSE(w->close());
    EXPECT_NE(messages().back().find("Do you still want to exit?"), std::string::npos);
    conns[1].txn_mode = false;
    conns[1].txn_rows = 0;
    EXPECT_TRUE(w->close());
}

TEST_F(admin_table_ui, delete_column_acts_on_the_grid_whose_row_set_it) {
    // A table with partition columns: the button follows the grid whose
    // row was last current, and deletes that grid's row.
    const std::string path = std::string(::testing::TempDir()) + "/ptable_adm.cfg";
    {
        std::ofstream f(path, std::ios::binary);
        f << "action;obj;ptable;tab;prop;;;\r\n"
             "\tOBJNAME=Table;\r\n"
             "\t(n=schema,stype=s,s=<$1>,m=n,def=<$1>);\r\n"
             "\t(n=name,stype=n,s=<$2>,def=<$2>);\r\n"
             "\tSUBOBJ=(columns,(<schema>,<name>));\r\n"
             "\tSUBOBJ=(partcol,(<schema>,<name>));\r\n"
             "\tSQL=create table <fullname> ({columns});\r\n"
             "action;obj;partcol;none;sub;;;\r\n"
             "\tOBJNAME=Partition Column;\r\n"
             "\t(n=col,s=<$1>);\r\n"
             "\tSQL=<col>;\r\n"
             "action;sql;Create Partitioned Table;tab;new;;ptable;obj=ptable;mode=new;\r\n";
    }
    ASSERT_EQ(adm_load_info(conns[1].profile_group, path, 1, true), "");
    auto* w = new admin_table_window;
    windows.push_back(w);
    adm_pass_values pass;
    ASSERT_TRUE(w->setvars(conns[1].profile_group, 1, action(1, "sql", "Create Partitioned Table"),
                           pass, "new", "table"));
    ASSERT_TRUE(w->tabs()->isTabVisible(2));
    platform::grid_widget* cols = w->column_grid(0);
    platform::grid_widget* parts = w->column_grid(1);
    test::edit_cell(cols, 1, 1, "a");
    test::edit_cell(cols, 2, 1, "b");
    test::edit_cell(parts, 1, 1, "b");
    cols->model().set_current(1, 1);
    parts->model().set_current(1, 1);
    emit parts->row_col_change(0, 0);
    w->delete_column();
    EXPECT_EQ(cols->model().cell(1, 1), "a");
    EXPECT_EQ(cols->model().cell(2, 1), "b");
    EXPECT_EQ(adm_used_rows(parts->model()), 0);
}

// The window's helpers: the default-definitions warning once however many
// windows open, the focused parameter's description in the status line, a
// status text over 40 characters shown in the viewer on a click, and a
// text box's Detail dialog whose OK puts the edited text in as an edit.
TEST_F(admin_table_ui, description_status_viewer_and_detail_dialog) {
    adm_tables(conns[1].profile_group).uses_default_file = true;
    host_.transcript.clear();
    admin_table_window* w = open_window("Create Table", "new", "");
    open_window("Create Table", "new", "");
    int warnings = 0;
    for (const std::string& m : messages())
        warnings += m.find("has not been configured for your database") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    admobj* o = w->object();
    const int n = o->Name_Parmno;
    ASSERT_GT(n, 0);
    auto* box = qobject_cast<QLineEdit*>(w->control(n));
    ASSERT_TRUE(box);
    const auto click = [](QWidget* target, QEvent::Type type) {
        QMouseEvent e(type, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    for (const int len : {40, 41}) {
        o->parm(n).Desc = std::string(static_cast<size_t>(len), 'd');
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(box, &focus);
        EXPECT_EQ(w->status(), o->parm(n).Desc);
        shown.clear();
        click(w->statusBar(), QEvent::MouseButtonRelease);
        EXPECT_EQ(shown.size(), len > 40 ? 1u : 0u) << len;
    }

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<text_detail_dialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->txtvalue->setPlainText("detail_t");
        d->comok->click();
    });
    click(box, QEvent::MouseButtonDblClick);
    EXPECT_EQ(from_q(box->text()), "detail_t");
    EXPECT_EQ(o->parm(n).value, "detail_t");
}

}  // namespace
}  // namespace vyx
