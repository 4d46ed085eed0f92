// The System Monitor windows driven as a user drives them, offscreen,
// against the PostgreSQL test server: grouped entries, thresholds and new
// rows, a failing query, an action button cancelling a sleeping backend,
// the auto-refresh period, saved displays and the Monitor History window,
// and Customize Display.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>

#include "admin/admin_definitions.h"
#include "admin_fixture.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "explorer/explorer_window.h"
#include "monitor/monitor.h"
#include "monitor/monitor_custom_window.h"
#include "monitor/monitor_history.h"
#include "monitor/monitor_history_window.h"
#include "monitor/monitor_switches_window.h"
#include "monitor/monitor_window.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "support/shared_menu_bar_case.h"
#include "window_kit/form_kinds.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;

// Print Data as the monitor opens it: the grid and title it was handed.
struct print_spy : QDialog, grid_print_form_state {
    static inline platform::grid_model* grid = nullptr;
    static inline std::string title;
    int exec() override {
        grid = sg;
        title = print_title;
        return 0;
    }
};

class mon_window : public test::admin_db_test {
  protected:
    void SetUp() override {
        admin_db_test::SetUp();
        const std::string pg = test::pg_connection_string();
        if (pg.empty()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
        connect_pg(1, pg);
        for (const char* s :
             {"drop schema if exists monw_t cascade", "create schema monw_t",
              "create table monw_t.vals (k varchar(10), n integer, p numeric(5,2))",
              "insert into monw_t.vals values ('a', 95, 0.85), ('b', 85, 0.5), ('c', 50, 0.95)"})
            run(1, s);
        load_shipped(1, "postgresql_adm.cfg");
        EXPECT_EQ(adm_load_info(
                      conns[1].profile_group,
                      write("test_adm.cfg",
                            "action;mon;Test Values;mon;test;;;\r\n"
                            "\tTITLE=Test values;\r\n"
                            "\t(n=Key,id=k,s=<Q1.k>,m=n);\r\n"
                            "\t(n=Number,id=n,s=<Q1.n>,m=n,d=n,warn=\">=80\",crit=\">=90\");\r\n"
                            "\t(n=Ratio,id=p,s=<Q1.p>,m=n,d=p,warn=\">0.8\");\r\n"
                            "\tQ1=100;\r\n"
                            "query;100;select k, n, p from monw_t.vals order by k;\r\n"),
                      1, true),
                  "");
        conns[1].usr_cfg_file =
            fs::path(write("x", "")).parent_path().string() + "/usr_adm_usr.cfg";
        mon_dir = fs::path(write("x", "")).parent_path().string() + "/mon/";
        monhist_file = mon_dir + "monhist.txt";
        fs::create_directories(mon_dir);
        w = new monitor_window();
        w->dbnum = 1;
        w->dbgroup = conns[1].profile_group;
        w->setvars();
    }
    void TearDown() override {
        delete w;
        if (conn_in_use(1))
            execute_direct(1, "drop schema if exists monw_t cascade", false, false, false);
        admin_db_test::TearDown();
    }
    QAction* tool(const std::string& caption) {
        for (QAction* a : w->group_tools)
            if (a->isVisible() && from_q(a->text()) == caption) return a;
        return nullptr;
    }
    void open(const std::string& group, const std::string& name) {
        QAction* t = tool(group);
        ASSERT_TRUE(t) << group;
        if (!t->menu()) {
            t->trigger();
            return;
        }
        for (QAction* item : t->menu()->actions())
            if (from_q(item->text()) == name) item->trigger();
    }
    platform::grid_model& main() { return w->sgmon->model(); }
    monitor_window* w = nullptr;
};

// In the workspace the monitor's menus show on the main window's one bar.
TEST_F(mon_window, its_menus_join_the_main_window_bar) {
    test::expect_menus_on_main_bar(w, {"History", "Customize"});
}

// Update in the DB2 Monitor Switches window asks for the instance, then
// asks before it opens the DB2 command window, with a Help button for the
// switches' help; the instance is kept in upper case for the next time.
TEST_F(mon_window, the_switches_update_asks_with_help_and_keeps_the_instance) {
    monitor_switches_window sw(1);
    host_.transcript.clear();
    host_.inputs.push_back(std::string("inst1"));
    host_.answers.push_back(msg_answer::cancel);
    QTest::mouseClick(sw.comupd, Qt::LeftButton);
    std::vector<test_host::record> boxes;
    for (const test_host::record& r : host_.transcript)
        if (r.kind == "msgbox") boxes.push_back(r);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("VYX is changing the Monitor Switches", 0), 0u);
    EXPECT_EQ(boxes[0].buttons, msg_buttons::ok_cancel);
    EXPECT_EQ(boxes[0].icon, msg_icon::information);
    EXPECT_EQ(boxes[0].help_topic, 702);
    EXPECT_EQ(conns[1].mon_switches, "INST1");
}

TEST_F(mon_window, entries_show_as_grouped_buttons_and_fill_their_panes) {
    EXPECT_TRUE(tool("Activity"));
    EXPECT_TRUE(tool("Storage"));
    ASSERT_TRUE(tool("Activity")->menu());
    EXPECT_EQ(tool("Activity")->menu()->actions().size(), 2);
    EXPECT_FALSE(w->group_tools[19]->isVisible());
    // The first entry is open: connections, with its panes and buttons.
    EXPECT_EQ(from_q(w->Label1->text()), "Server Connections");
    EXPECT_GE(main().row_count(), 1);
    EXPECT_EQ(main().column(1).caption, "PID");
    EXPECT_EQ(w->lstdet->count(), 1);
    EXPECT_EQ(w->lstbot->count(), 2);
    EXPECT_EQ(from_q(w->combutt[0]->text()), "Cancel");
    EXPECT_FALSE(w->combutt[2]->isVisibleTo(w));
    EXPECT_EQ(w->sgdet->model().cell(1, 1), "PID");  // right pane: Parameter/Value
    // The bottom pane's statement shows in the text pane.
    w->lstbot->setCurrentIndex(1);
    EXPECT_TRUE(w->sv->isVisibleTo(w));
    EXPECT_FALSE(w->sv->toPlainText().isEmpty());

    open("Server", "Server Summary");
    EXPECT_EQ(main().column(1).caption, "Parameter");
    EXPECT_EQ(main().cell(1, 1), "Version");
    EXPECT_FALSE(w->fpbutt->isVisibleTo(w));
}

TEST_F(mon_window, thresholds_refresh_marks_new_rows_and_keeps_the_selection) {
    open("Test", "Test Values");
    ASSERT_EQ(main().row_count(), 3);
    EXPECT_EQ(main().cell_style(1, 2), "crit");
    EXPECT_EQ(main().cell_style(2, 2), "warn");
    EXPECT_EQ(main().cell_style(1, 3), "warnp");
    EXPECT_EQ(main().cell_style(2, 3), "Normalp");
    main().set_current(2, 1);  // "b"
    run(1, "insert into monw_t.vals values ('aa', 1, 0.1)");
    w->refresh();
    ASSERT_EQ(main().row_count(), 4);
    EXPECT_EQ(main().cell(main().current_row(), 1), "b");
    EXPECT_EQ(main().cell_style(2, 1), "recent");
    EXPECT_EQ(main().cell_style(2, 3), "recentp");
    EXPECT_EQ(main().cell_style(1, 2), "crit");

    // A failing query: the error in the status line, the rows kept.
    run(1, "drop table monw_t.vals");
    host_.transcript.clear();
    w->refresh();
    EXPECT_NE(from_q(w->statmsg->text()).find("monw_t.vals"), std::string::npos);
    EXPECT_EQ(main().row_count(), 4);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("Error displaying Monitor data\r\n", 0), 0u) << messages()[0];
    EXPECT_NE(messages()[0].find("monw_t.vals"), std::string::npos) << messages()[0];
}

// The filter box decides the row the panes and actions use: a selected row
// the filter hides gives way to the first row shown, or to none.
TEST_F(mon_window, a_row_the_filter_hides_is_no_longer_the_selected_one) {
    open("Test", "Test Values");
    ASSERT_EQ(main().row_count(), 3);
    const auto selected = [this] {
        const std::int32_t r = main().current_row();
        return r >= 1 && r <= main().row_count() && main().row_visible(r)
                   ? std::string(main().cell(r, 1))
                   : "";
    };
    main().set_current(2, 1);  // "b"
    w->txtfilter->setText("b");
    EXPECT_EQ(selected(), "b");
    w->txtfilter->setText("c");
    EXPECT_EQ(selected(), "c");
    EXPECT_EQ(main().current_row(), 3);
    w->txtfilter->setText("no such row");
    EXPECT_EQ(main().current_row(), 0);
}

TEST_F(mon_window, an_action_button_cancels_a_sleeping_backend) {
    const pid_t child = test::start_pg_sleeper("monw_sleeper");
    ASSERT_GT(child, 0);
    const std::string backend = sleeper_pid(1, "monw_sleeper");
    ASSERT_FALSE(backend.empty());
    w->refresh();
    const int r = mon_find_key_row(main(), backend);
    ASSERT_EQ(main().cell(r, 1), backend);
    main().set_current(r, 1);
    // No: nothing runs.
    host_.answers.push_back(msg_answer::no);
    w->combutt[0]->click();
    EXPECT_FALSE(sleeper_pid(1, "monw_sleeper", 1).empty());
    host_.transcript.clear();
    host_.answers.push_back(msg_answer::yes);
    w->combutt[0]->click();
    ASSERT_FALSE(host_.transcript.empty());
    EXPECT_EQ(host_.transcript.back().text, "Do you really want to cancel " + backend +
                                                "?\r\n\r\nselect pg_cancel_backend('" + backend +
                                                "')");
    EXPECT_EQ(from_q(w->statmsg->text()), "Command run OK");
    EXPECT_EQ(test::wait_for_child(child, 20), 1);
    EXPECT_EQ(sleeper_pid(1, "monw_sleeper", 1), "");
}

TEST_F(mon_window, the_period_is_checked_before_it_is_saved) {
    Save_Setting(app_name, "Options", "monrefint", "30");
    host_.inputs.push_back(std::string("soon"));
    w->ask_autorefresh_period();
    EXPECT_EQ(messages().back(), "Entered value is not numeric");
    host_.inputs.push_back(std::string("99999999999"));
    w->ask_autorefresh_period();
    EXPECT_EQ(Get_Setting(app_name, "Options", "monrefint", ""), "30");
    host_.inputs.push_back(std::string("45"));
    w->ask_autorefresh_period();
    EXPECT_EQ(Get_Setting(app_name, "Options", "monrefint", ""), "45");
    EXPECT_EQ(w->refresh_period(), 45);
    EXPECT_EQ(w->refresh_ticks(), 2);
    EXPECT_EQ(w->Timer1->interval(), 22000);
    EXPECT_EQ(from_q(w->menauto->text()), "Auto Refresh (45 secs)");
    EXPECT_FALSE(w->Timer1->isActive());
    w->toggle_auto_refresh();
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(from_q(w->statinfo[1]->text()), "Auto-refresh (45 secs)");
    // Ticks without waiting: every second tick refreshes.
    w->timer_tick();
    EXPECT_EQ(w->tick_count(), 1);
    w->timer_tick();
    EXPECT_EQ(w->tick_count(), 0);
}

TEST_F(mon_window, saved_displays_list_newest_first_and_can_be_deleted) {
    open("Test", "Test Values");
    ASSERT_TRUE(w->hist_export());
    open("Storage", "Database Sizes");
    ASSERT_TRUE(w->hist_export());
    ASSERT_TRUE(w->hist_export());  // the same second: its own files
    std::vector<std::string> damaged;
    auto list = mon_read_index(monhist_file, damaged);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(list[1].fields[3], list[2].fields[3]);
    for (const auto& e : list) EXPECT_TRUE(fs::exists(e.fields[3]));
    EXPECT_EQ(list[0].fields[2], "Test Values");
    EXPECT_EQ(list[0].fields[4], "3");
    EXPECT_EQ(list[0].fields[5], "1");  // one critical cell
    EXPECT_EQ(list[0].fields[6], "3");  // three warning cells

    monitor_history_window h;
    platform::grid_model& g = h.sg->model();
    ASSERT_EQ(g.row_count(), 3);
    EXPECT_EQ(g.cell(1, 1), "3");
    EXPECT_EQ(g.cell(3, 1), "1");
    EXPECT_EQ(g.cell(3, 4), "Test Values");
    // The oldest one shows again, with its styles.
    w->history_step(0);
    EXPECT_TRUE(w->history_mode());
    EXPECT_EQ(from_q(w->Label1->text()), "Test Values");
    EXPECT_EQ(main().cell_style(1, 2), "crit");
    EXPECT_FALSE(w->menref->isEnabled());

    g.set_current(2, 2);
    h.delete_entry();
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(g.cell(1, 1), "2");
    EXPECT_EQ(g.cell(1, 4), "Database Sizes");
    ASSERT_EQ(write_file(mon_dir + "notes.txt", "mine", new_file_for::program), "");
    host_.answers.push_back(msg_answer::yes);
    h.delete_all();
    EXPECT_EQ(g.row_count(), 0);
    EXPECT_FALSE(fs::exists(monhist_file));
    EXPECT_FALSE(fs::exists(list[0].fields[3]));
    EXPECT_TRUE(fs::exists(mon_dir + "notes.txt"));
}

TEST_F(mon_window, customize_changes_the_entry_and_revert_brings_it_back) {
    open("Storage", "Database Sizes");
    const int standard = w->current_action();
    {
        customize_display_window c(w->current_entry(), w->dbgroup, 1);
        EXPECT_FALSE(c.lblcust->isVisibleTo(&c));
        platform::grid_model& g = c.sg->model();
        ASSERT_EQ(g.row_count(), 3);
        g.set_cell(2, 2, "Size in bytes");
        g.set_cell(2, 8, ">=bad");
        host_.transcript.clear();
        EXPECT_FALSE(c.save());
        EXPECT_NE(messages().back().find(">=bad"), std::string::npos);
        EXPECT_FALSE(fs::exists(conns[1].usr_cfg_file));
        g.set_cell(2, 8, ">=1");
        c.txtsql->setPlainText(
            "select datname, pg_database_size(datname) as bytes, 'big' as size from pg_database "
            "where datname = current_database()");
        EXPECT_TRUE(c.save());
        EXPECT_TRUE(mon_defs_saved);
        EXPECT_TRUE(c.lblcust->isVisibleTo(&c));
    }
    w->show_entry(w->current_entry()->ActionNo, nullptr, true);
    EXPECT_EQ(main().column(2).caption, "Size in bytes");
    ASSERT_EQ(main().row_count(), 1);
    EXPECT_EQ(main().cell(1, 3), "big");
    EXPECT_EQ(main().cell_style(1, 2), "warn");
    EXPECT_NE(w->current_action(), standard);
    {
        customize_display_window c(w->current_entry(), w->dbgroup, 1);
        c.do_revert();
        // Nothing changes before Save.
        EXPECT_TRUE(fs::exists(conns[1].usr_cfg_file));
        EXPECT_TRUE(mon_cust_is_custom(w->dbgroup, w->current_action(), "31"));
        EXPECT_TRUE(c.save());
    }
    // Only the test entry (itself a user entry) is left in the user file.
    const std::string usr = read_file(conns[1].usr_cfg_file).text;
    EXPECT_EQ(usr.find("Database Sizes"), std::string::npos) << usr;
    EXPECT_EQ(usr.find("query;31"), std::string::npos) << usr;
    w->show_entry(w->current_entry()->ActionNo, nullptr, true);
    EXPECT_EQ(main().column(2).caption, "Bytes");
}

// Two-color display and Variable Row Height turn on and off for all three
// grids together; Select All and Copy act on the grid that last had the
// focus; a double-click shows the cell in the value viewer, and a click on
// a status text over 30 characters shows it there too; Print hands the
// chosen grid and its title to Print Data.
TEST_F(mon_window, display_options_copy_and_the_value_viewer) {
    std::vector<std::string> shown;
    set_msgbox_viewer([&shown](const viewer_request& r) { shown.push_back(r.text); });
    open("Test", "Test Values");
    ASSERT_EQ(main().row_count(), 3);
    platform::grid_widget* grids[] = {w->sgmon, w->sgdet, w->sgbot};
    for (bool on : {true, false}) {
        w->toggle_row_heights();
        EXPECT_EQ(w->menvarh->isChecked(), on);
        for (auto* g : grids) EXPECT_EQ(g->model().appearance().uniform_row_height, !on);
        w->toggle_two_tone();
        EXPECT_EQ(w->mentwo->isChecked(), on);
        for (auto* g : grids)
            EXPECT_EQ(g->model().appearance().two_tone, main().appearance().two_tone);
    }

    w->copy_cells();  // no grid had the focus: nothing
    emit w->sgmon->got_focus();
    w->select_all();
    ASSERT_EQ(main().selection().size(), 1u);
    QApplication::clipboard()->clear();
    w->copy_cells();
    const std::string copied = from_q(QApplication::clipboard()->text());
    EXPECT_NE(copied.find("a\t95"), std::string::npos) << copied;
    EXPECT_NE(copied.find("c\t50"), std::string::npos) << copied;

    main().set_current(2, 1);
    emit w->sgmon->double_click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "b");

    for (const int len : {30, 31}) {
        shown.clear();
        w->statmsg->setText(QString(len, 'x'));
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->statmsg, &e);
        EXPECT_EQ(shown.size(), len > 30 ? 1u : 0u) << len;
    }
    set_msgbox_viewer(nullptr);

    set_form_factory("dbasgprint", [] { return new print_spy; });
    w->print_grid(0);
    EXPECT_EQ(print_spy::grid, &main());
    EXPECT_EQ(print_spy::title, from_q(w->windowTitle()));
    w->print_grid(2);
    EXPECT_EQ(print_spy::grid, &w->sgbot->model());
    EXPECT_EQ(print_spy::title, from_q(w->lstbot->currentText()));
    set_form_factory("dbasgprint", nullptr);
}

// The explorer offers the System Monitor for a connection with monitor
// entries, and closing it tells the monitor windows on its connection.
TEST_F(mon_window, the_explorer_offers_the_monitor_and_tells_it_when_it_closes) {
    auto* ex = new explorer_window(1);
    ex->Form_Load();
    QAction* item = nullptr;
    for (QAction* a : ex->findChildren<QAction*>())
        if (from_q(a->text()) == "System &Monitor") item = a;
    ASSERT_TRUE(item);
    const auto tools_shown = [item] {
        for (QObject* o : item->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o)) emit m->aboutToShow();
    };
    tools_shown();
    EXPECT_TRUE(item->isVisible());
    hide_sysmon = true;  // the option "Hide System Monitor"
    tools_shown();
    EXPECT_FALSE(item->isVisible());
    hide_sysmon = false;
    EXPECT_FALSE(w->dbs_closed);
    ex->close();
    QApplication::processEvents();
    EXPECT_TRUE(w->dbs_closed);
    // Its list of connections is read again at once: the closed one is
    // neither offered nor shown chosen.
    EXPECT_FALSE(w->monitor_window_dbs_changed);
    EXPECT_EQ(w->dbslist->findData(1), -1);
    EXPECT_EQ(w->dbslist->currentIndex(), -1);
}

}  // namespace
}  // namespace vyx
