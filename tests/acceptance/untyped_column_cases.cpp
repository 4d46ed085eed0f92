// Numbers loaded from a table into a SQLite column that keeps the kind of
// value it is given (no declared type, BLOB), bound, as the statements of
// literals of the INSERT form, or by DATACOMP's script run by sqlite3: an integer arrives as an
// integer, a real as a real with every digit, a text of digits as a text. sqlite3 reads the copy's
// storage class and literal of each value, and the source's client reads the source's.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"

namespace vyx::test {
namespace {

// A source table uts (id, a) and the target column's declared type.
struct untyped_case {
    const char* name;
    char source;          // 'S': the same SQLite database, '2': another one, 'P', 'Y'
    const char* type;     // the source column's type ("" none)
    const char* rows;     // the values of uts, in the source's SQL
    const char* kind;     // a server's values: SQLite's storage class they arrive in
    const char* target;   // the target column's declared type
    const char* options;  // more options of the load; "resync": the compare's script
    friend void PrintTo(const untyped_case& c, std::ostream* os) { *os << c.name; }
};

// Integers, texts of digits, reals (one that SQLite's own text of 15
// digits does not keep, one of integral value), the largest integers, a
// NULL, and a text that begins as the fetch marks a value.
const char* const sqlite_rows =
    "(1, 42), (2, '42'), (3, 3.5), (4, -85.83333333333333), (5, 9223372036854775807), "
    "(6, -9223372036854775808), (7, NULL), (8, 'abc'), (9, 1e300), (10, 2.0), "
    "(11, char(1) || 'i5'), (12, '3.5'), (13, 0)";

class untyped_column_test : public cross_dbms_acceptance,
                            public ::testing::WithParamInterface<untyped_case> {};

TEST_P(untyped_column_test, a_number_arrives_as_a_number_and_a_text_as_a_text) {
    const untyped_case& c = GetParam();
    const std::string source = c.source == 'S'   ? conn
                               : c.source == '2' ? conn2
                               : c.source == 'P' ? pg
                                                 : my;
    const std::string source_name = c.source == 'S'   ? name
                                    : c.source == '2' ? name + " (2)"
                                    : c.source == 'P' ? "PostgreSQL Unicode"
                                                      : "MariaDB Unicode";
    native_query(source, "drop table if exists uts");
    native_query(source,
                 "create table uts (id integer primary key, a " + std::string(c.type) + ")");
    native_query(source, std::string("insert into uts values ") + c.rows);
    native_query(conn, "drop table if exists utt; create table utt (id integer primary key, a " +
                           std::string(c.target) + ")");
    const std::string connects =
        connect_line() + (c.source == '2'   ? "--vyx connect,conn={CONN2}\n"
                          : c.source == 'P' ? "--vyx connect,conn=" + pg + "\n"
                          : c.source == 'Y' ? "--vyx connect,conn=" + my + "\n"
                                            : std::string());
    if (std::string(c.options) == "resync") {
        ASSERT_EQ(run(connects + "--vyx datacomp,dbs1=" + source_name + ",tab1=uts,dbs2=" + name +
                      ",tab2=utt,genscript=2,genfile={DIR}sync.sql,rpt=n\n"),
                  0)
            << log_text();
        native_apply(conn, file("sync.sql"));
    } else {
        ASSERT_EQ(run(connects + "--vyx load,dbs=" + name + ",tab=utt,fromdbs=" + source_name +
                      ",source=table,fromtab=uts,errorfile={DIR}err.csv" + c.options + "\n"),
                  0)
            << log_text();
    }
    const std::string text = c.source == 'P' ? "text" : "char";
    const std::string source_shown = c.source == 'S' || c.source == '2'
                                         ? "select id, typeof(a), quote(a) from uts order by id"
                                         : "select id, case when a is null then 'null' else '" +
                                               std::string(c.kind) + "' end, coalesce(cast(a as " +
                                               text + "), 'NULL') from uts order by id";
    EXPECT_EQ(native_query(conn, "select id, typeof(a), quote(a) from utt order by id"),
              native_query(source, source_shown))
        << log_text();
}

const untyped_case untyped_cases[] = {
    {"same_database_no_type", 'S', "", sqlite_rows, "", "", ""},
    {"same_database_blob", 'S', "", sqlite_rows, "", "BLOB", ""},
    {"same_database_insert_form", 'S', "", sqlite_rows, "", "", ",imode=y"},
    {"same_database_columns_named", 'S', "", sqlite_rows, "", "", ",tabcols=(id,a)"},
    {"same_database_resync", 'S', "", sqlite_rows, "", "", "resync"},
    {"other_database_no_type", '2', "", sqlite_rows, "", "", ""},
    {"postgresql_integer", 'P', "integer", "(1, 42), (2, -2147483648), (3, NULL), (4, 0)",
     "integer", "", ""},
    {"postgresql_integer_resync", 'P', "integer", "(1, 42), (2, -2147483648), (3, NULL)", "integer",
     "", "resync"},
    {"postgresql_bigint", 'P', "bigint", "(1, 9223372036854775807), (2, -9223372036854775808)",
     "integer", "", ""},
    {"postgresql_smallint", 'P', "smallint", "(1, -32768), (2, 7)", "integer", "", ""},
    {"postgresql_double", 'P', "double precision", "(1, 3.5), (2, -0.25), (3, NULL)", "real", "",
     ""},
    {"postgresql_double_insert_form", 'P', "double precision", "(1, 3.5), (2, -0.25)", "real", "",
     ",imode=y"},
    {"postgresql_real", 'P', "real", "(1, 3.14), (2, -0.1)", "real", "", ""},
    {"mariadb_float", 'Y', "float", "(1, 3.14), (2, -0.1)", "real", "", ""},
    {"mariadb_integer", 'Y', "int", "(1, 42), (2, -2147483648), (3, NULL)", "integer", "", ""},
    {"mariadb_bigint", 'Y', "bigint", "(1, 9223372036854775807), (2, -9223372036854775808)",
     "integer", "", ""},
    {"mariadb_double", 'Y', "double", "(1, 3.5), (2, -0.25)", "real", "", ""},
};

INSTANTIATE_TEST_SUITE_P(sources, untyped_column_test, ::testing::ValuesIn(untyped_cases),
                         case_name<untyped_case>);

}  // namespace
}  // namespace vyx::test
