// LOAD from a delimited file, a workbook, a table and a query into tables
// typed without their schema, whose names are reserved words or mixed case
// with blanks: the target's exact rows and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_write.h"

namespace vyx::test {
namespace {

struct load_case {
    std::string name;
    // The target table and whether the test makes it (empty) first.
    std::string target;
    bool make_target;
    // Statements run before the load (after the sample table is made).
    std::vector<std::string> before;
    // The LOAD options after "tab=<target>"; "{DIR}" is the test's folder.
    std::string options;
    int exit_status;
    // The target's rows in key order after the run.
    std::string expected;
    pending_mark pending = {};
    friend void PrintTo(const load_case& c, std::ostream* os) { *os << c.name; }
};

// The sample rows as a delimited file with a header line.
const std::string sample_csv =
    "id,select,User Name\r\n"
    "1,it's,\"a,b\"\r\n"
    "2,\"two\nlines\",\r\n"
    "3,M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC,\"say \"\"hi\"\"\"\r\n";

// The sample rows as a workbook: a header row, then the rows (no cell for
// the NULL).
void write_sample_workbook(const std::string& path) {
    platform::xlsx_book book;
    book.sheets.emplace_back();
    book.sheets[0].name = "Sheet1";
    platform::xlsx_sheet& s = book.sheets[0];
    auto text = [&s](int r, int c, const std::string& v) {
        s.at(r, c).type = platform::xlsx_type::text;
        s.at(r, c).text = v;
    };
    text(0, 0, "id");
    text(0, 1, "select");
    text(0, 2, "User Name");
    const char* values[3][2] = {{"it's", "a,b"},
                                {"two\nlines", nullptr},
                                {"M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC", "say \"hi\""}};
    for (int r = 1; r <= 3; ++r) {
        s.at(r, 0).type = platform::xlsx_type::number;
        s.at(r, 0).number = r;
        text(r, 1, values[r - 1][0]);
        if (values[r - 1][1]) text(r, 2, values[r - 1][1]);
    }
    ASSERT_EQ(platform::write_xlsx(book, path), "");
}

class load_test : public acceptance, public ::testing::WithParamInterface<load_case> {};

TEST_P(load_test, fills_the_table) {
    const load_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    make_sample("order");
    write_file_bytes(file("in.csv"), sample_csv);
    write_sample_workbook(file("in.xlsx"));
    if (c.target != "order") exec({drop(c.target)});
    if (c.make_target)
        exec({drop(c.target), "create table " + q(c.target) + " (id integer primary key, " +
                                  q("select") + " varchar(40), " + q("User Name") +
                                  " varchar(40))" + table_options()});
    exec(c.before);
    const int status =
        run(connect_line() + "--vyx load,dbs={NAME},tab=" + c.target + "," + c.options + "\n");
    EXPECT_EQ(status, c.exit_status) << log_text();
    EXPECT_EQ(rows(select_all(c.target)), c.expected) << log_text();
}

const load_case load_cases[] = {
    {"file_into_a_reserved_word",
     "order",
     true,
     {},
     "filename={DIR}in.csv,fileheader=y,errorfile={DIR}err.csv,reportfile={DIR}rep.csv",
     0,
     sample_rows},
    {"file_into_mixed_case_with_a_blank",
     "Price List",
     true,
     {},
     "filename={DIR}in.csv,fileheader=y,errorfile={DIR}err.csv,reportfile={DIR}rep.csv",
     0,
     sample_rows},
    {"workbook",
     "user",
     true,
     {},
     "source=excel,filename={DIR}in.xlsx,sheet=Sheet1,fileheader=y,errorfile={DIR}err.csv,"
     "reportfile={DIR}rep.csv",
     0,
     sample_rows},
    {"table",
     "user",
     true,
     {},
     "source=table,fromtab=order,fromdbs={NAME},errorfile={DIR}err.csv,reportfile={DIR}rep.csv",
     0,
     sample_rows},
    {"table_of_mixed_case_with_a_blank",
     "user",
     true,
     {"drop table if exists {Q:Price List}",
      "create table {Q:Price List} as select * from {Q:order}"},
     "source=table,fromtab=Price List,fromdbs={NAME},errorfile={DIR}err.csv,"
     "reportfile={DIR}rep.csv",
     0,
     sample_rows},
    {"query",
     "user",
     true,
     {},
     "source=query,fromdbs={NAME},querytext=\"select * from {Q:order} where id > 1\","
     "errorfile={DIR}err.csv,reportfile={DIR}rep.csv",
     0,
     "2|two\nlines|(null)\n3|M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC|say \"hi\"\n"},
    {"query_into_a_new_table",
     "Price List",
     false,
     {},
     "source=query,fromdbs={NAME},querytext=\"select * from {Q:order}\",tabcreate=y,"
     "errorfile={DIR}err.csv,reportfile={DIR}rep.csv",
     0,
     sample_rows},
    {"update_by_the_tables_key",
     "order",
     false,
     {"update {Q:order} set {Q:select} = 'old', {Q:User Name} = 'old'"},
     "filename={DIR}in.csv,fileheader=y,mode=update,errorfile={DIR}err.csv,"
     "reportfile={DIR}rep.csv",
     0,
     sample_rows},
};

INSTANTIATE_TEST_SUITE_P(sources, load_test, ::testing::ValuesIn(load_cases), case_name<load_case>);

// A source of more columns than a result window shows (the most result
// columns option, 500 by default) copies every column into the table it
// makes, from a table and from a query alike.
TEST_F(acceptance, a_load_of_a_wide_source_copies_every_column) {
    const int columns = 600;
    std::string create = "create table wide (c1 integer primary key";
    std::string values = "insert into wide values (1";
    for (int i = 2; i <= columns; ++i) {
        create += ", c" + std::to_string(i) + " integer";
        values += ", " + std::to_string(i);
    }
    exec({drop("wide"), create + ")" + table_options(), values + ")"});
    const std::string expected = rows("select * from wide");
    ASSERT_NE(expected.find("|600\n"), std::string::npos) << expected;
    for (const std::string source :
         {"source=table,fromtab=wide", "source=query,querytext=\"select * from wide\""}) {
        exec({drop("wide_copy")});
        const int status =
            run(connect_line() + "--vyx load,dbs={NAME},tab=wide_copy,tabcreate=y,fromdbs={NAME}," +
                source + ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n");
        EXPECT_EQ(status, 0) << source << "\n" << log_text();
        EXPECT_EQ(rows("select * from wide_copy"), expected) << source << "\n" << log_text();
    }
    exec({drop("wide"), drop("wide_copy")});
}

}  // namespace
}  // namespace vyx::test
