#pragma once
// The admin benchmarks' schemas on the PostgreSQL server of connection slot
// 1: tables of ten columns with a key, an index and a foreign key to the
// table before, made and dropped a few hundred at a time.
#include <algorithm>
#include <string>

#include "admin/admin_query.h"
#include "odbc/prepare.h"
#include "support/bench_util.h"

namespace vyx::bench {

inline void exec(const std::string& sql) {
    const std::string err = vyx::execute_direct(1, sql, false, false, false);
    if (!err.empty()) die(sql.substr(0, 80) + ": " + err);
}

inline void drop_schema(const std::string& schema);

inline void make_schema(const std::string& schema, int tables) {
    drop_schema(schema);
    exec("create schema " + schema);
    // In steps, each committed: one transaction cannot lock 5,000 tables.
    for (int from = 1; from <= tables; from += 250) {
        const int to = std::min(tables, from + 249);
        exec("do $$ begin for i in " + std::to_string(from) + ".." + std::to_string(to) +
             " loop execute format('create table " + schema +
             ".t%s (id integer primary key, p integer references " + schema +
             ".t%s (id), c1 text, c2 text, c3 integer, c4 integer, c5 date, c6 numeric(10,2), "
             "c7 varchar(40), c8 text)', i, greatest(i - 1, 1)); execute format('create index "
             "t%s_c1 on " +
             schema + ".t%s (c1)', i, i); end loop; end $$");
        exec("commit");
    }
}

// Drops the schema a few hundred tables at a time.
inline void drop_schema(const std::string& schema) {
    for (int left = 1; left > 0;) {
        exec(
            "do $$ declare r record; begin for r in select tablename from pg_tables where "
            "schemaname = '" +
            schema + "' limit 250 loop execute format('drop table if exists " + schema +
            ".%I cascade', r.tablename); end loop; end $$");
        exec("commit");
        left =
            vyx::adm_lookup_value(
                1, "select count(*) from pg_tables where schemaname = '" + schema + "'", {}) == "0"
                ? 0
                : 1;
    }
    exec("drop schema if exists " + schema + " cascade");
    exec("commit");
}

}  // namespace vyx::bench
