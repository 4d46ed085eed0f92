// vyx: with no script argument opens the main window; with a script file
// runs it in batch mode, without any window or display, and exits with the
// script's code. A script whose STARTUP directive asks for the interactive
// program goes on in the main window.
#include <QApplication>
#include <QIcon>
#include <memory>
#include <string>
#include <vector>

#include "admin/adm_dispatch.h"
#include "admin/adm_mult_window.h"
#include "admin/adm_sing_window.h"
#include "admin/admin_table_window.h"
#include "compare/dbacompr.h"
#include "datawin/datawin_ui.h"
#include "explorer/dbatab.h"
#include "options/dbaoptions.h"
#include "output/output_ui.h"
#include "picker/dbanewtab.h"
#include "pivot/dbapiv.h"
#include "platform/system.h"
#include "proctools/proctools_ui.h"
#include "qbuilder/dbagui.h"
#include "script/batch_run.h"
#include "keys/keys_ui.h"
#include "script/script_hooks.h"
#include "script/services.h"
#include "shell/app_main.h"
#include "shell/dbamdi.h"
#include "shell/image_store.h"
#include "shell/main_load.h"
#include "shell/qt_host.h"
#include "sqlwin/dbasql.h"
#include "sqlwin/sqlwin_state.h"
#include "stmttools/stmttools_ui.h"
#include "viewers/viewers_ui.h"
#include "where/where_ui.h"

namespace {

// The toolkit and the interactive host, made when the program first needs
// a window: at once without a script, only after a STARTUP directive with
// one.
class interactive_program {
  public:
    interactive_program(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void start() {
        if (app_) return;
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setApplicationName("VYX");
        QApplication::setOrganizationName("Brenlow");
        vyx::use_program_icon_theme();
        QApplication::setWindowIcon(vyx::program_icon());
        host_ = std::make_unique<vyx::qt_host>();
        installed_ = std::make_unique<vyx::scoped_host>(*host_);
        vyx::register_shell_windows();
        vyx::register_data_windows();
        vyx::register_sql_windows();
        vyx::register_viewer_windows();
        vyx::register_explorer_windows();
        vyx::register_picker_windows();
        vyx::register_stmttools_windows();
        vyx::register_proctools_windows();
        vyx::register_output_windows();
        vyx::register_admin_table_window();
        vyx::register_admin_object_window();
        vyx::register_admin_multi_windows();
        vyx::register_compare_windows();
        vyx::register_pivot_command();
        vyx::register_options_windows();
        vyx::register_qbuilder_windows();
        vyx::register_key_windows();
        vyx::register_where_windows();
    }

    // A main window whose load ran already, for the rest of a script and
    // the interactive opening after it.
    vyx::dbamdi* main_window_after_batch() {
        start();
        if (!after_batch_) {
            after_batch_ = new vyx::dbamdi();
            after_batch_->setAttribute(Qt::WA_DeleteOnClose);
            host_->set_parent(after_batch_);
            after_batch_->set_caption(0);
            after_batch_->tb_set_height();
        }
        return after_batch_;
    }

    vyx::qt_host& host() { return *host_; }
    int exec() { return QApplication::exec(); }

  private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<vyx::qt_host> host_;
    std::unique_ptr<vyx::scoped_host> installed_;
    vyx::dbamdi* after_batch_ = nullptr;
};

}  // namespace

int main(int argc, char* argv[]) {
    vyx::platform::remove_private_temp_on_exit_signals();
    std::vector<std::string> args(argv + 1, argv + argc);
    vyx::install_engine_services();
    vyx::install_script_services();
    vyx::install_sqlwin_services();
    vyx::install_admin_services();
    interactive_program ui(argc, argv);
    if (!args.empty() && !vyx::is_data_file_arg(args[0])) {
        vyx::script_hooks().start_interactive = [&ui] { ui.main_window_after_batch(); };
        vyx::main_load_settings(args);
        const vyx::batch_outcome outcome = vyx::run_batch();
        if (!outcome.interactive) return outcome.exit_status;
        ui.main_window_after_batch()->interactive_opening();
        return ui.exec();
    }
    ui.start();
    QWidget* w = vyx::app_main([&args, &ui]() -> QWidget* {
        auto* mdi = new vyx::dbamdi();
        mdi->setAttribute(Qt::WA_DeleteOnClose);
        ui.host().set_parent(mdi);
        mdi->MDIForm_Load(args);
        return mdi;
    });
    if (!w) return 1;
    return ui.exec();
}
