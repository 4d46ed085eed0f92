#pragma once
// Services of other subsystems that the statement pipeline calls: the
// directive interpreter and script runner, the main window's windows, the
// parameter, export and value dialogs and the grid helpers. The pipeline
// cannot link them (most are windows, or link the pipeline themselves), so
// each owner installs its service when the program is wired together. Every comment says what an
// empty slot does.
//
// UI thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/directive_outcome.h"
#include "exec/parms_request.h"
#include "exec/statement_answers.h"
#include "exec/vals_request.h"
#include "odbc/statement.h"
#include "output/export_options.h"
#include "platform/grid_model.h"

namespace vyx {

struct exec_services {
    // Directive interpreter: runs one "--vyx" line; returns "" or the error
    // text; msg gets its message; CONNECT and USE change script_dbnum;
    // outcome gets the file an INCLUDE names and the options of an OUTPUT
    // or EXPORT that set up an export. Empty: the directive fails.
    std::function<std::string(std::string& text, int dbnum, int& script_dbnum, std::string& msg,
                              status_text* status, const abort_button& abort,
                              directive_outcome& outcome)>
        vyxcomm;
    // Script runner: runs a script file; false when it failed. presets: the
    // caller's presets for its next statement, which the script's run takes
    // and gives back as it leaves them; answers (null: none) likewise the
    // answers of the caller's statements. Empty: false.
    std::function<bool(int& script_dbnum, const std::string& file, statement_parm_values& presets,
                       statement_answers* answers)>
        process_batch_file;

    // Main window: a Data Display window for a result (getform: an idle one
    // reused unless new_window, else a new one), or null. Empty: null, so
    // the rows go to the caller's grid when it gave one.
    std::function<data_window*(bool new_window, const std::string& name, const std::string& sql,
                               const std::string& short_name)>
        getform;
    // Main window: a new SQL window showing text on connection dbnum.
    // Empty: nothing.
    std::function<void(int dbnum, const std::string& text)> open_sql_window;

    // Statement tools: the Enter Query Parameters dialog for the request's
    // rows; answers how it closed and the rows as the user left them (a
    // NULL word in a value binds NULL). Empty: not shown (no one can
    // answer).
    std::function<parms_reply(const parms_request& request)> parms_dialog;

    // Result output: the Export Options window over the result's column
    // names, which leaves the options the user chose in export_opts; true
    // when the user ran the export. Empty: false.
    std::function<bool(int dbnum, const std::string& sql, const std::string& table,
                       const std::string& query_name, const std::vector<std::string>& columns)>
        export_options_window;

    // Value viewers: the Extended Get Values dialog, starting from start
    // (its opt and values those of the last request for the same column and
    // table); the request OK sent, nullopt for Cancel. Empty: cancelled.
    std::function<std::optional<vals_request>(const vals_request& start,
                                              const std::string& type_name)>
        vals_dialog;
};

exec_services& exec_hooks();

// "" when the Export Options window is there to ask for the options of an
// export to a file chosen at run time (mode "FP" without the call's
// options). Otherwise the message that says the window is missing.
std::string export_options_missing();

}  // namespace vyx
