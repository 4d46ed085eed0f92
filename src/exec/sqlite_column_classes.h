#pragma once
// What SQLite guarantees of the values a table's column holds, read from
// SQLite's own catalog (pragma_table_list, pragma_table_xinfo,
// pragma_index_list) once per table, so that a query reading the table
// needs no per-value test for a kind of value the column cannot hold.
//
// SQLite's rules, as its documentation states them:
// - the rowid alias (the one primary key column of a rowid table, declared
//   exactly INTEGER, with no index of its own: "INTEGER PRIMARY KEY DESC"
//   and a WITHOUT ROWID table's key are ordinary columns) holds integers;
// - a column of a STRICT table declared INT or INTEGER holds integers or
//   NULL, REAL only REALs or NULL, TEXT only texts or NULL, BLOB only blobs
//   or NULL; ANY holds anything;
// - elsewhere the declared type gives the column an affinity: TEXT affinity
//   turns a number into text (NULL, texts and blobs stay), REAL affinity
//   reads an integer as a REAL (NULL, REALs, texts and blobs); INTEGER,
//   NUMERIC and BLOB affinities keep every kind.
// A generated column is taken to hold anything (older SQLite versions do
// not apply a STRICT table's type to a virtual one), and so is every column
// of a view or a virtual table.
//
// UI thread only (the lookup runs a statement on the connection).
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

// The storage classes a value may have, as bits.
inline constexpr std::uint8_t sqlite_class_null = 1;
inline constexpr std::uint8_t sqlite_class_integer = 2;
inline constexpr std::uint8_t sqlite_class_real = 4;
inline constexpr std::uint8_t sqlite_class_text = 8;
inline constexpr std::uint8_t sqlite_class_blob = 16;
inline constexpr std::uint8_t sqlite_class_any = 31;

// The affinity of a column declared so (outside a STRICT table), by the
// first of SQLite's rules that the declared type meets: INT, then CHAR,
// CLOB or TEXT, then none or BLOB (which keeps the class of what it is
// given), then REAL, FLOA or DOUB; NUMERIC for every other type.
enum class sqlite_affinity : std::uint8_t { integer, text, blob, real, numeric };
sqlite_affinity sqlite_affinity_of(const std::string& declared);

// The classes a column declared so may hold: in a STRICT table or not.
std::uint8_t sqlite_declared_classes(const std::string& declared, bool strict);

// A column of a table as SQLite's catalog gives it, and what it may hold.
struct sqlite_column_classes {
    std::string name;
    std::uint8_t classes = sqlite_class_any;
};

// The columns of the table, in the table's order, when SQLite's catalog
// names exactly one ordinary table so (schema "" for the schemas SQLite
// searches for an unqualified name; names compared as SQLite compares
// them). Empty when it names a view, a virtual table, none or more than
// one, or when the catalog cannot be read (an SQLite too old to have these
// pragmas): the caller then takes every column to hold anything.
std::vector<sqlite_column_classes> read_sqlite_column_classes(int dbnum, const std::string& schema,
                                                              const std::string& table);

}  // namespace vyx
