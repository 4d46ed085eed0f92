/*
 * Builds SQL conditions from the text of grid cells: a filter on one column, or a whole lookup of
 * the rows in a related table. Cell text goes through conversion to a literal, while null text
 * becomes an "is null" test, because comparing with = or <> finds no nulls. actual_colname works
 * the other way round, taking a select-list expression and cutting off its alias to get at the
 * column behind it.
 */
#include "datawin/related_rows.h"

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/value_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

// Position of the first character at or after start, outside '...' and
// "..." and outside parentheses, for which at(i) holds; npos when none.
template <typename Pred>
std::size_t find_outside(const std::string& s, Pred at) {
    // A doubled quote inside a literal, as in 'it''s', closes and reopens at once, so the scan
    // stays right without a special case.
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // The depth stops at 0; a stray ")" would otherwise make it negative and hide the rest
            // of the text from at.
            if (depth > 0) --depth;
        } else if (depth == 0 && at(i)) {
            return i;
        }
    }
    return std::string::npos;
}

// An alias: a quoted name, or a word without blanks.
bool is_alias(const std::string& text) {
    std::string t = trim(text);
    // A quoted name may hold blanks; in unquoted text a blank inside means an expression, so "+ b"
    // is no alias.
    return !t.empty() && (t.front() == '"' || t.find(' ') == std::string::npos);
}

}  // namespace

std::int32_t related_col_number(const std::vector<related_col>& cols, const std::string& name) {
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (iequals(cols[i].name, name)) return static_cast<std::int32_t>(i + 1);
    // Positions count from 1, which leaves 0 free to mean not found; names match without regard to
    // case and the first match wins.
    return 0;
}

std::string get_colval(int dbnum, const std::string& value, int dt, std::int32_t dl) {
    if (valid_dbnum(dbnum) && conns[static_cast<std::size_t>(dbnum)].dbms_type == "O" && dt == 11)
        return gen_to_date(dbnum, value, true);
    return get_sql_literal(dbnum, convert_disp_value(value, dt, dl, dbnum), dt, 0, false, false);
}

std::string show_value_filter(int dbnum, const std::string& column, const std::string& cell, int dt,
                              std::int32_t dl, int item) {
    const std::string value = rtrim_blanks(cell);
    // Null text skips the conversion. The literal is tested again below, since a value may also
    // come out of the conversion as null.
    const std::string literal =
        is_null_text(value)
            ? value
            : get_sql_literal(dbnum, convert_disp_value(value, dt, dl, dbnum), dt, 0, false, false);
    std::string condition;
    if (is_null_text(literal))
        condition = std::string(" is ") + (item == 1 ? "NOT " : "") + "NULL";
    else
        condition = (item == 1 ? "<>" : "=") + literal;
    return quote_name(user_naming_rules(), dbnum, column) + condition;
}

related_lookup build_related_sql(const join_entry& e, const related_source& src) {
    related_lookup r;
    std::string conditions;
    // The column lists of the join entry are read from index 1, so each needs at least num_cols +
    // 1 elements.
    for (int d = 1; d <= e.num_cols; ++d) {
        const auto p = static_cast<std::size_t>(d);
        const std::string& base = e.from_cols[p];
        const std::string& related = e.to_cols[p];
        // Without a callback the column counts as missing, and the lookup ends with the error
        // below.
        std::int32_t grid_col = src.col_in_query ? src.col_in_query(base) : 0;
        std::int32_t table_col = related_col_number(src.cols, related);
        if (grid_col == 0) {
            r.error = "Unable to link to table " + e.related_table + " as cannot find column " +
                      base + " in your results";
            return r;
        }
        if (table_col == 0) {
            r.error = "Unable to link to table " + e.related_table + " as cannot find column " +
                      related + " in table " + src.table_name;
            return r;
        }
        std::string op = e.col_ops[p].empty() ? "=" : e.col_ops[p];
        std::string value = src.cell ? src.cell(grid_col) : "";
        if (is_null_text(value)) {
            // A null overrides whatever operator the entry sets for this pair.
            op = "is";
            value = "null";
        } else {
            const related_col& col = src.cols[static_cast<std::size_t>(table_col - 1)];
            // The type comes from the related table's column, not the grid's, as the literal is
            // compared with that column.
            value = get_colval(src.dbnum, value, col_type_rev(src.group, col.type_name, false),
                               col.len);
        }
        // Two pairs with the values 1 and null give, names quoted as needed, "a = 1 and b is
        // null".
        conditions = append_sep(
            conditions,
            quote_name(user_naming_rules(), src.dbnum, related) + " " + op + " " + value, " and ");
    }
    r.sql = src.head + " where " + conditions;
    if (!e.where_text.empty()) r.sql += " and " + e.where_text;
    r.ok = true;
    return r;
}

std::string actual_colname(int dbnum, const std::string& expression, const std::string& col_name) {
    std::string expr = trim(expression);
    if (valid_dbnum(dbnum)) {
        const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
        // Turns other quote characters into double quotes, the only name quotes the scan knows:
        // with "[" and "]", [a b] becomes "a b" in quotes.
        if (!c.quote_open.empty() && c.quote_open != "\"") {
            expr = replace_all(expr, c.quote_open, "\"");
            if (!c.quote_close.empty()) expr = replace_all(expr, c.quote_close, "\"");
        }
    }
    std::string answer = col_name;
    const std::string upper = to_upper(expr);
    // Searches the upper-case copy but cuts expr at the same position, which relies on to_upper
    // keeping the length.
    std::size_t as =
        find_outside(expr, [&upper](std::size_t i) { return upper.compare(i, 4, " AS ") == 0; });
    // The forms are tried in this order, and the first separator found decides: "t.id AS x", "x =
    // t.id" and "t.id x" each give "t.id". For "a + b" the part after the blank is no alias, so
    // col_name stays the answer.
    if (as != std::string::npos) {
        answer = expr.substr(0, as);
    } else if (std::size_t eq =
                   find_outside(expr, [&expr](std::size_t i) { return expr[i] == '='; });
               eq != std::string::npos) {
        if (is_alias(expr.substr(0, eq))) answer = expr.substr(eq + 1);
    } else if (std::size_t blank =
                   find_outside(expr, [&expr](std::size_t i) { return expr[i] == ' '; });
               blank != std::string::npos) {
        if (is_alias(expr.substr(blank + 1))) answer = expr.substr(0, blank);
    }
    return strip_enclosing(trim(answer), '"');
}

}  // namespace vyx
