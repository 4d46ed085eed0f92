// The directive interpreter: the directive line parsed against the table,
// its function's handler called, the outcome worded.
#include "script/directive_interp.h"

#include <exception>
#include <utility>

#include "compare/datacomp_options.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "loader/load_spec.h"
#include "output/export_spec.h"
#include "script/directive_handlers.h"

namespace vyx {
namespace {

using handler_fn = std::string (*)(directive_call&);

struct handler_row {
    directive_fn fn;
    handler_fn handler;
    // Unexpected errors become "Processing error: " (the option, parameter
    // and output handlers) rather than the interpreter's own text.
    bool guarded;
};

const handler_row handlers[] = {
    {directive_fn::output, directive_output, true},
    {directive_fn::connect, directive_connect, false},
    {directive_fn::parms, directive_parms, true},
    {directive_fn::use, directive_use, false},
    {directive_fn::compschema, directive_compschema, true},
    {directive_fn::startup, directive_startup, true},
    {directive_fn::options, directive_options, true},
    {directive_fn::include, directive_include, true},
    {directive_fn::queryparm, directive_queryparm, true},
    {directive_fn::setparm, directive_setparm, true},
    {directive_fn::load, directive_load, true},
    {directive_fn::datacomp, directive_datacomp, true},
    {directive_fn::export_, directive_output, true},
    {directive_fn::tran, directive_tran, false},
    {directive_fn::disconnect, directive_disconnect, false},
    {directive_fn::closexl, directive_closexl, true},
    {directive_fn::layout, directive_layout, true},
    {directive_fn::renamebutt, directive_renamebutt, true},
    {directive_fn::closexlfile, directive_closexlfile, true},
};

const handler_row* handler_of(directive_fn fn) {
    for (const handler_row& row : handlers)
        if (row.fn == fn) return &row;
    return nullptr;
}

// The spec reader of OUTPUT, EXPORT, LOAD and DATACOMP reads the whole
// line; its error text is the directive's result unchanged. Each gets its
// options in the call; they also become the user's export options and the
// last load's and the last compare's options, as the windows' own runs keep
// them. False for the other functions.
bool read_spec(const std::string& text, directive_call& call, std::string& err) {
    switch (call.fn) {
        case directive_fn::output:
        case directive_fn::export_: {
            export_spec_reading r = read_export_spec(text);
            // What was read before a failing key steers the exports that
            // follow, as a spec read into the user's options always did.
            if (r.message != not_an_export_spec) {
                keep_export_options(r.options);
                call.exports = std::move(r.options);
                call.export_set_up = true;
            }
            err = std::move(r.message);
            return true;
        }
        case directive_fn::load: {
            load_spec_reading r = read_load_spec(text, load_opts);
            load_opts = r.options;
            call.load = std::move(r.options);
            err = std::move(r.message);
            return true;
        }
        case directive_fn::datacomp: {
            datacomp_spec_reading r = read_datacomp_spec(text);
            if (r.message != not_a_datacomp_spec) datacomp_opts = r.options;
            call.datacomp = std::move(r.options);
            err = std::move(r.message);
            return true;
        }
        default:
            return false;
    }
}

std::string interpret(std::string& text, int dbnum, int& dbnum_out, std::string& msg,
                      status_text* status, const abort_button& abort, directive_call& call) {
    if (!text.empty() && text.back() == ';') text.pop_back();
    const std::string body = trim(text.size() > 5 ? text.substr(5) : std::string());
    // The trace never holds a password.
    note_directive_secrets(text);
    if (debug_on) write_debug("vyxcomm", mask_password(body, ","));
    const std::size_t comma = body.find(',');
    const std::string name = body.substr(0, comma);
    const std::string parm_text = comma == std::string::npos ? "" : body.substr(comma + 1);
    const int number = list_index(directive_function_list, name);
    if (number == 0)
        return "Function " + to_upper(name) +
               " not found. Specify one of: " + directive_function_list;
    call.fn = static_cast<directive_fn>(number);
    call.name = to_upper(name);
    call.text = text;
    call.dbnum = dbnum;
    call.status = status;
    call.abort = abort;
    std::string err;
    if (read_spec(text, call, err)) {
        if (!err.empty()) return err;
    } else if (call.fn == directive_fn::queryinfo) {
        return "";
    } else {
        err = read_directive_pairs(call.fn, call.name, parm_text, call.pairs);
        if (!err.empty()) return err;
    }
    const handler_row* row = handler_of(call.fn);
    err = row->guarded ? guarded_handler(row->handler, call) : row->handler(call);
    if (call.fn == directive_fn::connect || call.fn == directive_fn::use) {
        if (call.dbnum_out > 0) dbnum_out = call.dbnum_out;
        if (call.fn == directive_fn::use && debug_on)
            write_debug("vyxcomm.newdbs=" + std::to_string(call.dbnum_out));
    }
    const bool failed = call.fn == directive_fn::datacomp ? !call.ok : !err.empty();
    if (failed) return "***ERROR: " + err;
    msg = call.msg.empty() ? "Command Processed OK" : call.msg;
    return "";
}

}  // namespace

std::string vyxcomm(std::string& text, int dbnum, int& dbnum_out, std::string& msg,
                    status_text* status, const abort_button& abort, directive_outcome* outcome) {
    directive_call call;
    // Presets kept for no statement when the caller holds none.
    statement_parm_values unheld_presets;
    call.parm_presets = outcome && outcome->parm_presets ? outcome->parm_presets : &unheld_presets;
    // A caller that keeps no answers gives its directives none to read.
    const statement_answers no_answers;
    call.answers = outcome && outcome->answers ? outcome->answers : &no_answers;
    call.result_window = outcome ? outcome->result_window : nullptr;
    std::string err;
    try {
        err = interpret(text, dbnum, dbnum_out, msg, status, abort, call);
    } catch (const std::exception& e) {
        err = std::string("Error interpretting command: ") + e.what();
    }
    if (outcome && call.export_set_up) outcome->export_set_up = std::move(call.exports);
    if (outcome && err.empty()) outcome->include_file = std::move(call.include_file);
    if (outcome && call.layout_file) outcome->layout_file = std::move(call.layout_file);
    return err;
}

std::string guarded_handler(const std::function<std::string(directive_call&)>& handler,
                            directive_call& call) {
    try {
        return handler(call);
    } catch (const std::exception& e) {
        return std::string("Processing error: ") + e.what();
    }
}

std::string read_yes_no(const std::string& key, const std::string& value, bool& flag) {
    switch (list_index("YES,NO", value)) {
        case 1:
            flag = true;
            return "";
        case 2:
            flag = false;
            return "";
        default:
            return key + " is invalid. Specify one of: YES,NO";
    }
}

}  // namespace vyx
