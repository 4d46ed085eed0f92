#pragma once
// The database a connection is on, for the DBMSs whose connection the
// explorer's database list moves between databases
// (conn_info::switches_database): the statement that moves it, the move,
// and a scope that runs a window's statement on the database its rows were
// read from, whatever database the connection was moved to since.
//
// UI thread only.
#include <string>

namespace vyx {

// The statement that puts a connection of dbms_type on database quoted (a
// name quoted already): "use" for most, "database" for Informix (I), "set
// catalog" for type H; "" for Netezza, which moves through
// change_netezza_database.
std::string database_switch_statement(const std::string& dbms_type, const std::string& quoted);

// Puts connection dbnum on database name. Only a move that succeeded
// changes the record: its database, the procedure catalog of types I and H,
// and the name the windows show ("user (database)"). Returns the error, ""
// on success.
std::string use_database(int dbnum, const std::string& name);

// The database unqualified names of connection dbnum resolve in now, where
// the connection moves between databases; "" for any other connection.
std::string database_in_use(int dbnum);

// The connection's name as a window whose rows were read on database
// shows it: the connection's own name while it is on that database (or
// database is ""), else "user (database)".
std::string conn_name_on(int dbnum, const std::string& database);

// While alive, connection dbnum is on database (where the connection moves
// between databases and database is not "" nor the one it is on); the
// record as it was, and the database it was on, come back at the end.
class on_database {
  public:
    on_database(int dbnum, const std::string& database);
    ~on_database();
    on_database(const on_database&) = delete;
    on_database& operator=(const on_database&) = delete;

    // Why the connection could not be put on the database ("" when it is
    // on it).
    const std::string& error() const { return error_; }

  private:
    int dbnum_ = 0;
    bool moved_ = false;
    std::string error_;
    std::string back_database_, back_name_, back_proc_catalog_;
};

}  // namespace vyx
