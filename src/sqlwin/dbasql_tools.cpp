// The SQL window's tool commands: they hand the text, or the window, to
// another part of the system (an outside program, a generator, another
// window) and the Create menu of the connection's admin actions.

#include <QAction>
#include <QMenu>

#include <exception>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/sql_lines.h"
#include "platform/qt_text.h"
#include "shell/edit_helpers.h"
#include "sqlwin/dbasql.h"
#include "sqlwin/sql_editor.h"

namespace vyx {

void dbasql::load_actions() {
    // The Create menu lists the admin actions of the connection's profile
    // group; without the admin engine there are none, so it stays hidden.
    if (!conn_in_use(dbasql_dbnum)) return;
    const int group = conns[dbasql_dbnum].profile_group;
    if (group == action_group) return;
    action_group = group;
    if (QAction* a = menu_item("mencret")) a->setVisible(false);
}

void dbasql::edit_in_editor() {
    std::string text = editor_get_text(*sv, 0);
    const std::string before = text;
    edit_text_external(text);
    if (text == before) return;
    sv->selectAll();
    sv->replaceSelectedText(to_q(lf_text(text)));
    set_undoredo();
}

void dbasql::db2_command() {}
void dbasql::ddl_command() {}
void dbasql::adm_do_action(int) {}
void dbasql::build_query_command() {}
void dbasql::parameters_command() {}
void dbasql::parameters_view_command() {}
void dbasql::oracle_output_command() {}
void dbasql::explain_plan_command() {}
void dbasql::proc_parms_command() {}
void dbasql::grid_print_command() {}

}  // namespace vyx
