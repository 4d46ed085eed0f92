#pragma once
// A table of every common type of each DBMS the tests reach, with rows of
// edge values, for tests that move values through the program and compare
// them with the source through the DBMS's own client: how to make it, and
// how the client shows each value exactly.
#include <cstddef>
#include <string>
#include <vector>

#include "support/dbms_kind.h"

namespace vyx::test {

// One column of a type table: its name, its type, and how the client shows
// its value exactly ("%" stands for the column; "" for the table's shown).
struct typed_column {
    std::string name;
    std::string type;
    std::string shown = "";
};

// A table with every common type of a DBMS and rows of edge values. The
// first column, id, is the key; the values lists start with it.
struct type_table {
    std::vector<std::string> before;  // run before the table is made
    std::vector<typed_column> columns;
    std::vector<std::string> rows;  // the VALUES lists, id first
    std::string options;            // after "create table t (...)"
    std::string shown;              // how the client shows a value by default
};

type_table type_table_for(dbms d);

// Texts of SQLite REALs that SQLite reads back as the doubles they stand
// for, whose shorter texts it reads as their neighbours, and the edges of
// the doubles: the smallest, the largest, denormals, -0 and 2^53 + 1; and
// products that make doubles SQLite reads from no decimal text.
const std::vector<std::string>& sqlite_edge_reals();

// SQLite: a table whose columns are declared as types whose affinity keeps
// a value of another class as it is given (BLOB, BOOLEAN, DATE, DATETIME,
// NUMERIC, DECIMAL(10,2), INTEGER; REAL, which keeps a text and a blob;
// TEXT and CHAR(5), which keep a blob), then a text column name; row i
// holds
// sqlite_affinity_values()[i - 1] in every such column and the name "r" i.
// Shown: each value by quote() and typeof().
type_table sqlite_affinity_table();
// An integer, a REAL, texts (one of digits, one a date), a blob holding a
// NUL and bytes that are no UTF-8, an integer that a BOOLEAN column shows
// as a truth value, and a blob of one printable byte: SQL literals.
const std::vector<std::string>& sqlite_affinity_values();

// A table of values that keep every byte or none: the largest, the
// smallest and a denormal double, blobs of 0 bytes, 1 byte and a large one
// (large_bytes) in columns declared as each binary type of the DBMS (on
// SQLite also as other DBMSs' binary types: its driver describes those
// columns as characters), texts with CR LF, a lone blank and a NUL (where
// the DBMS and its driver hold one), and non-ASCII column names. The large blob stays
// below MariaDB's default packet size there: a client sends its literal in
// one statement. large sets another size of the large blob (0: large_bytes).
type_table value_table_for(dbms d, std::size_t large = 0);
std::size_t large_bytes(dbms d);

// The name quoted as the DBMS quotes identifiers.
std::string quoted_name(dbms d, const std::string& name);

// The statements that make the table as name (empty, or with the rows).
std::vector<std::string> type_table_statements(const type_table& t, dbms d, const std::string& name,
                                               bool filled);

// The query that shows each row of the table as "id|value|value..." in
// key order, the values as the client writes them exactly, the columns of
// skipped left out.
std::string shown_values_query(const type_table& t, dbms d, const std::string& name,
                               const std::vector<std::string>& skipped);

// The values of a row of shown_values_query, id first.
std::vector<std::string> shown_cells(const std::string& row);

// Expects the copy's rows (lines of shown_values_query) to show the
// source's values, naming each value that differs.
void expect_same_values(const type_table& t, const std::vector<std::string>& copy,
                        const std::vector<std::string>& source,
                        const std::vector<std::string>& skipped);

}  // namespace vyx::test
