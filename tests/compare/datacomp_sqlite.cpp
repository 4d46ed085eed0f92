// The data compare on SQLite: two database files, or two tables of one.
#include "datacomp_db.h"

namespace vyx::test {

datacomp_driver_info datacomp_driver(const std::string& dir, bool two_connections) {
    datacomp_driver_info d;
    d.conn_strs.push_back("Driver=SQLite3;Database=" + dir + "/a.db;StepAPI=1");
    d.dbs1 = d.dbs2 = "SQLite3";
    if (two_connections) {
        d.conn_strs.push_back("Driver=SQLite3;Database=" + dir + "/b.db;StepAPI=1");
        d.dbs2 = "SQLite3 (2)";
    }
    d.prefix1 = "a_";
    d.prefix2 = "b_";
    return d;
}

}  // namespace vyx::test
