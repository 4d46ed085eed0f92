#include "explorer/explorer_commands.h"

#include <sqlext.h>

#include <cctype>

#include "catalog/catalog_state.h"
#include "connect/odbc_conn.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/file_names.h"
#include "core/text_basics.h"
#include "explorer/connection_words.h"
#include "options/option_rules.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"

namespace vyx {

std::string export_sql_text(int dbnum, const table_columns& columns) {
    if (columns.empty() || !valid_dbnum(dbnum)) return "";
    const conn_info& c = conns[dbnum];
    const std::string op = c.dbms_type == "A" ? " & " : " || ";
    const std::string quote = "'\"'", comma = "','";
    std::string sql = "select ";
    for (int i = 1; i <= columns.count(); ++i) {
        const col_info& col = columns.cols[static_cast<std::size_t>(i)];
        if (i > 1) sql += op + comma + op;
        if (get_type_class(col_type_rev(c.profile_group, col.col_type, false)) == 'N')
            sql += col.col_name;
        else
            sql += quote + op + col.col_name + op + quote;
    }
    return sql + " from " + columns.qualname;
}

std::string shown_schema_term(const std::string& term, const std::string& driver_term) {
    // A one-letter term only marks a DBMS with schemas: the driver names them.
    if (term.size() >= 2 || term.empty()) return term;
    std::string t = driver_term.empty() ? "Schema" : driver_term;
    t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

namespace {

// The kind of database the program handles the connection as, in words
// ("PostgreSQL"); the program's own type code only when it has no name.
std::string dbms_type_caption(const std::string& code) {
    for (const auto& [c, caption] : dbms_type_entries())
        if (c == code) return caption;
    return code;
}

// The database the connection is on: what the driver names (the current
// database of PostgreSQL and MariaDB, the file of SQLite), else the one the
// sign-on recorded.
std::string database_name(const conn_info& c) {
    const std::string name = c.hdbc ? get_info_text(c.hdbc, SQL_DATABASE_NAME) : std::string();
    return name.empty() ? c.database : name;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> database_facts(int dbnum) {
    std::vector<std::pair<std::string, std::string>> facts;
    if (!conn_in_use(dbnum)) return facts;
    const conn_info& c = conns[dbnum];
    const auto info = [&c](std::uint16_t what) {
        return c.hdbc ? get_info_text(c.hdbc, what) : std::string();
    };
    std::string async;
    if (c.hdbc) {
        const std::uint32_t mode = get_info_u32(c.hdbc, SQL_ASYNC_MODE);
        async = mode == SQL_AM_NONE         ? "N"
                : mode == SQL_AM_CONNECTION ? "D"
                : mode == SQL_AM_STATEMENT  ? "Y"
                                            : "";
    }
    // The shown copy is masked; the connection keeps its string for the
    // readers of its attributes and for a reconnect.
    const std::string conn_text =
        mask_password(connection_settings_in_words(c.conn_str_out), "\r\n");
    facts = {{"Database Type", c.dbms_name},
             {"Handled As", dbms_type_caption(c.dbms_type)},
             {"Database Version", c.dbms_ver},
             {"Instance", info(SQL_SERVER_NAME)},
             {"Database Name", database_name(c)},
             {"Data Source Name", c.dbms_type == "Y" ? "" : info(SQL_DATA_SOURCE_NAME)},
             {"ODBC Driver", c.driver_name},
             {"ODBC Driver Version", c.driver_ver},
             {"ODBC Level Supported", info(SQL_DRIVER_ODBC_VER)},
             {"Async Allowed?", async},
             {"User Name", c.db_user},
             {"Owner Term", shown_schema_term(c.schema_term, info(SQL_OWNER_TERM))},
             {"Delimiter Character", info(SQL_IDENTIFIER_QUOTE_CHAR)},
             {"Config File", get_file_name(c.cfg_file)},
             {"Admin Config File", get_file_name(c.adm_cfg_file)},
             {"Connection Info", conn_text}};
    return facts;
}

}  // namespace vyx
