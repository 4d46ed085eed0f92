/*
 * Makes a script whose select joins each row into a single text, so the database does the
 * formatting and the export has one column to write. describe_table supplies the column names,
 * types and nullability; fast_export_select turns them into one expression in the DBMS's dialect;
 * fast_export_script puts the export directive above it. Only describe_table runs a statement, the
 * other two just build text.
 */
#include "output/fast_export_script.h"

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "odbc/columns.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "odbc/wait.h"
#include "output/spec_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_types.h"

namespace vyx {

namespace {

std::string sql_text_literal(const std::string& text) {
    return "'" + replace_all(text, "'", "''") + "'";
}

// The delimiter around a value of the class: none for numbers, "#" around
// an Access timestamp, else the string delimiter.
std::string value_delim(char cls, const std::string& dbms, const std::string& str_delim) {
    if (cls == 'N') return "";
    if (cls == 'S' && dbms == "A") return "#";
    return str_delim;
}

std::string column_expression(const conn_info& c, const fast_column& col, char cls,
                              const std::string& name) {
    bool trims = c.dbms_type == "A" || c.dbms_type == "O" || c.is_db2;
    std::string e = name;
    // Values that are not character data are converted to text before joining, and rtrim removes
    // the padding of the char conversion.
    if (cls != 'C') {
        if (c.is_mssyb) e = "rtrim(convert(char," + name + "))";
        if (c.is_db2) e = "rtrim(char(" + name + "))";
    } else if (trims) {
        e = "rtrim(" + name + ")";
    }
    // Replaces the plain name with a fixed format, since Oracle's implicit conversion follows the
    // session's date settings.
    if (cls == 'S' && c.dbms_type == "O") e = "to_char(" + name + ",'yyyy-mm-dd hh24:mi:ss')";
    // In standard SQL, joining a null makes the whole result null, so one empty column could blank
    // the entire row. Nullable columns therefore become '' on the DBMS types listed below; other
    // types keep the expression as it is.
    if (!col.nullable) return e;
    const std::string& t = c.dbms_type;
    if (t == "3" || t == "4") return "case when " + name + " is null then '' else " + e + " end";
    if (t == "I") return "nvl(" + e + ",'')";
    if (t == "E" || t == "M" || t == "D") return "coalesce(" + e + ",'')";
    return e;
}

}  // namespace

std::string describe_table(const naming_rules& names, int dbnum, const std::string& table,
                           std::vector<fast_column>& cols) {
    cols.clear();
    stmt_ptr st;
    // The condition is false for every row, so the statement yields a column description and no
    // data.
    std::string sql = "select * from " + quote_typed_table(names, dbnum, table) + " where 1=0";
    int group = valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0;
    std::string err =
        prepare_sql(dbnum, group, st, sql, 0, false, nullptr, false, false, true, false);
    int n = 0;
    if (err.empty()) err = describe_result(dbnum, *st, n, true);
    // Result columns count from 1. After an error the loop does not run and cols stays empty.
    for (int i = 1; err.empty() && i <= n; ++i) {
        const result_col& rc = st->result.cols[static_cast<size_t>(i)];
        cols.push_back({rc.name, rc.sql_type, rc.nullable});
    }
    finish_statement(dbnum, st, "describe_table", false);
    return err;
}

std::string fast_export_select(const naming_rules& names, int dbnum, const std::string& table_text,
                               const std::vector<fast_column>& cols, std::string col_delim,
                               const std::string& str_delim) {
    static const conn_info none;
    const conn_info& c = valid_dbnum(dbnum) ? conns[dbnum] : none;
    if (col_delim.empty()) col_delim = ",";
    std::string op = c.is_mssyb ? " + " : c.dbms_type == "A" ? " & " : " || ";
    // pending collects the fixed text between two values, so that it goes out as one literal. A
    // number id and a text name, neither nullable nor trimmed, with "," and a double quote as
    // delimiters, give id || ',"' || name || '"'.
    std::string sql = "select ", pending;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (i > 0) sql += op;
        char cls = get_type_class(cols[i].sql_type);
        std::string name = quote_name(names, dbnum, cols[i].name);
        std::string expr = column_expression(c, cols[i], cls, name);
        std::string delim = value_delim(cls, c.dbms_type, str_delim);
        pending += delim;
        if (!pending.empty()) sql += sql_text_literal(pending) + op;
        sql += expr;
        pending = delim;
        if (i + 1 < cols.size()) pending += col_delim;
    }
    if (!pending.empty()) sql += op + sql_text_literal(pending);
    return sql + " from " + quote_typed_table(names, dbnum, table_text);
}

// type=fixed fits because the select already yields one finished text with its delimiters inside.
std::string fast_export_script(const std::string& file, const std::string& select) {
    return "--Copy this script to the Run SQL window, and run it\r\n--vyx export,file=" +
           spec_text::quote_value(file) +
           ",type=fixed,filemode=replace,maxrows=0,fastmode=yes\r\n" + select;
}

}  // namespace vyx
