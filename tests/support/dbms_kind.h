#pragma once
// The DBMSs the tests reach through their ODBC drivers.

namespace vyx::test {

enum class dbms { sqlite, pg, mariadb };

}  // namespace vyx::test
