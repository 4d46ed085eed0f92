// Entry texts, grids, checks and line wrapping of the admin engine, without
// a database.
#include <gtest/gtest.h>

#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "admin_unit_fixture.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

// Drives the admin engine's text, value and grid functions from small definition texts written on
// the spot. SetUp loads an object with three parameters and five sub-objects for slot 1 and reads
// it into obj_. The tests fill its parameters, attach grids or flattened rows to its sub-objects,
// call one engine function and compare the result. Definitions must be loaded before get_parms can
// find them, so tests that need another object load their own text first.
class adm_vals : public test::admin_unit_test {
  protected:
    void SetUp() override {
        admin_unit_test::SetUp();
        // Parameter b carries d=n, which makes check_num test it, and c carries m=n, which keeps
        // check_mand from naming it while empty.
        std::string text = "action;obj;thing;tab;x;;;(n=a);(n=b,d=n);(n=c,m=n)";
        for (int i = 1; i <= 5; ++i) text += ";SUBOBJ=(s" + std::to_string(i) + ")";
        text += ";\r\naction;obj;s1;none;x;;;(n=x);(n=y);\r\n";
        // Starts at 2 because s1 is written above with two parameters, x and y; the others have x
        // alone.
        for (int i = 2; i <= 5; ++i)
            text += "action;obj;s" + std::to_string(i) + ";none;x;;;(n=x);\r\n";
        adm_load_info(1, write("v_adm.cfg", text), 1, false);
        // A fatal failure here keeps the test body from running on an unfilled obj_.
        ASSERT_TRUE(obj_.get_parms(1, 1, 1));
    }
    admobj obj_;
};

// Values holding the separators survive an entry text, and every
// sub-object of an object with five is carried.
TEST_F(adm_vals, entries_keep_separators_and_every_subobject) {
    // Joined from pieces because a hex escape takes in every hex digit after it: "\x01b" in one
    // literal would be the single character 0x1b, not 0x01 and then b.
    const std::string odd = std::string("a\x01") + "b\x02" + "c\x03" + "d\x04" + "e\x05" + "5";
    obj_.parm(1).value = odd;
    obj_.parm(2).value = "2";
    obj_.Schema = "s";
    obj_.Tname = "t";
    obj_.fullname = "s.t";
    std::vector<std::unique_ptr<platform::grid_model>> grids;
    for (int i = 0; i < 5; ++i) {
        grids.push_back(std::make_unique<platform::grid_model>());
        grids.back()->set_col_count(obj_.SubObjects[static_cast<size_t>(i)]->subobj->parm_count());
        const int r = grids.back()->add_row();
        grids.back()->set_cell(r, 1, "row" + std::to_string(i + 1) + (i == 0 ? odd : ""));
        // The sub-object gets only a raw pointer; grids keeps ownership and has to outlive
        // flatten_entry.
        obj_.SubObjects[static_cast<size_t>(i)]->sg = grids.back().get();
    }
    const std::string entry = flatten_entry(&obj_);
    admobj copy;
    ASSERT_TRUE(copy.get_parms(1, 1, 1));
    host_.transcript.clear();
    // With false the rows land in each sub-object's flattened_object; the later call with true
    // puts them into the attached grid.
    unflatten_entry(&copy, entry, false);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(copy.parm(1).value, odd);
    EXPECT_EQ(copy.parm(2).value, "2");
    EXPECT_EQ(copy.fullname, "s.t");
    ASSERT_EQ(copy.SubObjects.size(), 5u);
    const auto rows = adm_rows(copy.SubObjects[0]->flattened_object);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(adm_row_fields(rows[0], 5)[0], "row1" + odd);
    EXPECT_EQ(copy.SubObjects[4]->flattened_object, "row5");
    // Into grids as well.
    platform::grid_model g5;
    g5.set_col_count(1);
    copy.SubObjects[4]->sg = &g5;
    unflatten_entry(&copy, entry, true);
    ASSERT_EQ(g5.row_count(), 1);
    EXPECT_EQ(std::string(g5.cell(1, 1)), "row5");
    EXPECT_EQ(std::string(g5.row_tag(1)), "new");
    // The grids are locals, while obj_ outlives the test body and copy is destroyed after g5, so
    // the pointers are cleared before they dangle.
    for (auto& s : obj_.SubObjects) s->sg = nullptr;
    for (auto& s : copy.SubObjects) s->sg = nullptr;
}

// In flattened rows \x03 ends a field and \x04 ends a row. The ind summary marks asc with + and
// desc with - and leaves out include rows, inc names just those, and list names all three.
// Position 9 is past the five sub-objects and gives an empty text.
TEST_F(adm_vals, subobject_summaries_and_merged_rows) {
    obj_.SubObjects[0]->flattened_object =
        "NAME\x03"
        "asc\x04"
        "DATE\x03"
        "desc\x04"
        "NOTE\x03"
        "include\x04";
    EXPECT_EQ(adm_subobj_summary(&obj_, "$fn(subobj,ind,1)"), "+NAME-DATE");
    EXPECT_EQ(adm_subobj_summary(&obj_, "$fn(subobj,inc,1)"), "NOTE");
    EXPECT_EQ(adm_subobj_summary(&obj_, "$fn(subobj,list,1)"), "NAME, DATE, NOTE");
    EXPECT_EQ(adm_subobj_summary(&obj_, "$fn(subobj,list,9)"), "");
    // The second result is laid over the first, row by row. Its empty first field leaves a, "B "
    // replaces b with its blank trimmed, x replaces c, and d stays because that row has no second
    // field. The third row has no counterpart and is kept.
    EXPECT_EQ(adm_merge_query_rows({"a\x03"
                                    "b\x04"
                                    "c\x03"
                                    "d\x04"
                                    "e\x03"
                                    "f\x04",
                                    "\x03"
                                    "B \x04"
                                    "x\x04"},
                                   2, 3),
              "a\x03"
              "B\x04"
              "x\x03"
              "d\x04"
              "e\x03"
              "f\x04");
    std::string sql = "select * from t order by a";
    EXPECT_EQ(insert_before_order_by(sql, "where x=1"), "select * from t where x=1 order by a");
    sql = "select * from t";
    EXPECT_EQ(insert_before_order_by(sql, "where x=1"), "select * from t where x=1");
}

// A catalog result that lacks a column a parameter names: every row gives
// that parameter nothing of the row, never the column of the parameter
// before it (a numeric's scale once became the default and the comment of
// every later column).
TEST_F(adm_vals, a_column_the_result_lacks_takes_no_other_column) {
    // Answers each request with the same two rows, whatever the SQL. Index 0 of the names and of
    // each row is an unused place, so the columns count from 1, and there is no dflt among them.
    struct catalog_rows : adm_read_source {
        bool answer(int, const std::string&, const std::vector<std::string>&, bool,
                    adm_result& out) override {
            out.ok = true;
            out.names = {"", "name", "scale", "comment"};
            out.rows = {{"", "amount", "2", "paid"}, {"", "qty", "0", ""}};
            return true;
        }
    } source;
    adm_installed_read_source = &source;
    // Default asks for Q1.dflt, which the query does not return, and stands between Scale and
    // Comment so that a value slipping over from a neighbour shows.
    adm_load_info(2,
                  write("c_adm.cfg",
                        "action;obj;cols;none;sub;;;(n=Name,s=<Q1.name>);(n=Scale,s=<Q1.scale>);"
                        "(n=Default,id=dflt,s=<Q1.dflt>);(n=Comment,s=<Q1.comment>);Q1=1;\r\n"
                        "query;1;select name, scale, comment from cols;\r\n"),
                  1, false);
    admobj cols;
    ASSERT_TRUE(cols.get_parms(2, 0, 1));
    const std::string rows = adm_get_subobj_from_dbs(user_catalog_rules(), 2, 0, &cols, nullptr);
    // The installed pointer refers to a local, so it is taken out once the rows are read.
    adm_installed_read_source = nullptr;
    const std::vector<std::string> got = adm_rows(rows);
    ASSERT_EQ(got.size(), 2u) << rows;
    for (size_t r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const std::vector<std::string> f = adm_row_fields(got[r], 4);
        ASSERT_EQ(f.size(), 4u);
        // The field may be empty or hold this notice; any other text, such as the scale 2 or the
        // comment paid, fails.
        EXPECT_EQ(f[2], f[2].empty() ? "" : "Data not available");
    }
    EXPECT_EQ(adm_row_fields(got[1], 4)[1], "0");
    EXPECT_NE(adm_row_fields(got[1], 4)[2], "0");
    EXPECT_EQ(adm_row_fields(got[1], 4)[3], "");
}

// Parms is a pattern whose comma-separated items fill ObjParms from position 1. SYS and T1 turn
// <schema>.<name> into SYS.T1, <fullname> takes the third passed value, and position 3 stays empty
// because the pattern has two items.
TEST_F(adm_vals, pass_values_and_patterns) {
    obj_.Parms = "(<schema>.<name>, <fullname>)";
    adm_pass_parms(&obj_, {"SYS", "T1", "SYS.T1", "", "", "", "", ""});
    EXPECT_EQ(obj_.ObjParms.get(1), "SYS.T1");
    EXPECT_EQ(obj_.ObjParms.get(2), "SYS.T1");
    EXPECT_EQ(obj_.ObjParms.get(3), "");
    // A passed value is not searched again for tags.
    adm_pass_parms(&obj_, {"<name>", "T1", "", "", "", "", "", ""});
    EXPECT_EQ(obj_.ObjParms.get(1), "<name>.T1");
    obj_.Parms.clear();
    adm_set_objparms(&obj_, {"S", "N", "F", "", "", "", "", ""});
    EXPECT_EQ(obj_.ObjParms.get(3), "");
    // The comma means "or": 15 fails <5 but meets >=10.
    EXPECT_TRUE(adm_value_matches("15", ">=10,<5"));
    // B is found inside abc whatever its case.
    EXPECT_TRUE(adm_value_matches("abc", "*B"));
    EXPECT_FALSE(adm_value_matches("", "*B"));
    EXPECT_EQ(adm_expand_public("grant x to public*"), "grant x to PUBLIC AT ALL LOCATIONS");
}

// Blanks count as no value, so a is reported as missing, and pos receives the position of the
// parameter to go to. The empty c is not named.
TEST_F(adm_vals, checks) {
    for (auto& p : obj_.Parameters) p->is_displayed = true;
    obj_.parm(1).value = "  ";
    obj_.parm(2).value = "abc";
    int pos = -1;
    EXPECT_EQ(check_mand(&obj_, pos), "You must supply a value for the following parameters: a");
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(check_num(&obj_, pos), "The following parameters are not numeric: b");
    struct row {
        const char* v;
        bool ok;
    };
    // A number may have a decimal part and one letter after it. Empty and n/a pass as well, while
    // two letters or a blank inside do not.
    for (const row& r : {row{"12K", true}, row{"3.5g", true}, row{"", true}, row{"n/a", true},
                         row{"12KB", false}, row{"1 2", false}, row{"abc", false}}) {
        obj_.parm(2).value = r.v;
        EXPECT_EQ(check_num(&obj_, pos).empty(), r.ok) << r.v;
    }
    obj_.parm(1).value = "n/a";
    obj_.parm(1).is_displayed = false;
    obj_.parm(2).value = "";
    EXPECT_EQ(check_mand(&obj_, pos), "You must supply a value for the following parameters: b");

    platform::grid_model g;
    admobj* sub = obj_.SubObjects[0]->subobj.get();
    g.set_col_count(3);
    g.edit_column(1).key = "1";
    g.edit_column(2).key = "2";
    // The key ties a grid column to a parameter by number. s1 has only parameters 1 and 2, so this
    // column adds nothing to the message.
    g.edit_column(3).key = "9";
    g.add_row();
    g.set_current(1, 1);
    EXPECT_EQ(check_mand_gr(&g, sub, pos),
              "You must supply a value for the following parameters: x, y");
    EXPECT_EQ(pos, 1);
    // A hidden column is not asked for, although its cell is still empty.
    g.edit_column(1).hidden = true;
    EXPECT_EQ(check_mand_gr(&g, sub, pos),
              "You must supply a value for the following parameters: y");
    // A check that cannot run does not let the row through.
    host_.transcript.clear();
    EXPECT_NE(check_mand_gr(&g, nullptr, pos), "");
    EXPECT_NE(check_num_gr(&g, nullptr, pos), "");
}

// The quoted literal alone is longer than 70, so the break goes in front of its opening quote and
// the line stays too long rather than changing the text.
TEST_F(adm_vals, short_lines_never_cut_a_literal_and_keep_every_line) {
    const std::string comment =
        "comment on table t is '" + std::string(90, 'x') + " and more words here'";
    const std::string body =
        "create function f() returns int as $$\r\nbegin\r\n\r\n  return 1 + 2 + 3 + 4 + "
        "5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17;\r\nend\r\n$$ language plpgsql";
    const std::string wrapped = adm_short_lines(comment, 70);
    EXPECT_EQ(wrapped,
              "comment on table t is\r\n'" + std::string(90, 'x') + " and more words here'");
    // A long line inside a dollar-quoted body is kept whole; empty lines stay.
    EXPECT_EQ(adm_short_lines(body, 70), body);
    // At width 20, "select aaaa, bbbb," takes 18 and cccc would make it 23; "cccc from t where x"
    // takes 19 and the equals sign would make it 21.
    EXPECT_EQ(adm_short_lines("select aaaa, bbbb, cccc from t where x = 1", 20),
              "select aaaa, bbbb,\r\ncccc from t where x\r\n= 1");
}

// Removing row 1 moves row 3 up to row 2, and its tag must move along instead of staying at the
// old index.
TEST_F(adm_vals, grid_cell_tags_follow_their_rows) {
    platform::grid_model g;
    g.set_col_count(2);
    for (int i = 0; i < 3; ++i) g.set_cell(g.add_row(), 1, std::to_string(i));
    g.set_cell_tag(3, 2, "alt");
    g.remove_rows(1, 1);
    EXPECT_EQ(std::string(g.cell_tag(2, 2)), "alt");
    EXPECT_EQ(std::string(g.cell_tag(1, 2)), "");
    g.set_cell_tag(2, 2, "");
    EXPECT_EQ(std::string(g.cell_tag(2, 2)), "");
}

TEST_F(adm_vals, cells_follow_the_mode_and_the_enabling_conditions) {
    // Parameters a and c have an asql text and b has none, which decides what an existing row lets
    // the user change; c also depends on the value of a.
    std::string text =
        "action;obj;row;none;x;;;(n=a,asql=alter a);(n=b);(n=c,en=eq(<a><c>on),asql=x);\r\n";
    adm_load_info(1, write("ro_adm.cfg", text), 1, false);
    admobj def;
    ASSERT_TRUE(def.get_parms(1, 1, 1));
    platform::grid_model g;
    g.set_col_count(3);
    g.set_cell(g.add_row(), 1, "off");
    g.set_row_tag(1, "existing");
    g.set_cell(g.add_row(), 1, "on");
    g.set_row_tag(2, "new");
    // Row 1 is existing and its a is off: a can be edited, b has no asql, and c is locked in spite
    // of its asql.
    adm_set_ro_one(user_naming_rules(), 1, "alt", &g, &def, 1);
    EXPECT_FALSE(g.cell_read_only(1, 1));
    EXPECT_EQ(std::string(g.cell_style(1, 1)), "Normal");
    EXPECT_TRUE(g.cell_read_only(1, 2));  // b cannot be altered
    EXPECT_EQ(std::string(g.cell_style(1, 2)), "ro");
    EXPECT_TRUE(g.cell_read_only(1, 3));  // c is enabled only when a is on
    EXPECT_FALSE(def.parm(3).Is_Enabled);
    // Is_Enabled lives in the shared definition, not in the grid, so it reflects the row handled
    // last: false after row 1, true now that row 2 has a set to on.
    adm_set_ro_one(user_naming_rules(), 1, "alt", &g, &def, 2);
    EXPECT_FALSE(g.cell_read_only(2, 2));  // a new row may be given anything
    EXPECT_EQ(std::string(g.cell_style(2, 3)), "alt");
    EXPECT_FALSE(g.cell_read_only(2, 3));
    EXPECT_TRUE(def.parm(3).Is_Enabled);
}

}  // namespace
}  // namespace vyx
