/*
 * Fills a pick list with the distinct values of one column. The plain and grid entry points share
 * one fetch loop and differ in the cap they pass and the opening status message. The extended one
 * first asks the dialog in the hooks for a request, remembers it, and then goes through one of
 * those two. The loop builds its SELECT, adds the values one at a time, and lets window events run
 * after each, so an abort can arrive through the shared abort_flag. The outcome is reported as
 * status text, while the return value carries just the column's ODBC type.
 */
#include "exec/get_vals.h"

#include <optional>
#include <stdexcept>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/exec_hooks.h"
#include "exec/internal_query.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/view_text.h"

namespace vyx {
namespace {

// The fetch of both pickers; cap: the most values added. Returns the ODBC
// type of the value column, 0 when the query failed.
std::int16_t fill_values(int dbnum, const std::string& column, const list_target& list,
                         status_text* status, const abort_button& abort, const std::string& table,
                         const std::string& where, std::int32_t max_values,
                         const std::string& type_name, std::int32_t cap) {
    if (debug_on) write_debug("get_vals", column, table);
    // An abort left over from earlier work would otherwise end this fetch at its first row.
    abort_flag = false;
    // Emptied before the query runs, so a failed query leaves an empty list, not the values of the
    // last column.
    if (list.clear) list.clear();
    std::string text;
    std::int16_t sql_type = 0;
    try {
        internal_query q(dbnum, get_vals_sql(dbnum, column, table, where, type_name), max_values,
                         fetch_rows, status, abort);
        if (!q.ok() || q.cols() == 0) {
            text = "Get Values failed with: " +
                   (q.ok() ? std::string("Query returned no data") : q.error());
        } else {
            // Result columns count from 1. The type is that of the selected expression, after any
            // conversion get_vals_sql wrapped around the column.
            sql_type = q.result().cols[1].sql_type;
            std::int32_t count = 0;
            std::string err;
            for (;;) {
                int rc = q.next(err);
                // The cap is tested after the fetch, so the row past it is read but not added.
                // With cap 500, a count of 500 reports "First 500 values", and 499 reports the
                // plain count. An error text takes precedence over both.
                if (rc != fetch_row || count >= cap) {
                    if (!err.empty())
                        text = err;
                    else
                        text = (count < cap ? plural_text("value", count)
                                            : "First " + std::to_string(cap) + " values") +
                               " retrieved for column " + column;
                    break;
                }
                // Sees an abort raised while the previous value's events ran. The row just fetched
                // is neither added nor counted.
                if (abort_flag) {
                    abort_flag = false;
                    text = "Get Values aborted after " + std::to_string(count) + " rows";
                    break;
                }
                // Abort is enabled once the first value has arrived.
                if (++count == 1 && abort) abort(true);
                std::string v = rtrim_blanks(q.result().value(1));
                // A value of nothing but blanks would be an invisible entry, so it gets a visible
                // word.
                if (list.add) list.add(v.empty() ? "(blank)" : v);
                current_host().pump_events();
            }
            q.close("get_vals");
        }
    } catch (const std::exception& e) {
        report_error("get_vals", e);
        text = "Get Values failed with: " + std::string(e.what());
    }
    show_status(status, text);
    current_host().restore_cursor();
    if (abort) abort(false);
    // Set as soon as the query opened, so it stays nonzero after an abort or a failed fetch.
    return sql_type;
}

}  // namespace

std::string get_vals_sql(int dbnum, const std::string& column, const std::string& table_sql,
                         const std::string& where, const std::string& type_name) {
    std::string col =
        wrap_to_char(dbnum, quote_name(user_naming_rules(), dbnum, column), type_name);
    // A subquery in parentheses gets the alias a, since some databases reject a derived table
    // without a name.
    const std::string from_sql =
        !table_sql.empty() && table_sql[0] == '(' ? table_sql + " a" : table_sql;
    // ORDER BY 1 sorts by the selected expression, so a capped list holds the lowest values in
    // that order. where brings its own WHERE keyword or is empty.
    return "SELECT DISTINCT " + col + " FROM " + from_sql + " " + where + " ORDER BY 1";
}

std::string get_vals_where(int dbnum, const std::string& column, const std::string& type_name,
                           int opt, const std::string& value1, const std::string& value2,
                           bool to_date) {
    const std::string col = "WHERE " + quote_name(user_naming_rules(), dbnum, column);
    auto literal = [&](const std::string& v) {
        return get_sql_literal_tname(dbnum, v, type_name, to_date, false);
    };
    // For value1 AB, option 1 matches AB% and option 2 %AB%. Options 3 and 4 compare with literals
    // written for the column's type; BETWEEN includes both ends. Any other option gives no
    // condition, so every value qualifies.
    switch (opt) {
        case 1:
            return col + " LIKE " + quote_literal(dbnum, value1 + "%");
        case 2:
            return col + " LIKE " + quote_literal(dbnum, "%" + value1 + "%");
        case 3:
            return col + " BETWEEN " + literal(value1) + " AND " + literal(value2);
        case 4:
            return col + " > " + literal(value1);
        default:
            return "";
    }
}

std::int16_t get_vals(int dbnum, const std::string& column, const list_target& list,
                      status_text* status, const abort_button& abort, const std::string& table,
                      const std::string& where, std::int32_t max_values,
                      const std::string& type_name) {
    show_status(status, "Getting values for column");
    return fill_values(dbnum, column, list, status, abort, table, where, max_values, type_name,
                       max_values);
}

std::int16_t get_vals_grid(int dbnum, const std::string& column, const list_target& list,
                           status_text* status, const abort_button& abort, const std::string& table,
                           const std::string& where, std::int32_t max_values,
                           const std::string& type_name) {
    // The grid takes at most 500 values, even when max_values lets the query return more.
    return fill_values(dbnum, column, list, status, abort, table, where, max_values, type_name,
                       500);
}

std::int16_t get_vals_ext(int dbnum, const std::string& column, const list_target& list,
                          status_text* status, const abort_button& abort, const std::string& table,
                          const list_target* grid_list, const std::string& type_name) {
    vals_request start;
    start.dbnum = dbnum;
    start.table = table;
    start.column = column;
    // The last choices are offered again just when both column and table match; otherwise the
    // dialog starts from the defaults.
    if (column == last_vals_request.column && table == last_vals_request.table) {
        start.opt = last_vals_request.opt;
        start.value1 = last_vals_request.value1;
        start.value2 = last_vals_request.value2;
    }
    const auto& dialog = exec_hooks().vals_dialog;
    const std::optional<vals_request> asked =
        dialog ? dialog(start, type_name) : std::optional<vals_request>{};
    // Cancel, an empty hook or a request without a connection returns before the list is cleared,
    // and the remembered request stays as it was.
    if (!asked || asked->dbnum <= 0) return 0;
    // The fetch below lets other windows run: it works on its own copy.
    const vals_request r = *asked;
    last_vals_request = r;
    // When given, the grid list receives the values in place of list, which is left untouched.
    if (grid_list)
        return get_vals_grid(r.dbnum, r.column, *grid_list, status, abort, r.table, r.where,
                             vals_limit, type_name);
    return get_vals(r.dbnum, r.column, list, status, abort, r.table, r.where, vals_limit,
                    type_name);
}

}  // namespace vyx
