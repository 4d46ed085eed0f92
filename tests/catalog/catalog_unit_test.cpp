// Catalog pieces that need no database: object type codes and pictures,
// marker substitution, captions, search patterns, the foreign-key list, the
// system query grid set-up and the relationship list.
#include <gtest/gtest.h>

#include "catalog/catalog_call.h"
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/fk_list.h"
#include "catalog/obj_types.h"
#include "catalog/related_tables.h"
#include "catalog/sysq_displays.h"
#include "catalog/sysq_run.h"
#include "catalog/system_query.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/odbc_state.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class catalog_unit : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        reset_catalog_state();
        reset_profile_tables();
        max_query_tables = 10;
        conns[1] = conn_info{};
        conns[1].conn_name = "unit";
        conns[1].profile_group = 1;
        conns[1].quote_open = conns[1].quote_close = "\"";
        conns[1].schema_term = "schema";
    }
    void TearDown() override {
        conns[1] = conn_info{};
        catalog_hooks() = catalog_services{};
        settings_test::TearDown();
    }
    test_host host_;
    scoped_host scope_{host_};
};

TEST_F(catalog_unit, odbc_table_types_give_object_codes_in_the_middle_grid) {
    const std::pair<const char*, const char*> cases[] = {
        {"TABLE", "T"},           {"VIEW", "V"},
        {"SYSTEM TABLE", "T"},    {"SYNONYM", "S"},
        {"ALIAS", "S"},           {"GLOBAL TEMPORARY", "Z"},
        {"LOCAL TEMPORARY", "K"}, {"BASE TABLE", "T"},
        {"system view", "T"},     {"", "Z"},
        {"PROCEDURE", "J"},       {"NICKNAME", "NN"},
    };
    for (const auto& [type, code] : cases)
        EXPECT_EQ(get_obj_type_code(1, "Z", 2, {"", "", type}), code) << type;
    // Any other mode: the listed type is the code.
    const std::vector<std::string> view{"", "", "VIEW"};
    EXPECT_EQ(get_obj_type_code(1, "Z", 3, view), "Z");
    EXPECT_EQ(get_obj_type_code(1, "P", 2, view), "P");
}

TEST_F(catalog_unit, a_cross_reference_maps_type_texts_by_prefix) {
    prof_objxref_entry& x = prof_objxref[1][2];
    x.number = 3;
    x.keys[0] = "SYS";
    x.values[0] = "Y";
    x.keys[1] = "U";
    x.values[1] = "T";
    EXPECT_EQ(get_obj_type_code(1, "2", 2, {"", "", "", "user"}), "T");
    const std::vector<std::string> other{"", "", "", "X1"};
    EXPECT_EQ(get_obj_type_code(1, "2", 2, other), "Y");  // none matches: the first code
    EXPECT_EQ(get_obj_type_code(1, "9", 2, other), "");
    x.number = 11;
    EXPECT_EQ(get_obj_type_code(1, "2", 2, other), "");
}

TEST_F(catalog_unit, pictures_come_from_the_image_list_the_profile_or_the_table) {
    EXPECT_EQ(get_objtype_image(1, ""), 0);
    EXPECT_EQ(get_objtype_image(1, "query"), 44);
    EXPECT_EQ(get_objtype_image(1, "grd"), 45);
    EXPECT_EQ(get_objtype_image(1, "V"), 2);
    EXPECT_EQ(get_objtype_image(1, "XYZ"), 14);
    prof_objs[1][3] = {"XYZ", "Thing", 40};
    EXPECT_EQ(get_objtype_image(1, "XYZ"), 40);
    catalog_hooks().image_index = [](const std::string& key) { return key == "XYZ" ? 7 : 0; };
    EXPECT_EQ(get_objtype_image(1, "XYZ"), 7);
    EXPECT_EQ(get_objtype_image(1, "v"), 14);  // codes compare exactly
}

TEST_F(catalog_unit, marker_values_never_change_what_the_sql_does) {
    int n = 0;
    EXPECT_EQ(subst_markers(1, "select * from t where s = ? and n = ?", {"it's", "42"}, false, n),
              "select * from t where s = 'it''s' and n = 42");
    EXPECT_EQ(n, 2);
    // A "?" inside a value does not take the next marker.
    EXPECT_EQ(subst_markers(1, "x = ? and y = ?", {"a?b", "c"}, false, n), "x = 'a?b' and y = 'c'");
    // A value that only looks quoted is quoted as a whole.
    EXPECT_EQ(subst_markers(1, "x = ?", {"'a' or 'b'='b'"}, false, n),
              "x = '''a'' or ''b''=''b'''");
    EXPECT_EQ(subst_markers(1, "x = ?", {"'it''s'"}, false, n), "x = 'it''s'");
    // Markers inside literals stay; an empty value ends the substitution.
    EXPECT_EQ(subst_markers(1, "x = '?' and y = ? and z = ?", {"v", ""}, false, n),
              "x = '?' and y = 'v' and z = ?");
    EXPECT_EQ(n, 1);
    // Where no literal may stand (show statements), the value is a name.
    EXPECT_EQ(subst_markers(1, "show table ?", {"t; drop table x"}, true, n),
              "show table \"t; drop table x\"");
    EXPECT_EQ(subst_markers(1, "show table ?", {"plain"}, true, n), "show table plain");
}

TEST_F(catalog_unit, search_patterns_escape_their_wildcards) {
    EXPECT_EQ(escape_pattern("my_tab", "\\"), "my\\_tab");
    EXPECT_EQ(escape_pattern("100%\\x", "\\"), "100\\%\\\\x");
    EXPECT_EQ(escape_pattern("my_tab", ""), "my_tab");
    // A driver that reads a backslash as an escape only before "%" and "_".
    EXPECT_EQ(escape_pattern("a\\b_c", pattern_escape{"\\", false}), "a\\b\\_c");
}

TEST_F(catalog_unit, captions_name_the_object_or_the_connection) {
    prof_queries[1][5].title = "Tables within";
    EXPECT_EQ(sysquery_title(1, 1, 5, "", ""), "unit - Tables within Database");
    EXPECT_EQ(sysquery_title(1, 1, 5, "  shop ", "orders"), "Tables within shop.orders");
    prof_queries[1][5].title = "Columns";
    EXPECT_EQ(sysquery_title(1, 1, 5, "", ""), "unit - Columns");
}

TEST_F(catalog_unit, an_undefined_query_runs_nothing) {
    std::string status = "old";
    platform::grid_model grid;
    for (int q : {0, 201, 7}) {
        sysinfo_request r;
        r.grid = &grid;
        r.queryno = q;
        r.dbnum = 1;
        r.dbgroup = 1;
        grid.set_redraw(false);
        EXPECT_EQ(GetSystemInfo(r, status), "");
        EXPECT_EQ(status, "");
        EXPECT_TRUE(grid.redraw());
    }
}

fk_rec key(const std::string& child, const std::string& parent, const std::string& name) {
    fk_rec r;
    r.fk_fk_table = child;
    r.fk_pk_table = parent;
    r.fk_name = name;
    return r;
}

TEST_F(catalog_unit, the_foreign_key_list_merges_the_rows_of_one_key) {
    fk_list[1].assign(1, fk_rec{});
    // A three-column key returned as three rows, then once more.
    for (int pass = 0; pass < 2; ++pass)
        for (const char* col : {"a", "b", "c"})
            fk_list_add(1, key("child", "parent", "fk1"), 1, std::string("p") + col, col);
    fk_list_add(1, key("child", "parent", "fk2"), 1, "pa", "a");
    ASSERT_EQ(fk_count[1], 2);
    const fk_rec& k1 = fk_list[1][1];
    EXPECT_EQ(k1.fk_ncols, 3);
    EXPECT_EQ(k1.fk_pk_cols[3], "pc");
    EXPECT_EQ(k1.fk_fk_cols[2], "b");
    EXPECT_EQ(k1.fk_fk_qualname, "child");
    EXPECT_EQ(fk_list[1][2].fk_ncols, 1);
}

TEST_F(catalog_unit, a_full_foreign_key_slot_keeps_the_first_keys_and_warns) {
    for (int k = 1; k <= 12; ++k)
        fk_list_add(1, key("c", "p", "fk" + std::to_string(k)), 2, "x", "y");
    EXPECT_EQ(fk_count[2], 10);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().front(), "Warning: only the first 10 foreign keys will be shown");
    EXPECT_EQ(fk_list[2][10].fk_name, "fk10");
}

TEST_F(catalog_unit, system_grids_take_their_columns_from_the_query) {
    prof_query& q = prof_queries[1][4];
    q.col_count = 3;
    q.cols[1] = {"Name", 2000, ""};
    q.cols[2] = {"*", 100, ""};
    q.cols[3] = {"Id", 1, ""};
    prof_queries[1][5].col_count = 1;
    prof_queries[1][5].cols[1] = {"Other", 900, ""};
    platform::grid_model grid;
    setup_system_grid(grid, 4, 1);
    ASSERT_EQ(grid.col_count(), 2);
    EXPECT_EQ(grid.column(1).caption, "Name");
    EXPECT_EQ(grid.column(2).caption, "Id");
    EXPECT_TRUE(grid.column(2).hidden);
    // Again for the same query: only the rows go.
    grid.set_row_count(3);
    grid.edit_column(1).width = 1234;
    setup_system_grid(grid, 4, 1);
    EXPECT_EQ(grid.row_count(), 0);
    EXPECT_EQ(grid.column(1).width, 1234);
    // A grid given columns of its own since (a list of files) is set up
    // again, though it still bears the query's mark.
    grid.remove_all_columns();
    for (const char* caption : {"Name", "Type", "Changed"}) grid.add_column(caption, caption);
    setup_system_grid(grid, 4, 1);
    ASSERT_EQ(grid.col_count(), 2);
    EXPECT_EQ(grid.column(2).caption, "Id");
    // A shown-row count in the tag that equals the next query's number does
    // not stop that query's set-up.
    grid.edit_appearance().tag = "5";
    setup_system_grid(grid, 5, 1);
    ASSERT_EQ(grid.col_count(), 1);
    EXPECT_EQ(grid.column(1).caption, "Other");
    EXPECT_EQ(system_grid_query(grid), 5);
}

join_entry relation(const std::string& table, const std::string& from, const std::string& to,
                    const std::string& source) {
    join_entry e;
    e.related_table = table;
    e.num_cols = 1;
    e.from_cols[1] = from;
    e.to_cols[1] = to;
    e.source = source;
    return e;
}

TEST_F(catalog_unit, the_relationship_list_holds_each_relationship_once) {
    std::vector<join_entry> entries(1);
    std::int16_t count = 0;
    do_add_join(relation("dept", "dept_id", "id", "dbs"), count, entries);
    do_add_join(relation("dept", "dept_id", "id", "udr"), count, entries);  // same pairs
    do_add_join(relation("dept", "boss_id", "id", "dbs"), count, entries);  // other columns
    do_add_join(relation("Dept", "dept_id", "id", "udr"), count, entries);  // case counts
    ASSERT_EQ(count, 3);
    EXPECT_EQ(entries[1].source, "dbs");
    for (int i = 0; i < 30; ++i)
        do_add_join(relation("t" + std::to_string(i), "a", "b", "udr"), count, entries);
    EXPECT_EQ(count, 20);  // max_query_tables + 10
}

}  // namespace
}  // namespace vyx
