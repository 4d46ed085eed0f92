/*
 * Fills placeholders in query texts and handles connection details peculiar to single DBMS
 * products. The text functions return a changed copy and leave their input alone. The SQL/MX tags
 * depend on two fields of the connection's entry, so sqlmx_nodecat has to run for a connection
 * before replace_schema_tags can put its values in. The remaining helpers talk to the server
 * directly, by a short query or a connection attribute.
 */
#include "connect/placeholders.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <vector>

#include "connect/conn_query.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/text_scan.h"
#include "core/utf8.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

// Every occurrence of from (any case) replaced by to.
std::string replace_ci(const std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again and the loop ends.
    std::string out = text;
    for (size_t pos = ifind(out, from); pos != std::string::npos;
         pos = ifind(out, from, pos + to.size()))
        out.replace(pos, from.size(), to);
    return out;
}

}  // namespace

// The inner call runs first, so a "<nodecatalog>" inside the schema value would be filled in as
// well. An invalid connection number returns the text unchanged.
std::string replace_schema_tags(int dbnum, const std::string& text) {
    if (!valid_dbnum(dbnum)) return text;
    const conn_info& c = conns[dbnum];
    return replace_all(replace_all(text, "<defschema>", c.sqlmx_def_schema), "<nodecatalog>",
                       c.sqlmx_node_cat);
}

std::string replace_access_tags(const std::string& text, const std::string& plan,
                                const std::string& code) {
    return replace_all(replace_all(text, "<access_plan>", plan), "<access_code>", code);
}

// Matches in any case but inserts upper case: "qsys2.tables" becomes "QSYS2/tables". The digit
// keeps the two patterns apart.
std::string fix_qsys_names(const std::string& text) {
    return replace_ci(replace_ci(text, "QSYS2.", "QSYS2/"), "QSYS.", "QSYS/");
}

// Text that is neither tag passes through as a literal default, losing only its enclosing quotes.
std::string get_schema_parm_value(int dbnum, const std::string& text) {
    if (dbnum == 0) return "";
    std::string value = text;
    const std::string lower = lower_text(text);
    if (lower == "<currentschema>") {
        value = get_conn_option(dbnum, "currentschema");
    } else if (lower == "<schemalist1>") {
        std::string rest;
        split_keyval(get_conn_option(dbnum, "schemalist"), ",", value, rest);
    }
    return strip_enclosing(value, '\'');
}

void sqlmx_nodecat(int dbnum, const std::string& server_name) {
    conn_info& c = conns[dbnum];
    // Both fields get a starting value before anything can fail. If the user gives no node name,
    // the connection keeps this default schema and an empty catalog.
    c.sqlmx_def_schema = "DEFINITION_SCHEMA_VERSION_1200";
    c.sqlmx_node_cat.clear();
    size_t paren = server_name.find('(');
    std::string node;
    // Skips the leading character and stops before the parenthesis: in "\NODE(...)" it stands at
    // 5, giving the four characters "NODE". A position below 2 would leave no name, so the user is
    // asked.
    if (paren != std::string::npos && paren >= 2) {
        node = server_name.substr(1, paren - 1);
    } else {
        auto answer = current_host().input_box(
            "VYX was unable to determine your SQL/MX node name. Please enter this now", "", "");
        if (!answer || answer->empty()) return;
        node = *answer;
    }
    c.sqlmx_node_cat = "NONSTOP_SQLMX_" + node;
    // The catalog's name holds the node name the user typed.
    const std::string node_cat_sql =
        hooks().quote_name ? hooks().quote_name(dbnum, c.sqlmx_node_cat) : c.sqlmx_node_cat;
    std::vector<std::string> row = query_first_row(
        dbnum, "SELECT DISTINCT SCHEMA_NAME FROM " + node_cat_sql +
                   ".SYSTEM_SCHEMA.SCHEMATA WHERE SCHEMA_NAME LIKE 'DEFINITION_SCHEMA_VERSION%'");
    // The first row replaces the default schema; with no row the default stands.
    if (!row.empty()) c.sqlmx_def_schema = row[0];
    write_debug("sqlmx_nodecat", server_name, c.sqlmx_node_cat, c.sqlmx_def_schema);
}

std::string change_netezza_database(int dbnum, const std::string& database) {
    // The attribute length is in bytes, not characters: a name of 4 UTF-16 units is passed as 8.
    std::u16string name = odbc_detail::to_utf16(database);
    SQLRETURN rc = SQLSetConnectAttrW(conns[dbnum].hdbc, SQL_ATTR_CURRENT_CATALOG,
                                      reinterpret_cast<SQLWCHAR*>(name.data()),
                                      static_cast<SQLINTEGER>(name.size() * sizeof(char16_t)));
    std::string result;
    if (!SQL_SUCCEEDED(rc)) result = SqlErrMsgD(conns[dbnum].hdbc, "change_netezza_database");
    write_debug("change_netezza_database", std::to_string(dbnum), database, result);
    return result;
}

std::string get_db2_current_schema(int dbnum) {
    const std::string type = conns[dbnum].dbms_type;
    std::string sql;
    if (type == "D") {
        sql = "values current schema, user";
    } else if (type == "3") {
        sql = "select current schema, user from sysibm.sysdummy";
    } else {
        return "";
    }
    // One query brings schema and user together for the comparison. A result with fewer than two
    // columns, such as an empty row, ends in "".
    std::vector<std::string> row = query_first_row(dbnum, sql);
    if (row.size() >= 2 && row[0] != row[1]) return row[0];
    return "";
}

}  // namespace vyx
