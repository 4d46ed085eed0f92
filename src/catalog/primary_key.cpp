/*
 * Finds the columns that identify a row of a table by trying several sources in a fixed order.
 * get_primary_key first resolves the name to the spelling the DBMS holds, then asks the user's key
 * file, then either the profile's key query or the ODBC catalog, and last the profile's
 * unique-index query. The key file is looked up under the text user_key_name builds, so code that
 * stores a key must build its name the same way.
 */
#include "catalog/primary_key.h"

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/keys_odbc.h"
#include "catalog/name_schema.h"
#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/names.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// Columns past max_key_cols are dropped without an error.
void add_key_col(primary_key& key, const std::string& column) {
    if (key.cols.size() < static_cast<size_t>(max_key_cols)) key.cols.push_back(column);
}

// Runs a profile key query into rows; false when it gave none.
bool run_key_query(int dbnum, int queryno, const std::vector<std::string>& markers,
                   const std::string& dbname, const sysq_ui& ui, sysq_rows& rows) {
    const conn_info& c = conns[dbnum];
    std::string sql = prof_queries[c.profile_group][queryno].sql;
    // Schema tags are replaced before the query is qualified with a database, so that step sees
    // the final schema text.
    if (c.dbms_type == "H") sql = replace_schema_tags(dbnum, sql);
    if (!dbname.empty()) sql = qualify_system_query(dbnum, sql, dbname);
    return sysq_to_array(dbnum, sql, markers, ui, true, "", rows) && rows.row_count() > 0;
}

void from_key_query(int dbnum, primary_key& key, const std::string& creator,
                    const std::string& name, const std::string& dbname, const sysq_ui& ui) {
    const conn_info& c = conns[dbnum];
    sysq_rows rows;
    if (!run_key_query(dbnum, prof_hdr[c.profile_group].key_query, {creator, name}, dbname, ui,
                       rows))
        return;
    if (c.dbms_type == "I") {
        // Here the first row holds the whole key, one key column per result column. Gaps are
        // filled with empty names to keep positions: the results "", "id", "" give the key "",
        // "id", and trailing empty ones add nothing.
        for (std::int32_t col = 1; col <= rows.col_count(); ++col)
            if (!rows.at(1, col).empty()) {
                while (static_cast<std::int32_t>(key.cols.size()) < col - 1) add_key_col(key, "");
                add_key_col(key, rows.at(1, col));
            }
    } else {
        for (std::int32_t r = 1; r <= rows.row_count(); ++r) add_key_col(key, rows.at(r, 1));
    }
}

void from_unique_query(int dbnum, primary_key& key, const std::string& creator,
                       const std::string& name, const std::string& dbname, const sysq_ui& ui) {
    const conn_info& c = conns[dbnum];
    // For this DBMS type the table's name stands in for a missing creator in the first marker.
    const std::string first = c.dbms_type == "Y" && creator.empty() ? name : creator;
    sysq_rows rows;
    if (!run_key_query(dbnum, prof_hdr[c.profile_group].uniq_query, {first, name}, dbname, ui,
                       rows))
        return;
    // A table can have several unique indexes, so only rows of the index named in the first row
    // are taken: (a, ux1), (b, ux1), (c, ux2) give the key a, b.
    const std::string index = rows.at(1, 2);
    for (std::int32_t r = 1; r <= rows.row_count(); ++r)
        if (rows.at(r, 2) == index) add_key_col(key, rows.at(r, 1));
    key.from_database = true;
}

}  // namespace

std::string user_key_name(const naming_rules& names, int dbnum, const table_name_parts& table) {
    std::string catalog = table.catalog;
    // Dropping the connection's own database lets a name typed with it and one typed without it
    // share one key file entry.
    if (valid_dbnum(dbnum) && catalog == conns[dbnum].database) catalog.clear();
    return qualify_name(names, dbnum, table.schema, table.name, false, catalog);
}

std::string user_key_name(const naming_rules& names, int dbnum, const std::string& table) {
    // A query's key is kept under the query's text.
    if (!table.empty() && table.front() == '(') return table;
    std::string owner, name, catalog;
    split_qualified_name(names, dbnum, table, owner, name, false, catalog);
    return user_key_name(names, dbnum, resolve_table_name(dbnum, owner, name, catalog));
}

primary_key key_from_cols(const std::string& columns) {
    primary_key key;
    std::vector<std::string> parts;
    // Commas inside quotes belong to the name ("x,y" is one column).
    int n = split_simple(columns, ",", max_key_cols, parts, true, false, true);
    // split_simple fills parts from index 1, hence the loop bounds.
    for (int i = 1; i <= n; ++i)
        add_key_col(key, strip_enclosing(parts[static_cast<size_t>(i)], '"'));
    return key;
}

// creator, name and dbname are overwritten from a typed fullname, while the lookups use the
// separately resolved parts in held. An exception is reported and the key is returned as far as it
// was filled, so a key without columns can mean a failure as well as a table that has none.
primary_key get_primary_key(int dbnum, std::string& creator, std::string& name, std::string& dbname,
                            const sysq_ui& ui, bool use_cache, std::string& fullname) {
    primary_key key;
    if (!conn_in_use(dbnum)) return key;
    try {
        const conn_info& c = conns[dbnum];
        if (!fullname.empty())
            split_qualified_name(rules_of(ui).names, dbnum, fullname, creator, name, false, dbname);
        // The key file, the profile's queries and the catalog functions need
        // the schema and name as the DBMS holds them: a typed name is found
        // as a picked one.
        const table_name_parts held = fullname.empty()
                                          ? resolve_table_name(dbnum, creator, name, dbname)
                                          : resolve_typed_table(dbnum, fullname);
        if (c.key_file_exists) {
            if (fullname.empty())
                fullname = qualify_name(rules_of(ui).names, dbnum, creator, name, false);
            // A file written before keys were kept under the held name may
            // name the table as the statement did.
            const auto& user_key = catalog_hooks().user_key;
            // The held name is tried first, and fullname only when that finds nothing. A hit
            // returns at once, so the database is not asked and from_database keeps its default.
            std::string columns;
            if (user_key && (user_key(dbnum, user_key_name(rules_of(ui).names, dbnum, held),
                                      c.database, columns) ||
                             user_key(dbnum, fullname, c.database, columns)))
                return key_from_cols(columns);
        }
        const int group = c.profile_group;
        const bool by_profile = valid_group(group) && prof_hdr[group].key_query > 0;
        // The database's name as held, not as typed: the queries take it as
        // a literal (a MariaDB `shop`.items is read in database shop).
        const std::string database = held.found && !held.catalog.empty() ? held.catalog : dbname;
        if (!by_profile) {
            // Copies, since held is constant and its parts are needed again for the unique-index
            // query below.
            std::string schema = held.schema, table = held.name;
            key = getODBCprimaryindex(rules_of(ui).names, dbnum, schema, table, held.catalog,
                                      use_cache);
        } else {
            from_key_query(dbnum, key, held.schema, held.name, database, ui);
            if (!key.cols.empty()) key.from_database = true;
        }
        // Runs after either source above, so a table without a primary key can still be identified
        // by a unique index.
        if (key.cols.empty() && valid_group(group) && prof_hdr[group].uniq_query > 0)
            from_unique_query(dbnum, key, held.schema, held.name, database, ui);
        if (debug_on) {
            std::string cols;
            for (const std::string& col : key.cols) cols += col + ",";
            write_debug("get_primary_key", name,
                        "Num=" + std::to_string(key.cols.size()) + " Cols=" + cols);
        }
    } catch (const std::exception& e) {
        report_error("get_primary_key", e);
    }
    return key;
}

}  // namespace vyx
