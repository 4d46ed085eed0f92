#include "datawin/datawin_ui.h"

#include <QMdiSubWindow>

#include "core/result_grids.h"
#include "datawin/data_display_window.h"
#include "datawin/data_editor.h"
#include "datawin/datawin_state.h"
#include "datawin/row_details_window.h"
#include "datawin/user_relationships_window.h"
#include "shell/main_window.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"

namespace vyx {

namespace {

// A new Data Display window, in the main window's workspace when there is
// one, loaded and not yet shown.
QWidget* make_data_window() {
    auto* w = new data_display_window;
    if (main_window* m = main_mdi()) m->add_child(w);
    w->Form_Load();
    return w;
}

}  // namespace

void register_data_windows() {
    register_datawin_state();
    install_data_editing();
    install_row_details();
    set_form_factory("dbadata", make_data_window);
    // Link > Edit List of Related Tables: the relationships of the window's
    // table; the window reads them again afterwards.
    set_data_command("udr", [](data_display_window& w) {
        show_relationship_editor(w.data_display_window_dbnum, w.query.layout_table, false, true,
                                 main_form());
    });
    set_result_window_source([]() -> result_window* {
        QWidget* w = nullptr;
        if (main_window* m = main_mdi())
            w = m->getform(false, "", "", "");
        else
            w = make_data_window();
        return dynamic_cast<result_window*>(w);
    });
}

}  // namespace vyx
