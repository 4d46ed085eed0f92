#pragma once
// How the Run Procedure window calls one routine, as the lookup of its
// parameters (proctools/proc_run.h) hands it back to the window and the
// window hands it to the call (exec/stmt_parms.h).
#include <string>

namespace vyx {

// How a routine is called: the ODBC call escape "{ call p (?) }" (with a
// return value "{ ?=call p (?) }", the value in parameter 1); the
// statement "CALL p (?)", which PostgreSQL 11 and later need for a
// procedure (psqlODBC turns the escape into SELECT * FROM p(...)); or
// "SELECT f (?)" for a MariaDB function, which no call syntax reaches; its
// value, the first cell of the result, is the last parameter.
enum class proc_call_form { escape, call_statement, select_value };

// The name the routine is called by (qualified, quoted where it needs it),
// the name its result titles show, whether it returns a value, and the
// form of its call.
struct proc_call {
    std::string call_name, title_name;
    bool has_return = false;
    proc_call_form form = proc_call_form::escape;
};

}  // namespace vyx
