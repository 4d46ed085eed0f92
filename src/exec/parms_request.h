#pragma once
// A question for the Enter Query Parameters dialog, as the statement
// pipeline or the QUERYPARM directive asks it through exec_hooks, and its
// answer: how the dialog closed and the rows as the user left them.
//
// A window that shows a statement keeps its own rows (read from its query
// file's header, answered by the dialog, written when it saves), so that
// another window's question or file never changes them.
#include <cstdint>
#include <vector>

#include "core/parm_rows.h"

namespace vyx {

// The connection; the Run window owns the dialog (from_run); the statement
// pipeline asks (from_pipeline: the rows describe the statement's markers,
// numeric markers need numbers and pickers do not apply), else a directive;
// and the rows to show, one per marker.
struct parms_request {
    int dbnum = 0;
    bool from_run = false;
    bool from_pipeline = false;
    parm_rows rows;
    // With from_pipeline: the SQL type the statement described each marker
    // as (element 0 for marker 1).
    std::vector<std::int16_t> marker_types;
};

// No dialog could be shown (nobody can answer); Run; Cancel or the close
// box.
enum class parms_answer { not_shown, run, cancelled };

// How the dialog closed and the request's rows with what the user typed,
// after Cancel too (a NULL word in a value binds NULL).
struct parms_reply {
    parms_answer closed = parms_answer::not_shown;
    parm_rows rows;
};

}  // namespace vyx
