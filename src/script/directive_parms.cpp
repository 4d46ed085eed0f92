// The parameter directives: QUERYPARM and SETPARM (user-defined
// parameters) and PARMS (presets for the next statement's markers).
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/batch_log.h"
#include "core/encodings.h"
#include "core/splitters.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/exec_hooks.h"
#include "exec/parm_lists.h"
#include "exec/user_parms.h"
#include "script/directive_handlers.h"
#include "script/directive_interp.h"
#include "script/script_vars.h"
#include "sqltext/sql_format.h"

namespace vyx {
namespace {

enum queryparm_parm { q_parm = 1, q_desc, q_pwd, q_select, q_value };
enum setparm_parm { sp_parm = 1, sp_value };
enum parms_parm { pm_parmno = 1, pm_value, pm_dtype, pm_ptype };

const std::string parms_not_enabled =
    "Parameters have not been enabled. Click on Tools > Parameters (in the Run SQL window) to "
    "do this";
constexpr std::size_t max_asked = 10;
const std::string masked_value = "******";
// The highest marker a PARMS directive names: the statement layer counts
// markers in 16 bits (ten kept free above it, as the marker lists once
// grew by ten).
constexpr int max_parmno = 32767 - 10;

// The index of the user parameter of that name (exact case), appended with
// the description given when absent. added tells whether it was.
int find_or_add_parm(const std::string& name, const std::string& desc, bool& added) {
    if (user_parms.empty()) user_parms.resize(1);
    for (int i = 1; i <= user_parm_count && static_cast<std::size_t>(i) < user_parms.size(); ++i)
        if (user_parms[static_cast<std::size_t>(i)].name == name) {
            added = false;
            return i;
        }
    user_parm p;
    p.name = name;
    p.desc = desc;
    user_parms.resize(static_cast<std::size_t>(user_parm_count) + 1);
    user_parms.push_back(std::move(p));
    added = true;
    return ++user_parm_count;
}

user_parm& parm_at(int index) {
    if (index < 1) throw std::runtime_error("a VALUE or another key stands before its PARM");
    return user_parms[static_cast<std::size_t>(index)];
}

// "Parameter " name " set to: " value on one line (a password as six "*").
void log_value_set(const std::string& name, const std::string& value, bool password) {
    write_batch_log(
        "Parameter " + name + " set to: " + (password ? masked_value : flatten_text(value, 50)),
        "");
}

// The "set to" lines of a directive, written once every pair is in, so
// that a later PWD pair still masks its parameter's value.
struct value_log {
    std::vector<std::pair<int, std::string>> pending;
    void flush() {
        for (const auto& [index, value] : pending) {
            const user_parm& p = user_parms[static_cast<std::size_t>(index)];
            log_value_set(p.name, value, p.pwd);
        }
    }
};

// The value of a VALUE pair with its script variables replaced; in batch
// mode a value that held a variable is logged.
std::string substituted(const directive_call& call, const std::string& value, int index,
                        value_log& log) {
    bool replaced = false;
    std::string v = subst_script_vars(call.dbnum, *call.answers, value, replaced);
    if (batch_mode && replaced) log.pending.emplace_back(index, v);
    return v;
}

// Batch mode has nobody to answer the parameter dialog: the values given
// stand, and a parameter without one fails the directive.
std::string answer_in_batch(const std::vector<int>& asked) {
    for (int index : asked) {
        const user_parm& p = user_parms[static_cast<std::size_t>(index)];
        if (p.value.empty())
            return "Parameter " + p.name + " has no value, and batch mode cannot ask for one";
    }
    write_batch_log("Parameter query not shown in batch mode: the values given are used", "");
    return "";
}

std::string ask_user(int dbnum, const std::vector<int>& asked) {
    parms_request ask;
    ask.dbnum = dbnum;
    for (int index : asked) {
        const user_parm& p = user_parms[static_cast<std::size_t>(index)];
        parm_row& row = ask.rows.emplace_back();
        row.caption = p.desc;
        row.value = p.value;
        row.kind = p.pwd ? "pwd" : "";
        row.select = p.select;
    }
    const parms_reply answer =
        exec_hooks().parms_dialog ? exec_hooks().parms_dialog(ask) : parms_reply{};
    if (answer.closed == parms_answer::not_shown) return "The parameter dialog is not available";
    if (answer.closed == parms_answer::cancelled) return "Cancel was selected on parameter query";
    for (std::size_t k = 0; k < asked.size() && k < answer.rows.size(); ++k)
        user_parms[static_cast<std::size_t>(asked[k])].value = answer.rows[k].value;
    return "";
}

// True when the user parameter of that name is a password.
bool parm_is_password(const std::string& name) {
    for (int i = 1; i <= user_parm_count && static_cast<std::size_t>(i) < user_parms.size(); ++i) {
        const user_parm& p = user_parms[static_cast<std::size_t>(i)];
        if (p.name == name) return p.pwd;
    }
    return false;
}

// Every password parameter's value is a secret from here on.
void note_password_values() {
    for (const user_parm& p : user_parms)
        if (p.pwd) note_secret(p.value);
}

}  // namespace

void note_directive_secrets(const std::string& text) {
    std::string body = trim(text.size() > 5 ? text.substr(5) : std::string());
    if (!body.empty() && body.back() == ';') body.pop_back();
    const std::size_t comma = body.find(',');
    if (comma == std::string::npos) return;
    const std::string name = to_upper(trim(body.substr(0, comma)));
    const bool queryparm = name == "QUERYPARM";
    if (!queryparm && name != "SETPARM") return;
    const directive_fn fn = queryparm ? directive_fn::queryparm : directive_fn::setparm;
    std::vector<directive_pair> pairs;
    if (!read_directive_pairs(fn, name, body.substr(comma + 1), pairs).empty()) return;
    const int parm_key = queryparm ? static_cast<int>(q_parm) : static_cast<int>(sp_parm);
    const int value_key = queryparm ? static_cast<int>(q_value) : static_cast<int>(sp_value);
    // One group per PARM pair: its VALUE is a password when the parameter
    // is one already or a PWD pair of the group says so.
    bool pwd = false;
    std::vector<std::string> values;
    const auto close_group = [&] {
        if (pwd)
            for (const std::string& v : values) note_secret(v);
        values.clear();
    };
    for (const directive_pair& pair : pairs) {
        if (pair.parm == parm_key) {
            close_group();
            pwd = parm_is_password(pair.value);
        } else if (pair.parm == value_key) {
            values.push_back(pair.value);
        } else if (queryparm && pair.parm == q_pwd) {
            pwd = !pair.value.empty() && (pair.value[0] == 'y' || pair.value[0] == 'Y');
        }
    }
    close_group();
}

std::string directive_queryparm(directive_call& call) {
    if (!batch_mode && !parms_on) return parms_not_enabled;
    user_parms_dirty = true;
    std::vector<int> asked;
    int current = 0;
    value_log log;
    for (const directive_pair& pair : call.pairs) {
        if (pair.parm == q_parm) {
            if (asked.size() == max_asked)
                throw std::runtime_error("at most 10 parameters can be asked for at once");
            bool added = false;
            current = find_or_add_parm(pair.value, pair.value, added);
            parm_at(current).select.clear();
            asked.push_back(current);
            continue;
        }
        user_parm& p = parm_at(current);
        switch (pair.parm) {
            case q_desc:
                p.desc = pair.value;
                break;
            case q_pwd:
                p.pwd = !pair.value.empty() && (pair.value[0] == 'y' || pair.value[0] == 'Y');
                break;
            case q_select:
                p.select = pair.value;
                break;
            case q_value:
                p.value = substituted(call, pair.value, current, log);
                break;
            default:
                break;
        }
    }
    note_password_values();
    log.flush();
    const std::string err = batch_mode ? answer_in_batch(asked) : ask_user(call.dbnum, asked);
    note_password_values();
    return err;
}

std::string directive_setparm(directive_call& call) {
    if (!batch_mode && !parms_on) return parms_not_enabled;
    int current = 0;
    value_log log;
    for (const directive_pair& pair : call.pairs) {
        if (pair.parm == sp_parm) {
            bool added = false;
            current = find_or_add_parm(pair.value, "", added);
            if (added) user_parms_dirty = true;
        } else if (pair.parm == sp_value) {
            // A new value is kept for the next run like a new parameter.
            parm_at(current).value = substituted(call, pair.value, current, log);
            user_parms_dirty = true;
        }
    }
    note_password_values();
    log.flush();
    return "";
}

std::string directive_parms(directive_call& call) {
    statement_parm_values& presets = *call.parm_presets;
    int marker = 0;
    std::string recorded;
    for (const directive_pair& pair : call.pairs) {
        if (pair.parm == pm_parmno) {
            marker = val_long(pair.value);
            if (marker < 1 || marker > max_parmno)
                throw std::runtime_error("PARMNO " + pair.value + " is out of range");
            presets.begin_preset(false);
            // A marker named first now starts as an input, as the others
            // did.
            marker_value& m = presets.at(marker);
            if (m.dir == parm_dir::unknown) m.dir = parm_dir::in;
            continue;
        }
        if (marker < 1) throw std::runtime_error("a VALUE or another key stands before its PARMNO");
        switch (pair.parm) {
            case pm_value: {
                const std::string written = decode_parms_value(pair.value);
                bool replaced = false;
                const std::string value =
                    subst_script_vars(call.dbnum, *call.answers, written, replaced);
                // "<vyxfile>" and a path: the file's content is the value.
                if (is_vyxfile(value)) {
                    presets.preset_file(marker, get_vyxfile_name(value));
                    break;
                }
                presets.set_typed(marker, value);
                if (batch_mode && replaced)
                    log_value_set(std::to_string(marker), presets[marker].value, false);
                presets.at(marker).given = true;
                break;
            }
            case pm_dtype:
                presets.at(marker).type = pair.value;
                break;
            case pm_ptype: {
                marker_value& m = presets.at(marker);
                const std::string kind = to_lower(pair.value);
                if (kind == "out") {
                    m.dir = parm_dir::out;
                    m.given = true;
                } else if (kind == "inout") {
                    m.dir = parm_dir::in_out;
                } else if (kind == "in") {
                    m.dir = parm_dir::in;
                } else {
                    recorded = "PTYPE " + pair.value + " is not valid. Must be one of in,inout,out";
                }
                break;
            }
            default:
                break;
        }
    }
    if (marker > 0) {
        const marker_value& m = presets[marker];
        if (!m.given && (m.dir == parm_dir::in || m.dir == parm_dir::in_out))
            return "VALUE must be specified for parameter " + std::to_string(marker);
    }
    return recorded;
}

}  // namespace vyx
