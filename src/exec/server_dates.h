#pragma once
// Values as the database holds them, read by a query over the one given.
// PostgreSQL's dates and timestamps as the server writes them. psqlODBC
// reads a date or timestamp into its own record, also when asked for text,
// and that record holds the years 1 to 9999 only: infinity came back as
// today's date (a timestamp as 9999-12-31 23:59:59), the year 10000 as
// 1000, a date BC without its era. A query whose result has such columns
// is run as a query over it that reads those columns as text, which the
// driver hands over as the server wrote it; the columns keep the type the
// query described, so that the fetch reads their text as a date or a
// timestamp (driver_datetime_text).
//
// UI thread only, like the statement pipeline that calls it.
#include <cstdint>
#include <string>
#include <vector>

#include "exec/sqlite_column_classes.h"
#include "odbc/statement.h"

namespace vyx {

struct wait_ui;

// A result column's description before the query was rewritten.
struct described_column {
    int column = 0;
    std::string name;
    std::int16_t sql_type = 0;
    std::int32_t col_size = 0;
    std::int16_t digits = 0;
};

// When stmt, a query prepared from sql on a PostgreSQL connection, has
// date or timestamp columns in its result: stmt is prepared again from
// the query that reads them as text, and their descriptions are returned
// (for restore_described_columns). When the rewritten query cannot be
// prepared, stmt is prepared from sql again and nothing is returned. err:
// "" or why sql itself could not be prepared again (stmt is then empty).
std::vector<described_column> read_dates_as_server_text(int dbnum, int group, stmt_ptr& stmt,
                                                        const std::string& sql,
                                                        std::int32_t row_limit, const wait_ui* ui,
                                                        std::string& err, diag_answer& answer);

// A query over one SQLite table as its caller built it: "select " and the
// columns, " from " and the table, then rest.
struct sqlite_table_read {
    std::string table_sql;             // the table as SQL text
    std::vector<std::string> columns;  // the result's columns by name, in order
    std::string rest;                  // what follows the table: " where ...", " order by ..."
    std::vector<sqlite_column_classes> catalog;  // every column of the table, with what it may hold
};

// SQLite's REAL values with every bit. SQLite's driver hands over a REAL as
// SQLite's own text of it, 15 significant digits, whatever C type is asked
// for (SQL_C_DOUBLE and SQL_C_BINARY read that text too): -85.83333333333333
// came as -85.8333333333333, another double. A query that moves values
// (an export, a load, a compare) is run as a query over it that reads each
// REAL of its numeric columns as printf('%!.20e'), which SQLite writes
// exactly (its '%!.17g' missed the largest doubles); the columns keep
// the type the query described, and the fetch gives such a value the
// shortest text that reads back as the same double (sqlite_exact_real_text).
// A value of any other storage class passes as it is.
//
// When stmt, a query prepared from sql on SQLite's driver, has columns
// that may hold REAL values: stmt is prepared again from the query that
// reads them whole, its reals_in_full marks them, and their descriptions
// are returned (for restore_described_columns). When the rewritten query
// cannot be prepared, stmt is prepared from sql again and nothing is
// returned. err: "" or why sql itself could not be prepared again.
//
// With literals (for SQL written from the rows), a column described as
// VARCHAR (no declared type, a declared character type, an expression),
// where a value's storage class is its own, gives each value as SQLite's
// literal of it: an integer or a REAL as its digits, a text quoted, a blob
// as X'..' (quote()); statement::sqlite_literals marks such columns.
// Without literals, a blob, an integer or a REAL of such a column comes
// marked, and the fetch gives a blob as bytes, an integer as its number and
// a REAL whole (statement::blobs_marked): the driver's own text of a blob,
// X'..', could not be told from a text spelled so, nor an integer from a
// text of its digits, nor a REAL's exact text from a text spelled so.
// In every column described as a text (VARCHAR, CHAR or a long text) a
// text holding a NUL comes marked too (or as its literal), for SQLite's
// driver reads a text only up to its first NUL: the fetch gives it whole.
// A column described as a long text or as CHAR marks its blobs and
// integers as well: SQLite's TEXT affinity keeps a blob as it is given.
// A column the driver describes as a number, a truth value, a date or
// bytes (a declared BLOB, BOOLEAN, DATE, NUMERIC, INTEGER ...) that may
// hold values of more than one class is read as one of no declared type:
// each value as its literal, or marked; the column keeps the type the
// query described. Marked, the values of the class its type suggests (an
// INTEGER column's integers, a REAL column's REALs) come with no mark and
// each of its texts as its bytes' digits (statement::unmarked_classes).
//
// With table (a query its caller built from one table's parts, and no
// literals): each column is read through only the tests for what the
// table's catalog says it may hold (read_sqlite_column_classes): a column
// that holds no REAL has no REAL test, one that holds no blob and no
// integer only the marks of its texts, one that holds no text (a rowid
// alias, a STRICT table's INTEGER column) none: it is read as it is. The values are read in the
// query itself, not in a query over it: SQLite runs a query with an ORDER BY inside another as a
// co-routine, where each use of one of its columns costs a copy of the
// value. A table whose catalog could not be read, or whose columns are not
// the result's, is read as any query is.
//
// With shown (a result a grid shows): the declared scale of each column
// declared NUMERIC or DECIMAL, which the grid pads its values to, is taken
// from the query as written (statement::declared_scales), as a rewritten
// column has no declared type.
std::vector<described_column> read_sqlite_reals_whole(
    int dbnum, int group, stmt_ptr& stmt, const std::string& sql, std::int32_t row_limit,
    const wait_ui* ui, std::string& err, diag_answer& answer, bool literals = false,
    const sqlite_table_read* table = nullptr, bool shown = false);

// Gives the columns of a statement's result the descriptions taken before
// the rewrite, after a describe of the rewritten query's result.
void restore_described_columns(result_buffers& result,
                               const std::vector<described_column>& columns);

}  // namespace vyx
