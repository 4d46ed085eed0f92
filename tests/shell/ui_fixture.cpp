/*
 * Sets up and clears the shell's global state around each window test, and opens stub windows
 * inside a main window that is built on first use. The stubs are registered as forms and given
 * buttons on the bar, so shell code finds them as it would real windows. Modal dialogs are
 * answered from a timer, because the call that opens one blocks the test.
 */
#include "ui_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QTimer>

#include "app/engine_links.h"
#include "core/components.h"
#include "core/recent_conns.h"
#include "shell/cancel_client.h"
#include "shell/main_load.h"
#include "shell/shell_state.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {

void shell_ui_test::SetUp() {
    connect_test::SetUp();
    install_shell_services();
    install_engine_links();
    reset_shell_state();
    recent_conns.clear();
    recent_count = 10;
    // This factory does the form set-up and adds the child itself, while the dbasql one returns a
    // bare window.
    set_form_factory("dbadata", [this]() -> QWidget* {
        auto* w = new stub_data;
        form_init(w, "dbadata");
        mdi().add_child(w)->show();
        return w;
    });
    set_form_factory("dbasql", []() -> QWidget* { return new stub_sql; });
}

// The cancel task ends first, then the main window goes, then forms still listed are unloaded. The
// dbadata factory captures this fixture, so it must not outlive it.
void shell_ui_test::TearDown() {
    if (cancel_task_started) cancel_hide();
    mdi_.reset();
    for (QWidget* f : loaded_forms()) form_unloaded(f);
    set_form_factory("dbadata", nullptr);
    set_form_factory("dbasql", nullptr);
    connect_test::TearDown();
}

main_window& shell_ui_test::mdi() {
    if (!mdi_) {
        mdi_ = std::make_unique<main_window>();
        register_form(mdi_.get(), "dbamdi");
        mdi_->tb()->add_tool(1, "x", "", 106, "vyx");
        mdi_->resize(1000, 700);
        mdi_->show();
    }
    return *mdi_;
}

stub_data* shell_ui_test::open_data(const std::string& caption) {
    // The cast relies on the factory from SetUp, which has already shown the window; only the
    // button is left to add.
    auto* w = static_cast<stub_data*>(get_form_factory("dbadata")());
    mdi().add_button(form_handle(w), "table", caption, "Q", "", w);
    return w;
}

stub_sql* shell_ui_test::open_sql(int n) {
    auto* w = new stub_sql;
    w->sql_window_num = n;
    form_init(w, "dbasql");
    mdi().add_child(w)->show();
    mdi().add_button(form_handle(w), "sql", "SQL (" + std::to_string(n) + ")", "S", "T", w);
    return w;
}

QWidget* shell_ui_test::open_window(const std::string& form_name, const std::string& letter,
                                    const std::string& after, const std::string& picture) {
    auto* w = new stub_data;
    form_init(w, form_name);
    w->setWindowTitle(QString::fromStdString(form_name));
    mdi().add_child(w)->show();
    mdi().add_button(form_handle(w), picture, form_name, letter, after, w);
    return w;
}

void shell_ui_test::register_cancel_component() {
    RegisterComponent(VYX_CANCEL_LIBRARY, 0, false);
}

// Call this before the code that opens the dialog; the timer then fires inside the dialog's own
// event loop.
void shell_ui_test::on_next_modal(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        QWidget* modal = QApplication::activeModalWidget();
        // No dialog yet: the timer keeps running and looks again 20 ms later.
        if (!modal) return;
        // Stopped before fn runs, so that events handled inside fn cannot call it a second time.
        timer->stop();
        timer->deleteLater();
        fn(modal);
        // fn may have closed the dialog already, as with comok; only one still showing is
        // rejected.
        if (auto* d = qobject_cast<QDialog*>(modal); d && d->isVisible()) d->reject();
    });
    timer->start(20);
}

}  // namespace vyx::test
