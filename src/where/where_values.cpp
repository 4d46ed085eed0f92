/*
 * Converts the values of a where condition between what the user types and the SQL text, and
 * supplies the choices that depend on the column's type and the operator. One direction builds
 * literals, TO_DATE calls and IN lists under a where_value_rules; the other, load_where_values,
 * takes a saved condition's values apart again and reports which options they were written with.
 * Nothing is stored here: the functions read the connection and profile tables and return their
 * results, in places through reference arguments.
 */
#include "where/where_values.h"

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/value_text.h"
#include "sqltext/sql_literals.h"

namespace vyx {

namespace {

// TO_DATE around a value; a quoted value's own quotes are doubled first.
std::string to_date_sql(int dbnum, const std::string& text, bool quotes) {
    // The text handed on here already carries its quotes, so gen_to_date is told not to add its
    // own.
    if (quotes && text.find('\'') != std::string::npos)
        return gen_to_date(dbnum, quote_literal(dbnum, text), false);
    return gen_to_date(dbnum, text, quotes);
}

// The order of the tests sets the precedence: a constant ignores the other options, and to_date
// wins over quotes. BIT takes the literal of its own type even with quotes off.
std::string value_sql(const where_value_rules& r, const std::string& text) {
    if (r.constants) return text;  // a constant of the profile, as it stands
    if (r.to_date) return to_date_sql(r.dbnum, text, r.quotes);
    if (to_upper(r.type_name) == "BIT" || r.quotes)
        return get_sql_literal_tname(r.dbnum, text, r.type_name, false, false);
    // Bare: a number stays a number, anything else becomes a quoted text.
    return get_sql_literal_tname(r.dbnum, text, "INT", false, false);
}

}  // namespace

// For IN, CONTAINS and STARTS WITH the text comes back untouched, whatever the rules say; an IN
// list gets its literals in where_in_list instead.
std::string where_value_sql(const where_value_rules& rules, const std::string& op,
                            const std::string& text) {
    const std::string o = to_upper(op);
    if (o == "IN" || o == "CONTAINS" || o == "STARTS WITH") return text;
    return value_sql(rules, text);
}

// Takes no operator, because a second value occurs only as the upper bound of BETWEEN.
std::string where_second_value_sql(const where_value_rules& rules, const std::string& text) {
    return value_sql(rules, text);
}

std::string where_in_list(const where_value_rules& rules, const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        std::string lit;
        if (!rules.constants && rules.to_date) {
            // Dates in a list are quoted whatever rules.quotes says.
            lit = to_date_sql(rules.dbnum, item, true);
        } else if (to_upper(rules.type_name) != "BIT" && !rules.quotes) {
            lit = rules.constants ? item
                                  : get_sql_literal_tname(rules.dbnum, item, "INT", false, false);
        } else {
            lit = get_sql_literal_tname(rules.dbnum, item, rules.type_name, false, false);
        }
        out = append_sep(out, lit, ",");
    }
    // Empty when no items were given.
    return out;
}

// Probes with an empty text: a type whose literal for it is not empty counts as quoted.
bool quotes_for_type(int dbnum, const std::string& type_name) {
    return !get_sql_literal_tname(dbnum, "", type_name, false, false).empty();
}

// Removes one outer pair of quotes and undoubles those inside, so 'O''Neil' becomes O'Neil.
// Returns whether a pair was removed; otherwise value is unchanged. The size test keeps a lone
// quote from counting as both ends.
bool strip_value_quotes(int dbnum, std::string& value) {
    if (value.empty()) return false;
    const bool quoted = value.size() >= 2 && value.front() == '\'' && value.back() == '\'';
    const bool hashed =
        dbms_of(dbnum) == "A" && value.size() >= 2 && value.front() == '#' && value.back() == '#';
    if (!quoted && !hashed) return false;
    value = replace_all(value.substr(1, value.size() - 2), "''", "'");
    return true;
}

// A case-sensitive prefix test, so any type name that begins with DATE qualifies.
bool to_date_offered(int dbnum, const std::string& type_name) {
    return dbms_of(dbnum) == "O" && type_name.compare(0, 4, "DATE") == 0;
}

where_values_loaded load_where_values(int dbnum, const std::string& type_name,
                                      const std::string& op, const std::string& value,
                                      const std::string& value2) {
    where_values_loaded out;
    out.value = value;
    out.value2 = value2;
    const bool in_list = iequals(op, "IN");
    if (to_date_offered(dbnum, type_name)) {
        out.to_date_shown = true;
        // The first value alone decides; the second is then unwrapped with it. This comes before
        // the quotes are stripped, since they sit inside the call.
        if (!in_list && to_lower(value.substr(0, 7)) == "to_date") {
            out.value = get_first_arg(value);
            out.value2 = get_first_arg(value2);
            out.to_date = true;
        }
    }
    // A list keeps its text whole, and its quotes option comes from the type, not from the text.
    if (in_list) {
        out.quotes = quotes_for_type(dbnum, type_name);
        return out;
    }
    // Strips v in place. An empty value shows no style of its own, so the type decides.
    auto rule = [&](std::string& v) {
        return v.empty() ? quotes_for_type(dbnum, type_name) : strip_value_quotes(dbnum, v);
    };
    out.quotes = rule(out.value);
    out.quotes = rule(out.value2);
    return out;
}

std::string function_column_type(int dbnum, const std::string& func, const std::string& col_type,
                                 std::string& note) {
    note.clear();
    if (func.empty() || !valid_dbnum(dbnum)) return col_type;
    // Cuts at the parenthesis and uppercases, so "max(x)" looks up MAX; without a parenthesis the
    // whole text is the name.
    const std::string name = to_upper(func.substr(0, func.find('(')));
    const int group = conns[dbnum].profile_group;
    if (group < 1 || group > max_profile_groups) return col_type;
    // Entries count from 1, and the cap keeps the loop within max_prof_funcs.
    const int count = std::min<int>(prof_func_count[group], max_prof_funcs);
    for (int i = 1; i <= count; ++i) {
        const prof_func& f = prof_funcs[group][i];
        // A function with no result type leaves the column type as it is.
        if (f.func_name != name || f.result_type.empty()) continue;
        note = "Note: function " + f.func_name + " changes the column type to " + f.result_type;
        return f.result_type;
    }
    return col_type;
}

// The order here is the order of the returned list: 12 operators for class C or c, 9 for others.
std::vector<std::string> where_clause_operators(char type_class) {
    std::vector<std::string> ops = {"=", "BETWEEN", "IN"};
    if (type_class == 'C' || type_class == 'c') {
        for (const char* op : {"LIKE", "CONTAINS", "STARTS WITH"}) ops.emplace_back(op);
    }
    for (const char* op : {">", "<", ">=", "<=", "<>", "!="}) ops.emplace_back(op);
    return ops;
}

bool where_not_allowed(const std::string& op) {
    const std::string o = to_upper(op);
    return o == "=" || o == "BETWEEN" || o == "IN" || o == "LIKE";
}

std::string where_operator_hint(const std::string& op) {
    const std::string o = to_upper(op);
    if (o == "IN")
        return "For an IN statement you can select multiple items from the list (use Ctrl and "
               "Shift)";
    if (o == "LIKE") return "Wildcard values can be specified with % and _. Example %SM_TH%";
    if (o == "BETWEEN")
        return "Enter your two values in the boxes at the top, or click on Get Values and select "
               "from the list";
    if (o == "=")
        return "Enter your value at the top, or click on Get Values and select from the list";
    return "";
}

}  // namespace vyx
