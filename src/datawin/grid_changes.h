#pragma once
// The statements that write a Data Display window's edits back to its
// table, one row at a time: an UPDATE of the changed cells, a DELETE, an
// INSERT of a new row, each on the window's unique key, and the count query
// of the uniqueness check. Plain SQL text, no parameter markers.
//
// NULL is the grid's per-cell mark (set by the fetch and, for typed values,
// by typed_null); a cell that merely shows "NULL" is written as that text.
//
// UI thread only (reads the connection table and options).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "odbc/exact_values.h"
#include "odbc/result_buffers.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {

// The unique key of a window's table and where the grid shows it.
struct edit_key {
    int dbnum = 0;
    object_name upd_table;  // the table the statements name
    std::int16_t key_count = 0;
    std::array<std::string, max_key_cols + 1> key_col_names;  // 1..key_count
    std::array<std::string, max_key_cols + 1> key_cols;       // grid column keys
    bool key_is_db = false;  // the database guarantees the key unique
};

// What the generators read: the key, the grid and the result's columns
// (cols[n] describes result column n, the number a grid column's key holds).
struct edit_source {
    const edit_key& key;
    const platform::grid_model& grid;
    const std::vector<result_col>& cols;
};

// The result column a grid column shows (cols[n] describes result column
// n); nullptr when its key names none.
const result_col* result_col_of(const platform::grid_model& grid,
                                const std::vector<result_col>& cols, std::int32_t grid_col);
const result_col* edit_result_col(const edit_source& src, std::int32_t grid_col);
// The value a cell holds: the whole value behind a cell that shows only
// its start (a binary value cut for display, bytes shown as characters),
// else the cell's text. Every statement that writes or finds a row reads
// its cells so.
std::string held_value(const platform::grid_model& grid, std::int32_t row, std::int32_t col);
// A typed value is NULL when it is "NULL" (any case), "(null)" or the
// configured null display text.
bool typed_null(const std::string& text);

// A fetched text that the literal rules read as a NULL or as the empty
// string (a null text, "(blank)") as the literal of that text, typed by
// sql_type (a binary value's bytes); "" for any other text.
std::string fetched_word_literal(int dbnum, const std::string& text, int sql_type);
// Whether a column of connection dbnum declared so (its type in the
// table's catalog) keeps the storage class of a value it is given: SQLite's
// column of no declared type or of one with BLOB affinity, where the
// literal 42 is an integer and '42' a text, and of NUMERIC, INTEGER or REAL
// affinity (a declared BOOLEAN, DATE, DECIMAL ...), which keeps a text that
// is no number and a blob as they are.
bool keeps_given_class(int dbnum, const std::string& declared);
// The class a text typed into such a column is written as: the SQL type of
// its literal (grid_model::cell_value_type: SQL_BIGINT, SQL_DOUBLE,
// SQL_LONGVARBINARY, SQL_VARCHAR; 0 for the column's own, a text in a column
// of no declared type) and, for a REAL, the text of its literal
// (real_literal_text of the double it writes). A cell that held a value
// (held, of the class held_type as the fetch typed it) keeps that class
// where the text is a value of it: any text is a text or the bytes of a
// blob, an integer's text
// as SQLite writes it ("42", not "042") an integer, a number the double
// keeps to its digits (without a plus sign or a leading zero) a REAL. Otherwise (a new row, a NULL
// cell, a text that is no value of the class) the text is read as SQLite reads it as a literal: an
// integer where SQLite's text of the integer is the text, a REAL where the text has a point or an
// exponent and is SQLite's own text of that REAL ("1.5", "100000.0", "1.0e+20") or its every digit
// (real_literal_text); any other text ("007", "1e5", "abc") as the column's
// own: a text stays the text typed.
struct typed_class {
    std::int16_t type = 0;
    std::string literal_text;  // a REAL's literal text; "" for the text itself
};
typed_class sqlite_typed_class(const std::string& text, bool held, std::int16_t held_type);
// The class a text written into a column of connection dbnum declared so
// is written as, in c: in a column that keeps the class of what it is
// given (keeps_given_class) as sqlite_typed_class says; in one of SQLite's
// TEXT affinity, which keeps a blob as it is given, a cell that held a
// blob (held_type SQL_LONGVARBINARY) stays a blob and any other text is
// the column's own. False, c left as it is, on another DBMS.
bool sqlite_written_class(int dbnum, const std::string& declared, const std::string& text,
                          bool held, std::int16_t held_type, typed_class& c);

// The literal of a value for a grid column (null: SQL NULL), a value of
// type value_type where it is not 0 (the cell's own type,
// grid_model::cell_value_type: a SQLite value of a column read as text,
// kept by its storage class), else of the column's type. Every statement
// that writes or finds a row types its cells so.
std::string edit_literal(const edit_source& src, std::int32_t grid_col, const std::string& text,
                         bool null, int value_type = 0);
// The two sides of a key condition "column = value" on a column of the SQL
// type whose values were read in the form read, from the quoted column name
// and the literal of the value as fetched. A value is found as the database
// compares it:
// - a single-precision column (PostgreSQL's real, MariaDB's float) against
//   the literal made a value of its own type: either server compares it
//   with a decimal constant as a double, which no single equals but the
//   few that are exact;
// - a PostgreSQL value read as the server's text of a type the driver does
//   not know (exact_read::server_text: json, jsonpath, the geometric
//   types) or of xml by that text;
// - PostgreSQL's money, read as a plain decimal, as that decimal.
struct key_sides {
    std::string column, value;
};
key_sides key_condition_sides(int dbnum, const std::string& name, const std::string& literal,
                              int sql_type, exact_read read);
// The key condition of a grid row from its cells as fetched, without
// WHERE (a key text "(blank)" is that text); empty
// without key columns or when a key column is not in the grid (the caller
// then cannot address the row).
std::string gen_where(const edit_source& src, std::int32_t row);
// One SET item: quoted column caption "=" literal (of value_type as for
// edit_literal).
std::string gen_upd(const edit_source& src, std::int32_t grid_col, const std::string& text,
                    bool null, int value_type = 0);
// UPDATE of the given grid columns of row on the key condition where; sets
// count_sql. Empty when there is no column or no condition.
std::string gen_update(const edit_source& src, std::int32_t row,
                       const std::vector<std::int32_t>& grid_cols, const std::string& where,
                       std::string& count_sql);
// DELETE on the key condition; sets count_sql. Empty without a condition.
std::string gen_delete(const edit_source& src, const std::string& where, std::string& count_sql);
// INSERT of the row's cells that hold a value (empty cells and "(auto)"
// left out; a NULL cell is sent as Null). Empty when no cell qualifies.
std::string gen_insert(const edit_source& src, std::int32_t row);

// Finds the grid column of every key column (caption equal ignoring case);
// false with the name of the first that is missing.
bool find_key_columns(edit_key& key, const platform::grid_model& grid, std::string& missing);

}  // namespace vyx
