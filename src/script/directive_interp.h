#pragma once
// The directive interpreter: runs one "--vyx" line from a script, the
// statement pipeline or a SQL window.
//
// UI thread only. A handler may run statements, sign on, or (QUERYPARM,
// interactively) show a dialog; window messages run inside those.
#include <optional>
#include <string>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/directive_outcome.h"
#include "output/export_options.h"

namespace vyx {

// Runs the directive in text (one trailing ";" is removed from the caller's
// text). dbnum is the script's current connection; CONNECT and USE put the
// connection they opened or selected into dbnum_out (callers pass their
// current connection there). Returns "" on success, with msg set to
// "Command Processed OK" unless the handler set a message of its own; else
// the error text: "Function ... not found", "Parameter ... is invalid",
// "Parameter ... is mandatory, but not given", a spec reader's own text,
// "***ERROR: " and the handler's text, or "Error interpretting command: "
// and an unexpected error. Nothing is thrown. status and abort (may be
// empty) go to the long-running handlers (LOAD, DATACOMP). *outcome (when
// given) gets what the caller does after the directive: the file an
// INCLUDE names, which the caller runs, and the options of an OUTPUT or
// EXPORT that set up an export, which the caller's next results export
// with.
std::string vyxcomm(std::string& text, int dbnum, int& dbnum_out, std::string& msg,
                    status_text* status = nullptr, const abort_button& abort = {},
                    directive_outcome* outcome = nullptr);

// Notes as secrets (note_secret) the values that the QUERYPARM or SETPARM
// directive in text gives to password parameters (a PWD=YES pair of the
// same PARM, or a parameter that is a password already), so that the line
// can be logged and traced, masked, before it runs. Other texts: nothing.
void note_directive_secrets(const std::string& text);

}  // namespace vyx
