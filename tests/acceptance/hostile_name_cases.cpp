// Names from outside that hold SQL (a ";" and a second statement, comments,
// quotes of each kind, a backslash, a parenthesis, a reserved word,
// non-ASCII text, more characters than the DBMS takes) given to every
// directive option that takes a table, column, key, schema or object name:
// each is the one name it spells or is refused, never a statement of its
// own. A table "victim" on both databases keeps its row, as the database's
// own client reads it back; the odd names of real tables and columns (a
// reserved word, a blank, mixed case, quotes of both kinds, a backslash),
// written as the directives name things (a name in double quotes is that
// name exactly, a doubled quote in it one quote), still work in the same
// options, and the database's own client reads back what they wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"

namespace vyx::test {
namespace {

// A table whose name is as long as PostgreSQL takes (63 bytes): a longer
// name that starts with it must not reach it.
const std::string long_table = "long_victim_" + std::string(51, 'v');

// The names under test, each given in turn to the option of a case.
const std::vector<std::string> hostile_names = {
    "ok_t;drop table victim",
    "ok_t/*c*/;drop table victim",
    "ok_t; drop table victim",
    "public.ok_u;drop table victim",
    "ok_t;drop table victim;--",
    "ok_t/**/;drop table victim",
    "ok_t -- c",
    "ok_t\";drop table victim;--",
    "\"ok_t\";drop table victim;--\"",
    "ok_t';drop table victim;--",
    "'ok_t';drop table victim;--'",
    "ok_t`;drop table victim;--",
    "`ok_t`;drop table victim;--`",
    "ok_t\\\";drop table victim;--",
    "ok_t\\';drop table victim;--",
    "(select 1);drop table victim;--",
    "select",
    "t\xC3\xA4\xE6\x9D\xB1;drop table victim",
    "ok_t;drop table victim;--" + std::string(300, 'x'),
    long_table + "_and_more",
};

// Real tables with odd names, on both databases: a table whose name holds
// quotes and blanks, one whose name holds a backslash (a search pattern's
// escape character), one whose name holds a dot (the separator of a
// qualified name), each with a key and the sample's columns, and one whose
// key and columns are named with quotes of each kind.
const std::string quoted_table = "My \"Q\" T";
const std::string backslash_table = "a\\b";
const std::string dotted_table = "v1.2 Sales";
// The quoted and the dotted one as the directives name them.
const std::string quoted_table_option = "\"My \"\"Q\"\" T\"";
const std::string dotted_table_option = "\"v1.2 Sales\"";
const std::string odd_columns_table = "odd_cols";

struct name_option_case {
    std::string name;
    // The script's lines after the two connections; "{H}" stands for the
    // name under test, "{N}" for its number.
    std::string lines;
    // Real tables', columns' or schemas' odd names the same lines take, in
    // one run: it ends with status 0.
    std::vector<std::string> legit;
    // What the log says of the first name; empty: not checked.
    std::string said = {};
    // The table of the long name's first 63 bytes is left empty. Not for
    // an export: it writes the name into a script for whichever database
    // runs it.
    bool long_name_refused = true;
    // After the odd names' run: a query ("{Q:name}" for a quoted name) the
    // database's own client runs, and the rows it prints; empty: not asked.
    // It reads the first connection, or with read_back_second the second
    // (the script's current one, where its statements run).
    std::string read_back = {};
    std::string read_back_rows = {};
    bool read_back_second = false;
    pending_mark pending = {};
    friend void PrintTo(const name_option_case& c, std::ostream* os) { *os << c.name; }
};

const std::string load_files =
    ",filename={DIR}in.csv,fileheader=y,errorfile={DIR}err{N}.csv,reportfile={DIR}rep{N}.csv";
const std::string datacomp_files = ",rptfile={DIR}dc{N}.txt";
const std::string not_found = "Cannot find table ok_t;drop table victim in database ";

std::string replace_each(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

class hostile_name_test : public acceptance,
                          public ::testing::WithParamInterface<name_option_case> {
  protected:
    // victim, ok_t and "Price List" with the sample rows, "order" empty, on
    // both databases.
    void make_tables() {
        for (const std::string& c : {conn, conn2}) {
            raw_connection side(c);
            side.exec(drop("victim"));
            side.exec(drop("made"));
            side.exec("create table victim (id integer primary key, v varchar(10))" +
                      table_options());
            side.exec("insert into victim values (1, 'keep')");
            make_sample("ok_t", side);
            make_sample("Price List", side);
            make_sample("order", side);
            side.exec("delete from " + q("order"));
            make_sample(long_table, side);
            side.exec("delete from " + q(long_table));
            for (const std::string& t : {quoted_table, backslash_table, dotted_table}) {
                make_sample(t, side);
                side.exec("delete from " + q(t));
            }
            side.exec(drop(odd_columns_table));
            if (db == dbms::pg) {
                side.exec("drop schema if exists " + q(quoted_table) + " cascade");
                side.exec("create schema " + q(quoted_table));
                side.exec("create table " + q(quoted_table) + ".t (id integer primary key)");
            }
            side.exec("create table " + q(odd_columns_table) + " (" + q("x\"y") +
                      " integer primary key, " + q("O'Brien") + " varchar(40), " + q("select") +
                      " varchar(40))" + table_options());
        }
        write_file_bytes(file("in.csv"),
                         "id,select,User Name\r\n"
                         "1,it's,\"a,b\"\r\n"
                         "2,\"two\nlines\",\r\n"
                         "3,M\xC3\xBCller,\"say \"\"hi\"\"\"\r\n");
        write_file_bytes(file("odd.csv"),
                         "\"x\"\"y\",O'Brien,select\r\n"
                         "1,it's,a\r\n"
                         "2,O'Brien,\"x\"\"y\"\r\n");
    }
    std::string script(const std::string& lines, const std::vector<std::string>& names) const {
        std::string out = connect_line() + "--vyx connect,conn={CONN2}\n";
        for (std::size_t n = 0; n < names.size(); ++n)
            out +=
                replace_each(replace_each(lines, "{H}", names[n]), "{N}", std::to_string(n)) + "\n";
        return out;
    }
    // Each victim still has its row; the table a case made is dropped.
    void expect_victims_kept() {
        for (const std::string& c : {conn, conn2})
            EXPECT_EQ(native_query(c, "select id, v from victim"), "1|keep\n") << log_text();
        exec({drop("made")});
    }
};

TEST_P(hostile_name_test, a_name_never_runs_as_sql) {
    const name_option_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    make_tables();
    const int status = run(script(c.lines, hostile_names));
    EXPECT_NE(status, -2) << log_text();
    if (c.long_name_refused) {
        for (const std::string& side : {conn, conn2}) {
            EXPECT_EQ(native_query(side, "select count(*) from " + long_table), "0\n")
                << log_text();
        }
    }
    expect_victims_kept();
    if (!c.said.empty()) {
        EXPECT_NE(log_text().find(c.said), std::string::npos) << log_text();
    }
}

TEST_P(hostile_name_test, an_odd_real_name_still_works) {
    const name_option_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    make_tables();
    EXPECT_EQ(run(script(c.lines, c.legit)), 0) << log_text();
    if (!c.read_back.empty()) {
        EXPECT_EQ(native_query(c.read_back_second ? conn2 : conn, expand(c.read_back)),
                  c.read_back_rows)
            << log_text();
    }
    expect_victims_kept();
}

const std::string datacomp_head = "--vyx datacomp,dbs1={NAME},dbs2={NAME} (2)";
const std::string odd_files =
    ",filename={DIR}odd.csv,fileheader=y,errorfile={DIR}err{N}.csv,"
    "reportfile={DIR}rep{N}.csv";
// The rows of the sample loaded into the odd tables, counted.
const std::string sample_counts =
    "select (select count(*) from {Q:My \"Q\" T}), (select count(*) from {Q:a\\b}), "
    "(select count(*) from {Q:v1.2 Sales})";

const name_option_case name_option_cases[] = {
    {"load_tab",
     "--vyx load,dbs={NAME},tab={H}" + load_files,
     {"order", quoted_table_option, backslash_table, dotted_table_option},
     not_found,
     true,
     sample_counts,
     "3|3|3\n"},
    {"load_fromtab",
     "--vyx load,dbs={NAME},tab=order,source=table,fromtab={H},fromdbs={NAME},"
     "errorfile={DIR}err{N}.csv,reportfile={DIR}rep{N}.csv",
     {"Price List"}},
    {"load_fromtab_of_odd_tables",
     "--vyx load,dbs={NAME},tab={H},source=table,fromtab=Price List,fromdbs={NAME},"
     "errorfile={DIR}err{N}.csv,reportfile={DIR}rep{N}.csv",
     {quoted_table_option, backslash_table, dotted_table_option},
     "",
     true,
     sample_counts,
     "3|3|3\n"},
    // No key given: the update finds each table's own key.
    {"load_update_by_the_tables_key",
     "--vyx load,dbs={NAME},tab={H},mode=load-update" + load_files,
     {quoted_table_option, backslash_table, dotted_table_option},
     "",
     true,
     sample_counts,
     "3|3|3\n"},
    {"load_pk", "--vyx load,dbs={NAME},tab=ok_t,mode=update,pk=({H})" + load_files, {"id"}},
    {"load_pk_of_odd_columns",
     "--vyx load,dbs={NAME},tab=odd_cols,mode=load-update,pk=({H})" + odd_files,
     {"\"x\"\"y\""},
     "",
     true,
     "select {Q:x\"y}, {Q:O'Brien}, {Q:select} from odd_cols order by 1",
     "1|it's|a\n2|O'Brien|x\"y\n"},
    {"load_tabcols",
     "--vyx load,dbs={NAME},tab=order,tabcols=(id,select,{H})" + load_files,
     {"User Name"}},
    {"load_tabcols_of_a_new_table",
     "--vyx load,dbs={NAME},tab=made,tabcreate=y,tabdrop=y,tabcols=(id,select,{H})" + load_files,
     {"User Name"}},
    {"load_tabcols_of_a_new_table_with_odd_columns",
     "--vyx load,dbs={NAME},tab=made,tabcreate=y,tabdrop=y,tabcols=({H},\"O'Brien\",select)" +
         odd_files,
     {"\"x\"\"y\"", "{Q:x\"y}"},
     "",
     true,
     "select {Q:x\"y}, {Q:O'Brien}, {Q:select} from made order by 1",
     "1|it's|a\n2|O'Brien|x\"y\n"},
    {"datacomp_tab1",
     datacomp_head + ",tab1={H},tab2=ok_t,pk1=id,pk2=id" + datacomp_files,
     {"Price List"},
     not_found},
    {"datacomp_tab2",
     datacomp_head + ",tab1=ok_t,tab2={H},pk1=id,pk2=id" + datacomp_files,
     {"Price List"}},
    // No keys given: each table's own key is read.
    {"datacomp_tabs_with_their_keys",
     datacomp_head + ",tab1={H},tab2={H}" + datacomp_files,
     {"Price List", quoted_table_option, backslash_table, dotted_table_option, odd_columns_table}},
    {"datacomp_pk1",
     datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1={H},pk2=id" + datacomp_files,
     {"id"}},
    {"datacomp_pk2",
     datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1=id,pk2={H}" + datacomp_files,
     {"id"}},
    {"datacomp_cols1",
     datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1=id,pk2=id,cols1={H},cols2=User Name" +
         datacomp_files,
     {"User Name"}},
    {"datacomp_cols2",
     datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1=id,pk2=id,cols1=select,cols2={H}" + datacomp_files,
     {"select"}},
    {"datacomp_odd_columns",
     datacomp_head + ",tab1=odd_cols,tab2=odd_cols,pk1={H},pk2={H},cols1={H},cols2={H}" +
         datacomp_files,
     {"\"x\"\"y\"", "\"O'Brien\""}},
    {"compschema_schemas",
     "--vyx compschema,dbs1={NAME},schema1={H},dbs2={NAME} (2),schema2={H},"
     "object1=Tables and Views,file={DIR}cs{N}.txt",
     // A schema of that name is made on PostgreSQL, the one DBMS here
     // with schemas.
     {"public", quoted_table_option}},
    {"export_insert_tab",
     "--vyx export,file={DIR}ins{N}.sql,type=insert,insert_tab={H}\n"
     "select * from ok_t;\n"
     "--vyx include,file={DIR}ins{N}.sql",
     {"order", quoted_table_option, backslash_table, dotted_table_option},
     "",
     false,
     sample_counts,
     "3|3|3\n",
     true},
    {"export_insert_colnames",
     "--vyx export,file={DIR}ins{N}.sql,type=insert,insert_tab=order,isrtcols=y,"
     "colnames=(id,select,{H})\n"
     "select * from ok_t;\n"
     "--vyx include,file={DIR}ins{N}.sql",
     {"User Name"},
     "",
     false},
};

INSTANTIATE_TEST_SUITE_P(options, hostile_name_test, ::testing::ValuesIn(name_option_cases),
                         case_name<name_option_case>);

// A file is named as it stands: characters that are wildcards or escapes
// elsewhere (a backslash, brackets, a star, a question mark) are the
// file's own. EXPORT writes each file and LOAD reads it back.
TEST_F(acceptance, files_named_with_wildcard_and_escape_characters_load_back) {
    const std::vector<std::string> names = {"e\\f.csv", "a[1].csv", "s*t.csv", "q?.csv"};
    // Without a key: each file loads the same rows again.
    exec({drop("loaded"),
          "create table loaded (id integer, a varchar(40), b varchar(40))" + table_options()});
    make_sample("ok_t");
    std::string lines = connect_line();
    for (const std::string& n : names)
        lines += "--vyx export,file={DIR}" + n +
                 "\nselect * from ok_t;\n"
                 "--vyx load,dbs={NAME},tab=loaded,filename={DIR}" +
                 n + ",fileheader=y,errorfile={DIR}err.csv,reportfile={DIR}rep.csv\n";
    EXPECT_EQ(run(lines), 0) << log_text();
    EXPECT_EQ(native_query(conn, "select count(*) from loaded"),
              std::to_string(3 * names.size()) + "\n")
        << log_text();
}

}  // namespace
}  // namespace vyx::test
