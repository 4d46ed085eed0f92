// Object lists, column lists and the system query displays on SQLite
// through the built-in ODBC profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/sysq_displays.h"
#include "catalog/system_query.h"
#include "catalog/tables_odbc.h"
#include "catalog_fixture.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/odbc_state.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class catalog_lists : public test::sqlite_schema_test {
  protected:
    // Runs system query q for the object (mode 2 or 3) into grid_.
    std::string run(int q, const std::string& name, int mode = 3, const std::string& filter = "") {
        setup_system_grid(grid_, q, group(1));
        sysinfo_request r;
        r.grid = &grid_;
        r.mode = mode;
        r.queryno = q;
        r.dbnum = 1;
        r.dbgroup = group(1);
        r.name = name;
        r.objtype = prof_query_list[group(1)][1].obj_type;
        r.filter = filter;
        r.ui.stat = &status_;
        return GetSystemInfo(r, status_text_);
    }
    // Column 1 of every row, with the picture's room removed.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (std::int32_t r = 1; r <= grid_.row_count(); ++r) {
            std::string v(grid_.cell(r, 1));
            out.push_back(v.rfind("     ", 0) == 0 ? v.substr(5) : v);
        }
        return out;
    }
    table_columns columns_of(const std::string& table, bool always = false, bool sorted = false) {
        std::string cat;
        return get_colinfo(1, table, "", "", cat, "", "", {}, always, false, sorted, "test");
    }
    static std::vector<std::string> names(const table_columns& columns) {
        std::vector<std::string> out;
        for (int i = 1; i <= columns.count(); ++i) out.push_back(columns.cols[i].col_name);
        return out;
    }
    platform::grid_model grid_;
    test::memory_status status_;
    std::string status_text_;
};

TEST_F(catalog_lists, the_table_list_shows_each_object_with_its_type) {
    EXPECT_EQ(run(1, "", 2), "lite - Tables and Views within Database");
    EXPECT_EQ(status_text_, "");
    const auto n = names();
    for (const char* t : {"dept", "emp", "emp_v", "my_tab", "myXtab", "it's"})
        EXPECT_NE(std::find(n.begin(), n.end(), t), n.end()) << t;
    const std::int32_t emp_v =
        static_cast<std::int32_t>(std::find(n.begin(), n.end(), "emp_v") - n.begin()) + 1;
    EXPECT_EQ(grid_.cell(emp_v, 1), "     emp_v");
    EXPECT_EQ(grid_.cell(emp_v, 2), "VIEW");
    EXPECT_EQ(grid_.row_key(emp_v), "V");
    EXPECT_EQ(grid_.cell_style(emp_v, 1), "iconV");
    EXPECT_EQ(grid_.appearance().tag, "0");
    EXPECT_EQ(status_.value, std::to_string(n.size()) + " objects displayed");
    // No schemas: the connection is treated as one without them.
    EXPECT_EQ(conns[1].schema_term, "");

    // A filter beginning with a point is applied without it.
    run(1, "", 2, ".emp");
    EXPECT_EQ(grid_.appearance().tag, "2");
}

TEST_F(catalog_lists, the_schema_tree_gets_one_node_for_tables_without_schema) {
    test::memory_tree tree;
    std::string schema, filter;
    GetODBCTables(1, &grid_, schema, "TABLE", true, &tree, 4, "Z", filter, false);
    ASSERT_EQ(tree.order.size(), 1u);
    EXPECT_EQ(tree.order[0], "C4.1");
    EXPECT_EQ(tree.nodes["C4.1"].parent, "T4");
    EXPECT_EQ(tree.nodes["C4.1"].text, "(noschema)");
    EXPECT_EQ(tree.nodes["C4.1"].image, "closed");
}

TEST_F(catalog_lists, the_column_list_describes_the_table) {
    EXPECT_EQ(run(3, "emp"), "Column list for emp");
    ASSERT_EQ(grid_.row_count(), 5);
    EXPECT_EQ(row(grid_, 1)[0], "emp_id");
    EXPECT_EQ(row(grid_, 1)[4], "N");
    EXPECT_EQ(row(grid_, 4)[0], "ename");
    EXPECT_EQ(row(grid_, 4)[6], "x");
    EXPECT_EQ(row(grid_, 4)[1], "VARCHAR");  // the declared length is not in the name
    EXPECT_EQ(row(grid_, 4)[2], "40");
    EXPECT_EQ(row(grid_, 4)[3], "");  // scale 0 shows empty
    EXPECT_EQ(row(grid_, 5)[3], "2");
    // A length of 0 (the driver's for a DATE column) is shown as 0.
    exec(1, "create table dated (d date)");
    EXPECT_EQ(run(3, "dated"), "Column list for dated");
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(row(grid_, 1)[1], "DATE");
    EXPECT_EQ(row(grid_, 1)[2], "0");
}

TEST_F(catalog_lists, column_names_are_no_search_patterns_and_have_no_length_limit) {
    EXPECT_EQ(names(columns_of("my_tab")), std::vector<std::string>{"a"});
    const std::string long_name(300, 'c');
    exec(1, "create table long_names (" + long_name + " integer)");
    EXPECT_EQ(names(columns_of("long_names")), std::vector<std::string>{long_name});
}

TEST_F(catalog_lists, repeated_questions_are_answered_with_copies_of_what_was_read) {
    table_columns emp = columns_of("emp");
    ASSERT_GT(emp.count(), 1);
    const std::vector<std::string> emp_names = names(emp);
    EXPECT_EQ(emp.tname, "emp");
    EXPECT_EQ(emp.conn, "lite");
    EXPECT_EQ(columns_of("dept").tname, "dept");
    EXPECT_EQ(columns_of("my_tab").count(), 1);
    // What a caller does to its copy stays its own, a sorted answer too.
    emp.cols[1].col_name = "changed";
    EXPECT_EQ(names(columns_of("emp")), emp_names);
    std::vector<std::string> sorted = emp_names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names(columns_of("emp", false, true)), sorted);
    EXPECT_EQ(names(columns_of("emp")), emp_names);

    // A table the connection's own statement dropped is read again, and a
    // read that finds nothing is not answered again.
    exec(1, "drop table my_tab");
    EXPECT_TRUE(columns_of("my_tab").empty());
    EXPECT_TRUE(columns_of("my_tab").empty());

    // The same name on another connection has columns of its own.
    connect_sqlite(2, "other");
    exec(2, "create table dept (only_col integer)");
    std::string cat;
    const table_columns mine = columns_of("dept");
    const table_columns other =
        get_colinfo(2, "dept", "", "", cat, "", "", {}, false, false, false, "");
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.cols[1].col_name, "dept_id");
    EXPECT_EQ(names(other), std::vector<std::string>{"only_col"});
    EXPECT_EQ(other.conn, "other");

    // A hit does not touch the database (another client's new column is
    // not seen); the Options window's reset makes the next lookup read again.
    exec(1, "commit");
    test::native_query(test::sqlite_conn_str(dir_.file("lite.db")),
                       "alter table dept add column added integer");
    EXPECT_EQ(columns_of("dept").count(), mine.count());
    reset_colinfo();
    EXPECT_EQ(columns_of("dept").count(), mine.count() + 1);
}

TEST_F(catalog_lists, a_query_in_parentheses_is_described) {
    table_columns q = columns_of("(select ename, emp_id as id from emp)");
    ASSERT_EQ(q.count(), 2);
    EXPECT_EQ(q.cols[2].col_name, "id");
    EXPECT_EQ(q.qualname, "(select ename, emp_id as id from emp)");
    EXPECT_EQ(q.selsql, "select ename, emp_id as id from emp");
    EXPECT_EQ(columns_of("(select ename, emp_id as id from emp)", true).count(), 2);

    test::memory_status stat;
    std::string cat;
    sysq_ui ui{&stat, nullptr};
    q = get_colinfo(1, "(select nosuch from emp)", "", "", cat, "", "", ui, false, false, false,
                    "");
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(stat.value.rfind("Unable to find columns for (select nosuch from emp) in database "
                               "lite\r\n",
                               0),
              0u)
        << stat.value;
    EXPECT_EQ(q.error, stat.value);

    q = get_colinfo(1, "", "", "", cat, "", "", {}, false, false, false, "");
    EXPECT_EQ(q.error, "no table name");
    EXPECT_TRUE(q.empty());
}

TEST_F(catalog_lists, sorted_columns_compare_without_case) {
    exec(1, "create table s (ABD integer, abc integer, Zed integer, aaa integer)");
    EXPECT_EQ(names(columns_of("s", false, true)),
              (std::vector<std::string>{"aaa", "abc", "ABD", "Zed"}));
}

TEST_F(catalog_lists, object_names_never_change_what_system_sql_does) {
    const int g = group(1);
    prof_query& q = prof_queries[g][50];
    q.kind = "M";
    q.title = "Object";
    q.sql = "select name, type from sqlite_master where name = ?";
    q.col_count = 2;
    q.cols[1] = {"Name", 2000, ""};
    q.cols[2] = {"Type", 1000, ""};
    for (const char* parms : {"N", "Y"}) {
        use_parms = parms;
        run(50, "it's");
        ASSERT_EQ(grid_.row_count(), 1) << parms << " " << status_text_;
        EXPECT_EQ(names(), std::vector<std::string>{"it's"});
        run(50, "x' or '1'='1");
        EXPECT_EQ(grid_.row_count(), 0) << parms;
    }
}

TEST_F(catalog_lists, catalog_queries_run_on_connections_that_use_the_catalog) {
    prof_query& q = prof_queries[group(1)][51];
    q.kind = "O";
    q.sql = "P";
    q.col_count = 1;
    q.cols[1] = {"Column", 2000, ""};
    run(51, "emp");
    ASSERT_EQ(grid_.row_count(), 1);
    EXPECT_EQ(grid_.cell(1, 1), "emp_id");
}

// Sets abort_flag when window messages run once row n of the grid has been
// filled. Counting rows rather than calls keeps the wait loop's timed turns
// during execute out of the count.
struct aborting_host : test_host {
    const platform::grid_model* grid = nullptr;
    int after = 0;
    void pump_events() override {
        ++pumps;
        if (grid->row_count() >= after && !grid->cell(after, 1).empty()) abort_flag = true;
    }
};

TEST_F(catalog_lists, object_lists_grow_their_grid_and_stop_on_abort) {
    const std::string numbers =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) "
        "select i from n";
    grid_.set_col_count(1);
    std::string err;
    disp_colinfo(1, grid_, numbers, {}, 0, 3, "", err, {}, "");
    EXPECT_EQ(grid_.row_count(), 2500);
    EXPECT_EQ(grid_.cell(2500, 1), "2500");

    // The events are looked at every 64 rows: an abort pressed while row
    // 100 is filled ends the list at row 128.
    grid_.set_row_count(0);
    aborting_host h;
    h.grid = &grid_;
    h.after = 100;
    scoped_host scope(h);
    std::string outcome;
    sysq_ui ui;
    ui.outcome = &outcome;
    disp_colinfo(1, grid_, numbers, {}, 0, 3, "", err, ui, "");
    EXPECT_EQ(outcome, "Display aborted after fetching 128 rows");
    EXPECT_EQ(grid_.row_count(), 128);
    EXPECT_FALSE(abort_flag);
}

// SQLite describes every TEXT column as 65,536 characters: a list reads its
// values through a short buffer and reads a longer one again, whole.
TEST_F(catalog_lists, text_values_of_any_length_come_back_whole) {
    std::string e_acute;
    for (int i = 0; i < 400; ++i) e_acute += "\xC3\xA9";  // 800 bytes, split by the buffer
    // The buffer holds 765 bytes: values on either side of it, and one
    // longer than a piece of the read that follows.
    const std::string values[] = {"",
                                  "short",
                                  std::string(765, 'a'),
                                  std::string(766, 'b'),
                                  e_acute,
                                  std::string(70000, 'c') + e_acute};
    exec(1, "create table notes (n integer, t text)");
    for (std::size_t i = 0; i < std::size(values); ++i)
        exec(1, "insert into notes values (" + std::to_string(i) + ", '" + values[i] + "')");
    exec(1, "insert into notes values (99, null)");
    grid_.set_col_count(1);
    std::string err;
    disp_colinfo(1, grid_, "select t from notes order by n", {}, 0, 3, "", err, {}, "");
    ASSERT_EQ(grid_.row_count(), static_cast<std::int32_t>(std::size(values)) + 1);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(grid_.cell(static_cast<std::int32_t>(i) + 1, 1), values[i]) << "row " << i + 1;
    EXPECT_EQ(grid_.cell(grid_.row_count(), 1), "");  // NULL

    // A table's name longer than the buffer in the object list.
    exec(1, "create table \"" + e_acute + "\" (a integer)");
    run(1, "", 2);
    const auto listed = names();
    EXPECT_NE(std::find(listed.begin(), listed.end(), e_acute), listed.end());
}

TEST_F(catalog_lists, one_long_value_is_cut_in_a_grid_but_whole_in_a_viewer) {
    const std::string sql = "select replace(hex(zeroblob(20000)), '0', 'ab')";  // 80000 characters
    std::string err, outcome;
    sysq_ui ui;
    ui.outcome = &outcome;
    disp_colinfo_oneval(1, &grid_, sql, {}, 3, false, err, ui, nullptr);
    EXPECT_EQ(outcome, "Display truncated at 30000 bytes");
    EXPECT_EQ(grid_.cell(1, 1).size(), 80000u);  // the rows read so far are shown
    test::memory_viewer viewer;
    disp_colinfo_oneval(1, &grid_, sql, {}, 3, false, err, ui, &viewer);
    EXPECT_EQ(outcome, "Text displayed");
    EXPECT_EQ(viewer.text.size(), 80000u);
    EXPECT_TRUE(viewer.at_top);
}

TEST_F(catalog_lists, a_privilege_matrix_holds_every_grantee) {
    grid_.set_col_count(4);
    grid_.edit_column(1).caption = "Grantee";
    grid_.edit_column(2).caption = "Object";
    grid_.edit_column(3).caption = "SELECT";
    grid_.edit_column(4).caption = "UPDATE";
    const std::string sql =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200) "
        "select 'u' || i, 'emp', 'select', 'NO' from n "
        "union all select 'u1', 'emp', 'UPDATE', 'YES'";
    disp_access_grid(1, grid_, false, sql, {}, {});
    ASSERT_EQ(grid_.row_count(), 1201);
    EXPECT_EQ(row(grid_, 1), (std::vector<std::string>{"     u1", "emp", "Y", "N"}));
    EXPECT_EQ(row(grid_, 1201), (std::vector<std::string>{"     u1", "emp", "N", "G"}));
}

TEST_F(catalog_lists, the_table_name_cursor_walks_a_schema) {
    stmt_ptr st;
    bool ok = false;
    EXPECT_EQ(GetODBCTablesnew(1, st, ok, "O", "", "VIEW"), "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(GetODBCTablesnew(1, st, ok, "N", "", ""), "emp_v");
    EXPECT_EQ(GetODBCTablesnew(1, st, ok, "N", "", ""), "");
    EXPECT_TRUE(ok);
    EXPECT_NE(st, nullptr);
    GetODBCTablesnew(1, st, ok, "C", "", "");
    EXPECT_EQ(st, nullptr);
}

TEST_F(catalog_lists, the_driver_types_fill_the_profile_type_list) {
    const int g = group(1);
    ASSERT_GT(prof_type_count[g], 5);
    bool integer = false;
    for (int i = 1; i <= prof_type_count[g]; ++i) {
        EXPECT_EQ(prof_types[g][i].type_name, to_upper(prof_types[g][i].type_name));
        EXPECT_FALSE(prof_types[g][i].from_profile);
        integer = integer || prof_types[g][i].type_name == "INTEGER";
    }
    EXPECT_TRUE(integer);
}

}  // namespace
}  // namespace vyx
