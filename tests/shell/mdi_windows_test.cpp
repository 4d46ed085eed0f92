// The main window's work windows: lookup and reuse, SQL window numbers,
// the window bar's buttons, and the end of the program when the last
// window closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/conn_table.h"
#include "core/general.h"
#include "core/options.h"
#include "core/settings.h"
#include "exec/exec_hooks.h"
#include "odbc/odbc_state.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "shell/qt_host.h"
#include "shell/window_bar_rules.h"
#include "shell/window_dump.h"
#include "support/event_loop.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "ui_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/kit_state.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {
namespace {

using test::stub_data;
using test::stub_sql;

class mdi_windows : public test::shell_ui_test {
  protected:
    std::vector<std::string> bar_keys() {
        std::vector<std::string> keys;
        for (int i = 1; i <= mdi().tb()->count(); ++i) keys.push_back(mdi().tb()->tool(i)->key());
        return keys;
    }
    std::string key_of(QWidget* w, const std::string& letter) {
        return letter + std::to_string(form_handle(w));
    }
};

TEST_F(mdi_windows, an_idle_data_window_is_reused_and_relabelled) {
    stub_data* first = open_data("one");
    stub_data* second = open_data("two");
    caption_len = 15;
    QWidget* got = mdi().getform(false, "select * from orders", "", "orders and more of them");
    EXPECT_EQ(got, first);
    sm_tool* b = mdi().button_of(first);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->caption(), "orders and more");
    EXPECT_EQ(b->tooltip(), "select * from orders");
    EXPECT_EQ(mdi().button_of(second)->caption(), "two");
}

// A data window's button relabelled with a longer caption was measured with
// the size of its old, shorter text and showed "...mers" on an empty bar.
TEST_F(mdi_windows, a_relabelled_button_shows_its_whole_caption_where_there_is_room) {
    bar_shrink = true;
    caption_len = 20;
    mdi().resize(1280, 760);
    mdi().show();
    stub_data* data = open_data("R");
    QApplication::processEvents();
    mdi().set_data_display_window_caption(data, "select * from customers", "customers");
    mdi().check_toolbar_size();
    QApplication::processEvents();
    sm_tool* b = mdi().button_of(data);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->button()->text(), "customers");
    bar_shrink = false;
}

TEST_F(mdi_windows, busy_or_owned_data_windows_are_not_reused) {
    stub_data* w = open_data();
    for (int busy = 0; busy < 3; ++busy) {
        w->editing = busy == 0;
        w->locked = busy == 1;
        w->row_open = busy == 2;
        const int before = mdi().tb()->count();
        QWidget* got = mdi().getform(false, "t", "", "t");
        EXPECT_NE(got, w);
        EXPECT_EQ(mdi().tb()->count(), before + 2);  // a button and its separator
        unload_form(got);
    }
    w->editing = w->locked = w->row_open = false;
    w->owner_sql = &mdi();
    link_sql_data = true;
    EXPECT_NE(mdi().getform(false, "t", "", "t"), w);
    link_sql_data = false;
    EXPECT_EQ(mdi().getform(false, "t", "", "t"), w);
    EXPECT_NE(mdi().getform(true, "t", "", "t"), w);
}

TEST_F(mdi_windows, a_reused_window_without_a_button_is_returned_unlabelled) {
    stub_data* w = open_data("old");
    mdi().do_unload(w);
    EXPECT_EQ(mdi().getform(false, "new", "", "new"), w);
    EXPECT_EQ(mdi().button_of(w), nullptr);
}

TEST_F(mdi_windows, sql_windows_are_numbered_past_the_highest_open_one) {
    EXPECT_EQ(mdi().getsqlform(false, false), nullptr);
    stub_sql* two = open_sql(2);
    stub_sql* five = open_sql(5);
    auto* fresh = dynamic_cast<stub_sql*>(mdi().getsqlform(true, true));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->sql_window_num, 6);
    delete fresh;
    // Without the link option the first SQL window is taken.
    EXPECT_EQ(mdi().getsqlform(false, true), two);
    // With the link option every open SQL window is linked: the last one
    // looked at comes back when no new one may be made.
    link_sql_data = true;
    for (QWidget* f : loaded_forms())
        if (auto* s = dynamic_cast<stub_sql*>(f)) s->linked = &mdi();
    EXPECT_EQ(mdi().getsqlform(false, false), five);
    link_sql_data = false;
}

TEST_F(mdi_windows, buttons_keep_their_order_and_go_with_their_window) {
    stub_data* data = open_data();
    stub_sql* sql = open_sql(1);
    QWidget* tab = open_window("dbatab", "T", "T", "dbs");
    QWidget* gui = open_window("dbagui", "G", "S", "query");
    // The data window went to the end of the empty bar, the SQL window too
    // (no explorer yet), the explorer right after the window-list button,
    // the Query Builder after the SQL window.
    const std::vector<std::string> expected = {"x",
                                               key_of(tab, "T"),
                                               key_of(tab, "T") + "sep",
                                               key_of(data, "Q"),
                                               key_of(data, "Q") + "sep",
                                               key_of(sql, "S"),
                                               key_of(sql, "S") + "sep",
                                               key_of(gui, "G"),
                                               key_of(gui, "G") + "sep"};
    EXPECT_EQ(bar_keys(), expected);
    EXPECT_EQ(sql->sbutt, key_of(sql, "S"));
    EXPECT_TRUE(mdi().tb()->tool(key_of(gui, "G"))->checked());
    EXPECT_FALSE(mdi().tb()->tool(key_of(sql, "S"))->checked());

    mdi().setactive(key_of(sql, "S"));
    EXPECT_TRUE(mdi().tb()->tool(key_of(sql, "S"))->checked());
    EXPECT_FALSE(mdi().tb()->tool(key_of(gui, "G"))->checked());

    const int sql_handle = form_handle(sql);
    EXPECT_TRUE(mdi().is_form_active(sql_handle));
    mdi().do_unload(sql);
    EXPECT_FALSE(mdi().is_form_active(sql_handle));
    EXPECT_EQ(bar_keys().size(), 7u);
    EXPECT_EQ(mdi().windowTitle(), "VYX");
}

// The "shrink window buttons" option under test: once the bar has room,
// the only button shows its caption whole.
TEST_F(mdi_windows, with_room_on_the_bar_a_caption_shows_whole) {
    bar_shrink = true;
    mdi().resize(200, 400);
    mdi().show();
    stub_data* data = open_data("VYX Demo");
    mdi().resize(1200, 700);
    QTest::qWait(20);
    QToolButton* button = mdi().tb()->tool(key_of(data, "Q"))->button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "VYX Demo");
    EXPECT_GE(button->width(), button->sizeHint().width());
    bar_shrink = false;
}

TEST_F(mdi_windows, the_window_list_drops_down_the_windows_by_connection) {
    sm_tool* x = mdi().tb()->tool("x");
    stub_data* data = open_data("Result");
    mdi().button_of(data)->tag = "1";
    mdi().button_of(data)->set_tooltip("select 1");
    mdi().build_window_list(x);
    ASSERT_EQ(x->entry_count(), 1);
    EXPECT_EQ(x->entry(1)->key(), "x" + key_of(data, "Q"));
    EXPECT_EQ(x->entry(1)->caption(), "select 1");
}

TEST_F(mdi_windows, a_right_click_on_a_button_offers_its_window) {
    stub_data* data = open_data("Result");
    QApplication::processEvents();
    sm_tool* b = mdi().button_of(data);
    mdi().bar_mouse(2, 0, b->left() + 10, b->top() + 10);
    EXPECT_EQ(mdi().menu_button(), b);
    EXPECT_TRUE(mdi().bar_menu_item("menrename")->isVisible());
    mdi().bar_menu()->hide();
    mdi().bar_mouse(2, 0, -500, -500);
    EXPECT_EQ(mdi().menu_button(), nullptr);
    EXPECT_FALSE(mdi().bar_menu_item("menrename")->isVisible());
    mdi().bar_menu()->hide();
    // A middle click closes the window at once.
    mdi().bar_mouse(4, 0, b->left() + 10, b->top() + 10);
    EXPECT_FALSE(is_loaded(data));
}

TEST_F(mdi_windows, admin_windows_are_listed_by_caption) {
    QWidget* t = open_window("admtab", "Z", "", "table");
    t->setWindowTitle("Table orders");
    QWidget* s = open_window("admsing", "Z", "", "table");
    s->setWindowTitle("Index ix1");
    open_window("ADMx", "Z", "", "table");
    EXPECT_EQ(mdi().get_admin_windows(), "Table orders\r\nIndex ix1");
}

// A work window with its own menus, one of them a Window menu, as the
// Run window and the admin windows have.
QMainWindow* menu_window(const std::string& form_name, const QString& title) {
    auto* w = new QMainWindow;
    form_init(w, form_name);
    w->setWindowTitle(title);
    auto* bar = new QMenuBar(w);
    bar->addMenu("&Close");
    bar->addMenu("&Window")->addAction("&Cascade");
    w->setMenuBar(bar);
    register_menus(w, bar);
    return w;
}

QMenu* window_menu(main_window& mdi) {
    for (QAction* a : mdi.menuBar()->actions())
        if (a->menu() && a->menu()->title() == "&Window") return a->menu();
    return nullptr;
}

// With a dozen windows on the bar every button was cut to its 600-twip
// least (the new buttons' separators were measured before the bar had laid
// them out) and in its middle, and windows of one connection read alike
// ("MariaTest - Cre"): the buttons shrink by one ratio to the bar, a narrow
// one keeps the end of its title (the object), and its tooltip the whole
// title.
TEST_F(mdi_windows, narrow_buttons_keep_what_tells_windows_apart) {
    conns[1].conn_name = "MariaTest";
    bar_shrink = true;
    mdi().resize(1280, 760);
    mdi().show();
    std::vector<QMainWindow*> windows;
    for (const char* object :
         {"View sales_by_month", "Table customer_orders", "Index ix_orders", "Trigger orders_audit",
          "View stock_levels", "Table suppliers", "Index ix_stock", "Trigger audit_stock",
          "View open_invoices", "Table invoice_lines", "Index ix_invoices", "View late_payments"}) {
        QMainWindow* w = menu_window("admsing", to_q(std::string("MariaTest - Create ") + object));
        mdi().add_child(w)->show();
        windows.push_back(w);
    }
    QTest::qWait(50);
    mdi().check_toolbar_size();
    QApplication::processEvents();
    for (QMainWindow* w : windows) {
        sm_tool* b = mdi().button_of(w);
        ASSERT_NE(b, nullptr);
        QToolButton* button = b->button();
        ASSERT_NE(button, nullptr);
        const QString title = w->windowTitle();
        const QString text = button->text();
        EXPECT_EQ(to_q(b->tooltip()), title);
        EXPECT_TRUE(text.endsWith(title.right(2))) << text.toStdString();
        EXPECT_LE(button->fontMetrics().horizontalAdvance(text), button->width());
        // More than the 600-twip least: the bar's room is shared out.
        EXPECT_GT(b->width(), 600);
    }
    bar_shrink = false;
    conns[1] = conn_info{};
}

// The window buttons shrink by one ratio to the main window's width: with
// room enough each has its natural width and shows its whole caption; on a
// crowded bar each has its natural width times the one ratio the bar keeps
// (a long caption keeps more room than a short one), a short one no less
// than a few of its letters need, and every button stays on the bar while
// the buttons' least widths fit it. Before, the longest captions were cut
// first, all to one length, while the short ones stayed whole.
TEST_F(mdi_windows, window_buttons_shrink_by_one_ratio_to_the_main_window) {
    bar_shrink = true;
    mdi().resize(1280, 760);
    mdi().show();
    sm_toolbar* bar = mdi().tb();
    std::vector<QMainWindow*> windows;
    for (const size_t count : {size_t{1}, size_t{4}, size_t{12}, size_t{40}}) {
        SCOPED_TRACE(std::to_string(count) + " windows");
        while (windows.size() < count) {
            const size_t i = windows.size();
            const std::string title = "Table t" + std::to_string(i) + "_" +
                                      std::string(1 + 6 * (i % 5), static_cast<char>('a' + i % 26));
            windows.push_back(menu_window("admsing", to_q(title)));
            mdi().add_child(windows.back())->show();
        }
        QTest::qWait(20);
        mdi().check_toolbar_size();
        QApplication::processEvents();
        // With room enough the ratio is the one of the natural widths.
        double natural = 0;
        for (int i = 1; i <= bar->count(); ++i) {
            sm_tool* t = bar->tool(i);
            if (is_window_button(t->key(), t->type())) natural += t->value.toDouble();
        }
        const bool room = bar_shrink_ratio(platform::px_to_twips(&mdi(), mdi().width()),
                                           mdi().bar_fixed_width(), natural) == 1;
        EXPECT_EQ(room, count <= 4);
        ASSERT_FALSE(bar->tag.empty());
        const double ratio = std::stod(bar->tag);
        EXPECT_EQ(ratio == 1, room) << bar->tag;
        const int right_edge = bar->contentsRect().right();
        std::vector<std::pair<double, int>> natural_and_width;
        for (QMainWindow* w : windows) {
            sm_tool* b = mdi().button_of(w);
            ASSERT_NE(b, nullptr);
            QToolButton* button = b->button();
            const QString title = w->windowTitle();
            const QString text = button->text();
            SCOPED_TRACE(title.toStdString() + " shows " + text.toStdString());
            // Its natural width times the ratio, or more where that would
            // leave it no letter beside the ellipsis.
            const double scaled = b->value.toDouble() * ratio;
            EXPECT_GE(b->width(), std::lround(scaled) - 15);
            EXPECT_GE(text.size(), 2);
            EXPECT_GE(b->width(), 600 - 15);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(text), button->width());
            if (room) {
                EXPECT_EQ(text, title);
            }
            if (count < 40) {
                EXPECT_TRUE(button->isVisible()) << "behind the bar's extension arrow";
                EXPECT_LE(button->geometry().right(), right_edge);
            }
            natural_and_width.emplace_back(b->value.toDouble(), button->width());
        }
        if (count == 12) {
            std::sort(natural_and_width.begin(), natural_and_width.end());
            EXPECT_GT(natural_and_width.back().second, natural_and_width.front().second + 20);
            for (size_t i = 1; i < natural_and_width.size(); ++i)
                EXPECT_GE(natural_and_width[i].second + 1, natural_and_width[i - 1].second);
        }
    }
    bar_shrink = false;
}

// Windows of the same action on two connections read alike on a crowded
// bar when their buttons kept only the title's end ("…Table" twice): the
// start of the connection stays with the end of the object.
TEST_F(mdi_windows, narrow_buttons_tell_connections_and_objects_apart) {
    bar_shrink = true;
    mdi().resize(1280, 760);
    mdi().show();
    std::vector<QMainWindow*> windows;
    for (const char* title :
         {"MariaTest - Create Table", "MariaTest - Create Index", "PGTest - Create Table",
          "PGTest - Create Index", "VYXDemo - Create Table", "VYXDemo - Generate DDL",
          "MariaTest - Create View", "PGTest - Create View", "VYXDemo - Create View",
          "MariaTest - Generate DDL", "PGTest - Generate DDL", "VYXDemo - Create Index"}) {
        QMainWindow* w = menu_window("admsing", title);
        mdi().add_child(w)->show();
        windows.push_back(w);
    }
    QTest::qWait(50);
    mdi().check_toolbar_size();
    QApplication::processEvents();
    std::set<QString> shown;
    for (QMainWindow* w : windows) {
        sm_tool* b = mdi().button_of(w);
        ASSERT_NE(b, nullptr);
        const QString text = b->button()->text();
        const QString title = w->windowTitle();
        SCOPED_TRACE(title.toStdString() + " shows " + text.toStdString());
        EXPECT_LT(text.size(), title.size());  // the bar is crowded
        EXPECT_TRUE(text.startsWith(title.left(1)));
        EXPECT_TRUE(text.endsWith(title.right(2)));
        EXPECT_LE(b->button()->fontMetrics().horizontalAdvance(text), b->button()->width());
        EXPECT_EQ(to_q(b->tooltip()), title);
        shown.insert(text);
    }
    EXPECT_EQ(shown.size(), windows.size());
    bar_shrink = false;
}

// Explorers on a crowded bar all showed "…st" (PGTest, MariaTest, LiteTest):
// an explorer's button is its connection's name, whose start tells it apart.
TEST_F(mdi_windows, narrow_explorer_buttons_keep_the_start_of_their_connection) {
    bar_shrink = true;
    mdi().resize(900, 760);
    mdi().show();
    const char* names[] = {"PGTest", "MariaTest", "LiteTest"};
    std::vector<QMainWindow*> explorers;
    for (int i = 0; i < 3; ++i) {
        conns[static_cast<std::size_t>(i + 1)].conn_name = names[i];
        QMainWindow* w = menu_window("dbs", names[i]);
        mdi().add_child(w)->show();
        mdi().add_button(form_handle(w), "dbs", names[i], "T", "T", w);
        mdi().button_of(w)->tag = std::to_string(i + 1);
        explorers.push_back(w);
    }
    std::vector<QMainWindow*> others;
    for (const char* title :
         {"PGTest - Create Table", "MariaTest - Create Index", "LiteTest - Create View",
          "PGTest - Generate DDL", "MariaTest - Create Table", "LiteTest - Generate DDL",
          "PGTest - Create Index"}) {
        QMainWindow* w = menu_window("admsing", title);
        mdi().add_child(w)->show();
        others.push_back(w);
    }
    QTest::qWait(50);
    mdi().check_toolbar_size();
    QApplication::processEvents();
    std::set<QString> shown;
    for (QMainWindow* w : explorers) {
        const QString name = w->windowTitle();
        const QString text = mdi().button_of(w)->button()->text();
        SCOPED_TRACE(name.toStdString() + " shows " + text.toStdString());
        EXPECT_LT(text.size(), name.size() + 1);
        EXPECT_TRUE(text.startsWith(name.left(2)));
        shown.insert(text);
    }
    EXPECT_EQ(shown.size(), explorers.size());
    for (QMainWindow* w : explorers) form_unloaded(w);
    for (QMainWindow* w : others) form_unloaded(w);
    bar_shrink = false;
    for (int i = 1; i <= 3; ++i) conns[static_cast<std::size_t>(i)] = conn_info{};
}

// A window of a kind that does not put itself on the bar gets a button once
// it has loaded, and an entry in the Window menu; when it closes itself (its
// Exit) its frame goes with its button, and the window used before it comes
// to the front with its own title and menus. Before, an empty frame stayed
// with the closed window's title and menus, and the window had no button.
TEST_F(mdi_windows, a_window_that_closes_itself_leaves_no_empty_frame) {
    mdi().show();
    QMainWindow* sql = menu_window("dbasql", "Run SQL - VYXDemo");
    mdi().add_child(sql)->show();
    mdi().add_button(form_handle(sql), "sql", "SQL", "S", "T", sql);
    QPointer<QMainWindow> run = menu_window("dbalog", "VYXDemo - Run Multiple SQL Statements");
    mdi().add_child(run)->show();
    QApplication::processEvents();
    const std::string run_key = key_of(run, "W");
    sm_tool* b = mdi().button_of(run);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->key(), run_key);
    EXPECT_EQ(b->tooltip(), "VYXDemo - Run Multiple SQL Statements");
    EXPECT_TRUE(b->checked());

    QMenu* window = window_menu(mdi());
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    QStringList entries;
    for (QAction* a : window->actions())
        if (a->isCheckable()) entries << a->text() + (a->isChecked() ? " *" : "");
    EXPECT_EQ(entries, QStringList({"&1 Run SQL - VYXDemo",
                                    "&2 VYXDemo - Run Multiple SQL "
                                    "Statements *"}));

    run->close();
    QTest::qWait(20);
    EXPECT_TRUE(run.isNull());
    EXPECT_EQ(mdi().tb()->tool(run_key), nullptr);
    ASSERT_EQ(mdi().mdi_area()->subWindowList().size(), 1);
    EXPECT_EQ(mdi().mdi_area()->activeSubWindow()->widget(), sql);
    EXPECT_TRUE(mdi().button_of(sql)->checked());
    EXPECT_EQ(mdi().menus()->shown_window(), sql);
    form_unloaded(sql);
}

// Cascade puts every window inside the workspace, none maximised, each one
// step lower and to the right: nothing is left to scroll to.
TEST_F(mdi_windows, cascade_keeps_every_window_inside_the_workspace) {
    mdi().resize(1000, 700);
    mdi().show();
    std::vector<QWidget*> windows;
    for (const char* name : {"dbasql", "dbalog", "admtab"}) {
        QMainWindow* w = menu_window(name, name);
        mdi().add_child(w)->showMaximized();
        windows.push_back(w);
    }
    QApplication::processEvents();
    mdi().arrange(0);
    const QRect area = mdi().mdi_area()->viewport()->rect();
    int last_x = -1;
    for (QWidget* w : windows) {
        QWidget* frame = w->parentWidget();
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_TRUE(area.contains(frame->geometry())) << frame->geometry().x();
        EXPECT_GT(frame->x(), last_x);
        last_x = frame->x();
    }
    for (QWidget* w : windows) form_unloaded(w);
}

TEST_F(mdi_windows, closing_the_last_window_ends_the_program_the_normal_way) {
    // close_when_empty: the main window's own shut-down runs (positions
    // and settings written, the ODBC environment freed), not an abrupt end.
    close_when_empty = true;
    alloc_henv();
    stub_data* w = open_data();
    mdi().do_unload(w);
    QTest::qWait(50);
    EXPECT_FALSE(mdi().isVisible());
    EXPECT_EQ(henv, nullptr);
    EXPECT_NE(Get_Setting(app_name, "Screen Positions", "mdimax", ""), "");
    close_when_empty = false;
}

// A child window whose close handler refuses (the user chose Cancel).
class refusing_window : public QWidget {
  protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

QAction* file_item(main_window& mdi, const QString& text) {
    for (QAction* menu : mdi.menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == text) return a;
    return nullptr;
}

TEST_F(mdi_windows, a_window_that_refuses_to_close_keeps_the_program_open) {
    alloc_henv();
    auto* w = new refusing_window;
    form_init(w, "dbasql");
    mdi().add_child(w);
    QAction* exit = file_item(mdi(), "E&xit VYX");
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    test::settle_events();
    EXPECT_TRUE(is_loaded(&mdi()));
    EXPECT_TRUE(is_loaded(w));
    EXPECT_NE(henv, nullptr) << "the shut-down did not start";
    form_unloaded(w);
}

TEST_F(mdi_windows, new_sql_window_opens_on_the_connection_the_caption_shows) {
    conns[1].conn_name = "first";
    conns[2].conn_name = "second";
    int opened_on = -1;
    const auto kept = exec_hooks().open_sql_window;
    exec_hooks().open_sql_window = [&](int dbnum, const std::string&) { opened_on = dbnum; };
    mdi().set_caption(2);  // as signing on to connection 2 leaves it
    QAction* item = file_item(mdi(), "New &SQL Window");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(opened_on, 2);
    exec_hooks().open_sql_window = kept;
    conns[1] = conn_info{};
    conns[2] = conn_info{};
}

// The main window's title names the connection of the window in front,
// whatever happened before: a window on no connection (with its button or
// before it has one) names none, and a window opened or closed behind the
// one in front leaves the title to it.
TEST_F(mdi_windows, the_title_follows_the_window_in_front) {
    conns[1].conn_name = "first";
    conns[2].conn_name = "second";
    stub_sql* on_second = open_sql(1);
    mdi().tb()->tool(on_second->sbutt)->tag = "2";  // as the SQL window tags it
    QWidget* on_none = open_window("dbanone", "W", "S", "appl");
    const auto bring = [&](QWidget* w) {
        mdi().set_form_focus(form_handle(w));
        test::settle_events();
        return from_q(mdi().windowTitle());
    };
    EXPECT_EQ(bring(on_second), "second");
    EXPECT_EQ(bring(on_none), "VYX");
    EXPECT_EQ(bring(on_second), "second");
    // A window on no connection before its button is on the bar.
    auto* unlisted = new stub_data;
    form_init(unlisted, "dbaunlisted");
    mdi().add_child(unlisted)->show();
    EXPECT_EQ(bring(unlisted), "VYX");
    EXPECT_EQ(bring(on_second), "second");
    // Opened and closed behind the window in front.
    QWidget* behind = open_window("dbabehind", "W", "S", "appl");
    EXPECT_EQ(bring(on_second), "second");
    mdi().add_button(form_handle(unlisted), "appl", "unlisted", "W", "S", unlisted);
    test::settle_events();
    EXPECT_EQ(from_q(mdi().windowTitle()), "second");
    mdi().do_unload(behind);
    test::settle_events();
    EXPECT_EQ(from_q(mdi().windowTitle()), "second");
    // Its connection closed, and another signed on under its number: the
    // window is on none, and never names the other.
    conns[2] = conn_info{};
    mdi().connection_closed(2, "second");
    EXPECT_EQ(from_q(mdi().windowTitle()), "VYX");
    conns[2].conn_name = "third";
    EXPECT_EQ(bring(on_none), "VYX");
    EXPECT_EQ(bring(on_second), "VYX");
    conns[1] = conn_info{};
    conns[2] = conn_info{};
}

TEST_F(mdi_windows, a_question_asked_while_a_statement_runs_comes_above_the_cancel_window) {
    qt_host host(&mdi());
    msg_request question;
    question.text = "A query is still running.";
    question.buttons = msg_buttons::yes_no;
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "idle");
        query_running = running;
        bool on_top = !running;
        on_next_modal(
            [&](QWidget* box) { on_top = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint); });
        host.show_msgbox(question);
        EXPECT_EQ(on_top, running);
    }
    query_running = false;
}

// A message with a help topic has a Help button: a click opens the topic's
// page and the message stays up for its answer; without a topic there is
// no Help button.
TEST_F(mdi_windows, a_message_with_help_opens_its_topic_and_still_waits_for_the_answer) {
    qt_host host(&mdi());
    QTemporaryDir dir;
    const std::string saved = help_file;
    help_file = from_q(dir.filePath("index.html"));
    for (const char* page : {"index.html", "windows.html"}) {
        QFile f(dir.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTextBrowser opened;
    QDesktopServices::setUrlHandler("file", &opened, "setSource");
    msg_request q;
    q.text = "Note: to use Group Calculations ...";
    q.buttons = msg_buttons::ok_cancel;
    q.help_topic = 44;
    int boxes = 0;
    on_next_modal([&](QWidget* box) {
        ++boxes;
        QAbstractButton* help = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Help);
        ASSERT_TRUE(help);
        on_next_modal([&](QWidget* again) {
            ++boxes;
            QTest::mouseClick(qobject_cast<QMessageBox*>(again)->button(QMessageBox::Cancel),
                              Qt::LeftButton);
        });
        QTest::mouseClick(help, Qt::LeftButton);
    });
    EXPECT_EQ(host.show_msgbox(q), msg_answer::cancel);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(opened.source().fileName().toStdString(), "windows.html");
    EXPECT_EQ(opened.source().fragment().toStdString(), "data-display");

    q.help_topic = 0;
    bool has_help = true;
    on_next_modal([&](QWidget* box) {
        has_help = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Help) != nullptr;
    });
    host.show_msgbox(q);
    EXPECT_FALSE(has_help);
    QDesktopServices::unsetUrlHandler("file");
    help_file = saved;
}

// Ctrl+W is a window's own key (Go to SQL window in a result window, Line
// wrap in a SQL window): pressed in a window of the workspace it fires that
// window's item. Before, the frame's Close took Ctrl+W as well and the key,
// claimed twice, did nothing.
TEST_F(mdi_windows, ctrl_w_fires_the_item_of_the_window_in_the_workspace) {
    mdi().show();
    int fired = 0;
    QMainWindow* data = menu_window("dbadata", "Query Results");
    auto* grid = new QLineEdit(data);
    data->setCentralWidget(grid);
    QAction* go = data->menuBar()->actions().back()->menu()->addAction("Go to SQL window");
    go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    go->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    data->addAction(go);
    QObject::connect(go, &QAction::triggered, [&fired] { ++fired; });
    QPointer<QMdiSubWindow> sub = mdi().add_child(data);
    sub->show();
    QApplication::processEvents();
    mdi().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi()));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(sub.isNull());
    EXPECT_TRUE(data->isVisible());
    form_unloaded(data);
}

// The window dump was written in place: a press under the file size limit
// (or on a full disk) left the X cases a dump cut short. A dump replaces
// the last one whole, or leaves it as it was.
TEST_F(mdi_windows, the_window_dump_replaces_the_last_one_whole_or_not_at_all) {
    main_window& m = mdi();
    m.show();
    open_data("Orders");
    const std::string path = dir_.file("dump/windows.txt");
    std::filesystem::create_directories(dir_.file("dump"));
    test::write_file_bytes(path, "the last dump\n");
    install_window_dump(&m, path);
    auto press = [&m] {
        QTest::keyClick(&m, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    };
    {
        const test::file_size_limit limit(8, true);
        press();
    }
    EXPECT_EQ(test::read_file_bytes(path), "the last dump\n");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir_.file("dump")))
        if (e.path() != path) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{});
    press();
    const std::string dump = test::read_file_bytes(path);
    EXPECT_EQ(dump.rfind("workspace\t", 0), 0u) << dump;
    EXPECT_NE(dump.find("\nwindowbar\t"), std::string::npos) << dump;
}

}  // namespace
}  // namespace vyx
