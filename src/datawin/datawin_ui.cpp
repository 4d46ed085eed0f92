#include "datawin/datawin_ui.h"

#include <QMdiSubWindow>

#include "core/result_grids.h"
#include "datawin/data_editor.h"
#include "datawin/datawin_state.h"
#include "datawin/dbadata.h"
#include "shell/dbamdi.h"
#include "shell/form_kinds.h"

namespace vyx {

namespace {

// A new Data Display window, in the main window's workspace when there is
// one, loaded and not yet shown.
QWidget* make_data_window() {
    auto* w = new dbadata;
    if (dbamdi* m = main_mdi()) m->add_child(w);
    w->Form_Load();
    return w;
}

}  // namespace

void register_data_windows() {
    register_datawin_state();
    install_data_editing();
    set_form_factory("dbadata", make_data_window);
    set_result_window_source([]() -> result_window* {
        QWidget* w = nullptr;
        if (dbamdi* m = main_mdi())
            w = m->getform(false, "", "", "");
        else
            w = make_data_window();
        return dynamic_cast<result_window*>(w);
    });
}

}  // namespace vyx
