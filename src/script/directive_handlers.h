#pragma once
// The handlers of the directive functions (not part of the library's
// interface: the interpreter calls them). Each reads call.pairs in the
// order written and returns "" or its error text, which the interpreter
// prefixes with "***ERROR: ". Handlers of the option, parameter and
// output directives turn an unexpected error into "Processing error: " and
// its text themselves (guarded_handler).
//
// UI thread only.
#include <functional>
#include <string>

#include "script/directive_table.h"

namespace vyx {

// Connections (directive_conn.cpp).
std::string directive_connect(directive_call& call);
std::string directive_use(directive_call& call);
std::string directive_disconnect(directive_call& call);
std::string directive_tran(directive_call& call);

// Options and run control (directive_options.cpp).
std::string directive_options(directive_call& call);
std::string directive_startup(directive_call& call);
std::string directive_include(directive_call& call);
std::string directive_layout(directive_call& call);
std::string directive_renamebutt(directive_call& call);
std::string directive_closexl(directive_call& call);
std::string directive_closexlfile(directive_call& call);

// Parameters (directive_parms.cpp).
std::string directive_queryparm(directive_call& call);
std::string directive_setparm(directive_call& call);
std::string directive_parms(directive_call& call);

// Export, load and compare (directive_output.cpp).
std::string directive_output(directive_call& call);
std::string directive_load(directive_call& call);
std::string directive_datacomp(directive_call& call);
std::string directive_compschema(directive_call& call);

// Runs a handler; an exception becomes "Processing error: " + its text.
std::string guarded_handler(const std::function<std::string(directive_call&)>& handler,
                            directive_call& call);

// Sets flag from a YES or NO value (any case); any other value gives
// key + " is invalid. Specify one of: YES,NO".
std::string read_yes_no(const std::string& key, const std::string& value, bool& flag);

}  // namespace vyx
