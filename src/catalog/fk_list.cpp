/*
 * Merges foreign-key rows, one per column pair, into one record per key, and fills such a list
 * from a profile's query. A row is looked up by the two tables it joins and the key name; the
 * first row of a key makes the record and later ones only add their pair. Pairs stand in the order
 * in which the rows arrive, so the query decides the order of a key's columns.
 */
#include "catalog/fk_list.h"

#include "catalog/name_schema.h"
#include "catalog/sysq_run.h"
#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// The delete and update rules are not compared, so those of a key's first row stand for the whole
// key.
bool same_key(const fk_rec& a, const fk_rec& b) {
    return a.fk_pk_cat == b.fk_pk_cat && a.fk_pk_schema == b.fk_pk_schema &&
           a.fk_pk_table == b.fk_pk_table && a.fk_fk_cat == b.fk_fk_cat &&
           a.fk_fk_schema == b.fk_fk_schema && a.fk_fk_table == b.fk_fk_table &&
           a.fk_name == b.fk_name;
}

// The record of the key in the list, added when new; null when the list is
// full.
fk_rec* find_or_add(int dbnum, const fk_rec& rec, std::vector<fk_rec>& list) {
    // The search comes before the room test, so a full list still takes further pairs for the keys
    // it holds.
    for (fk_rec& held : list)
        if (same_key(held, rec)) return &held;
    if (list.size() >= static_cast<size_t>(fk_max())) {
        msgbox("Warning: only the first " + std::to_string(fk_max()) +
               " foreign keys will be shown");
        return nullptr;
    }
    fk_rec added = rec;
    // The count and both column arrays start empty whatever rec holds, as fk_list_add fills them.
    added.fk_ncols = 0;
    added.fk_pk_cols.fill(std::string());
    added.fk_fk_cols.fill(std::string());
    added.fk_pk_qualname =
        qualify_name(user_naming_rules(), dbnum, rec.fk_pk_schema, rec.fk_pk_table, false);
    added.fk_fk_qualname =
        qualify_name(user_naming_rules(), dbnum, rec.fk_fk_schema, rec.fk_fk_table, false);
    list.push_back(std::move(added));
    // The pointer leads into the vector and is good only until the next push_back.
    return &list.back();
}

}  // namespace

void fk_list_add(int dbnum, const fk_rec& rec, std::vector<fk_rec>& list, const std::string& pk_col,
                 const std::string& fk_col) {
    fk_rec* key = find_or_add(dbnum, rec, list);
    if (!key) return;
    // A key listed twice (a query that repeats rows) keeps its pairs once.
    for (int i = 1; i <= key->fk_ncols; ++i)
        if (key->fk_pk_cols[static_cast<size_t>(i)] == pk_col &&
            key->fk_fk_cols[static_cast<size_t>(i)] == fk_col)
            return;
    // Pairs beyond max_fk_cols are dropped without a message.
    if (key->fk_ncols >= max_fk_cols) return;
    // Slot 0 stays unused: the first pair goes to index 1, so fk_ncols is also the index of the
    // last pair.
    ++key->fk_ncols;
    key->fk_pk_cols[static_cast<size_t>(key->fk_ncols)] = pk_col;
    key->fk_fk_cols[static_cast<size_t>(key->fk_ncols)] = fk_col;
}

bool get_FK_system(int dbnum, int group, std::vector<fk_rec>& list, const std::string& schema,
                   const std::string& table, const std::string& direction, int queryno,
                   std::string& outcome) {
    outcome.clear();
    if (debug_on)
        write_debug("get_FK_system", std::to_string(dbnum), schema, table, direction,
                    std::to_string(queryno));
    try {
        // Caught below like other exceptions, so a bad number ends as false with this text in
        // outcome.
        if (!valid_group(group) || queryno < 0 || queryno > max_prof_queries || !valid_dbnum(dbnum))
            throw std::out_of_range("Subscript out of range");
        std::string sql = prof_queries[group][queryno].sql;
        if (conns[dbnum].dbms_type == "H") sql = replace_schema_tags(dbnum, sql);
        sysq_rows rows;
        const table_name_parts held = resolve_table_name(dbnum, schema, table);
        sysq_ui ui;
        ui.outcome = &outcome;
        if (!sysq_to_array(dbnum, sql, {held.schema, held.name}, ui, true, "", rows)) return false;
        const bool dependents = direction == "D";
        for (std::int32_t r = 1; r <= rows.row_count(); ++r) {
            fk_rec rec;
            // Column 4 belongs to the table asked about and column 5 to the other table, so the
            // direction decides which of them is the primary-key side.
            std::string pk_col = rows.at(r, dependents ? 4 : 5);
            std::string fk_col = rows.at(r, dependents ? 5 : 4);
            if (dependents) {
                // The record keeps the names the caller gave, not the resolved ones the query ran
                // with.
                rec.fk_pk_schema = schema;
                rec.fk_pk_table = table;
                rec.fk_fk_schema = rows.at(r, 1);
                rec.fk_fk_table = rows.at(r, 2);
            } else {
                rec.fk_fk_schema = schema;
                rec.fk_fk_table = table;
                rec.fk_pk_schema = rows.at(r, 1);
                rec.fk_pk_table = rows.at(r, 2);
            }
            rec.fk_name = rows.at(r, 3);
            rec.fk_delete_rule = rows.at(r, 6);
            rec.fk_update_rule = rows.at(r, 7);
            fk_list_add(dbnum, rec, list, pk_col, fk_col);
        }
        return true;
    } catch (const std::exception& e) {
        report_error("get_FK_system", e);
        outcome = e.what();
        return false;
    }
}

}  // namespace vyx
