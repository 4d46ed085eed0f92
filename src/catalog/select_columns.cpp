/*
 * Works out the columns a SELECT returns and cuts a statement into the text before its select
 * list, its from part and its tail. sql_splitup_into_parts drives the rest: it fills the table
 * records from the parsed query, then either goes through the listed items or, for a lone star,
 * loads and expands the tables in turn. Columns have to be loaded before splitsql_expand_star
 * runs, because it reads the cells and column count that load_table_columns stored. Tables, cells
 * and expressions are shared by reference between the steps and count from 1.
 */
#include "catalog/select_columns.h"

#include <algorithm>
#include <stdexcept>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/names.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_types.h"

namespace vyx {
namespace {

// Growing the vector can move the records, so a reference from an earlier call holds only while
// later calls use numbers already in range.
qb_table_rec& table_at(qb_tables& tables, int tnum) {
    if (tables.size() <= static_cast<size_t>(tnum)) tables.resize(static_cast<size_t>(tnum) + 1);
    return tables[static_cast<size_t>(tnum)];
}

size_t expr_limit() {
    return static_cast<size_t>(std::max(cache_size, 1));
}

// Does not check expr_limit itself. tab and col are 0 for an expression that is not tied to one
// loaded column.
void add_expr(col_exprs& exprs, int& count, const std::string& expr, const std::string& ref,
              int tab, int col) {
    col_expr_rec x;
    x.expr = expr;
    x.ref_text = ref;
    x.tab_no = static_cast<std::int16_t>(tab);
    x.col_no = static_cast<std::int16_t>(col);
    x.show = true;
    ++count;
    if (exprs.size() <= static_cast<size_t>(count)) exprs.resize(static_cast<size_t>(count) + 1);
    exprs[static_cast<size_t>(count)] = x;
}

// The table whose correlation name or table name is name (any case); 0.
int find_table(int dbnum, const std::string& name, int table_count, const qb_tables& tables) {
    // Only the searched name is unquoted here. The first table that fits wins: with "emp a, emp b"
    // the name emp finds table 1.
    const std::string bare = unquote_ident(dbnum, name);
    for (int t = 1; t <= table_count && static_cast<size_t>(t) < tables.size(); ++t) {
        const qb_table_rec& r = tables[static_cast<size_t>(t)];
        if (!r.table_sql.empty() && (iequals(bare, r.corr_name) || iequals(bare, r.table_name)))
            return t;
    }
    return 0;
}

void load_one(int dbnum, int tnum, const sysq_ui& ui, qb_tables& tables, qb_col_cells& cells,
              const std::string& default_schema) {
    // A leading parenthesis marks a subquery, which is described from its own text instead of
    // being looked up by name.
    if (table_at(tables, tnum).table_sql.rfind("(", 0) == 0)
        splitsql_getcols_subquery(dbnum, tnum, ui, tables, cells);
    else
        splitsql_getallcols_onetab(dbnum, tnum, ui, tables, cells, true, default_schema);
}

// 1-based position one past the last non-blank before pos.
size_t after_last_nonblank(const std::string& text, size_t pos) {
    // In "select a from t" position 10, the f of from, gives 9. Only blanks are stepped over, not
    // tabs or line ends.
    size_t p = std::min(pos, text.size() + 1);
    while (p > 1 && text[p - 2] == ' ') --p;
    return p;
}

// text from 1-based position from up to (not including) to.
std::string span(const std::string& text, size_t from, size_t to) {
    // A start of 0, as for an absent clause, gives an empty text, and an end past the text is cut
    // to its length.
    if (from < 1 || from > text.size() || to <= from) return "";
    return text.substr(from - 1, std::min(to, text.size() + 1) - from);
}

}  // namespace

void load_table_columns(int dbnum, int tnum, const std::string& catalog, const std::string& schema,
                        const std::string& name, bool reset_selection, const sysq_ui& ui,
                        qb_tables& tables, qb_col_cells& cells, const std::string& table_text) {
    std::string cat = catalog;
    const table_columns columns = get_colinfo(dbnum, table_text, schema, name, cat, "", "", ui,
                                              false, false, false, "load_table_columns");
    qb_table_rec& t = table_at(tables, tnum);
    // Set even when no column came back, so that splitsql_getallcols does not ask for this table
    // again.
    t.cols_loaded = true;
    t.col_count = columns.count();
    for (int i = 1; i <= t.col_count; ++i) {
        const col_info& c = columns.cols[static_cast<size_t>(i)];
        qb_col_cell& cell = qb_cell(cells, tnum, i);
        cell.col_name = c.col_name;
        cell.col_type = get_type_text(c.col_type, c.col_len, c.col_scale);
        cell.remarks = c.col_remarks;
        // Key marks are dropped on each load, while selection marks survive unless reset_selection
        // is set.
        cell.is_pk = false;
        if (reset_selection) cell.in_select = false;
    }
}

void splitsql_collist(int dbnum, const sysq_ui& ui, const std::string& select_list, int table_count,
                      qb_tables& tables, qb_col_cells& cells, col_exprs& exprs, int& count) {
    if (debug_on) write_debug("splitsql_collist", select_list);
    try {
        const std::vector<std::string> items = splitup_line(select_list, ",", true, true);
        for (const std::string& raw : items) {
            const std::string item = trim_blanks(raw);
            int t = 0;
            // Something must stand before the ".*": "e.*" looks up e, while a lone "*" or a
            // qualifier that matches no table is kept as a plain item.
            if (item.size() > 2 && item.compare(item.size() - 2, 2, ".*") == 0)
                t = find_table(dbnum, item.substr(0, item.size() - 2), table_count, tables);
            if (t > 0) {
                load_one(dbnum, t, ui, tables, cells, "");
                splitsql_expand_star(dbnum, t, tables, cells, exprs, count);
                continue;
            }
            // Too many plain items raise an error that is reported below, and the items gathered
            // so far are kept. An expanded star instead stops quietly at the same limit.
            if (static_cast<size_t>(count) >= expr_limit())
                throw std::length_error("more select items than the column list holds");
            add_expr(exprs, count, item, "", 0, 0);
        }
    } catch (const std::exception& e) {
        report_error("splitsql_collist", e, select_list);
    }
}

void splitsql_getallcols(int dbnum, const sysq_ui& ui, int table_count, qb_tables& tables,
                         qb_col_cells& cells, const std::string& default_schema) {
    for (int t = 1; t <= table_count && static_cast<size_t>(t) < tables.size(); ++t) {
        const qb_table_rec& r = tables[static_cast<size_t>(t)];
        if (r.table_sql.empty() || r.cols_loaded) continue;
        load_one(dbnum, t, ui, tables, cells, default_schema);
    }
}

void splitsql_getallcols_onetab(int dbnum, int tnum, const sysq_ui& ui, qb_tables& tables,
                                qb_col_cells& cells, bool clear_marks,
                                const std::string& default_schema) {
    try {
        qb_table_rec& t = table_at(tables, tnum);
        std::string schema, name, database;
        split_qualified_name(rules_of(ui).names, dbnum, t.table_name, schema, name, t.name_quoted,
                             database);
        if (debug_on)
            write_debug("splitsql_getallcols_onetab", std::to_string(dbnum), std::to_string(tnum),
                        t.table_name, database, schema, name);
        const conn_info& c = conns[dbnum];
        const bool split_schema = !schema.empty();
        // A name typed without a schema is first looked for under the connection's user, folded by
        // ident_case: for the user Scott, 1 gives SCOTT and 2 gives scott.
        if (!split_schema && !c.schema_term.empty() && rules_of(ui).qualify_names) {
            schema = c.db_user;
            if (c.ident_case == 1) schema = to_upper(schema);
            if (c.ident_case == 2) schema = to_lower(schema);
        }
        load_table_columns(dbnum, tnum, database, schema, name, clear_marks, ui, tables, cells, "");
        // Does nothing once columns were found, so the calls below are fallbacks tried in order.
        // schema is left at the last one tried, and full_name is built from it.
        auto retry = [&](const std::string& s) {
            if (table_at(tables, tnum).col_count > 0) return;
            schema = s;
            load_table_columns(dbnum, tnum, database, schema, name, true, ui, tables, cells, "");
        };
        if (!split_schema) {
            if (c.dbms_type == "O") {
                if (!default_schema.empty()) retry(default_schema);
                retry("PUBLIC");
            } else if (c.dbms_type == "E" || c.dbms_type == "M") {
                retry("dbo");
            }
            // As a last resort the table is described through a query on its bare name, which
            // leaves the choice of schema to the DBMS. Schema and database are cleared so that
            // full_name does not carry one that gave no columns.
            if (table_at(tables, tnum).col_count == 0) {
                schema.clear();
                database.clear();
                load_table_columns(
                    dbnum, tnum, "", "", "", true, ui, tables, cells,
                    "(select * from " + quote_name(rules_of(ui).names, dbnum, name) + ")");
            }
        }
        table_at(tables, tnum).full_name =
            qualify_name(rules_of(ui).names, dbnum, schema, name, true, database);
    } catch (const std::exception& e) {
        report_error("getallcols_onetab", e);
    }
}

void splitsql_getcols_subquery(int dbnum, int tnum, const sysq_ui& ui, qb_tables& tables,
                               qb_col_cells& cells) {
    // For a subquery, table_name holds the query's text, as sql_splitup_into_parts fills it.
    const std::string text = table_at(tables, tnum).table_name;
    load_table_columns(dbnum, tnum, "", "", "", false, ui, tables, cells, text);
}

void splitsql_expand_star(int dbnum, int tnum, qb_tables& tables, qb_col_cells& cells,
                          col_exprs& exprs, int& count) {
    const qb_table_rec& t = table_at(tables, tnum);
    // Without known columns the star itself is kept as one expression, so the table's columns are
    // still selected.
    if (t.col_count == 0) {
        const std::string star = t.corr_name.empty() ? "*" : t.corr_name + ".*";
        add_expr(exprs, count, star, star, 0, 0);
        return;
    }
    const std::string prefix =
        t.corr_name.empty() ? "" : quote_name(user_naming_rules(), dbnum, t.corr_name, true) + ".";
    for (int c = 1; c <= t.col_count && static_cast<size_t>(count) < expr_limit(); ++c) {
        qb_col_cell& cell = qb_cell(cells, tnum, c);
        cell.in_select = true;
        add_expr(exprs, count, prefix + quote_name(user_naming_rules(), dbnum, cell.col_name), "",
                 tnum, c);
    }
}

// The positions in qi count from 1 and are applied to the cleaned text, so they must fit that
// form. The outputs are cleared first, so an empty query gives empty parts and a count of 0.
void sql_splitup_into_parts(int dbnum, const query_info& qi, const sysq_ui& ui, std::string& head,
                            std::string& from_text, std::string& tail, int& count,
                            std::vector<std::string>& items, int max_items) {
    head.clear();
    from_text.clear();
    tail.clear();
    count = 0;
    items.clear();
    if (qi.sql.empty()) return;
    try {
        const std::string text = queryinfo_clean_text(dbnum, qi.sql);
        if (qi.select_pos > 0) {
            // Seven is the length of "select ": with select_pos 1, "select a from t" gives 8 and
            // the head "select ".
            size_t p = skip_blanks(text, static_cast<size_t>(qi.select_pos) + 7);
            if (p > 1) head = text.substr(0, std::min(p - 1, text.size()));
        }
        const size_t from_start = after_last_nonblank(text, static_cast<size_t>(qi.from_pos));
        size_t tail_pos = 0;
        // The tail starts at the first of group, having and order that is present, tested in the
        // order SQL requires them.
        for (std::int32_t p : {qi.group_pos, qi.having_pos, qi.order_pos})
            if (tail_pos == 0 && p > 0) tail_pos = static_cast<size_t>(p);
        const size_t tail_start = tail_pos > 0 ? after_last_nonblank(text, tail_pos) : 0;
        // In "select a from t order by a" the tail starts at 16, so from_text is "from t" and tail
        // is "order by a". With a where clause the from part ends there, and the condition goes
        // into neither text.
        const size_t from_end = qi.where_pos > 0 ? static_cast<size_t>(qi.where_pos)
                                : tail_pos == 0  ? text.size() + 1
                                                 : tail_start;
        from_text = trim_blanks(span(text, from_start, from_end));
        if (tail_start > 0) tail = trim_blanks(span(text, tail_start, text.size() + 1));

        qb_tables tables(1);
        std::vector<std::string> pairs;
        // The list alternates table text and correlation name: table 1 has parts 1 and 2, table 2
        // has parts 3 and 4. Missing parts become empty.
        split_simple(qi.table_list, std::string(1, '\1'), 2 * (qi.table_count + 1), pairs);
        for (int t = 1; t <= qi.table_count; ++t) {
            qb_table_rec r;
            r.table_sql = r.table_name = static_cast<size_t>(2 * t - 1) < pairs.size()
                                             ? pairs[static_cast<size_t>(2 * t - 1)]
                                             : "";
            r.corr_name =
                static_cast<size_t>(2 * t) < pairs.size() ? pairs[static_cast<size_t>(2 * t)] : "";
            tables.push_back(r);
        }
        qb_col_cells cells;
        col_exprs exprs(1);
        int n = 0;
        // A lone star loads the columns of the listed tables; another list loads just the tables
        // it names with a star.
        if (trim_blanks(qi.select_list) != "*") {
            splitsql_collist(dbnum, ui, qi.select_list, qi.table_count, tables, cells, exprs, n);
        } else {
            splitsql_getallcols(dbnum, ui, qi.table_count, tables, cells, "");
            for (int t = 1; t <= qi.table_count; ++t)
                if (!tables[static_cast<size_t>(t)].table_sql.empty())
                    splitsql_expand_star(dbnum, t, tables, cells, exprs, n);
        }
        // A max_items of 0 or less means no cap. exprs counts from 1, but items is filled from 0.
        count = max_items > 0 ? std::min(n, max_items) : n;
        for (int i = 1; i <= count; ++i) items.push_back(exprs[static_cast<size_t>(i)].expr);
    } catch (const std::exception& e) {
        report_error("sql_splitup_into_parts", e);
    }
}

}  // namespace vyx
