// Faults of the files a job reads and writes, on every driver: an INSERT
// script names its table as the loader does (read back by the database's
// own client), and a workbook cell whose shared string is missing is an
// error row with its reason.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/run_program.h"

namespace vyx::test {
namespace {

class file_faults : public acceptance {
  protected:
    // The attributes of the connection string.
    std::map<std::string, std::string> attributes() const {
        std::map<std::string, std::string> out;
        for (std::size_t start = 0; start < conn.size();) {
            std::size_t end = conn.find(';', start);
            if (end == std::string::npos) end = conn.size();
            const std::string item = conn.substr(start, end - start);
            start = end + 1;
            const std::size_t eq = item.find('=');
            if (eq != std::string::npos) out[item.substr(0, eq)] = item.substr(eq + 1);
        }
        return out;
    }
    // Runs the SQL script file through the database's own command-line
    // client; its exit status.
    int run_client(const std::string& script) {
        std::map<std::string, std::string> a = attributes();
        switch (db) {
            case dbms::sqlite:
                return run_program("/usr/bin/sqlite3", {a["Database"], ".read " + script}, {});
            case dbms::pg:
                return run_program("/usr/bin/psql",
                                   {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", a["Server"], "-p",
                                    a["Port"], "-U", a["Uid"], "-d", a["Database"], "-f", script},
                                   {{"PGPASSWORD", a["Pwd"]}, {"PGCLIENTENCODING", "UTF8"}});
            case dbms::mariadb:
                return run_program(
                    "/usr/bin/mariadb",
                    {"--default-character-set=utf8mb4", "-h", a["Server"], "-P", a["Port"], "-u",
                     a["Uid"], "--password=" + a["Pwd"], a["Database"], "-e", "source " + script},
                    {});
        }
        return -1;
    }
};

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
        ASSERT_EQ(run_client(file("ins.sql")), 0) << bytes("ins.sql");
        EXPECT_EQ(rows(select_all(target)), sample_rows) << bytes("ins.sql");
    }
}

// A workbook of one sheet "Data": its shared strings and its sheet part.
void write_workbook(const std::string& path, const std::string& strings,
                    const std::string& sheet_data) {
    const std::pair<const char*, std::string> members[] = {
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="r"><sheets><sheet name="Data" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml", "<sst>" + strings + "</sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData>" + sheet_data + "</sheetData></worksheet>"},
    };
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, text] : members)
        ASSERT_GE(zip_file_add(z, name, zip_source_buffer(z, text.data(), text.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
}

// A cell that names a shared string the workbook does not hold loaded as
// NULL, with no error row and no word of it.
TEST_F(file_faults, a_workbook_cell_whose_shared_string_is_missing_is_an_error_row) {
    exec({drop("Sheet Rows"), "create table " + q("Sheet Rows") + " (id integer primary key, " +
                                  q("select") + " varchar(40), " + q("User Name") +
                                  " varchar(40))" + table_options()});
    write_workbook(file("book.xlsx"),
                   "<si><t>id</t></si><si><t>select</t></si><si><t>User Name</t></si>"
                   "<si><t>one</t></si><si><t>three</t></si>",
                   R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
                   R"(<c r="C1" t="s"><v>2</v></c></row>)"
                   R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="s"><v>3</v></c></row>)"
                   R"(<row r="3"><c r="A3"><v>2</v></c><c r="B3" t="s"><v>99</v></c></row>)"
                   R"(<row r="4"><c r="A4"><v>3</v></c><c r="B4" t="s"><v>4</v></c></row>)");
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

}  // namespace
}  // namespace vyx::test
