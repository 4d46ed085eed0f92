/*
 * Sets up the main window around its MDI area; MDIForm_Load loads the settings first and then
 * takes the caption from get_version_text.
 */
#include "shell/dbamdi.h"

#include <QMdiArea>
#include <QStatusBar>

#include "core/dirs.h"
#include "shell/main_load.h"
#include "platform/qt_text.h"

namespace vyx {

dbamdi::dbamdi(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setCentralWidget(mdi_);
    statusBar();
    resize(1024, 700);
}

void dbamdi::MDIForm_Load(const std::vector<std::string>& args) {
    main_load_settings(args);
    setWindowTitle(to_q("Welcome to " + get_version_text()));
}

}  // namespace vyx
