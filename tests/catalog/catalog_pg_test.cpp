// The catalog layer against PostgreSQL: a schema other than the current
// one, with keys, an index, a view and odd names, listed through the
// built-in ODBC profile; its DDL recreated in another schema.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "catalog/key_displays.h"
#include "catalog/keys_odbc.h"
#include "catalog/sysq_displays.h"
#include "catalog/system_query.h"
#include "catalog_fixture.h"
#include "connect/profile_tables.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/state.h"
#include "odbc/transactions.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class catalog_pg : public test::catalog_test {
  protected:
    bool start() {
        const std::string pg = test::pg_connection_string();
        if (pg.empty()) return false;
        connect_pg(1, pg);
        exec(1,
             "drop schema if exists shop cascade;"
             "drop schema if exists shop_copy cascade;"
             "create schema shop;"
             "create schema shop_copy;"
             "create table shop.dept (dept_id integer primary key, dname varchar(30) not null);"
             "create table shop.emp (emp_id integer primary key, dept_id integer "
             "references shop.dept (dept_id) on delete cascade, ename varchar(40) default 'x', "
             "salary numeric(10,2), note text);"
             "create unique index emp_name on shop.emp (ename desc, dept_id);"
             "create view shop.emp_v as select emp_id, ename from shop.emp;"
             "create table shop.my_tab (a integer);"
             "create table shop.\"myXtab\" (b integer);"
             "create table shop.\"Odd'Name\" (\"Mixed Col\" integer)");
        return true;
    }
    std::string run(int q, const std::string& creator, const std::string& name) {
        setup_system_grid(grid_, q, group(1));
        sysinfo_request r;
        r.grid = &grid_;
        r.mode = q == 1 ? 2 : 3;
        r.queryno = q;
        r.dbnum = 1;
        r.dbgroup = group(1);
        r.creator = creator;
        r.name = name;
        r.show_prefix = true;
        r.objtype = "Z";
        std::string caption = GetSystemInfo(r, status_);
        return caption;
    }
    std::vector<std::string> column(int c) const {
        std::vector<std::string> out;
        for (std::int32_t r = 1; r <= grid_.row_count(); ++r) out.emplace_back(grid_.cell(r, c));
        std::sort(out.begin(), out.end());
        return out;
    }
    platform::grid_model grid_;
    std::string status_;
};

TEST_F(catalog_pg, the_lists_of_a_schema_match_the_database) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    EXPECT_EQ(run(1, "shop", ""), "Tables and Views within shop");
    EXPECT_EQ(status_, "");
    EXPECT_EQ(column(1), (std::vector<std::string>{"     Odd'Name", "     dept", "     emp",
                                                   "     emp_v", "     myXtab", "     my_tab"}));

    EXPECT_EQ(run(3, "shop", "emp"), "Column list for shop.emp");
    ASSERT_EQ(grid_.row_count(), 5);
    EXPECT_EQ(row(grid_, 1)[0], "emp_id");
    EXPECT_EQ(row(grid_, 1)[4], "N");
    EXPECT_EQ(row(grid_, 3)[6], "'x'::character varying");
    EXPECT_EQ(row(grid_, 4)[2], "10");
    EXPECT_EQ(row(grid_, 4)[3], "2");

    run(3, "shop", "my_tab");  // "_" is no wildcard
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(grid_.cell(1, 1), "a");

    run(7, "shop", "emp");
    EXPECT_EQ(column(1), std::vector<std::string>{"emp_id"});
    run(8, "shop", "emp");
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(row(grid_, 1),
              (std::vector<std::string>{"     shop", "dept", " dept_id", " dept_id"}));
    run(9, "shop", "dept");
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(grid_.cell(1, 2), "emp");
    run(10, "shop", "emp");
    std::int32_t found = 0;
    for (std::int32_t r = 1; r <= grid_.row_count(); ++r)
        if (grid_.cell(r, 2) == "emp_name") found = r;
    ASSERT_GT(found, 0);
    EXPECT_EQ(grid_.cell(found, 4), "ename(desc), dept_id");
    run(4, "shop", "emp");  // privileges: the owner's grants
    EXPECT_GT(grid_.row_count(), 0);
    EXPECT_EQ(status_, "");

    std::string schema = "shop", table = "emp";
    const std::vector<fk_rec> keys =
        getODBCForeignKeys(naming_rules{}, 1, schema, table, "P", false);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].fk_delete_rule, "Cascade");
    EXPECT_EQ(keys[0].fk_update_rule, "No Action");
    EXPECT_FALSE(keys[0].fk_name.empty());
}

TEST_F(catalog_pg, odd_names_reach_system_sql_safely) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    prof_query& q = prof_queries[group(1)][50];
    q.kind = "M";
    q.sql =
        "select table_name from information_schema.tables where table_schema = ? and "
        "table_name = ?";
    q.col_count = 1;
    q.cols[1] = {"Name", 2000, ""};
    for (const char* parms : {"N", "Y"}) {
        use_parms = parms;
        run(50, "shop", "Odd'Name");
        ASSERT_EQ(grid_.row_count(), 1) << parms << " " << status_;
        EXPECT_EQ(grid_.cell(1, 1), "     Odd'Name");  // listed as an object
        run(50, "shop", "x' or 'a'='a");
        EXPECT_EQ(grid_.row_count(), 0);
    }
    run(3, "shop", "Odd'Name");
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(grid_.cell(1, 1), "Mixed Col");
}

// A function's result is listed among its parameters with the kind "RC".
TEST_F(catalog_pg, procedure_parameters_show_the_return_value) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    exec(1,
         "create function shop.raise(pct numeric(5,2), amount numeric) returns numeric "
         "language sql as 'select amount * (1 + pct / 100)'");
    get_odbc_procparm(1, grid_, "shop", "raise", "");
    std::vector<std::vector<std::string>> rows;
    for (std::int32_t r = 1; r <= grid_.row_count(); ++r)
        rows.push_back({std::string(grid_.cell(r, 1)), std::string(grid_.cell(r, 2))});
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{{"", "RC"}, {"pct", "IN"}, {"amount", "IN"}}));
}

TEST_F(catalog_pg, table_ddl_recreates_the_table_in_another_schema) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    std::string cat;
    table_columns slot = get_colinfo(1, "", "shop", "emp", cat, "", "", {}, true, false, false, "");
    ASSERT_EQ(slot.count(), 5);
    std::string ddl =
        gen_tab_ddl(user_naming_rules(), 1, 1, slot.cols, "shop_copy.emp", "Table ", true, false);
    exec(1, ddl_statement(ddl));
    const table_columns copy =
        get_colinfo(1, "", "shop_copy", "emp", cat, "", "", {}, true, false, false, "");
    slot = get_colinfo(1, "", "shop", "emp", cat, "", "", {}, true, false, false, "");
    ASSERT_EQ(copy.count(), 5);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(slot.cols[i].col_name);
        EXPECT_EQ(copy.cols[i].col_name, slot.cols[i].col_name);
        EXPECT_EQ(copy.cols[i].col_type, slot.cols[i].col_type);
        EXPECT_EQ(copy.cols[i].col_len, slot.cols[i].col_len);
        EXPECT_EQ(copy.cols[i].col_scale, slot.cols[i].col_scale);
        EXPECT_EQ(copy.cols[i].col_nulls, slot.cols[i].col_nulls);
    }
    // Defaults read through the ODBC catalog are not trusted for DDL.
    EXPECT_EQ(ddl.find("Default"), std::string::npos);
}

// A numeric declared without precision: psqlODBC reports it as 28 digits
// with 6 decimals, as it does numeric(28,6). The column list shows it
// without length or scale, and its DDL writes it back as plain numeric,
// which psql confirms; numeric(28,6) and numeric(10,2) keep theirs.
TEST_F(catalog_pg, an_unconstrained_numeric_keeps_no_precision_in_the_list_and_the_ddl) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    exec(1,
         "create table shop.amounts (free numeric, wide numeric(28,6), money numeric(10,2), "
         "plain decimal, whole numeric(12))");
    EXPECT_EQ(run(3, "shop", "amounts"), "Column list for shop.amounts");
    ASSERT_EQ(grid_.row_count(), 5);
    const std::vector<std::vector<std::string>> listed = {
        {"free", "NUMERIC", "", ""},     {"wide", "NUMERIC", "28", "6"},
        {"money", "NUMERIC", "10", "2"}, {"plain", "NUMERIC", "", ""},
        {"whole", "NUMERIC", "12", ""},
    };
    for (std::int32_t r = 1; r <= 5; ++r) {
        const std::vector<std::string> cells = row(grid_, r);
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 4),
                  listed[static_cast<size_t>(r - 1)]);
    }

    std::string cat;
    const table_columns slot =
        get_colinfo(1, "", "shop", "amounts", cat, "", "", {}, true, false, false, "");
    ASSERT_EQ(slot.count(), 5);
    const std::string ddl = gen_tab_ddl(user_naming_rules(), 1, 1, slot.cols, "shop_copy.amounts",
                                        "Table ", true, false);
    EXPECT_EQ(ddl.find("28,6"), ddl.rfind("28,6")) << ddl;
    exec(1, ddl_statement(ddl));
    ASSERT_EQ(do_commit(1, false, false), "");
    EXPECT_EQ(test::native_query(test::pg_connection_string(),
                                 "select column_name, coalesce(numeric_precision::text, '-'), "
                                 "coalesce(numeric_scale::text, '-') from "
                                 "information_schema.columns where table_schema = 'shop_copy' and "
                                 "table_name = 'amounts' order by ordinal_position"),
              "free|-|-\nwide|28|6\nmoney|10|2\nplain|-|-\nwhole|12|0\n");

    // Another database gives a bare NUMERIC a precision of its own (MariaDB
    // DECIMAL(10,0)): there the column keeps the size the driver reports.
    // SQLite's NUMERIC keeps 15 digits of a number with decimals: a column
    // of 28 digits is a TEXT there, which keeps them; the narrower ones keep
    // their sizes.
    connect_sqlite(2, "lite");
    const std::string lite =
        gen_tab_ddl(user_naming_rules(), 1, 2, slot.cols, "amounts", "Table ", false, false);
    std::size_t texts = 0;
    for (std::size_t at = lite.find(" TEXT,"); at != std::string::npos;
         at = lite.find(" TEXT,", at + 1))
        ++texts;
    EXPECT_EQ(texts, 3u) << lite;
    EXPECT_NE(lite.find("(10,2)"), std::string::npos) << lite;
    EXPECT_NE(lite.find("(12)"), std::string::npos) << lite;
}

// A key whose columns stand in another order than the table's is read in
// the key's order through the ODBC catalog, from each of the three
// databases (MariaDB's driver lists a key's columns in the table's order,
// numbering them by their place in the table).
TEST_F(catalog_pg, a_key_is_read_in_its_own_order_from_every_database) {
    VYX_REQUIRE_PG(pg);
    VYX_REQUIRE_MARIADB(mariadb);
    const std::string lite = "Driver=SQLite3;Database=" + dir_.file("keys.db");
    for (const std::string& conn_str : {lite, pg, mariadb}) {
        connect_pg(1, conn_str);
        exec(1, "drop table if exists key_order");
        exec(1,
             "create table key_order (a integer not null, b integer, c integer not null, "
             "primary key (c, a))");
        std::string schema, table = "key_order";
        const primary_key key = getODBCprimarykey(naming_rules{}, 1, schema, table, "", false);
        EXPECT_EQ(key.cols, (std::vector<std::string>{"c", "a"})) << conn_str;
        exec(1, "drop table key_order");
        close_connection(1);
    }
}

}  // namespace
}  // namespace vyx
