// Generate DDL of tables for a connection of another DBMS ("Generate for"),
// each of SQLite, PostgreSQL and MariaDB for each other one, as a user does
// it from the Database Explorer: the target database's own client runs the
// script, and its catalog tells the types the columns got, the primary keys
// and the indexes made. A type keeps its length, precision and scale where
// the target's type takes them, a target without schemas gets the names
// alone, and odd names (mixed case, blanks, reserved words) arrive quoted
// by the target's rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "admin/generate_ddl_window.h"
#include "admin_explorer_kinds.h"
#include "core/text_basics.h"
#include "platform/qt_text.h"
#include "profile_walk.h"
#include "support/native_client.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// One source DBMS, one target DBMS ('S' SQLite, 'P' PostgreSQL, 'M'
// MariaDB), the columns of typed, "name type" joined by ", ", the target's
// catalog holds after the script ran, and the indexes of both tables,
// "table index: columns" a line.
struct across_case {
    char source;
    char target;
    std::string columns;
    std::string indexes = "Order Lines Mixed Idx: Qty\ntyped typed_v: v\n";
};

void PrintTo(const across_case& c, std::ostream* os) {
    *os << c.source << " to " << c.target;
}

// MariaDB names a table by its database, which a PostgreSQL target keeps
// as the table's schema.
const char* const mariadb_database = "vyxtest";

// The source tables of each DBMS: the same columns in its own type names,
// a key of one column and a key of two whose columns stand in another
// order than the table's (the key made must keep the key's own order), an
// index on each table. SQLite declares its keys both ways it can: INTEGER
// PRIMARY KEY on the column and a PRIMARY KEY constraint of the table.
// MariaDB keeps index names per table, so its second index takes the first
// one's name.
std::string source_table(char kind) {
    switch (kind) {
        case 'P':
            return "create schema adm_x;\ncreate table adm_x.typed (id integer primary key, "
                   "v varchar(20) not null, n numeric(8,2), t text, c char(3));\n"
                   "create index typed_v on adm_x.typed (v);\n"
                   "create table adm_x.\"Order Lines\" (\"order\" integer, \"Line No\" integer, "
                   "\"Qty\" integer, primary key (\"Line No\", \"order\"));\n"
                   "create index \"Mixed Idx\" on adm_x.\"Order Lines\" (\"Qty\");\n";
        case 'M':
            return "create table typed (id int primary key, v varchar(20) not null, "
                   "n decimal(8,2), t text, c char(3));\ncreate index typed_v on typed (v);\n"
                   "create table `Order Lines` (`order` int, `Line No` int, `Qty` int, "
                   "primary key (`Line No`, `order`));\n"
                   "create index typed_v on `Order Lines` (`Qty`);\n";
        default:
            return "create table typed (id INTEGER primary key, v VARCHAR(20) not null, "
                   "n NUMERIC(8,2), t TEXT, c CHAR(3));\ncreate index typed_v on typed (v);\n"
                   "create table \"Order Lines\" (\"order\" INTEGER, \"Line No\" INTEGER, "
                   "\"Qty\" INTEGER, primary key (\"Line No\", \"order\"));\n"
                   "create index \"Mixed Idx\" on \"Order Lines\" (\"Qty\");\n";
    }
}

std::string drop_table(char kind) {
    if (kind == 'M') return "drop table if exists typed, `Order Lines`;\n";
    if (kind == 'S') return "drop table if exists typed;\ndrop table if exists \"Order Lines\";\n";
    return std::string("drop schema if exists adm_x cascade;\ndrop schema if exists ") +
           mariadb_database + " cascade;\ndrop table if exists typed, \"Order Lines\";\n";
}

// The columns of the table as the target's catalog lists them.
std::string column_types_sql(char kind) {
    switch (kind) {
        case 'P':
            return "select string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' "
                   "order by attnum) from pg_attribute where attrelid = (select oid from "
                   "pg_class where relname = 'typed' and relkind = 'r') and attnum > 0 and not "
                   "attisdropped";
        case 'M':
            return "select group_concat(column_name, ' ', column_type order by ordinal_position "
                   "separator ', ') from information_schema.columns where table_schema = "
                   "database() and table_name = 'typed'";
        default:
            return "select group_concat(name || ' ' || type, ', ') from pragma_table_info('typed')";
    }
}

// The primary keys of the two tables as the target's catalog lists them,
// "table: columns" a line, the columns in the key's order.
std::string keys_sql(char kind) {
    switch (kind) {
        case 'P':
            return "select c.relname || ': ' || string_agg(a.attname, ',' order by k.i) from "
                   "pg_constraint con join pg_class c on c.oid = con.conrelid cross join "
                   "generate_subscripts(con.conkey, 1) k(i) join pg_attribute a on a.attrelid = "
                   "con.conrelid and a.attnum = con.conkey[k.i] where con.contype = 'p' and "
                   "c.relname in ('typed', 'Order Lines') group by c.relname order by 1";
        case 'M':
            return "select concat(table_name, ': ', group_concat(column_name order by "
                   "seq_in_index separator ',')) from information_schema.statistics where "
                   "table_schema = database() and table_name in ('typed', 'Order Lines') and "
                   "index_name = 'PRIMARY' group by table_name order by 1";
        default:
            return "select m.name || ': ' || (select group_concat(name, ',') from (select name "
                   "from pragma_table_info(m.name) where pk > 0 order by pk)) from sqlite_schema "
                   "m where m.type = 'table' order by 1";
    }
}

// The indexes of the two tables other than their keys', as the target's
// catalog lists them: "table index: columns" a line.
std::string indexes_sql(char kind) {
    switch (kind) {
        case 'P':
            return "select t.relname || ' ' || ic.relname || ': ' || string_agg(a.attname, ',' "
                   "order by k.i) from pg_index i join pg_class ic on ic.oid = i.indexrelid join "
                   "pg_class t on t.oid = i.indrelid cross join generate_subscripts(i.indkey, 1) "
                   "k(i) join pg_attribute a on a.attrelid = i.indrelid and a.attnum = "
                   "i.indkey[k.i] where not i.indisprimary and t.relname in ('typed', 'Order "
                   "Lines') group by t.relname, ic.relname order by 1";
        case 'M':
            return "select concat(table_name, ' ', index_name, ': ', group_concat(column_name "
                   "order by seq_in_index separator ',')) from information_schema.statistics "
                   "where table_schema = database() and table_name in ('typed', 'Order Lines') "
                   "and index_name <> 'PRIMARY' group by table_name, index_name order by 1";
        default:
            return "select m.name || ' ' || x.name || ': ' || (select group_concat(name, ',') "
                   "from (select name from pragma_index_info(x.name) order by seqno)) from "
                   "sqlite_schema m join pragma_index_list(m.name) x where m.type = 'table' and "
                   "x.origin = 'c' order by 1";
    }
}

class admin_ddl_across_dbms : public test::admin_explorer_kinds,
                              public ::testing::WithParamInterface<across_case> {
  protected:
    void TearDown() override {
        for (const std::string& c : used_) apply_script_to(c, drop_table(test::native_kind(c)));
        admin_explorer_kinds::TearDown();
    }
    // The connection string of a DBMS; "" when its server is not there.
    std::string conn_of(char kind) {
        if (kind == 'S') return "Driver=SQLite3;Database=" + dir_.file("lite.db");
        return kind == 'P' ? test::pg_connection_string() : test::mariadb_connection_string();
    }
    std::vector<std::string> used_;
};

TEST_P(admin_ddl_across_dbms, generated_for_another_dbms_keeps_each_columns_type) {
    const across_case& k = GetParam();
    const std::string source = conn_of(k.source);
    const std::string target = conn_of(k.target);
    if (source.empty() || target.empty()) {
        if (std::getenv("VYX_PG_REQUIRED") || std::getenv("VYX_MARIADB_REQUIRED"))
            FAIL() << "a server the case needs is not configured";
        GTEST_SKIP() << "a server the case needs is not configured";
    }
    used_ = {source, target};
    for (const std::string& c : used_)
        ASSERT_EQ(apply_script_to(c, drop_table(test::native_kind(c))), "");
    ASSERT_EQ(apply_script_to(source, source_table(k.source)), "");
    sign_on_as_user(source, k.source == 'P'   ? "pgadmin"
                            : k.source == 'M' ? "mariadbadmin"
                                              : "lite");
    ASSERT_EQ(test::sign_on_with_profile(2, target, "target"), "");
    open_explorer();
    generate_ddl_window* w =
        generate_ddl_for(k.source == 'P' ? "Tables and Views/adm_x" : "Tables and Views",
                         "typed|TABLE", 2, {"Order Lines"});
    ASSERT_NE(w, nullptr);
    const std::string script = from_q(w->output()->toPlainText());
    EXPECT_EQ(w->status(), "DDL generated for 2 objects") << script;
    if (k.source == 'M' && k.target == 'P') {
        ASSERT_EQ(apply_script_to(target, std::string("create schema ") + mariadb_database + ";"),
                  "");
    }
    ASSERT_EQ(apply_script_to(target, script), "") << script;
    EXPECT_EQ(to_lower(test::native_query(target, column_types_sql(k.target))), k.columns + "\n")
        << script;
    EXPECT_EQ(test::native_query(target, keys_sql(k.target)),
              "Order Lines: Line No,order\ntyped: id\n")
        << script;
    EXPECT_EQ(test::native_query(target, indexes_sql(k.target)), k.indexes) << script;
}

// The types each target's catalog shows: SQLite's NUMERIC takes no
// precision, and MariaDB's driver names its text type LONG VARCHAR
// (MEDIUMTEXT there). MariaDB's second index, named like the first, is
// named apart by its table where index names are per schema.
const char* const mariadb_indexes = "Order Lines Order Lines_typed_v: Qty\ntyped typed_v: v\n";
const across_case across_cases[] = {
    {'P', 'S', "id integer, v varchar(20), n numeric, t text, c char(3)"},
    {'P', 'M', "id int(11), v varchar(20), n decimal(8,2), t mediumtext, c char(3)"},
    {'S', 'P', "id integer, v character varying(20), n numeric(8,2), t text, c character(3)"},
    {'S', 'M', "id int(11), v varchar(20), n decimal(8,2), t mediumtext, c char(3)"},
    {'M', 'P', "id integer, v character varying(20), n numeric(8,2), t text, c character(3)",
     mariadb_indexes},
    {'M', 'S', "id integer, v varchar(20), n numeric, t text, c char(3)", mariadb_indexes},
};

INSTANTIATE_TEST_SUITE_P(each_way, admin_ddl_across_dbms, ::testing::ValuesIn(across_cases),
                         [](const ::testing::TestParamInfo<across_case>& i) {
                             const auto name = [](char c) {
                                 return c == 'P' ? "pg" : c == 'M' ? "mariadb" : "sqlite";
                             };
                             return std::string(name(i.param.source)) + "_to_" +
                                    name(i.param.target);
                         });

}  // namespace
}  // namespace vyx
