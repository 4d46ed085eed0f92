/*
 * Has the DBMS explain one SQL statement and passes the plan on to be shown. do_expl chooses a
 * template and an explain id by DBMS type, do_expl_replace fills in the placeholders, and the
 * statement runs through execute_direct or, as a procedure call with parameter markers, through
 * run_explain_call. Both hand back text, where empty means success, except on type "E", whose text
 * is the plan itself. Connection and profile data come from the shared tables conns and prof_hdr.
 */
#include "sqlwin/explain.h"

#include <stdexcept>

#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "connect/session.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/history_entry.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "exec/query_runners.h"
#include "exec/user_parms.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "sqltext/ident_quote.h"
#include "sqlwin/sqlwin_state.h"

namespace vyx {
namespace {

void say(status_text* status, const std::string& text) {
    if (status) status->set_text(text);
}

// Indexes the table without a check, so callers first make sure that has_profile is true.
const prof_header& profile_of(int dbnum) {
    return prof_hdr[static_cast<std::size_t>(conns[dbnum].profile_group)];
}

bool has_profile(int dbnum) {
    return valid_group(conns[dbnum].profile_group);
}

std::string replace_each(std::string text, const std::string& from, const std::string& to) {
    return replace_all(std::move(text), from, to);
}

// Keeps the digits only: a time of 14:07:09 ends the stamp with 140709, and the whole stamp has 14
// digits.
std::string now_stamp() {
    const std::string t = format_date_time(now());  // yyyy-mm-dd hh:mm:ss
    std::string digits;
    for (char c : t)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// The first cell of a one-value query; "" when it has no row.
std::string first_cell(int dbnum, const std::string& sql, status_text* status,
                       const abort_button& abort) {
    const query_answer answer = disp_colinfo_array(dbnum, sql, status, abort, true);
    return answer.has_first() ? answer.cell(1, 1) : "";
}

// The procedure-call form: parameters from the profile, the call through
// do_sql without result display, the outcome from its output parameters.
std::string run_explain_call(int dbnum, const std::string& call, const std::string& sql,
                             const std::string& explain_id, const std::string& plan_table,
                             status_text* status, const abort_button& abort) {
    // A profile exists here: do_expl takes this path only for a template with "?", and its
    // built-in templates have none.
    const prof_header& h = profile_of(dbnum);
    // The call's own presets: the profile's directions, types and values.
    statement_parm_values values;
    values.begin_preset(true);
    int rc_parm = 0, err_parm = 0;
    // Parameters count from 1, matching the markers of the call. One without a definition keeps
    // the unknown direction and is not marked as given.
    for (int n = 1; n <= max_explain_values; ++n) {
        marker_value& m = values.at(n);
        m.dir = parm_dir::unknown;
        const std::string def = h.explain_values[static_cast<std::size_t>(n)];
        if (def.empty()) continue;
        const expl_parm_def p = parse_expl_parm(def);
        m.dir = p.direction;
        m.type = p.data_type;
        m.given = true;
        // Placeholders are replaced in the value alone, after the definition has been split, so
        // commas in the SQL text cannot disturb the parsing.
        m.value = do_expl_replace(dbnum, p.value, sql, explain_id, plan_table);
        if (p.role == "<rc>") rc_parm = n;
        if (p.role == "<errtext>") err_parm = n;
    }
    sql_call c = new_sql_call(dbnum, call, "N", max_rows, fetch_rows);
    c.status = status;
    c.abort = abort;
    c.parms_given = true;
    // c keeps a pointer to the local values, which therefore have to outlive the do_sql call.
    c.parm_values = &values;
    do_sql(c);
    auto returned = [&c](int n) -> std::string {
        // c.parms may hold fewer entries than the profile defines; a parameter beyond its end
        // reads as "".
        if (n < 1 || static_cast<std::size_t>(n) >= c.parms.size()) return "";
        return c.parms[static_cast<std::size_t>(n)].value;
    };
    const std::string rc = rc_parm ? returned(rc_parm) : "";
    // A procedure that also returns rows (PostgreSQL's functions always
    // do) has still run: its rows are not wanted here.
    const bool ran = c.ok || c.msg == result_set_refused;
    // Without an "<rc>" parameter rc is "", which counts as success once the call has run.
    return expl_call_outcome(ran, c.msg, rc, err_parm ? returned(err_parm) : "");
}

}  // namespace

std::string do_expl_replace(int dbnum, const std::string& templ, const std::string& sql,
                            const std::string& explain_id, const std::string& plan_table) {
    // Each step searches the text that the steps before it produced, so the order matters: a
    // "<user>" within the SQL is replaced as well, as "<sql>" is filled in first.
    std::string t = templ;
    t = replace_each(t, "<sql>", sql);
    t = replace_each(t, "<id>", explain_id);
    t = replace_each(t, "<plantab>", plan_table);
    t = replace_each(t, "<queryno>", explain_id);
    t = replace_each(t, "<user>", valid_dbnum(dbnum) ? conns[dbnum].db_user : "");
    t = replace_each(t, "<schema>", get_schema_parm_value(dbnum, exp390_schema));
    return t;
}

std::string explain_query(int dbnum, const std::string& sql) {
    if (!valid_dbnum(dbnum)) return "";
    const std::string& type = conns[dbnum].dbms_type;
    if (type == "R" || type == "Y") return "explain " + sql;
    if (type != "P") return "";
    // The plan comes back as rows, so there is no id or plan table: "<id>", "<queryno>" and
    // "<plantab>" become empty in the template.
    if (has_profile(dbnum) && !profile_of(dbnum).explain_sql.empty())
        return trim(do_expl_replace(dbnum, profile_of(dbnum).explain_sql, sql, "", ""));
    return "explain " + sql;
}

bool explain_available(int dbnum) {
    if (!conn_in_use(dbnum)) return false;
    const conn_info& c = conns[dbnum];
    if (c.dbms_type == "R" || c.dbms_type == "Y" || c.dbms_type == "P" || c.is_mssyb) return true;
    // For the remaining types the plan has to be read back with queries from the profile, so a
    // profile without them is not enough.
    return has_profile(dbnum) && profile_of(dbnum).explain_query_count > 0;
}

// Splits at the first two commas only and leaves the rest to the value, which may contain commas.
// Example: "out,integer,0,<rc>" first gives "out", "integer" and "0,<rc>"; the known role at the
// end is then cut off, leaving the value "0".
expl_parm_def parse_expl_parm(const std::string& definition) {
    expl_parm_def p;
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (parts.size() < 3) {
        std::size_t comma = definition.find(',', pos);
        if (comma == std::string::npos || parts.size() == 2) {
            parts.push_back(definition.substr(pos));
            break;
        }
        parts.push_back(definition.substr(pos, comma - pos));
        pos = comma + 1;
    }
    // A fourth part, the role, follows the value's last comma.
    std::string value = parts.size() > 2 ? parts[2] : "";
    // Only a known role is cut off. In "in,char,a,b" the last piece "b" is none, so the value
    // stays "a,b".
    std::size_t last = value.rfind(',');
    if (last != std::string::npos) {
        std::string role = to_lower(trim(value.substr(last + 1)));
        if (role == "<rc>" || role == "<errtext>") {
            p.role = role;
            value = value.substr(0, last);
        }
    }
    // The loop stores at least one part even for an empty definition, so parts[0] exists.
    const std::string dir = to_lower(trim(parts[0]));
    p.direction = dir == "out" ? parm_dir::out : dir == "inout" ? parm_dir::in_out : parm_dir::in;
    p.data_type = parts.size() > 1 ? trim(parts[1]) : "";
    p.value = value;
    return p;
}

std::string expl_call_outcome(bool call_ok, const std::string& call_msg, const std::string& rc,
                              const std::string& errtext) {
    // A call that did not run is judged by its own message, and its output parameters are not
    // looked at.
    if (!call_ok) return call_msg.empty() ? "The explain call failed" : call_msg;
    const std::string code = trim(rc);
    if (!code.empty() && numeric_value(code) != 0) {
        const std::string why = trim(errtext);
        // The procedure's own text is preferred. With return code 8 and a blank text the result is
        // "The explain call failed with return code 8".
        return why.empty() ? "The explain call failed with return code " + code : why;
    }
    return "";
}

std::string do_expl(int dbnum, std::string& sql, status_text* status, const abort_button& abort,
                    sql_hist_entry* entry) {
    if (!conn_in_use(dbnum)) return "";
    // Stands in when the caller gives no history entry, so the code below can set the explain id
    // without testing for null.
    sql_hist_entry unlinked;
    sql_hist_entry& explained = entry ? *entry : unlinked;
    const std::string type = conns[dbnum].dbms_type;
    std::string templ = has_profile(dbnum) ? profile_of(dbnum).explain_sql : "";
    std::string explain_id, plan_table;
    if (type == "O") {
        explain_id = "vyx" + now_stamp();
        // Recorded before the statement runs, as the plan is written under this id and found by it
        // later.
        explained.expl = explain_id;
        if (templ.empty()) templ = "explain plan set statement_id='<id>' for <sql>";
    } else if (type == "3" || type == "D") {
        if (templ.empty()) templ = "explain plan set queryno=<queryno> for <sql>";
        // The configured query number, not a new one. The history entry instead receives the
        // newest timestamp, read after the explain.
        explain_id = exp390_qno;
    } else if (type == "E") {
        // Has to be on before the statement runs, as the plan arrives among its messages. It is
        // switched off again once the text has been shown.
        std::string err = execute_direct(dbnum, "set showplan on", false, true, true);
        if (!err.empty()) {
            msgbox("Error switching on showplan" + crlf + err, msg_icon::error);
            return "";
        }
    } else if (type == "C") {
        if (idms_plan_table.empty() || idms_code_table.empty()) {
            msgbox(
                "Before you can use this feature, you must configure VYX with the name of the "
                "ACCESS_PLAN and ACCESS_CODE tables to be used");
            if (sqlwin_hooks().open_options_window)
                sqlwin_hooks().open_options_window(dbnum, "explain");
            return "";
        }
        const std::string top =
            first_cell(dbnum,
                       "select max(SECTION) from " +
                           quote_typed_table(user_naming_rules(), dbnum, idms_plan_table),
                       status, abort);
        const double highest = is_numeric_text(top) ? numeric_value(top) : -1;
        // The next section number: a highest section of 41 gives 42. An empty or non-numeric
        // answer counts as -1 and gives 0, and 32767 starts over at 0.
        const int number = highest == 32767 ? 0 : static_cast<int>(highest) + 1;
        explain_id = std::to_string(number);
        explained.expl = explain_id;
        plan_table = idms_plan_table;
        if (templ.empty())
            templ = "explain statement <sql> statement number <id> into table <plantab>";
        // The statement goes into this template as a string literal, so it is flattened and quoted
        // first. sql is a reference, so the caller sees the rewritten text.
        sql = quote_literal(dbnum, flatten_text(sql, 0));
    } else {
        msgbox(explain_not_available);
        return "";
    }
    // Done before the template is filled in, so user parameters are replaced in the statement but
    // not in the template's own text.
    if (parms_on) sql = subst_user_parms(sql);
    const std::string stmt = trim(do_expl_replace(dbnum, templ, sql, explain_id, plan_table));
    say(status, "Explaining SQL...");
    std::string msg;
    // Looks for "?" in the template and not in the filled-in statement, as a marker in the
    // explained SQL must not select the call form.
    if (templ.find('?') != std::string::npos && !stmt.empty() && stmt[0] == '{')
        msg = run_explain_call(dbnum, stmt, sql, explain_id, plan_table, status, abort);
    else
        msg = execute_direct(dbnum, stmt, false, true, true);
    current_host().restore_cursor();
    if (type == "E") {
        const std::string text = clean_explain_text(msg);
        if (hooks().show_text)
            hooks().show_text(text, "Explain Plan", false);
        else
            msgbox(text);
        execute_direct(dbnum, "set showplan off", false, true, true);
        say(status, "SQL Explained");
        return "";
    }
    if (!msg.empty()) {
        say(status, msg);
        return msg;
    }
    say(status, "SQL Explained");
    // A named object, because the schema has to stay switched until the function returns: the
    // table names below are unqualified, and the Explain window is opened under it too.
    const db2_user_schema user_schema(dbnum);
    std::string stamp;
    if (type == "3")
        stamp = first_cell(dbnum, "select max(timestamp) from PLAN_TABLE", status, abort);
    if (type == "D")
        stamp = first_cell(dbnum, "select max(EXPLAIN_TIME) from EXPLAIN_INSTANCE", status, abort);
    // The newest timestamp is taken as that of the plan just written. When none was read, the
    // entry keeps the id it has.
    if (!stamp.empty()) explained.expl = stamp;
    if (sqlwin_hooks().explain_window) {
        say(status, "Showing Explain window");
        sqlwin_hooks().explain_window(dbnum, explained);
    }
    return "SQL Explained";
}

db2_user_schema::db2_user_schema(int dbnum) : dbnum_(dbnum) {
    // schema_ stays empty for other connections, which tells the destructor that there is nothing
    // to set back.
    if (!conn_in_use(dbnum) || conns[dbnum].dbms_type != "D") return;
    schema_ = get_db2_current_schema(dbnum);
    if (!schema_.empty()) set_current_schema(dbnum, "");
}

db2_user_schema::~db2_user_schema() {
    if (schema_.empty()) return;
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    // A failure is only traced.
    try {
        set_current_schema(dbnum_, schema_);
    } catch (const std::exception& e) {
        trace_error("set_current_schema", e.what());
    }
}

}  // namespace vyx
