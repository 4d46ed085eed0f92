/*
 * Lists a table's foreign keys, towards its parents or from its dependents, and turns ODBC's rule
 * codes into words. A read can be answered by a one-entry cache; otherwise it runs the profile's
 * query if there is one, else SQLForeignKeys, and both roads add their rows through fk_list_add.
 * Only a successful read enters the cache. After a failure the keys read so far are still
 * returned, so a caller has to look at error to know whether the list is whole.
 */
#include <sqlext.h>
#include <sqlucode.h>

#include <array>

#include "catalog/catalog_call.h"
#include "catalog/catalog_state.h"
#include "catalog/fk_list.h"
#include "catalog/keys_odbc.h"
#include "connect/profile_tables.h"
#include "core/conn_session.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/state.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

SQLRETURN call_foreign_keys(SQLHSTMT h, const std::string& schema, const std::string& table,
                            bool dependents) {
    // Both objects have to outlive the call, which reads the names through their pointers.
    catalog_arg a_schema(schema);
    catalog_arg a_table(table);
    // Given as the primary-key side, the table yields the keys that refer to it; given as the
    // foreign-key side, it yields its own keys. The other side stays null and so does not narrow
    // the result.
    if (dependents)
        return SQLForeignKeysW(h, nullptr, 0, a_schema.ptr(), a_schema.len(), a_table.ptr(),
                               a_table.len(), nullptr, 0, nullptr, 0, nullptr, 0);
    return SQLForeignKeysW(h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, a_schema.ptr(),
                           a_schema.len(), a_table.ptr(), a_table.len());
}

// Reads the rows into list; false when a fetch failed.
bool read_foreign_keys(int dbnum, std::vector<fk_rec>& list, catalog_stmt& st, std::string& error) {
    SQLHSTMT h = st.handle();
    fetch_outcome f = st.fetch();
    for (; f == fetch_outcome::row; f = st.fetch()) {
        fk_rec rec;
        rec.fk_pk_cat = col_text(h, 1);
        rec.fk_pk_schema = col_text(h, 2);
        rec.fk_pk_table = col_text(h, 3);
        std::string pk_col = col_text(h, 4);
        rec.fk_fk_cat = col_text(h, 5);
        rec.fk_fk_schema = col_text(h, 6);
        rec.fk_fk_table = col_text(h, 7);
        std::string fk_col = col_text(h, 8);
        // Update comes before delete here, the reverse of the profile query's columns. A null rule
        // becomes -1, for which fk_rule_text gives an empty text.
        rec.fk_update_rule = fk_rule_text(dbnum, col_short(h, 10).value_or(-1));
        rec.fk_delete_rule = fk_rule_text(dbnum, col_short(h, 11).value_or(-1));
        rec.fk_name = col_text(h, 12);
        if (debug_on)
            write_debug("FK", rec.fk_pk_cat, rec.fk_pk_schema, rec.fk_pk_table, rec.fk_fk_cat,
                        rec.fk_fk_schema, rec.fk_fk_table);
        fk_list_add(dbnum, rec, list, pk_col, fk_col);
    }
    // Rows added before a failed fetch stay in list.
    if (f != fetch_outcome::error) return true;
    error = st.error();
    return false;
}

// Reads through the catalog; false on failure (error then tells why).
bool catalog_foreign_keys(int dbnum, std::vector<fk_rec>& list, const std::string& schema,
                          const std::string& table, bool dependents, std::string& error) {
    catalog_stmt st(dbnum, "getODBCForeignKeys");
    // ok() is tested first, so no catalog call is made on a statement that could not be set up.
    if (!st.ok() || !SQL_SUCCEEDED(call_foreign_keys(st.handle(), schema, table, dependents))) {
        error = st.error();
        return false;
    }
    return read_foreign_keys(dbnum, list, st, error);
}

std::string fk_summary(const std::vector<fk_rec>& list, const std::string& direction,
                       const std::string& qualified) {
    std::string summary = "Get " + std::string(direction == "P" ? "parent " : "dep ") +
                          "tabs for " + qualified + ". Num found=" + std::to_string(list.size()) +
                          "\r\n";
    if (!debug_on) return summary;
    for (size_t k = 0; k < list.size(); ++k) {
        const fk_rec& r = list[k];
        summary += std::to_string(k + 1) + ": pktab=" + r.fk_pk_table + " fktab=" + r.fk_fk_table +
                   " numcols=" + std::to_string(r.fk_ncols) + " pkcol1=" + r.fk_pk_cols[1] +
                   " fkcol1=" + r.fk_fk_cols[1] + "\r\n";
    }
    write_debug("getODBCForeignKeys", summary);
    return summary;
}

// The last keys read successfully, by connection session, qualified table
// and direction.
struct cached_fks {
    // Compared in place of dbnum, so a number taken over by a new connection does not get the old
    // one's keys.
    conn_session session;
    std::string table, direction;
    std::vector<fk_rec> keys;
};
// Holds a single result: reading another table or direction replaces it.
cached_fks fk_cache;

}  // namespace

std::string fk_rule_text(int dbnum, int rule) {
    // The order is that of ODBC's codes, from SQL_CASCADE 0 to SQL_SET_DEFAULT 4, and must stay
    // so. Rule 2 gives Set Null; -1 and 5 give an empty text.
    static const std::array<const char*, 5> texts{"Cascade", "Restrict", "Set Null", "No Action",
                                                  "Set Default"};
    // SQL Server reports keys without actions as SQL_RESTRICT.
    if (rule == SQL_RESTRICT && valid_dbnum(dbnum) && conns[dbnum].dbms_type == "M")
        rule = SQL_NO_ACTION;
    return rule >= 0 && rule < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(rule)]
                                                              : "";
}

std::vector<fk_rec> getODBCForeignKeys(const naming_rules& names, int dbnum, std::string& schema,
                                       std::string& table, const std::string& direction,
                                       bool use_cache, std::string* summary, std::string* error) {
    if (debug_on)
        write_debug("getODBCForeignKeys", std::to_string(dbnum), schema, table, direction);
    if (summary) summary->clear();
    if (!valid_dbnum(dbnum)) return {};
    conn_info& c = conns[dbnum];
    c.last_used = now();
    // Taken before the swap below, so the cache is keyed by the names as they came in.
    const std::string qualified = qualify_name(names, dbnum, schema, table, false);
    const conn_session session = session_of(dbnum);
    if (use_cache && fk_cache.session == session && fk_cache.table == qualified &&
        fk_cache.direction == direction)
        return fk_cache.keys;
    // Emptied before the read, so a failed one leaves no older keys behind.
    fk_cache = cached_fks{};
    // A name that arrives in schema alone is taken as the table. Both are references, so the
    // caller's strings are swapped too.
    if (table.empty() && !schema.empty()) std::swap(schema, table);
    std::vector<fk_rec> keys;
    bool ok = false;
    std::string failure;
    try {
        const int group = c.profile_group;
        const bool dependents = direction == "D";
        // Stays 0 for an invalid group, which sends the read to the ODBC catalog, as does a
        // profile with no query number above 0.
        int query = 0;
        if (valid_group(group))
            query = dependents ? prof_hdr[group].dep_query : prof_hdr[group].fk_query;
        ok = query > 0 ? get_FK_system(dbnum, group, keys, schema, table, direction, query, failure)
                       : catalog_foreign_keys(dbnum, keys, schema, table, dependents, failure);
    } catch (const std::exception& e) {
        report_error("getODBCForeignKeys", e);
        failure = e.what();
    }
    if (error) *error = failure;
    if (ok) fk_cache = cached_fks{session, qualified, direction, keys};
    const std::string text = fk_summary(keys, direction, qualified);
    if (summary) *summary = text;
    return keys;
}

// Needed when keys may have changed within a session, because nothing the cache compares would
// show it.
void clear_foreign_key_cache() {
    fk_cache = cached_fks{};
}

}  // namespace vyx
