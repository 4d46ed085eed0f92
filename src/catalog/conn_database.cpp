/*
 * Moves a connection between databases and keeps its record in conns in step. use_database makes
 * the move and changes the record only after success; database_in_use and conn_name_on read that
 * record. on_database builds on these: its constructor saves the record's fields and moves, and
 * its destructor moves back and restores them.
 */
#include "catalog/conn_database.h"

#include "connect/placeholders.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "odbc/prepare.h"
#include "sqltext/ident_quote.h"
#include "sqltext/naming_rules.h"

namespace vyx {

std::string database_switch_statement(const std::string& dbms_type, const std::string& quoted) {
    if (dbms_type == "I") return "database " + quoted;
    if (dbms_type == "H") return "set catalog " + quoted;
    if (dbms_type == "N") return "";
    return "use " + quoted;
}

std::string use_database(int dbnum, const std::string& name) {
    if (!valid_dbnum(dbnum) || name.empty()) return "";
    conn_info& c = conns[dbnum];
    const std::string statement =
        database_switch_statement(c.dbms_type, quote_name(user_naming_rules(), dbnum, name));
    // An empty statement marks type N, whose move takes the plain, unquoted name.
    const std::string err = statement.empty() ? change_netezza_database(dbnum, name)
                                              : execute_direct(dbnum, statement, false, true, true);
    if (!err.empty()) return err;
    c.database = name;
    // Informix column reads fall back on proc_catalog when given no catalog, so it has to follow
    // the move.
    if (c.dbms_type == "I" || c.dbms_type == "H") c.proc_catalog = name;
    c.conn_name = c.conn_uname + " (" + name + ")";
    return "";
}

std::string database_in_use(int dbnum) {
    const conn_info* c = conn_of(dbnum);
    return c && c->switches_database() ? c->database : "";
}

std::string conn_name_on(int dbnum, const std::string& database) {
    const conn_info* c = conn_of(dbnum);
    if (!c) return "";
    // With user ann on sales, "" or "sales" gives conn_name as it stands, and "stock" gives "ann
    // (stock)".
    if (database.empty() || database == database_in_use(dbnum)) return c->conn_name;
    return c->conn_uname + " (" + database + ")";
}

on_database::on_database(int dbnum, const std::string& database) : dbnum_(dbnum) {
    const std::string now = database_in_use(dbnum);
    // Returning here leaves moved_ false, so the destructor does nothing, and error_ empty, which
    // callers read as success.
    if (database.empty() || now.empty() || database == now) return;
    const conn_info& c = conns[dbnum];
    // Saved before the move, because use_database overwrites these fields.
    back_database_ = c.database;
    back_name_ = c.conn_name;
    back_proc_catalog_ = c.proc_catalog;
    error_ = use_database(dbnum, database);
    moved_ = error_.empty();
}

on_database::~on_database() {
    if (!moved_) return;
    const std::string err = use_database(dbnum_, back_database_);
    if (!err.empty()) {
        // The connection stays where the statement ran, and its record says
        // so: the user is told, since the explorer's list names another.
        write_debug("on_database", back_database_, err);
        show_error(err);
        return;
    }
    conn_info& c = conns[dbnum_];
    // use_database has just rebuilt the name from user and database, so the saved values go back
    // only after it.
    c.conn_name = back_name_;
    c.proc_catalog = back_proc_catalog_;
}

}  // namespace vyx
