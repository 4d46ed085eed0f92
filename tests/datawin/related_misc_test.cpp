// The related-rows statement and column helpers, the facts of a window's
// statement, the Preview SQL statements and private long-value folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/state.h"
#include "datawin/data_query.h"
#include "datawin/lob_folder.h"
#include "datawin/preview_sql.h"
#include "datawin/related_rows.h"
#include "odbc/parameters.h"
#include "platform/grid_model.h"
#include "support/test_env.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// Shared by the tests below, which call the helpers directly with hand-built inputs and open no
// connection; the base class supplies the scratch directory that the long-value tests write into.
class related_misc : public test::settings_test {
  protected:
    // Declared before installed_, which refers to it: members are built in order and destroyed in
    // reverse, so the host exists for as long as it is installed.
    test_host host_;
    scoped_host installed_{host_};
};

TEST_F(related_misc, base_columns_behind_select_list_items) {
    // An alias is dropped whether it follows "as", precedes "=" or simply trails the expression.
    // With no alias recognised the result's own name comes back, as for the spaced "price * qty"
    // and the lone quoted name. The " as " inside coalesce's string literal must not be taken for
    // the keyword.
    struct colname_case {
        const char* expr;
        const char* expected;
    } cases[] = {{"a.cust_id AS customer", "a.cust_id"},
                 {"total = price*qty", "price*qty"},
                 {"price*qty total", "price*qty"},
                 {"price * qty", "result_name"},
                 {"\"Order Id\" oid", "Order Id"},
                 {"\"Order Id\"", "result_name"},
                 {"coalesce(a, ' as ') x", "coalesce(a, ' as ')"},
                 {"", "result_name"}};
    for (const colname_case& c : cases)
        EXPECT_EQ(actual_colname(0, c.expr, "result_name"), c.expected) << c.expr;
}

TEST_F(related_misc, lookup_statement_for_the_current_row) {
    join_entry e;
    // The join's column slots count from 1, so slot 0 of from_cols and to_cols stays unused and
    // num_cols is the last slot filled.
    e.related_table = "CUSTOMERS";
    e.num_cols = 2;
    e.from_cols[1] = "CUST_ID";
    e.to_cols[1] = "ID";
    e.from_cols[2] = "REGION";
    e.to_cols[2] = "CODE";
    related_source src;
    src.head = "Select * from CUSTOMERS";
    src.table_name = "CUSTOMERS";
    src.cols = {{"ID", "INTEGER", 10}, {"CODE", "VARCHAR", 10}};
    // Cell numbers also start at 1; the empty first element pads index 0 so that column 2 reads
    // "AB".
    std::vector<std::string> row = {"", "42", "AB"};
    // Returning 0 means the name is not in the results, which is what triggers the first error
    // checked below.
    src.col_in_query = [](const std::string& n) {
        return n == "CUST_ID" ? 1 : n == "REGION" ? 2 : 0;
    };
    // The row is captured by reference, so later changes to row[2] reach the next build without
    // setting src.cell again.
    src.cell = [&row](std::int32_t c) { return row[static_cast<std::size_t>(c)]; };
    related_lookup r = build_related_sql(e, src);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.sql, "Select * from CUSTOMERS where ID = '42' and CODE = 'AB'");

    // The cell text "(null)" has to become "is null", since a comparison with a literal would not
    // find the null row. The join's own where_text is added last with another "and".
    row[2] = "(null)";
    e.where_text = "active = 1";
    EXPECT_EQ(build_related_sql(e, src).sql,
              "Select * from CUSTOMERS where ID = '42' and CODE is null and active = 1");

    // A hostile cell value stays inside its literal.
    row[2] = "x' or '1'='1";
    // Only the fragment is searched for because where_text is still set and follows it in the
    // statement.
    EXPECT_NE(build_related_sql(e, src).sql.find("CODE = 'x'' or ''1''=''1'"), std::string::npos);

    e.from_cols[1] = "CUSTOMER";
    EXPECT_EQ(build_related_sql(e, src).error,
              "Unable to link to table CUSTOMERS as cannot find column CUSTOMER in your results");
    // The source column is put back first; otherwise its error would be reported again and the
    // check of to_cols against src.cols would not show.
    e.from_cols[1] = "CUST_ID";
    e.to_cols[2] = "NOPE";
    EXPECT_EQ(build_related_sql(e, src).error,
              "Unable to link to table CUSTOMERS as cannot find column NOPE in table CUSTOMERS");
}

TEST_F(related_misc, statement_facts) {
    // The first five fields are fed in and the last three are expected. The group by query is not
    // editable yet still names its table, while a join or a derived table yields an empty name.
    // The call counts as not a select although it is also flagged complex.
    struct fact_case {
        const char* sql;
        std::int32_t select_pos;
        int tables;
        const char* first_table_sql;
        bool complex, call;
        bool not_select, not_editable;
        const char* table;
    } cases[] = {{"select * from orders", 1, 1, "orders", false, false, false, false, "orders"},
                 {"select r, count(*) from orders group by r", 1, 1, "orders", true, false, false,
                  true, "orders"},
                 {"select * from a, b", 1, 2, "a", true, false, false, true, ""},
                 {"select * from (select 1) s", 1, 1, "(select 1)", true, false, false, true, ""},
                 {"update orders set x = 1", 0, 0, "", false, false, true, true, ""},
                 {"{call p(?)}", 0, 0, "", true, true, true, true, ""},
                 {"", 0, 0, "", false, false, true, true, ""}};
    for (const fact_case& c : cases) {
        // The facts are set by hand and not parsed from the SQL, so a new case must give a select
        // position and table count that agree with its text.
        query_info qi;
        init_queryinfo_rec(qi);
        qi.sql = c.sql;
        qi.stmt_type = "S";
        qi.select_pos = c.select_pos;
        qi.table_count = static_cast<std::int16_t>(c.tables);
        qi.first_table = qi.first_table_sql = c.first_table_sql;
        qi.is_complex = c.complex;
        qi.is_call = c.call;
        data_query q = make_data_query(qi);
        EXPECT_EQ(q.not_select, c.not_select) << c.sql;
        EXPECT_EQ(q.not_editable, c.not_editable) << c.sql;
        EXPECT_EQ(q.layout_table, c.table) << c.sql;
        EXPECT_EQ(q.sql_text, c.sql);
    }
}

TEST_F(related_misc, preview_runs_directives_alone_then_the_rest_as_one_statement) {
    // The line breaks inside the remaining statement must survive, so the update comes back as one
    // string with its CRLFs.
    EXPECT_EQ(preview_statements("--vyx parms,1=a\r\n--vyx parms,2=b\r\nupdate t\r\nset x = ?\r\n"
                                 "where id = 1"),
              (std::vector<std::string>{"--vyx parms,1=a", "--vyx parms,2=b",
                                        "update t\r\nset x = ?\r\nwhere id = 1"}));
    // Once statement text has begun, a directive line is no longer split off and stays part of
    // that statement.
    EXPECT_EQ(preview_statements("delete from t\r\n--vyx parms,1=a"),
              (std::vector<std::string>{"delete from t\r\n--vyx parms,1=a"}));
}

// Regression: long-value files were numbered 1..99 in one shared folder and
// removed by "vyxNN*", so closing one window could delete another's files.
TEST_F(related_misc, each_result_keeps_its_long_value_files_in_its_own_folder) {
    lob_temp_dir = dir_.file("lobs");
    const std::string shared = lob_temp_dir + "/vyx05";
    fs::create_directories(shared);
    // Writes a file into the shared folder and returns the cell text that refers to it: the marker
    // followed by the full path.
    auto make = [&shared](const std::string& name, const std::string& text) {
        test::write_file_bytes(shared + "/" + name, text);
        return file_value_marker + shared + "/" + name;
    };
    grid_model a, b;
    a.add_column("1", "Doc");
    b.add_column("1", "Doc");
    a.set_cell(a.add_row(), 1, make("vyx050011", "first"));
    a.set_cell(a.add_row(), 1, "plain");
    std::string kept;
    {
        // Held by pointer so that this folder can be destroyed in the middle of the block while
        // the other two live on.
        auto first = std::make_shared<lob_folder>();
        // Two rows are scanned but only one holds a marked path, so the count is 1 and "plain" is
        // left alone.
        EXPECT_EQ(first->claim(a, 1, false), 1);
        const std::string moved(a.cell(1, 1));
        // Claiming rewrites the cell to the file's new path under the folder object's own
        // directory.
        ASSERT_EQ(moved.rfind(file_value_marker + first->path() + "/", 0), 0u) << moved;
        EXPECT_EQ(test::read_file_bytes(moved.substr(file_value_marker.size())), "first");
        EXPECT_FALSE(fs::exists(shared + "/vyx050011"));

        // The sequence wraps: the next result writes the same name again.
        b.set_cell(b.add_row(), 1, make("vyx050011", "second"));
        lob_folder second;
        second.claim(b, 1, false);
        // The path is kept without its marker, outside the block, so it can be tested after its
        // folder is gone.
        kept = std::string(b.cell(1, 1)).substr(file_value_marker.size());

        // A copy of a grid gets copies of the files.
        grid_model copy;
        copy.add_column("1", "Doc");
        copy.set_cell(copy.add_row(), 1, a.cell(1, 1));
        lob_folder third;
        // Passing true copies where false moved: the first folder's file must still exist
        // afterwards, because grid a refers to it too.
        EXPECT_EQ(third.claim(copy, 1, true), 1);
        EXPECT_TRUE(fs::exists(moved.substr(file_value_marker.size())));
        first.reset();  // the first window closes
        // Destroying a folder object deletes its files. The second result's file and the copy must
        // outlast it, even though all began under the name vyx050011.
        EXPECT_FALSE(fs::exists(moved.substr(file_value_marker.size())));
        EXPECT_EQ(test::read_file_bytes(kept), "second");
        EXPECT_EQ(
            test::read_file_bytes(std::string(copy.cell(1, 1)).substr(file_value_marker.size())),
            "first");
    }
    EXPECT_FALSE(fs::exists(kept)) << "the folder goes as a whole";
    EXPECT_EQ(a.cell(2, 1), "plain");
}

// A text from the database that names a file elsewhere is not a long value:
// the file is not copied into the result's folder, where the viewers would
// then trust it.
TEST_F(related_misc, a_file_outside_the_long_value_folder_is_never_taken) {
    lob_temp_dir = dir_.file("lobs");
    // The directory must exist for the "/../" path below to resolve to the real file.
    fs::create_directories(lob_temp_dir);
    test::write_file_bytes(dir_.file("secret.txt"), "secret");
    const std::string cell = file_value_marker + dir_.file("secret.txt");
    grid_model g;
    g.add_column("1", "Doc");
    g.set_cell(g.add_row(), 1, cell);
    // This path starts with the long-value folder's name but climbs out of it, so comparing
    // prefixes alone would accept it.
    g.set_cell(g.add_row(), 1, file_value_marker + lob_temp_dir + "/../secret.txt");
    lob_folder f;
    // Neither moving nor copying may take either cell; the first keeps its text, and no folder is
    // left on disk for a claim that took nothing.
    EXPECT_EQ(f.claim(g, 1, false), 0);
    EXPECT_EQ(f.claim(g, 1, true), 0);
    EXPECT_EQ(g.cell(1, 1), cell);
    EXPECT_FALSE(fs::exists(f.path()));
    EXPECT_EQ(test::read_file_bytes(dir_.file("secret.txt")), "secret");
}

}  // namespace
}  // namespace vyx
