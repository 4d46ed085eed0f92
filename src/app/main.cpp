// vyx: with no script argument opens the main window; with a script file
// runs it in batch mode.
#include <QApplication>
#include <QIcon>
#include <iostream>
#include <string>
#include <vector>

#include "shell/app_main.h"
#include "shell/dbamdi.h"
#include "shell/image_store.h"
#include "shell/main_load.h"
#include "shell/qt_host.h"

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vyx::install_engine_services();
    if (!args.empty() && !vyx::is_data_file_arg(args[0]) && !vyx::batch_run) {
        std::cerr << "vyx: batch mode (running " << args[0] << ") is not available in this build"
                  << std::endl;
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("VYX");
    QApplication::setOrganizationName("Brenlow");
    QIcon::setThemeName("breeze");
    QApplication::setWindowIcon(vyx::program_icon());
    vyx::qt_host host;
    vyx::scoped_host installed(host);
    vyx::register_shell_windows();
    QWidget* w = vyx::app_main([&args, &host]() -> QWidget* {
        auto* mdi = new vyx::dbamdi();
        mdi->setAttribute(Qt::WA_DeleteOnClose);
        host.set_parent(mdi);
        mdi->MDIForm_Load(args);
        return mdi;
    });
    if (!w) return 1;
    return app.exec();
}
