/*
 * Builds one list of relationships for a table from two sources: foreign keys from the ODBC
 * catalog and records of the user's relationship file. Both are turned round so that from_cols
 * belong to the displayed table and to_cols to the related one, whichever side the table has in
 * the source. Entries go in through do_add_join, foreign keys before user records, so a user
 * record that repeats a foreign key is dropped. The list counts from 1, and count, not the
 * vector's size, tells how many entries are valid.
 */
#include "catalog/related_tables.h"

#include <algorithm>

#include "catalog/catalog_state.h"
#include "catalog/keys_odbc.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/startup.h"
#include "core/state.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// Pairs are compared position by position and with case, so the same pairs in another order count
// as a different relationship. Direction, join type, source and name are ignored.
bool same_relationship(const join_entry& a, const join_entry& b) {
    if (a.related_table != b.related_table || a.num_cols != b.num_cols) return false;
    for (int i = 1; i <= a.num_cols; ++i)
        if (a.from_cols[static_cast<size_t>(i)] != b.from_cols[static_cast<size_t>(i)] ||
            a.to_cols[static_cast<size_t>(i)] != b.to_cols[static_cast<size_t>(i)])
            return false;
    return true;
}

void set_pairs(join_entry& e, int n) {
    // Longer keys are cut to max_join_cols, and num_cols then bounds the callers' copy loops.
    e.num_cols = static_cast<std::int16_t>(std::min(n, max_join_cols));
    for (int i = 1; i <= e.num_cols; ++i) {
        e.col_ops[static_cast<size_t>(i)] = "=";
        e.col_expr1[static_cast<size_t>(i)].clear();
        e.col_expr2[static_cast<size_t>(i)].clear();
    }
}

// The keys as entries, from the dependents' or the parents' side.
void add_keys(int dbnum, const std::vector<fk_rec>& keys, bool dependents, std::int16_t& count,
              std::vector<join_entry>& entries) {
    for (const fk_rec& r : keys) {
        join_entry e;
        e.related_table =
            dependents
                ? qualify_name(user_naming_rules(), dbnum, r.fk_fk_schema, r.fk_fk_table, false)
                : qualify_name(user_naming_rules(), dbnum, r.fk_pk_schema, r.fk_pk_table, false);
        set_pairs(e, r.fk_ncols);
        for (int i = 1; i <= e.num_cols; ++i) {
            const auto p = static_cast<size_t>(i);
            // If orders.cust_id refers to customers.id, the list for customers goes from id to
            // cust_id, and the list for orders from cust_id to id.
            e.from_cols[p] = dependents ? r.fk_pk_cols[p] : r.fk_fk_cols[p];
            e.to_cols[p] = dependents ? r.fk_fk_cols[p] : r.fk_pk_cols[p];
        }
        e.to_parent = !dependents;
        e.join_type = "Inner";
        e.source = "dbs";
        e.join_name = r.fk_name;
        do_add_join(e, count, entries);
    }
}

join_entry udr_entry(const join_rec& rec, bool is_from, const std::string& from_name,
                     const std::string& to_name) {
    join_entry e;
    e.related_table = is_from ? to_name : from_name;
    set_pairs(e, rec.num_cols);
    for (int i = 1; i <= e.num_cols; ++i) {
        const auto p = static_cast<size_t>(i);
        e.from_cols[p] = is_from ? rec.from_cols[p] : rec.to_cols[p];
        e.to_cols[p] = is_from ? rec.to_cols[p] : rec.from_cols[p];
    }
    // Seen from the record's to side, the direction flips along with the columns.
    e.to_parent = is_from ? rec.fk_join : !rec.fk_join;
    // The condition is kept only when the record is read in its own direction.
    e.where_text = is_from ? rec.where_text : "";
    e.join_type = rec.join_type.empty() ? "Inner" : rec.join_type;
    e.source = "udr";
    e.join_name = rec.description;
    return e;
}

}  // namespace

int relationship_capacity() {
    // A max_query_tables of 5 gives 20 entries, and one of 500 gives 310.
    return std::clamp(max_query_tables, 10, 300) + 10;
}

void do_add_join(const join_entry& entry, std::int16_t& count, std::vector<join_entry>& entries) {
    try {
        for (int i = 1; i <= count && static_cast<size_t>(i) < entries.size(); ++i)
            if (same_relationship(entries[static_cast<size_t>(i)], entry)) return;
        if (count >= relationship_capacity()) return;
        // Slot 0 stays unused, so the first entry goes to index 1 and the vector needs count + 1
        // elements.
        ++count;
        if (entries.size() <= static_cast<size_t>(count))
            entries.resize(static_cast<size_t>(count) + 1);
        entries[static_cast<size_t>(count)] = entry;
    } catch (const std::exception& e) {
        report_error("do_add_join", e);
    }
}

void data_getfks(int dbnum, const std::string& table_name, std::int16_t& count,
                 std::vector<join_entry>& entries, status_text* stat) {
    std::string schema, bare;
    try {
        count = 0;
        // The vector keeps its size, so leftovers from an earlier table are marked by zero
        // columns.
        for (size_t i = 1; i < entries.size(); ++i) entries[i].num_cols = 0;
        std::string database;
        // The table is named, and its keys in both directions are found, by
        // one set of naming rules.
        const naming_rules names = user_naming_rules();
        split_qualified_name(names, dbnum, table_name, schema, bare, false, database);
        if (stat) stat->set_text("Finding the tables that are related to " + table_name);
        for (bool dependents : {true, false}) {
            std::string s = schema, t = bare;
            add_keys(dbnum, getODBCForeignKeys(names, dbnum, s, t, dependents ? "D" : "P", false),
                     dependents, count, entries);
        }
    } catch (const std::exception& e) {
        current_host().restore_cursor();
        report_error("data_getfks", e);
    }
    current_host().restore_cursor();
    if (stat) stat->set_text("");
    if (debug_on)
        write_debug("data_getfks", std::to_string(dbnum), table_name, schema, bare,
                    " numjoins=" + std::to_string(count));
}

void get_all_joins(int dbnum, const std::string& table_name, bool redo, std::int16_t& count,
                   std::vector<join_entry>& entries, status_text* stat) {
    try {
        if (redo) {
            const int limit = std::min<int>(max_query_tables, static_cast<int>(entries.size()) - 1);
            // Cutting count back to just before the first user entry lets the loop below add them
            // afresh: with foreign keys in 1 to 3 and a user entry at 4, count becomes 3 and slot
            // 4 is written again.
            for (int i = 1; i <= limit; ++i)
                if (entries[static_cast<size_t>(i)].source == "udr") {
                    count = static_cast<std::int16_t>(i - 1);
                    break;
                }
        } else if (!udr_only) {
            data_getfks(dbnum, table_name, count, entries, stat);
        }
        const conn_info& c = conns[dbnum];
        auto reader = read_udr(dbnum);
        join_rec rec;
        while (!read_udr_one(reader.get(), rec)) {
            bool is_from = false;
            std::string from_name, to_name;
            if (!join_matches_table(dbnum, table_name, rec, is_from, from_name, to_name)) continue;
            // A record of another database is skipped only where the connection has an owner
            // prefix; without one the database name decides nothing.
            if (rec.database_name != c.database && !c.owner_prefix.empty()) continue;
            do_add_join(udr_entry(rec, is_from, from_name, to_name), count, entries);
        }
    } catch (const std::exception& e) {
        report_error("get_all_joins", e);
    }
}

}  // namespace vyx
