// The explorer's commands offscreen on SQLite: the query-folder view with
// its listing and previews, the favourites view, the right grid's pop-up
// with More Information, Display Table on a query file that changes data,
// and Database Properties.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleHints>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/admin_actions.h"
#include "admin/admin_definitions.h"
#include "admin/admin_window_open.h"
#include "connect/connect_hooks.h"
#include "connect/profile_tables.h"
#include "connect/profile_writer.h"
#include "core/conn_table.h"
#include "core/general.h"
#include "core/hooks.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "datawin/data_display_window.h"
#include "detail/more_information_window.h"
#include "explorer/customise_profile_window.h"
#include "explorer/database_properties_dialog.h"
#include "explorer/explorer_window.h"
#include "explorer/generate_text_window.h"
#include "explorer/simple_ddl_window.h"
#include "favorites/fav_windows.h"
#include "favorites/favorites_store.h"
#include "odbc/services.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "proctools/explain_plan_window.h"
#include "profile_walk.h"
#include "shell/qt_host.h"
#include "support/native_client.h"
#include "support/test_env.h"
#include "support/toolbar_customize.h"
#include "window_kit/customize_toolbar_dialog.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

class explorer_commands_window : public test::catalog_test {
  protected:
    void SetUp() override {
        catalog_test::SetUp();
        install_odbc_services();
        init_globals();
        init();  // the statement kinds among the start-up values
        ASSERT_EQ(
            test::sign_on_with_profile(1, test::sqlite_conn_str(dir_.file("demo.db")), "demo"), "");
        exec(1,
             "create table dept (dept_id integer primary key, dname text);"
             "insert into dept values (1, 'Sales')");
        register_explorer_windows();
        saved_query_dir_ = query_dir;
        query_dir = dir_.file("queries");
        std::filesystem::create_directories(query_dir + "/old");
        w_ = new explorer_window(1);
        w_->resize(1200, 700);
        w_->Form_Load();
        w_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (w_) {
            w_->close();
            QApplication::processEvents();
        }
        query_dir = saved_query_dir_;
        catalog_test::TearDown();
    }
    std::string query_file(const std::string& name, const std::string& text) {
        const std::string p = query_dir + "/" + name;
        test::write_file_bytes(p, text);
        return p;
    }
    std::int32_t row_named(const std::string& name) const {
        const platform::grid_model& g = w_->sgtab->model();
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (std::string(g.cell(r, 1)) == "     " + name) return r;
        return 0;
    }
    void select(const std::string& name) {
        const std::int32_t r = row_named(name);
        ASSERT_GT(r, 0) << name;
        w_->sgtab->model().set_current(r, 1);
        QApplication::processEvents();
    }
    std::string dept_name() {
        platform::grid_model g;
        EXPECT_EQ(sysq_to_grid(1, "select dname from dept", 10, g, {}), "");
        return g.row_count() ? std::string(g.cell(1, 1)) : "";
    }
    QPointer<explorer_window> w_;
    std::string saved_query_dir_;
};

TEST_F(explorer_commands_window, query_folder_lists_and_previews_only_selects) {
    for (const char* f : {"A.SQL", "b.sql", "d.txt"}) query_file(f, "select dname from dept");
    query_file("c.grd", "");
    query_file("change.sql", "select 1;\nupdate dept set dname = 'Gone'");
    w_->show_query_tree();
    ASSERT_EQ(w_->tvquery->topLevelItemCount(), 1);
    EXPECT_EQ(w_->tvquery->topLevelItem(0)->childCount(), 1);  // "old"
    // A folder shows a closed folder, or an open one while it is chosen.
    QTreeWidgetItem* folder = w_->tvquery->topLevelItem(0)->child(0);
    const auto picture = [](QTreeWidgetItem* item) { return item->icon(0).cacheKey(); };
    EXPECT_FALSE(folder->icon(0).isNull());
    const qint64 closed = picture(folder);
    w_->tvquery->setCurrentItem(folder);
    EXPECT_FALSE(folder->icon(0).isNull());
    EXPECT_NE(picture(folder), closed);
    w_->tvquery->setCurrentItem(w_->tvquery->topLevelItem(0));
    EXPECT_EQ(picture(folder), closed);
    w_->show_query_tree();
    EXPECT_EQ(w_->status_text(), "4 queries displayed");
    EXPECT_EQ(from_q(w_->lbltabs->text()), "Queries in folder " + query_dir);
    EXPECT_TRUE(w_->sgtab->model().column(5).hidden);
    EXPECT_EQ(std::string(w_->sgtab->model().cell(row_named("c"), 2)), "Results");
    EXPECT_TRUE(w_->smadmin->isVisible());
    // The right grid's sample of a query runs its SELECT.
    select("A");
    EXPECT_EQ(w_->session().sel_objtype, "query");
    EXPECT_EQ(w_->session().tname_id, query_dir + "/A.SQL");
    // Display Table on a file holding an UPDATE stops there, the data as it was.
    select("change");
    host_.transcript.clear();
    w_->mendisp();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "SQL not run as contains a non-Select statement");
    EXPECT_EQ(dept_name(), "Sales");
    // Back to the objects: the tree's list returns.
    w_->show_objects_view();
    EXPECT_FALSE(w_->smadmin->isVisible());
    EXPECT_EQ(w_->middle_grid_display_type, 0);
}

TEST_F(explorer_commands_window, favourites_view_lists_selects_and_deletes) {
    const std::string favs = dir_.file("favs.txt");
    conns[1].fav_file = favs;
    const std::string dbs = w_->session().switchdb;
    const std::string q = query_file("top.sql", "select dname from dept");
    ASSERT_EQ(fav_add_folder(favs, dbs, "db\\Sales"), "");
    ASSERT_EQ(fav_add_entry(favs, "db\\Sales", dbs, "dept", "U", "the depts", "main", "", ""), "");
    ASSERT_EQ(fav_add_entry(favs, "db\\Sales", dbs, q, "query", "", "", q, ""), "");
    w_->show_favorites_view();
    ASSERT_TRUE(w_->favourites_shown());
    ASSERT_EQ(w_->tvfav->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w_->tvfav->topLevelItem(0);
    EXPECT_EQ(from_q(root->text(0)), conns[1].conn_name);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(w_->status_text(), "No favorites displayed");
    w_->tvfav->setCurrentItem(root->child(0));
    w_->click_fav_folder(root->child(0));
    EXPECT_EQ(from_q(w_->lbltabs->text()), "Favorites in folder Sales");
    EXPECT_EQ(w_->status_text(), "2 favorites displayed");
    EXPECT_TRUE(w_->sgtab->model().column(4).hidden);
    select("dept");
    EXPECT_EQ(w_->session().Tname, "dept");
    EXPECT_EQ(w_->session().creator_id, "main");
    EXPECT_EQ(w_->session().sel_objtype, "U");
    // A file favourite is kept under its path and shown by its short name.
    select("top.sql");
    EXPECT_EQ(w_->session().tname_id, q);
    w_->delete_from_favorites();
    EXPECT_EQ(w_->status_text(), "1 favorite displayed");
    EXPECT_EQ(fav_entries(favs, "db\\Sales", "%", dbs).size(), 1u);

    // A change of the file while the objects show rebuilds the tree when the
    // favourites show again.
    w_->show_objects_view();
    ASSERT_EQ(fav_add_folder(favs, dbs, "db\\Old"), "");
    fav_tell_explorers(favs);
    EXPECT_EQ(root, w_->tvfav->topLevelItem(0));
    w_->show_favorites_view();
    EXPECT_EQ(w_->tvfav->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(from_q(w_->lbltabs->text()), "Favorites in folder Sales");
}

// Add Multiple Objects to Favorites keeps each object's type, as adding one
// object does: the favourites file holds it, and a favourite table listed
// in the favourites can be displayed and built into a query. Before, every
// object was written with an empty objtype, shown with no type and greyed.
TEST_F(explorer_commands_window, add_multiple_favorites_keep_each_objects_type) {
    const std::string favs = dir_.file("favs.txt");
    conns[1].fav_file = favs;
    select("dept");
    const std::string type = w_->session().sel_objtype;
    ASSERT_FALSE(type.empty());
    const auto action = [this](const QString& text) -> QAction* {
        for (QAction* a : w_->findChildren<QAction*>())
            if (a->text() == text) return a;
        return nullptr;
    };
    QAction* add = action("Add &Multiple Objects to Favorites");
    ASSERT_NE(add, nullptr);
    QString shown_type;
    QTimer::singleShot(0, [&shown_type] {
        auto* d = dynamic_cast<add_favorites_dialog*>(QApplication::activeModalWidget());
        if (!d) return;
        for (int r = 0; r < d->sg->rowCount(); ++r)
            if (d->sg->item(r, 1)->text().endsWith("dept")) shown_type = d->sg->item(r, 2)->text();
        QTest::mouseClick(d->comok, Qt::LeftButton);
        QTest::mouseClick(d->comcan, Qt::LeftButton);
    });
    add->trigger();
    EXPECT_FALSE(shown_type.isEmpty()) << "the window shows no type";
    // The favourites file, read back whole.
    const std::string text = test::read_file_bytes(favs);
    EXPECT_EQ(text.find("objtype=;"), std::string::npos) << text;
    const std::vector<fav_rec> in = fav_entries(favs, "db", "%", w_->session().switchdb);
    ASSERT_FALSE(in.empty()) << text;
    bool dept = false;
    for (const fav_rec& r : in)
        if (r.name.ends_with("dept")) {
            dept = true;
            EXPECT_EQ(r.objtype, type);
        }
    EXPECT_TRUE(dept) << text;
    // Chosen in the favourites, the table can be displayed.
    w_->show_favorites_view();
    ASSERT_EQ(w_->tvfav->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w_->tvfav->topLevelItem(0);
    w_->tvfav->setCurrentItem(root);
    w_->click_fav_folder(root);
    const platform::grid_model& g = w_->sgtab->model();
    std::int32_t row = 0;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (std::string(g.cell(r, 1)).ends_with("dept")) row = r;
    ASSERT_GT(row, 0) << w_->status_text();
    w_->sgtab->model().set_current(row, 1);
    QApplication::processEvents();
    EXPECT_EQ(w_->session().sel_objtype, type);
    EXPECT_TRUE(action("&Display Table")->isEnabled());
    EXPECT_TRUE(action("&Build Query")->isEnabled());
}

// The explorer's title names the list it shows, then its connection, as
// the main window's title repeats it; before, it said "Tables within
// Database" whatever list showed.
TEST_F(explorer_commands_window, the_title_names_the_list_shown) {
    QTreeWidgetItem* indexes = nullptr;
    for (QTreeWidgetItemIterator it(w_->tv); *it; ++it)
        if ((*it)->text(0) == "Indexes") indexes = *it;
    ASSERT_NE(indexes, nullptr);
    w_->tv->setCurrentItem(indexes);
    w_->click_node(indexes);
    QApplication::processEvents();
    const std::string title = from_q(w_->windowTitle());
    EXPECT_EQ(title.rfind("Indexes", 0), 0u) << title;
    EXPECT_TRUE(title.ends_with(" - " + conns[1].conn_name)) << title;
    EXPECT_NE(from_q(w_->lbltabs->text())
                  .find(title.substr(0, title.size() - conns[1].conn_name.size() - 3)),
              std::string::npos)
        << from_q(w_->lbltabs->text());
}

TEST(explorer_detail_object, reads_a_right_grid_row_with_the_sets_flag) {
    platform::grid_model g;
    for (const char* c : {"Schema", "Table", "Key", "Id"}) g.add_column(c, c);
    const std::int32_t r = g.add_row();
    const char* cells[] = {"  main", "dept", "k1", "k2"};
    for (int c = 0; c < 4; ++c) g.set_cell(r, c + 1, cells[c]);
    struct {
        std::string flag, name, id1, id2;
    } cases[] = {{"", "dept", "k1", "k2"}, {"*", "", "k2", ""}, {"@", "", "k1", "k2"}};
    for (const auto& c : cases) {
        const auto o = explorer_session::detail_object_of(g, r, c.flag);
        EXPECT_EQ(o.creator, "main") << c.flag;
        EXPECT_EQ(o.name, c.name) << c.flag;
        EXPECT_EQ(o.id1, c.id1) << c.flag;
        EXPECT_EQ(o.id2, c.id2) << c.flag;
    }
    platform::grid_model one;
    one.add_column("Name", "Name");
    one.set_cell(one.add_row(), 1, "only");
    const auto o = explorer_session::detail_object_of(one, 1, "");
    EXPECT_EQ(o.id1, "only");
    EXPECT_EQ(o.name, "");
}

// The status line's hint on a value longer than its cell in the right
// grid, and its own long texts opened whole on a click.
TEST_F(explorer_commands_window, the_status_line_hints_at_long_values_and_opens_long_texts) {
    exec(1, "create table emp (id integer);create table item (id integer)");
    w_->refresh_middle();
    platform::grid_model& tabs = w_->sgtab->model();
    ASSERT_GE(tabs.row_count(), 2);
    tabs.set_current(2, 1);
    emit w_->sgtab->row_col_change(2, 1);

    platform::grid_model& g = w_->sgdata->model();
    ASSERT_GE(g.row_count(), 1);
    ASSERT_GE(g.col_count(), 1);
    g.set_cell(1, 1, std::string(31, 'x'));
    g.set_current(1, 1);
    w_->statmsg->clearMessage();
    emit w_->sgdata->mouse_up(1, 0, 3, 3);
    EXPECT_EQ(w_->status_text(), "Note: double-click to see the full value ");
    g.set_cell(1, 1, std::string(30, 'x'));
    w_->statmsg->clearMessage();
    emit w_->sgdata->mouse_up(1, 0, 3, 3);
    EXPECT_EQ(w_->status_text(), "");

    // A click on the status line opens a text of more than 50 characters.
    std::vector<std::string> viewed;
    set_msgbox_viewer([&viewed](const viewer_request& r) { viewed.push_back(r.text); });
    for (const int n : {50, 51}) {
        w_->statmsg->showMessage(QString(n, 's'));
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w_->statmsg, &up);
    }
    set_msgbox_viewer(nullptr);
    EXPECT_EQ(viewed, std::vector<std::string>{std::string(51, 's')});
}

TEST_F(explorer_commands_window, more_information_steps_through_the_right_grid) {
    exec(1, "create table emp (emp_id integer primary key, ename text, dept_id integer)");
    platform::grid_model& g = w_->sgdata->model();
    g.set_row_count(0);
    g.remove_all_columns();
    for (const char* c : {"Schema", "Table", "Key", "Id"}) g.add_column(c, c);
    for (const char* t : {"dept", "emp"}) {
        const std::int32_t r = g.add_row();
        g.set_cell(r, 2, t);
        g.set_row_key(r, "T");
    }
    // Without a row, and for a type no detail set serves.
    g.set_current(0, 0);
    w_->right_grid_popup();
    EXPECT_EQ(messages().back(), "Select an object before right-clicking");
    g.set_row_key(1, "nosuch");
    g.set_current(1, 1);
    w_->right_grid_popup();
    EXPECT_EQ(w_->status_text(), "No popup menu for this");
    g.set_row_key(1, "T");

    std::vector<std::string> seen;
    const auto look = [&seen](more_information_window* d) {
        seen.push_back(from_q(d->windowTitle()) + "|" + d->status() + "|" +
                       (d->prev_enabled() ? "P" : "-") + (d->next_enabled() ? "N" : "-"));
    };
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<more_information_window*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        look(d);
        d->next();
        look(d);
        EXPECT_EQ(w_->sgdata->model().current_row(), 2);
        d->reject();
    });
    // Table Info's first entry lists the columns.
    const int set = w_->session().popup_set("T");
    ASSERT_GT(set, 0);
    show_more_information(*w_, set, 1, "", "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Column list for dept|2 objects displayed|-N");
    EXPECT_EQ(seen[1], "Column list for emp|3 objects displayed|P-");

    // The loader's viewer: no stepping, and nothing to print says so.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<more_information_window*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        look(d);
        d->print_data();
        d->reject();
    });
    show_detail_viewer(
        w_, [](platform::grid_model&) {}, "View File x.csv", "");
    EXPECT_EQ(seen.back(), "View File x.csv||--");
    EXPECT_EQ(messages().back(), "No data to print");
}

TEST_F(explorer_commands_window, toolbar_customize_and_drop_downs) {
    sm_toolbar& sm = *w_->sm;
    // The default list: placed tools only.
    EXPECT_TRUE(sm.has_key("table"));
    EXPECT_TRUE(sm.has_key("sql"));
    EXPECT_FALSE(sm.has_key("print"));
    EXPECT_FALSE(sm.has_key("gridmid"));

    // Customize places the print and middle-grid drop-downs and takes Run SQL
    // off; the list is saved under "tab".
    test::answer_customize(
        {{"Print", true}, {"Show the middle grid", true}, {"Open an SQL window", false}});
    w_->customize_toolbar();
    EXPECT_TRUE(sm.has_key("print"));
    EXPECT_TRUE(sm.has_key("gridmid"));
    EXPECT_FALSE(sm.has_key("sql"));
    const std::string saved = Get_Setting(app_name, "Toolbars", "tab", "");
    EXPECT_NE(saved.find("print:r,"), std::string::npos) << saved;
    EXPECT_NE(saved.find("sql:d:0"), std::string::npos) << saved;

    // The middle-grid drop-down is the View menu's Middle Grid, ticks and all.
    sm_tool* mid = sm.tool("gridmid");
    emit mid->action()->menu()->aboutToShow();
    ASSERT_EQ(mid->entry_count(), 2);
    EXPECT_EQ(mid->entry(1)->caption(), "Show &Grid");
    EXPECT_EQ(mid->entry(2)->caption(), "Two &Color");
    const bool lines = explorer_mid_grid;
    EXPECT_EQ(mid->entry(1)->checked(), lines);
    mid->entry(1)->action()->trigger();
    EXPECT_EQ(explorer_mid_grid, !lines);
    w_->toggle_grid_look(false, true);

    // Print's drop-down offers both grids.
    sm_tool* print = sm.tool("print");
    emit print->action()->menu()->aboutToShow();
    ASSERT_EQ(print->entry_count(), 2);
    EXPECT_EQ(print->entry(2)->caption(), "Right grid");

    // "alter" shows and hides the admin toolbar; unknown keys do nothing.
    const bool shown = w_->admin_shown();
    w_->toolbar_click("alter");
    EXPECT_EQ(w_->admin_shown(), !shown);
    w_->toolbar_click("alter");
    w_->toolbar_click("place");
    EXPECT_EQ(w_->admin_shown(), shown);

    // Another explorer builds its toolbar from the saved list.
    explorer_window other(1);
    EXPECT_TRUE(other.sm->has_key("print"));
    EXPECT_FALSE(other.sm->has_key("sql"));
}

TEST_F(explorer_commands_window, db_version_reloads_the_profile) {
    const double before = conns[1].dbms_ver_num;
    host_.inputs.push_back("nine");
    w_->set_db_version();
    EXPECT_EQ(messages().back(), "The version must be a number");
    EXPECT_EQ(conns[1].dbms_ver_num, before);
    host_.inputs.push_back(" 9.5 ");
    w_->set_db_version();
    EXPECT_EQ(conns[1].dbms_ver_num, 9.5);
    // The tree comes back from the profile read again.
    ASSERT_EQ(w_->tv->topLevelItemCount(), 1);
    EXPECT_GT(w_->tv->topLevelItem(0)->childCount(), 0);
}

TEST_F(explorer_commands_window, profile_editor_shows_queries_and_writes_the_profile) {
    const int group = w_->session().dbgroup;
    customise_profile_window cfg(1, group);
    // The query number box keeps to the queries there are.
    const std::pair<const char*, const char*> typed[] = {{"0", "1"}, {"250", "200"}, {"3", "3"}};
    for (const auto& [in, shown] : typed) {
        cfg.txtqueryno->setText(in);
        EXPECT_EQ(from_q(cfg.txtqueryno->text()), shown) << in;
    }
    EXPECT_EQ(from_q(cfg.txttitle->text()), prof_queries[group][3].title);
    cfg.txtqueryno->setText("letters");
    EXPECT_EQ(cfg.current_query, 3);
    // Copy from shows another query's definition under the same number.
    host_.inputs.push_back("5");
    cfg.copy_from();
    EXPECT_EQ(from_q(cfg.txttitle->text()), prof_queries[group][5].title);
    EXPECT_EQ(cfg.current_query, 3);
    // The first object-type entry shows its list set.
    cfg.show_menu1_row(1);
    EXPECT_EQ(from_q(cfg.txt2title->text()),
              prof_menu2[group][prof_query_list[group][1].menu_set].title);

    // Generate: Cancel on an existing file keeps it; OK replaces it whole.
    const std::string path = dir_.file("out.cfg");
    test::write_file_bytes(path, "old");
    host_.file_choices.push_back(file_dialog_answer{path, 2});
    host_.answers.push_back(msg_answer::cancel);
    cfg.generate_config_file();
    EXPECT_EQ(test::read_file_bytes(path), "old");
    host_.file_choices.push_back(file_dialog_answer{path, 2});
    host_.answers.push_back(msg_answer::ok);
    cfg.generate_config_file();
    EXPECT_EQ(messages().back(), "Config file save to file " + path);
    EXPECT_EQ(test::read_file_bytes(path), profile_text(group));
}

TEST_F(explorer_commands_window, display_table_needs_a_selection) {
    w_->sgtab->model().set_current(0, 0);
    w_->session().Tname.clear();
    w_->mendisp();
    w_->menexport();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Select a table first", "Select a table first"}));
}

TEST_F(explorer_commands_window, database_properties_masks_a_copy) {
    conns[1].conn_str_out = "Driver=SQLite3;PWD=secret;Database=x.db";
    form_factory make = get_form_factory("dbadbs");
    ASSERT_TRUE(make);
    QPointer<QWidget> w = make();
    w->setProperty("dbnum", 1);
    w->show();
    QApplication::processEvents();
    auto* d = qobject_cast<database_properties_dialog*>(w.data());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(from_q(d->txtconn->toPlainText()), "Driver=SQLite3\nPWD=******\nDatabase=x.db");
    auto* type = d->findChild<QLabel*>("Database Type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(from_q(type->text()), "SQLite");
    EXPECT_EQ(conns[1].conn_str_out, "Driver=SQLite3;PWD=secret;Database=x.db");
    w->close();
    QApplication::processEvents();
}

TEST_F(explorer_commands_window, generate_text_row_counts_and_gen_files) {
    exec(1, "create table emp (id integer);create table item (id integer)");
    w_->refresh_middle();
    ASSERT_EQ(w_->sgtab->model().row_count(), 3);
    generate_text_window* g = show_generate_text(w_, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(from_q(g->txtsource->toPlainText()), "$2");  // SQLite has no schemas
    std::vector<std::string> hints;
    for (const QLabel* l : g->findChildren<QLabel*>()) hints.push_back(from_q(l->text()));
    for (const char* hint : {"Use $1 for Schema, $2 for Table, $3 for Column, $4 for Type etc",
                             "Use Help for information on how to use this feature"})
        EXPECT_NE(std::find(hints.begin(), hints.end(), hint), hints.end()) << hint;
    g->choose_example(1);  // Table row counts
    const std::string out = dir_.file("counts.txt");
    EXPECT_EQ(g->generate(out),
              "Select 'dept', count(*) from dept;\r\nSelect 'emp', count(*) from emp;\r\n"
              "Select 'item', count(*) from item;");
    EXPECT_EQ(test::read_file_bytes(out).substr(0, 6), "Select");
    // A ".gen" file keeps the options with the template.
    g->set_delimiter_option(2);
    g->set_repeat_option(1);
    const std::string spec = dir_.file("counts.gen");
    host_.file_choices.push_back(file_dialog_answer{spec, 2});
    g->save_spec();
    EXPECT_EQ(test::read_file_bytes(spec).substr(0, 4), "21\r\n");
    EXPECT_EQ(messages().back(), "Source generation spec saved to file " + spec);
    g->choose_example(0);
    host_.file_choices.push_back(file_dialog_answer{spec, 2});
    g->retrieve_spec();
    EXPECT_EQ(g->delimiter_option(), 2);
    EXPECT_EQ(g->repeat_option(), 1);
    EXPECT_EQ(from_q(g->txtsource->toPlainText()), "Select '$2', count(*) from $2;");
    // A file of another form is refused and the window keeps its text.
    const std::string bad = dir_.file("bad.gen");
    test::write_file_bytes(bad, "no digits\r\n$2");
    host_.file_choices.push_back(file_dialog_answer{bad, 2});
    g->retrieve_spec();
    EXPECT_EQ(messages().back(), "Note: file in invalid format. Will not be loaded.");
    EXPECT_EQ(from_q(g->txtsource->toPlainText()), "Select '$2', count(*) from $2;");
    g->close();
    QApplication::processEvents();
}

// Esc in Generate Text does what its Close does, wherever the focus is:
// before, it did nothing.
TEST_F(explorer_commands_window, esc_closes_generate_text_wherever_the_focus_is) {
    for (const char* focus : {"template", "example list", "Generate button"}) {
        SCOPED_TRACE(focus);
        QPointer<generate_text_window> g = show_generate_text(w_, 1);
        ASSERT_FALSE(g.isNull());
        QApplication::processEvents();
        QWidget* target = g->comgen;
        if (std::string(focus) == "template") target = g->txtsource;
        if (std::string(focus) == "example list") target = g->cmbname;
        target->setFocus();
        g->txtsource->setPlainText("$2 kept");
        QTest::keyClick(target, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(g.isNull()) << "the window is still there";
        if (g) delete g.data();
        EXPECT_EQ(gen_template, "$2 kept");  // closed as Close closes it
    }
}

// Generate Text and the Simple DDL Generator keep no empty status strip along
// their bottom: the bar shows only while it says something.
TEST_F(explorer_commands_window, generators_show_their_status_bar_only_while_it_says_something) {
    generate_text_window* g = show_generate_text(w_, 1);
    ASSERT_NE(g, nullptr);
    simple_ddl_window ddl(w_);
    ddl.show();
    QApplication::processEvents();
    for (QStatusBar* bar : {g->statmsg, ddl.statmsg}) {
        EXPECT_TRUE(bar->isHidden());
        bar->showMessage("Generating");
        EXPECT_FALSE(bar->isHidden());
        bar->clearMessage();
        EXPECT_TRUE(bar->isHidden());
    }
    g->close();
    QApplication::processEvents();
}

// The Options window's OK, pressed while the Simple DDL Generator lets the
// window events run between its objects, holds from the next run on: every
// object of the running one is named by the options it began with. With
// "Always quote" read anew, the objects after the change were written in
// quotes and the ones before without.
TEST_F(explorer_commands_window, simple_ddl_names_every_object_by_the_options_it_started_with) {
    exec(1, "create table ddl_a (id integer); create table ddl_b (id integer)");
    simple_ddl_window ddl(w_);
    ddl.setvars(w_, 1, "T", "", "");
    platform::grid_model& g = ddl.sgsel->model();
    g.set_row_count(0);
    for (const char* name : {"ddl_a", "ddl_b"}) {
        const std::int32_t r = g.add_row();
        g.set_cell(r, 1, "1");
        g.set_cell(r, 2, name);
        g.set_cell(r, 3, "T");
    }
    ddl.optto[1]->click();
    const std::string file = dir_.file("ddl.sql");
    ddl.txtfname->setText(QString::fromStdString(file));
    const int saved_quote = quote_names;
    quote_names = 0;
    bool changed = false;
    // Once the first object is done, the user's OK in Options.
    QTimer options_ok;
    QObject::connect(&options_ok, &QTimer::timeout, [&] {
        if (changed || from_q(ddl.statmsg->currentMessage()).find("ddl_a") == std::string::npos)
            return;
        changed = true;
        quote_names = 1;
    });
    options_ok.start(0);
    const std::string text = ddl.generate();
    options_ok.stop();
    quote_names = saved_quote;
    EXPECT_TRUE(changed);
    EXPECT_NE(text.find("Create Table ddl_b("), std::string::npos) << text;
    EXPECT_EQ(text.find('"'), std::string::npos) << text;
    // The database's own client recreates both tables from the file.
    const std::string copy = "Driver=SQLite3;Database=" + dir_.file("copy.db");
    (void)test::native_apply(copy, file);
    EXPECT_EQ(test::native_query(copy, "select name from sqlite_master order by name"),
              "ddl_a\nddl_b\n");
    ddl.optto[0]->click();
}

// The Simple DDL Generator opened again after one that wrote to a file
// shows its output going to a window, and Generate puts it there: no file
// is written.
TEST_F(explorer_commands_window, simple_ddl_opened_again_writes_where_it_shows) {
    const std::string file = dir_.file("ddl_again.sql");
    select("dept");
    simple_ddl_window* ddl = show_simple_ddl(w_);
    ASSERT_NE(ddl, nullptr);
    ddl->optto[1]->click();
    ddl->txtfname->setText(QString::fromStdString(file));
    ddl->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ddl = show_simple_ddl(w_);
    ASSERT_TRUE(ddl->optto[0]->isChecked());
    std::vector<std::string> viewed;
    set_msgbox_viewer([&viewed](const viewer_request& r) { viewed.push_back(r.text); });
    ddl->generate();
    set_msgbox_viewer(nullptr);
    ddl->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_NE(viewed[0].find("dept"), std::string::npos) << viewed[0];
}

TEST_F(explorer_commands_window, generate_text_font_and_help_menus) {
    generate_text_window* g = show_generate_text(w_, 1);
    ASSERT_NE(g, nullptr);
    const auto item = [g](const char* name) {
        QAction* a = g->findChild<QAction*>(QString::fromLatin1(name));
        if (!a) ADD_FAILURE() << name;
        return a;
    };
    QAction* fixed = item("menfontp");
    QAction* normal = item("menfontd");
    QAction* bigger = item("menfontbig");
    QAction* smaller = item("menfontdec");
    QAction* help = item("menhelp");
    ASSERT_TRUE(fixed && normal && bigger && smaller && help);
    EXPECT_EQ(fixed->text(), "Non &Proportional Font");
    EXPECT_EQ(normal->text(), "&Normal Font");
    EXPECT_EQ(bigger->text(), "&Increase Font Size");
    EXPECT_EQ(smaller->text(), "&Decrease Font Size");
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));

    fixed->trigger();
    EXPECT_TRUE(g->txtsource->font().fixedPitch());
    EXPECT_EQ(g->txtsource->font().pointSize(), 10);
    bigger->trigger();
    bigger->trigger();
    EXPECT_EQ(g->txtsource->font().pointSize(), 14);
    smaller->trigger();
    EXPECT_EQ(g->txtsource->font().pointSize(), 12);
    for (int i = 0; i < 10; ++i) smaller->trigger();
    EXPECT_EQ(g->txtsource->font().pointSize(), 2);
    normal->trigger();
    EXPECT_FALSE(g->txtsource->font().fixedPitch());
    EXPECT_EQ(g->txtsource->font().family(), QApplication::font().family());
    EXPECT_EQ(g->txtsource->font().pointSize(), 10);

    // Help asks for its topic; without the help file it says where it looked.
    help_file = dir_.file("no-help/index.html");
    help->trigger();
    EXPECT_EQ(messages().back(), "Unable to find Help File " + help_file);
    g->close();
    QApplication::processEvents();
}

// The database's admin actions on the explorer toolbar, through the admin
// engine: from a small definition file, from the shipped default
// definitions, and none without definitions or from a file that cannot be
// read.
TEST_F(explorer_commands_window, database_actions_on_the_explorer_toolbar) {
    // The admin engine's services and windows stay this test's own.
    struct restore {
        core_hooks core = hooks();
        connect_hooks connect = conn_hooks();
        ~restore() {
            hooks() = core;
            conn_hooks() = connect;
            for (const std::string& kind : adm_window_kinds()) adm_register_window(kind, nullptr);
            adm_reset_state();
        }
    } restore_hooks;
    // Every kind of admin window records what it was opened with.
    std::vector<std::pair<int, std::string>> opened;  // action, mode
    adm_pass_list last_pass;
    for (const std::string& kind : adm_window_kinds())
        adm_register_window(kind, [&opened, &last_pass](const adm_open_request& r) {
            opened.emplace_back(r.action, r.mode);
            last_pass = r.pass;
        });
    const auto definitions = [this](const std::string& text) {
        conns[1].adm_cfg_file = dir_.file("explorer_adm.cfg");
        conns[1].usr_cfg_file.clear();
        test::write_file_bytes(conns[1].adm_cfg_file, text);
        adm_reset_state();  // read again from that file
    };
    const auto shown = [this] {
        std::string keys;
        for (const char* k : {"sep", "newtab", "prop", "alter", "cancel", "tools"})
            if (const sm_tool* t = w_->smexp->tool(k); t && t->visible())
                keys += std::string(keys.empty() ? "" : ",") + k;
        return keys;
    };
    // No admin definitions: the tools are there, hidden.
    definitions("");
    w_->build_smexp();
    EXPECT_TRUE(w_->smexp->has_key("newtab"));
    EXPECT_EQ(shown(), "");

    // The database's actions are those of the word DB, ten at most: a
    // table's action is not one, nor is the create action after the tenth.
    definitions(
        "action;table;Alter Table;tab;alt;;;\r\n"
        "action;DB;Create Table;tab;new;;table;\r\n"
        "action;DB;Create Role;sing;new;;role;\r\n"
        "action;DB;Properties;sing;prop;;;\r\n"
        "action;DB;Vacuum;sing;action;;;\r\n"
        "action;DB;Analyse;sing;action;;;\r\n"
        "action;DB;Database DDL;mult;ddl;;;\r\n"
        "action;DB;Grant;auth;auth;;;\r\n"
        "action;DB;Grant Role;auth;auth;;;\r\n"
        "action;DB;Revoke;auth;auth;;;\r\n"
        "action;DB;Revoke Role;auth;auth;;;\r\n"
        "action;DB;Create Sequence;sing;new;;sequence;\r\n");
    w_->build_smexp();
    EXPECT_EQ(shown(), "sep,newtab,prop,tools");
    EXPECT_EQ(w_->smexp->tool("newtab")->tag, "3");  // the last one wins
    EXPECT_EQ(w_->smexp->tool("newtab")->tooltip(), "Create Role");
    sm_tool* tools = w_->smexp->tool("tools");
    ASSERT_EQ(tools->entry_count(), 2);
    EXPECT_EQ(tools->entry(2)->key(), "tools6");
    EXPECT_EQ(tools->entry(2)->caption(), "Analyse");
    w_->smexp_click("newtab", w_->smexp->tool("newtab")->tag);
    w_->smexp_click(tools->entry(2)->key(), tools->entry(2)->tag);
    w_->smexp_click("tools", tools->tag);  // the drop-down itself runs nothing
    EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{3, "prop"}, {6, "prop"}}));
    // With an object selected, its full name and its rows as a query are passed.
    select("dept");
    w_->smexp_click("newtab", w_->smexp->tool("newtab")->tag);
    EXPECT_EQ(last_pass[2], w_->session().fullname);
    EXPECT_FALSE(last_pass[2].empty());
    EXPECT_EQ(last_pass[5], "Select * from " + last_pass[2]);
    opened.pop_back();
    // Not in the favourites or query-folder views.
    w_->show_query_tree();
    EXPECT_FALSE(w_->smexp->has_key("newtab"));
    w_->show_objects_view();
    EXPECT_EQ(shown(), "sep,newtab,prop,tools");

    // A definition file that cannot be read is reported and leaves the
    // tools hidden.
    definitions("query;40000;select 1\r\n");
    host_.transcript.clear();
    w_->build_smexp();
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("Error while loading admin info in file " +
                                     conns[1].adm_cfg_file + " (line number 1"),
              std::string::npos)
        << messages().back();
    EXPECT_EQ(shown(), "");

    // The shipped default definitions through the admin engine: SQLite has
    // no schemas, so the last create action that shows is Create Index.
    install_admin_services();
    const char* data = std::getenv("VYX_DATA");
    ASSERT_TRUE(data);
    conns[1].adm_cfg_file = std::string(data) + "/cfg/default_adm.cfg";
    conns[1].usr_cfg_file.clear();
    adm_reset_state();  // read again from that file
    w_->build_smexp();
    EXPECT_EQ(shown(), "sep,newtab");
    EXPECT_EQ(w_->smexp->tool("newtab")->tooltip(), "Create Index");
    opened.clear();
    w_->smexp_click("newtab", w_->smexp->tool("newtab")->tag);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, "new");
    const int g = conns[1].profile_group;
    EXPECT_EQ(adm_entry(g, opened[0].first).action_name, "Create Index");
}

// Every menu item the explorer, the Data Display window and Explain Plan
// give a key: the key pressed in the window's grid fires the item's action.
TEST_F(explorer_commands_window, menu_keys_fire_their_items_where_the_window_has_the_focus) {
    auto* data = new data_display_window();
    data->resize(900, 600);
    data->show();
    auto* plan = new explain_plan_window(1);
    plan->show();
    QApplication::processEvents();
    struct key_case {
        QWidget* window;
        const char* item;
        QKeySequence key;
    };
    const QKeySequence ctrl_f5(Qt::CTRL | Qt::Key_F5), ctrl_f2(Qt::CTRL | Qt::Key_F2);
    const std::vector<key_case> cases = {
        {w_, "&New database connection", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {w_, "&Add to Favorites", ctrl_f2},
        {w_, "Run &Procedure", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {w_, "Data &Loader", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {w_, "Generate &Text", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {w_, "&Delete from Favorites", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2)},
        {w_, "Refresh &Object Tree", QKeySequence(Qt::Key_F6)},
        {w_, "Refresh &Middle Grid", QKeySequence(Qt::Key_F5)},
        {w_, "&Filter Objects", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {w_, "&Copy selected cells", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {w_, "&Display Table", QKeySequence(Qt::Key_F9)},
        {w_, "&Search Table", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5)},
        {w_, "Display table selected in &right grid", QKeySequence(Qt::Key_F11)},
        {w_, "E&xport Data", QKeySequence(Qt::Key_F7)},
        {w_, "Display Saved Results", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {w_, "Edit List of &Unique Keys", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {w_, "Edit List of &Related Tables", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {w_, "H&elp", QKeySequence(Qt::Key_F1)},
        {data, "&Show Row Detail", QKeySequence(Qt::Key_F2)},
        {data, "Get More Rows", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {data, "Close Query", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {data, "Go to SQL window", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {data, "&Row Numbers", QKeySequence(Qt::Key_F4)},
        {data, "&Group-by Box", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {data, "&Variable Row Height", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {data, "&Two Color", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {data, "Full R&efresh", ctrl_f5},
        {data, "Link to Related Tables", ctrl_f2},
        {data, "&Print Data", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {data, "&Export Results", QKeySequence(Qt::Key_F7)},
        {data, "&Copy cells", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {data, "&Find ...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {data, "Find &Next", QKeySequence(Qt::Key_F3)},
        {data, "&Edit Mode", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {data, "&Paste cells", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {data, "Extended Edit", QKeySequence(Qt::Key_F11)},
        {data, "Delete Row", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {data, "Cancel row update", QKeySequence(Qt::Key_F12)},
        {data, "&Refresh data", QKeySequence(Qt::Key_F5)},
        {data, "Apply Layout", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {data, "Help", QKeySequence(Qt::Key_F1)},
        {data, "&Lock Display (prevent from being overwritten)",
         QKeySequence(Qt::CTRL | Qt::Key_L)},
        {plan, "Print &Grid", QKeySequence(Qt::CTRL | Qt::Key_P)},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* action = nullptr;
        for (QAction* a : c.window->actions())
            if (a->text() == c.item) action = a;
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), c.key);
        // Only the key is under test here: the command itself is left out.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        int fired = 0;
        QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
        c.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.window));
        auto* grid = c.window->findChild<platform::grid_widget*>();
        ASSERT_NE(grid, nullptr);
        grid->table()->setFocus();
        QApplication::processEvents();
        // Whether the command applies to the window's state is not under
        // test either.
        action->setEnabled(true);
        action->setVisible(true);
        QTest::keySequence(grid->table(), c.key);
        EXPECT_EQ(fired, 1);
    }
    delete plan;
    data->close();
    delete data;
}

// The explorer has an Options menu of its own (on the one menu bar the
// main window's Options menu gives way to the explorer's menus): Alt+O and
// its item open the options for this connection at the General page, and
// the toolbar follows what the options changed.
TEST_F(explorer_commands_window, alt_o_opens_the_options_for_the_connection) {
    window_request asked{"none", -1};
    register_window("dbaoptions", [&asked](const window_request& r) {
        asked = r;
        read_only_mode = true;
    });
    const bool read_only_before = read_only_mode;
    read_only_mode = false;
    select("dept");
    ASSERT_TRUE(w_->sm->tool("load"));
    EXPECT_EQ(w_->sm->tool("load")->visible(), 1);
    w_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w_));
    w_->sgtab->table()->setFocus();
    QTest::keyClick(w_->sgtab->table(), Qt::Key_O, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "Alt+O opened no menu";
    EXPECT_EQ(from_q(menu->title()), "&Options");
    QTest::keyClick(menu, Qt::Key_O);
    QApplication::processEvents();
    EXPECT_EQ(asked.start_tab, "gen");
    EXPECT_EQ(asked.dbnum, 1);
    EXPECT_EQ(w_->sm->tool("load")->visible(), 0);
    register_window("dbaoptions", [](const window_request&) {});
    read_only_mode = read_only_before;
}

TEST_F(explorer_commands_window, enter_on_an_object_does_what_a_double_click_does) {
    w_->sgtab->table()->setFocus();
    select("dept");
    w_->statmsg->clearMessage();
    emit w_->sgtab->double_click();
    const std::string by_click = w_->status_text();
    EXPECT_NE(by_click, "");
    w_->statmsg->clearMessage();
    QTest::keyClick(w_->sgtab->table(), Qt::Key_Return);
    EXPECT_EQ(w_->status_text(), by_click);
}

// The items of the Table and Tools menus that act on rows, by their text.
QAction* menu_item(QWidget* w, const char* text) {
    for (QMenu* m : w->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == text) return a;
    return nullptr;
}

QPoint row_point(platform::grid_widget* g, std::int32_t row) {
    platform::grid_table_view* v = g->table();
    return v->visualRect(v->index_of(row, 1)).center();
}

// The middle grid's pop-up, open now, with its item texts.
std::vector<std::string> open_popup_items(QMenu* menu) {
    std::vector<std::string> items;
    if (QApplication::activePopupWidget() != menu) return items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items.push_back(from_q(a->text()));
    menu->close();
    QApplication::processEvents();
    return items;
}

TEST_F(explorer_commands_window, an_index_greys_the_table_items_and_f9_runs_nothing_on_it) {
    exec(1, "create index dept_by_name on dept (dname)");
    const char* row_items[] = {"&Display Table",
                               "&Search Table",
                               "&Build Query",
                               "E&xport Data",
                               "Simple DDL &Generator",
                               "Compare &Data",
                               "Edit List of &Related Tables",
                               "Simple &Compare"};
    const auto click_node = [this](const char* text) {
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(w_->tv); *it; ++it)
            if ((*it)->text(0) == text) node = *it;
        ASSERT_NE(node, nullptr) << text;
        QTest::mouseClick(w_->tv->viewport(), Qt::LeftButton, {},
                          w_->tv->visualItemRect(node).center());
        QApplication::processEvents();
    };
    // The Indexes node chosen with the mouse, the index with a click.
    click_node("Indexes");
    const std::int32_t r = row_named("dept_by_name");
    ASSERT_GT(r, 0);
    QTest::mouseClick(w_->sgtab->table()->viewport(), Qt::LeftButton, {}, row_point(w_->sgtab, r));
    ASSERT_EQ(w_->session().Tname, "dept_by_name");
    for (const char* text : row_items) {
        SCOPED_TRACE(text);
        QAction* a = menu_item(w_, text);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled());
    }
    // SQLite has no routines: Run Procedure is not offered.
    EXPECT_FALSE(menu_item(w_, "Run &Procedure")->isVisible());
    // F9 and a double-click run nothing on the index.
    w_->statmsg->showMessage("before");
    QTest::keyClick(w_->sgtab->table(), Qt::Key_F9);
    QTest::keyClick(w_->sgtab->table(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w_->status_text(), "before");
    EXPECT_EQ(first_form("dbadata"), nullptr);

    // A table enables them again.
    click_node("Tables and Views");
    select("dept");
    for (const char* text : row_items) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(menu_item(w_, text)->isEnabled());
    }
}

TEST_F(explorer_commands_window, right_click_hold_shift_f10_and_the_menu_key_open_the_object_menu) {
    struct restore {
        ~restore() { adm_reset_state(); }
    } restore_definitions;
    // Two actions on tables and views, and one on the database alone.
    conns[1].adm_cfg_file = dir_.file("menu_adm.cfg");
    conns[1].usr_cfg_file.clear();
    test::write_file_bytes(conns[1].adm_cfg_file,
                           "action;DB;Vacuum;sing;action;;;\r\n"
                           "action;table,view;Properties;tab;prop;;;\r\n"
                           "action;table,view;Alter Table;tab;alt;;;\r\n");
    adm_reset_state();
    exec(1, "create view dept_v as select dname from dept");
    w_->refresh_middle();
    const std::int32_t table_row = row_named("dept"), view_row = row_named("dept_v");
    ASSERT_GT(table_row, 0);
    ASSERT_GT(view_row, 0);
    QWidget* rows = w_->sgtab->table()->viewport();
    QMenu* menu = w_->object_menu();

    // The right button on the view: the view's details and the admin actions.
    QTest::mouseClick(rows, Qt::RightButton, {}, row_point(w_->sgtab, view_row));
    EXPECT_EQ(w_->session().Tname, "dept_v");
    std::vector<std::string> items = open_popup_items(menu);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), "Columns");
    EXPECT_NE(std::find(items.begin(), items.end(), "Properties"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "Alter Table"), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), "Vacuum"), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), "&Primary Key"), items.end());

    // Press and hold on the table: the table's menu.
    QTest::mousePress(rows, Qt::LeftButton, {}, row_point(w_->sgtab, table_row));
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 300);
    items = open_popup_items(menu);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, row_point(w_->sgtab, table_row));
    EXPECT_EQ(w_->session().Tname, "dept");
    EXPECT_NE(std::find(items.begin(), items.end(), "&Primary Key"), items.end());
    // A short click opens nothing.
    QTest::mouseClick(rows, Qt::LeftButton, {}, row_point(w_->sgtab, table_row));
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 300);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Shift+F10 and the menu key, on the current row.
    QTest::keyClick(w_->sgtab->table(), Qt::Key_Down);
    EXPECT_EQ(w_->session().Tname, "dept_v");
    QTest::keyClick(w_->sgtab->table(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(open_popup_items(menu).front(), "Columns");
    QTest::keyClick(w_->sgtab->table(), Qt::Key_Up);
    QTest::keyClick(w_->sgtab->table(), Qt::Key_Menu);
    items = open_popup_items(menu);
    EXPECT_NE(std::find(items.begin(), items.end(), "&Primary Key"), items.end());
    // An item of the menu shows its detail in the right grid.
    QTest::mouseClick(rows, Qt::RightButton, {}, row_point(w_->sgtab, table_row));
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    for (QAction* a : menu->actions())
        if (a->text() == "&Primary Key") a->trigger();
    menu->close();
    EXPECT_EQ(from_q(w_->lbldata->text()).rfind("Primary Key for", 0), 0u)
        << from_q(w_->lbldata->text());
}

}  // namespace
}  // namespace vyx
