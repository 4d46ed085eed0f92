#include "script/services.h"

#include <utility>

#include "core/state.h"
#include "exec/exec_hooks.h"
#include "script/batch_runner.h"
#include "script/batch_state.h"
#include "script/directive_interp.h"
#include "script/script_hooks.h"

namespace vyx {

script_services& script_hooks() {
    static script_services services;
    return services;
}

void install_script_services() {
    register_state_reset(reset_script_state);
    exec_services& x = exec_hooks();
    x.vyxcomm = [](std::string& text, int dbnum, int& script_dbnum, std::string& msg,
                   status_text* status, const abort_button& abort, directive_outcome& outcome) {
        return vyxcomm(text, dbnum, script_dbnum, msg, status, abort, &outcome);
    };
    // A script a window's INCLUDE runs is a run of its own, with the
    // window's presets for its next statement and its statements' answers.
    x.process_batch_file = [](int& script_dbnum, const std::string& file,
                              statement_parm_values& presets, statement_answers* answers) {
        script_run run;
        std::swap(run.parm_presets, presets);
        if (answers) std::swap(run.answers, *answers);
        const bool ok = process_batch_file(run, script_dbnum, file);
        std::swap(run.parm_presets, presets);
        if (answers) std::swap(run.answers, *answers);
        return ok;
    };
}

}  // namespace vyx
