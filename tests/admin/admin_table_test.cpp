// The rules the admin table window works by, on SQLite with the default
// definitions: the row states and cell marks of the sub-object grids, the
// checks of a row, the statements generated for a window's state into a
// list the caller owns, and the results of a run accepted row by row.
#include <gtest/gtest.h>

#include "admin/admin_object_model.h"
#include "admin/admin_table.h"
#include "admin/admin_values.h"
#include "admin_fixture.h"
#include "admin_table_fixture.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

class admin_table : public test::admin_db_test {
  protected:
    void SetUp() override {
        admin_db_test::SetUp();
        start_sqlite_admin();
        g = conns[1].profile_group;
    }
    void TearDown() override {
        if (t) {
            for (auto& s : t->SubObjects) s->sg = nullptr;
            for (auto& r : t->RelObjects) r->sg = nullptr;
        }
        admin_db_test::TearDown();
    }
    // The table of the action in its mode, its grids laid out and filled
    // as the window does.
    void open_table(const std::string& caption, const std::string& mode,
                    const std::vector<std::string>& pass) {
        mode_ = mode;
        t = open(1, action(1, mode == "new" ? "sql" : "table", caption), pass);
        ASSERT_TRUE(t);
        for (size_t i = 0; i < t->SubObjects.size(); ++i) {
            auto& s = t->SubObjects[i];
            adm_setup_subgrid(g, grids[i], s->subobj.get(), mode, i == 0);
            s->sg = &grids[i];
        }
        adm_plan_section(1, t.get(), 0, mode, false, false);
        adm_plan_section(1, t.get(), 1, mode, false, false);
        if (mode != "new") {
            ASSERT_EQ(adm_read_values(user_catalog_rules(), g, 1, 1, t.get(), mode, nullptr), "");
        } else {
            adm_get_obj_def(user_naming_rules(), 1, t.get(), false);
        }
        adm_popsub(user_naming_rules(), 1, t.get(), mode);
        if (mode == "alt") adm_accept_values(t.get());
    }
    void edit(platform::grid_model& grid, int row, int col, const std::string& v) {
        const std::string old(grid.cell(row, col));
        grid.set_cell(row, col, v);
        admobj* def = nullptr;
        for (auto& s : t->SubObjects)
            if (s->sg == &grid) def = s->subobj.get();
        adm_row_edited(user_naming_rules(), 1, g, mode_, grid, def, adm_find_type_cols(grid), row,
                       col, old);
    }
    std::vector<std::string> kinds_and_texts(const std::vector<genned_sql>& l) {
        std::vector<std::string> out;
        for (const auto& e : l) out.push_back(e.kind + ":" + e.text);
        return out;
    }

    int g = 0;
    std::string mode_;
    std::unique_ptr<admobj> t;
    platform::grid_model grids[3];
};

TEST_F(admin_table, alter_rows_follow_their_edits) {
    open_table("Alter Table", "alt", {"", "emp"});
    platform::grid_model& cols = grids[0];
    ASSERT_EQ(cols.row_count(), 3);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(cols.row_tag(r), adm_state::existing);
    // The same text again changes nothing; another text marks just that cell.
    edit(cols, 3, 6, std::string(cols.cell(3, 6)));
    EXPECT_EQ(cols.row_tag(3), adm_state::existing);
    edit(cols, 3, 6, "'y'");
    EXPECT_EQ(cols.row_tag(3), adm_state::altered);
    EXPECT_EQ(cols.cell_tag(3, 6), "alt");
    EXPECT_EQ(cols.cell_tag(3, 1), "");
    // Deleted and undeleted, the row keeps its mark.
    EXPECT_EQ(
        adm_toggle_delete(user_naming_rules(), 1, "alt", cols, t->SubObjects[0]->subobj.get(), 3),
        "Und");
    EXPECT_EQ(cols.row_tag(3), adm_state::deleted);
    EXPECT_EQ(
        adm_toggle_delete(user_naming_rules(), 1, "alt", cols, t->SubObjects[0]->subobj.get(), 3),
        "D");
    EXPECT_EQ(cols.row_tag(3), adm_state::altered);
    EXPECT_EQ(cols.cell_style(3, 6), "alt");
    // A typed row becomes new and only new rows move.
    const int r = cols.add_row();
    edit(cols, r, 1, "extra");
    EXPECT_EQ(cols.row_tag(r), adm_state::added);
    EXPECT_EQ(cols.cell_style(r, 2), "new");
    EXPECT_FALSE(adm_row_move_allowed("alt", cols, 1, 2));
    EXPECT_TRUE(adm_row_move_allowed("alt", cols, r, r + 1));
    // A new row deleted goes at once.
    EXPECT_EQ(
        adm_toggle_delete(user_naming_rules(), 1, "alt", cols, t->SubObjects[0]->subobj.get(), r),
        "");
    EXPECT_EQ(cols.row_count(), 3);
}

TEST_F(admin_table, grids_without_a_type_column_are_tracked) {
    // The foreign-key columns have no "type" column: typed rows and changed
    // cells are tracked all the same.
    open_table("Alter Table", "alt", {"", "emp"});
    platform::grid_model& fk = grids[2];
    ASSERT_EQ(adm_find_type_cols(fk).type, 0);
    ASSERT_GE(fk.row_count(), 1);
    edit(fk, 1, 2, "other");
    EXPECT_EQ(fk.row_tag(1), adm_state::altered);
    EXPECT_EQ(fk.cell_tag(1, 2), "alt");
    const int r = fk.add_row();
    edit(fk, r, 1, "x");
    EXPECT_EQ(fk.row_tag(r), adm_state::added);
}

TEST_F(admin_table, create_rows_take_defaults_and_types) {
    open_table("Create Table", "new", {"", ""});
    platform::grid_model& cols = grids[0];
    const adm_type_cols tc = adm_find_type_cols(cols);
    ASSERT_GT(tc.type, 0);
    // The first row typed takes the defaults; a type without a length shows
    // "n/a" and locks the cell.
    cols.add_row();
    edit(cols, 1, 1, "id");
    EXPECT_EQ(cols.cell(1, tc.nulls), "Y");
    edit(cols, 1, tc.type, "INTEGER");
    EXPECT_EQ(cols.cell(1, tc.length), "n/a");
    EXPECT_TRUE(cols.cell_read_only(1, tc.length));
    // The next row takes type, length and scale from the one above.
    cols.add_row();
    adm_copy_row_above(cols, tc, 2);
    EXPECT_EQ(cols.cell(2, tc.type), "INTEGER");
    // A non-numeric length fails the row's check naming the parameter.
    edit(cols, 2, tc.type, "VARCHAR");
    edit(cols, 2, 1, "name");
    cols.set_cell(2, tc.length, "ten");
    int col = 0;
    EXPECT_EQ(adm_row_check(cols, t->SubObjects[0]->subobj.get(), 2, col),
              "The following parameters are not numeric: Length");
    EXPECT_EQ(col, tc.length);
    EXPECT_EQ(cols.cell(2, tc.length), "ten");
}

TEST_F(admin_table, create_checks_then_generates_and_runs) {
    open_table("Create Table", "new", {"", ""});
    // No name: the mandatory message, nothing generated.
    adm_generation none =
        adm_generate_table(user_naming_rules(), 1, g, t.get(), "new", true, nullptr);
    EXPECT_TRUE(none.stmts.empty());
    EXPECT_EQ(none.message, "You must supply a value for the following parameters: Name");
    EXPECT_EQ(none.focus_parm, t->Name_Parmno);
    adm_change_value(user_naming_rules(), 1, t.get(), t->Name_Parmno, "made", false, "new");
    EXPECT_EQ(t->fullname, "made");
    // No columns.
    grids[0].add_row();  // the new-row line only
    EXPECT_EQ(adm_generate_table(user_naming_rules(), 1, g, t.get(), "new", true, nullptr).message,
              "Your table must have some columns");
    const adm_type_cols tc = adm_find_type_cols(grids[0]);
    edit(grids[0], 1, 1, "id");
    edit(grids[0], 1, tc.type, "INTEGER");
    grids[0].add_row();  // a fresh new-row line is no column
    adm_generation gen =
        adm_generate_table(user_naming_rules(), 1, g, t.get(), "new", true, nullptr);
    ASSERT_EQ(gen.message, "");
    ASSERT_EQ(adm_run_texts(gen.stmts), std::vector<std::string>{"create table made (id INTEGER)"});
    EXPECT_EQ(gen.stmts.front().kind, "c");
    EXPECT_NE(adm_statements_text(gen.stmts).find("-- Create "), std::string::npos);
    for (const auto& s : adm_run_texts(gen.stmts)) run(1, s);
    EXPECT_EQ(column(1, "select name from pragma_table_info('made')"), "id");
}

TEST_F(admin_table, each_generation_owns_its_list) {
    open_table("Alter Table", "alt", {"", "emp"});
    platform::grid_model& cols = grids[0];
    const int r = cols.add_row();
    edit(cols, r, 1, "extra");
    edit(cols, r, adm_find_type_cols(cols).type, "INTEGER");
    adm_generation first =
        adm_generate_table(user_naming_rules(), 1, g, t.get(), "alt", false, nullptr);
    ASSERT_EQ(kinds_and_texts(first.stmts),
              std::vector<std::string>{"s:alter table emp add extra INTEGER"});
    // Another window's generation meanwhile leaves this run's list alone.
    auto other = open(1, action(1, "table", "Alter Table"), {"", "dept"});
    adm_change_value(user_naming_rules(), 1, other.get(), other->Name_Parmno, "dept", false, "alt");
    adm_generate_table(user_naming_rules(), 1, g, other.get(), "alt", false, nullptr);
    run(1, adm_run_texts(first.stmts)[0]);
    const adm_acceptance a =
        adm_accept_results(user_naming_rules(), 1, "alt", t.get(), first.stmts, {"OK"});
    EXPECT_TRUE(a.hide_delete_button);
    EXPECT_EQ(cols.row_tag(r), adm_state::existing);
    EXPECT_EQ(adm_generate_table(user_naming_rules(), 1, g, t.get(), "alt", false, nullptr).message,
              "You haven't made any changes");
}

TEST_F(admin_table, results_reach_the_grid_bound_to_their_sub_object) {
    // A statement of sub-object 2 is accepted in the grid that sub-object
    // shows, whatever the order of the definition's sub-objects.
    admobj adm;
    platform::grid_model a, b;
    for (auto* grid : {&a, &b}) {
        auto s = std::make_unique<admsubobj>();
        s->subobj = std::make_unique<admobj>();
        s->sg = grid;
        grid->set_col_count(1);
        grid->add_row();
        grid->add_row();
        grid->set_row_tag(1, adm_state::added);
        grid->set_row_tag(2, adm_state::deleted);
        adm.SubObjects.push_back(std::move(s));
    }
    std::vector<genned_sql> ran{{"x", "s", 2, 2, 0, ""}, {"y", "s", 2, 1, 0, ""}};
    adm_accept_results(user_naming_rules(), 0, "alt", &adm, ran, {"OK", "failed"});
    EXPECT_TRUE(b.row_hidden(2));
    EXPECT_EQ(b.row_tag(1), adm_state::added);  // its statement failed
    EXPECT_FALSE(a.row_hidden(2));
    EXPECT_EQ(a.row_tag(1), adm_state::added);
}

TEST_F(admin_table, change_case_renames_schema_and_table) {
    open_table("Create Table", "new", {"", "OrderDate"});
    const auto names = adm_names_in_case(t.get(), 4);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], std::make_pair(t->Name_Parmno, std::string("ORDER_DATE")));
}

}  // namespace
}  // namespace vyx

namespace vyx {
namespace {

TEST(admin_table_copy, the_duplicate_warning_names_the_kinds_copied) {
    const std::string tail =
        " definitions\r\nYou should review/amend these to prevent VYX trying to create "
        "duplicate objects";
    const int pk_and_index[7] = {1, 2, 0, 0, 0, 0, 0};
    const int all_kinds[7] = {1, 1, 1, 1, 1, 1, 1};
    const int none[7] = {};
    struct warning_case {
        const char* dbms_type;
        const char* mode;
        bool same_connection;
        const int (&rows)[7];
        std::string expected;
    };
    const warning_case cases[] = {
        {"P", "new", true, pk_and_index,
         "Warning: VYX has copied a number of Primary Key, Index" + tail},
        {"?", "new", true, all_kinds,
         "Warning: VYX has copied a number of Primary Key, Index, Foreign Key, Check "
         "Constraint, View, Alias, Trigger" +
             tail},
        {"P", "new", true, none, ""},
        {"P", "new", false, pk_and_index, ""},
        {"P", "alt", true, pk_and_index, ""},
        {"S", "new", true, pk_and_index, ""},
        {"A", "new", true, pk_and_index, ""},
        {"Y", "new", true, pk_and_index, ""},
    };
    for (const warning_case& c : cases)
        EXPECT_EQ(adm_copy_duplicate_warning(c.dbms_type, c.mode, c.same_connection, c.rows),
                  c.expected)
            << c.dbms_type << " " << c.mode << " " << c.same_connection;
}

}  // namespace
}  // namespace vyx
