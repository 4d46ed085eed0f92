// The data compare run by DATACOMP scripts against real databases: the
// keyed merge, value comparison, report, scripts, difference file, second
// pass, and the ways a compare fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "compare_fixture.h"
#include "core/files.h"
#include "core/host.h"
#include "core/state.h"
#include "datacomp_db.h"

namespace vyx::test {

namespace {

const std::vector<std::string> emp_ddl = {
    "create table {T}emp (id integer not null primary key, name varchar(20), "
    "amount decimal(12,2), born date, note varchar(20))"};

// Side 2 differs from side 1: row 2 changed, row 3's note NULL where side 1
// holds the text "(null)", row 4 only in side 1, row 6 only in side 2; row
// 1's amount written with another scale.
std::vector<std::string> emp_rows(int side) {
    std::vector<std::string> s = emp_ddl;
    if (side == 1)
        s.push_back(
            "insert into {T}emp values (1,'Ann',10.50,'2001-02-03','x'), "
            "(2,'Bob',20,'1999-12-31',NULL), (3,'Cy',30.25,'2000-01-01','(null)'), "
            "(4,'Di',40,'2002-02-02','it''s'), (5,'Ed',50,'2003-03-03',NULL)");
    else
        s.push_back(
            "insert into {T}emp values (1,'Ann',10.5,'2001-02-03','x'), "
            "(2,'Bobby',20,'1999-12-31',NULL), (3,'Cy',30.25,'2000-01-01',NULL), "
            "(5,'Ed',50,'2003-03-03',NULL), (6,'Fay',60,'2004-04-04','z')");
    return s;
}

std::string count_line(const std::string& result) {
    return result.substr(0, result.find(" Elapsed="));
}

}  // namespace

TEST_P(datacomp_test, compares_reports_and_scripts_side_two_like_side_one) {
    make_sides(emp_rows(1), emp_rows(2));
    const std::string sides =
        "tab1=" + tab(1, "emp") + ",pk1=(id),tab2=" + tab(2, "emp") + ",pk2=(id)";
    ASSERT_EQ(compare(sides + ",genscript=2,gendiff=y"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 6 rows compared. 4 differences found. Rows read=(5,5).")
        << result;
    EXPECT_NE(result.find("Compare report has been written to " + report), std::string::npos);
    EXPECT_NE(result.find("Resync script has been written to " + script), std::string::npos);

    std::vector<std::string> rpt = file_lines(report);
    std::vector<std::string> body;
    for (const std::string& l : rpt)
        if (l.rfind("STATUS=", 0) == 0 || l.rfind("column=", 0) == 0) body.push_back(l);
    EXPECT_EQ(body, (std::vector<std::string>{
                        "STATUS=Rows are different KEY=2", "column=name,value1='Bob',value2='Bobby'",
                        "STATUS=Rows are different KEY=3",
                        "column=note,value1='(null)',value2='(null)'",
                        "STATUS=Row not in table 2 KEY=4", "STATUS=Row not in table 1 KEY=6"}))
        << join_lines(rpt);
    EXPECT_EQ(file_lines(script),
              (std::vector<std::string>{
                  "update " + tab(2, "emp") + " set name='Bob' where id=2;",
                  "update " + tab(2, "emp") + " set note='(null)' where id=3;",
                  "insert into " + tab(2, "emp") +
                      "(id, name, amount, born, note) values(4, 'Di', 40" +
                      (db.pg ? ".00" : "") + ", '2002-02-02', 'it''s');",
                  "delete from " + tab(2, "emp") + " where id=6;"}));
    const read_outcome d = read_file(diff);
    EXPECT_TRUE(d.is_unicode);
    EXPECT_EQ(crlf_lines(d.text),
              (std::vector<std::string>{"2;0;0;Rows are different;", "3;0;0;Rows are different;",
                                        "4;0;0;Row not in table 2;", "6;0;0;Row not in table 1;"}));

    // The script makes side 2 like side 1.
    std::vector<std::string> sync;
    for (const std::string& l : file_lines(script)) sync.push_back(l.substr(0, l.size() - 1));
    ASSERT_EQ(run_on(2, sync), 0) << join_lines(script_lines());
    ASSERT_EQ(compare(sides + ",genscript=2"), 0) << result;
    EXPECT_EQ(count_line(result),
              "Compare completed. 5 rows compared. 0 differences found. Rows read=(5,5).");
    // An empty script is not named.
    EXPECT_EQ(result.find("Resync script"), std::string::npos) << result;
}

INSTANTIATE_TEST_SUITE_P(sides, datacomp_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("two_connections")
                                            : std::string("one_connection");
                         });

}  // namespace vyx::test
