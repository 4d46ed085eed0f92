/*
 * Looks up a stored procedure's parameters, checks and defaults their values, and turns them into
 * a call script or a run. get_proc_info settles the call form first, since lookup_by_catalog reads
 * it, then fills a parm_list whose slot 0 is a placeholder, so parameter n sits at index n. The
 * description is kept in the shared proc_cache, while values live only in the caller's list. From
 * there gen_proc_script writes the list out as directive lines, or run_procedure passes it to
 * do_proc and records the run. proc_hist_parms and proc_hist_restore turn the values into one
 * history string and back.
 */
#include "proctools/proc_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "catalog/sysq_run.h"
#include "catalog/system_query.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "core/utf8.h"
#include "exec/history_file.h"
#include "exec/internal_query.h"
#include "exec/parm_lists.h"
#include "exec/stmt_parms.h"
#include "odbc/fetch.h"
#include "odbc/parameters.h"
#include "odbc/proc_cols.h"
#include "odbc/type_codes.h"
#include "odbc/value_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

// The history keeps "|" between values, so a "|" inside one travels as chr(4).
constexpr char hist_bar_stand_in = '\x04';

// The profile's parameter query: rows of name, kind word, type name,
// length, scale.
std::string lookup_by_profile(int dbnum, int group, const std::string& schema,
                              const std::string& name, status_text* status, parm_list& parms) {
    sysinfo_request r;
    r.queryno = prof_hdr[group].proc_query;
    r.dbnum = dbnum;
    r.dbgroup = group;
    r.creator = schema;
    r.name = name;
    r.ui.stat = status;
    std::string stat;
    const sysq_rows found = get_system_rows(r, stat);
    const int rows = std::max(0, static_cast<int>(found.row_count()));
    std::string err;
    // A query that ran but found nothing is no failure: err stays empty and the caller sees a list
    // without parameters. Any other status text with no rows is reported.
    if (rows == 0 && !stat.empty() && stat != "Query returned no data") {
        err = "Unable to get parameter info. " + stat;
        if (status) status->set_text(err);
    }
    // One slot more than the rows, because slot 0 stays blank; with no rows the list still has
    // size 1, not 0.
    parms.assign(static_cast<std::size_t>(rows) + 1, proc_parm_rec{});
    for (int i = 1; i <= rows; ++i) {
        proc_parm_rec& p = parms[static_cast<std::size_t>(i)];
        p.name = found.at(i, 1);
        p.io_type = proc_parm_type_num(found.at(i, 2));
        const std::string type_name = found.at(i, 3);
        p.col_size = static_cast<std::int32_t>(numeric_value(found.at(i, 4)));
        p.sql_type = col_type_rev(group, type_name, false);
        p.digits = static_cast<std::int16_t>(numeric_value(found.at(i, 5)));
        // Built from the size and digits stored just above, so it must come after both.
        p.type_text = get_type_text(type_name, p.col_size, p.digits);
    }
    return err;
}

// Fills parms from the driver's column list and sets call.has_return. call.form must already be
// set, because it decides whether the return value's row is moved to the end.
std::string lookup_by_catalog(int dbnum, const std::string& schema, const std::string& name,
                              proc_call& call, parm_list& parms) {
    // Only DBMS type "I" narrows the search by a catalog name; for the others it is passed empty.
    const std::string catalog = conns[dbnum].dbms_type == "I" ? conns[dbnum].proc_catalog : "";
    const proc_columns found = getODBCProcCols(dbnum, schema, name, catalog);
    parms.assign(static_cast<std::size_t>(found.count()) + 1, proc_parm_rec{});
    int n = 0;
    for (int row = 1; row <= found.count(); ++row) {
        const proc_col_texts& e = found.rows[static_cast<std::size_t>(row)];
        proc_parm_rec& p = parms[static_cast<std::size_t>(++n)];
        p.name = e[1];
        p.io_type = static_cast<parm_dir>(val_long(e[2]));
        p.sql_type = static_cast<std::int16_t>(val_long(e[3]));
        p.col_size = val_long(e[4]);
        p.type_text = e[5];
        p.digits = static_cast<std::int16_t>(val_long(e[6]));
        p.required = e[7];
    }
    // The driver lists a function's return value first: the escape binds it
    // to "?=", a selected value comes after the arguments.
    call.has_return = n > 0 && parms[1].io_type == parm_dir::return_value;
    // Moves slot 1 behind the arguments and leaves slot 0 alone: with n = 3, (return, a, b)
    // becomes (a, b, return). gen_proc_script relies on this when it drops the last row of a
    // selected value.
    if (call.has_return && call.form == proc_call_form::select_value)
        std::rotate(parms.begin() + 1, parms.begin() + 2, parms.begin() + n + 1);
    return "";
}

// The DBMS's own catalog tells a procedure from a function where the driver
// does not (psqlODBC lists both as functions): the call each one takes.
struct routine_forms {
    const char* dbms_type;
    const char* type_query;  // the routine's type, PROCEDURE first; schema and name
    proc_call_form procedure;
    proc_call_form function;
};
// Both queries take schema and name in that order. An empty schema turns into null and falls back
// to the session's current schema or database. The descending sort puts PROCEDURE before FUNCTION,
// so a name used for both is called as a procedure, as only the first row is read.
const routine_forms routine_form_list[] = {
    {"P",
     "select routine_type from information_schema.routines where routine_schema = "
     "coalesce(nullif(?, ''), current_schema()) and routine_name = ? order by 1 desc",
     proc_call_form::call_statement, proc_call_form::escape},
    {"Y",
     "select routine_type from information_schema.routines where routine_schema = "
     "coalesce(nullif(?, ''), database()) and routine_name = ? order by 1 desc",
     proc_call_form::escape, proc_call_form::select_value},
};

// err: why the catalog could not be asked ("" when it answered, whatever
// it answered).
proc_call_form routine_call_form(int dbnum, const std::string& schema, const std::string& name,
                                 std::string& err) {
    // A DBMS without an entry in the table leaves err empty and gets the escape form, so its
    // lookup can still be remembered by get_proc_info.
    err.clear();
    for (const routine_forms& f : routine_form_list) {
        if (conns[dbnum].dbms_type != f.dbms_type) continue;
        // Schema and name are bound as markers, not pasted into the query, so quotes in them need
        // no doubling.
        const statement_parm_values values({schema, name});
        internal_query q(dbnum, f.type_query, 1, 1000, nullptr, abort_button{}, &values);
        std::string type;
        // A failed query sets err, with a fixed text when the error itself is blank, so that the
        // caller can tell failure from an empty answer. A routine the catalog does not list leaves
        // type empty and ends in the escape form below.
        if (!q.ok())
            err = q.error().empty() ? std::string("Undiagnosed error") : q.error();
        else if (q.cols() >= 1 && q.next(err) == fetch_row)
            type = to_upper(q.cell(1, true));
        q.close("routine_call_form");
        if (type == "PROCEDURE") return f.procedure;
        if (type == "FUNCTION") return f.function;
        return proc_call_form::escape;
    }
    return proc_call_form::escape;
}

// A value the directive reader takes as it stands, or written so that it
// reads back exactly.
std::string script_value(const std::string& text) {
    if (typed_parm_is_null(text)) return "Null";
    // Written as an explicit pair of quotes; this return also guarantees that front() and back()
    // below have a character to look at.
    if (text.empty()) return "\"\"";
    // True when the text has no quote, parenthesis, semicolon, percent sign, tab or line break and
    // no blank at either end, so a comma is the only thing that could upset the directive. Then
    // plain double quotes are enough: a,b is written as "a,b".
    const bool only_commas = text.find_first_of("'\"();\r\n\t%") == std::string::npos &&
                             text.front() != ' ' && text.back() != ' ';
    if (only_commas && text.find(',') != std::string::npos) return "\"" + text + "\"";
    // All other texts get the quoting of gen_parms_line. The value is what follows ",value=",
    // which is 7 characters long, so this depends on that function writing exactly that key.
    const std::string line = gen_parms_line(1, text, "", "");
    return line.substr(line.find(",value=") + 7);
}

// Gives the type as name(size) or name(size,digits). The comma of the second form would end the
// dtype item of the directive, so that form is put in double quotes: a type named DECIMAL with
// size 10 and 2 digits becomes "DECIMAL(10,2)", while size 10 without digits stays DECIMAL(10).
std::string script_type(int group, const proc_parm_rec& p) {
    bool prefix = false;
    std::string t = col_type_name(group, p.sql_type, prefix) + "(" + std::to_string(p.col_size);
    if (p.digits > 0) t += "," + std::to_string(p.digits);
    t += ")";
    return t.find(',') == std::string::npos ? t : "\"" + t + "\"";
}

}  // namespace

// The blank entry has found = 0, which get_proc_info treats as a miss, so the next lookup asks
// again whatever its name.
void clear_proc_cache() {
    proc_cache = proc_parms_cache{};
}

proc_info get_proc_info(int dbnum, const std::string& schema, const std::string& name,
                        status_text* status, const abort_button& abort) {
    (void)abort;
    const int group = conns[dbnum].profile_group;
    // The profile must both switch its query on and name one; otherwise the driver's catalog is
    // asked.
    const bool by_profile = prof_hdr[group].use_proc_query && prof_hdr[group].proc_query > 0;
    // The unquoted name serves as cache key and window title; the quoted one made below goes into
    // the call.
    const std::string key = qualify_name(user_naming_rules(), dbnum, schema, name, false);
    if (debug_on)
        write_debug("get_proc_info", "---------->", schema, name,
                    prof_hdr[group].use_proc_query ? "True" : "False",
                    std::to_string(prof_hdr[group].proc_query));
    proc_info info;
    proc_parms_cache looked;
    // An entry with found below 1 never counts as a hit, so a procedure that was missing is looked
    // up again and is seen once it has been created.
    if (key != proc_cache.name || dbnum != proc_cache.dbnum || proc_cache.found < 1) {
        // The lookup fills an entry of its own, remembered once whole:
        // another window's lookup while this one waits remembers its own
        // procedure and leaves this one its own.
        looked.name = key;
        looked.dbnum = dbnum;
        proc_call& call = looked.call;
        call.call_name = qualify_name(user_naming_rules(), dbnum, schema, name, true);
        call.title_name = key;
        std::string form_err;
        // Must run before the parameter lookup, which reads call.form to place the return value.
        call.form = routine_call_form(dbnum, schema, name, form_err);
        info.err = by_profile
                       ? lookup_by_profile(dbnum, group, schema, name, status, looked.described)
                       : lookup_by_catalog(dbnum, schema, name, call, looked.described);
        looked.found = parm_count(looked.described);
        // A call form the catalog was not asked for is not known: the next
        // opening asks again.
        if (form_err.empty())
            proc_cache = looked;
        else if (info.err.empty())
            info.err = "Unable to get parameter info. " + form_err;
    } else {
        looked = proc_cache;
    }
    // Every lookup that found the procedure found a row for it.
    info.found = looked.found > 0;
    // looked is a local copy, so moving out of it leaves proc_cache intact.
    info.call = std::move(looked.call);
    info.parms = std::move(looked.described);
    for (proc_parm_rec& p : info.parms) {
        p.value.clear();
        p.is_null = false;
        p.from_file = false;
    }
    return info;
}

// Compares the whole word in any case, so INOUT is not an output word here.
bool is_output_word(const std::string& word) {
    const std::string w = to_upper(word);
    return w == "OUT" || w == "RETURN" || w == "RC";
}

// Rows count from 0 and parms from 1, so row k belongs to parms[k + 1]. An in-out row holding NULL
// starts as "--vyx parms,parmno=1,value=Null,ptype=inout", followed by its dtype.
std::string gen_proc_script(int dbnum, const proc_call& call,
                            const std::vector<proc_grid_row>& rows, const parm_list& parms) {
    const int group = conns[dbnum].profile_group;
    // A selected function value is no marker of the call: its row is left out.
    const bool selected_value = call.has_return && call.form == proc_call_form::select_value;
    // The row dropped is the last one, where lookup_by_catalog put the return value.
    const std::size_t count = rows.size() - (selected_value && !rows.empty() ? 1 : 0);
    std::string script;
    for (std::size_t k = 0; k < count; ++k) {
        const int i = static_cast<int>(k) + 1;
        const parm_dir kind = proc_parm_type_num(rows[k].kind_word);
        std::string line = "--vyx parms,parmno=" + std::to_string(i);
        if (kind == parm_dir::in || kind == parm_dir::in_out)
            line += ",value=" + script_value(rows[k].value);
        if (kind == parm_dir::in_out) line += ",ptype=inout";
        // The return value's "?=" is bound as output, or the driver refuses it.
        if (kind == parm_dir::out ||
            (call.has_return && i == 1 && to_upper(rows[k].kind_word) == "RC"))
            line += ",ptype=out";
        // A row beyond the known parameters is still written, just without a dtype.
        if (i < static_cast<int>(parms.size()))
            line += ",dtype=" + script_type(group, parms[static_cast<std::size_t>(i)]);
        script += line + "\r\n";
    }
    // The return value is not an argument. Three rows with a bound return value give two arguments
    // plus "?="; three rows of a selected function give count 2, no "?=" and two arguments.
    const bool has_return = call.has_return && !selected_value && count > 0;
    return script + proc_call_text(call.form, has_return, call.call_name,
                                   static_cast<int>(count) - (has_return ? 1 : 0));
}

value_look check_parm_value(const proc_parm_rec& p, const std::string& text, std::string& warning) {
    warning.clear();
    // Empty and NULL values fit every type, and what is typed for an output parameter is cleared
    // before the run, so none of them is checked.
    if (text.empty() || typed_parm_is_null(text) || p.io_type == parm_dir::out)
        return value_look::normal;
    switch (get_type_class(normalize_sql_type(p.sql_type))) {
        case 'C':
            // The limit counts characters: with col_size 5, five pass and six are flagged. A
            // col_size of 0 means that no length is known and skips the check.
            if (p.col_size != 0 && char_count(text) > static_cast<std::size_t>(p.col_size)) {
                warning = ". Warning: value is too long.";
                return value_look::err;
            }
            return value_look::normal;
        case 'N':
            if (!is_numeric_text(text)) {
                warning = ". Warning: value is not numeric";
                return value_look::err;
            }
            return value_look::normal;
        default:
            // Other type classes are not judged; the caller keeps the look the cell already has.
            return value_look::unchanged;
    }
}

std::string parm_value_comment(const std::string& text) {
    if (typed_parm_is_null(text)) return "Parameter is NULL";
    std::string c = "Text length: " +
                    plural_text("character", static_cast<std::int64_t>(char_count(text)), true);
    if (text.empty()) c += " . Note: to pass a NULL value, enter NULL";
    return c;
}

// Date, time and timestamp defaults come from a single reading of the clock in local time, so the
// two halves of a timestamp belong to the same moment. Classes without a case, character types
// among them, default to an empty text.
std::string parm_default_value(int dbnum, std::int16_t sql_type) {
    const auto t = std::chrono::system_clock::to_time_t(now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 is January 2000.
    SQL_DATE_STRUCT d{static_cast<SQLSMALLINT>(tm.tm_year + 1900),
                      static_cast<SQLUSMALLINT>(tm.tm_mon + 1),
                      static_cast<SQLUSMALLINT>(tm.tm_mday)};
    SQL_TIME_STRUCT tt{static_cast<SQLUSMALLINT>(tm.tm_hour), static_cast<SQLUSMALLINT>(tm.tm_min),
                       static_cast<SQLUSMALLINT>(tm.tm_sec)};
    switch (get_type_class(normalize_sql_type(sql_type))) {
        case 'N':
        case 'B':
        case 'Y':
            return "0";
        case 'D':
            return format_date_rec(d, true, dbnum);
        case 'T':
            return format_time_rec(tt, true, dbnum);
        case 'S':
            return format_date_rec(d, true, dbnum) + conns[dbnum].datetime_sep +
                   format_time_rec(tt, true, dbnum);
        default:
            return "";
    }
}

// Ends each value with a bar, the last one too, so empty values keep their place: the values 5,
// empty and x give "5||x|".
std::string proc_hist_parms(const parm_list& parms) {
    std::string list;
    for (std::size_t i = 1; i < parms.size(); ++i) {
        std::string v = parms[i].value;
        std::replace(v.begin(), v.end(), '|', hist_bar_stand_in);
        list += v + "|";
    }
    return list;
}

void proc_hist_restore(parm_list& parms, const std::string& list) {
    std::size_t pos = 0;
    for (std::size_t i = 1; i < parms.size(); ++i) {
        std::string v;
        // pos one past the size marks a used-up list. Without this test substr would throw for a
        // list with fewer values than parms; the parameters left over become empty instead, and
        // surplus values in the list are ignored.
        if (pos <= list.size()) {
            const std::size_t bar = list.find('|', pos);
            v = list.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
            pos = bar == std::string::npos ? list.size() + 1 : bar + 1;
        }
        std::replace(v.begin(), v.end(), hist_bar_stand_in, '|');
        parms[i].value = v;
    }
}

std::string run_procedure(const proc_call& call, int dbnum, const std::string& schema,
                          const std::string& name, parm_list& parms, prochist_entry& last_run,
                          status_text* status, const abort_button& abort) {
    const int count = parm_count(parms);
    for (int i = 1; i <= count; ++i) {
        proc_parm_rec& p = parms[static_cast<std::size_t>(i)];
        // Output parameters are never passed as NULL, and their old values are wiped. This has to
        // happen before the history list is built, or results left from the previous run would
        // make an identical run look different.
        p.is_null = p.io_type != parm_dir::out && typed_parm_is_null(p.value);
        if (p.io_type == parm_dir::out) p.value.clear();
    }
    // The pending history entry: the same run as the last one keeps it.
    const std::string list = proc_hist_parms(parms);
    prochist_entry& e = last_run;
    // Compares name, schema, input values and connection, but not the outcome, which is not known
    // yet.
    const bool same = e.name == name && e.creator == schema && e.parms == list &&
                      e.database == conns[dbnum].conn_name;
    if (!same) {
        e = prochist_entry{};
        e.creator = schema;
        e.name = name;
        e.database = conns[dbnum].conn_name;
        e.run_time = now();
        e.parms = list;
    }
    if (status) status->set_text("Running procedure - please wait");
    double call_secs = 0;
    // Returned values land in parms, which is why the history list was taken before this call.
    const std::string result = do_proc(call, dbnum, parms, count, status, abort, &call_secs);
    for (int i = 1; i <= count; ++i) {
        proc_parm_rec& p = parms[static_cast<std::size_t>(i)];
        if (p.io_type == parm_dir::in) continue;
        // Zero bytes in returned values are shown as blanks when that option is on; pure inputs
        // are skipped above and keep what was typed.
        if (hex0_as_space) std::replace(p.value.begin(), p.value.end(), '\0', ' ');
    }
    float secs = static_cast<float>(call_secs);
    const std::string shown_secs = format_secs(secs);
    // A repeat with the same outcome adds no record. A repeat with a new outcome adds one, which
    // still carries the run_time of the first run, since e was not rebuilt.
    if (result != e.result || !same) {
        e.result = result;
        e.elapsed = shown_secs;
        history_append(prochist_file, history_proc_record(e));
    }
    return result + " (" + shown_secs + " secs)";
}

// Names are trimmed before matching and returned trimmed, in their order and with duplicates kept.
// The filter is not trimmed, so a blank in it must match too.
std::vector<std::string> filter_proc_names(const std::vector<std::string>& names,
                                           const std::string& filter) {
    std::vector<std::string> out;
    const std::string f = to_lower(filter);
    for (const std::string& n : names) {
        const std::string t = trim(n);
        if (f.empty() || to_lower(t).find(f) != std::string::npos) out.push_back(t);
    }
    return out;
}

}  // namespace vyx
