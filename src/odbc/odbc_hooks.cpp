/*
 * Holds the one set of service slots and wraps two of them with a fallback for an empty slot.
 */
#include "odbc/odbc_hooks.h"

#include "odbc/odbc_text.h"

namespace vyx {

odbc_services& odbc_hooks() {
    static odbc_services s;
    return s;
}

void hide_cancel_window() {
    if (odbc_hooks().cancel_hideform) odbc_hooks().cancel_hideform();
}

std::string odbc_type_name(int group, int sql_type) {
    if (odbc_hooks().col_type_name) {
        std::string name = odbc_hooks().col_type_name(group, sql_type);
        // A name equal to the code's own digits means the lookup lacks it.
        if (!name.empty() && name != std::to_string(sql_type)) return name;
    }
    return odbc_detail::standard_type_name(sql_type);
}

}  // namespace vyx
