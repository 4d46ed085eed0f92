#include "sqlwin_fixture.h"

#include <QLabel>

#include "catalog/catalog_state.h"
#include "catalog/services.h"
#include "core/option_groups.h"
#include "core/state.h"
#include "exec/history_file.h"
#include "platform/grid_widget.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"

namespace vyx::test {

void sqlwin_test::SetUp() {
    exec_test::SetUp();
    // As the program starts: the catalog remembers no table of the test
    // before (each makes its tables afresh under the same names).
    install_catalog_services();
    reset_catalog_state();
    // As the program starts: the store keeps the first picture of each key.
    use_program_icon_theme();
    install_sqlwin_services();
    sqlwin_hooks() = sqlwin_services{};
    appdata_dir = dir_.file("data");
    sv_init_syntax();
    register_sql_windows();
    set_form_factory("dbadata", nullptr);
}

void sqlwin_test::TearDown() {
    for (sql_window* w : windows_) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        form_unloaded(w);
        delete w;
    }
    windows_.clear();
    set_form_factory("dbasql", nullptr);
    exec_test::TearDown();
}

sql_window* sqlwin_test::open(const std::string& text, int dbnum) {
    auto* w = dynamic_cast<sql_window*>(get_form_factory("dbasql")());
    windows_.push_back(w);
    w->setvars(text, dbnum, "", "", "", "", "", false, true);
    return w;
}

std::vector<std::vector<std::string>> sqlwin_test::grid(sql_window* w) {
    return grid_rows(w->sgsql->model());
}

int sqlwin_test::history_records() {
    platform::grid_model g;
    history_read_grid(hist_file, g);
    return g.row_count();
}

std::string sqlwin_test::status(sql_window* w) {
    return w->statsql_label->text().toStdString();
}

}  // namespace vyx::test
