#pragma once
// Run Procedure: the parameters of one stored procedure (looked up through
// the DBMS profile's parameter query or the driver's catalog, remembered
// for the next opening), the checks and defaults of the values typed for
// them, the call script for a SQL window, and a run with its procedure
// history record. The parameters of a procedure are a parm_list of the
// caller's (a Run Procedure window's own), 1 to its size less one.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/proc_call.h"
#include "odbc/parameters.h"

namespace vyx {

struct prochist_entry;  // exec/history_file.h

// The procedure looked up last, remembered so that the next lookup of the
// same procedure need not ask the database again: its qualified name
// without quoting, its connection, the number of parameters the lookup
// found, how it is called, and the parameters' descriptions (1 to found;
// never a value: each caller keeps its own).
struct proc_parms_cache {
    std::string name;
    int dbnum = 0;
    int found = 0;
    proc_call call;
    parm_list described;
};
inline proc_parms_cache proc_cache;

// Forgets the remembered lookup (a profile reload may answer differently).
void clear_proc_cache();

// What a lookup hands back: "" or why it failed; whether it found the
// procedure at all (a procedure without parameters included, where the
// driver lists its return value); how the procedure is called; and its
// parameters, 1 to their count, every value empty (the caller's own list).
struct proc_info {
    std::string err;
    bool found = false;
    proc_call call;
    parm_list parms;
};

// The parameters of the procedure (looked up only when the name or the
// connection changed, or nothing was found), every value empty. The
// call form comes from the DBMS's catalog where it tells a procedure from
// a function; the driver's return value row stays, with the call's
// has_return (see proc_call_form for where it goes). A lookup that could not
// ask the DBMS's catalog for the call form (a query of another window in
// process) says so in err and is not remembered.
proc_info get_proc_info(int dbnum, const std::string& schema, const std::string& name,
                        status_text* status, const abort_button& abort);

// Output rows: the Parm Type word "OUT", "RETURN" or "RC".
bool is_output_word(const std::string& word);

// One grid row of the Run Procedure window: the Value cell and the Parm
// Type word.
struct proc_grid_row {
    std::string value;
    std::string kind_word;
};

// The call script: a "--vyx parms" line per row, then the call in the
// call's form, such as "{ call name (?,..) }" ("{ call name }" without rows)
// or "CALL name (?)"; a return value's row is bound as output. Values are written so that the PARMS
// directive reads back exactly what was typed; kinds come from the rows,
// types from the procedure's parameters (parms).
std::string gen_proc_script(int dbnum, const proc_call& call,
                            const std::vector<proc_grid_row>& rows, const parm_list& parms);

// The value check of a typed value: its new look and the warning appended
// to the status text.
enum class value_look { normal, err, unchanged };
value_look check_parm_value(const proc_parm_rec& parm, const std::string& text,
                            std::string& warning);

// The status comment of a value: "Parameter is NULL", "Text length: 5
// characters" ...
std::string parm_value_comment(const std::string& text);

// "Set parms to default values": the default of a parameter's type in the
// connection's date and time forms.
std::string parm_default_value(int dbnum, std::int16_t sql_type);

// The history's parameter list of the values of parms and back.
std::string proc_hist_parms(const parm_list& parms);
void proc_hist_restore(parm_list& parms, const std::string& list);

// Runs the procedure, called as call says, with parms (values and kinds
// already set; the returned values of output parameters come back in it),
// appends a procedure history record when the run differs from the last
// recorded one (last_run: the caller's, which this run becomes), and
// returns the status text: the outcome and the seconds.
std::string run_procedure(const proc_call& call, int dbnum, const std::string& schema,
                          const std::string& name, parm_list& parms, prochist_entry& last_run,
                          status_text* status, const abort_button& abort);

// The trimmed names of a list that contain filter (any case; all with an
// empty filter).
std::vector<std::string> filter_proc_names(const std::vector<std::string>& names,
                                           const std::string& filter);

}  // namespace vyx
