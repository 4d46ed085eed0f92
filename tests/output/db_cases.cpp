// Exports of query results, one body for every driver.
#include <gtest/gtest.h>

#include <regex>
#include <utility>

#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "db_fixture.h"
#include "output/export_options.h"
#include "output/export_spec.h"
#include "output/fast_export_script.h"
#include "platform/xlsx_read.h"

namespace vyx {
namespace {

using test::db_export;

const char* const sample_rows[] = {
    "insert into t values (1, 'Smith', 1.5, '2024-01-02')",
    "insert into t values (2, NULL, NULL, NULL)",
    "insert into t values (3, 'O\"Brien, Jr', 2.25, '2024-03-04')",
    "insert into t values (4, 'Zoë Ωmega 日本', -7, '2024-05-06')",
};

void make_sample(db_export& t, const std::function<void(const std::string&)>& exec) {
    (void)t;
    exec("create table t (id integer not null, name varchar(40), amount real, day date)");
    for (const char* r : sample_rows) exec(r);
}

TEST_F(db_export, csv_export_of_a_query) {
    make_sample(*this, [this](const std::string& s) { exec(s); });
    spec("type=csv", "t.csv");
    std::string msg = export_sql("select id, name, amount, day from t order by id");
    EXPECT_TRUE(std::regex_match(
        msg, std::regex("4 rows written to " + path("t.csv") + R"( \(\d+ rows/sec\))")))
        << msg;
    EXPECT_EQ(out("t.csv"),
              "id,name,amount,day\r\n"
              "1,\"Smith\",1.5,\"2024-01-02\"\r\n"
              "2,(null),(null),(null)\r\n"
              "3,\"O\"\"Brien, Jr\",2.25,\"2024-03-04\"\r\n"
              "4,\"Zoë Ωmega 日本\"," +
                  // SQLite writes a whole REAL with its point, as sqlite3 does.
                  std::string(pg ? "-7" : "-7.0") + ",\"2024-05-06\"\r\n");
    EXPECT_EQ(exports_.rows, 4);

    std::string err = export_sql("select nothing from nowhere");
    EXPECT_FALSE(call_.success);
    EXPECT_FALSE(err.empty());
}

TEST_F(db_export, insert_script_reloads_every_row) {
    const char* table =
        "(id integer not null, name varchar(40), note varchar(200), amount real, "
        "day date)";
    exec(std::string("create table src ") + table);
    exec("insert into src values (1, 'O''Brien', 'say \"hi\", then; go', 1.5, '2024-01-02')");
    exec("insert into src values (2, NULL, NULL, NULL, NULL)");
    exec("insert into src values (3, 'NULL', '(null)', 0, '2024-02-29')");
    exec("insert into src values (4, 'Zoë Ωmega 日本', '', -2.25, '1999-12-31')");
    exec("insert into src values (5, '(blank)', 'two\nlines', 1e10, '2000-01-01')");
    spec("type=insert,insert_tab=dst,isrtcols=y,maxlen=60", "dst.sql");
    std::string msg = export_sql("select id, name, note, amount, day from src order by id");
    EXPECT_TRUE(call_.success) << msg;
    read_outcome script = read_file(path("dst.sql"));
    ASSERT_TRUE(script.ok());
    exec(std::string("create table dst ") + table);
    run_script(script.text);
    test::db_rows before = query("select * from src order by id");
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(query("select * from dst order by id"), before) << script.text;
}

// A short line length cuts a statement's head after the commas between its
// names, never after one inside a quoted table or column name: the name
// was split over two lines, and the script named a column that is not
// there.
TEST_F(db_export, insert_script_lines_keep_names_that_hold_commas_whole) {
    exec("create table \"Odd, Name\" (\"a,b\" varchar(20), \"c, d\" integer)");
    for (int maxlen : {24, 40}) {
        SCOPED_TRACE(maxlen);
        spec("type=insert,insert_tab=\"Odd, Name\",isrtcols=y,filemode=replace,maxlen=" +
                 std::to_string(maxlen),
             "odd" + std::to_string(maxlen) + ".sql");
        std::string msg = export_sql("select 'x, y' as \"a,b\", 7 as \"c, d\"");
        EXPECT_TRUE(call_.success) << msg;
        read_outcome script = read_file(path("odd" + std::to_string(maxlen) + ".sql"));
        ASSERT_TRUE(script.ok());
        exec("delete from \"Odd, Name\"");
        run_script(script.text);
        EXPECT_EQ(query("select \"a,b\", \"c, d\" from \"Odd, Name\""), query("select 'x, y', 7"))
            << script.text;
    }
}

TEST_F(db_export, fast_path_writes_each_line_whole) {
    exec("create table f (id integer, line text)");
    const std::string long_value = std::string(25000, 'x') + "END";
    exec("insert into f values (1, 'a')");
    exec("insert into f values (2, '" + long_value + "')");
    exec("insert into f values (3, NULL)");
    exec("insert into f values (4, 'ccc')");
    spec("type=fixed,fastmode=yes", "fast.txt");
    std::string msg = export_sql("select line from f order by id");
    EXPECT_TRUE(std::regex_match(
        msg, std::regex("4 rows written to " + path("fast.txt") + R"( \(\d+ rows/sec\))")))
        << msg;
    EXPECT_EQ(out("fast.txt"), "a\r\n" + long_value + "\r\n\r\nccc\r\n");
    EXPECT_EQ(exports_.series, 1);

    spec("type=fixed,fastmode=yes,maxrows=1,filemode=append", "fast.txt");
    export_sql("select line from f order by id desc");
    EXPECT_EQ(out("fast.txt"), "a\r\n" + long_value + "\r\n\r\nccc\r\nccc\r\n");

    spec("type=fixed,fastmode=yes,file=<table>.txt", "fast.txt");
    EXPECT_EQ(export_sql("select line from f where id < 0"),
              "No rows written to " + path("<table>.txt"));
    EXPECT_EQ(out("<table>.txt"), "");
}

TEST_F(db_export, fast_export_script_builds_the_lines) {
    exec("create table s (id integer not null, name varchar(20) not null, day date not null)");
    exec("insert into s values (1, 'a b', '2024-01-02')");
    exec("insert into s values (2, 'it''s', '2024-01-03')");
    std::vector<fast_column> cols;
    ASSERT_EQ(describe_table(user_naming_rules(), 1, "s", cols), "");
    ASSERT_EQ(cols.size(), 3u);
    std::string select = fast_export_select(user_naming_rules(), 1, "s", cols, "", "\"");
    // "day" is an ODBC reserved word, quoted for every DBMS.
    EXPECT_EQ(select, "select id || ',\"' || name || '\",\"' || \"day\" || '\"' from s");
    std::string script = fast_export_script(path("s, 1.txt"), select + " order by id");
    size_t first = script.find("\r\n") + 2, second = script.find("\r\n", first);
    EXPECT_EQ(script.substr(first, second - first),
              "--vyx export,file=\"" + path("s, 1.txt") +
                  "\",type=fixed,filemode=replace,maxrows=0,fastmode=yes");
    ASSERT_EQ(export_set_options(script.substr(first, second - first)), "");
    export_sql(script.substr(second + 2));
    EXPECT_EQ(out("s, 1.txt"), "1,\"a b\",\"2024-01-02\"\r\n2,\"it's\",\"2024-01-03\"\r\n");

    // A delimiter holding a quote still makes a statement that runs.
    spec("type=fixed,fastmode=yes", "q.txt");
    export_sql(fast_export_select(user_naming_rules(), 1, "s", cols, "';'", "") + " order by id");
    EXPECT_EQ(out("q.txt"), "1';'a b';'2024-01-02\r\n2';'it's';'2024-01-03\r\n");
}

TEST_F(db_export, xml_embeds_or_links_binary_values) {
    exec("create table b (id integer, data " + blob_type + ")");
    exec(pg ? "insert into b values (1, '\\x0102ff'::bytea)"
            : "insert into b values (1, X'0102FF')");
    exec("insert into b values (2, NULL)");
    spec("type=xml,xmlformat=XmlDataSet", "b.xml");
    export_sql("select id, data from b order by id");
    EXPECT_NE(out("b.xml").find("<row>\r\n<value>1</value>\r\n<value>AQL/</value>\r\n</row>\r\n"
                                "<row>\r\n<value>2</value>\r\n<null/>\r\n</row>"),
              std::string::npos)
        << out("b.xml");

    // Long binary values go to files in the LOB directory, the XML holds
    // their paths.
    spec("type=xml,showlobs=y,lobdir=lobs,lobtype=bin,lobpref=p", "l.txt");
    export_sql("select id, data from b order by id");
    std::smatch m;
    std::string text = out("l.txt");
    std::regex link("data=\"([^\"]+)\"");
    ASSERT_TRUE(std::regex_search(text, m, link)) << text;
    EXPECT_EQ(m[1].str().rfind(path("lobs/p_"), 0), 0u) << m[1];
    EXPECT_EQ(m[1].str().substr(m[1].str().size() - 4), ".bin");
    EXPECT_EQ(test::read_file_bytes(m[1].str()), "\x01\x02\xff");
}

// An export lets the windows run while it reads rows: a window reads the
// binary display option as the user has it meanwhile, and a change the
// user makes in Options meanwhile stands after the export (an XML file
// embeds binary values in a form of its own, without the option).
TEST_F(db_export, an_xml_export_leaves_the_binary_display_option_as_the_user_has_it) {
    exec("create table b (id integer, data " + blob_type + ")");
    for (int i = 1; i <= 20; ++i) exec("insert into b values (" + std::to_string(i) + ", NULL)");
    struct window_host : test_host {
        int seen = -1;
        void pump_events() override {
            if (seen != -1) return;
            seen = bin_display;
            bin_display = 1;  // the Options window's OK
        }
    } host;
    scoped_host installed(host);
    const int saved = bin_display;
    bin_display = 2;
    spec("type=xml,xmlformat=XmlDataSet", "b.xml");
    export_sql("select id, data from b order by id");
    EXPECT_EQ(host.seen, 2);
    EXPECT_EQ(bin_display, 1);
    bin_display = saved;
}

// The Max Column Size the user sets in Options while an export's statement
// runs holds from the next statement on: every row of the running one is
// cut alike.
TEST_F(db_export, an_export_cuts_every_value_by_the_max_column_size_it_started_with) {
    exec("create table w (id integer, name varchar(10))");
    std::string expected = "id,name\r\n";
    for (int i = 1; i <= 30; ++i) {
        exec("insert into w values (" + std::to_string(i) + ", 'abcdef')");
        expected += std::to_string(i) + ",\"abcdef\"\r\n";
    }
    struct window_host : test_host {
        bool changed = false;
        void pump_events() override {
            if (std::exchange(changed, true)) return;
            col_len_limit = 3;  // the Options window's OK
        }
    } host;
    scoped_host installed(host);
    const std::int32_t saved = col_len_limit;
    col_len_limit = 100;
    spec("type=csv", "w.csv");
    // On PostgreSQL the statement takes a while, so that the change comes
    // while it runs, before the export writes its first row.
    export_sql(pg ? "select id, name from w, (select pg_sleep(0.3)) s order by id"
                  : "select id, name from w order by id");
    EXPECT_TRUE(host.changed);
    EXPECT_EQ(out("w.csv"), expected);
    col_len_limit = saved;
}

// Grid cells show binary values framed and cut (the binary display rule).
// A file held the smart display mode's characters for a value of printable
// bytes ("AB" for 4142, and a NUL byte for 00), and the INSERT writer the
// digits as a quoted text ('4142'), which the database stored as those
// characters. Files hold the bare hexadecimal digits, and INSERT statements
// the database's own binary literals, whatever the display mode.
TEST_F(db_export, files_hold_binary_values_as_hex_and_inserts_as_binary_literals) {
    exec("create table b (id integer, data " + blob_type + ")");
    std::string hex = "01";
    for (int i = 1; i < 60; ++i) hex += "41";
    exec(pg ? "insert into b values (1, '\\x" + hex + "'::bytea)"
            : "insert into b values (1, X'" + hex + "')");
    exec(pg ? "insert into b values (2, '\\x4142'::bytea)" : "insert into b values (2, X'4142')");
    const int saved = bin_display;
    for (int mode : {1, 2}) {
        bin_display = mode;
        spec("type=csv", "b.csv");
        export_sql("select id, data from b order by id");
        EXPECT_EQ(out("b.csv"), "id,data\r\n1," + hex + "\r\n2,4142\r\n") << mode;
        spec("type=insert,insert_tab=c", "b.sql");
        export_sql("select id, data from b order by id");
        auto lit = [this](const std::string& digits) {
            return pg ? "decode('" + digits + "', 'hex')" : "X'" + digits + "'";
        };
        EXPECT_EQ(out("b.sql"), "Insert into c values(1, " + lit(hex) +
                                    ");\r\nInsert into c values(2, " + lit("4142") + ");\r\n")
            << mode;
    }
    bin_display = saved;
}

TEST_F(db_export, workbook_from_a_query) {
    make_sample(*this, [this](const std::string& s) { exec(s); });
    spec("type=excel,sheet=Q", "q.xlsx");
    export_sql("select id, name, amount, day from t order by id");
    EXPECT_TRUE(call_.success);
    platform::xlsx_book book;
    std::string err;
    ASSERT_TRUE(platform::read_xlsx(path("q.xlsx"), book, err)) << err;
    const platform::xlsx_sheet& s = book.sheets.at(0);
    EXPECT_EQ(s.name, "Q");
    EXPECT_EQ(s.used_rows(), 5);
    EXPECT_EQ(s.find(1, 1)->text, "Smith");
    EXPECT_DOUBLE_EQ(s.find(3, 2)->number, 2.25);
    EXPECT_DOUBLE_EQ(s.find(1, 3)->number, 45293);
    EXPECT_EQ(s.find(4, 1)->text, "Zoë Ωmega 日本");
}

// Exports write the database's digits of NUMERIC values: a text file as
// fetched, a workbook as a number where a double holds every digit and as
// text where it would not.
TEST_F(db_export, numeric_values_export_every_digit) {
    exec("drop table if exists exp_dec");
    exec("create table exp_dec (id integer, n38 numeric(38,20), n numeric)");
    exec("insert into exp_dec values (1, 0.7, 123456789012345678)");
    exec("insert into exp_dec values (2, -0.05, 12.5)");
    spec("type=csv", "dec.csv");
    export_sql("select n38, n from exp_dec order by id");
    EXPECT_TRUE(call_.success);
    EXPECT_EQ(out("dec.csv"), pg ? "n38,n\r\n"
                                   "0.70000000000000000000,123456789012345678\r\n"
                                   "-0.05000000000000000000,12.5\r\n"
                                 : "n38,n\r\n"
                                   "0.7,123456789012345678\r\n"
                                   "-0.05,12.5\r\n");
    spec("type=excel,sheet=D", "dec.xlsx");
    export_sql("select n38, n from exp_dec order by id");
    EXPECT_TRUE(call_.success);
    platform::xlsx_book book;
    std::string err;
    ASSERT_TRUE(platform::read_xlsx(path("dec.xlsx"), book, err)) << err;
    const platform::xlsx_sheet& s = book.sheets.at(0);
    EXPECT_DOUBLE_EQ(s.find(1, 0)->number, 0.7);
    EXPECT_EQ(s.find(1, 1)->text, "123456789012345678");
    EXPECT_DOUBLE_EQ(s.find(2, 0)->number, -0.05);
    EXPECT_DOUBLE_EQ(s.find(2, 1)->number, 12.5);
}

}  // namespace
}  // namespace vyx
