/*
 * Reads a table's indexes, its row-identifying columns and its declared key through ODBC catalog
 * calls, and remembers the last successful result of each lookup. The public functions settle the
 * schema and table names, try a one-entry cache, empty it, run the read and store the result only
 * on success. Key lookups share read_primary, which hands a key_target to one or more "roads";
 * each road runs one catalog call on its own statement and adds columns to the key that the target
 * refers to. The caches are plain globals without locking, and a hit needs the same connection
 * session as well as the same names.
 */
#include "catalog/keys_odbc.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "catalog/catalog_call.h"
#include "catalog/catalog_state.h"
#include "catalog/sysq_run.h"
#include "core/conn_session.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/fetch.h"
#include "odbc/statement.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// ---- Indexes ----

void add_index_row(int dbnum, SQLHSTMT h, std::vector<idx_rec>& list) {
    const conn_info& c = conns[dbnum];
    std::string qualifier = col_text(h, 5);
    // Cleared before the comparison below, so for these DBMSs the index name alone tells one index
    // from the next.
    if (c.dbms_type == "A" || iequals(c.dbms_name, "DBASE")) qualifier.clear();
    const std::string name = col_text(h, 6);
    // A null ordinal counts as 0, so such a row is skipped together with the statistics row.
    const std::int16_t ordinal = col_short(h, 8).value_or(0);
    // The table-statistics row has no index name.
    if (name.empty() || ordinal == 0) return;
    // Only the last entry is compared, so the rows of one index must arrive together.
    // SQLStatistics sorts its result by index name and then ordinal position within each kind of
    // index, which gives that.
    idx_rec* index = list.empty() ? nullptr : &list.back();
    if (!index || index->idx_name != name || index->idx_qualifier != qualifier) {
        // When the list is full, the last entry stays the final accepted index, so the further
        // rows of a surplus index also fail the comparison and are dropped here.
        if (list.size() >= static_cast<size_t>(max_indexes)) return;
        index = &list.emplace_back();
        index->idx_qualifier = qualifier;
        index->idx_name = name;
        // The column is NON_UNIQUE: 0 means unique, and a null is taken as 1, giving "N".
        index->idx_unique = col_short(h, 4).value_or(1) == 0 ? "Y" : "N";
    }
    if (index->idx_col_count >= max_index_cols) return;
    // The count is raised before it is used as a subscript, so the first column goes into slot 1
    // and slot 0 is not filled here.
    idx_col& col = index->idx_cols[static_cast<size_t>(++index->idx_col_count)];
    col.ordinal = ordinal;
    col.name = col_text(h, 9);
    const bool desc = col_text(h, 10) == "D";
    col.order = desc ? "Desc" : "Asc";
    // Columns a ascending and b descending give "a, b(desc)"; only descending order is marked.
    if (index->idx_col_count > 1) index->idx_col_text += ", ";
    index->idx_col_text += col.name + (desc ? "(desc)" : "");
}

// Fills list from one SQLStatistics result. When a fetch fails midway it returns false, but the
// indexes added so far stay in list.
bool read_indexes(int dbnum, const std::string& schema, const std::string& table,
                  std::vector<idx_rec>& list, std::string& error) {
    catalog_stmt st(dbnum, "getODBCIndexes");
    catalog_arg a_schema(schema);
    catalog_arg a_table(table);
    // A statement that could not be allocated and a refused call end the same way, with the text
    // taken from the statement.
    if (!st.ok() ||
        !SQL_SUCCEEDED(SQLStatisticsW(st.handle(), nullptr, 0, a_schema.ptr(), a_schema.len(),
                                      a_table.ptr(), a_table.len(), SQL_INDEX_ALL, SQL_QUICK))) {
        error = st.error();
        return false;
    }
    fetch_outcome f = st.fetch();
    for (; f == fetch_outcome::row; f = st.fetch()) add_index_row(dbnum, st.handle(), list);
    if (f != fetch_outcome::error) return true;
    error = st.error();
    return false;
}

// ---- Primary keys ----

// Runs a catalog call and passes each row to take; false on failure (error
// then tells why).
bool read_rows(catalog_stmt& st, const std::function<SQLRETURN(SQLHSTMT)>& call,
               const std::function<void(SQLHSTMT)>& take, std::string& error) {
    if (!SQL_SUCCEEDED(call(st.handle()))) {
        error = st.error();
        return false;
    }
    // Rows are handed over as they arrive, so take may already have run for some of them when a
    // later fetch fails and false is returned.
    fetch_outcome f = st.fetch();
    for (; f == fetch_outcome::row; f = st.fetch()) take(st.handle());
    if (f != fetch_outcome::error) return true;
    error = st.error();
    return false;
}

// The table a key is read for, the key read so far and why a read failed.
struct key_target {
    // key and error are references to the caller's variables, so a target must not outlive the
    // read_primary call that builds it.
    int dbnum;
    std::string schema, table, catalog;
    primary_key& key;
    std::string& error;
    void add(const std::string& column) const {
        // Columns beyond max_key_cols are dropped without an error.
        if (key.cols.size() < static_cast<size_t>(max_key_cols)) key.cols.push_back(column);
    }
    // Adds the columns in the order of their places in the key or index
    // (KEY_SEQ, ORDINAL_POSITION), whatever order the driver listed them in.
    void add_in_order(std::vector<std::pair<int, std::string>>& cols) const {
        // The stable sort keeps the driver's order among equal positions, such as several nulls
        // that were all read as 0.
        std::stable_sort(cols.begin(), cols.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& col : cols) add(col.second);
    }
};

// The table's names as catalog arguments.
struct table_args {
    explicit table_args(const key_target& t) : cat(t.catalog), schema(t.schema), table(t.table) {}
    catalog_arg cat, schema, table;
};

// The key's columns in its order as the DBMS's own catalog lists them,
// where the driver's KEY_SEQ cannot be trusted: SQLite's driver (0.9998)
// and MariaDB Connector/ODBC (3.1) number a key's columns by their places
// in the table, so a key (c, a) of a table (a, b, c) comes back as (a, c).
// Empty for other drivers or when the catalog cannot be read.
std::vector<std::string> key_order_from_dbms(const key_target& t) {
    std::string sql;
    // The markers must follow the order of the question marks: SQLite takes table then schema, so
    // the schema is appended; the MariaDB query takes database then table, so the database is put
    // in front.
    std::vector<std::string> markers{t.table};
    if (driver_is_sqlite(t.dbnum)) {
        sql = t.schema.empty()
                  ? "select name from pragma_table_info(?) where pk > 0 order by pk"
                  : "select name from pragma_table_info(?, ?) where pk > 0 order by pk";
        if (!t.schema.empty()) markers.push_back(t.schema);
    } else if (const conn_info& c = conns[t.dbnum];
               c.dbms_type == "Y" || ifind(c.dbms_name, "MariaDB") != std::string::npos ||
               ifind(c.dbms_name, "MySQL") != std::string::npos) {
        // An empty database marker becomes null through nullif, and coalesce then falls back to
        // the connection's current database.
        sql =
            "select column_name from information_schema.statistics where table_schema = "
            "coalesce(nullif(?, ''), database()) and table_name = ? and index_name = 'PRIMARY' "
            "order by seq_in_index";
        markers.insert(markers.begin(), t.catalog.empty() ? t.schema : t.catalog);
    } else {
        return {};
    }
    std::vector<std::string> cols;
    sysq_cursor cursor;
    if (!sysq_open(t.dbnum, sql, markers, sysq_row_limit, {}, cursor).empty()) return {};
    std::string err;
    // Starting at fetch_row makes a cursor without columns skip the loop and still count as
    // unread, since only fetch_end is accepted below.
    int rc = fetch_row;
    while (cursor.cols >= 1 && (rc = sysq_fetch(t.dbnum, cursor, err)) == fetch_row)
        cols.push_back(cursor.value(1));
    sysq_close(t.dbnum, cursor, "getODBCprimarykey");
    // A list cut short by an error is discarded, because a partial order could not be matched with
    // the driver's columns.
    return rc == fetch_end ? cols : std::vector<std::string>();
}

// The key's columns in the key's order (KEY_SEQ, or the DBMS's own order
// where the driver numbers them otherwise), whatever order the driver
// lists them in.
bool declared_key(const key_target& t, catalog_stmt& st, bool with_name) {
    // The rows are collected first and added to the key only after sorting. The key's name, when
    // wanted, is repeated on each row, so the last one read stands.
    table_args a(t);
    std::vector<std::pair<int, std::string>> cols;  // (KEY_SEQ, column)
    const bool ok = read_rows(
        st,
        [&](SQLHSTMT h) {
            return SQLPrimaryKeysW(h, a.cat.ptr(), a.cat.len(), a.schema.ptr(), a.schema.len(),
                                   a.table.ptr(), a.table.len());
        },
        [&](SQLHSTMT h) {
            cols.emplace_back(col_short(h, 5).value_or(0), col_text(h, 4));
            if (with_name) t.key.name = col_text(h, 6);
        },
        t.error);
    // A single column has no order to correct, which saves the extra query.
    if (ok && cols.size() > 1) {
        const std::vector<std::string> order = key_order_from_dbms(t);
        // The DBMS's order is used only if it has as many columns as the driver gave and each of
        // its names is among them; otherwise, as with an empty answer, KEY_SEQ stands. For (1, a),
        // (2, c) and the order c, a, the positions become a = 2 and c = 1, so the key is added as
        // c, a.
        bool same = order.size() == cols.size();
        for (std::size_t i = 0; same && i < order.size(); ++i)
            same = std::any_of(cols.begin(), cols.end(),
                               [&](const auto& col) { return col.second == order[i]; });
        for (std::size_t i = 0; same && i < order.size(); ++i)
            for (auto& col : cols)
                if (col.second == order[i]) col.first = static_cast<int>(i + 1);
    }
    t.add_in_order(cols);
    return ok;
}

// The columns of the table's first unique index.
bool first_unique_index(const key_target& t, catalog_stmt& st) {
    table_args a(t);
    std::string first;
    std::vector<std::pair<int, std::string>> cols;  // (ORDINAL_POSITION, column)
    const bool ok = read_rows(
        st,
        [&](SQLHSTMT h) {
            return SQLStatisticsW(h, a.cat.ptr(), a.cat.len(), a.schema.ptr(), a.schema.len(),
                                  a.table.ptr(), a.table.len(), SQL_INDEX_UNIQUE, SQL_QUICK);
        },
        [&](SQLHSTMT h) {
            const std::string name = col_text(h, 6);
            // Skips the statistics row, which has no index name, and any row not plainly marked
            // unique; a null NON_UNIQUE counts as not unique.
            if (name.empty() || col_short(h, 4).value_or(1) != 0) return;
            if (first.empty()) first = name;
            // "First" is the index whose row the driver lists first; rows of later indexes are
            // ignored.
            if (name == first) cols.emplace_back(col_short(h, 8).value_or(0), col_text(h, 9));
        },
        t.error);
    t.add_in_order(cols);
    return ok;
}

// Adds the columns SQLSpecialColumns names, in the driver's order, since that result carries no
// position. SQL_NULLABLE lets in columns that can hold nulls.
bool best_rowid(const key_target& t, catalog_stmt& st) {
    table_args a(t);
    return read_rows(
        st,
        [&](SQLHSTMT h) {
            return SQLSpecialColumnsW(h, SQL_BEST_ROWID, a.cat.ptr(), a.cat.len(), a.schema.ptr(),
                                      a.schema.len(), a.table.ptr(), a.table.len(),
                                      SQL_SCOPE_CURROW, SQL_NULLABLE);
        },
        [&](SQLHSTMT h) { t.add(col_text(h, 2)); }, t.error);
}

// Runs one road on a statement of its own.
bool run_road(const key_target& t, const std::string& label,
              const std::function<bool(const key_target&, catalog_stmt&)>& road) {
    // A fresh statement for each road means no result set of an earlier road is open on it.
    catalog_stmt st(t.dbnum, label);
    if (!st.ok()) {
        t.error = "Error during PrimaryIndexAlloc\r\n" + st.alloc_error();
        return false;
    }
    return road(t, st);
}

// The last indexes read successfully, by connection session, schema and
// table.
struct cached_indexes {
    conn_session session;
    std::string schema, table;
    std::vector<idx_rec> indexes;
};
// One entry only: reading another table replaces it.
cached_indexes index_cache;

}  // namespace

// Returns whatever indexes were read, even after a failure; error is what tells a partial list
// from a complete one.
std::vector<idx_rec> getODBCIndexes(int dbnum, std::string& schema, std::string& table,
                                    bool use_cache, std::string* summary, std::string* error) {
    if (debug_on) write_debug("getODBCIndexes", std::to_string(dbnum), schema, table);
    if (summary) summary->clear();
    if (!valid_dbnum(dbnum)) return {};
    // A name given only as schema is taken as the table. Both are references, so the caller sees
    // the swap.
    if (!schema.empty() && table.empty()) std::swap(schema, table);
    const conn_session session = session_of(dbnum);
    if (use_cache && index_cache.schema == schema && index_cache.table == table &&
        index_cache.session == session)
        return index_cache.indexes;
    // Emptied before the read, so a failure or an exception leaves nothing to be found by the next
    // call.
    index_cache = cached_indexes{};
    std::vector<idx_rec> indexes;
    bool ok = false;
    std::string failure;
    try {
        ok = read_indexes(dbnum, schema, table, indexes, failure);
    } catch (const std::exception& e) {
        report_error("getODBCIndexes", e);
        failure = e.what();
    }
    if (error) *error = failure;
    if (ok) index_cache = cached_indexes{session, schema, table, indexes};
    std::string text =
        "Indexes for " + table + ". Num found=" + std::to_string(indexes.size()) + "\r\n";
    for (size_t i = 0; i < indexes.size(); ++i) {
        const idx_rec& x = indexes[i];
        text += std::to_string(i + 1) + ": schema=" + x.idx_qualifier + " name=" + x.idx_name +
                " numcols=" + std::to_string(x.idx_col_count) + " cols=" + x.idx_col_text + "\r\n";
    }
    if (debug_on) write_debug("getODBCIndexes", text);
    if (summary) *summary = std::move(text);
    return indexes;
}

void clear_index_cache() {
    index_cache = cached_indexes{};
}

namespace {

// The last key each lookup read successfully, by connection session and
// qualified table.
struct cached_key {
    conn_session session;
    std::string table;
    primary_key key;
};
// The two lookups can give different keys for the same table, and only the declared one carries a
// name, so each has its own entry.
struct key_caches {
    cached_key row_identity, declared;
};
key_caches key_cache;

// Common steps of the two primary-key wrappers; road fills the key.
primary_key read_primary(const naming_rules& names, int dbnum, std::string& schema,
                         std::string& table, const std::string& catalog, bool use_cache,
                         const std::string& label, cached_key& cache,
                         const std::function<bool(const key_target&)>& road, std::string* error) {
    if (debug_on) write_debug(label, std::to_string(dbnum), schema, table, catalog);
    primary_key key;
    if (!valid_dbnum(dbnum)) return key;
    if (table.empty()) std::swap(schema, table);
    const std::string qualified = qualify_name(names, dbnum, schema, table, true, catalog);
    const conn_session session = session_of(dbnum);
    // An emptied entry has an empty table name, so an empty qualified name must not count as a
    // hit.
    if (use_cache && cache.session == session && cache.table == qualified && !qualified.empty()) {
        if (debug_on && label == "getODBCprimaryindex") write_debug(label, "PK in cache");
        return cache.key;
    }
    cache = cached_key{};
    if (qualified.empty()) return key;
    bool ok = false;
    std::string failure;
    try {
        ok = road(key_target{dbnum, schema, table, catalog, key, failure});
    } catch (const std::exception& e) {
        report_error(label, e);
        failure = e.what();
    }
    if (error) *error = failure;
    // A successful read that found no columns is remembered too, with from_database set, so a
    // table without a key is not asked about again while the entry lasts.
    if (ok) {
        key.from_database = true;
        cache = cached_key{session, qualified, key};
    }
    if (debug_on) {
        std::string cols;
        for (const std::string& c : key.cols) cols += c + ",";
        write_debug(label, "Cols=" + cols, "Num=" + std::to_string(key.cols.size()));
    }
    return key;
}

}  // namespace

// Tries up to three roads in turn. A road that succeeds without columns leads to the next; a road
// that fails ends the lookup, and its error is reported.
primary_key getODBCprimaryindex(const naming_rules& names, int dbnum, std::string& schema,
                                std::string& table, const std::string& catalog, bool use_cache,
                                std::string* error) {
    const std::string label = "getODBCprimaryindex";
    return read_primary(
        names, dbnum, schema, table, catalog, use_cache, label, key_cache.row_identity,
        [&](const key_target& t) {
            if (!best_rowid_unsafe(dbnum)) {
                if (!run_road(t, label, best_rowid)) return false;
                if (!t.key.cols.empty()) return true;
            }
            // Row identity without SQLSpecialColumns: the declared
            // key, else the first unique index.
            auto declared = [](const key_target& k, catalog_stmt& st) {
                return declared_key(k, st, false);
            };
            if (!run_road(t, label, declared)) return false;
            if (!t.key.cols.empty()) return true;
            // The last road's result stands even when it found nothing, so success can come with
            // an empty key.
            return run_road(t, label, first_unique_index);
        },
        error);
}

// Uses the declared key alone, with its name and without falling back to a unique index. No error
// text is passed out, so a failed read and a table without a key differ only in from_database.
primary_key getODBCprimarykey(const naming_rules& names, int dbnum, std::string& schema,
                              std::string& table, const std::string& catalog, bool use_cache) {
    const std::string label = "getODBCprimarykey";
    return read_primary(
        names, dbnum, schema, table, catalog, use_cache, label, key_cache.declared,
        [&](const key_target& t) {
            auto declared = [](const key_target& k, catalog_stmt& st) {
                return declared_key(k, st, true);
            };
            return run_road(t, label, declared);
        },
        nullptr);
}

// Empties both entries, the row identity and the declared key.
void clear_primary_key_cache() {
    key_cache = key_caches{};
}

}  // namespace vyx
