#pragma once
// The schema compare against a real database: two sides with the same set
// of tables (one of them a view on side 2, so that a catalog list ordered by
// type first would put it last), each test body run through the shipped
// profile on SQLite (two database files, two connections, no schemas), on
// PostgreSQL (two schemas of one connection) and on MariaDB (two databases,
// two connections). Each binary defines compare_driver().
#include <string>
#include <vector>

namespace vyx::test {

struct compare_driver_info {
    bool available = true;
    bool pg = false;
    bool mariadb = false;
    std::string missing;                 // why the database is not there
    std::vector<std::string> conn_strs;  // one per side (PostgreSQL: the same twice)
    std::string dbs1, dbs2;              // the names the connections are known by
    std::string schema1, schema2;        // "" where the DBMS has no schemas
};

compare_driver_info compare_driver(const std::string& dir);

// The statements that create the two sides (prefix: "schema." or ""; q:
// the DBMS's identifier quote).
std::vector<std::string> compare_tables_ddl(const std::string& prefix, int side,
                                            const std::string& q = "\"");

}  // namespace vyx::test
