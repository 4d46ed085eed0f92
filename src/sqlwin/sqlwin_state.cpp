/*
 * Turns the SQL windows' view settings into one short text, stores it when they have changed, and
 * holds the one table of window services.
 */
#include "sqlwin/sqlwin_state.h"

#include "core/hooks.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "sqlwin/editor_keywords.h"

namespace vyx {
namespace {

void reset_sqlwin_state() {
    sql_view_changed = false;
    last_text_file.clear();
}

}  // namespace

// Data grid on, list position 2, no line numbers, wrap on and tab 1 give "Y2NY1".
std::string sql_view_text() {
    std::string text;
    text += sqlwin_data_grid ? "Y" : "N";
    text += std::to_string(sqlwin_list_pos);
    text += sqlwin_line_numbers ? "Y" : "N";
    text += sqlwin_line_wrap ? "Y" : "N";
    text += std::to_string(sqlwin_tab);
    return text;
}

void save_sql_view() {
    if (!sql_view_changed) return;
    Save_Setting(app_name, "Options", "sqlopt", sql_view_text());
    sql_view_changed = false;
}

// The table is made on the first call, with its slots empty until their owners fill them.
sqlwin_services& sqlwin_hooks() {
    static sqlwin_services services;
    return services;
}

void install_sqlwin_services() {
    register_state_reset(reset_sqlwin_state);
    hooks().sv_init_syntax = [] { sv_init_syntax(); };
}

}  // namespace vyx
