#pragma once
// A table's keys through the ODBC catalog: its foreign keys (SQLForeignKeys,
// or the profile's foreign-key queries), its indexes (SQLStatistics), the
// columns that identify a row (SQLSpecialColumns) and its declared primary
// key (SQLPrimaryKeys), into the stores of catalog_state.h.
//
// With use_cache, a repeated call for the same table on the same
// connection (and the same slot and direction) returns at once; the primary
// key lookups remember the last table each read and hand out a copy. Only a
// successful read is remembered: after a failure the next call reads
// again. Names are passed as they are (never as search patterns). A key
// and its table's foreign keys are remembered by the table's name as the
// caller's naming rules write it.
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "core/naming_rules.h"

namespace vyx {

// The foreign keys of table: direction "D" the keys of its dependents that
// point to it, "P" or "F" the keys it holds towards its parents. A profile
// foreign-key query takes the place of the catalog call when the profile
// names one for that direction. summary, when given, receives a summary of
// what was read, as the trace shows it ("" when nothing was read: a bad
// connection, or the keys held already). error, when given, receives ""
// or why the read failed (the driver's text, or the profile query's outcome).
std::vector<fk_rec> getODBCForeignKeys(const naming_rules& names, int dbnum, std::string& schema,
                                       std::string& table, const std::string& direction,
                                       bool use_cache, std::string* summary = nullptr,
                                       std::string* error = nullptr);

// Forgets the foreign keys getODBCForeignKeys remembers (start-up state).
void clear_foreign_key_cache();

// The indexes of table (at most 50, 40 columns each), in the driver's order.
// summary, when given, receives a summary of what was read, as the trace
// shows it ("" when nothing was read: a bad connection, or the indexes held
// already). error, when given, receives "" or the driver's text of a failed
// read.
std::vector<idx_rec> getODBCIndexes(int dbnum, std::string& schema, std::string& table,
                                    bool use_cache, std::string* summary = nullptr,
                                    std::string* error = nullptr);

// Forgets the indexes getODBCIndexes remembers (start-up state).
void clear_index_cache();

// The columns that best identify a row of table (from_database set). SQLite's driver is never asked
// (the call corrupts its heap), and PostgreSQL's answers no rows: there, and whenever the driver
// gives none, the declared primary key, else the first unique index, is
// taken.
// error, when given, receives "" or why the read failed.
primary_key getODBCprimaryindex(const naming_rules& names, int dbnum, std::string& schema,
                                std::string& table, const std::string& catalog, bool use_cache,
                                std::string* error = nullptr);

// The declared primary key of table (column names and key name).
primary_key getODBCprimarykey(const naming_rules& names, int dbnum, std::string& schema,
                              std::string& table, const std::string& catalog, bool use_cache);

// Forgets the keys the two lookups above remember (start-up state).
void clear_primary_key_cache();

// The text of an UPDATE_RULE or DELETE_RULE value ("" for an unknown one).
std::string fk_rule_text(int dbnum, int rule);

}  // namespace vyx
