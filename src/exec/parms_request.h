#pragma once
// A question for the Enter Query Parameters dialog, as the statement
// pipeline or the QUERYPARM directive asks it through exec_hooks, and how
// the dialog closed. The rows it shows and the values typed are the
// parameter lists (exec/parm_lists.h).
namespace vyx {

// The connection; the Run window owns the dialog (from_run); the statement
// pipeline asks (from_pipeline: the rows describe the statement's markers,
// numeric markers need numbers and pickers do not apply), else a directive.
struct parms_request {
    int dbnum = 0;
    bool from_run = false;
    bool from_pipeline = false;
};

// No dialog could be shown (nobody can answer); Run; Cancel or the close
// box.
enum class parms_answer { not_shown, run, cancelled };

}  // namespace vyx
