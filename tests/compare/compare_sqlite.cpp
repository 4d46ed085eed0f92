// The schema compare tests on SQLite: two database files.
#include "compare_db.h"

namespace vyx::test {

compare_driver_info compare_driver(const std::string& dir) {
    compare_driver_info d;
    for (const char* file : {"/a.db", "/b.db"})
        d.conn_strs.push_back("Driver=SQLite3;Database=" + dir + file + ";StepAPI=1");
    d.dbs1 = "SQLite3";
    d.dbs2 = "SQLite3 (2)";
    return d;
}

}  // namespace vyx::test
