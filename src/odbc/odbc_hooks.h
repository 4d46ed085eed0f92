#pragma once
// Services of other subsystems that the ODBC layer calls. Each slot is
// installed by its owner when the program is wired together; an empty slot
// does nothing (or, for names, falls back to the standard ODBC names).
//
// UI thread only.
#include <functional>
#include <memory>
#include <string>

namespace vyx {

class cancel_target;

struct odbc_services {
    // The cancel window: armed for a statement after its handle is
    // allocated (connection, what it may cancel, SQL text) and hidden around
    // message boxes and when the statement is released. The target is all
    // the window ever holds of the statement.
    std::function<void(int dbnum, std::shared_ptr<cancel_target> target, const std::string& sql)>
        cancel_reshow;
    std::function<void()> cancel_hideform;
    // The profile's name of an SQL type for a DBMS group ("" for group or
    // type 0, the code as text when the list lacks it).
    std::function<std::string(int group, int sql_type)> col_type_name;
};

odbc_services& odbc_hooks();

// Hides the cancel window, when one is installed.
void hide_cancel_window();

// The type name for a group: the installed lookup, else the standard name.
std::string odbc_type_name(int group, int sql_type);

}  // namespace vyx
