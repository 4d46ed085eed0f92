#include "datawin/generated_key.h"

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "odbc/statement.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

std::string text_literal(const std::string& text) {
    return "'" + replace_all(text, "'", "''") + "'";
}

}  // namespace

std::string generated_key_sql(int dbnum, const object_name& object, const std::string& column) {
    if (!conn_in_use(dbnum) || object.name.empty() || column.empty()) return "";
    const std::string table = sql_object_name(user_naming_rules(), dbnum, object);
    const conn_info& c = conns[dbnum];
    // SQLite: the row inserted last on the connection is found by its row
    // id (an INTEGER PRIMARY KEY is that id; any other key is read from
    // the row).
    if (driver_is_sqlite(dbnum))
        return "select " + quote_name(user_naming_rules(), dbnum, column) + " from " + table +
               " where rowid = last_insert_rowid()";
    // PostgreSQL: the sequence behind the serial or identity column, as
    // this session last took a value from it (lastval() could name a
    // sequence a trigger used).
    if (c.dbms_type == "P")
        return "select currval(pg_get_serial_sequence(" + text_literal(table) + ", " +
               text_literal(column) + "))";
    // MySQL and MariaDB: the AUTO_INCREMENT value of the session's last
    // INSERT.
    if (c.dbms_type == "Y") return "select last_insert_id()";
    return "";
}

}  // namespace vyx
