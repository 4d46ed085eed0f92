// The parameter step of do_sql and the procedure calls of Run Procedure.
#include "exec/stmt_parms.h"

#include <algorithm>
#include <stdexcept>

#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/exec_hooks.h"
#include "exec/parm_lists.h"
#include "exec/sql_run.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

// Step 1: the markers of a procedure call (or, when asked, of any
// statement) take their descriptions and values from the call's parameters.
void take_defined_parms(sql_call& c, statement_parm_values& values) {
    c.parms.resize(static_cast<size_t>(c.num_parms) + 1);
    c.stmt->markers.resize(static_cast<size_t>(c.num_parms) + 1);
    for (int n = 1; n <= c.num_parms; ++n) {
        const proc_parm_rec& p = c.parms[static_cast<size_t>(n)];
        parm_desc_rec& d = c.stmt->markers[static_cast<size_t>(n)];
        d.sql_type = p.sql_type;
        d.col_size = p.col_size;
        d.digits = p.digits;
        d.io_type = p.io_type;
        values.set(n, p.value, p.is_null);
    }
}

// Step 5: the Enter Query Parameters dialog, on the rows of the caller's
// window (or rows of its own), each marker's type and size as the statement
// described it; a value the PARMS presets gave shows as typed. False when
// the call stops.
bool ask_for_values(sql_run& r, statement_parm_values& values, bool had_presets) {
    sql_call& c = r.c;
    parms_request ask;
    ask.dbnum = c.dbnum;
    ask.from_run = c.parms_from_run;
    ask.from_pipeline = true;
    if (c.parms_shown) ask.rows = *c.parms_shown;
    ask.rows.resize(static_cast<size_t>(c.num_parms));
    ask.marker_types.clear();
    for (int n = 1; n <= c.num_parms; ++n) {
        const auto i = static_cast<size_t>(n);
        parm_row& row = ask.rows[i - 1];
        const parm_desc_rec& d = c.stmt->markers[i];
        row.kind = d.type_text;
        row.size = d.col_size;
        ask.marker_types.push_back(d.sql_type);
        const marker_value& m = values[n];
        if (had_presets && m.given)
            row.value = (m.from_file ? file_value_marker : std::string()) + m.value;
    }
    if (odbc_hooks().cancel_hideform) odbc_hooks().cancel_hideform();
    parms_reply answer = exec_hooks().parms_dialog ? exec_hooks().parms_dialog(ask) : parms_reply{};
    if (answer.closed == parms_answer::not_shown) {
        // Nobody can enter the values (batch mode, no window): the step fails.
        c.ok = false;
        c.msg = "SQL cancelled";
        return false;
    }
    // What was typed stays with the window's rows, also after Cancel (a
    // reply without rows leaves them as they were shown).
    if (answer.rows.empty()) answer.rows = ask.rows;
    answer.rows.resize(static_cast<size_t>(c.num_parms));
    if (c.parms_shown) *c.parms_shown = answer.rows;
    if (answer.closed == parms_answer::cancelled) {
        c.msg = "SQL cancelled";
        return false;
    }
    if (odbc_hooks().cancel_reshow)
        odbc_hooks().cancel_reshow(c.dbnum, c.stmt->target(), call_text(r));
    c.parms_given = true;
    for (int n = 1; n <= c.num_parms; ++n)
        values.set_typed(n, answer.rows[static_cast<size_t>(n) - 1].value);
    return true;
}

// Step 6: the PARMS presets' directions and types.
void apply_presets(sql_run& r, const statement_parm_values& values) {
    for (int n = 1; n <= r.c.num_parms; ++n) {
        const auto i = static_cast<size_t>(n);
        const marker_value& m = values[n];
        const parm_dir dir = m.dir == parm_dir::unknown ? parm_dir::in : m.dir;
        parm_desc_rec& d = r.c.stmt->markers[i];
        proc_parm_rec& p = r.c.parms[i];
        d.io_type = dir;
        p.io_type = dir;
        if (dir != parm_dir::in) r.outputs_wanted = true;
        if (m.type.empty()) continue;
        std::int16_t type = 0, digits = 0;
        std::int32_t size = 0;
        parse_type_spec(r.group, m.type, type, size, digits);
        p.sql_type = type;
        p.col_size = size;
        p.digits = digits;
        d.sql_type = type;
        if (size > 0) d.col_size = size;
        d.digits = digits;
    }
}

}  // namespace

bool bind_statement_parms(sql_run& r) {
    sql_call& c = r.c;
    statement_parm_values& values = r.values();
    // The call keeps its statement's count: the window it shows rows in
    // and its caller read it there.
    c.num_parms = c.stmt->num_parms;
    const int count = c.num_parms;
    if (c.proc_call || c.bind_defined_parms)
        take_defined_parms(c, values);
    else
        c.parms.assign(static_cast<size_t>(count) + 1, proc_parm_rec{});
    c.stmt->markers.resize(static_cast<size_t>(count) + 1);
    if (!c.proc_call && count > 0 && !c.parms_given) {
        // Presets stand for a statement only when they give every marker.
        const bool had_presets = values.preset();
        for (int n = 1; n <= count && values.preset(); ++n)
            if (!values[n].given) values.end_preset();
        if (!values.preset() && !ask_for_values(r, values, had_presets)) return false;
    }
    // The binding takes the presets: the statements after it have none.
    const bool presets = values.preset();
    if (presets) apply_presets(r, values);
    values.end_preset();
    for (int n = 1; n <= count; ++n) {
        proc_parm_rec& p = c.parms[static_cast<size_t>(n)];
        const marker_value& m = values[n];
        p.value = m.value;
        p.is_null = m.is_null;
        // Only a preset that its caller marked as a file is sent as one.
        p.from_file = presets && m.from_file;
    }
    values.clear_file_marks();
    c.parm_texts = values.texts(count);
    // Values bound now are checked: a text is never sent as the number 0.
    std::string err = bind_parameters(c.dbnum, *c.stmt, count, c.parms, c.proc_call,
                                      !equals_literal(r.mode, "LI"), c.fetch.unicode);
    if (!err.empty()) {
        c.ok = false;
        c.msg = err;
        return false;
    }
    return true;
}

void collect_output_parms(sql_run& r) {
    if (!r.c.stmt) return;
    statement& st = *r.c.stmt;
    const int count = static_cast<int>(r.c.parms.size()) - 1;
    if (r.c.proc_call) {
        get_output_parms(st, r.c.parms, count);
        return;
    }
    if (!r.outputs_wanted) return;
    get_output_parms(st, r.c.parms, count);
    if (r.c.answers) r.c.answers->keep_returned(r.c.parms);
    for (int n = 1; n <= count; ++n) {
        if (static_cast<size_t>(n) < st.markers.size() &&
            st.markers[static_cast<size_t>(n)].io_type == parm_dir::in)
            continue;
        std::string v = r.c.parms[static_cast<size_t>(n)].value;
        if (r.c.fetch.display_nul_blank) std::replace(v.begin(), v.end(), '\0', ' ');
        r.c.out_parms = append_sep(
            r.c.out_parms, "parmno=" + std::to_string(n) + " value=" + rtrim_blanks(v), crlf);
    }
}

std::string proc_call_text(proc_call_form form, bool has_return, const std::string& name,
                           int markers) {
    std::string list;
    for (int i = 1; i <= markers; ++i) list += i < markers ? "?," : "?";
    switch (form) {
        case proc_call_form::call_statement:
            // PostgreSQL wants the parentheses even without arguments.
            return "CALL " + name + " (" + list + ")";
        case proc_call_form::select_value:
            return "SELECT " + name + " (" + list + ")";
        case proc_call_form::escape:
            break;
    }
    std::string text = (has_return ? "{ ?=call " : "{ call ") + name;
    if (markers > 0) text += " (" + list + ")";
    return text + " }";
}

std::string proc_call_text(const proc_call& call, int count) {
    return proc_call_text(call.form, call.has_return, call.call_name,
                          count - (call.has_return ? 1 : 0));
}

namespace {

// The parameter that carries the routine's value: the escape's "?=" is
// parameter 1, a selected function value comes after the arguments.
int return_parm(const proc_call& call, int count) {
    if (!call.has_return || count < 1) return 0;
    return call.form == proc_call_form::select_value ? count : 1;
}

}  // namespace

std::string do_proc(const proc_call& call, int dbnum, parm_list& parms, int count,
                    status_text* status, const abort_button& abort, double* secs) {
    if (debug_on) write_debug("do_proc", "---------->", call.call_name);
    std::string result;
    if (parms.empty()) parms.resize(1);
    count = std::clamp(count, 0, static_cast<int>(parms.size()) - 1);
    try {
        // The grid reads "RC" back as kind 0; the value is bound as output.
        const int rc_parm = return_parm(call, count);
        if (rc_parm > 0) parms[static_cast<size_t>(rc_parm)].io_type = parm_dir::return_value;
        const bool selected = call.form == proc_call_form::select_value;
        platform::grid_model value_grid;
        sql_call c = new_sql_call(dbnum, proc_call_text(call, count), selected ? "Y" : "S",
                                  max_rows, fetch_rows);
        c.proc_call = true;
        c.parms.assign(parms.begin(), parms.begin() + count + 1);
        c.proc_title = call.title_name;
        c.status = status;
        c.abort = abort;
        c.no_async = true;
        c.lob_files = !selected;
        c.keep_open_allowed = !selected;
        if (selected) c.grid = &value_grid;
        do_sql(c);
        if (secs) *secs = c.secs;
        // The values the call returned come back into the caller's list.
        for (int i = 1; i <= count && static_cast<size_t>(i) < c.parms.size(); ++i)
            parms[static_cast<size_t>(i)] = c.parms[static_cast<size_t>(i)];
        result = c.msg;
        if (!c.diag.error.empty() || !c.ok) {
            if (status) status->set_text(result);
            return result;
        }
        if (selected) {
            result = "Procedure executed OK";
            if (rc_parm > 0) {
                proc_parm_rec& p = parms[static_cast<size_t>(rc_parm)];
                const bool has_value = value_grid.row_count() >= 1 && value_grid.col_count() >= 1;
                p.value = has_value ? std::string(value_grid.cell(1, 1)) : std::string();
                p.is_null = !has_value || p.value == c.fetch.null_text;
                if (p.is_null) p.value = "(null)";
            }
        }
        if (debug_on) {
            std::string line;
            for (int i = 1; i <= count; ++i) {
                const proc_parm_rec& p = parms[static_cast<size_t>(i)];
                line += "ptype=" + std::to_string(static_cast<int>(p.io_type)) +
                        " disp=" + p.type_text + " len=" + std::to_string(p.col_size) +
                        " val=" + left_chars(p.value, 50) + ";";
            }
            write_debug("do_proc", line);
        }
    } catch (const std::exception& e) {
        report_error("do_proc", e);
        result = e.what();
    }
    current_host().restore_cursor();
    return result;
}

void parse_type_spec(int group, const std::string& type_text, std::int16_t& sql_type,
                     std::int32_t& col_size, std::int16_t& digits) {
    std::string name = type_text, size_text, digits_text;
    std::size_t open = type_text.find('(');
    if (open != std::string::npos) {
        name = type_text.substr(0, open);
        std::string rest = type_text.substr(open + 1);
        if (!rest.empty() && rest.back() == ')') rest.pop_back();
        std::size_t comma = rest.find(',');
        size_text = rest.substr(0, comma);
        if (comma != std::string::npos) digits_text = rest.substr(comma + 1);
    }
    sql_type = col_type_rev(group, trim(name), false);
    col_size = static_cast<std::int32_t>(numeric_value(size_text));
    digits = static_cast<std::int16_t>(numeric_value(digits_text));
}

std::string proc_parm_type_name(parm_dir code) {
    static const char* const names[] = {"UNKNOWN", "IN", "INOUT", "RESULT", "OUT", "RC"};
    const int n = static_cast<int>(code);
    if (n >= 0 && n <= 5) return names[n];
    return "? (" + std::to_string(n) + ")";
}

parm_dir proc_parm_type_num(const std::string& word) {
    static const std::pair<const char*, parm_dir> words[] = {{"IN", parm_dir::in},
                                                             {"INOUT", parm_dir::in_out},
                                                             {"RESULT", parm_dir::result_column},
                                                             {"OUT", parm_dir::out}};
    const std::string w = to_upper(word);
    for (const auto& [name, dir] : words)
        if (w == name) return dir;
    return parm_dir::unknown;
}

}  // namespace vyx
