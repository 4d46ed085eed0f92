#pragma once
// Statement parameters and procedure calls: the call text do_proc builds
// for the Run Procedure window, type texts such as DECIMAL(10,2), and the
// words of the ODBC procedure-column types. (The parameter step of do_sql
// itself is in stmt_parms.cpp.)
//
// UI thread only.
#include <cstdint>
#include <string>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/proc_call.h"
#include "odbc/parameters.h"
#include "odbc/statement.h"

namespace vyx {

// The call of name in form with markers "?" for its arguments (the
// return value's "?=" of the escape not counted): "{ call p (?,?) }",
// "{ ?=call p }", "CALL p (?)", "CALL p ()", "SELECT f (?)".
std::string proc_call_text(proc_call_form form, bool has_return, const std::string& name,
                           int markers);
// The call of the routine in its form: one marker per parameter in use
// (count of them), the return value among them when it has one.
std::string proc_call_text(const proc_call& call, int count);

// Calls the routine with parameters 1..count of parms (Run Procedure):
// runs its call text through do_sql (mode "S", a Data Display window for
// its result sets, titled with the call's title name); the returned values
// of output parameters come back in parms.
// Returns the result text, which on failure status shows too; secs, when
// given, gets the seconds the call's statement took (sql_call::secs).
std::string do_proc(const proc_call& call, int dbnum, parm_list& parms, int count,
                    status_text* status, const abort_button& abort, double* secs = nullptr);

// A type text such as "DECIMAL(10,2)": the group's type code of the name,
// the size and the digits (0 when not given).
void parse_type_spec(int group, const std::string& type_text, std::int16_t& sql_type,
                     std::int32_t& col_size, std::int16_t& digits);

// The word of an ODBC procedure-column type: 0 "UNKNOWN", 1 "IN", 2
// "INOUT", 3 "RESULT", 4 "OUT", 5 "RC", others "? (" code ")".
std::string proc_parm_type_name(parm_dir code);
// The code of IN, INOUT, RESULT or OUT (any case); 0 for any other word.
parm_dir proc_parm_type_num(const std::string& word);

}  // namespace vyx
