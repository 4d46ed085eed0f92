#pragma once
// The DBMS's own command-line client (psql, sqlite3, mariadb) on one of the
// test databases, given by its ODBC connection string: it runs the SQL
// files the program writes and shows values as the DBMS itself writes them.
#include <map>
#include <string>
#include <vector>

#include "support/dbms_kind.h"

namespace vyx::test {

class native_client {
  public:
    // dir: a folder for the client's output files.
    native_client(dbms d, const std::string& conn_str, const std::string& dir);

    // Runs the SQL file through the client; "" when every statement ran,
    // else what the client said.
    std::string apply(const std::string& file) const;
    // The query's rows as the client writes them, one line each.
    std::string query(const std::string& sql) const;

  private:
    std::vector<std::string> pg_args(std::vector<std::string> more) const;
    std::map<std::string, std::string> pg_env() const;
    std::vector<std::string> mariadb_args(std::vector<std::string> more) const;
    std::string key(const std::string& k) const;

    dbms db_;
    std::string dir_;
    std::map<std::string, std::string> keys_;
};

}  // namespace vyx::test
