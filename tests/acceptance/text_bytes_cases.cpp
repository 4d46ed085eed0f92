// Text of two-, three- and four-byte UTF-8 characters loaded by LOAD (bound
// parameters), found by a literal in a WHERE clause and written by EXPORT
// (bound columns), with values that fill their column to its declared size:
// the database's own client reads the stored bytes back, and the exported
// file holds the same bytes.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <string>

#include "acceptance/acceptance_fixture.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_read.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

// "é" (2 bytes), "€" and "東" (3), "😀" and "𝄞" (4).
const std::string e2 = "\xC3\xA9", euro = "\xE2\x82\xAC", east = "\xE6\x9D\xB1",
                  smile = "\xF0\x9F\x98\x80", clef = "\xF0\x9D\x84\x9E";

std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The values of column v (varchar(8)) and w (text) by key: mixed widths,
// each width filling v's eight characters, and texts in w within the 200
// characters an export keeps of a long value by default.
struct text_row {
    int id;
    std::string v, w;
};
const text_row text_rows[] = {
    {1, e2 + euro + smile + "a", "x" + east + clef + e2},
    {2, times(e2, 8), times(e2, 150)},
    {3, times(euro, 8), times(east, 150)},
    {4, times(smile, 8), times(clef, 150) + "end"},
    {5, "ab" + times(clef, 6), smile},
};

std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The value of key in a connection string.
std::string attribute(const std::string& cs, const std::string& key) {
    const std::size_t at = cs.find(key + "=");
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size() + 1;
    return cs.substr(from, cs.find(';', from) - from);
}

std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class text_bytes_test : public acceptance {
  protected:
    // The query's output through the database's own command-line client:
    // one line per row, fields separated by a tab.
    std::string client_rows(const std::string& query) const {
        std::string command;
        if (db == dbms::sqlite) {
            command = "sqlite3 -separator '\t' " + shell_quoted(attribute(conn, "Database"));
        } else if (db == dbms::pg) {
            setenv("PGPASSWORD", attribute(conn, "Pwd").c_str(), 1);
            command = "psql -X -q -A -t -F '\t' -h " + shell_quoted(attribute(conn, "Server")) +
                      " -p " + shell_quoted(attribute(conn, "Port")) + " -U " +
                      shell_quoted(attribute(conn, "Uid")) + " -d " +
                      shell_quoted(attribute(conn, "Database")) + " -c";
        } else {
            setenv("MYSQL_PWD", attribute(conn, "Pwd").c_str(), 1);
            command = "mariadb --no-defaults --protocol=tcp -N -B -h " +
                      shell_quoted(attribute(conn, "Server")) + " -P " +
                      shell_quoted(attribute(conn, "Port")) + " -u " +
                      shell_quoted(attribute(conn, "Uid")) + " -D " +
                      shell_quoted(attribute(conn, "Database")) + " -e";
        }
        command += " " + shell_quoted(query) + " 2>&1";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) return "cannot run " + command;
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
        return out;
    }
    // The stored bytes of v and w in hexadecimal, by key, as the client
    // gives them.
    std::string stored_hex() const {
        const std::string hex =
            db == dbms::pg ? "upper(encode(convert_to(%s, 'UTF8'), 'hex'))" : "hex(%s)";
        auto of = [&hex](const char* col) {
            std::string h = hex;
            return h.replace(h.find("%s"), 2, col);
        };
        return client_rows("select id, " + of("v") + ", " + of("w") + " from tb order by id");
    }
    static std::string expected_hex() {
        std::string out;
        for (const text_row& r : text_rows)
            out += std::to_string(r.id) + "\t" + hex_of(r.v) + "\t" + hex_of(r.w) + "\n";
        return out;
    }
    void make_table() {
        exec({drop("tb"),
              "create table tb (id integer primary key, v varchar(8), w text)" + table_options()});
    }
};

TEST_F(text_bytes_test, load_stores_every_byte) {
    make_table();
    std::string csv = "id,v,w\r\n";
    for (const text_row& r : text_rows)
        csv += std::to_string(r.id) + "," + r.v + "," + r.w + "\r\n";
    write_file_bytes(file("in.csv"), csv);
    const int status = run(connect_line() + "--vyx load,dbs={NAME},tab=tb,filename={DIR}in.csv\n");
    EXPECT_EQ(status, 0) << log_text();
    EXPECT_EQ(stored_hex(), expected_hex());
}

TEST_F(text_bytes_test, export_writes_every_byte) {
    make_table();
    std::vector<std::string> inserts;
    for (const text_row& r : text_rows)
        inserts.push_back("insert into tb values (" + std::to_string(r.id) + ", '" + r.v + "', '" +
                          r.w + "')");
    exec(inserts);
    ASSERT_EQ(stored_hex(), expected_hex());
    // The WHERE clause's literal holds four-byte characters: only row 4.
    const int status =
        run(connect_line() + "--vyx export,file={DIR}out.csv,type=csv\n" +
            "select id, v, w from tb order by id;\n" + "--vyx export,file={DIR}one.csv,type=csv\n" +
            "select id, v from tb where v = '" + times(smile, 8) + "';\n");
    EXPECT_EQ(status, 0) << log_text();
    std::string expected = "id,v,w\r\n";
    for (const text_row& r : text_rows)
        expected += std::to_string(r.id) + ",\"" + r.v + "\",\"" + r.w + "\"\r\n";
    EXPECT_EQ(bytes("out.csv"), expected);
    EXPECT_EQ(bytes("one.csv"), "id,v\r\n4,\"" + times(smile, 8) + "\"\r\n");
}

// A text holding a NUL byte in a delimited file, quoted and bare, in a
// varchar and in a text column: SQLite and MariaDB store every byte;
// PostgreSQL's text holds no NUL, so those rows go to the error file with
// the server's reason and the rows around them load.
TEST_F(text_bytes_test, a_nul_in_a_file_is_stored_or_its_row_refused) {
    make_table();
    const std::string nul(1, '\0');
    const std::string refused = "1,\"a" + nul + "b\",plain\r\n2,x,c" + nul + "d" + nul + "\r\n";
    write_file_bytes(file("in.csv"), "id,v,w\r\n" + refused + "3,y,z\r\n");
    const int status = run(connect_line() +
                           "--vyx load,dbs={NAME},tab=tb,filename={DIR}in.csv,fileheader=y,"
                           "errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n");
    EXPECT_EQ(status, 0) << log_text();
    std::string outcome;
    for (const std::string& l : script_log())
        if (l.rfind("Load completed.", 0) == 0) outcome = l;
    if (db != dbms::pg) {
        EXPECT_EQ(stored_hex(), "1\t" + hex_of("a" + nul + "b") + "\t" + hex_of("plain") +
                                    "\n2\t78\t" + hex_of("c" + nul + "d" + nul) + "\n3\t79\t7A\n")
            << log_text();
        EXPECT_NE(outcome.find("Loaded OK=3. Dups rejected=0. Other error=0."), std::string::npos)
            << log_text();
        return;
    }
    EXPECT_EQ(stored_hex(), "3\t79\t7A\n");
    EXPECT_NE(outcome.find("Loaded OK=1. Dups rejected=0. Other error=2."), std::string::npos)
        << log_text();
    EXPECT_EQ(bytes("err.csv"), refused);
    const std::string why = "invalid byte sequence for encoding \"UTF8\": 0x00";
    int reasons = 0;
    for (const std::string& l : lines_of(bytes("rep.csv")))
        reasons += l.find(why) != std::string::npos;
    EXPECT_EQ(reasons, 2) << bytes("rep.csv");
}

// A text holding a NUL byte in the database (SQLite, whose driver reads a
// text only up to its first NUL, and MariaDB; PostgreSQL's text holds
// none) leaves by EXPORT whole in every form that can hold it: the
// delimited, fixed and HTML files hold its bytes, the INSERT script run by
// the client stores them again, and LOAD of the CSV file stores them
// again. XML and a workbook cannot hold a NUL: the end message counts the
// values whose NUL was written as U+FFFD.
TEST_F(text_bytes_test, a_nul_in_a_text_is_exported_whole_or_counted) {
    if (db == dbms::pg) GTEST_SKIP() << "PostgreSQL's text holds no NUL";
    make_table();
    const std::string nul(1, '\0');
    const std::string v1 = "a" + nul + "b", w1 = "c" + nul + "d" + nul;
    auto text_of = [this](const std::string& bytes) {
        return db == dbms::sqlite ? "cast(x'" + hex_of(bytes) + "' as text)"
                                  : "convert(x'" + hex_of(bytes) + "' using utf8mb4)";
    };
    exec(
        {"insert into tb values (1, " + text_of(v1) + ", " + text_of(w1) + "), (2, 'x', 'plain')"});
    const std::string stored =
        "1\t" + hex_of(v1) + "\t" + hex_of(w1) + "\n2\t78\t" + hex_of("plain") + "\n";
    ASSERT_EQ(stored_hex(), stored);
    struct form_case {
        std::string items, file;
        std::string holds;  // bytes the file holds of row 1 ("" to look at none)
        std::string note;   // the end message's note ("" for none)
    };
    const std::string xml_note =
        "Note: 2 values held a NUL or another control character, which an XML file cannot hold: "
        "each such character was written as U+FFFD";
    const std::string excel_note =
        "Note: 2 values held a NUL character, which a worksheet cell cannot hold: each such "
        "character was written as U+FFFD";
    const form_case forms[] = {
        {"type=csv", "out.csv", "1,\"" + v1 + "\",\"" + w1 + "\"\r\n", ""},
        {"type=tab", "out.tab", "1\t\"" + v1 + "\"\t\"" + w1 + "\"\r\n", ""},
        {"type=fixed", "out.txt", w1, ""},
        {"type=html", "out.html", ">" + w1 + "<", ""},
        {"type=insert,insert_tab=tb", "out.sql", "", ""},
        {"type=xml", "out.xml", "c&#65533;d&#65533;", xml_note},
        {"type=excel", "out.xlsx", "", excel_note},
        // The fast path writes the line the query builds.
        {"fastmode=y", "out.lines", v1 + "," + w1 + "\r\n", ""},
    };
    const std::string line = db == dbms::sqlite ? "v || ',' || w" : "concat(v, ',', w)";
    for (const form_case& f : forms) {
        SCOPED_TRACE(f.items);
        const bool fast = f.items == "fastmode=y";
        ASSERT_EQ(run(connect_line() + "--vyx export,file={DIR}" + f.file + "," + f.items +
                      "\nselect " + (fast ? line : "id, v, w") + " from tb order by id;\n"),
                  0)
            << log_text();
        bool noted = false;
        for (const std::string& l : script_log()) noted |= l.find("Note: ") != std::string::npos;
        EXPECT_EQ(noted, !f.note.empty()) << log_text();
        if (!f.note.empty()) {
            EXPECT_NE(log_text().find(f.note), std::string::npos) << log_text();
        }
        if (!f.holds.empty()) {
            EXPECT_NE(bytes(f.file).find(f.holds), std::string::npos);
        }
    }
    // The workbook's cell keeps the text after each NUL.
    platform::xlsx_book book;
    std::string error;
    ASSERT_TRUE(platform::read_xlsx(file("out.xlsx"), book, error)) << error;
    const platform::xlsx_cell* cell = book.sheets.at(0).find(1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text,
              "c\xEF\xBF\xBD"
              "d\xEF\xBF\xBD");
    // The client runs the INSERT script on the emptied table, and LOAD
    // reads the CSV file into it again: the same bytes.
    exec({"delete from tb"});
    EXPECT_NO_THROW(native_apply(conn, file("out.sql")));
    EXPECT_EQ(stored_hex(), stored) << bytes("out.sql");
    exec({"delete from tb"});
    ASSERT_EQ(
        run(connect_line() + "--vyx load,dbs={NAME},tab=tb,filename={DIR}out.csv,fileheader=y\n"),
        0)
        << log_text();
    EXPECT_EQ(stored_hex(), stored) << log_text();
}

}  // namespace
}  // namespace vyx::test
