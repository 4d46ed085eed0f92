// Keys, indexes, foreign keys, their caches and displays, the primary-key
// lookup and the related-table finder on SQLite.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/keys_odbc.h"
#include "catalog/primary_key.h"
#include "catalog/related_tables.h"
#include "catalog/sysq_displays.h"
#include "catalog/system_query.h"
#include "catalog_fixture.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/state.h"
#include "odbc/prepare.h"
#include "sqltext/udr_lines.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class catalog_keys : public test::sqlite_schema_test {
  protected:
    void run(int q, const std::string& name) {
        setup_system_grid(grid_, q, group(1));
        sysinfo_request r;
        r.grid = &grid_;
        r.mode = 3;
        r.queryno = q;
        r.dbnum = 1;
        r.dbgroup = group(1);
        r.name = name;
        std::string status;
        GetSystemInfo(r, status);
        EXPECT_EQ(status, "");
    }
    // The keys read, and in summary what the trace shows of them.
    std::vector<fk_rec> foreign_keys(const std::string& table, const std::string& dir, bool cache,
                                     std::string* summary = nullptr, std::string* error = nullptr) {
        std::string schema, t = table;
        return getODBCForeignKeys(naming_rules{}, 1, schema, t, dir, cache, summary, error);
    }
    platform::grid_model grid_;
};

TEST_F(catalog_keys, the_key_displays_show_what_the_database_declares) {
    run(7, "emp");  // primary key, without SQLSpecialColumns on SQLite
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(grid_.cell(1, 1), "emp_id");

    run(8, "emp");  // referenced tables
    ASSERT_EQ(grid_.row_count(), 2);
    std::vector<std::vector<std::string>> rows{row(grid_, 1), row(grid_, 2)};
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"     ", "dept", " dept_id", " dept_id"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"     ", "emp", " boss_id", " emp_id"}));
    EXPECT_EQ(grid_.cell_style(1, 1), "tab");

    run(9, "dept");  // dependent tables
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(row(grid_, 1), (std::vector<std::string>{"     ", "emp", " dept_id", " dept_id"}));

    run(10, "emp");  // indexes
    std::int32_t found = 0;
    for (std::int32_t r = 1; r <= grid_.row_count(); ++r)
        if (grid_.cell(r, 2) == "emp_name") found = r;
    ASSERT_GT(found, 0);
    EXPECT_EQ(grid_.cell(found, 3), "Y");
    // SQLite's driver reports no sort order: every column counts as ascending.
    EXPECT_EQ(grid_.cell(found, 4), "ename, dept_id");
}

TEST_F(catalog_keys, foreign_keys_carry_their_rules_and_pairs) {
    std::string summary;
    const std::vector<fk_rec> keys = foreign_keys("dept", "D", false, &summary);
    ASSERT_EQ(keys.size(), 1u);
    const fk_rec& k = keys[0];
    EXPECT_EQ(k.fk_fk_table, "emp");
    EXPECT_EQ(k.fk_pk_table, "dept");
    EXPECT_EQ(k.fk_delete_rule, "Cascade");
    EXPECT_EQ(k.fk_update_rule, "No Action");
    EXPECT_EQ(k.fk_ncols, 1);
    EXPECT_EQ(summary, "Get dep tabs for dept. Num found=1\r\n");
    EXPECT_EQ(fk_rule_text(1, 7), "");
}

TEST_F(catalog_keys, the_foreign_key_cache_is_kept_per_table_and_direction) {
    EXPECT_EQ(foreign_keys("emp", "P", true).size(), 2u);
    std::vector<fk_rec> keys = foreign_keys("emp", "D", true);  // another direction
    ASSERT_EQ(keys.size(), 1u);
    // A hit reads nothing and hands out a copy: the caller's list is its own.
    keys[0].fk_name = "marked";
    void* hdbc = conns[1].hdbc;
    conns[1].hdbc = nullptr;
    keys = foreign_keys("emp", "D", true);
    conns[1].hdbc = hdbc;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_NE(keys[0].fk_name, "marked");
}

TEST_F(catalog_keys, the_index_cache_is_kept_per_table_and_hands_out_copies) {
    std::string schema, emp = "emp", dept = "dept";
    const auto named = [](const std::vector<idx_rec>& list, const std::string& name) {
        return std::any_of(list.begin(), list.end(),
                           [&](const idx_rec& x) { return x.idx_name == name; });
    };
    std::string summary;
    std::vector<idx_rec> indexes = getODBCIndexes(1, schema, emp, true, &summary);
    ASSERT_TRUE(named(indexes, "emp_name"));
    EXPECT_EQ(summary.rfind("Indexes for emp. Num found=", 0), 0u);
    // A hit reads nothing and hands out a copy: the caller's list is its own.
    for (idx_rec& x : indexes) x.idx_name = "marked";
    void* hdbc = conns[1].hdbc;
    conns[1].hdbc = nullptr;
    const std::vector<idx_rec> again = getODBCIndexes(1, schema, emp, true, &summary);
    conns[1].hdbc = hdbc;
    EXPECT_TRUE(named(again, "emp_name"));
    EXPECT_FALSE(named(again, "marked"));
    EXPECT_EQ(summary, "");
    // Another table's lookup leaves the list a caller was given as it was.
    EXPECT_FALSE(named(getODBCIndexes(1, schema, dept, true), "emp_name"));
    EXPECT_TRUE(named(again, "emp_name"));
}

TEST_F(catalog_keys, a_profile_foreign_key_query_takes_names_safely_and_merges_rows) {
    const int g = group(1);
    prof_hdr[g].fk_query = 61;
    prof_query& q = prof_queries[g][61];
    q.kind = "M";
    // Each key listed twice: its pairs must not double.
    const std::string one =
        "select '', \"table\", 'fk' || id, \"from\", \"to\", on_delete, on_update "
        "from pragma_foreign_key_list(coalesce(nullif(?, ''), ?))";
    q.sql = one + " union all " + one;
    exec(1, "create table \"kid's\" (x integer references \"it's\" (x))");
    for (const char* parms : {"N", "Y"}) {
        use_parms = parms;
        std::string error;
        const std::vector<fk_rec> keys = foreign_keys("kid's", "P", false, nullptr, &error);
        ASSERT_EQ(keys.size(), 1u) << parms << " " << error;
        const fk_rec& k = keys[0];
        EXPECT_EQ(k.fk_pk_table, "it's");
        EXPECT_EQ(k.fk_fk_table, "kid's");
        EXPECT_EQ(k.fk_ncols, 1);
        EXPECT_EQ(k.fk_fk_cols[1], "x");
        EXPECT_EQ(k.fk_delete_rule, "NO ACTION");
    }
}

TEST_F(catalog_keys, a_failed_catalog_call_is_not_remembered) {
    void* hdbc = conns[1].hdbc;
    conns[1].hdbc = nullptr;  // every statement allocation fails
    std::string schema, table = "emp";
    EXPECT_TRUE(getODBCIndexes(1, schema, table, true).empty());
    EXPECT_TRUE(foreign_keys("emp", "P", true).empty());
    EXPECT_TRUE(getODBCprimarykey(naming_rules{}, 1, schema, table, "", true).cols.empty());
    conns[1].hdbc = hdbc;
    EXPECT_FALSE(getODBCIndexes(1, schema, table, true).empty());
    EXPECT_EQ(foreign_keys("emp", "P", true).size(), 2u);
    const primary_key key = getODBCprimarykey(naming_rules{}, 1, schema, table, "", true);
    EXPECT_EQ(key.cols, std::vector<std::string>{"emp_id"});
    EXPECT_EQ(key.name.find('-'), std::string::npos);
}

TEST_F(catalog_keys, row_identity_falls_back_to_one_unique_index) {
    exec(1,
         "create table u2 (a integer, b integer, c integer);"
         "create unique index u2_ac on u2 (a, c)");
    std::string creator, name = "u2", dbname, full;
    primary_key key = get_primary_key(1, creator, name, dbname, {}, false, full);
    EXPECT_EQ(key.cols, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(key.from_database);

    exec(1, "create table nokey (a integer)");
    name = "nokey";
    key = get_primary_key(1, creator, name, dbname, {}, false, full);
    EXPECT_TRUE(key.cols.empty());
    EXPECT_TRUE(key.from_database);
}

TEST_F(catalog_keys, the_user_key_file_wins_over_the_database) {
    conns[1].key_file_exists = true;
    catalog_hooks().user_key = [](int, const std::string& table, const std::string&,
                                  std::string& cols) {
        if (table != "emp") return false;
        cols = "\"ename\", dept_id";
        return true;
    };
    std::string creator, name = "emp", dbname, full;
    const primary_key key = get_primary_key(1, creator, name, dbname, {}, false, full);
    EXPECT_EQ(full, "emp");
    EXPECT_EQ(key.cols, (std::vector<std::string>{"ename", "dept_id"}));
    EXPECT_FALSE(key.from_database);
}

TEST_F(catalog_keys, a_profile_unique_index_query_gives_the_key) {
    const int g = group(1);
    prof_hdr[g].uniq_query = 60;
    prof_query& q = prof_queries[g][60];
    q.kind = "M";
    q.sql =
        "select ii.name, il.name from pragma_index_list(coalesce(nullif(?, ''), ?)) il, "
        "pragma_index_info(il.name) ii where il.\"unique\" = 1 order by il.name, ii.seqno";
    exec(1, "create table nopk (a integer, b integer)");
    exec(1, "create unique index nopk_b on nopk (b)");
    std::string creator, name = "nopk", dbname, full;
    EXPECT_EQ(get_primary_key(1, creator, name, dbname, {}, false, full).cols,
              std::vector<std::string>{"b"});
}

TEST_F(catalog_keys, related_tables_come_from_keys_both_ways_and_the_relationship_file) {
    join_rec same;  // repeats the declared key emp.dept_id -> dept.dept_id
    same.from_table = "emp";
    same.to_table = "dept";
    same.num_cols = 1;
    same.from_cols[1] = "dept_id";
    same.to_cols[1] = "dept_id";
    udr_append(1, same);
    join_rec extra = same;
    extra.to_table = "proj";
    extra.to_cols[1] = "owner_dept";
    extra.description = "projects";
    udr_append(1, extra);

    std::vector<join_entry> entries(1);
    std::int16_t count = 0;
    get_all_joins(1, "emp", false, count, entries, nullptr);
    ASSERT_EQ(count, 4);
    // The dependents first (emp's boss key points at emp), then the parents.
    EXPECT_EQ(entries[1].related_table, "emp");
    EXPECT_FALSE(entries[1].to_parent);
    EXPECT_EQ(entries[1].from_cols[1], "emp_id");
    EXPECT_EQ(entries[1].to_cols[1], "boss_id");
    int dept = 0, proj = 0;
    for (int i = 1; i <= count; ++i) {
        if (entries[i].related_table == "dept") dept = i;
        if (entries[i].related_table == "proj") proj = i;
    }
    ASSERT_GT(dept, 0);
    EXPECT_TRUE(entries[dept].to_parent);
    EXPECT_EQ(entries[dept].source, "dbs");
    ASSERT_GT(proj, 0);
    EXPECT_EQ(entries[proj].source, "udr");
    EXPECT_EQ(entries[proj].join_name, "projects");

    // Redo keeps the key entries and reads the relationships again.
    get_all_joins(1, "emp", true, count, entries, nullptr);
    EXPECT_EQ(count, 4);
}

}  // namespace
}  // namespace vyx

namespace vyx {
namespace {

// The column count a lookup of table hands out (cached when kept).
int column_count(const std::string& table) {
    std::string catalog;
    return get_colinfo(1, table, "", "", catalog, "", "", {}, false, false, false, "").count();
}

// A session that only reads and changes rows keeps what it read of a table
// (another client's new column is not seen: nothing was read again); a
// statement of its own that changes any object reads it again, as does the
// rollback of a transaction in which one ran.
TEST_F(catalog_keys, answers_are_kept_while_rows_change_and_read_again_after_an_object_changes) {
    const int before = column_count("emp");
    ASSERT_GT(before, 0);
    // The schema the fixture made, committed for the other client to see.
    ASSERT_EQ(execute_direct(1, "commit", false, false, false), "");
    test::native_query(test::sqlite_conn_str(dir_.file("lite.db")),
                       "alter table emp add column extra integer");
    for (const char* sql :
         {"select count(*) from emp", "insert into dept(dept_id, dname) values (99, 'x')",
          "update dept set dname = 'y' where dept_id = 99", "savepoint s", "release savepoint s",
          "pragma foreign_keys"}) {
        EXPECT_EQ(execute_direct(1, sql, false, false, false), "") << sql;
        EXPECT_EQ(column_count("emp"), before) << sql;
    }
    EXPECT_EQ(execute_direct(1, "create table unrelated(a integer)", false, false, false), "");
    EXPECT_EQ(column_count("emp"), before + 1);

    EXPECT_EQ(execute_direct(1, "begin", false, false, false), "");
    EXPECT_EQ(execute_direct(1, "create table passing(a integer, b integer)", false, false, false),
              "");
    EXPECT_EQ(column_count("passing"), 2);
    EXPECT_EQ(execute_direct(1, "rollback", false, false, false), "");
    EXPECT_EQ(column_count("passing"), 0);
}

}  // namespace
}  // namespace vyx
