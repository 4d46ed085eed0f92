#include "shell/main_window.h"
#include <QMenu>
#include "core/fixed_options.h"
#include "exec/user_parms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "connect/conn_trace.h"
#include "connect/inifiles.h"
#include "connect/recent_list.h"
#include "connect/sign_on.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_files.h"
#include "exec/data_window.h"
#include "exec/exec_hooks.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "shell/cancel_client.h"
#include "shell/first_run.h"
#include "shell/main_load.h"
#include "shell/shell_state.h"
#include "shell/version_check.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/kit_state.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/win_positions.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

QPointer<main_window> the_mdi;

}  // namespace

main_window* main_mdi() {
    return the_mdi;
}

QKeySequence close_window_key() {
    return QKeySequence(Qt::CTRL | Qt::Key_F4);
}

main_window::main_window(QWidget* parent)
    : QMainWindow(parent),
      mdi_(new QMdiArea(this)),
      tb_(new sm_toolbar(tr("Windows"), this)),
      conn_label_(new QLabel(this)),
      menalignc_(new QMenu(this)) {
    the_mdi = this;
    set_main_form(this);
    setWindowIcon(program_icon());
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QLinearGradient workspace(0, 0, 0, 900);
    workspace.setColorAt(0, QColor(0x5a, 0x6e, 0x84));
    workspace.setColorAt(1, QColor(0x2f, 0x3c, 0x4a));
    mdi_->setBackground(workspace);
    setCentralWidget(mdi_);
    statusBar()->addPermanentWidget(conn_label_);
    setContextMenuPolicy(Qt::NoContextMenu);
    resize(1100, 760);
    build_menus();
    menus_ = new shared_menu_bar(this);
    menus_->keep_own_menus();
    menus_->set_window_menu(menwindow_->menuAction());
    build_window_bar();
    connect(mdi_, &QMdiArea::subWindowActivated, this, &main_window::on_subwindow_activated);
    setup_cancel_client();
    // The statement pipeline's results go to a Data Display window handed out here.
    exec_hooks().getform = [this](bool new_window, const std::string& name, const std::string& sql,
                                  const std::string& short_name) {
        return dynamic_cast<data_window*>(getform(new_window, name, sql, short_name));
    };
    hooks().open_document = [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(to_q(path)));
    };
}

main_window::~main_window() {
    if (the_mdi == this) the_mdi = nullptr;
    exec_hooks().getform = nullptr;
    // The base classes would delete the workspace, its work windows and the
    // window bar after this destructor, when this window is only half there:
    // a work window's destroyed signal, the workspace's change of active
    // window or a button's removal would reach it then. Every signal of a
    // child is let go, its filter with it, and the work windows go now,
    // while this window is whole (they find no main window by main_mdi()).
    // Frames closed but not yet deleted have left the workspace and are no
    // children of this window any more: they are let go as well.
    for (const auto& entry : opened_from_) QObject::disconnect(entry.first, nullptr, this, nullptr);
    opened_from_.clear();
    opened_by_run_.clear();
    const QList<QObject*> children = findChildren<QObject*>();
    for (QObject* child : children) {
        QObject::disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
    // A window may take others with it (a SQL window its linked results).
    std::vector<QPointer<QMdiSubWindow>> subs;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) subs.emplace_back(sub);
    for (const QPointer<QMdiSubWindow>& sub : subs) delete sub.data();
}

void main_window::setup_cancel_client() {
    set_cancel_main_window([this] {
        main_window_box b;
        b.left = platform::px_to_twips(this, x());
        b.top = platform::px_to_twips(this, y());
        b.width = platform::px_to_twips(this, width());
        b.height = platform::px_to_twips(this, height());
        return b;
    });
    // No display in batch mode: the cancel window is not started there.
    hooks().cancel_show = [] {
        if (batch_mode) return;
        register_shipped_cancel_component();
        cancel_show();
    };
    odbc_hooks().cancel_reshow = cancel_reshow;
    odbc_hooks().cancel_hideform = cancel_hideform;
}

void main_window::load_step(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        msgbox(std::string("Error initializing VYX. ") + e.what());
    }
}

void main_window::MDIForm_Load(const std::vector<std::string>& args) {
    register_form(this, "dbamdi");
    load_step(load_shared_state);
    load_step([this] { set_caption(0); });
    load_step([this] { tb_set_height(); });
    load_step([] { appdata_dir = get_appdata_dir(); });
    const std::string env_error = alloc_henv();
    if (!env_error.empty()) {
        msgbox(env_error);
        return;
    }
    load_step(read_recent_list);
    load_step([&args] { read_command_line(args); });
    load_step(load_signon_values);
    load_step(load_option_groups);
    load_step([this] { tb_set_height(); });
    load_step([] { set_help_file(shipped_data_dir()); });
    if (!batch_mode) load_step([this] { send_ver_msg(); });
    load_step(get_export_options);
    load_step([] { start_time = now(); });
    load_step([] { mdimax = Get_Setting(app_name, "Screen Positions", "mdimax", "Y") == "Y"; });
    load_step([this] { window_setpos(this, 3, mdi_slot, mdi_pos_key, false, false); });
    load_step([] { fixed_options(nullptr); });
    loaded_ = true;
    if (batch_mode) {
        // The batch runner takes over from here; a script whose start-up
        // directive asks for the interactive program switches batch mode off.
        if (batch_run) batch_run();
        if (batch_mode) return;
    }
    interactive_opening();
}

void main_window::interactive_opening() {
    show();
    menshrink_->setChecked(bar_shrink);
    addToolBar(bar_align == 0 ? Qt::TopToolBarArea : Qt::BottomToolBarArea, tb_);
    if (!startup_infile.empty()) {
        check_link_file();
        return;
    }
    if (!tb_->has_key("x")) {
        sm_tool* x = tb_->add_tool(1, "x", "", tool_dropdown, "vyx");
        x->set_tooltip("Open windows");
        x->set_width(500);
    }
    set_windowlist_icon();
    if (first_run_) first_run_demo();
    bool opened = false;
    for (int i = 1; i <= recent_count && i < static_cast<int>(recent_conns.size()); ++i) {
        const recent_conn& e = recent_conns[static_cast<size_t>(i)];
        if (!e.auto_connect || e.name.empty()) continue;
        const QString before = windowTitle();
        setWindowTitle(to_q("Connecting to " + e.name + "..."));
        QCoreApplication::processEvents();
        database_connect(i);
        if (last_connect_opened_)
            opened = true;
        else
            setWindowTitle(before);
    }
    if (!opened) database_connect(0);
}

void main_window::send_ver_msg() {
    auto step = [](const std::function<void()>& fn) { run_step("send_ver_msg", "", fn); };
    const std::string stored = Get_Setting(app_name, "Signon", "Version", "");
    const std::string current = current_version();
    const upgrade_plan plan = plan_upgrade(stored, current);
    first_run_ = stored.empty();
    if (plan.upgraded) {
        step([&] {
            if (ask("Thank you for upgrading to VYX Version " + current + "\r\n" +
                        "Do you want to see the new features of this release?",
                    msg_buttons::yes_no, msg_answer::no) == msg_answer::yes) {
                int hwnd = 0;
                show_help(23, hwnd);
            }
        });
        step(upgrade_inifiles);
        step([] {
            Save_Setting(app_name, "Fonts", "sqlbold", "0");
            sql_font_bold = false;
        });
        if (plan.small_buttons) step([this] { menu_button_size(1); });
        if (plan.relocate) step(relocate_dirs);
    }
    if (plan.write_version) step([&] { Save_Setting(app_name, "Signon", "Version", current); });
}

void main_window::unloadall() {
    // Asked for from a work window's menu: the shut-down closes and deletes
    // that window (its menus with it) while it runs the events pending, and
    // the menu would go on handling the click in freed memory. The close is
    // carried out once the click has been handled.
    QTimer::singleShot(0, this, [this] { close(); });
}

bool main_window::MDIForm_QueryUnload() {
    if (batch_mode) return true;
    win_savepos(this, 3, mdi_slot, false);
    count_connections();
    if (conn_count > 0 && prompt_on_exit && !exit_confirmed_ &&
        ask("Do you want to close all connections and exit VYX?", msg_buttons::yes_no,
            msg_answer::yes) == msg_answer::no)
        return false;
    return true;
}

void main_window::MDIForm_Unload() {
    auto step = [](const char* what, const std::function<void()>& fn) {
        run_step("MDIForm_Unload", what, fn);
    };
    if (!batch_mode) step("positions", save_all_positions);
    // Parameters set by directives (QUERYPARM, SETPARM) last to the next run.
    if (!batch_mode && user_parms_dirty) step("parameters", [] { parms_write(); });
    step("windows", [this] {
        const std::vector<QWidget*> forms = loaded_forms();
        for (auto it = forms.rbegin(); it != forms.rend(); ++it)
            if (*it != this && is_loaded(*it)) unload_form(*it);
    });
    step("cancel", [] {
        if (cancel_task_started) cancel_hide();
    });
    step("window bar", [this] {
        tb_->clear_tools();
        QCoreApplication::processEvents();
    });
    if (debug_on) write_debug("unload end " + std::to_string(tb_->count()));
    // The environment is freed last; connections no window closed go first.
    step("connections", [] {
        for (int d = 1; d <= max_connections; ++d)
            if (conn_in_use(d)) close_connection(d);
    });
    step("environment", free_henv);
    unloaded_ = true;
}

void main_window::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    if (closing_ || (!exit_agreed_ && !MDIForm_QueryUnload())) {
        event->ignore();
        return;
    }
    // Each window is asked first; one that refuses keeps the program open.
    if (!batch_mode && !close_children()) {
        event->ignore();
        return;
    }
    if (any_run_in_progress()) {
        // A window that agreed to close from inside its own run goes when
        // the run has returned; the main window follows it then.
        exit_agreed_ = true;
        after_runs(this, [this] { close(); });
        event->ignore();
        return;
    }
    closing_ = true;
    MDIForm_Unload();
    closing_ = false;
    form_unloaded(this);
    event->accept();
}

bool main_window::close_children() {
    std::vector<QPointer<QWidget>> forms;
    for (QWidget* f : loaded_forms())
        if (f != this) forms.emplace_back(f);
    // Every connection's open transaction is settled before any window
    // closes, so that Cancel leaves every window and connection as it was.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (auto* x = dynamic_cast<explorer_form_state*>(it->data()); x && !x->settle_transaction())
            return false;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        QWidget* f = *it;
        if (!f || !is_loaded(f)) continue;
        if (!unload_form(f) && *it && is_loaded(f) && !close_pending(f)) return false;
    }
    return true;
}

void main_window::record_position() {
    if (!loaded_ || unloaded_) return;
    try {
        win_savepos(this, 3, mdi_slot, false);
    } catch (const std::exception& e) {
        trace_error("MDIForm_Resize", e.what());
    }
}

void main_window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    record_position();
    if (isMinimized())
        for (QWidget* f : loaded_forms())
            if (form_name(f) == "dbaddl" || form_name(f) == "dbattip") f->showMinimized();
    check_toolbar_size();
}

void main_window::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    record_position();
}

}  // namespace vyx

#include "moc_main_window.cpp"
