#include "catalog/columns_odbc.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_call.h"
#include "catalog/catalog_state.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/statement.h"
#include "odbc/value_text.h"
#include "sqltext/sql_scanner.h"

namespace vyx {
namespace {

// table_pattern: the table argument is a search pattern as it stands.
SQLRETURN call_columns(int dbnum, SQLHSTMT h, const std::string& schema, const std::string& table,
                       const std::string& catalog, bool table_pattern = false) {
    const conn_info& c = conns[dbnum];
    const pattern_escape esc = search_escape(dbnum);
    const bool pass_schema = !catalog.empty() || (!c.schema_term.empty() && !schema.empty());
    catalog_arg a_cat(catalog);
    catalog_arg a_schema(pass_schema ? schema : std::string(), esc);
    catalog_arg a_table = table_pattern ? catalog_arg(table) : catalog_arg(table, esc);
    return SQLColumnsW(h, a_cat.ptr(), a_cat.len(), a_schema.ptr(), a_schema.len(), a_table.ptr(),
                       a_table.len(), nullptr, 0);
}

// The type name without its declared "(length,scale)"; the length and the
// scale from it (the driver's COLUMN_SIZE of NUMERIC(10,2) reads 2).
void sqlite_declared_type(col_info& col) {
    const size_t open = col.col_type.find('(');
    if (open == std::string::npos) {
        col.col_scale = 0;
        return;
    }
    std::int32_t precision = 0;
    int scale = 0;
    declared_size(col.col_type, precision, scale);
    if (precision > 0) col.col_len = precision;
    col.col_scale = static_cast<std::int16_t>(scale);
    col.col_type = trim(col.col_type.substr(0, open));
}

// The number of psqlODBC's own result column of SQLColumns on h at
// position, when it is there under that name; 0 on other drivers.
int driver_column(SQLHSTMT h, SQLUSMALLINT position, std::u16string_view name) {
    SQLSMALLINT n = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(h, &n)) || n < position) return 0;
    std::u16string got(32, u'\0');
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(h, position, SQL_DESC_NAME, got.data(),
                                        static_cast<SQLSMALLINT>(got.size() * 2), &bytes, nullptr)))
        return 0;
    got.resize(
        std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(bytes, 0)) / 2, got.size()));
    return got == name ? position : 0;
}

// The driver's own result columns of SQLColumns that tell more than the
// standard ones; 0 where the driver has none.
struct driver_columns {
    // psqlODBC reports a numeric or decimal column declared without
    // precision with its default precision and scale, 28 and 6, as it
    // reports one declared numeric(28,6). Only its column 25, TYPMOD, tells
    // them apart: -1 for the column without a declared precision.
    int typmod = 0;
    // psqlODBC's column 21, AUTO_INCREMENT: 1 for a column the database
    // numbers itself (serial, and identity, which has no default).
    int auto_increment = 0;
};

driver_columns driver_columns_of(SQLHSTMT h) {
    return {driver_column(h, 25, u"TYPMOD"), driver_column(h, 21, u"AUTO_INCREMENT")};
}

// One column record from the current row; extra: the driver's own columns.
col_info read_column(int dbnum, SQLHSTMT h, bool& has_lob, const driver_columns& extra) {
    const conn_info& c = conns[dbnum];
    col_info col;
    col.col_quote = "'";
    col.col_name = col_text(h, 4);
    col.col_type = to_upper(col_text(h, 6));
    if (to_lower(col.col_type).find("lob") != std::string::npos) has_lob = true;
    if (c.dbms_type == "A" && to_upper(col.col_type).rfind("DATE", 0) == 0) col.col_quote = "#";
    if (c.dbms_type == "I") col.col_type = remove_parens(col.col_type);
    col.col_len = col_long(h, 7).value_or(0);
    col.col_scale = col_short(h, 9).value_or(0);
    // SQLite's driver writes the declared length into TYPE_NAME ("NUMERIC(10,2)")
    // and reports no meaningful DECIMAL_DIGITS: the scale is the declared one.
    if (driver_is_sqlite(dbnum)) sqlite_declared_type(col);
    // A numeric without a declared precision has no length or scale: it
    // is shown and written back as plain NUMERIC, never numeric(28,6). A
    // varchar without a declared length holds texts of any length: the
    // length psqlODBC reports for it (its MaxVarcharSize, 255) is none of
    // the column's, and DDL made from it writes none.
    if (extra.typmod > 0 && col_long(h, extra.typmod) == -1) {
        const std::optional<std::int16_t> type = col_short(h, 5);
        if (type == SQL_NUMERIC || type == SQL_DECIMAL) {
            col.col_len = 0;
            col.no_length = true;
            col.col_scale = 0;
        }
        if (type == SQL_VARCHAR || type == SQL_WVARCHAR) col.no_length = true;
    }
    std::string remarks = col_text(h, 12);
    col.col_remarks = remarks.substr(0, remarks.find('\0'));
    col.col_nulls = col_short(h, 11).value_or(SQL_NULLABLE) == SQL_NO_NULLS ? "N" : "Y";
    col.col_default = trim(col_text(h, 13));
    // MariaDB's driver passes the catalog's text: "NULL" is no default, a
    // text or date default comes quoted ('2024-01-01') as it is written.
    if (c.dbms_type == "Y" && col.col_default == "NULL") col.col_default.clear();
    // psqlODBC reports a serial column as its integer type with the
    // sequence's nextval() as default: the database fills it.
    if (c.dbms_type == "P" && col.col_default.rfind("nextval(", 0) == 0) col.col_auto = true;
    if (extra.auto_increment > 0 && col_short(h, extra.auto_increment) == 1) col.col_auto = true;
    return col;
}

// Some drivers report each column's position as its default: when every
// default equals its own column number, the defaults are emptied.
void correct_defaults(std::vector<col_info>& cols, int n) {
    bool suspect = true;
    for (int i = 1; i <= n && suspect; ++i) {
        const std::string& d = cols[static_cast<size_t>(i)].col_default;
        if (d.empty() || !is_numeric_text(d) || numeric_value(d) != i) suspect = false;
    }
    if (!suspect) return;
    for (int i = 1; i <= n; ++i) cols[static_cast<size_t>(i)].col_default.clear();
    if (debug_on) write_debug("getODBCColumns", "corrected Default problem");
}

// The rows of a catalog query that completes what the driver reported of
// the columns. Its outcome is kept nowhere: a query that finds nothing to
// complete is no failure of the column read, nor of the list the caller is
// showing.
bool completing_rows(int dbnum, const std::string& sql, const std::vector<std::string>& markers,
                     sysq_rows& rows) {
    return sysq_to_array(dbnum, sql, markers, {}, false, "", rows);
}

// MariaDB's driver says nothing of AUTO_INCREMENT, and reports such a
// column as nullable (NULLABLE 1, IS_NULLABLE "YES") though the catalog
// holds it NOT NULL: the catalog's own answer is taken for each column.
void mariadb_catalog_marks(int dbnum, const std::string& database, const std::string& table,
                           std::vector<col_info>& cols) {
    std::string sql =
        "select column_name, is_nullable, extra like '%auto_increment%' from "
        "information_schema.columns where table_name = ? and table_schema = ";
    std::vector<std::string> markers{table};
    if (database.empty()) {
        sql += "database()";
    } else {
        sql += "?";
        markers.push_back(database);
    }
    sysq_rows rows;
    if (!completing_rows(dbnum, sql, markers, rows)) return;
    for (std::int32_t r = 1; r <= rows.row_count(); ++r)
        for (col_info& col : cols) {
            if (!iequals(col.col_name, rows.at(r, 1))) continue;
            if (rows.at(r, 2) == "NO") col.col_nulls = "N";
            if (rows.at(r, 3) == "1") col.col_auto = true;
        }
}

// SQLite's driver says nothing of AUTOINCREMENT. The database numbers a
// column declared INTEGER PRIMARY KEY AUTOINCREMENT itself: the table's only
// key column, of the type INTEGER exactly, kept as the row id (no index
// holds the key), in a table whose text declares AUTOINCREMENT (which SQLite
// allows on that column only).
void sqlite_catalog_marks(int dbnum, const std::string& table, std::vector<col_info>& cols) {
    const std::string sql =
        "with t(name) as (select ?) select p.name, s.sql from t, sqlite_schema s, "
        "pragma_table_info(t.name) p where s.type = 'table' and s.name = t.name collate nocase "
        "and p.pk = 1 and upper(p.type) = 'INTEGER' and (select count(*) from "
        "pragma_table_info(t.name) k where k.pk > 0) = 1 and not exists (select 1 from "
        "pragma_index_list(t.name) i where i.origin = 'pk')";
    sysq_rows rows;
    if (!completing_rows(dbnum, sql, {table}, rows) || rows.row_count() != 1) return;
    const std::string text = rows.at(1, 2);
    const sql_dialect dialect = dialect_of(dbnum);
    sql_scanner scan(text, dialect);
    bool declared = false;
    for (sql_token_span t; !declared && scan.next(t);)
        declared = t.kind == sql_token::word &&
                   iequals(text.substr(t.begin, t.end - t.begin), "AUTOINCREMENT");
    if (!declared) return;
    for (col_info& col : cols)
        if (iequals(col.col_name, rows.at(1, 1))) col.col_auto = true;
}

}  // namespace

// psqlODBC leaves REMARKS empty: a column's comment is read from the
// catalog for each column that has one (the schema, when not given, is the
// one the search path finds the table in).
void read_postgres_comments(int dbnum, const std::string& schema, const std::string& table,
                            std::vector<col_info>& cols) {
    std::string sql =
        "select a.attname, d.description from pg_catalog.pg_description d "
        "join pg_catalog.pg_class c on c.oid = d.objoid and d.classoid = "
        "'pg_catalog.pg_class'::regclass "
        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
        "join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum = d.objsubid "
        "where d.objsubid > 0 and c.relname = ? and ";
    std::vector<std::string> markers{table};
    if (schema.empty()) {
        sql += "pg_catalog.pg_table_is_visible(c.oid)";
    } else {
        sql += "n.nspname = ?";
        markers.push_back(schema);
    }
    sysq_rows rows;
    if (!completing_rows(dbnum, sql, markers, rows)) return;
    for (std::int32_t r = 1; r <= rows.row_count(); ++r)
        for (col_info& col : cols)
            if (col.col_name == rows.at(r, 1) && col.col_remarks.empty())
                col.col_remarks = rows.at(r, 2);
}

std::string getODBCSchemaColumns(
    int dbnum, const std::string& schema, const std::string& catalog,
    const std::function<void(const std::string& table, col_info&& col)>& add) {
    const std::string label = "getODBCSchemaColumns";
    catalog_stmt st(dbnum, label);
    if (!st.ok()) return st.alloc_error();
    conns[dbnum].last_used = now();
    if (!SQL_SUCCEEDED(call_columns(dbnum, st.handle(), schema, "%", catalog, true)))
        return st.error();
    bool has_lob = false;
    const driver_columns extra = driver_columns_of(st.handle());
    fetch_outcome f = st.fetch();
    for (; f == fetch_outcome::row && !abort_flag; f = st.fetch())
        add(col_text(st.handle(), 3), read_column(dbnum, st.handle(), has_lob, extra));
    return f == fetch_outcome::error ? st.error() : std::string();
}

void getODBCColumns(int dbnum, std::vector<col_info>& cols, std::string& error,
                    const std::string& schema, const std::string& table, const std::string& catalog,
                    bool& has_lob, bool every_column) {
    const std::string label = "getODBCColumns";
    if (debug_on) write_debug(label, std::to_string(dbnum), schema, table, catalog);
    cols.assign(1, col_info{});
    int n = 0;
    try {
        catalog_stmt st(dbnum, label);
        if (!st.ok()) {
            error = st.error();
        } else {
            conns[dbnum].last_used = now();
            std::string cat = catalog;
            if (conns[dbnum].dbms_type == "I" && cat.empty()) cat = conns[dbnum].proc_catalog;
            if (!SQL_SUCCEEDED(call_columns(dbnum, st.handle(), schema, table, cat))) {
                error = st.error();
            } else {
                const int limit =
                    every_column ? std::numeric_limits<int>::max() : std::max(cache_size, 1);
                const driver_columns extra = driver_columns_of(st.handle());
                fetch_outcome f = st.fetch();
                for (; f == fetch_outcome::row && n < limit; f = st.fetch()) {
                    cols.push_back(read_column(dbnum, st.handle(), has_lob, extra));
                    ++n;
                }
                if (f == fetch_outcome::error) {
                    error = st.error();
                    n = 0;
                }
            }
        }
    } catch (const std::exception& e) {
        report_error(label, e);
        error = e.what();
        n = 0;
    }
    cols.resize(static_cast<size_t>(n) + 1);
    correct_defaults(cols, n);
    if (n > 0 && conns[dbnum].dbms_type == "Y")
        mariadb_catalog_marks(dbnum, catalog.empty() ? schema : catalog, table, cols);
    if (n > 0 && conns[dbnum].dbms_type == "P") read_postgres_comments(dbnum, schema, table, cols);
    if (n > 0 && driver_is_sqlite(dbnum)) sqlite_catalog_marks(dbnum, table, cols);
    if (debug_on) write_debug(label + " ended", std::to_string(n));
}

}  // namespace vyx
