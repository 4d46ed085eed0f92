#pragma once
// The working state of one do_sql call, shared by the pipeline's steps
// (do_sql.cpp), the result hand-off (result_handoff.cpp) and the parameter
// step (stmt_parms.cpp). Not part of the library's interface.
//
// UI thread only.
#include <string>
#include <vector>

#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "exec/server_dates.h"

namespace vyx {

struct sql_run {
    explicit sql_run(sql_call& call) : c(call) {}
    sql_call& c;
    // The values of the statement's markers: the caller's, or the call's
    // own when it gave none.
    statement_parm_values own_values;
    statement_parm_values& values() { return c.parm_values ? *c.parm_values : own_values; }
    std::string mode;          // the call's mode after its conversions
    bool export_mode = false;  // the mode begins with "F"
    bool append = false;       // mode "A" with grid and window
    bool continuation = false;
    bool lock_window = false;  // mode "T"
    int group = 0;             // the connection's profile group
    bool async = false;        // the asynchronous option holds for the statement
    std::string kind;          // the statement kind
    // The kind of the whole text (WITH judged by what it does; empty for
    // internal calls), and whether the call's text is still the one parsed
    // for it (no row limit or flattening put to it since).
    std::string whole_kind;
    bool text_as_parsed = true;
    // The parse found that the text does not begin with WITH (the rewrites
    // after it change no first word): no common table expression to look at.
    bool parsed_without_with = false;
    int set_no = 1;          // the result set in hand
    bool set_shown = false;  // a result set was handed off
    bool limit_hit = false;  // the last fetch stopped at the row limit
    bool audited = false;
    bool outputs_wanted = false;  // a preset asked for output parameters
    std::string collected;        // result texts of the call, joined by CR LF
    // The first result's date and timestamp columns, read as text by a
    // rewritten query (read_dates_as_server_text).
    std::vector<described_column> retyped;
    // The UTF-16 form of the call's text, which was let go while the driver
    // ran the statement (sql_call::text_read_after_call); empty when the
    // call kept its text.
    std::u16string released_text;
};

// The warnings the call's statement collected since they were last taken,
// taken from it ("" without a statement).
std::string take_statement_warnings(sql_run& r);

// The call's text, made back from its UTF-16 form where it was let go
// during the driver call: for the steps after it that read the text.
const std::string& call_text(sql_run& r);

// The hand-off of the current result set (naming, destination, fetch or
// export, what the window is told). Adds its message to r.collected or
// leaves a refusal in r.c.msg with ok false.
void hand_off_result(sql_run& r);

// The parameter step after the prepare: defined parameters, presets or the
// Enter Query Parameters dialog, then the binding. False when the call
// stops (r.c.msg says why; a cancelled dialog keeps ok true).
bool bind_statement_parms(sql_run& r);

// After execution: output parameters asked for by presets, and the values
// of a procedure call, read back from the statement.
void collect_output_parms(sql_run& r);

}  // namespace vyx
