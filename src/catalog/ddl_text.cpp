/*
 * Builds SQL text from a table's column records: CREATE text and column comments for a target
 * connection, and the SELECT that reads a table's contents. For the CREATE text each column's type
 * is translated between two profiles, adjusted in length and scale for the target, and written as
 * one padded line. For the SELECT each column becomes a list item that knows whether it differs
 * from the bare name, and the explicit list replaces Select * only when something differs. An
 * exception caught here is reported and leaves an empty text or the plain SELECT.
 */
#include "catalog/ddl_text.h"

#include <algorithm>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/exact_numbers.h"
#include "core/host.h"
#include "core/profile_types.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/statement.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

// Puts piece at 1-based column `at`, or one blank after the text so far
// when that reaches further.
void place(std::string& line, std::size_t at, const std::string& piece) {
    const std::string text = rtrim_blanks(line);
    const std::size_t used = char_count(text);
    // Columns count from 1, so used + 2 leaves one blank. With at 31, a text of 10 characters gets
    // 20 blanks, while a text of 35 pushes the piece to column 37.
    const std::size_t column = std::max(at, used + 2);
    line = text + std::string(column - 1 - used, ' ') + piece;
}

std::string column_line(const naming_rules& names, int source, int target, const col_info& col,
                        bool table, bool with_defaults, bool native) {
    std::string line = quote_name(names, target, col.col_name, true);
    // The column list of a CREATE VIEW holds names only, so no type, default or null rule follows.
    if (!table) return line;
    const conn_info& t = conns[target];
    std::string type = convert_datatype(conns[source].profile_group, t.profile_group, col.col_type);
    const bool user_types =
        t.dbms_type == "M" || t.dbms_type == "E" || t.dbms_type == "S" || t.dbms_type == "Q";
    // For these targets a non-empty col_remarks is read as the name of the user type and replaces
    // the translated type.
    if (user_types && !native && !col.col_remarks.empty()) type = col.col_remarks;
    place(line, 31, target_column_type(source, target, col, type));
    // The default goes in before NOT NULL because place only appends: a long default pushes NOT
    // NULL to the right and is not cut.
    if (with_defaults && !trim(col.col_default).empty() && !t.use_odbc_catalog)
        place(line, 51, "Default " + col.col_default);
    if (col.col_nulls == "N") place(line, 61, "NOT NULL");
    return line;
}

// Index 0 holds no column, so a vector of size 1 counts as empty.
bool has_cols(const std::vector<col_info>& cols) {
    return cols.size() > 1;
}

// The ODBC type code of a long text (SQL_LONGVARCHAR).
constexpr int long_text_code = -1;

// The type is a text type of the target's list that takes a length.
bool takes_text_length(int target_dbnum, const std::string& type_name) {
    const int group = conns[target_dbnum].profile_group;
    // A result of 0 or less counts as not found, so entry 0 of the type list is not used.
    const int i = find_type_index(group, type_name);
    if (i <= 0) return false;
    const prof_type& t = prof_types[group][i];
    // These are ODBC type codes: 1 and 12 are SQL_CHAR and SQL_VARCHAR, -8 and -9 their wide forms
    // SQL_WCHAR and SQL_WVARCHAR.
    return t.has_length &&
           (t.sql_type == 1 || t.sql_type == 12 || t.sql_type == -8 || t.sql_type == -9);
}

}  // namespace

std::string target_column_type(int source_dbnum, int target_dbnum, const col_info& col,
                               const std::string& type_name) {
    // No length is known of a column without one, nor of a size the driver
    // answers as 0 or below (psqlODBC's -4 for bytea).
    std::int32_t length = col.no_length ? 0 : std::max<std::int32_t>(col.col_len, 0);
    std::int16_t scale = col.col_scale;
    // The source's own type name decides the NUMERIC cases below. type_name, already translated,
    // decides the text case and is the one written at the end.
    const std::string type = to_upper(col.col_type);
    // An invalid dbnum answers false here, so each test with !postgres below needs its own
    // valid_dbnum check.
    const auto postgres = [](int dbnum) {
        return valid_dbnum(dbnum) && ifind(conns[dbnum].dbms_name, "postgres") != std::string::npos;
    };
    if (length == 0 && (type == "NUMERIC" || type == "DECIMAL") && postgres(source_dbnum) &&
        valid_dbnum(target_dbnum) && !postgres(target_dbnum)) {
        // The SQLite test that follows sees these values, so a bare PostgreSQL NUMERIC is judged
        // there as 28 digits with 6 decimals and not as one of unknown precision.
        length = 28;
        scale = 6;
    }
    // SQLite's NUMERIC makes a number a REAL of 15 digits where it is no
    // 64-bit integer: an exact number of more digits from another DBMS is
    // kept as the text of its digits.
    if ((type == "NUMERIC" || type == "DECIMAL") && valid_dbnum(source_dbnum) &&
        valid_dbnum(target_dbnum) && driver_is_sqlite(target_dbnum) &&
        !driver_is_sqlite(source_dbnum) && !sqlite_keeps_exact(length == 0 ? 1000 : length, scale))
        return "TEXT";
    // A text of any length: PostgreSQL and SQLite take a varchar without a
    // length as one; elsewhere it would have a length of 1, or none at all
    // (MariaDB), and the target's long text holds it.
    if (length == 0 && valid_dbnum(target_dbnum) && !postgres(target_dbnum) &&
        !driver_is_sqlite(target_dbnum) && takes_text_length(target_dbnum, type_name)) {
        bool prefix = false;
        const std::string long_text =
            col_type_name(conns[target_dbnum].profile_group, long_text_code, prefix);
        // An empty or purely numeric result is no type name that DDL can use, so the column then
        // falls through to the ordinary type text with length 0.
        if (!long_text.empty() && !is_numeric_text(long_text)) return long_text;
    }
    return gen_ddl_type(target_dbnum, type_name, length, scale);
}

std::string gen_tab_ddl(const naming_rules& names, int source_dbnum, int target_dbnum,
                        const std::vector<col_info>& cols, const std::string& name,
                        const std::string& kind, bool with_defaults, bool native) {
    if (debug_on) write_debug("gen_tab_ddl", std::to_string(target_dbnum), name, kind);
    // column_line indexes conns with both numbers, so both are checked before a column is written.
    if (!has_cols(cols) || !valid_dbnum(source_dbnum) || !valid_dbnum(target_dbnum)) return "";
    try {
        const std::string rule(60, '-');
        std::string out = rule + crlf + "-- DDL statements for " + to_lower(kind) + name + crlf +
                          rule + crlf + "--Drop " + kind + name + ";" + crlf + "Create " + kind +
                          name + "(" + crlf;
        // Only the first letter of kind tells a view from a table, and an empty kind counts as a
        // table.
        const bool table = kind.empty() || (kind[0] != 'V' && kind[0] != 'v');
        const int n = static_cast<int>(cols.size()) - 1;
        for (int i = 1; i <= n; ++i) {
            out += trim_blanks(column_line(names, source_dbnum, target_dbnum,
                                           cols[static_cast<size_t>(i)], table, with_defaults,
                                           native));
            out += (i < n ? "," : ")") + crlf;
        }
        // A view's text ends in AS, open for the SELECT that has to follow it.
        out += (table ? ";" : " AS ") + crlf;
        current_host().restore_cursor();
        return out;
    } catch (const std::exception& e) {
        // The text built so far is dropped, so the caller gets the whole statement or nothing.
        current_host().restore_cursor();
        report_error("gen_tab_dll", e);
        return "";
    }
}

std::string gen_ddl_comm(const naming_rules& names, int dbnum, const std::vector<col_info>& cols,
                         const std::string& table_name) {
    if (!has_cols(cols)) return "";
    try {
        std::string out;
        for (size_t i = 1; i < cols.size(); ++i) {
            const col_info& c = cols[i];
            if (c.col_remarks.empty()) continue;
            // Doubling the quotes keeps a remark such as owner's name inside its literal, as
            // 'owner''s name'. table_name goes in as given, so any quoting it needs is up to the
            // caller.
            out += "Comment on Column " + table_name + "." + quote_name(names, dbnum, c.col_name) +
                   " is '" + replace_all(c.col_remarks, "'", "''") + "';" + crlf;
        }
        return out;
    } catch (const std::exception& e) {
        report_error("gen_ddl_comm", e);
        return "";
    }
}

std::string get_tabsql(int dbnum, const object_name& table, const std::string& dbname,
                       const std::string& creator_id, const std::string& name_id,
                       const sysq_ui& ui) {
    // Whether the columns are needed and the SELECT made of them follow one
    // set of rules, whatever Options changes while the columns are read.
    sysq_ui lookup = ui;
    lookup.rules = rules_of(ui);
    const table_display_rules& display = lookup.rules->display;
    // This plain SELECT is the answer for the early returns and after an exception. It is replaced
    // only once a lookup has returned columns.
    std::string out = select_all_sql(lookup.rules->names, dbnum, table);
    if (!valid_dbnum(dbnum)) return out;
    try {
        const conn_info& c = conns[dbnum];
        const int group = c.profile_group;
        // The columns are read only where a display rule or the DBMS type may call for more than
        // the plain SELECT.
        const bool needed = (valid_group(group) && prof_displaycol_count[group] > 0) ||
                            c.dbms_type == "L" || (display.show_rowid && !c.rowid_name.empty()) ||
                            c.dbms_type == "O" || c.dbms_type == "H" || display.exclude_lobs;
        if (!needed) return out;
        std::string catalog = table.catalog.empty() ? dbname : table.catalog;
        const table_columns columns =
            get_colinfo(dbnum, "", table.schema, table.name, catalog, creator_id, name_id, lookup,
                        false, false, false, "get_tabsql");
        if (!columns.empty()) out = columns.selsql;
    } catch (const std::exception& e) {
        report_error("get_tabsql", e);
    }
    return out;
}

namespace {

// One entry of the SELECT list. changed is true when item is more than the bare quoted name, and a
// single such entry makes the explicit list necessary.
struct select_item {
    std::string item;
    bool changed = false;
};

// The Oracle rules, each on the expression left by the one before.
select_item oracle_item(const table_display_rules& display, const col_info& col,
                        const std::string& name, bool& alias_t) {
    std::string expr = name;
    const std::string lower = to_lower(col.col_type);
    if (lower == "nclob") expr = "to_clob(" + expr + ")";
    if (col.col_type == "XMLTYPE") {
        // Oracle needs a table alias for a method call on a column, so alias_t tells gen_tabsql to
        // add " t" after the table name. A column DOC becomes t.DOC.getClobVal() as DOC.
        expr = "t." + expr + ".getClobVal()";
        alias_t = true;
    }
    if (display.oracle_tochar_ts && (lower.find("interval") != std::string::npos ||
                                     lower.find("timestamp") != std::string::npos))
        expr = "to_char(" + expr + ")";
    // This replaces whatever the rules above made, so it has to come last. XMLTYPE is left out
    // because it would lose its getClobVal expression.
    if (!col.col_extra.empty() && col.col_type != "XMLTYPE")
        expr = "'(user-defined type, not displayed)'";
    if (expr == name) return {name, false};
    return {expr + " as " + name, true};
}

// The first rule that fits wins: hidden large object, Oracle conversion, iSeries heading, profile
// expression, then the bare name. alias_t is only ever set to true, so it gathers over the columns
// of one SELECT.
select_item column_item(const catalog_rules& rules, int dbnum, const col_info& col, bool hide_lobs,
                        bool& alias_t) {
    const conn_info& c = conns[dbnum];
    const std::string name = quote_name(rules.names, dbnum, col.col_name);
    // Tested first, so a hidden LOB gets no Oracle conversion and does not set alias_t.
    if (hide_lobs && is_lob_type(dbnum, col.col_type))
        return {"'(LOB value, not displayed)' as " + name, true};
    if (c.dbms_type == "O") {
        select_item o = oracle_item(rules.display, col, name, alias_t);
        if (o.changed) return o;
    }
    // A heading equal to the name is skipped, as the alias would change nothing. Quotes in the
    // heading are doubled because it is written as a quoted alias.
    if (c.dbms_type == "4" && rules.display.db2400_col_headers && !col.col_extra.empty() &&
        col.col_extra != name)
        return {name + " as \"" + replace_all(compact_sql(col.col_extra, 30, false), "\"", "\"\"") +
                    "\"",
                true};
    const int group = c.profile_group;
    if (valid_group(group))
        for (int i = 1; i <= prof_displaycol_count[group]; ++i) {
            const prof_displaycol_entry& d = prof_displaycol[group][i];
            // The first entry for the type wins, whatever its case. Each colon in col_b stands for
            // the column: hex(:) on column A gives hex(A) as A.
            if (iequals(d.col_a, col.col_type))
                return {replace_all(d.col_b, ":", name) + " as " + name, true};
        }
    return {name, false};
}

}  // namespace

std::string gen_tabsql(const catalog_rules& rules, int dbnum, const std::vector<col_info>& cols,
                       const std::string& qualname, bool has_lob, const std::string& objtype,
                       bool shown) {
    (void)has_lob;
    std::string out = "Select * from " + qualname;
    if (!valid_dbnum(dbnum)) return out;
    try {
        const conn_info& c = conns[dbnum];
        const int group = c.profile_group;
        const table_display_rules& display = rules.display;
        bool rowid = shown && display.show_rowid && !c.rowid_name.empty();
        // For type B the row id is read from tables only, not from other kinds of object.
        if (c.dbms_type == "B" && objtype != "T") rowid = false;
        const bool hide_lobs = shown && display.exclude_lobs;
        const bool consider = (valid_group(group) && prof_displaycol_count[group] > 0) ||
                              c.dbms_type == "H" || rowid || c.dbms_type == "O" || hide_lobs ||
                              (c.dbms_type == "4" && display.db2400_col_headers);
        if (!consider) return out;
        if (c.dbms_type == "I") return "Select rowid,* from " + qualname;
        if (!has_cols(cols)) return out;
        // A row id alone already requires the explicit list, so needed starts from it.
        bool needed = rowid, alias_t = false;
        std::string list = rowid ? "Select " + c.rowid_name + ", " : "Select ";
        for (size_t i = 1; i < cols.size(); ++i) {
            select_item it = column_item(rules, dbnum, cols[i], hide_lobs, alias_t);
            needed = needed || it.changed;
            list += (i > 1 ? ", " : "") + it.item;
        }
        // The list is built in any case but used only if an item differs. Columns A and B, with B
        // a hidden LOB, give Select A, '(LOB value, not displayed)' as B.
        if (needed) out = list + " from " + qualname + (alias_t ? " t" : "");
    } catch (const std::exception& e) {
        report_error("gen_tabsql", e);
    }
    return out;
}

}  // namespace vyx
