// Faults of the files a job reads and writes, on every driver: an INSERT
// script names its table as the loader does (read back by the database's
// own client), and a workbook cell whose shared string is missing is an
// error row with its reason.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/workbook_parts.h"

namespace vyx::test {
namespace {

class file_faults : public acceptance {};

// insert_tab was written as typed: "Insert into order (...)" and "Insert
// into Price List (...)", which no database takes.
TEST_F(file_faults, an_insert_script_names_its_table_as_the_loader_does) {
    make_sample("order");
    for (const std::string& target : {std::string("order"), std::string("Price List")}) {
        SCOPED_TRACE(target);
        if (target != "order")
            exec({drop(target), "create table " + q(target) + " (id integer primary key, " +
                                    q("select") + " varchar(40), " + q("User Name") +
                                    " varchar(40))" + table_options()});
        ASSERT_EQ(
            run(connect_line() + "--vyx export,type=insert,filemode=replace,file={DIR}ins.sql," +
                "insert_tab=" + target + "\n" + select_all("order") + ";\n"),
            0)
            << log_text();
        exec({"delete from " + q(target)});
        ASSERT_NO_THROW(native_apply(conn, file("ins.sql"))) << bytes("ins.sql");
        EXPECT_EQ(rows(select_all(target)), sample_rows) << bytes("ins.sql");
    }
}

// A cell that names a shared string the workbook does not hold loaded as
// NULL, with no error row and no word of it.
TEST_F(file_faults, a_workbook_cell_whose_shared_string_is_missing_is_an_error_row) {
    exec({drop("Sheet Rows"), "create table " + q("Sheet Rows") + " (id integer primary key, " +
                                  q("select") + " varchar(40), " + q("User Name") +
                                  " varchar(40))" + table_options()});
    test::write_workbook_parts(
        file("book.xlsx"),
        test::sheet_part(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
                         R"(<c r="C1" t="s"><v>2</v></c></row>)"
                         R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="s"><v>3</v></c></row>)"
                         R"(<row r="3"><c r="A3"><v>2</v></c><c r="B3" t="s"><v>99</v></c></row>)"
                         R"(<row r="4"><c r="A4"><v>3</v></c><c r="B4" t="s"><v>4</v></c></row>)"),
        "<si><t>id</t></si><si><t>select</t></si><si><t>User Name</t></si>"
        "<si><t>one</t></si><si><t>three</t></si>");
    ASSERT_EQ(run(connect_line() +
                  "--vyx load,dbs={NAME},tab=Sheet Rows,source=excel,filename={DIR}book.xlsx,"
                  "sheet=Data,fileheader=y,errorfile={DIR}errors.csv,reportfile={DIR}report.csv\n"),
              0)
        << log_text();
    EXPECT_EQ(rows(select_all("Sheet Rows")), "1|one|(null)\n3|three|(null)\n");
    EXPECT_EQ(bytes("errors.csv"), "\"2\",,\r\n");
    EXPECT_NE(bytes("report.csv")
                  .find("Cell B3 of worksheet Data refers to shared string \"99\", "
                        "which the workbook does not hold (it holds 5)"),
              std::string::npos)
        << bytes("report.csv");
}

// A load told to empty its table first (del=y) emptied it, then failed on
// its source before the first row: the table was left empty. The delete
// now goes with the load's first commit, with a commit every so many rows
// (the default) or after every row; a load that reads no row still leaves
// the table empty.
TEST_F(file_faults, a_load_that_fails_before_its_first_row_leaves_the_table_as_it_was) {
    struct del_case {
        const char* what;
        const char* options;
        const char* query;
        int exit_status;
        bool emptied;
    };
    const del_case cases[] = {
        {"default commits, missing source table", "", "select * from no_such_table", 8, false},
        {"commit after every row, missing source table", ",commitrows=1",
         "select * from no_such_table", 8, false},
        {"default commits, no row read", "", "select * from {Q:order} where id < 0", 0, true},
        {"commit after every row, no row read", ",commitrows=1",
         "select * from {Q:order} where id < 0", 0, true},
    };
    for (const del_case& c : cases) {
        SCOPED_TRACE(c.what);
        make_sample("order");
        EXPECT_EQ(run(connect_line() + "--vyx load,dbs={NAME},tab=order,del=y" + c.options +
                      ",source=query,querytext=" + c.query + ",fromdbs={NAME}\n"),
                  c.exit_status)
            << log_text();
        EXPECT_EQ(rows(select_all("order")), c.emptied ? "" : sample_rows) << log_text();
    }
}

}  // namespace
}  // namespace vyx::test
