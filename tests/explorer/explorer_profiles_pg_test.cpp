// The shipped PostgreSQL profile against the test server: every node, list
// and detail it offers runs and shows what the database holds.
#include <gtest/gtest.h>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "connect/inifiles.h"
#include "connect/sign_on.h"
#include "core/options.h"
#include "odbc/prepare.h"
#include "profile_walk.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class pg_profile : public test::catalog_test {};

TEST_F(pg_profile, every_list_and_detail_runs) {
    VYX_REQUIRE_PG(pg);
    const std::string server = test::pg_connection_string();
    // Signed on with the profile, not the ODBC catalog.
    ASSERT_EQ(test::sign_on_with_profile(2, server, "pgprofile"), "");
    ASSERT_FALSE(conns[2].use_odbc_catalog);
    exec(2,
         "drop schema if exists xshop cascade;"
         "drop schema if exists xstore cascade;"
         "create schema xshop;"
         "create schema xstore;"
         "create table xshop.dept (dept_id integer primary key, dname varchar(30) not null);"
         "create table xshop.emp (dept_id integer references xshop.dept (dept_id) on delete "
         "cascade, emp_no integer constraint emp_no_pos check (emp_no > 0), ename varchar(40) "
         "default 'n/a', primary key (dept_id, emp_no), constraint emp_uq unique (emp_no, "
         "ename));"
         "create unique index emp_name on xshop.emp (ename);"
         "create view xshop.emp_v as select ename from xshop.emp;"
         "create sequence xshop.emp_seq;"
         "create table xstore.item (id integer)");
    ASSERT_EQ(execute_direct(2,
                             "create function xshop.touch() returns trigger language plpgsql as "
                             "'begin return new; end'",
                             false, false, false),
              "");
    exec(2,
         "create trigger emp_t before insert on xshop.emp for each row execute function "
         "xshop.touch();"
         "insert into xshop.dept values (1, 'Sales')");
    const test::profile_walk w = test::walk_profile(2, "xshop", {"emp"});
    for (const std::string& f : w.failures) ADD_FAILURE() << f;
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(test::has(w.schemas, "Tables and Views/xstore"));
    EXPECT_FALSE(test::has(w.schemas, "Tables and Views/pg_catalog"));
    EXPECT_TRUE(test::has(w.schemas, "System Tables/pg_catalog"));
    EXPECT_TRUE(test::has(w.listed.at("System Tables/Table Names"), "pg_class"));
    const auto& tables = w.listed.at("Tables and Views/Tables and Views");
    EXPECT_EQ(tables, (std::vector<std::string>{"dept", "emp", "emp_v"}));
    EXPECT_EQ(w.listed.at("Sequences/Sequences"), std::vector<std::string>{"emp_seq"});
    EXPECT_EQ(w.listed.at("Functions and Procedures/Functions and Procedures"),
              std::vector<std::string>{"touch"});
    EXPECT_EQ(w.listed.at("Triggers/Triggers"), std::vector<std::string>{"emp_t"});
    EXPECT_EQ(w.shown.at("dept/Contents (first 30 rows)"), "Sample contents of xshop.dept");
    EXPECT_EQ(w.shown.at("emp/Primary Key"), "dept_id|dept_id");
    EXPECT_EQ(w.shown.at("emp/Referenced Tables (foreign keys)"), "xshop|NO ACTION");
    EXPECT_EQ(w.shown.at("emp/Indexes"),
              "emp_name|CREATE UNIQUE INDEX emp_name ON xshop.emp USING btree (ename)");
    EXPECT_EQ(w.shown.at("emp/DDL"),
              "CREATE TABLE xshop.emp (dept_id integer NOT NULL, emp_no integer NOT NULL, ename "
              "character varying(40) DEFAULT 'n/a'::character varying, CONSTRAINT emp_pkey "
              "PRIMARY KEY (dept_id, emp_no), CONSTRAINT emp_uq UNIQUE (emp_no, ename), "
              "CONSTRAINT emp_dept_id_fkey FOREIGN KEY (dept_id) REFERENCES xshop.dept(dept_id) "
              "ON DELETE CASCADE, CONSTRAINT emp_no_pos CHECK ((emp_no > 0)))");
    EXPECT_EQ(w.shown.at("emp_t/Trigger Definition"),
              "CREATE TRIGGER emp_t BEFORE INSERT ON xshop.emp FOR EACH ROW EXECUTE FUNCTION "
              "xshop.touch()");
    EXPECT_EQ(w.shown.at("emp_seq/Sequence Details"), "data_type|bigint");
    EXPECT_NE(w.shown.at("emp_v/View Definition").find("FROM xshop.emp"), std::string::npos);
    EXPECT_NE(w.shown.at("touch/Source").find("CREATE OR REPLACE FUNCTION xshop.touch()"),
              std::string::npos);
    // The DDL makes the same table again, as psql sees it.
    const char* const catalog =
        "select conname, contype::text, pg_get_constraintdef(oid) from pg_constraint where "
        "conrelid = "
        "'xshop.emp'::regclass union all select attname, format_type(atttypid, atttypmod), "
        "attnotnull || ' ' || coalesce(pg_get_expr(adbin, adrelid), '') from pg_attribute left "
        "join pg_attrdef on adrelid = attrelid and adnum = attnum where attrelid = "
        "'xshop.emp'::regclass and attnum > 0 order by 1";
    const std::string before = test::native_query(server, catalog);
    exec(2, "drop table xshop.emp cascade");
    ASSERT_EQ(execute_direct(2, w.shown.at("emp/DDL"), false, false, false), "");
    EXPECT_EQ(test::native_query(server, catalog), before);
    exec(2, "drop schema xshop cascade; drop schema xstore cascade");
}

// psqlODBC gives no column comments: the column list reads them from the
// catalog, for a table of a named schema and one the search path finds.
TEST_F(pg_profile, column_comments_show_in_the_column_list) {
    VYX_REQUIRE_PG(pg);
    ASSERT_EQ(test::sign_on_with_profile(2, test::pg_connection_string(), "pgprofile"), "");
    exec(2,
         "drop schema if exists cshop cascade;"
         "create schema cshop;"
         "create table cshop.emp (id integer, note text);"
         "comment on column cshop.emp.note is 'what''s known';"
         "drop table if exists public.cmt_plain;"
         "create table public.cmt_plain (a integer, b integer);"
         "comment on column public.cmt_plain.b is 'the b'");
    const std::vector<std::pair<std::string, std::string>> tables = {{"cshop", "emp"},
                                                                     {"", "cmt_plain"}};
    const std::vector<std::vector<std::string>> remarks = {{"", "what's known"}, {"", "the b"}};
    for (std::size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(tables[t].second);
        std::string cat;
        const table_columns columns = get_colinfo(2, "", tables[t].first, tables[t].second, cat, "",
                                                  "", {}, true, false, false, "");
        ASSERT_EQ(columns.count(), 2);
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ(columns.cols[c + 1].col_remarks, remarks[t][c]);
    }
    exec(2, "drop schema cshop cascade; drop table public.cmt_plain");
}

}  // namespace
}  // namespace vyx
