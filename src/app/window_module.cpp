// The window part of the program, loaded by main when it first needs a
// window (window_module.h): the toolkit, the interactive host, every
// library's windows and the main window.
#include "app/window_module.h"

#include <QApplication>
#include <QIcon>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/window_wiring.h"
#include "shell/app_main.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "shell/window_dump.h"
#include "window_kit/image_store.h"
#include "window_kit/window_application.h"

namespace {

// The toolkit and the interactive host, made when the program first needs
// a window: at once without a script, only after a STARTUP directive with
// one.
class interactive_program {
  public:
    interactive_program(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void start() {
        if (app_) return;
        app_ = std::make_unique<vyx::window_application>(argc_, argv_);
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

// The program's windows after a script, from the STARTUP directive that
// asked for them to the end of the event loop.
std::unique_ptr<interactive_program> after_batch;

}  // namespace

extern "C" {

void vyx_windows_open_after_batch(int* argc, char** argv) {
    if (!after_batch) after_batch = std::make_unique<interactive_program>(*argc, argv);
    after_batch->main_window_after_batch();
}

int vyx_windows_run_after_batch(int* argc, char** argv) {
    vyx_windows_open_after_batch(argc, argv);
    after_batch->main_window_after_batch()->interactive_opening();
    const int status = after_batch->exec();
    after_batch.reset();
    return status;
}

int vyx_windows_run(int* argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + *argc);
    interactive_program ui(*argc, argv);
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
}
