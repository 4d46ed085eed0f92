/*
 * Builds the pivot as a SELECT over a derived table. gen_pivot_sql gathers the headings from the
 * source grid and the quoted names from pivot_opts into one sql_parts, and statement() writes the
 * text from it. The inner query gives a row's analysis value to the column whose condition it
 * meets and a fill value to the others; the outer query aggregates these columns per group. Values
 * and aliases run in parallel, so sorting has to happen before the aliases are made. Exceptions
 * from the helpers end in gen_pivot_sql, which reports them and returns an empty text.
 */
#include "pivot/pivot_sql.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "core/arrays.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "pivot/grid_pivot.h"
#include "pivot/pivot_numbers.h"
#include "pivot/pivot_options.h"
#include "platform/grid_value.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

namespace {

// Doubling the enclosing quote keeps it inside the text: O'Neil becomes O''Neil within a literal.
std::string doubled(const std::string& text, char quote) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == quote) out += c;
    }
    return out;
}

// The value is cut to 30 characters before its quotes are doubled, so the cut cannot split a
// doubled pair. An empty value has no text to serve as a name and takes its position instead: the
// third one becomes "Col3".
std::string alias_of(const std::string& value, std::size_t j, bool access) {
    std::string a = value.empty() ? "Col" + std::to_string(j) : left_chars(value, 30);
    if (access)
        for (char& c : a) c = c == '.' ? ' ' : c;
    if (is_null_text(a)) a = "NULL";
    return "\"" + doubled(a, '"') + "\"";
}

// A pivot value in SQL: bare when numeric values are asked for and the
// value is a plain number, else a quoted literal.
std::string value_literal(const std::string& value, bool numeric_values) {
    // Text that is not strictly a number is quoted even in numeric mode, so a value such as
    // "1,000" cannot break up the list or condition it is written into.
    if (numeric_values && is_sql_number(value)) return value;
    return "'" + doubled(value, '\'') + "'";
}

// A slot bound in SQL: a number for numeric slots, a date literal else.
std::string bound_literal(int dbnum, const std::string& bound) {
    if (pivot_opts.pivot_coltype != "N") return get_sql_literal(dbnum, bound, 9, 0, true, false);
    if (is_sql_number(bound)) return bound;
    // A bound in display form is converted first and then written as a plain number. One that
    // cannot be converted stops the whole statement, as the exception passes up to gen_pivot_sql.
    std::optional<double> n = display_number(bound);
    if (!n) throw std::runtime_error("Slot value " + bound + " is not numeric");
    return platform::number_text(*n);
}

// What the text builders share for one statement. values and aliases have the same length and
// count from 0, while the builders number the columns from 1, hence their "- 1".
struct sql_parts {
    int dbnum = 0;
    bool access = false, slot_mode = false, numeric_values = false;
    std::string pc, groups, anal, agg, fill;
    std::vector<std::string> values, aliases;
};

// The test that puts a row into column k (from 1). With slots 10 and 20 and the end slot, k = 1
// gives "<=10", k = 2 gives ">10 and <=20" and k = 3 gives ">20". This depends on the headings
// having the same order as the slots.
std::string condition(const sql_parts& s, std::size_t k) {
    const std::string& v = s.values[k - 1];
    // NULL is tested before the slot bounds, since "=" and "<=" never hold for it and its heading
    // has no bound of its own.
    if (is_null_text(v)) return s.pc + " is null ";
    if (!s.slot_mode) return s.pc + "=" + value_literal(v, s.numeric_values);
    const pivot_options& o = pivot_opts;
    auto bound = [&](std::size_t i) { return bound_literal(s.dbnum, o.slots[i]); };
    if (k == 1) return s.pc + "<=" + bound(1);
    if (k == static_cast<std::size_t>(o.slot_count) + 1 && o.inc_end)
        return s.pc + ">" + bound(k - 1);
    return s.pc + ">" + bound(k - 1) + " and " + s.pc + "<=" + bound(k);
}

std::string other_column(const sql_parts& s) {
    std::string list;
    for (const std::string& v : s.values) {
        // A NULL in the list would keep "not in" from ever being true, and the column would hold
        // nothing but fill values.
        if (is_null_text(v)) continue;
        if (!list.empty()) list += ",";
        list += value_literal(v, s.numeric_values);
    }
    // An empty list would give "not in ()", which is not valid SQL.
    if (list.empty()) throw std::runtime_error("The pivot column holds no value other than NULL");
    const std::size_t n = s.values.size();
    if (s.access)
        return "iif(" + s.pc + " not in (" + list + ")," + s.anal + "," + s.fill + ") as col" +
               std::to_string(n + 1);
    return "case when " + s.pc + " not in (" + list + ") then " + s.anal + " else " + s.fill +
           " end as other";
}

std::string statement(const sql_parts& s, const std::string& table_sql) {
    const std::size_t n = s.values.size();
    // In value mode the "other" column follows, so the last value column needs a comma too. In
    // slot mode it ends the list: with n = 3, only columns 1 and 2 get one.
    auto sep = [&](std::size_t j) { return j < n || !s.slot_mode ? ", " : ""; };
    std::string sql = "--Note: this SQL may not work against all databases" + crlf;
    sql += "select " + s.groups + ", " + crlf;
    // The outer query must use the names the inner one gives: col1, col2 and so on for Access, the
    // quoted aliases elsewhere. Both loops therefore number the columns alike.
    for (std::size_t j = 1; j <= n; ++j) {
        const std::string& a = s.aliases[j - 1];
        sql +=
            s.agg + "(" + (s.access ? "col" + std::to_string(j) : a) + ") as " + a + sep(j) + crlf;
    }
    if (!s.slot_mode)
        sql += s.agg + (s.access ? "(col" + std::to_string(n + 1) + ")" : "(other)") + " as other" +
               crlf;
    sql += "from (" + crlf + "select " + s.groups + ", " + crlf;
    for (std::size_t k = 1; k <= n; ++k) {
        const std::string c = condition(s, k);
        if (s.access)
            sql += "iif(" + c + "," + s.anal + "," + s.fill + ") as col" + std::to_string(k);
        else
            sql += "case when " + c + " then " + s.anal + " else " + s.fill + " end as " +
                   s.aliases[k - 1];
        sql += sep(k) + crlf;
    }
    if (!s.slot_mode) sql += other_column(s) + crlf;
    sql += "from " + table_sql + ") A " + crlf;
    sql += "group by " + s.groups + crlf;
    sql += "order by " + s.groups;
    return sql;
}

}  // namespace

std::string pivot_source_table(const std::string& table_sql, const std::string& sql) {
    if (!table_sql.empty()) return table_sql;
    std::string body = sql;
    // A closing semicolon would end the statement inside the parentheses: "select a from t; "
    // becomes "(select a from t) Q".
    while (!body.empty() &&
           (std::isspace(static_cast<unsigned char>(body.back())) || body.back() == ';'))
        body.pop_back();
    return body.empty() ? "" : "(" + body + ") Q";
}

std::string gen_pivot_sql(platform::grid_model& source, const std::string& table_sql, int dbnum,
                          bool numeric_values) {
    try {
        const pivot_options& o = pivot_opts;
        sql_parts s;
        s.dbnum = dbnum;
        s.numeric_values = numeric_values;
        // Tabulation shows the value itself, so its fill is null, which max skips; a fill of 0
        // would win over a negative value. Sums can take 0 for rows that belong to another column.
        s.agg = o.tabulation ? "max" : "sum";
        s.fill = o.tabulation ? "null" : "0";
        const std::int32_t pc = grid_find_col(source, o.pivot_col, true);
        if (pc == 0) return "";
        grid_pivot_rows rows(source);
        // grid_find_col counts columns from 1 with 0 for not found, while get_pivot_values counts
        // from 0. The last argument leaves the row tags as they are.
        if (get_pivot_values(rows, source.row_count(), static_cast<std::int16_t>(pc - 1), s.values,
                             false) == -1)
            return "";
        // The same condition as in get_pivot_values; if the two differed, slot headings would be
        // written as values.
        s.slot_mode = (o.pivot_coltype == "D" || o.pivot_coltype == "N") && o.use_slots;
        if (!s.slot_mode && o.sort_values) {
            // sort_strings works on a list that starts at index 1, so an unused first element is
            // put in front and dropped again afterwards. Slots are not sorted, as their order
            // carries their bounds.
            std::vector<std::string> sorted(1);
            sorted.insert(sorted.end(), s.values.begin(), s.values.end());
            sort_strings(s.values.size(), sorted, false);
            s.values.assign(sorted.begin() + 1, sorted.end());
        }
        s.pc = quote_name(user_naming_rules(), dbnum, o.pivot_col);
        for (int i = 1; i <= o.group_count; ++i)
            s.groups += (i > 1 ? ", " : "") + quote_name(user_naming_rules(), dbnum,
                                                         o.group_cols[static_cast<std::size_t>(i)]);
        // Without an analysis column the constant 1 is summed, which counts the rows.
        s.anal = o.anal_col.empty() ? "1" : quote_name(user_naming_rules(), dbnum, o.anal_col);
        s.access = get_dbms_code(dbnum) == "A";
        for (std::size_t j = 1; j <= s.values.size(); ++j)
            s.aliases.push_back(alias_of(s.values[j - 1], j, s.access));
        return statement(s, table_sql);
    } catch (const std::exception& e) {
        report_error("comsql", e);
        return "";
    }
}

}  // namespace vyx
