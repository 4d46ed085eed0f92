// The data compare on PostgreSQL: two schemas of one database on one
// connection, or the test server's two databases on two.
#include "core/text_basics.h"
#include "datacomp_db.h"

namespace vyx::test {

datacomp_driver_info datacomp_driver(const std::string&, bool two_connections) {
    datacomp_driver_info d;
    const std::string cs = pg_connection_string();
    d.available = !cs.empty();
    d.pg = true;
    d.conn_strs.push_back(cs);
    d.dbs1 = d.dbs2 = "PostgreSQL Unicode";
    if (two_connections) {
        d.conn_strs.push_back(replace_all(cs, "Database=vyxtest;", "Database=vyxtest2;"));
        d.dbs2 = "PostgreSQL Unicode (2)";
    }
    d.prefix1 = "dc_a.";
    d.prefix2 = "dc_b.";
    d.reset1 = {"drop schema if exists dc_a cascade", "create schema dc_a"};
    d.reset2 = {"drop schema if exists dc_b cascade", "create schema dc_b"};
    return d;
}

}  // namespace vyx::test
