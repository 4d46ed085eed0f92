#pragma once
// The handlers of the directive functions (not part of the library's
// interface: the interpreter calls them). Each reads call.pairs in the
// order written and returns "" or its error text, which the interpreter
// prefixes with "***ERROR: ". Handlers of the option, parameter and
// output directives turn an unexpected error into "Processing error: " and
// its text themselves (guarded_handler).
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compare/compschema.h"
#include "compare/data_compare.h"
#include "loader/load_run.h"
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

// LOAD's target columns (1-based, element 0 unused): the types tabcols_types
// lists and the lengths tabcols_lens gives them (100 for a type without
// one). A length that is not a number throws std::invalid_argument.
struct load_target_columns {
    std::vector<std::int32_t> lengths;
    std::vector<std::string> types;
    bool operator==(const load_target_columns&) const = default;
};
load_target_columns load_directive_columns(const load_options& options);
// LOAD's result for a run: "" when the load ran (msg its message), else its
// message or "Error during load".
std::string load_directive_answer(const load_result& run, std::string& msg);
// DATACOMP's text: the run's text, and after a run that completed the files
// it wrote (the report, a script that is not empty, the difference file).
std::string datacomp_directive_text(const datacomp_options& options, const dc_outcome& run);
// COMPSCHEMA's request from its pairs; "" or why the compare must not run.
std::string read_compschema_request(const directive_call& call, schema_compare_request& request);

// Runs a handler; an exception becomes "Processing error: " + its text.
std::string guarded_handler(const std::function<std::string(directive_call&)>& handler,
                            directive_call& call);

// Sets flag from a YES or NO value (any case); any other value gives
// key + " is invalid. Specify one of: YES,NO".
std::string read_yes_no(const std::string& key, const std::string& value, bool& flag);

}  // namespace vyx
