/*
 * Builds the SQL text of single conditions and column references, and fills drop-down lists
 * through list_sink. The text from gen_col_ref has the form gen_where_clause expects as col_ref,
 * behind which it sets operator and value. Function and constant lists are picked by column type
 * from the connection's profile group, and a connection without a group gets only entries that
 * need no profile. Nothing is kept between calls.
 */
#include "qbuilder/qb_lists.h"

#include <exception>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/text_basics.h"
#include "qbuilder/qb_model.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"

namespace vyx {
namespace {

// 0 stands for no profile: the connection is not in use or its group is not valid. Callers test
// for it before they index the profile tables.
int profile_group_of(int dbnum) {
    if (!conn_in_use(dbnum)) return 0;
    const int g = conns[dbnum].profile_group;
    return valid_group(g) ? g : 0;
}

// Numeric, bit and boolean types: the literal of 0 is the bare 0.
bool is_numeric_type(int dbnum, const std::string& type_name) {
    // A quoted literal '0' has three characters, so a length of 1 tells the bare digit.
    return get_sql_literal_tname(dbnum, "0", type_name, false, false).size() == 1;
}

void fill(list_sink& list, const std::vector<std::string>& items) {
    for (const std::string& s : items) list.append(s, 0);
}

}  // namespace

std::string gen_where_clause(int dbnum, const where_rec& w, const std::string& col_ref,
                             int case_mode) {
    (void)dbnum;
    // Without a table and column the condition is free text and goes out as typed; operator, NOT
    // and second value are ignored.
    if (w.tnum <= 0 || w.cnum <= 0) return w.colval;
    std::string out;
    try {
        const std::string col = apply_func_template(w.cfunc, col_ref);
        std::string v = w.colval;
        std::string op = w.op;
        if (iequals(w.op, "CONTAINS")) {
            if (!v.empty()) v = "'%" + v + "%'";
            op = "LIKE";
        }
        if (iequals(w.op, "STARTS WITH")) {
            if (!v.empty()) v = "'" + v + "%'";
            op = "LIKE";
        }
        // Has to come before the NOT step, which builds on it: = null with NOT becomes IS here and
        // IS NOT there.
        if (iequals(w.colval, "null")) op = op == "!=" || op == "<>" ? "IS NOT" : "IS";
        if (w.opnot) {
            const std::string u = to_upper(op);
            if (u == "=")
                op = "<>";
            else if (u == "IS")
                op = "IS NOT";
            else
                op = "not " + op;
        }
        // Tests w.op because op may read "not in" by now. A value 1,2 becomes (1,2).
        if (iequals(w.op, "in")) v = "(" + v + ")";
        out = col + " " + change_case(op, case_mode) + " " + v;
        if (iequals(w.op, "between") && !w.colval2.empty())
            out += change_case(" and ", case_mode) + w.colval2;
    } catch (const std::exception& e) {
        report_error("gen_where_clause", e);
        return "";
    }
    return out;
}

std::string gen_col_ref(int dbnum, const std::string& col_name, const std::string& correl,
                        const std::string& func, const std::string& table, int table_count,
                        int case_mode) {
    std::string c = change_case(quote_name(user_naming_rules(), dbnum, col_name), case_mode);
    std::string q;
    // With a single table the bare column is unambiguous, so the table name qualifies it only from
    // two tables on; a correlation name is used in either case.
    if (!correl.empty() || table_count < 2) {
        q = correl.empty() ? "" : quote_name(user_naming_rules(), dbnum, correl, true);
    } else {
        q = table;
        const std::size_t at = table.find('@');
        if (valid_dbnum(dbnum) && conns[dbnum].dbms_type == "O" && at != std::string::npos) {
            // The link has to end up behind the column: hr.emp@remote with ENAME gives
            // hr.emp.ENAME@remote.
            c += table.substr(at);
            q = table.substr(0, at);
        }
    }
    if (!q.empty()) c = q + "." + c;
    // Applied last so that the template wraps the qualified name, as in upper(e.name).
    if (!func.empty()) c = apply_func_template(func, c);
    return c;
}

int build_combo(list_sink& list, const std::vector<dialog_table>& tables, int count, int selected,
                int excluded) {
    int pos = -1;
    try {
        list.clear();
        for (int i = 1; i <= count && static_cast<std::size_t>(i) < tables.size(); ++i) {
            const dialog_table& t = tables[static_cast<std::size_t>(i)];
            if (t.table_name.empty() || t.table_no == excluded) continue;
            list.append(t.table_name + " " + t.corr_name, t.table_no);
            // pos is the place in the list, not in tables, since skipped entries shift it: with
            // table 1 excluded, table 2 stands at 0 and the result is 1.
            if (selected != 0 && t.table_no == selected) pos = list.count() - 1;
        }
        if (pos >= 0 && pos < list.count()) {
            list.select(pos);
            return pos + 1;
        }
    } catch (const std::exception& e) {
        msgbox("Error at build_combo: " + std::string(e.what()));
    }
    return 0;
}

bool type_pattern_fits(const std::string& pattern, bool exact, const std::string& type_name) {
    if (exact) return iequals(pattern, type_name);
    // Only the type name is upper-cased, so the pattern must be in upper case already: CHAR fits
    // varchar, char does not. An empty pattern fits every type.
    return to_upper(type_name).find(pattern) != std::string::npos;
}

std::vector<std::string> column_function_list(int dbnum, const std::string& type_name) {
    std::vector<std::string> out;
    const int g = profile_group_of(dbnum);
    if (g == 0) return out;
    const auto gi = static_cast<std::size_t>(g);
    for (int i = 1; i <= prof_func_count[gi]; ++i) {
        const prof_func& f = prof_funcs[gi][static_cast<std::size_t>(i)];
        if (type_pattern_fits(f.type_name, f.starred, type_name)) out.push_back(f.expr);
    }
    return out;
}

std::vector<std::string> column_constant_list(int dbnum, const std::string& type_name) {
    // NULL does not depend on the type, so it is offered even without a profile.
    std::vector<std::string> out{"NULL"};
    const int g = profile_group_of(dbnum);
    if (g == 0) return out;
    const auto gi = static_cast<std::size_t>(g);
    for (int i = 1; i <= prof_const_count[gi]; ++i) {
        const prof_const& c = prof_consts[gi][static_cast<std::size_t>(i)];
        if (type_pattern_fits(c.type_name, c.starred, type_name)) out.push_back(c.value);
    }
    return out;
}

void load_func_list(int dbnum, list_sink& list, const std::string& type_name, bool aggregate,
                    const std::string& current) {
    list.clear();
    if (aggregate) {
        const bool numeric = is_numeric_type(dbnum, type_name);
        if (numeric) list.append("sum(:)", 0);
        list.append("min(:)", 0);
        list.append("max(:)", 0);
        if (numeric) list.append("avg(:)", 0);
        list.append("count(*)", 0);
        return;
    }
    fill(list, column_function_list(dbnum, type_name));
    // Set as text, not appended, so an expression that is not among the profile's functions can
    // still be shown.
    if (!current.empty()) list.set_text(current);
}

void load_const_list(int dbnum, list_sink& list, const std::string& type_name, bool count_only) {
    list.clear();
    if (count_only) {
        list.append("count(*)", 0);
        return;
    }
    fill(list, column_constant_list(dbnum, type_name));
}

void load_operator_list(list_sink& list, bool extended) {
    list.clear();
    list.append("=", 0);
    if (extended)
        for (const char* op : {"LIKE", "BETWEEN", "IN"}) list.append(op, 0);
    for (const char* op : {">", "<", ">=", "<=", "<>", "!="}) list.append(op, 0);
}

}  // namespace vyx
