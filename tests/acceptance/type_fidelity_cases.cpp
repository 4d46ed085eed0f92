// Every common type of each DBMS, with its edge values, moved through the
// paths that write values: EXPORT in every format, read back by the DBMS's
// own client where the file is SQL and by LOAD where it is a data file, and
// DATACOMP's report, difference file and resync script. The values are then
// read by the DBMS's own client (psql, sqlite3, mariadb) from the source and
// from the copy and compared value by value. One table of cases per path;
// where a format or the DBMS allows a difference, the case names the
// columns it leaves out of the comparison and says why. LOAD from a table
// or a query, on the same connection and a second one, and TABCREATE are
// a table of cases of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "core/utf8.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"
#include "support/run_program.h"
#include "support/type_tables.h"

namespace vyx::test {
namespace {

// The table a case moves: every common type of the DBMS, or the values that
// keep every byte or none (value_table_for).
enum class table_kind { types, values };

// The size of the values table's large blob. The release program moves
// the largest (large_bytes). The instrumented program checks every byte
// it touches and takes several times as long over each pass; it moves one
// of 5 MiB, which still spans many of every block the program reads,
// writes or binds values in (1 MiB at most).
std::size_t moved_large_bytes(dbms d) {
    const bool instrumented = program_under_test(VYX_PROGRAM) == VYX_PROGRAM;
    return instrumented ? std::min(large_bytes(d), std::size_t{5} << 20) : large_bytes(d);
}

// Columns a case leaves out of the comparison on a driver, and why: a
// difference the format or the directive's rules allow. With rows, only
// the values of those rows (by id) are left out.
struct difference {
    dbms on;
    std::vector<std::string> columns;
    std::string why;
    std::vector<std::string> rows = {};
};

class type_fidelity : public acceptance {
  protected:
    void SetUp() override {
        acceptance::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        table_ = type_table_for(db);
    }

    void use(table_kind k) {
        table_ = k == table_kind::types ? type_table_for(db)
                                        : value_table_for(db, moved_large_bytes(db));
    }

    // The type table made as name on the connection, filled with the rows
    // when filled.
    void make(const std::string& name, bool filled, const std::string& connection = "") {
        raw_connection c(connection.empty() ? conn : connection);
        for (const std::string& s : type_table_statements(table_, db, name, filled)) c.exec(s);
    }

    // Each row of the table as the client shows its values, the columns
    // of skipped left out.
    std::vector<std::string> shown_rows(const std::string& name,
                                        const std::vector<std::string>& skipped,
                                        const std::string& connection = "") const {
        return lines_of(native_query(connection.empty() ? conn : connection,
                                     shown_values_query(table_, db, name, skipped)));
    }

    // Runs the SQL file of the test's folder through the client: "" when
    // every statement ran, else what the client said.
    std::string apply(const std::string& name, const std::string& connection = "") const {
        try {
            native_apply(connection.empty() ? conn : connection, file(name));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // The columns a case leaves out on this driver.
    std::vector<std::string> skipped(const std::vector<difference>& differences) const {
        std::vector<std::string> out;
        for (const difference& d : differences)
            if (d.on == db && d.rows.empty())
                out.insert(out.end(), d.columns.begin(), d.columns.end());
        return out;
    }

    // Each row of the table as the client shows it (shown_rows), the values
    // a case leaves out of single rows shown as "<left out>".
    std::vector<std::string> compared_rows(const std::string& name,
                                           const std::vector<difference>& differences,
                                           const std::string& connection = "") const {
        const std::vector<std::string> skip = skipped(differences);
        std::vector<std::string> names = {"id"};
        for (const typed_column& col : table_.columns)
            if (std::find(skip.begin(), skip.end(), col.name) == skip.end())
                names.push_back(col.name);
        std::vector<std::string> rows = shown_rows(name, skip, connection);
        for (std::string& row : rows) {
            std::vector<std::string> cells = shown_cells(row);
            for (const difference& d : differences) {
                if (d.on != db || std::find(d.rows.begin(), d.rows.end(), cells[0]) == d.rows.end())
                    continue;
                for (const std::string& col : d.columns) {
                    const auto at = std::find(names.begin(), names.end(), col) - names.begin();
                    if (static_cast<std::size_t>(at) < cells.size())
                        cells[static_cast<std::size_t>(at)] = "<left out>";
                }
            }
            row.clear();
            for (std::size_t k = 0; k < cells.size(); ++k) row += (k ? "|" : "") + cells[k];
        }
        return rows;
    }

    type_table table_;
};

// ----------------------------------------------------------------------
// EXPORT as SQL (the INSERT form), the file run by the client into an
// empty table of the same definition.

struct sql_export_case {
    std::string name;
    std::string options;  // after "type=insert,file=..."
    std::vector<difference> differences = {};
    pending_mark pending = {};
    table_kind table = table_kind::types;
    bool by_program = false;  // the file run as a script by the program, not by the client
    friend void PrintTo(const sql_export_case& c, std::ostream* os) { *os << c.name; }
};

class sql_export_test : public type_fidelity,
                        public ::testing::WithParamInterface<sql_export_case> {};

TEST_P(sql_export_test, the_client_gives_back_every_value) {
    const sql_export_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    use(c.table);
    make("tf", true);
    make("tf_copy", false);
    ASSERT_EQ(run(connect_line() + "--vyx export,file={DIR}tf.sql,type=insert,insert_tab=tf_copy" +
                  c.options + "\nselect * from " + q("tf") + " order by id;\n"),
              0)
        << log_text();
    if (c.by_program) {
        EXPECT_EQ(run(connect_line() + bytes("tf.sql")), 0) << log_text();
    } else {
        EXPECT_EQ(apply("tf.sql"), "") << bytes("tf.sql").substr(0, 4000);
    }
    expect_same_values(table_, compared_rows("tf_copy", c.differences),
                       compared_rows("tf", c.differences), skipped(c.differences));
}

const sql_export_case sql_export_cases[] = {
    {"values_only", ""},
    {"with_the_column_list", ",isrtcols=y"},
    {"lines_of_at_most_80_characters", ",maxlen=80"},
    {"run_as_a_script", "", {}, {}, table_kind::types, true},
};

INSTANTIATE_TEST_SUITE_P(insert_form, sql_export_test, ::testing::ValuesIn(sql_export_cases),
                         case_name<sql_export_case>);

// Every double keeps its bits: SQLite's REALs are read whole, not as the
// driver's text of 15 digits.
const std::vector<difference> value_differences = {};

const sql_export_case sql_value_cases[] = {
    {"values_only", "", value_differences, {}, table_kind::values},
    {"with_the_column_list", ",isrtcols=y", value_differences, {}, table_kind::values},
    // The literals another DBMS's client refuses (MariaDB's texts as their
    // bytes, PostgreSQL's escapes) are read by the program's own scripts.
    {"run_as_a_script", "", value_differences, {}, table_kind::values, true},
};

INSTANTIATE_TEST_SUITE_P(values_in_insert_form, sql_export_test,
                         ::testing::ValuesIn(sql_value_cases), case_name<sql_export_case>);

// ----------------------------------------------------------------------
// EXPORT to a data file, read back by LOAD into an empty table of the same
// definition.

struct file_export_case {
    std::string name;
    std::string export_options;  // after "file=..."
    std::string file;
    std::string load_options;  // after "filename=..."
    std::vector<difference> differences = {};
    pending_mark pending = {};
    table_kind table = table_kind::types;
    friend void PrintTo(const file_export_case& c, std::ostream* os) { *os << c.name; }
};

class file_export_test : public type_fidelity,
                         public ::testing::WithParamInterface<file_export_case> {};

TEST_P(file_export_test, load_gives_back_every_value) {
    const file_export_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    use(c.table);
    make("tf", true);
    make("tf_copy", false);
    ASSERT_EQ(run(connect_line() + "--vyx export,file={DIR}" + c.file + c.export_options +
                  "\nselect * from " + q("tf") + " order by id;\n"),
              0)
        << log_text();
    EXPECT_EQ(run(connect_line() + "--vyx load,dbs={NAME},tab=tf_copy,filename={DIR}" + c.file +
                  c.load_options + ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
              0)
        << log_text() << bytes("err.csv");
    expect_same_values(table_, compared_rows("tf_copy", c.differences),
                       compared_rows("tf", c.differences), skipped(c.differences));
}

// What a data file and the default options allow: a long text is cut to
// the most characters an exported value keeps (the option "Max Length of
// Text"), a line break becomes a blank (the export's remlf default), and
// LOAD reads an unquoted empty value as NULL (its nullifblank default), so
// the text columns and the ones holding an empty value are left out. A
// quoted value, a text spelled like a word for NULL or an empty text among
// them, is read back as that text. A workbook keeps a date or a time as a
// day number where the number holds it to the second, else as
// its text, and a double as a number where the 16 digits the workbook
// writes read back the same, else as its text. A binary value is written
// as its hexadecimal digits, which LOAD reads back as bytes, an empty one
// quoted; in a workbook an empty one is an empty cell, read as NULL
// (nullifblank), and so is an empty xml or tsvector of PostgreSQL. MariaDB's
// JSON null, the text null, is read as NULL.
const std::vector<difference> file_differences = {
    {dbms::pg, {"tx", "c", "vc", "vb", "j"}, "texts: cut, line breaks, empty and NULL words"},
    {dbms::sqlite, {"t", "vc", "c"}, "texts: cut, line breaks, empty and NULL words"},
    {dbms::mariadb, {"lt", "tx", "c", "vc", "st"}, "texts: cut, line breaks, empty and NULL words"},
    {dbms::mariadb, {"j"}, "the JSON null: the text null, read as NULL", {"4"}},
};

std::vector<difference> workbook_differences() {
    std::vector<difference> d = file_differences;
    d.push_back({dbms::pg, {"by"}, "no bytes: an empty cell, read as NULL", {"2"}});
    d.push_back(
        {dbms::pg, {"xm", "tv"}, "an empty xml or tsvector: an empty cell, read as NULL", {"2"}});
    d.push_back({dbms::sqlite, {"b"}, "no bytes: an empty cell, read as NULL", {"2"}});
    d.push_back({dbms::mariadb, {"vb", "bl"}, "no bytes: an empty cell, read as NULL", {"2"}});
    return d;
}

const file_export_case file_export_cases[] = {
    {"csv", "", "tf.csv", ",fileheader=y", file_differences},
    {"tab", ",type=tab", "tf.txt", ",fileheader=y,delim=tab", file_differences},
    {"delimited_by_a_bar", ",type=delim,delim=|", "tf.txt", ",fileheader=y,delim=|",
     file_differences},
    {"workbook", ",type=excel", "tf.xlsx", ",source=excel,sheet=Sheet1,fileheader=y",
     workbook_differences()},
};

INSTANTIATE_TEST_SUITE_P(data_files, file_export_test, ::testing::ValuesIn(file_export_cases),
                         case_name<file_export_case>);

// The values table through the data files: texts are left out for the
// reasons above (a line break becomes a blank, a lone blank and an empty
// text read as NULL); the blob of no bytes (row 1) comes back. A workbook
// cell holds no more than 32,767 characters, so the large blob has no
// workbook to travel in.
std::vector<difference> value_file_differences() {
    std::vector<difference> d = value_differences;
    for (const dbms on : {dbms::sqlite, dbms::pg, dbms::mariadb}) {
        const type_table t = value_table_for(on);
        d.push_back({on, {t.columns[2].name, "t"}, "texts: line breaks, blanks and empty"});
    }
    return d;
}

const file_export_case file_value_cases[] = {
    {"csv", "", "tf.csv", ",fileheader=y", value_file_differences(), {}, table_kind::values},
    {"tab",
     ",type=tab",
     "tf.txt",
     ",fileheader=y,delim=tab",
     value_file_differences(),
     {},
     table_kind::values},
};

INSTANTIATE_TEST_SUITE_P(values_in_data_files, file_export_test,
                         ::testing::ValuesIn(file_value_cases), case_name<file_export_case>);

// LOAD from a data file into a binary column of each DBMS: the
// hexadecimal digits are the bytes, also after 0x or PostgreSQL's \x and
// in small letters; a value that is not pairs of digits goes to the error
// file with its reason, and the rows around it load.
struct binary_value {
    std::string field;   // the value in the file
    std::string stored;  // the bytes' digits as the client shows them; "-": refused
};

const binary_value binary_values[] = {
    {"00FF80", "00FF80"}, {"0x00ff", "00FF"}, {"\\x41", "41"}, {"abcd", "ABCD"},
    {"0x", ""},           {"zz", "-"},        {"ABC", "-"},    {"0x0G", "-"},
};

TEST_F(type_fidelity, a_binary_value_of_a_data_file_is_its_bytes_or_an_error_row) {
    const std::string type = db == dbms::pg       ? "bytea"
                             : db == dbms::sqlite ? "blob"
                                                  : "varbinary(20)";
    exec({drop("bf"), "create table " + q("bf") + " (id integer primary key, b " + type + ")"});
    std::string csv = "id,b\n", refused;
    int loaded = 0;
    for (std::size_t i = 0; i < std::size(binary_values); ++i) {
        const std::string line = std::to_string(i + 1) + "," + binary_values[i].field;
        csv += line + "\n";
        if (binary_values[i].stored == "-")
            refused += line + "\n";
        else
            ++loaded;
    }
    write_file_bytes(file("bf.csv"), csv);
    ASSERT_EQ(run(connect_line() + "--vyx load,dbs={NAME},tab=bf,filename={DIR}bf.csv,"
                                   "fileheader=y,errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
              0)
        << log_text();
    EXPECT_EQ(lines_of(bytes("err.csv")), lines_of(refused));
    const std::string why =
        "The value for column b is not a binary value written as pairs of "
        "hexadecimal digits";
    int reasons = 0;
    for (const std::string& l : lines_of(bytes("rep.csv")))
        reasons += l.find(why) != std::string::npos;
    EXPECT_EQ(reasons, static_cast<int>(std::size(binary_values)) - loaded) << bytes("rep.csv");
    const std::string shown = db == dbms::pg ? "upper(encode(b, 'hex'))" : "hex(b)";
    const std::vector<std::string> rows =
        lines_of(native_query(conn, "select id, " + shown + " from " + q("bf") + " order by id"));
    std::map<std::string, std::string> stored;
    for (const std::string& r : rows) stored[r.substr(0, r.find('|'))] = r.substr(r.find('|') + 1);
    for (std::size_t i = 0; i < std::size(binary_values); ++i) {
        const std::string id = std::to_string(i + 1);
        if (binary_values[i].stored == "-")
            EXPECT_EQ(stored.count(id), 0u) << binary_values[i].field;
        else
            EXPECT_EQ(stored[id], binary_values[i].stored) << binary_values[i].field;
    }
}

// ----------------------------------------------------------------------
// EXPORT to a page or a document, which no reader of the program or the
// clients reads back: each value's text in the file is compared with the
// delimited export's text of it, which LOAD reads back above.

// A delimited line cut into its fields: a field in double quotes loses them
// and a doubled quote inside stands for one; "(null)" unquoted is NULL.
std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    bool quoted = false, was_quoted = false;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const char ch = i < line.size() ? line[i] : ',';
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = was_quoted = true;
        } else if (ch == ',') {
            out.push_back(!was_quoted && field == "(null)" ? "<NULL>" : field);
            field.clear();
            was_quoted = false;
        } else {
            field += ch;
        }
    }
    return out;
}

std::string unescape_markup(std::string v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '&') {
            out += v[i];
            continue;
        }
        const std::size_t semi = v.find(';', i);
        const std::string e = v.substr(i + 1, semi - i - 1);
        if (e == "amp")
            out += '&';
        else if (e == "lt")
            out += '<';
        else if (e == "gt")
            out += '>';
        else if (e == "quot")
            out += '"';
        else if (e == "apos")
            out += '\'';
        else if (e == "nbsp")
            out += "<NBSP>";
        else if (!e.empty() && e[0] == '#')
            out += from_u32(static_cast<char32_t>(std::stoul(e.substr(1))));
        i = semi;
    }
    return out;
}

// The cells of an HTML export, row by row ("&nbsp;" as <NBSP>).
std::vector<std::vector<std::string>> html_cells(const std::string& page) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = page.find("<tr>"); at != std::string::npos;
         at = page.find("<tr>", at + 4)) {
        const std::size_t end = page.find("</tr>", at);
        std::vector<std::string> row;
        for (std::size_t td = page.find("<td", at); td != std::string::npos && td < end;
             td = page.find("<td", td + 3)) {
            const std::size_t open = page.find('>', td) + 1;
            row.push_back(unescape_markup(page.substr(open, page.find("</td>", open) - open)));
        }
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// The values of a flat XML export, row by row: an attribute per value, none
// for a NULL.
std::vector<std::vector<std::string>> xml_cells(const std::string& doc,
                                                const std::vector<std::string>& names) {
    std::vector<std::vector<std::string>> rows;
    const std::size_t data = doc.find("<dataset>");
    for (std::size_t at = doc.find("<tf", data); at != std::string::npos;
         at = doc.find("<tf", at + 3)) {
        const std::size_t end = doc.find("/>", at);
        const std::string element = doc.substr(at, end - at);
        std::vector<std::string> row;
        for (const std::string& n : names) {
            const std::size_t a = element.find("\n" + n + "=\"");
            if (a == std::string::npos) {
                row.push_back("<NULL>");
                continue;
            }
            const std::size_t from = a + n.size() + 3;
            row.push_back(unescape_markup(element.substr(from, element.find('"', from) - from)));
        }
        rows.push_back(row);
    }
    return rows;
}

struct markup_case {
    std::string name;
    std::string type;
    std::vector<difference> differences = {};
    friend void PrintTo(const markup_case& c, std::ostream* os) { *os << c.name; }
};

class markup_export_test : public type_fidelity,
                           public ::testing::WithParamInterface<markup_case> {};

TEST_P(markup_export_test, every_value_reads_as_the_delimited_files_value) {
    const markup_case& c = GetParam();
    make("tf", true);
    const std::string ext = c.type == "html" ? "html" : "xml";
    ASSERT_EQ(run(connect_line() + "--vyx export,file={DIR}tf.csv\nselect * from " + q("tf") +
                  " order by id;\n--vyx export,file={DIR}tf." + ext + ",type=" + c.type +
                  "\nselect * from " + q("tf") + " order by id;\n"),
              0)
        << log_text();
    std::vector<std::string> names = {"id"};
    for (const typed_column& col : table_.columns) names.push_back(col.name);
    std::vector<std::vector<std::string>> csv;
    // Line breaks inside a value are blanks in the delimited file (remlf).
    for (const std::string& l : lines_of(bytes("tf.csv"))) csv.push_back(csv_fields(l));
    ASSERT_FALSE(csv.empty());
    csv.erase(csv.begin());
    const std::vector<std::vector<std::string>> cells =
        c.type == "html" ? html_cells(bytes("tf.html")) : xml_cells(bytes("tf.xml"), names);
    ASSERT_EQ(cells.size(), csv.size());
    const std::vector<std::string> skip = skipped(c.differences);
    for (std::size_t r = 0; r < csv.size(); ++r) {
        ASSERT_EQ(cells[r].size(), names.size()) << "row " << r + 1;
        ASSERT_EQ(csv[r].size(), names.size()) << "row " << r + 1;
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (std::find(skip.begin(), skip.end(), names[k]) != skip.end()) continue;
            std::string want = csv[r][k];
            if (c.type == "html" && (want.empty() || want == "<NULL>")) want = "<NBSP>";
            EXPECT_TRUE(cells[r][k] == want)
                << "row " << csv[r][0] << ", column " << names[k] << ": the file holds "
                << cells[r][k].substr(0, 200) << " where the delimited file holds "
                << want.substr(0, 200);
        }
    }
}

// The delimited file cuts a long text to the most characters a value keeps
// and turns a line break into a blank; the page and the document keep the
// whole text (HTML writes an empty text as a NULL is written, &nbsp;). XML
// writes a binary value as its bytes (its own form), not as their digits.
std::vector<difference> markup_differences(bool xml) {
    std::vector<difference> d = {
        {dbms::pg, {"tx"}, "long texts"},
        {dbms::sqlite, {"t"}, "long texts and line breaks"},
        {dbms::mariadb, {"lt"}, "long texts"},
    };
    if (!xml) d.push_back({dbms::pg, {"c"}, "a page keeps no trailing blanks of a char(5)"});
    if (xml) {
        d.push_back({dbms::pg, {"by"}, "binary values as bytes"});
        d.push_back({dbms::sqlite, {"b"}, "binary values as bytes"});
        d.push_back({dbms::mariadb, {"bn", "vb", "bl", "bt", "gm"}, "binary values as bytes"});
    }
    return d;
}

const markup_case markup_cases[] = {
    {"html", "html", markup_differences(false)},
    {"xml", "xml", markup_differences(true)},
};

INSTANTIATE_TEST_SUITE_P(markup, markup_export_test, ::testing::ValuesIn(markup_cases),
                         case_name<markup_case>);

// ----------------------------------------------------------------------
// LOAD from the table or a query of it, on the same connection or on a
// second one (another database of the same DBMS), into an empty table of
// the same definition or into one TABCREATE makes.

struct table_load_case {
    std::string name;
    bool second;          // the source on the second connection
    bool created;         // the target made by TABCREATE
    std::string options;  // the source's options of the LOAD directive
    std::vector<difference> differences = {};
    pending_mark pending = {};
    table_kind table = table_kind::types;
    friend void PrintTo(const table_load_case& c, std::ostream* os) { *os << c.name; }
};

class table_load_test : public type_fidelity,
                        public ::testing::WithParamInterface<table_load_case> {};

TEST_P(table_load_test, the_target_holds_every_value) {
    const table_load_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    use(c.table);
    const std::string source = c.second ? conn2 : conn;
    make("tf", true, source);
    if (c.created)
        exec({drop("tf_copy")});
    else
        make("tf_copy", false);
    const std::string from_dbs = c.second ? "{NAME} (2)" : "{NAME}";
    ASSERT_EQ(run(connect_line() + (c.second ? "--vyx connect,conn={CONN2}\n" : "") +
                  "--vyx load,dbs={NAME},tab=tf_copy,fromdbs=" + from_dbs + "," + c.options +
                  (c.created ? ",tabcreate=y" : "") +
                  ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
              0)
        << log_text();
    const std::string rows = std::to_string(table_.rows.size());
    std::string outcome;
    for (const std::string& l : script_log())
        if (l.rfind("Load completed.", 0) == 0) outcome = l;
    EXPECT_NE(outcome.find("Rows read=" + rows + ". Loaded OK=" + rows + "."), std::string::npos)
        << log_text();
    expect_same_values(table_, compared_rows("tf_copy", c.differences),
                       compared_rows("tf", c.differences, source), skipped(c.differences));
}

// A table or a query gives each value as it stands: none is left out.
const table_load_case table_load_cases[] = {
    {"table_on_the_same_connection", false, false, "source=table,fromtab=tf"},
    {"query_on_the_same_connection", false, false,
     "source=query,querytext=\"select * from tf order by id\""},
    {"table_on_a_second_connection", true, false, "source=table,fromtab=tf"},
    {"query_on_a_second_connection", true, false,
     "source=query,querytext=\"select * from tf order by id\""},
    {"table_into_a_created_table", false, true, "source=table,fromtab=tf"},
    {"table_of_a_second_connection_into_a_created_table", true, true, "source=table,fromtab=tf"},
};

INSTANTIATE_TEST_SUITE_P(load, table_load_test, ::testing::ValuesIn(table_load_cases),
                         case_name<table_load_case>);

const table_load_case table_value_cases[] = {
    {"table_on_the_same_connection",
     false,
     false,
     "source=table,fromtab=tf",
     value_differences,
     {},
     table_kind::values},
    {"query_on_the_same_connection",
     false,
     false,
     "source=query,querytext=\"select * from tf order by id\"",
     value_differences,
     {},
     table_kind::values},
    {"query_on_a_second_connection",
     true,
     false,
     "source=query,querytext=\"select * from tf order by id\"",
     value_differences,
     {},
     table_kind::values},
    {"table_of_a_second_connection_into_a_created_table",
     true,
     true,
     "source=table,fromtab=tf",
     value_differences,
     {},
     table_kind::values},
};

INSTANTIATE_TEST_SUITE_P(values_load, table_load_test, ::testing::ValuesIn(table_value_cases),
                         case_name<table_load_case>);

// ----------------------------------------------------------------------
// DATACOMP between the table and a copy on the second database that
// differs in every way a row can (a row whose every value differs, a row
// missing, an extra row, a text differing only in case): the result, the
// report, the difference file, and the resync script run by the client on
// side 2, after which side 2 holds side 1's values.

struct resync_case {
    std::string name;
    std::string options;  // after the sides and files
    std::vector<difference> differences = {};
    pending_mark pending = {};
    table_kind table = table_kind::types;
    friend void PrintTo(const resync_case& c, std::ostream* os) { *os << c.name; }
};

class datacomp_fidelity_test : public type_fidelity,
                               public ::testing::WithParamInterface<resync_case> {};

TEST_P(datacomp_fidelity_test, the_resync_script_makes_side_two_hold_every_value) {
    const resync_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    use(c.table);
    make("tf", true);
    make("tf", true, conn2);
    {
        // Row 1: every value NULL on side 2; row 2 missing; row 9 extra; a
        // text of row 4 differing only in case.
        raw_connection side2(conn2);
        side2.exec("delete from " + q("tf") + " where id in (1, 2)");
        side2.exec("insert into " + q("tf") + " (id) values (1)");
        side2.exec("insert into " + q("tf") + " (id) values (9)");
        side2.exec("update " + q("tf") + " set " + q("c") + " = ' X' where id = 4");
    }
    const int status = run(connect_line() +
                           "--vyx connect,conn={CONN2}\n--vyx datacomp,dbs1={NAME},tab1=tf,"
                           "dbs2={NAME} (2),tab2=tf,rptfile={DIR}report.txt,genscript=2,"
                           "genfile={DIR}sync.sql,gendiff=y,diff_file={DIR}diff.txt" +
                           c.options + "\n");
    EXPECT_EQ(status, 0) << log_text();
    std::string result;
    for (const std::string& l : script_log())
        if (result.empty() && l.rfind("Compare ", 0) == 0)
            result = l.substr(0, l.find(" Elapsed="));
    const std::size_t rows = table_.rows.size();
    EXPECT_EQ(result, "Compare completed. " + std::to_string(rows + 1) +
                          " rows compared. 3 differences found. Rows read=(" +
                          std::to_string(rows) + "," + std::to_string(rows) + ").")
        << log_text();

    // The report: how texts were compared, and one line per differing
    // column of row 1 (every column but the ones NULL on both sides).
    std::vector<std::string> status_lines;
    int column_lines = 0;
    bool said_case = false;
    for (const std::string& l : lines_of(bytes("report.txt"))) {
        if (l.rfind("STATUS=", 0) == 0) status_lines.push_back(l);
        if (l.rfind("column=", 0) == 0) ++column_lines;
        said_case |= l.rfind("Texts are compared without regard to case", 0) == 0;
    }
    EXPECT_TRUE(said_case) << bytes("report.txt");
    EXPECT_EQ(status_lines, (std::vector<std::string>{"STATUS=Rows are different KEY=1",
                                                      "STATUS=Row not in table 2 KEY=2",
                                                      "STATUS=Row not in table 1 KEY=9"}));
    EXPECT_EQ(column_lines, static_cast<int>(table_.columns.size()));
    EXPECT_EQ(lines_of(bytes("diff.txt")),
              (std::vector<std::string>{"1;0;0;Rows are different;", "2;0;0;Row not in table 2;",
                                        "9;0;0;Row not in table 1;"}));

    // The script, run by the client on side 2.
    EXPECT_EQ(apply("sync.sql", conn2), "") << bytes("sync.sql").substr(0, 4000);
    const std::vector<std::string> skip = skipped(c.differences);
    expect_same_values(table_, shown_rows("tf", skip, conn2), shown_rows("tf", skip), skip);
}

const resync_case resync_cases[] = {
    {"one_pass", ""},
    {"two_passes", ",twopass=y"},
};

INSTANTIATE_TEST_SUITE_P(datacomp, datacomp_fidelity_test, ::testing::ValuesIn(resync_cases),
                         case_name<resync_case>);

// DATACOMP of the values table with a copy on the second database in
// which row 1 holds NULLs, rows 2 and 4 (the large blob) are missing, and
// row 3 holds, in a column declared LONGBLOB (BYTEA on PostgreSQL), the
// bytes of the text "X'00FF41'" where side 1 has the blob 00FF41. On
// SQLite it holds the text X'00FF42' itself: SQLite's driver gives a blob
// as that text, and a text so written as those bytes, so a text of the
// blob's own form could not be told from the blob. The resync script, run
// by the client on side 2,
// makes it hold every value, and a second compare finds no difference; run
// by our own batch mode it does the same.
TEST_F(type_fidelity, the_resync_script_keeps_every_byte) {
    use(table_kind::values);
    make("tf", true);
    const std::string blob_col = table_.columns[table_.columns.size() - 2].name;
    auto spoil = [&] {
        make("tf", true, conn2);
        raw_connection side2(conn2);
        side2.exec("delete from " + q("tf") + " where id in (1, 2, 4)");
        side2.exec("insert into " + q("tf") + " (id) values (1)");
        side2.exec("update " + q("tf") + " set " + q(blob_col) + " = " +
                   (db == dbms::pg       ? "convert_to('X''00FF41''', 'UTF8')"
                    : db == dbms::sqlite ? "'X''00FF42'''"
                                         : "'X''00FF41'''") +
                   " where id = 3");
    };
    // The compare's count of differences ("4 differences"), or its log.
    auto differences = [&] {
        EXPECT_EQ(
            run(connect_line() + "--vyx connect,conn={CONN2}\n--vyx datacomp,dbs1={NAME},tab1=tf,"
                                 "dbs2={NAME} (2),tab2=tf,rptfile={DIR}report.txt,genscript=2,"
                                 "genfile={DIR}sync.sql\n"),
            0)
            << log_text();
        const std::string head = "rows compared. ";
        for (const std::string& l : script_log()) {
            const std::size_t at = l.find(head);
            if (l.rfind("Compare completed.", 0) == 0 && at != std::string::npos)
                return l.substr(at + head.size(), l.find(" found") - at - head.size());
        }
        return "no outcome: " + log_text();
    };
    spoil();
    EXPECT_EQ(differences(), "4 differences") << bytes("report.txt");
    const std::string script = bytes("sync.sql");
    EXPECT_EQ(apply("sync.sql", conn2), "") << script.substr(0, 4000);
    std::vector<difference> open = value_differences;
    expect_same_values(table_, compared_rows("tf", open, conn2), compared_rows("tf", open), {});
    EXPECT_EQ(differences(), "0 differences") << bytes("report.txt");

    spoil();
    ASSERT_EQ(run("--vyx connect,conn={CONN2}\n" + script), 0) << log_text();
    expect_same_values(table_, compared_rows("tf", open, conn2), compared_rows("tf", open), {});
}

// ----------------------------------------------------------------------
// Dates, timestamps and times at and past the limits of each DBMS, which
// the drivers' date records cannot hold (they hold the years 1 to 9999):
// PostgreSQL's first and last days, infinity and -infinity, years BC and
// past 9999; MariaDB's first and last days and its zero dates; SQLite's
// dates, which are texts. Every path that writes values gives the
// database's own text back, read by its own client.

type_table date_table_for(dbms d) {
    type_table t;
    if (d == dbms::pg) {
        t.shown = "quote_nullable(%::text)";
        t.columns = {{"dt", "date"},
                     {"ts", "timestamp(6)"},
                     {"tstz", "timestamp with time zone"},
                     {"t", "time(6)"}};
        t.rows = {
            "1, '4713-01-01 BC', '4713-01-01 00:00:00 BC', '4713-01-01 00:00:00+00 BC', "
            "'00:00:00'",
            "2, '5874897-12-31', '294276-12-31 23:59:59.999999', "
            "'294276-12-31 23:59:59.999999+00', '24:00:00'",
            "3, 'infinity', 'infinity', 'infinity', '23:59:59.999999'",
            "4, '-infinity', '-infinity', '-infinity', NULL",
            "5, '10000-12-31', '10000-12-31 00:00:00', '10000-12-31 12:00:00+00', NULL",
            "6, '0044-03-15 BC', '0044-03-15 12:30:00.5 BC', '0001-01-01 00:00:00+00 BC', NULL",
            "7, '0001-01-01', '0001-01-01 00:00:00', '0001-01-01 00:00:00+00', '00:00:00.000001'",
            "8, '9999-12-31', '9999-12-31 23:59:59.999999', '9999-12-31 23:59:59+00', NULL",
            "9, '2024-02-29', '2024-02-29 13:45:56.123456', '2024-02-29 13:45:56.5+02', "
            "'13:45:56'"};
    } else if (d == dbms::mariadb) {
        t.shown = "quote(%)";
        t.columns = {{"d", "date"},
                     {"dtm", "datetime(6)"},
                     {"ts", "timestamp(6) null default null"},
                     {"t", "time(6)"}};
        t.rows = {
            "1, '1000-01-01', '1000-01-01 00:00:00', '1970-01-01 00:00:01', '-838:59:59.999999'",
            "2, '9999-12-31', '9999-12-31 23:59:59.999999', '2038-01-19 03:14:07.999999', "
            "'838:59:59'",
            "3, '0000-00-00', '0000-00-00 00:00:00', '0000-00-00 00:00:00', '00:00:00'",
            "4, '2024-02-00', '2024-00-10 10:00:00', NULL, NULL",
            "5, '2024-02-29', '2024-02-29 13:45:56.123456', '2024-02-29 13:45:56.5', "
            "'13:45:56'"};
    } else {
        t.shown = "quote(%)";
        t.columns = {{"d", "date"}, {"ts", "timestamp"}, {"tm", "time"}};
        t.rows = {"1, '-4713-01-01', '-4713-01-01 00:00:00', '24:00:00'",
                  "2, '10000-12-31', '294276-12-31 23:59:59.999999', '00:00:00'",
                  "3, 'infinity', '-infinity', NULL",
                  "4, '0000-00-00', '0000-00-00 00:00:00', '13:45:56.789'",
                  "5, '2024-02-29', '2024-02-29 13:45:56.123', '13:45:56'"};
    }
    return t;
}

struct date_path {
    std::string name;
    // The script that copies table dt into dt_copy (made empty unless
    // created), or into dt on the second connection (made with the even
    // rows' keys alone) when resync; the connection under test is the
    // current one, the second is connected as "{NAME} (2)" where needed.
    std::string script;
    bool created = false;
    bool resync = false;
    friend void PrintTo(const date_path& c, std::ostream* os) { *os << c.name; }
};

class date_fidelity_test : public type_fidelity, public ::testing::WithParamInterface<date_path> {
  protected:
    void SetUp() override {
        type_fidelity::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        table_ = date_table_for(db);
    }
};

TEST_P(date_fidelity_test, every_value_keeps_the_databases_own_text) {
    const date_path& c = GetParam();
    make("dt", true);
    if (c.resync) {
        make("dt", false, conn2);
        raw_connection side2(conn2);
        for (std::size_t k = 2; k <= table_.rows.size(); k += 2)
            side2.exec("insert into " + q("dt") + " (id) values (" + std::to_string(k) + ")");
    } else if (c.script.find("fromdbs={NAME} (2)") != std::string::npos) {
        make("dt", true, conn2);
        make("dt_copy", false);
    } else if (c.created) {
        exec({drop("dt_copy")});
    } else {
        make("dt_copy", false);
    }
    ASSERT_EQ(run(connect_line() + c.script), 0) << log_text() << bytes("rep.csv");
    if (c.resync) {
        EXPECT_EQ(apply("sync.sql", conn2), "") << bytes("sync.sql");
        expect_same_values(table_, shown_rows("dt", {}, conn2), shown_rows("dt", {}), {});
        return;
    }
    if (std::filesystem::exists(file("dt.sql"))) {
        EXPECT_EQ(apply("dt.sql"), "") << bytes("dt.sql");
    }
    expect_same_values(table_, shown_rows("dt_copy", {}), shown_rows("dt", {}), {});
}

const std::string date_load_files = ",errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n";

const date_path date_paths[] = {
    {"export_csv_then_load_from_the_file",
     "--vyx export,file={DIR}dt.csv\nselect * from {Q:dt} order by id;\n"
     "--vyx load,dbs={NAME},tab=dt_copy,filename={DIR}dt.csv,fileheader=y" +
         date_load_files},
    {"export_insert_run_by_the_client",
     "--vyx export,file={DIR}dt.sql,type=insert,insert_tab=dt_copy\n"
     "select * from {Q:dt} order by id;\n"},
    {"load_from_the_table_on_a_second_connection",
     "--vyx connect,conn={CONN2}\n--vyx load,dbs={NAME},tab=dt_copy,fromdbs={NAME} "
     "(2),source=table,fromtab=dt" +
         date_load_files},
    {"load_from_a_query",
     "--vyx load,dbs={NAME},tab=dt_copy,fromdbs={NAME},source=query,"
     "querytext=\"select * from dt order by id\"" +
         date_load_files},
    {"load_into_a_created_table",
     "--vyx load,dbs={NAME},tab=dt_copy,fromdbs={NAME},source=table,fromtab=dt,tabcreate=y" +
         date_load_files,
     true},
    {"datacomp_resync_script_run_by_the_client",
     "--vyx connect,conn={CONN2}\n--vyx datacomp,dbs1={NAME},tab1=dt,dbs2={NAME} "
     "(2),tab2=dt,genscript=2,"
     "genfile={DIR}sync.sql\n",
     false, true},
};

INSTANTIATE_TEST_SUITE_P(dates, date_fidelity_test, ::testing::ValuesIn(date_paths),
                         case_name<date_path>);

// PostgreSQL's infinity has no place in a MariaDB date: LOAD refuses the
// row with the server's reason, counts it and writes it to the error file,
// and loads the rows around it.
TEST_F(type_fidelity, a_postgresql_infinity_loaded_into_mariadb_is_an_error_row) {
    if (db != dbms::pg) GTEST_SKIP() << "a PostgreSQL source";
    VYX_REQUIRE_MARIADB(maria);
    exec({drop("inf"), "create table inf (id integer primary key, d date, ts timestamp)",
          "insert into inf values (1, '2024-02-29', '2024-02-29 13:45:56'), "
          "(2, 'infinity', '2024-01-01 00:00:00'), (3, '2024-03-01', '-infinity'), "
          "(4, '9999-12-31', '9999-12-31 23:59:59')"});
    {
        raw_connection m(maria);
        m.exec("drop table if exists inf");
        m.exec("create table inf (id int primary key, d date, ts datetime)");
    }
    ASSERT_EQ(run(connect_line() + "--vyx connect,conn=" + maria +
                  "\n--vyx load,dbs=MariaDB Unicode,tab=inf,fromdbs={NAME},source=table,"
                  "fromtab=inf,errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n"),
              0)
        << log_text();
    std::string outcome;
    for (const std::string& l : script_log())
        if (l.rfind("Load completed.", 0) == 0) outcome = l;
    EXPECT_NE(outcome.find("Rows read=4. Loaded OK=2."), std::string::npos) << log_text();
    const std::vector<std::string> refused = lines_of(bytes("err.csv"));
    ASSERT_EQ(refused.size(), 2u) << bytes("err.csv");
    EXPECT_NE(refused[0].find("infinity"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("-infinity"), std::string::npos) << refused[1];
    EXPECT_NE(bytes("rep.csv").find("Incorrect"), std::string::npos) << bytes("rep.csv");
    EXPECT_EQ(native_query(maria, "select id, d, ts from inf order by id"),
              "1|2024-02-29|2024-02-29 13:45:56\n4|9999-12-31|9999-12-31 23:59:59\n");
}

}  // namespace
}  // namespace vyx::test
