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
// empty) go to the long-running handlers (LOAD, DATACOMP). An OUTPUT or
// EXPORT that set up an export puts its options into *export_set_up (when
// given): the caller's next results export with them.
std::string vyxcomm(std::string& text, int dbnum, int& dbnum_out, std::string& msg,
                    status_text* status = nullptr, const abort_button& abort = {},
                    std::optional<export_options>* export_set_up = nullptr);

// Notes as secrets (note_secret) the values that the QUERYPARM or SETPARM
// directive in text gives to password parameters (a PWD=YES pair of the
// same PARM, or a parameter that is a password already), so that the line
// can be logged and traced, masked, before it runs. Other texts: nothing.
void note_directive_secrets(const std::string& text);

}  // namespace vyx
