// EXPORT and OUTPUT in every format: the file's exact bytes (a workbook's
// cells) for a table typed without its schema whose name and columns are
// reserved words or mixed case with blanks, and whose values hold quotes,
// commas, a line break, a NULL and non-ASCII text.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_read.h"

namespace vyx::test {
namespace {

struct export_case {
    std::string name;
    // The directive with its options after the file.
    std::string directive;
    std::string file;
    // The file's bytes; for a workbook its cells, "|" between cells, "\n"
    // after each row.
    std::string expected;
    // Bytes that differ on a driver.
    std::map<dbms, std::string> on_driver = {};
    pending_mark pending = {};
    friend void PrintTo(const export_case& c, std::ostream* os) { *os << c.name; }
};

// A workbook's cells as text: numbers as written, texts as they are.
std::string workbook_cells(const std::string& path) {
    platform::xlsx_book book;
    std::string error;
    if (!platform::read_xlsx(path, book, error)) return "unreadable: " + error;
    std::string out;
    const platform::xlsx_sheet& sheet = book.sheets.at(0);
    for (const auto& row : sheet.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += '|';
            const platform::xlsx_cell& cell = row[c];
            if (cell.type == platform::xlsx_type::number) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", cell.number);
                out += buf;
            } else if (cell.type == platform::xlsx_type::text) {
                out += cell.text;
            }
        }
        out += '\n';
    }
    return out;
}

class export_test : public acceptance, public ::testing::WithParamInterface<export_case> {};

TEST_P(export_test, writes_the_exact_file) {
    const export_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    make_sample("order");
    const int status = run(connect_line() + "--vyx " +
                           c.directive.substr(0, c.directive.find(',')) + ",file={DIR}" + c.file +
                           (c.directive.find(',') == std::string::npos
                                ? ""
                                : c.directive.substr(c.directive.find(','))) +
                           "\n" + select_all("order") + ";\n");
    EXPECT_EQ(status, 0) << log_text();
    const auto own = c.on_driver.find(db);
    const std::string& expected = own == c.on_driver.end() ? c.expected : own->second;
    std::string written = c.file.ends_with(".xlsx") ? workbook_cells(file(c.file)) : bytes(c.file);
    // The heads of the HTML and XML files name the user and the time: the
    // table is compared.
    for (const char* from : {"<table", "<dataset>"})
        if (written.find(from) != std::string::npos) written = written.substr(written.find(from));
    EXPECT_EQ(written, expected);
}

// With the default options a value is enclosed in double quotes, which
// keeps its delimiters and doubles its quotes; a line break becomes a blank,
// and a NULL is written "(null)".
const std::string csv_rows =
    "1,\"it's\",\"a,b\"\r\n2,\"two lines\",(null)\r\n"
    "3,\"M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC\",\"say \"\"hi\"\"\"\r\n";

const export_case export_cases[] = {
    {"csv_by_default", "export", "out.csv", "id,select,User Name\r\n" + csv_rows},
    {"csv_type", "export,type=csv", "out.txt", "id,select,User Name\r\n" + csv_rows},
    {"tab", "export,type=tab", "out.tsv",
     "id\tselect\tUser Name\r\n1\t\"it's\"\t\"a,b\"\r\n2\t\"two lines\"\t(null)\r\n"
     "3\t\"M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC\"\t\"say \"\"hi\"\"\"\r\n"},
    {"delimited_by_a_bar", "export,type=delim,delim=|", "out.txt",
     "id|select|User Name\r\n1|\"it's\"|\"a,b\"\r\n2|\"two lines\"|(null)\r\n"
     "3|\"M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC\"|\"say \"\"hi\"\"\"\r\n"},
    {"fixed", "export,type=fixed", "out.txt",
     "id          select                                  User Name\r\n"
     "1           it's                                    a,b                                     "
     "\r\n"
     "2           two lines                               (null)                                  "
     "\r\n"
     "3           M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC                               say \"hi\"  "
     "                              \r\n"},
    {"html", "export,type=html", "out.html",
     "<table border=2 cellpadding=2 cellspacing=1>\r\n<tr>\r\n<th>id</th>\r\n<th>select</th>\r\n"
     "<th>User Name</th>\r\n</tr>\r\n<tr>\r\n<td class=oddrows>1</td>\r\n"
     "<td class=oddrows>it's</td>\r\n<td class=oddrows>a,b</td>\r\n</tr>\r\n<tr>\r\n"
     "<td class=evenrows>2</td>\r\n<td class=evenrows>two\nlines</td>\r\n"
     "<td class=evenrows>&nbsp;</td>\r\n</tr>\r\n<tr>\r\n<td class=oddrows>3</td>\r\n"
     "<td class=oddrows>M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC</td>\r\n"
     "<td class=oddrows>say &quot;hi&quot;</td>\r\n</tr>\r\n</table>\r\n</body>\r\n</html>\r\n"},
    {"xml", "export,type=xml", "out.xml",
     "<dataset>\r\n<order\r\nid=\"1\"\r\nselect=\"it&apos;s\"\r\nUserName=\"a,b\"\r\n/>\r\n"
     "<order\r\nid=\"2\"\r\nselect=\"two&#10;lines\"\r\n/>\r\n<order\r\nid=\"3\"\r\n"
     "select=\"M&#252;ller &#26481;&#20140;\"\r\nUserName=\"say &quot;hi&quot;\"\r\n/>\r\n"
     "</dataset>\r\n"},
    {"insert",
     "export,type=insert,insert_tab=copy",
     "out.sql",
     "Insert into copy values(1, 'it''s', 'a,b');\r\n"
     "Insert into copy values(2, 'two\nlines', NULL);\r\n"
     "Insert into copy values(3, 'M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC', 'say \"hi\"');\r\n",
     // On MariaDB a text its escapes would write goes as its bytes: its
     // client would drop a CR before a line end inside a literal, and the
     // other DBMSs' clients, which keep its escapes as they stand, refuse
     // the bytes. The rows were read with the session at UTC, the zone the
     // script sets first.
     {{dbms::mariadb,
       "SET TIME_ZONE='+00:00';\r\n"
       "Insert into copy values(1, 'it''s', 'a,b');\r\n"
       "Insert into copy values(2, _utf8mb4 X'74776F0A6C696E6573', NULL);\r\n"
       "Insert into copy values(3, 'M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC', 'say \"hi\"');\r\n"}}},
    {"excel", "export,type=excel", "out.xlsx",
     "id|select|User Name\n1|it's|a,b\n2|two\nlines|\n"
     "3|M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC|say \"hi\"\n"},
    {"output_csv", "output", "out.csv", "id,select,User Name\r\n" + csv_rows},
    {"output_nulls_as_text", "output,nulls=null,header=n", "out.csv",
     "1,\"it's\",\"a,b\"\r\n2,\"two lines\",NULL\r\n"
     "3,\"M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC\",\"say \"\"hi\"\"\"\r\n"},
};

INSTANTIATE_TEST_SUITE_P(formats, export_test, ::testing::ValuesIn(export_cases),
                         case_name<export_case>);

// A table's name put into a file name by <table> is one file of the folder
// the user named, whatever it holds: a "/" would lead into another folder
// (a table named "../../esc" written two folders up).
TEST_F(acceptance, a_table_name_in_a_file_name_stays_in_its_folder) {
    std::filesystem::create_directories(file("out/sub"));
    const std::pair<std::string, std::string> tables[] = {
        {"../../esc", ".._.._esc.csv"}, {"a/b", "a_b.csv"}, {"..", "...csv"}};
    std::string script =
        connect_line() + "--vyx export,file={DIR}out/sub/<table>.csv,filemode=replace\n";
    for (const auto& [table, written] : tables) {
        exec({drop(table), "create table " + q(table) + " (id integer)",
              "insert into " + q(table) + " values (7)"});
        script += "select * from " + q(table) + ";\n";
    }
    EXPECT_EQ(run(script), 0) << log_text();
    for (const auto& [table, written] : tables)
        EXPECT_EQ(bytes("out/sub/" + written), "id\r\n7\r\n") << table << "\n" << log_text();
    EXPECT_FALSE(std::filesystem::exists(file("esc.csv"))) << log_text();
    EXPECT_FALSE(std::filesystem::exists(file("out/b.csv"))) << log_text();
    for (const auto& [table, written] : tables) exec({drop(table)});
}

// An INSERT table named by <table> is the table's own name with what
// surrounds it: a quote, a dot or a blank in the name stays in that one
// name. The script the export writes runs by INCLUDE, and the database's
// own client counts the rows of each copy.
TEST_F(acceptance, an_insert_table_made_from_the_tables_name_is_that_name) {
    const std::vector<std::string> tables = {"My \"Q\" T", "v1.2 Sales", "order"};
    std::string script = connect_line();
    std::string counts = "select ";
    for (std::size_t n = 0; n < tables.size(); ++n) {
        const std::string& t = tables[n];
        exec({drop(t), drop(t + "_copy"), "create table " + q(t) + " (id integer)",
              "insert into " + q(t) + " values (" + std::to_string(n + 1) + ")",
              "create table " + q(t + "_copy") + " (id integer)"});
        const std::string out = "{DIR}ins" + std::to_string(n) + ".sql";
        script += "--vyx export,file=" + out + ",type=insert,insert_tab=<table>_copy\n" +
                  "select * from " + q(t) + ";\n--vyx include,file=" + out + "\n";
        counts += std::string(n ? ", " : "") + "(select sum(id) from " + q(t + "_copy") + ")";
    }
    EXPECT_EQ(run(script), 0) << log_text();
    EXPECT_EQ(rows(counts), "1|2|3\n") << log_text();
    for (const std::string& t : tables) exec({drop(t), drop(t + "_copy")});
}

}  // namespace
}  // namespace vyx::test
