// Names from outside that hold SQL (a ";" and a second statement, comments,
// quotes of each kind, a backslash, a parenthesis, a reserved word,
// non-ASCII text, more characters than the DBMS takes) given to every
// directive option that takes a table, column, key, schema or object name:
// each is the one name it spells or is refused, never a statement of its
// own. A table "victim" on both databases keeps its row, as the database's
// own client reads it back; the odd names of real tables and columns (a
// reserved word, a blank, mixed case) still work in the same options.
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

struct name_option_case {
    std::string name;
    // The script's lines after the two connections; "{H}" stands for the
    // name under test, "{N}" for its number.
    std::string lines;
    // A real table's, column's or schema's odd name the same lines take:
    // their run ends with status 0.
    std::string legit;
    // What the log says of the first name; empty: not checked.
    std::string said = {};
    // The table of the long name's first 63 bytes is left empty. Not for
    // an export: it writes the name into a script for whichever database
    // runs it.
    bool long_name_refused = true;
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
        }
        write_file_bytes(file("in.csv"),
                         "id,select,User Name\r\n"
                         "1,it's,\"a,b\"\r\n"
                         "2,\"two\nlines\",\r\n"
                         "3,M\xC3\xBCller,\"say \"\"hi\"\"\"\r\n");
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
    EXPECT_EQ(run(script(c.lines, {c.legit})), 0) << log_text();
    expect_victims_kept();
}

const std::string datacomp_head = "--vyx datacomp,dbs1={NAME},dbs2={NAME} (2)";

const name_option_case name_option_cases[] = {
    {"load_tab", "--vyx load,dbs={NAME},tab={H}" + load_files, "order", not_found},
    {"load_fromtab",
     "--vyx load,dbs={NAME},tab=order,source=table,fromtab={H},fromdbs={NAME},"
     "errorfile={DIR}err{N}.csv,reportfile={DIR}rep{N}.csv",
     "Price List"},
    {"load_pk", "--vyx load,dbs={NAME},tab=ok_t,mode=update,pk=({H})" + load_files, "id"},
    {"load_tabcols", "--vyx load,dbs={NAME},tab=order,tabcols=(id,select,{H})" + load_files,
     "User Name"},
    {"load_tabcols_of_a_new_table",
     "--vyx load,dbs={NAME},tab=made,tabcreate=y,tabdrop=y,tabcols=(id,select,{H})" + load_files,
     "User Name"},
    {"datacomp_tab1", datacomp_head + ",tab1={H},tab2=ok_t,pk1=id,pk2=id" + datacomp_files,
     "Price List", not_found},
    {"datacomp_tab2", datacomp_head + ",tab1=ok_t,tab2={H},pk1=id,pk2=id" + datacomp_files,
     "Price List"},
    {"datacomp_pk1", datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1={H},pk2=id" + datacomp_files, "id"},
    {"datacomp_pk2", datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1=id,pk2={H}" + datacomp_files, "id"},
    {"datacomp_cols1",
     datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1=id,pk2=id,cols1={H},cols2=User Name" +
         datacomp_files,
     "User Name"},
    {"datacomp_cols2",
     datacomp_head + ",tab1=ok_t,tab2=ok_t,pk1=id,pk2=id,cols1=select,cols2={H}" + datacomp_files,
     "select"},
    {"compschema_schemas",
     "--vyx compschema,dbs1={NAME},schema1={H},dbs2={NAME} (2),schema2={H},"
     "object1=Tables and Views,file={DIR}cs{N}.txt",
     "public"},
    {"export_insert_tab",
     "--vyx export,file={DIR}ins{N}.sql,type=insert,insert_tab={H}\n"
     "select * from ok_t;\n"
     "--vyx include,file={DIR}ins{N}.sql",
     "order", "", false},
    {"export_insert_colnames",
     "--vyx export,file={DIR}ins{N}.sql,type=insert,insert_tab=order,isrtcols=y,"
     "colnames=(id,select,{H})\n"
     "select * from ok_t;\n"
     "--vyx include,file={DIR}ins{N}.sql",
     "User Name", "", false},
};

INSTANTIATE_TEST_SUITE_P(options, hostile_name_test, ::testing::ValuesIn(name_option_cases),
                         case_name<name_option_case>);

}  // namespace
}  // namespace vyx::test
