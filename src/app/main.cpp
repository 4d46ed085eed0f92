// vyx: with no script argument opens the main window; with a script file
// runs it in batch mode, without any window or display, and exits with the
// script's code. A script whose STARTUP directive asks for the interactive
// program goes on in the main window.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_wiring.h"
#include "app/wiring.h"
#include "core/dirs.h"
#include "platform/file_replace.h"
#include "platform/system.h"
#include "script/batch_run.h"
#include "shell/app_main.h"
#include "shell/main_load.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "shell/window_dump.h"
#include "window_kit/image_store.h"

namespace {

const char usage_text[] =
    "Usage: vyx                          open the main window\n"
    "       vyx SCRIPT [LOG [noappend]]  run the script in batch mode, without a window,\n"
    "                                    and exit with its code; the log goes to LOG\n"
    "                                    (default: vyx_output.log beside the script),\n"
    "                                    started anew with noappend\n"
    "       vyx FILE.xls|.mdb|.dbf|.csv  open the main window on that file as a database\n"
    "       vyx --help                   show this text\n"
    "       vyx --version                show the program's version\n";

// An argument that begins with "-" is an option, never a script's name (a
// script so named is given as ./-name). The exit status when the command
// line asks for no run: --help and --version answer on standard output; an
// option the program does not know is a usage error, told on standard
// error. Nothing is written to any file.
std::optional<int> answer_option(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty() || args[0][0] != '-') return std::nullopt;
    if (args[0] == "--help") {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("%s\n", vyx::get_version_text().c_str());
        return 0;
    }
    std::fprintf(stderr, "vyx: unknown option %s\n%s", args[0].c_str(), usage_text);
    return 2;
}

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
        vyx::register_program_windows();
    }

    // A main window whose load ran already, for the rest of a script and
    // the interactive opening after it.
    vyx::main_window* main_window_after_batch() {
        start();
        if (!after_batch_) {
            after_batch_ = new vyx::main_window();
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
    vyx::main_window* after_batch_ = nullptr;
};

}  // namespace

int main(int argc, char* argv[]) {
    // A write past the file size limit fails with its error, which every
    // writer reports, rather than ending the program without a word.
    vyx::platform::file_size_limit_as_error();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> status = answer_option(args)) return *status;
    const bool batch_run = !args.empty() && !vyx::is_data_file_arg(args[0]);
    // A batch run stopped while it starts still leaves its log: the stop is
    // asked for before the signals are caught.
    if (batch_run) vyx::stop_batch_on_exit_signals();
    vyx::platform::remove_private_temp_on_exit_signals();
    vyx::install_program_services();
    interactive_program ui(argc, argv);
    if (batch_run) {
        vyx::install_batch_start([&ui] { ui.main_window_after_batch(); });
        vyx::main_load_settings(args);
        const vyx::batch_outcome outcome = vyx::run_batch();
        // A run an exit signal stopped ends as the signal ends a program.
        if (const int sig = vyx::platform::stop_signal(); sig != 0)
            vyx::platform::end_by_signal(sig);
        if (!outcome.interactive) return outcome.exit_status;
        ui.main_window_after_batch()->interactive_opening();
        return ui.exec();
    }
    ui.start();
    QWidget* w = vyx::app_main([&args, &ui]() -> QWidget* {
        auto* mdi = new vyx::main_window();
        mdi->setAttribute(Qt::WA_DeleteOnClose);
        ui.host().set_parent(mdi);
        // The X server cases read where the windows' parts lie.
        if (const char* dump = std::getenv("VYX_WINDOW_DUMP")) vyx::install_window_dump(mdi, dump);
        mdi->MDIForm_Load(args);
        return mdi;
    });
    if (!w) return 1;
    return ui.exec();
}
