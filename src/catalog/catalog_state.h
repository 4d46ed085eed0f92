#pragma once
// What the catalog lookups hand to their callers: a table's columns, its
// primary key, its indexes and its foreign keys. Each caller keeps the copy
// it was given; the lookups' caches live inside the catalog.
//
// Records of column lists and key column pairs are numbered from 1
// (element 0 unused).
//
// UI thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

// Row limit of the program's own (system) queries.
constexpr std::int32_t sysq_row_limit = 500000;

// ---- Column store ----

// One column of a table or query.
struct col_info {
    std::string col_name;
    std::string col_type;
    std::int32_t col_len = 0;
    // The column has no length (a numeric declared without precision, or
    // none in the profile query's row): the list shows none, where a
    // length of 0 is shown as 0.
    bool no_length = false;
    std::int16_t col_scale = 0;
    std::string col_nulls;    // "Y" or "N" (a profile query's own value)
    std::string col_remarks;  // SQL Server and Sybase profiles: the user type
    std::string col_default;
    std::string col_quote = "'";  // "#" for MS Access date columns
    bool col_auto = false;
    std::string col_extra;  // user-defined type; DB2 iSeries column heading
};

// The columns of one table or query as a lookup hands them to its caller,
// who keeps its own copy.
struct table_columns {
    // cols[1 .. count()]; element 0 unused.
    std::vector<col_info> cols = std::vector<col_info>(1);
    // The connection name, the table as asked for, its catalog, schema
    // (creator) and name (tab).
    std::string conn, tname, catalog, creator, tab;
    std::string qualname;  // the name SQL uses for it (a query: the query itself)
    std::string selsql;    // the SELECT that shows its contents
    std::string error;     // why the columns could not be read ("" on success)
    std::int16_t count() const { return static_cast<std::int16_t>(cols.size() - 1); }
    bool empty() const { return cols.size() <= 1; }
};

// Forgets every table's columns the column lookup remembers: every later
// lookup reads again (the options window calls it when options that change
// column reads change).
void reset_colinfo();

// ---- Primary keys ----

constexpr int max_key_cols = 40;

// The columns that identify a row of one table, as a lookup hands them to
// its caller, who keeps its own copy.
struct primary_key {
    std::vector<std::string> cols;  // at most max_key_cols
    std::string name;               // the declared key's name, when the database gives it
    // True when the key came from the database, false from the user key
    // file or the user's choice.
    bool from_database = false;
};

// ---- Index list ----

constexpr int max_indexes = 50;
constexpr int max_index_cols = 40;

struct idx_col {
    std::string name;
    std::int16_t ordinal = 0;
    std::string order;  // "Asc" or "Desc"
};

struct idx_rec {
    std::string idx_qualifier;
    std::string idx_name;
    std::string idx_unique;  // "Y" or "N"
    std::int16_t idx_col_count = 0;
    std::array<idx_col, max_index_cols + 1> idx_cols;  // 1 to idx_col_count
    std::string idx_col_text;                          // "a, b(desc)"
};

// ---- Foreign-key list ----

constexpr int max_fk_cols = 10;

struct fk_rec {
    std::string fk_pk_cat, fk_pk_schema, fk_pk_table;
    std::string fk_pk_spare;
    std::string fk_pk_qualname;
    std::string fk_fk_cat, fk_fk_schema, fk_fk_table;
    std::string fk_fk_spare;
    std::string fk_fk_qualname;
    std::string fk_update_rule, fk_delete_rule;
    std::int16_t fk_ncols = 0;
    std::string fk_name;
    std::array<std::string, max_fk_cols + 1> fk_pk_cols;  // 1 to fk_ncols
    std::array<std::string, max_fk_cols + 1> fk_fk_cols;
};

// The most keys a foreign-key list holds: the query builder's table limit (10 to 300).
int fk_max();

// Clears every name, rule, the key name, the count and the column pairs.
void init_fk_rec(fk_rec& rec);

// Every store empty, every cache key empty (start-up state).
void reset_catalog_state();

}  // namespace vyx
