// Every window the program opens in its workspace, opened as the user opens
// it and closed by every way it offers (its Close or Exit command, the
// frame's close box, Ctrl+F4 whatever kind of control has the focus, Esc
// where it has Esc): afterwards it is gone from the screen, the window bar,
// the Window menu and memory. With all of them open the program still ends.
// A closed window hands the front to the window it was opened from, in the
// state the workspace was in; an active window names its connection in the
// main window's title. And what the windows show follows what their
// statements did: the explorer's lists after its Drop and Rename windows
// ran, the System Monitor after a session was ended, the Authorities
// window after Add Users, the status bar after another window came
// forward.
//
// The System Monitor and the Authorities window are opened on the
// PostgreSQL test server (SQLite has neither), in a program of its own
// (VYX_EVERY_WINDOW_PG) that takes a server of its own as every PostgreSQL
// program does. The DBMS Output window is offered on Oracle connections
// only, which the tests cannot reach.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "admin/admin_fixture.h"
#include "admin/admin_list_window.h"
#include "admin/admin_object_window.h"
#include "admin/admin_table_window.h"
#include "admin/generate_ddl_window.h"
#include "app/window_wiring.h"
#include "app/wiring.h"
#include "compare/compare_objects_window.h"
#include "compare/data_compare_window.h"
#include "connect/connect_fixture.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/recent_conns.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "datawin/data_display_window.h"
#include "explorer/explorer_window.h"
#include "loader/data_loader_window.h"
#include "monitor/monitor_window.h"
#include "odbc/odbc_state.h"
#include "options/option_table.h"
#include "output/export_spec.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "qbuilder/query_builder_window.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "stmttools/run_script.h"
#include "stmttools/run_window.h"
#include "support/event_loop.h"
#include "support/native_client.h"
#include "support/run_keys_case.h"
#include "support/test_env.h"
#include "where/search_table_window.h"
#include "window_kit/forms.h"
#include "window_kit/kit_state.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {
namespace {

// Runs the program's event loop until the program ends: its exit code, or
// 1 with timed_out set when it has not ended within 30 s.
int run_until_the_program_ends(bool& timed_out) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timed_out] {
        timed_out = true;
        QApplication::exit(1);
    });
    watchdog.start(30000);
    return QApplication::exec();
}

// The texts that name a window's own close command.
bool is_close_text(const QString& text) {
    const QString t = QString(text).remove('&');
    return t == "Close" || t == "Exit" || t.startsWith("Close connection to");
}

class every_window : public connect_test {
  public:
    void SetUp() override {
        connect_test::SetUp();
        install_program_services();
        register_program_windows();
        Save_Setting(app_name, "Options", "ShowCancel", "N");
        // The first start: the demo database signed on, its explorer open.
        mdi_ = new main_window();
        mdi_->setAttribute(Qt::WA_DeleteOnClose);
        mdi_->MDIForm_Load({});
        mdi_->resize(1200, 800);
        settle_events();
        ASSERT_EQ(conns[1].conn_name, "VYXDemo");
        demo_ = find_form("dbatab");
        ASSERT_NE(demo_, nullptr);
        mdi_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi_));
    }
    void TearDown() override {
        if (mdi_) {
            mdi_->confirm_exit();
            mdi_->close();
            settle_events();
            delete mdi_.data();
        }
        for (QWidget* f : loaded_forms()) form_unloaded(f);
        if (!pg_.empty()) {
            try {
                native_query(pg_, "drop schema if exists ew_win cascade");
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
        connect_test::TearDown();
    }

    // The newest loaded window of a kind.
    static QWidget* find_form(const std::string& name) {
        QWidget* found = nullptr;
        for (QWidget* f : loaded_forms())
            if (form_name(f) == name) found = f;
        return found;
    }
    static QMdiSubWindow* frame_of(QWidget* form) {
        return qobject_cast<QMdiSubWindow*>(form->parentWidget());
    }

    // The System Monitor opened from x's Tools menu; null when none opened.
    monitor_window* open_monitor(explorer_window* x) {
        QAction* item = menu_item(x, "System &Monitor");
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        item->trigger();
        settle_events();
        return dynamic_cast<monitor_window*>(find_form("admmon"));
    }
    // Signs conn_str on as the user does from entry n of the recent list.
    void sign_on_from_recent(int n, const std::string& name, const std::string& conn_str) {
        recent_conn e;
        e.name = name;
        e.conn_str = conn_str;
        const auto at = static_cast<std::size_t>(n);
        if (recent_conns.size() <= at) recent_conns.resize(at + 1);
        recent_conns[at] = e;
        mdi_->database_connect(n);
        settle_events();
    }
    // Signs a second SQLite database on as the user does from the recent
    // list, which opens its explorer.
    explorer_window* connect_second() {
        const std::string db = dir_.file("second.db");
        if (!std::filesystem::exists(db)) {
            EXPECT_EQ(native_query(sqlite_conn_str(db),
                                   "create table parts (id integer primary key, name text);"
                                   "create table regions (region_id integer primary key, "
                                   "region_name text)"),
                      "");
        }
        sign_on_from_recent(2, "second", sqlite_conn_str(db));
        return dynamic_cast<explorer_window*>(find_form("dbatab"));
    }

    // Signs the PostgreSQL test server on from the recent list (once), and
    // chooses the test's schema in its explorer's tree with the mouse: its
    // tables are listed. Null when no server is configured.
    explorer_window* pg_explorer() {
        if (pg_.empty()) return nullptr;
        if (pg_x_) return pg_x_;
        native_query(pg_,
                     "drop schema if exists ew_win cascade; create schema ew_win; "
                     "create table ew_win.ew_parts (id integer primary key, name varchar(20))");
        sign_on_from_recent(3, "pgserver", pg_);
        pg_x_ = dynamic_cast<explorer_window*>(find_form("dbatab"));
        if (!pg_x_) return nullptr;
        QTreeWidgetItem* schema = nullptr;
        for (QTreeWidgetItemIterator it(pg_x_->tv); *it; ++it)
            if ((*it)->text(0) == "Tables and Views") {
                pg_x_->tv->expandItem(*it);
                settle_events();
                for (int i = 0; i < (*it)->childCount(); ++i)
                    if ((*it)->child(i)->text(0) == "ew_win") schema = (*it)->child(i);
                break;
            }
        EXPECT_NE(schema, nullptr) << "no ew_win schema in the tree";
        if (!schema) return nullptr;
        mdi_->set_form_focus(form_handle(pg_x_));
        pg_x_->tv->scrollToItem(schema);
        QTest::mouseClick(pg_x_->tv->viewport(), Qt::LeftButton, {},
                          pg_x_->tv->visualItemRect(schema).center());
        settle_events();
        return pg_x_;
    }

    // An explorer in front, a table chosen in its middle grid with the
    // mouse; the explorer the windows are opened from when x is null.
    explorer_window* pick_table(const std::string& table, explorer_window* x = nullptr) {
        if (!x) x = origin();
        mdi_->set_form_focus(form_handle(x));
        const platform::grid_model& g = x->sgtab->model();
        std::int32_t row = 0;
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (trim_blanks(std::string(g.cell(r, 1))) == table) row = r;
        EXPECT_GT(row, 0) << table;
        platform::grid_table_view* v = x->sgtab->table();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->index_of(row, 1)).center());
        settle_events();
        return x;
    }
    // An item of the explorer's menus (those of the workspace's menu bar).
    static QAction* menu_item(QWidget* w, const QString& text) {
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->text() == text) return a;
        return nullptr;
    }
    // An admin action from the object's pop-up menu (the right button on
    // its row).
    void admin_action(const std::string& table, const QString& text, explorer_window* x = nullptr) {
        x = pick_table(table, x);
        platform::grid_table_view* v = x->sgtab->table();
        const std::int32_t row = x->sgtab->model().current_row();
        QTest::mouseClick(v->viewport(), Qt::RightButton, {},
                          v->visualRect(v->index_of(row, 1)).center());
        QAction* item = nullptr;
        for (QAction* a : x->object_menu()->actions())
            if (a->text() == text) item = a;
        ASSERT_NE(item, nullptr) << from_q(text);
        // Chosen in the open pop-up, which closes then.
        item->trigger();
        x->object_menu()->close();
    }
    // The Rename Table window of table, opened from x's pop-up menu, run
    // with new_name typed into its box; the window, left open.
    admin_object_window* rename_table(explorer_window* x, const std::string& table,
                                      const std::string& new_name);
    // An open Rename Table window run with new_name typed into its box.
    void run_rename(admin_object_window* rename, const std::string& new_name);
    // The explorer of a second SQLite database, made by script and signed on
    // to as the user does; null when it did not open.
    explorer_window* explorer_on_new_database(const std::string& script);
    // An entry of the Tools list of the explorer's own toolbar (the
    // database's actions), chosen with the mouse.
    void database_tool(const std::string& caption) {
        explorer_window* x = origin();
        ASSERT_NE(x, nullptr);
        mdi_->set_form_focus(form_handle(x));
        sm_tool* tools = x->smexp->tool("tools");
        ASSERT_NE(tools, nullptr);
        sm_tool* item = nullptr;
        for (int i = 1; i <= tools->entry_count(); ++i)
            if (tools->entry(i)->caption() == caption) item = tools->entry(i);
        ASSERT_NE(item, nullptr) << caption;
        item->action()->trigger();
    }
    QWidget* sql_window_with(const std::string& text) {
        QWidget* sql = find_form("dbasql");
        if (!sql) {
            pick_table("regions");
            QAction* item = menu_item(mdi_, "New &SQL Window");
            EXPECT_NE(item, nullptr);
            if (item) item->trigger();
            settle_events();
            sql = find_form("dbasql");
        }
        if (!sql) return nullptr;
        auto* editor = sql->findChild<sql_editor*>();
        editor->setText(to_q(text));
        mdi_->set_form_focus(form_handle(sql));
        editor->setFocus();
        return editor;
    }

    // The window's own close command: a button of its own, else an item of
    // its menus.
    static bool click_command(QWidget* form) {
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && is_close_text(b->text())) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        for (QMenu* m : form->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->isEnabled() && is_close_text(a->text())) {
                    a->trigger();
                    return true;
                }
        for (QMenuBar* bar : form->findChildren<QMenuBar*>())
            for (QAction* a : bar->actions())
                if (!a->menu() && a->isEnabled() && is_close_text(a->text())) {
                    a->trigger();
                    return true;
                }
        return false;
    }
    // The close box on the frame's title bar, clicked with the mouse.
    static void click_close_box(QMdiSubWindow* sub) {
        // Restored, and moved to the corner where its title bar shows.
        sub->showNormal();
        sub->move(0, 0);
        settle_events();
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = sub->windowFlags();
        opt.titleBarState = static_cast<int>(sub->windowState());
        opt.rect = QRect(0, 0, sub->width(),
                         sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
        const QPoint at =
            sub->style()
                ->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub)
                .center();
        QTest::mouseMove(sub, at);
        QTest::mouseClick(sub, Qt::LeftButton, {}, at);
    }
    // Where a key pressed in the window goes: the focus, put in the window
    // as the user's click would when it is elsewhere.
    static QWidget* key_target(QWidget* form) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == form || form->isAncestorOf(focus))) return focus;
        for (QWidget* c : form->findChildren<QWidget*>())
            if (c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) {
                c->setFocus();
                return c;
            }
        return form;
    }

    // The checks after a close: nothing of the window is left.
    void expect_gone(const QPointer<QWidget>& form, int handle, const QString& title) {
        settle_events();
        EXPECT_TRUE(form.isNull()) << "the window object is still there";
        if (form) {
            EXPECT_FALSE(form->isVisible()) << "the window is still shown";
        }
        for (int i = 1; i <= mdi_->tb()->count(); ++i)
            EXPECT_NE(mdi_->tb()->tool(i)->key().substr(1), std::to_string(handle))
                << "its button is still on the window bar";
        for (QMdiSubWindow* sub : mdi_->mdi_area()->subWindowList())
            EXPECT_NE(sub->widget() ? sub->widget()->windowTitle() : QString(), title)
                << "the workspace still lists it";
        QMenu* window_menu = nullptr;
        for (QAction* a : mdi_->menuBar()->actions())
            if (a->menu() && a->menu()->title().remove('&') == "Window") window_menu = a->menu();
        if (window_menu) {
            emit window_menu->aboutToShow();
            for (QAction* a : window_menu->actions())
                EXPECT_FALSE(a->isCheckable() && a->text().endsWith(title))
                    << "the Window menu still lists it";
        }
    }

    // The explorer the windows are opened from: the demo database's unless
    // a test chose another.
    explorer_window* origin() const {
        return origin_ ? origin_.data() : dynamic_cast<explorer_window*>(demo_.data());
    }

    QPointer<main_window> mdi_;
    QPointer<QWidget> demo_;
    QPointer<explorer_window> origin_;
#ifdef VYX_EVERY_WINDOW_PG
    const std::string pg_ = pg_connection_string();
#else
    const std::string pg_;
#endif
    QPointer<explorer_window> pg_x_;
};

enum class close_way { command, close_box, ctrl_f4, esc };

const char* way_name(close_way w) {
    switch (w) {
        case close_way::command:
            return "its Close or Exit command";
        case close_way::close_box:
            return "the close box";
        case close_way::ctrl_f4:
            return "Ctrl+F4";
        case close_way::esc:
            return "Esc";
    }
    return "";
}

struct window_kind {
    std::string form;
    std::function<void(every_window&)> open;
    bool command = true;           // it has a Close or Exit command of its own
    bool esc = false;              // it closes on Esc
    std::string conn = "VYXDemo";  // the connection it works on
};

class every_window_kind : public every_window {
  public:
    // Every kind of window the workspace shows, as the user opens it.
    std::vector<window_kind> kinds() {
#ifndef VYX_EVERY_WINDOW_PG
        const auto explorer_item = [](const char* text) {
            return [text](every_window& t) {
                QAction* a = menu_item(t.pick_table("regions"), text);
                ASSERT_NE(a, nullptr) << text;
                a->trigger();
            };
        };
        const auto popup = [](const char* text) {
            return [text](every_window& t) { t.admin_action("regions", text); };
        };
        return {
            {"dbatab", [](every_window& t) { ASSERT_NE(t.connect_second(), nullptr); }, true, false,
             "second"},
            {"dbasql",
             [](every_window& t) {
                 QWidget* old = find_form("dbasql");
                 if (old) unload_form(old);
                 ASSERT_NE(t.sql_window_with(""), nullptr);
             }},
            {"dbadata",
             [](every_window& t) {
                 QWidget* editor = t.sql_window_with("select * from regions");
                 ASSERT_NE(editor, nullptr);
                 QTest::keyClick(editor, Qt::Key_F5);
             }},
            {"dbalog",
             [](every_window& t) {
                 QWidget* editor = t.sql_window_with("select 1;\nselect 2;");
                 ASSERT_NE(editor, nullptr);
                 QTest::keyClick(editor, Qt::Key_F5);
             },
             true, true},
            {"dbagui", explorer_item("&Build Query")},
            // The DBMS Output window ("dbaoraout") is offered on Oracle
            // connections only, which the tests cannot reach.
            {"dbadatacomp", explorer_item("Compare &Data"), true, true},
            {"admconfig", explorer_item("Configure &Admin Component"), true, true},
            {"admtab", popup("Alter Table"), true, true},
            {"admsing", popup("Rename Table"), true, true},
            {"admmult", [](every_window& t) { t.database_tool("Tables"); }, true, true},
            {"admcompare", popup("Compare"), true, true},
            {"admddl", popup("Generate DDL"), true, true},
        };
#else
        std::vector<window_kind> all;
        if (pg_.empty()) {
            if (std::getenv("VYX_PG_REQUIRED") && *std::getenv("VYX_PG_REQUIRED"))
                ADD_FAILURE() << "VYX_TEST_PG is not set but the test command requires a server";
            return all;
        }
        all.push_back({"admmon",
                       [](every_window& t) {
                           explorer_window* x = t.pg_explorer();
                           ASSERT_NE(x, nullptr);
                           QAction* a = menu_item(x, "System &Monitor");
                           ASSERT_NE(a, nullptr);
                           a->trigger();
                       },
                       true, true, "pgserver"});
        all.push_back({"admauth",
                       [](every_window& t) {
                           explorer_window* x = t.pg_explorer();
                           ASSERT_NE(x, nullptr);
                           t.admin_action("ew_parts", "Grant/Revoke", x);
                       },
                       true, true, "pgserver"});
        return all;
#endif
    }
#ifndef VYX_EVERY_WINDOW_PG
    // The windows that stand outside the workspace, beside the main window,
    // as the user opens them. They have no Ctrl+F4: their close box is the
    // desktop's, and Esc closes them.
    std::vector<window_kind> tool_window_kinds() {
        const auto explorer_item = [](const char* text) {
            return [text](every_window& t) {
                QAction* a = menu_item(t.pick_table("regions"), text);
                ASSERT_NE(a, nullptr) << text;
                a->trigger();
            };
        };
        return {
            // SQLite lists no procedures: the item is chosen as on one.
            {"dbarunproc", explorer_item("Run &Procedure"), true, true},
            {"dbarownew",
             [](every_window& t) {
                 // The keys go to the workspace, in front again.
                 t.mdi_->activateWindow();
                 ASSERT_TRUE(QTest::qWaitForWindowActive(t.mdi_));
                 QWidget* editor = t.sql_window_with("select * from regions");
                 ASSERT_NE(editor, nullptr);
                 QTest::keyClick(editor, Qt::Key_F5);
                 settle_events();
                 QWidget* data = find_form("dbadata");
                 ASSERT_NE(data, nullptr);
                 QAction* show = menu_item(data, "&Show Row Detail");
                 ASSERT_NE(show, nullptr);
                 show->trigger();
             },
             true, true},
            {"dbaconfig", explorer_item("Configure System Queries"), true, true},
            {"dbaddl", explorer_item("Simple DDL &Generator"), true, true},
            {"dbabase64", explorer_item("Base64 / EBCDIC/ Hex Encoding Tool"), true, true},
            {"frmunicode", explorer_item("Unicode Character Map"), false, true},
        };
    }
#else
    std::vector<window_kind> tool_window_kinds() {
        return {};
    }
#endif
    // Opens a window of the kind; returns it, null when none opened.
    QWidget* open(const window_kind& k) {
        QWidget* before = find_form(k.form);
        k.open(*this);
        settle_events();
        // A pop-up menu left open by the opening goes, as a click elsewhere
        // closes it.
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        settle_events();
        QWidget* w = find_form(k.form);
        return w != before ? w : nullptr;
    }
};

// The controls of a window that can hold the focus, one of each class
// (line edit, combo box, grid, editor, button ...), in the window's order.
std::vector<QWidget*> one_focus_control_of_each_kind(QWidget* form) {
    std::vector<QWidget*> out;
    std::set<std::string> seen;
    for (QWidget* c : form->findChildren<QWidget*>())
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::ClickFocus) &&
            seen.insert(c->metaObject()->className()).second)
            out.push_back(c);
    return out;
}

TEST_F(every_window_kind, every_window_closes_every_way_it_offers) {
    // One close of a window of the kind; for Ctrl+F4 the focus is first put
    // on the focus_at-th kind of control; false when there is no such one.
    const auto close_once = [this](const window_kind& k, close_way way, size_t focus_at) {
        QPointer<QWidget> w = open(k);
        EXPECT_NE(w, nullptr) << "no window opened";
        if (!w) return false;
        QMdiSubWindow* sub = frame_of(w);
        EXPECT_TRUE(sub || w->isWindow()) << "neither in the workspace nor a window of its own";
        EXPECT_TRUE(w->isVisible());
        const int handle = form_handle(w);
        const QString title = w->windowTitle();
        if (sub) {
            mdi_->set_form_focus(handle);
        } else {
            w->activateWindow();
        }
        settle_events();
        bool more = false;
        switch (way) {
            case close_way::command:
                EXPECT_TRUE(click_command(w)) << "no Close command";
                break;
            case close_way::close_box:
                if (sub) {
                    click_close_box(sub);
                } else {
                    // What the desktop's close box asks of the window.
                    EXPECT_NE(w->windowHandle(), nullptr);
                    if (w->windowHandle()) w->windowHandle()->close();
                }
                break;
            case close_way::ctrl_f4: {
                mdi_->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(mdi_));
                const std::vector<QWidget*> controls = one_focus_control_of_each_kind(w);
                QWidget* target = key_target(w);
                if (focus_at < controls.size()) {
                    target = controls[focus_at];
                    target->setFocus(Qt::MouseFocusReason);
                    settle_events();
                }
                more = focus_at + 1 < controls.size();
                SCOPED_TRACE(std::string("the focus on a ") + target->metaObject()->className());
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                                Qt::Key_F4, Qt::ControlModifier);
                expect_gone(w, handle, title);
                break;
            }
            case close_way::esc:
                QTest::keyClick(key_target(w), Qt::Key_Escape);
                break;
        }
        if (way != close_way::ctrl_f4) expect_gone(w, handle, title);
        if (w) delete w.data();  // the next opening starts afresh
        settle_events();
        return more;
    };
    const std::vector<window_kind> tools = tool_window_kinds();
    std::vector<window_kind> all = kinds();
    all.insert(all.end(), tools.begin(), tools.end());
    for (const window_kind& k : all) {
        const bool in_workspace = std::none_of(
            tools.begin(), tools.end(), [&k](const window_kind& t) { return t.form == k.form; });
        std::vector<close_way> ways = {close_way::close_box};
        if (in_workspace) ways.push_back(close_way::ctrl_f4);
        if (k.command) ways.push_back(close_way::command);
        if (k.esc) ways.push_back(close_way::esc);
        for (close_way way : ways) {
            SCOPED_TRACE(k.form + " closed by " + way_name(way));
            for (size_t focus_at = 0; close_once(k, way, focus_at); ++focus_at) {
            }
        }
    }
}

// A window opened from a menu takes the front and the keys: in the
// workspace it is the active window there, beside it the active window of
// the desktop. Tool windows beside the main window opened behind it, and the
// keys (Esc among them) went on to the explorer.
TEST_F(every_window_kind, a_window_opened_from_its_menu_takes_the_front_and_the_keys) {
    const std::vector<window_kind> tools = tool_window_kinds();
    std::vector<window_kind> all = kinds();
    all.insert(all.end(), tools.begin(), tools.end());
    for (const window_kind& k : all) {
        SCOPED_TRACE(k.form);
        mdi_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi_));
        QPointer<QWidget> w = open(k);
        ASSERT_NE(w, nullptr) << "no window opened";
        if (QMdiSubWindow* sub = frame_of(w)) {
            EXPECT_EQ(mdi_->mdi_area()->activeSubWindow(), sub);
            EXPECT_EQ(QApplication::activeWindow(), mdi_);
        } else {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()))
                << "active: "
                << (QApplication::activeWindow()
                        ? from_q(QApplication::activeWindow()->windowTitle())
                        : "none");
        }
        if (w) unload_form(w);
        if (w) delete w.data();
        settle_events();
    }
}

#ifdef VYX_EVERY_WINDOW_PG
// The System Monitor switched to another server by its list of databases
// names the server it shows, in its own title and in the main window's.
// Switched from PostgreSQL to MariaDB, the title kept the PostgreSQL
// connection's name.
TEST_F(every_window, the_system_monitor_names_the_server_it_was_switched_to) {
    const std::string maria = mariadb_connection_string();
    if (maria.empty()) {
        if (std::getenv("VYX_MARIADB_REQUIRED") && *std::getenv("VYX_MARIADB_REQUIRED"))
            FAIL() << "VYX_TEST_MARIADB is not set but the test command requires a server";
        GTEST_SKIP() << "no MariaDB server: VYX_TEST_MARIADB is not set";
    }
    explorer_window* x = pg_explorer();
    ASSERT_NE(x, nullptr);
    sign_on_from_recent(4, "mariaserver", maria);
    mdi_->set_form_focus(form_handle(x));
    settle_events();
    monitor_window* mon = open_monitor(x);
    ASSERT_NE(mon, nullptr);
    EXPECT_TRUE(mon->windowTitle().endsWith(" for pgserver")) << from_q(mon->windowTitle());
    const int at = mon->dbslist->findText("mariaserver");
    ASSERT_GE(at, 0) << "the monitor does not list the MariaDB server";
    mon->dbslist->setCurrentIndex(at);
    emit mon->dbslist->activated(at);
    settle_events();
    EXPECT_TRUE(mon->windowTitle().endsWith(" for mariaserver")) << from_q(mon->windowTitle());
    EXPECT_TRUE(mdi_->windowTitle().startsWith("mariaserver")) << from_q(mdi_->windowTitle());
}
#endif

TEST_F(every_window_kind, with_every_window_open_the_program_ends) {
    std::vector<window_kind> all = kinds();
    for (const window_kind& k : tool_window_kinds()) all.push_back(k);
    for (const window_kind& k : all) {
        SCOPED_TRACE(k.form);
        ASSERT_NE(open(k), nullptr) << "no window opened";
    }
    // The close box of the main window, and Yes to its question.
    prompt_on_exit = true;
    host_.answers.push_back(msg_answer::yes);
    bool timed_out = false;
    QTimer::singleShot(0, mdi_, [this] { mdi_->close(); });
    EXPECT_EQ(run_until_the_program_ends(timed_out), 0);
    EXPECT_FALSE(timed_out) << "the program did not end";
    const std::vector<std::string> asked = messages();
    EXPECT_NE(
        std::find(asked.begin(), asked.end(), "Do you want to close all connections and exit VYX?"),
        asked.end());
    EXPECT_TRUE(mdi_.isNull());
    prompt_on_exit = false;
}

#ifndef VYX_EVERY_WINDOW_PG
// File > Exit VYX chosen in the explorer's menu after a Query Builder was
// opened and the explorer brought back by its window-bar button. The
// shut-down deleted the explorer, and the menu with it, while the menu was
// still handling the click: the release program aborted on a corrupted heap
// and the rest of the session was not saved. The menu outlives its click,
// the program ends with status 0, and the windows' places are saved.
TEST_F(every_window, exit_from_the_explorers_menu_ends_the_program_and_saves_the_session) {
    auto* x = pick_table("customers");
    sm_tool* query = x->sm->tool("query");
    ASSERT_NE(query, nullptr);
    ASSERT_NE(query->button(), nullptr);
    QTest::mouseClick(query->button(), Qt::LeftButton);
    settle_events();
    QPointer<QWidget> builder = find_form("dbagui");
    ASSERT_NE(builder, nullptr) << "no Query Builder opened";
    sm_tool* demo_button = mdi_->button_of(x);
    ASSERT_NE(demo_button, nullptr);
    QToolButton* b = demo_button->button();
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->height() / 2, b->height() / 2));
    settle_events();
    ASSERT_EQ(mdi_->mdi_area()->activeSubWindow(), frame_of(x));
    delete_section(app_name, "Screen Positions");

    QMenuBar* bar = mdi_->menuBar();
    QAction* file = nullptr;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->menu() && a->text() == "&File") file = a;
    ASSERT_NE(file, nullptr);
    QPointer<QMenu> menu = file->menu();
    QAction* exit = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "E&xit VYX") exit = a;
    ASSERT_NE(exit, nullptr) << "the explorer's File menu has no Exit VYX";
    QObject* owner = menu;
    while (owner && owner != x) owner = owner->parent();
    ASSERT_EQ(owner, x) << "not the explorer's own menu";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    bool timed_out = false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exit).center());
    ASSERT_FALSE(menu.isNull()) << "the explorer's menu was deleted under its own click";
    EXPECT_EQ(run_until_the_program_ends(timed_out), 0);
    EXPECT_FALSE(timed_out) << "the program did not end";
    EXPECT_TRUE(mdi_.isNull());
    EXPECT_TRUE(builder.isNull());
    // The main window's, the explorer's and the Query Builder's places.
    for (const char* key : {"mdimax", "tabmax", "guimax"})
        EXPECT_NE(Get_Setting(app_name, "Screen Positions", key, ""), "") << key;
}
#endif

// Deleting the main window with its work windows open (a test's end, a
// host that drops it) ran a work window's destroyed handler on the
// half-destroyed main window: it is safe in any state, and takes the windows
// with it.
TEST_F(every_window_kind, the_main_window_is_deleted_safely_with_its_windows_open) {
    std::vector<QPointer<QWidget>> opened;
    for (const window_kind& k : kinds()) {
        SCOPED_TRACE(k.form);
        QWidget* w = open(k);
        ASSERT_NE(w, nullptr) << "no window opened";
        opened.emplace_back(w);
    }
    ASSERT_FALSE(opened.empty()) << "no window kind to open";
    // One closed by its close box just now: its frame is not deleted yet.
    frame_of(opened.back())->close();
    delete mdi_.data();
    settle_events();
    for (const QPointer<QWidget>& w : opened) EXPECT_TRUE(w.isNull());
}

// What the session keeps of the user's settings: every option's running
// value, the most result columns a query shows, the export options (as
// their spec), and what the settings file holds under each option's key.
struct kept_settings {
    std::vector<std::string> running;
    int most_columns = 0;
    std::string export_spec;
    std::vector<std::string> stored;
    bool operator==(const kept_settings&) const = default;
};

kept_settings settings_now() {
    kept_settings k;
    k.running = running_option_values();
    k.most_columns = most_result_columns();
    k.export_spec = build_export_spec(0, true);
    for (const option_entry& e : option_table())
        if (!e.section.empty())
            k.stored.push_back(e.section + "/" + e.key + "=" +
                               Get_Setting(app_name, e.section, e.key, "(none)"));
    return k;
}

// The lines that differ between two views of the settings.
std::string settings_changed(const kept_settings& before, const kept_settings& after) {
    std::string out;
    const std::vector<option_entry>& table = option_table();
    for (std::size_t i = 0; i < before.running.size() && i < after.running.size(); ++i)
        if (before.running[i] != after.running[i])
            out += " " + table[i].name + ": " + before.running[i] + " -> " + after.running[i];
    if (before.most_columns != after.most_columns)
        out += " most result columns: " + std::to_string(before.most_columns) + " -> " +
               std::to_string(after.most_columns);
    if (before.export_spec != after.export_spec)
        out += " export options: " + before.export_spec + " -> " + after.export_spec;
    for (std::size_t i = 0; i < before.stored.size() && i < after.stored.size(); ++i)
        if (before.stored[i] != after.stored[i])
            out += " stored " + before.stored[i] + " -> " + after.stored[i];
    return out;
}

// The window's commands as the user reaches them: every enabled item of its
// menus, toolbars and keys, named by its text (the commands that close the
// window or the program are the close tests' own).
std::vector<QString> commands_of(QWidget* form) {
    std::vector<QString> out;
    for (QAction* a : form->findChildren<QAction*>()) {
        const QString text = QString(a->text()).remove('&');
        if (a->menu() || a->isSeparator() || text.isEmpty() || !a->isEnabled() ||
            is_close_text(text) || text.startsWith("Exit"))
            continue;
        if (std::find(out.begin(), out.end(), a->text()) == out.end()) out.push_back(a->text());
    }
    return out;
}

QAction* command_named(QWidget* form, const QString& text) {
    for (QAction* a : form->findChildren<QAction*>())
        if (a->text() == text && !a->menu() && a->isEnabled()) return a;
    return nullptr;
}

// Every command of every window kind, each chosen once with the dialogs it
// opens cancelled and its questions given their safe answers: afterwards
// the options in force and the settings file are as they were. An export
// of a narrow result once left every later query of the session cut to
// that result's columns.
TEST_F(every_window_kind, no_command_changes_a_setting_the_user_did_not_change) {
    // A dialog or pop-up a command opens is cancelled as soon as it shows.
    QTimer dismiss;
    dismiss.setInterval(20);
    QObject::connect(&dismiss, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    dismiss.start();
    const std::vector<window_kind> all = kinds();
    for (const window_kind& k : all) {
        SCOPED_TRACE(k.form);
        // Each kind starts as the program does: the windows and switches
        // the commands of the last kind left go with their session.
        if (&k != &all.front()) {
            TearDown();
            SetUp();
        }
        QPointer<QWidget> w = open(k);
        ASSERT_NE(w, nullptr) << "no window opened";
        for (const QString& text : commands_of(w)) {
            if (!w) w = open(k);
            ASSERT_NE(w, nullptr) << "no window opened again";
            QAction* command = command_named(w, text);
            if (!command) continue;
            mdi_->set_form_focus(form_handle(w));
            settle_events();
            const kept_settings before = settings_now();
            command->trigger();
            settle_events();
            const std::string changed = settings_changed(before, settings_now());
            EXPECT_TRUE(changed.empty()) << from_q(text) << " changed" << changed;
        }
    }
}

#ifndef VYX_EVERY_WINDOW_PG
// A dozen windows of every kind on a 1280-pixel main window, two of them
// results of one table: every button of the window bar says
// which window it is. Before, the explorers' buttons (beside their drop-down
// arrow) showed only "…", windows of one title read alike, and the texts
// were cut with room left on their buttons.
TEST_F(every_window_kind, a_crowded_window_bar_tells_every_window_apart) {
    mdi_->resize(1280, 800);
    settle_events();
    for (const window_kind& k : kinds()) {
        SCOPED_TRACE(k.form);
        ASSERT_NE(open(k), nullptr) << "no window opened";
    }
    // A second result window of the same table, as the statement pipeline
    // asks for one when the first must stay (a locked display).
    QWidget* first = find_form("dbadata");
    ASSERT_NE(first, nullptr);
    sm_toolbar* bar = mdi_->tb();
    ASSERT_NE(mdi_->button_of(first), nullptr);
    const std::string caption = mdi_->button_of(first)->caption();
    QWidget* second = mdi_->getform(true, "select * from regions", "", caption);
    settle_events();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_NE(mdi_->button_of(second), nullptr);
    // Its connection, as its result gives it.
    mdi_->button_of(second)->tag = mdi_->button_of(first)->tag;
    mdi_->check_toolbar_size();
    ASSERT_EQ(mdi_->button_of(second)->caption(), caption);
    std::set<QString> shown;
    int buttons = 0;
    for (int i = 1; i <= bar->count(); ++i) {
        sm_tool* t = bar->tool(i);
        QToolButton* b = t->button();
        if (!b || t->key() == "x" || t->type() == 103) continue;
        ++buttons;
        const QString text = QString(b->text()).replace("&&", "&");
        SCOPED_TRACE(t->caption() + " shows " + from_q(text));
        const QWidget* form = form_by_handle(std::stoi(t->key().substr(1)));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(shown.insert(text).second) << "another button reads the same";
        EXPECT_NE(text, QString(QChar(0x2026)));
        EXPECT_TRUE(b->isVisible()) << "hidden behind the bar's arrow";
        EXPECT_LE(b->geometry().right(), bar->width());
        // The text fits its button and, when cut, leaves no room for another
        // letter.
        const int left = b->width() - b->sizeHint().width();
        EXPECT_GE(left, 0);
        if (text.contains(QChar(0x2026))) {
            EXPECT_LT(left, 2 * b->fontMetrics().averageCharWidth());
        }
        // The tooltip says the whole of it.
        EXPECT_FALSE(t->tooltip().empty());
        if (t->key()[0] == 'W') {
            EXPECT_EQ(to_q(t->tooltip()), form->windowTitle());
        }
        // An explorer's button names its connection: whole, or its start
        // before the ellipsis (the names' ends alike, "…Test", told none
        // apart).
        if (t->key()[0] == 'T') {
            EXPECT_TRUE(text == to_q(t->caption()) ||
                        (text.size() > 1 && text.endsWith(QChar(0x2026)) &&
                         to_q(t->caption()).startsWith(text.chopped(1))));
        }
    }
    EXPECT_GE(buttons, 12);
    const QString second_text = mdi_->button_of(second)->button()->text();
    EXPECT_TRUE(second_text.endsWith(" (2)")) << from_q(second_text);
}
#endif

#ifndef VYX_EVERY_WINDOW_PG
// Every window shows whole in the workspace of a main window on a 1280 by
// 800 screen (the window manager's title and the desktop's panel take their
// part), above the window bar; the Run window (opened by a script's run, or
// by Data Compare's Run Script) with its Run and Exit buttons within reach.
// Before, the Run window reached under the window bar and its buttons showed
// only once it was maximised, and the Query Builder ran past the
// workspace's right and bottom edges.
TEST_F(every_window_kind, every_window_shows_whole_above_the_window_bar) {
    mdimax = false;
    mdi_->resize(1280, 720);
    for (QMdiSubWindow* sub : mdi_->mdi_area()->subWindowList()) sub->showNormal();
    settle_events();
    for (const window_kind& k : kinds()) {
        SCOPED_TRACE(k.form);
        QPointer<QWidget> w = open(k);
        ASSERT_NE(w, nullptr) << "no window opened";
        QMdiSubWindow* sub = frame_of(w);
        ASSERT_NE(sub, nullptr);
        // A window that cannot be made smaller than the workspace is as
        // small as it can be, at the workspace's edge.
        QRect shown = mdi_->mdi_area()->viewport()->rect();
        shown.setSize(shown.size().expandedTo(sub->minimumSizeHint()));
        EXPECT_TRUE(shown.contains(sub->geometry()))
            << "at " << sub->geometry().right() << ", " << sub->geometry().bottom()
            << " in a workspace of " << shown.width() << " by " << shown.height()
            << " (its least size " << sub->minimumSizeHint().width() << " by "
            << sub->minimumSizeHint().height() << ")";
        if (k.form != "dbalog") continue;
        int buttons = 0;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            const QString text = b->text().remove('&');
            if (text != "Run" && text != "Exit") continue;
            ++buttons;
            EXPECT_TRUE(b->isVisible()) << from_q(text);
            const QRect at(b->mapTo(mdi_->mdi_area()->viewport(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(shown.contains(at)) << from_q(text) << " at " << at.bottom();
        }
        EXPECT_EQ(buttons, 2);
    }
}
#endif

#ifdef VYX_EVERY_WINDOW_PG
// The System Monitor's window-bar tip names its connection, as its title
// does; before, it said "System Monitor" alone.
TEST_F(every_window_kind, the_monitor_button_tip_names_its_connection) {
    for (const window_kind& k : kinds()) {
        if (k.form != "admmon") continue;
        QWidget* w = open(k);
        ASSERT_NE(w, nullptr) << "no window opened";
        const sm_tool* b = mdi_->button_of(w);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->tooltip().find(k.conn), std::string::npos) << b->tooltip();
        EXPECT_EQ(to_q(b->tooltip()), w->windowTitle());
    }
}
#endif

// While a window is active the main window's title names the connection it
// works on, as the explorer and the SQL window always did; the admin windows
// and the Run window said only "VYX", Data Compare named no connection.
TEST_F(every_window_kind, an_active_window_names_its_connection_in_the_title) {
    for (const window_kind& k : kinds()) {
        if (k.conn.empty()) continue;
        SCOPED_TRACE(k.form);
        QPointer<QWidget> w = open(k);
        ASSERT_NE(w, nullptr) << "no window opened";
        QMdiSubWindow* sub = frame_of(w);
        ASSERT_NE(sub, nullptr);
        sub->showNormal();
        mdi_->set_form_focus(form_handle(w));
        settle_events();
        ASSERT_EQ(mdi_->mdi_area()->activeSubWindow(), sub);
        EXPECT_EQ(from_q(mdi_->windowTitle()), k.conn);
        // Data Compare's own title names the connection it compares.
        if (k.form == "dbadatacomp") {
            EXPECT_EQ(from_q(w->windowTitle()), "Data Compare - " + k.conn);
        }
        sub->close();
        settle_events();
        if (w) delete w.data();
        settle_events();
    }
}

// The rows of a window's grid in column c, each trimmed.
std::vector<std::string> column_of(const platform::grid_model& g, std::int32_t c = 1) {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        out.push_back(trim_blanks(std::string(g.cell(r, c))));
    return out;
}
bool lists(const platform::grid_model& g, const std::string& name, std::int32_t c = 1) {
    const std::vector<std::string> v = column_of(g, c);
    return std::find(v.begin(), v.end(), name) != v.end();
}
QPushButton* button_with(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove('&').trimmed() == text) return b;
    return nullptr;
}

explorer_window* every_window::explorer_on_new_database(const std::string& script) {
    EXPECT_EQ(native_query(sqlite_conn_str(dir_.file("second.db")), script), "");
    explorer_window* x = connect_second();
    EXPECT_NE(x, nullptr);
    return x;
}

admin_object_window* every_window::rename_table(explorer_window* x, const std::string& table,
                                                const std::string& new_name) {
    admin_action(table, "Rename Table", x);
    settle_events();
    auto* rename = dynamic_cast<admin_object_window*>(find_form("admsing"));
    EXPECT_NE(rename, nullptr);
    if (rename) run_rename(rename, new_name);
    return rename;
}

void every_window::run_rename(admin_object_window* rename, const std::string& new_name) {
    int parm = 0;
    for (size_t i = 0; i < rename->object()->Parameters.size(); ++i)
        if (rename->object()->Parameters[i]->id == "newname") parm = static_cast<int>(i) + 1;
    EXPECT_GT(parm, 0);
    auto* box = qobject_cast<QLineEdit*>(rename->control(parm));
    EXPECT_NE(box, nullptr);
    if (!box) return;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, to_q(new_name));
    // Run shows the statement first (closed as the user's OK closes it),
    // then asks.
    QTimer ok;
    QObject::connect(&ok, &QTimer::timeout, [] {
        if (QWidget* shown = QApplication::activeModalWidget()) shown->close();
    });
    ok.start(50);
    host_.answers.push_back(msg_answer::yes);
    QTest::mouseClick(button_with(rename, "Run"), Qt::LeftButton);
    ok.stop();
    settle_events();
}

#ifndef VYX_EVERY_WINDOW_PG
// The Simple DDL Generator offers Abort only while it generates: Esc then
// clicks it, and its close box stops the run first; the window stays, with
// the DDL of the objects done so far. Before, Abort was always enabled, Esc
// did nothing, and the close box deleted the window its run still used.
TEST_F(every_window, a_ddl_run_stops_on_esc_or_its_close_box_and_the_window_stays) {
    QAction* item = menu_item(pick_table("regions"), "Simple DDL &Generator");
    ASSERT_NE(item, nullptr);
    item->trigger();
    settle_events();
    QPointer<QWidget> ddl = find_form("dbaddl");
    ASSERT_NE(ddl, nullptr);
    QPushButton* abort = button_with(ddl, "Abort");
    QPushButton* all = button_with(ddl, "Select All");
    ASSERT_TRUE(abort && all);
    EXPECT_FALSE(abort->isEnabled()) << "Abort is offered with no run under way";
    QTest::mouseClick(all, Qt::LeftButton);
    // The DDL of every table, from a run left alone.
    const auto tables_in = [](const std::string& ddl) {
        std::size_t n = 0;
        const std::string lower = to_lower(ddl);
        for (std::size_t at = lower.find("create table"); at != std::string::npos;
             at = lower.find("create table", at + 1))
            ++n;
        return n;
    };
    // The viewer each run shows its DDL in is read and closed, as the user
    // reads and closes it.
    std::vector<std::string> shown;
    QTimer viewer;
    viewer.setInterval(20);
    QObject::connect(&viewer, &QTimer::timeout, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* text = modal ? modal->findChild<QPlainTextEdit*>() : nullptr;
        if (!text) return;
        shown.push_back(from_q(text->toPlainText()));
        modal->close();
    });
    viewer.start();
    QTest::mouseClick(button_with(ddl, "Generate"), Qt::LeftButton);
    settle_events();
    ASSERT_EQ(shown.size(), 1u);
    const std::size_t every = tables_in(shown.back());
    ASSERT_GT(every, 2u);
    for (const char* way : {"Esc", "the close box"}) {
        SCOPED_TRACE(way);
        // Pressed while the run lets the window's events in, once Abort is
        // offered.
        act_once_when pressed([&] { return !ddl.isNull() && abort->isEnabled(); },
                              [&, way] {
                                  if (std::string(way) == "Esc") {
                                      QTest::keyClick(key_target(ddl), Qt::Key_Escape);
                                  } else {
                                      ddl->windowHandle()->close();
                                  }
                              });
        shown.clear();
        QTest::mouseClick(button_with(ddl, "Generate"), Qt::LeftButton);
        settle_events();
        EXPECT_TRUE(pressed.done()) << "Abort was not offered during the run";
        ASSERT_FALSE(ddl.isNull()) << "the window went during its run";
        EXPECT_TRUE(ddl->isVisible());
        EXPECT_FALSE(abort->isEnabled());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_LT(tables_in(shown.back()), every) << "the run did not stop";
    }
    viewer.stop();
    ddl->close();
    settle_events();
    EXPECT_TRUE(ddl.isNull());
}
#endif

#ifndef VYX_EVERY_WINDOW_PG
// While a window's run is under way (its Abort offered, as its run offers
// it), Esc, the close box and the window's own closing button click Abort
// and the window stays, for the run to end in. Once the run has ended the
// closing button closes the window. Before, the close box of Generate Text
// deleted the window its run still used, and that of the Alter Table and
// Compare windows closed them under their statements.
TEST_F(every_window_kind, a_run_under_way_keeps_its_window_whatever_way_it_is_closed) {
    std::vector<window_kind> all = kinds();
    const std::vector<window_kind> tools = tool_window_kinds();
    all.insert(all.end(), tools.begin(), tools.end());
    all.push_back({"dbasource", [](every_window& t) {
                       QAction* a = menu_item(t.pick_table("regions"), "Generate &Text");
                       ASSERT_NE(a, nullptr);
                       a->trigger();
                   }});
    const struct {
        const char* form;
        const char* closer;
    } cases[] = {
        {"admtab", "Exit"},
        {"admcompare", "Close"},
        {"dbasource", "Close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const auto kind = std::find_if(all.begin(), all.end(),
                                       [&c](const window_kind& k) { return k.form == c.form; });
        ASSERT_NE(kind, all.end());
        QPointer<QWidget> w = open(*kind);
        ASSERT_NE(w, nullptr) << "no window opened";
        QPushButton* abort = button_with(w, "Abort");
        QPushButton* closer = button_with(w, c.closer);
        ASSERT_TRUE(abort && closer);
        expect_esc_and_the_close_box_stop_the_run(w, abort, key_target(w), {click_on(closer)});
        settle_events();
        if (w) delete w.data();  // the next window starts afresh
        settle_events();
    }
}
#endif

#ifndef VYX_EVERY_WINDOW_PG
// The explorer's Run SQL and Build Query reuse an open SQL window or Query
// Builder, of any connection; the work typed or built there and not saved
// is not replaced without a word. The SQL window asks the question it asks
// when it closes (Cancel keeps the text, No lets it go); a Query Builder
// whose query was changed keeps it, and the new query gets a window of its
// own. Before, the typed text and the built query were replaced unasked.
TEST_F(every_window, typed_work_is_not_replaced_without_a_word) {
    auto* editor = qobject_cast<sql_editor*>(sql_window_with(""));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "select 'typed work'");
    const std::string typed = editor->text();
    explorer_window* second = connect_second();
    ASSERT_NE(second, nullptr);
    QAction* run_sql = menu_item(pick_table("parts", second), "&Run SQL");
    ASSERT_NE(run_sql, nullptr);
    host_.answers.push_back(msg_answer::cancel);
    run_sql->trigger();
    settle_events();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Save changes to query 'Untitled'?");
    EXPECT_EQ(editor->text(), typed);
    host_.answers.push_back(msg_answer::no);
    run_sql->trigger();
    settle_events();
    EXPECT_NE(editor->text().find("parts"), std::string::npos) << editor->text();

    // A query built in the Query Builder, then the toolbar's Build Query of
    // the other connection.
    QAction* build = menu_item(pick_table("regions"), "&Build Query");
    ASSERT_NE(build, nullptr);
    build->trigger();
    settle_events();
    auto* built = dynamic_cast<query_builder_window*>(find_form("dbagui"));
    ASSERT_NE(built, nullptr);
    built->column_toggled(1, 1, false);
    const QString query = built->txtsql->toPlainText();
    menu_item(pick_table("parts", second), "&Build Query")->trigger();
    settle_events();
    auto* fresh = dynamic_cast<query_builder_window*>(find_form("dbagui"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, built) << "the built query was replaced";
    ASSERT_TRUE(is_loaded(built));
    EXPECT_EQ(built->txtsql->toPlainText(), query);
    EXPECT_TRUE(fresh->txtsql->toPlainText().contains("parts"))
        << from_q(fresh->txtsql->toPlainText());
}

#endif

#ifndef VYX_EVERY_WINDOW_PG
// A SQL window the explorer's Run SQL hands new text to comes to the front:
// a minimised one stayed minimised, its new text out of sight.
TEST_F(every_window, the_sql_window_given_new_text_comes_to_the_front) {
    auto* editor = qobject_cast<sql_editor*>(sql_window_with(""));
    ASSERT_NE(editor, nullptr);
    QWidget* sql = find_form("dbasql");
    QMdiSubWindow* frame = frame_of(sql);
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* table;
        bool minimised;
    } cases[] = {{"regions", true}, {"customers", false}, {"regions", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.table) + (k.minimised ? ", minimised" : ", behind"));
        if (k.minimised) frame->showMinimized();
        settle_events();
        QAction* run_sql = menu_item(pick_table(k.table), "&Run SQL");
        ASSERT_NE(run_sql, nullptr);
        run_sql->trigger();
        settle_events();
        EXPECT_EQ(find_form("dbasql"), sql);
        EXPECT_NE(editor->text().find(k.table), std::string::npos) << editor->text();
        EXPECT_FALSE(frame->isMinimized());
        EXPECT_EQ(mdi_->mdi_area()->activeSubWindow(), frame);
    }
}

// Cancel at the exit's question about a connection's open transaction
// keeps the program as it was: before, the windows closed ahead of the
// question were gone (another connection's explorer, and that connection
// with it). No then rolls the work back, as the database's own client sees.
TEST_F(every_window, cancel_at_an_open_transaction_keeps_every_window_and_connection) {
    auto* editor = qobject_cast<sql_editor*>(sql_window_with(""));
    ASSERT_NE(editor, nullptr);
    QWidget* sql = find_form("dbasql");
    QAction* begin = menu_item(sql, "&Begin Trans");
    ASSERT_NE(begin, nullptr);
    begin->trigger();
    settle_events();
    editor->setText("insert into regions (region_name) values ('kept open')");
    menu_item(sql, "&Run SQL")->trigger();
    settle_events();
    ASSERT_EQ(conns[1].txn_rows, 1) << (messages().empty() ? "" : messages().back());
    // The SQL window closed, the work left to its connection.
    host_.answers = {msg_answer::no, msg_answer::yes};
    ASSERT_TRUE(unload_form(sql));
    explorer_window* second = connect_second();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(conn_in_use(2));

    prompt_on_exit = true;
    host_.answers = {msg_answer::yes, msg_answer::cancel};
    EXPECT_FALSE(mdi_->close());
    settle_events();
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().rfind("You have 1 database update", 0), 0u) << messages().back();
    EXPECT_TRUE(is_loaded(second));
    EXPECT_TRUE(is_loaded(demo_));
    EXPECT_TRUE(conn_in_use(2));
    EXPECT_EQ(conns[1].txn_rows, 1);

    host_.answers = {msg_answer::yes, msg_answer::no};
    // The demo database's file, as its own client reads it after the end.
    const std::string demo = get_appdata_dir() + "/vyxdemo.db";
    bool timed_out = false;
    QTimer::singleShot(0, mdi_, [this] { mdi_->close(); });
    EXPECT_EQ(run_until_the_program_ends(timed_out), 0);
    EXPECT_FALSE(timed_out) << "the program did not end";
    prompt_on_exit = false;
    EXPECT_EQ(native_query(sqlite_conn_str(demo),
                           "select count(*) from regions where region_name = 'kept open'"),
              "0\n");
}

// One window of a connection whose explorer is about to close: how the user
// opens it on that connection, the main command run once another database
// was signed on under the same number, and what the window shows then.
struct closed_connection_row {
    const char* window;
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> command;
    // The window's own words for a connection it no longer has.
    std::string said;
    // What of the other database the window must not show ("" nothing).
    std::function<std::string(QWidget*)> shown;
};

// How the user closes a connection: its explorer closed, or a DISCONNECT
// directive run in a SQL window of another connection or of its own.
enum class closing_way { explorer, disconnect_elsewhere, disconnect_in_its_window };

class closed_connection : public every_window, public testing::WithParamInterface<closing_way> {};

// The windows of a connection that was closed keep off the database
// signed on next under the same connection number: its SQL window runs
// nothing there, its result window neither shows nor edits that
// database's rows, and the status bar no longer names the closed
// connection; its Rename, Alter Table, Generate DDL, Tables and Run
// windows rename, alter, read, list and run nothing there. Each says the
// connection has gone. Before, the next sign-on inherited them all: the SQL
// window's delete emptied the new database's table, the Rename window
// renamed it, Alter Table renamed its column, the Run window ran its
// deletes there, and Generate DDL and the Tables list read the other
// database's objects. A DISCONNECT closes the connection's explorer as the
// user does (before, the explorer stayed on the emptied number and every
// window kept it).
TEST_P(closed_connection, its_windows_keep_off_the_next_one) {
    explorer_window* second = connect_second();
    ASSERT_NE(second, nullptr);
    const int slot = second->dbnum();
    const QPointer<QWidget> second_explorer(second);
    // More rows than a result reads at first (50, as the shipped options
    // say), for a result that holds its query open on the connection.
    struct first_read {
        std::int32_t kept = max_rows;
        first_read() { max_rows = 50; }
        ~first_read() { max_rows = kept; }
    } const shipped_first_read;
    ASSERT_EQ(native_query(sqlite_conn_str(dir_.file("second.db")),
                           "with recursive n(i) as (select 1 union all select i + 1 from n "
                           "where i < 300) insert into parts (name) select 'row ' || i from n"),
              "");
    // Closes what the command shows first (a preview) and answers Yes to
    // its question, as the user does.
    const auto confirmed = [this](const std::function<void()>& command) {
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, [] {
            if (QWidget* shown = QApplication::activeModalWidget()) shown->close();
        });
        ok.start(50);
        host_.answers.push_back(msg_answer::yes);
        command();
        ok.stop();
        settle_events();
        host_.answers.clear();
    };
    const auto click = [](QWidget* w, const QString& text) {
        QPushButton* b = button_with(w, text);
        EXPECT_NE(b, nullptr) << from_q(text);
        if (b) QTest::mouseClick(b, Qt::LeftButton);
    };
    // A cell of the grid that shows text; "" when none does.
    const auto cell_with = [](const platform::grid_widget* g, const std::string& text) {
        const platform::grid_model& m = g->model();
        for (std::int32_t r = 1; r <= m.row_count(); ++r)
            for (std::int32_t c = 1; c <= m.col_count(); ++c)
                if (std::string(m.cell(r, c)).find(text) != std::string::npos)
                    return std::string(m.cell(r, c));
        return std::string();
    };
    // A window opened from the explorer's menus with table chosen.
    const auto from_menu = [&](const char* table, const QString& item, const std::string& form) {
        QAction* a = menu_item(pick_table(table, second), item);
        EXPECT_NE(a, nullptr) << from_q(item);
        if (a) a->trigger();
        settle_events();
        return find_form(form);
    };
    const std::vector<closed_connection_row> rows = {
        {"Results",
         [&] {
             menu_item(pick_table("parts", second), "&Display Table")->trigger();
             settle_events();
             auto* data = dynamic_cast<data_display_window*>(find_form("dbadata"));
             EXPECT_EQ(data ? data->data_display_window_dbnum : 0, slot);
             return data;
         },
         [](QWidget* w) { menu_item(w, "&Refresh data")->trigger(); },
         "Function not available as you are not connected to database second",
         [](QWidget* w) {
             const platform::grid_model& m =
                 dynamic_cast<data_display_window*>(w)->grid_view()->model();
             for (std::int32_t r = 1; r <= m.row_count(); ++r)
                 if (std::string(m.cell(r, 2)) == "kept") return std::string("kept");
             return std::string();
         }},
        {"SQL",
         [&] {
             menu_item(pick_table("parts", second), "&Run SQL")->trigger();
             settle_events();
             auto* sql = dynamic_cast<sql_window*>(find_form("dbasql"));
             EXPECT_EQ(sql ? sql->sql_window_dbnum : 0, slot);
             return sql;
         },
         [](QWidget* w) {
             auto* sql = dynamic_cast<sql_window*>(w);
             sql->sv->setText("delete from parts");
             menu_item(sql, "&Run SQL")->trigger();
         },
         "No database connection",
         [](QWidget* w) {
             // The connection list names no closed connection.
             const QString listed =
                 dynamic_cast<sql_window*>(w)->sm->tool("dbslist")->combo()->currentText();
             return from_q(listed);
         }},
        {"Run",
         [&] {
             QWidget* sql = find_form("dbasql");
             EXPECT_NE(sql, nullptr);
             if (!sql) return static_cast<QWidget*>(nullptr);
             mdi_->set_form_focus(form_handle(sql));
             auto* editor = sql->findChild<sql_editor*>();
             editor->setText("delete from parts;\ndelete from parts;");
             editor->setFocus();
             QTest::keyClick(editor, Qt::Key_F5);
             settle_events();
             return find_form("dbalog");
         },
         [&](QWidget* w) { click(w, "Run"); }, "",
         [](QWidget* w) {
             // The first statement's outcome says why it did not run, and
             // the run stopped there.
             const platform::grid_model& m = dynamic_cast<run_window*>(w)->script().sglog;
             if (m.row_count() != 2) return std::to_string(m.row_count()) + " rows";
             const std::string first(m.cell(1, col_result));
             return first == "No database connection" ? std::string(m.cell(2, col_result)) : first;
         }},
        {"Rename Table",
         [&] {
             admin_action("parts", "Rename Table", second);
             settle_events();
             return find_form("admsing");
         },
         [&](QWidget* w) { run_rename(dynamic_cast<admin_object_window*>(w), "renamed"); },
         "No database connection", nullptr},
        {"Alter Table",
         [&] {
             admin_action("parts", "Alter Table", second);
             settle_events();
             auto* alter = dynamic_cast<admin_table_window*>(find_form("admtab"));
             if (!alter) return static_cast<QWidget*>(nullptr);
             // The column "name" renamed "title" in its grid, as the user
             // types it.
             platform::grid_widget* cols = alter->column_grid(0);
             bool cancel = false;
             emit cols->before_edit(2, 1, cancel);
             emit cols->before_update(2, 1, "title", cancel);
             cols->model().set_cell(2, 1, "title");
             emit cols->after_edit(2, 1);
             return static_cast<QWidget*>(alter);
         },
         [&](QWidget* w) { confirmed([&] { click(w, "Run"); }); }, "No database connection",
         nullptr},
        {"Generate DDL",
         [&] {
             admin_action("parts", "Generate DDL", second);
             settle_events();
             return find_form("admddl");
         },
         [&](QWidget* w) { click(w, "Generate"); }, "No database connection",
         [](QWidget* w) {
             const std::string text =
                 from_q(dynamic_cast<generate_ddl_window*>(w)->output()->toPlainText());
             return text.find("b_only") == std::string::npos ? std::string() : text;
         }},
        {"Tables",
         [&] {
             origin_ = second;
             database_tool("Tables");
             settle_events();
             origin_ = nullptr;
             return find_form("admmult");
         },
         [&](QWidget* w) { click(w, "Refresh"); }, "No database connection",
         [&](QWidget* w) {
             return cell_with(dynamic_cast<admin_list_window*>(w)->grid(), "b_only");
         }},
        {"Compare Objects",
         [&] {
             admin_action("parts", "Compare", second);
             settle_events();
             auto* cmp = dynamic_cast<compare_objects_window*>(find_form("admcompare"));
             if (!cmp) return static_cast<QWidget*>(nullptr);
             // Compared to parts, as the user types it.
             cmp->txtobj[1]->setText("parts");
             cmp->object_typed(1);
             return static_cast<QWidget*>(cmp);
         },
         [&](QWidget* w) { click(w, "Compare"); }, "No database connection",
         [&](QWidget* w) {
             auto* cmp = dynamic_cast<compare_objects_window*>(w);
             return cell_with(cmp->sgresults, "b_only") + cell_with(cmp->sgdetail, "b_only");
         }},
        {"Data Compare", [&] { return from_menu("parts", "Compare &Data", "dbadatacomp"); },
         // The side's list shows no connection now.
         [&](QWidget* w) { click(w, "Compare"); }, "You are not signed onto database ",
         [&](QWidget* w) {
             auto* cmp = dynamic_cast<data_compare_window*>(w);
             return cell_with(cmp->sg[0], "kept") + cell_with(cmp->sg[1], "kept");
         }},
        {"Data Compare's script",
         [&] {
             // A compare of a copy with a row more writes the insert that
             // makes parts like it.
             EXPECT_EQ(native_query(sqlite_conn_str(dir_.file("second.db")),
                                    "drop table if exists parts_copy;"
                                    "create table parts_copy (id integer primary key, name text);"
                                    "insert into parts_copy values (2, 'copied')"),
                       "");
             const std::string spec = dir_.file("datacomp.txt");
             write_file_bytes(spec,
                              "--vyx datacomp,tab1=parts_copy,dbs1=second,pk1=(id),"
                              "tab2=parts,dbs2=second,pk2=(id),genscript=2,genfile=" +
                                  dir_.file("sync.sql") + "\r\n");
             auto* cmp = dynamic_cast<data_compare_window*>(find_form("dbadatacomp"));
             if (!cmp) return static_cast<QWidget*>(nullptr);
             EXPECT_EQ(cmp->open_spec(spec), "");
             click(cmp, "Compare");
             settle_events();
             EXPECT_TRUE(cmp->comrun->isEnabled()) << from_q(cmp->statmsg->text());
             return static_cast<QWidget*>(cmp);
         },
         [&](QWidget* w) { click(w, "Run Script"); },
         "The database the script was written for is no longer signed on", nullptr},
        {"Data Loader",
         [&] {
             auto* load =
                 dynamic_cast<data_loader_window*>(from_menu("parts", "Data &Loader", "dbaload"));
             if (!load) return static_cast<QWidget*>(nullptr);
             const std::string csv = dir_.file("parts.csv");
             write_file_bytes(csv, "id,name\n2,loaded\n");
             load->nodeclick("F");
             load->chkrflag[0]->setChecked(true);
             load->cmbfile[0]->setEditText(to_q(csv));
             load->ss->setCurrentIndex(1);
             return static_cast<QWidget*>(load);
         },
         [&](QWidget* w) { confirmed([&] { click(w, "Load Data"); }); },
         "You must specify a database", nullptr},
        {"Run Procedure", [&] { return from_menu("parts", "Run &Procedure", "dbarunproc"); },
         [&](QWidget* w) { confirmed([&] { click(w, "Run"); }); }, "No database connection",
         nullptr},
        {"Simple DDL Generator",
         [&] { return from_menu("parts", "Simple DDL &Generator", "dbaddl"); },
         [&](QWidget* w) {
             click(w, "Select All");
             confirmed([&] { click(w, "Generate"); });
         },
         "No database connection", nullptr},
        {"Search",
         [&] {
             // Opened from the Results window of parts.
             QWidget* data = find_form("dbadata");
             EXPECT_NE(data, nullptr);
             if (!data) return static_cast<QWidget*>(nullptr);
             mdi_->set_form_focus(form_handle(data));
             menu_item(data, "&Search Table")->trigger();
             settle_events();
             return static_cast<QWidget*>(current_search_window());
         },
         [](QWidget* w) {
             // The values of the name column, from its search cell's button.
             emit w->findChild<platform::grid_widget*>()->cell_button_click(2, 2);
         },
         "No database connection",
         [](QWidget* w) {
             std::string listed;
             const QListWidget* values = w->findChild<QListWidget*>();
             for (int i = 0; values && i < values->count(); ++i)
                 listed += from_q(values->item(i)->text());
             return listed;
         }},
    };
    std::vector<QPointer<QWidget>> windows;
    for (const closed_connection_row& row : rows) {
        SCOPED_TRACE(row.window);
        QWidget* w = row.open();
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        settle_events();
        ASSERT_NE(w, nullptr);
        windows.emplace_back(w);
    }
    // The SQL window's result, not read to its end, holds its query open
    // on the connection: the close ends it (before, the driver refused to
    // disconnect while it was open).
    {
        auto* sql = dynamic_cast<sql_window*>(windows[1].data());
        ASSERT_NE(sql, nullptr);
        mdi_->set_form_focus(form_handle(sql));
        sql->sv->setText("select * from parts");
        menu_item(sql, "&Run SQL")->trigger();
        settle_events();
        bool open = false;
        for (QWidget* f : loaded_forms())
            if (auto* d = dynamic_cast<data_display_window*>(f); d && d->more_rows) open = true;
        ASSERT_TRUE(open) << "no result holds its query open";
    }
    // Runs a DISCONNECT of the connection in a SQL window, as the user
    // types it.
    const auto disconnect_in = [this](sql_window* sql) {
        ASSERT_NE(sql, nullptr);
        mdi_->set_form_focus(form_handle(sql));
        sql->sv->setText("--vyx disconnect,dbs=second");
        menu_item(sql, "&Run SQL")->trigger();
        settle_events();
        EXPECT_EQ(sql->statsql().text(), "Command Processed OK");
    };
    switch (GetParam()) {
        case closing_way::explorer:
            ASSERT_TRUE(unload_form(second));
            break;
        case closing_way::disconnect_elsewhere: {
            pick_table("regions");
            menu_item(mdi_, "New &SQL Window")->trigger();
            settle_events();
            sql_window* demo_sql = nullptr;
            for (QWidget* f : loaded_forms())
                if (auto* s = dynamic_cast<sql_window*>(f); s && s->sql_window_dbnum == 1)
                    demo_sql = s;
            disconnect_in(demo_sql);
            ASSERT_TRUE(unload_form(demo_sql));
            break;
        }
        case closing_way::disconnect_in_its_window:
            disconnect_in(dynamic_cast<sql_window*>(windows[1].data()));
            break;
    }
    settle_events();
    for (const std::string& m : messages())
        EXPECT_EQ(m.find("Unable to disconnect"), std::string::npos) << m;
    EXPECT_TRUE(second_explorer.isNull() || !is_loaded(second_explorer))
        << "the closed connection's explorer stayed";
    ASSERT_FALSE(conn_in_use(slot));
    ASSERT_FALSE(mdi_->statusBar()->findChildren<QLabel*>().empty());
    for (QLabel* l : mdi_->statusBar()->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains("second")) << from_q(l->text());
    // Nor the status panels of a window that was on it (a result's own
    // panel names where its rows came from: it finds that connection
    // again by name when it is signed on again).
    for (const QPointer<QWidget>& w : windows)
        if (w && !dynamic_cast<data_display_window*>(w.data()))
            for (QLabel* l : w->findChildren<QLabel*>())
                EXPECT_NE(l->text(), "second") << form_name(w) << ": " << from_q(l->objectName());
    // No title names the closed connection: the workspace's, nor a window's.
    EXPECT_FALSE(mdi_->windowTitle().contains("second")) << from_q(mdi_->windowTitle());
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (QWidget* w = windows[i])
            EXPECT_FALSE(w->windowTitle().contains("second"))
                << rows[i].window << ": " << from_q(w->windowTitle());

    // Another database, signed on under the number the closed one had;
    // made again as it was after a window changed it, so that each window
    // is shown to keep off it.
    const std::string third = dir_.file("third.db");
    const auto make_third = [&third] {
        return native_query(sqlite_conn_str(third),
                            "drop table if exists parts; drop table if exists renamed;"
                            "drop table if exists b_only_table;"
                            "create table parts (id integer primary key, name text, b_only text);"
                            "insert into parts values (1, 'kept', null);"
                            "create table b_only_table (id integer)");
    };
    // Its tables, the columns of parts and its rows, as its own client
    // reads them.
    const auto state = [&third]() -> std::string {
        try {
            return native_query(
                sqlite_conn_str(third),
                "select (select group_concat(name, ',') from (select name from sqlite_master "
                "where type = 'table' order by name)) || '|' || (select group_concat(name, ',') "
                "from pragma_table_info('parts')) || '|' || (select count(*) from parts)");
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    ASSERT_EQ(make_third(), "");
    const std::string untouched = state();
    ASSERT_EQ(untouched, "b_only_table,parts|id,name,b_only|1\n");
    sign_on_from_recent(4, "third", sqlite_conn_str(third));
    ASSERT_TRUE(conn_in_use(slot));
    ASSERT_EQ(conns[static_cast<std::size_t>(slot)].conn_name, "third");

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const closed_connection_row& row = rows[i];
        SCOPED_TRACE(row.window);
        QWidget* w = windows[i];
        ASSERT_NE(w, nullptr) << "the window closed";
        mdi_->set_form_focus(form_handle(w));
        settle_events();
        const std::size_t before = messages().size();
        row.command(w);
        settle_events();
        const std::string after = state();
        EXPECT_EQ(after, untouched);
        if (after != untouched) ASSERT_EQ(make_third(), "");
        if (!row.said.empty()) {
            const std::vector<std::string> all = messages();
            const std::vector<std::string> said(all.begin() + static_cast<long>(before), all.end());
            EXPECT_NE(std::find(said.begin(), said.end(), row.said), said.end())
                << testing::PrintToString(said);
        }
        if (row.shown) EXPECT_EQ(row.shown(w), "");
    }
}

INSTANTIATE_TEST_SUITE_P(every_way, closed_connection,
                         testing::Values(closing_way::explorer, closing_way::disconnect_elsewhere,
                                         closing_way::disconnect_in_its_window),
                         [](const testing::TestParamInfo<closing_way>& info) {
                             switch (info.param) {
                                 case closing_way::explorer:
                                     return std::string("its_explorer_closed");
                                 case closing_way::disconnect_elsewhere:
                                     return std::string("disconnect_in_another_window");
                                 case closing_way::disconnect_in_its_window:
                                     return std::string("disconnect_in_its_own_window");
                             }
                             return std::string();
                         });

// The explorer's status counts the objects its list shows, not the rows of
// the chosen object's details; after its own Drop and Rename windows ran,
// its list and details show the database as it now is (before, the dropped
// or renamed table stayed until F5, and the Drop window offered Run again).
TEST_F(every_window, the_explorer_follows_its_drop_and_rename_windows) {
    const std::string db = dir_.file("second.db");
    explorer_window* x = explorer_on_new_database(
        "create table parts (id integer primary key, name text, a, b, c, d, e, f); create table "
        "ew_gone (id integer); create table ew_old (id integer, name text)");
    ASSERT_NE(x, nullptr);
    const platform::grid_model& list = x->sgtab->model();
    ASSERT_EQ(list.row_count(), 3) << testing::PrintToString(column_of(list));
    // parts has eight columns: its details list eight rows.
    pick_table("parts", x);
    EXPECT_EQ(x->sgdata->model().row_count(), 8);
    EXPECT_EQ(x->status_text(), "3 objects displayed");

    // Drop: the question answered Yes, the table is gone from the database,
    // the list and the status; Run cannot drop it again.
    admin_action("ew_gone", "Drop Table", x);
    settle_events();
    auto* drop = dynamic_cast<admin_object_window*>(find_form("admsing"));
    ASSERT_NE(drop, nullptr);
    QPushButton* run = button_with(drop, "Run");
    ASSERT_NE(run, nullptr);
    host_.answers.push_back(msg_answer::yes);
    QTest::mouseClick(run, Qt::LeftButton);
    settle_events();
    EXPECT_EQ(native_query(sqlite_conn_str(db),
                           "select count(*) from sqlite_master where name = 'ew_gone'"),
              "0\n");
    EXPECT_FALSE(lists(list, "ew_gone")) << testing::PrintToString(column_of(list));
    EXPECT_EQ(x->status_text(), "2 objects displayed");
    EXPECT_FALSE(run->isEnabled());
    const size_t asked = messages().size();
    QTest::keyClick(drop, Qt::Key_F5);
    settle_events();
    EXPECT_EQ(messages().size(), asked) << "Run offered the drop again";
    drop->close();
    settle_events();

    // Rename: the new name is typed into its box; the list shows it, and
    // the details are those of a table that exists.
    admin_object_window* rename = rename_table(x, "ew_old", "ew_new");
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(lists(list, "ew_new")) << testing::PrintToString(column_of(list));
    EXPECT_FALSE(lists(list, "ew_old"));
    EXPECT_EQ(x->status_text(), "2 objects displayed");
    EXPECT_EQ(native_query(sqlite_conn_str(db),
                           "select name from sqlite_master where name like 'ew%' order by 1"),
              "ew_new\n");
    rename->close();
    settle_events();
}

// After Rename Table the explorer's selection is the renamed table, where
// the list now sorts it, and the next command acts on it; before, the
// selection stayed on the row, which then held another table, and Display
// Table showed that one. After a Drop the table shown chosen in its place
// is the one the commands act on.
TEST_F(every_window, the_explorer_selection_follows_a_renamed_table) {
    explorer_window* x = explorer_on_new_database(
        "create table aa_first (a integer); create table ew_old (id integer, name text); insert "
        "into ew_old values (7, 'kept'); create table mm_mid (m1 integer, m2 integer, m3 "
        "integer)");
    ASSERT_NE(x, nullptr);
    const platform::grid_model& list = x->sgtab->model();
    admin_object_window* rename = rename_table(x, "ew_old", "zz_last");
    ASSERT_NE(rename, nullptr);
    rename->close();
    settle_events();
    EXPECT_EQ(column_of(list), (std::vector<std::string>{"aa_first", "mm_mid", "zz_last"}));
    const std::int32_t row = list.current_row();
    ASSERT_GE(row, 1);
    EXPECT_EQ(trim_blanks(std::string(list.cell(row, 1))), "zz_last");
    EXPECT_EQ(x->session().Tname, "zz_last");
    EXPECT_EQ(column_of(x->sgdata->model()), (std::vector<std::string>{"id", "name"}));
    // Display Table shows the renamed table's rows.
    QAction* display = menu_item(x, "&Display Table");
    ASSERT_NE(display, nullptr);
    const auto displayed = [display] {
        display->trigger();
        settle_events();
        QWidget* data = find_form("dbadata");
        const std::string title = data ? data->windowTitle().toStdString() : "";
        if (data) unload_form(data);
        settle_events();
        return title;
    };
    EXPECT_EQ(displayed(), "Results - zz_last - second");

    // Clicks on the names' heading sort the list, the second the other way
    // (the click chooses the heading's first row): the commands act on the
    // table shown chosen, wherever the sort puts it.
    platform::grid_table_view* v = x->sgtab->table();
    const int across = v->visualRect(v->index_of(1, 1)).center().x();
    for (int click = 1; click <= 2; ++click) {
        QTest::mouseClick(v->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(across, v->horizontalHeader()->height() / 2));
        settle_events();
    }
    ASSERT_EQ(column_of(list), (std::vector<std::string>{"zz_last", "mm_mid", "aa_first"}));
    ASSERT_GE(list.current_row(), 1);
    const std::string shown = trim_blanks(std::string(list.cell(list.current_row(), 1)));
    EXPECT_EQ(x->session().Tname, shown);
    EXPECT_EQ(displayed(), "Results - " + shown + " - second");

    // Dropped: the table shown chosen is the one the details show.
    admin_action("zz_last", "Drop Table", x);
    settle_events();
    auto* drop = dynamic_cast<admin_object_window*>(find_form("admsing"));
    ASSERT_NE(drop, nullptr);
    host_.answers.push_back(msg_answer::yes);
    QTest::mouseClick(button_with(drop, "Run"), Qt::LeftButton);
    settle_events();
    drop->close();
    settle_events();
    std::vector<std::string> left = column_of(list);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"aa_first", "mm_mid"}));
    ASSERT_GE(list.current_row(), 1);
    EXPECT_EQ(x->session().Tname, trim_blanks(std::string(list.cell(list.current_row(), 1))));
    EXPECT_EQ(column_of(x->sgdata->model()).size(), x->session().Tname == "mm_mid" ? 3u : 1u);
}

// A note the program said in the main window's status bar for one window
// (more result columns than the option allows) is shown whole, and goes
// when another window comes forward; before, it stayed, cut, for minutes.
TEST_F(every_window, the_status_bar_follows_the_active_window) {
    std::string select = "select 1 as c1";
    for (int i = 2; i <= 101; ++i) select += ", " + std::to_string(i) + " as c" + std::to_string(i);
    // The most result columns option at its least, 100.
    const auto kept = cache_size;
    cache_size = 100;
    QWidget* editor = sql_window_with(select);
    ASSERT_NE(editor, nullptr);
    // The program's own host, which says such notes in the main window's
    // status bar (the test host only records them).
    qt_host program_host(mdi_);
    scoped_host installed(program_host);
    QTest::keyClick(editor, Qt::Key_F5);
    settle_events();
    const QString note = mdi_->statusBar()->currentMessage();
    EXPECT_EQ(from_q(note),
              "Only the first 100 of 101 result columns are shown (the most result columns option "
              "is 100)");
    // Whole: the bar leaves the message the room it needs.
    QStatusBar* bar = mdi_->statusBar();
    int taken = 0;
    for (QWidget* c : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible()) taken += c->width();
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(note) + taken, bar->width());
    // A window the user then opens from the result's window has a status
    // of its own: the note does not follow it.
    QAction* new_sql = menu_item(mdi_, "New &SQL Window");
    ASSERT_NE(new_sql, nullptr);
    new_sql->trigger();
    settle_events();
    EXPECT_EQ(from_q(bar->currentMessage()), "");
    mdi_->set_form_focus(form_handle(demo_));
    settle_events();
    EXPECT_EQ(bar->currentMessage(), QString());
    cache_size = kept;
}

#else
// The System Monitor after its Terminate button ended a session shows the
// sessions as they now are; the Authorities window after Add Users counts
// the rows it holds. Before, the ended session stayed until Refresh and the
// status kept "No rows loaded".
TEST_F(every_window, the_monitor_and_authorities_follow_their_commands) {
    VYX_REQUIRE_PG(pg);
    explorer_window* x = pg_explorer();
    ASSERT_NE(x, nullptr);
    const pid_t sleeper = start_pg_sleeper("ew_term");
    ASSERT_GT(sleeper, 0);
    std::string backend;
    for (int i = 0; i < 200 && backend.empty(); ++i) {
        backend = trim(
            native_query(pg, "select pid from pg_stat_activity where application_name = 'ew_term_" +
                                 std::to_string(::getpid()) + "' and state = 'active'"));
        backend.erase(std::remove(backend.begin(), backend.end(), '\n'), backend.end());
        if (backend.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(backend.empty());
    monitor_window* mon = open_monitor(x);
    ASSERT_NE(mon, nullptr);
    // The Connections entry, chosen from the window's entries.
    for (QAction* a : mon->findChildren<QAction*>())
        if (a->text().remove('&') == "Connections") {
            a->trigger();
            break;
        }
    settle_events();
    const platform::grid_model& g = mon->sgmon->model();
    std::int32_t row = 0;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (trim_blanks(std::string(g.cell(r, 1))) == backend) row = r;
    ASSERT_GT(row, 0) << "[" << backend << "] " << testing::PrintToString(column_of(g));
    platform::grid_table_view* v = mon->sgmon->table();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(v->index_of(row, 1)).center());
    settle_events();
    QPushButton* terminate = nullptr;
    for (QPushButton* b : mon->combutt)
        if (b && b->isVisible() && b->text() == "Terminate") terminate = b;
    ASSERT_NE(terminate, nullptr);
    host_.answers.push_back(msg_answer::yes);
    QTest::mouseClick(terminate, Qt::LeftButton);
    settle_events();
    EXPECT_EQ(from_q(mon->statmsg->text()), "Command run OK");
    EXPECT_FALSE(lists(g, backend)) << "the ended session is still listed";
    EXPECT_NE(wait_for_child(sleeper, 20), -2);
    mon->close();
    settle_events();

    admin_action("ew_parts", "Grant/Revoke", x);
    settle_events();
    auto* auth = dynamic_cast<authorities_window*>(find_form("admauth"));
    ASSERT_NE(auth, nullptr);
    const std::int32_t before = auth->grid()->model().row_count();
    QPushButton* add = button_with(auth, "Add Users");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    settle_events();
    const std::int32_t rows = auth->grid()->model().row_count();
    EXPECT_GT(rows, before);
    EXPECT_EQ(auth->status(), plural_text("row", rows) + " loaded");
    auth->close();
    settle_events();
}
#endif

// With the windows maximised and another connection's explorer open, a
// window of every kind opened from an explorer hands the front back, closed
// by every way it offers, to the window it was opened from: still
// maximised, the main window titled with that window's connection, its
// menus on the bar. Before, the windows that ask their questions as they
// close (the SQL, Data Display, Query Builder and System Monitor windows)
// left the demo database's explorer, made first, in front, or no window,
// no menus and the closed window's title.
TEST_F(every_window_kind, a_closed_window_hands_the_front_to_the_window_it_came_from) {
#ifndef VYX_EVERY_WINDOW_PG
    origin_ = connect_second();
    const std::string conn = "second";
#else
    origin_ = pg_explorer();
    const std::string conn = "pgserver";
#endif
    if (!origin_) {
        EXPECT_TRUE(pg_.empty()) << "no explorer to open the windows from";
        return;
    }
    ASSERT_NE(origin_.data(), demo_.data());
    // The program's host lets the windows' events run while a window
    // closes, as the program does.
    pumping_host program_host;
    scoped_host in_use{program_host};
    for (const window_kind& k : kinds()) {
        if (k.form == "dbatab") continue;
        std::vector<close_way> ways = {close_way::close_box, close_way::ctrl_f4};
        if (k.command) ways.push_back(close_way::command);
        for (close_way way : ways) {
            SCOPED_TRACE(k.form + " closed by " + way_name(way));
            QMdiSubWindow* from = frame_of(origin_);
            from->showMaximized();
            mdi_->set_form_focus(form_handle(origin_));
            settle_events();
            QPointer<QWidget> w = open(k);
            ASSERT_NE(w, nullptr) << "no window opened";
            mdi_->set_form_focus(form_handle(w));
            settle_events();
            ASSERT_EQ(mdi_->mdi_area()->activeSubWindow(), frame_of(w));
            switch (way) {
                case close_way::command:
                    ASSERT_TRUE(click_command(w)) << "no Close command";
                    break;
                case close_way::close_box:
                    // What the close box of the maximised window does.
                    frame_of(w)->close();
                    break;
                case close_way::ctrl_f4:
                    QTest::keyClick(key_target(w), Qt::Key_F4, Qt::ControlModifier);
                    break;
                case close_way::esc:
                    break;
            }
            settle_events();
            EXPECT_TRUE(w.isNull());
            QMdiSubWindow* active = mdi_->mdi_area()->activeSubWindow();
            ASSERT_NE(active, nullptr) << "no window in front";
            ASSERT_NE(active->widget(), nullptr);
            EXPECT_NE(active->widget(), demo_.data()) << "the other connection's explorer";
            // The window it came from: the explorer, or the SQL window the
            // statement ran in.
            EXPECT_TRUE(active == from || form_name(active->widget()) == "dbasql")
                << from_q(active->widget()->windowTitle());
            EXPECT_EQ(mdi_->menus()->shown_window(), active->widget());
            EXPECT_TRUE(active->isMaximized());
            EXPECT_EQ(from_q(mdi_->windowTitle()),
                      conn + " - [" + from_q(active->widget()->windowTitle()) + "]");
            if (w) delete w.data();
            settle_events();
        }
    }
}

}  // namespace
}  // namespace vyx::test
