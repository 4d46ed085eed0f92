// Generate DDL of a table for a connection of another DBMS ("Generate for"),
// each of SQLite, PostgreSQL and MariaDB for each other one, as a user does
// it from the Database Explorer: the target database's own client runs the
// script, and its catalog tells the types the columns got and the index
// made. A type keeps its length, precision and scale where the target's
// type takes them, and a target without schemas gets the names alone.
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
// MariaDB), and the columns, "name type" joined by ", ", the target's
// catalog holds after the script ran.
struct across_case {
    char source;
    char target;
    std::string columns;
    bool indexes = true;  // the table's index is looked for in the target
};

void PrintTo(const across_case& c, std::ostream* os) {
    *os << c.source << " to " << c.target;
}

// MariaDB names a table by its database, which a PostgreSQL target keeps
// as the table's schema.
const char* const mariadb_database = "vyxtest";

// The source table of each DBMS: the same columns in its own type names.
std::string source_table(char kind) {
    switch (kind) {
        case 'P':
            return "create schema adm_x;\ncreate table adm_x.typed (id integer primary key, "
                   "v varchar(20) not null, n numeric(8,2), t text, c char(3));\n"
                   "create index typed_v on adm_x.typed (v);\n";
        case 'M':
            return "create table typed (id int primary key, v varchar(20) not null, "
                   "n decimal(8,2), t text, c char(3));\ncreate index typed_v on typed (v);\n";
        default:
            return "create table typed (id INTEGER primary key, v VARCHAR(20) not null, "
                   "n NUMERIC(8,2), t TEXT, c CHAR(3));\ncreate index typed_v on typed (v);\n";
    }
}

std::string drop_table(char kind) {
    if (kind != 'P') return "drop table if exists typed;\n";
    return std::string("drop schema if exists adm_x cascade;\ndrop schema if exists ") +
           mariadb_database + " cascade;\ndrop table if exists typed;\n";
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

// The table's indexes other than its primary key's, as the target's
// catalog lists them.
std::string indexes_sql(char kind) {
    switch (kind) {
        case 'P':
            return "select string_agg(indexname, ',' order by indexname) from pg_indexes where "
                   "tablename = 'typed' and indexname <> 'typed_pkey'";
        case 'M':
            return "select group_concat(distinct index_name) from information_schema.statistics "
                   "where table_schema = database() and table_name = 'typed' and index_name <> "
                   "'PRIMARY'";
        default:
            return "select group_concat(name) from pragma_index_list('typed') where origin = 'c'";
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
    generate_ddl_window* w = generate_ddl_for(
        k.source == 'P' ? "Tables and Views/adm_x" : "Tables and Views", "typed|TABLE", 2);
    ASSERT_NE(w, nullptr);
    const std::string script = from_q(w->output()->toPlainText());
    EXPECT_EQ(w->status(), "DDL generated for 1 objects") << script;
    if (k.source == 'M' && k.target == 'P') {
        ASSERT_EQ(apply_script_to(target, std::string("create schema ") + mariadb_database + ";"),
                  "");
    }
    ASSERT_EQ(apply_script_to(target, script), "") << script;
    EXPECT_EQ(to_lower(test::native_query(target, column_types_sql(k.target))), k.columns + "\n")
        << script;
    if (k.indexes) {
        EXPECT_EQ(test::native_query(target, indexes_sql(k.target)), "typed_v\n") << script;
    }
}

// The types each target's catalog shows: SQLite's NUMERIC takes no
// precision, and MariaDB's driver names its text type LONG VARCHAR
// (MEDIUMTEXT there).
const across_case across_cases[] = {
    {'P', 'S', "id integer, v varchar(20), n numeric, t text, c char(3)"},
    {'P', 'M', "id int(11), v varchar(20), n decimal(8,2), t mediumtext, c char(3)"},
    {'S', 'P', "id integer, v character varying(20), n numeric(8,2), t text, c character(3)",
     false},
    {'S', 'M', "id int(11), v varchar(20), n decimal(8,2), t mediumtext, c char(3)"},
    {'M', 'P', "id integer, v character varying(20), n numeric(8,2), t text, c character(3)",
     false},
    {'M', 'S', "id integer, v varchar(20), n numeric, t text, c char(3)"},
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
