// The related-object compare: the related objects of one kind (indexes,
// keys, checks ...) of the two main objects, each read once, paired by
// their key parameters and compared parameter by parameter.
#include <exception>

#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "compare/objcomp.h"
#include "compare/objcomp_text.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/utf8.h"

namespace vyx {

namespace {

using list_rows = std::vector<std::vector<std::string>>;

// The related objects of the main object: the rows of the entry's list
// query (each 1-based).
list_rows related_list(const catalog_rules& rules, int dbnum, admobj* main, admrelobj* rel,
                       status_text* status) {
    const naming_rules& names = rules.names;
    const std::string sql =
        adm_get_sql2(names, dbnum, conns[dbnum].profile_group, rel->get_list_queryno);
    // An entry without a list query for this profile group has no related objects here, which the
    // caller sees as an empty list.
    if (sql.empty()) return {};
    std::vector<std::string> parms;
    for (int k = 1; k <= 4; ++k)
        parms.push_back(adm_gen(names, dbnum, rel->get_list_parm.get(k), main));
    // A query starting with 'O' is answered through ODBC and takes only the first three of the
    // four expanded parameters.
    const adm_result r = sql[0] == 'O'
                             ? adm_get_objvalodbc(rules, dbnum, sql, parms[0], parms[1], parms[2])
                             : adm_run_query(dbnum, sql, parms, status);
    if (!r.ok && status) status->set_text(r.error);
    return r.rows;
}

// Sets the template's passed values from a list row through the pass
// columns.
void pass_row(admobj* t, const admrelobj* rel, const std::vector<std::string>& row) {
    // A pass column is an index into the 1-based row: if pass_col 3 holds 2, parameter 3 gets
    // row[2]. A column of 0 or past the end of the row sets an empty string, which also clears
    // what the previous row left there.
    for (int k = 1; k <= 4; ++k) {
        const int c = rel->pass_col.get(k);
        t->ObjParms.set(k, c >= 1 && static_cast<std::size_t>(c) < row.size()
                               ? row[static_cast<std::size_t>(c)]
                               : std::string());
    }
}

// Reads the template's own values; its sub-objects take no part in the
// compare of related objects and are not read.
void read_template(const catalog_rules& rules, int dbnum, admobj* t, status_text* status,
                   const std::string& prefix) {
    // The compare_this flags are switched off for this read only and put back afterwards, in the
    // same order, because the template is used again for the next row and belongs to the caller.
    std::vector<bool> kept;
    for (auto& s : t->SubObjects) {
        kept.push_back(s->compare_this);
        s->compare_this = false;
    }
    adm_read_options opt;
    opt.set_original = false;
    opt.show_status = true;
    opt.prefix = prefix;
    opt.compare_only = true;
    adm_get_object_values_obj(rules, conns[dbnum].profile_group, dbnum, t, status, opt);
    for (std::size_t i = 0; i < kept.size(); ++i) t->SubObjects[i]->compare_this = kept[i];
}

// One object of the second side, held as plain strings. The side has a single template that is
// overwritten by each read, so what was read has to be copied out to outlast the next row. Once
// paired is set, the object is no longer offered to other objects of the first side.
struct cached_object {
    std::vector<std::string> values;
    std::string schema, name, fullname;
    bool paired = false;
};

cached_object cache_of(const admobj* t) {
    cached_object c;
    for (const auto& p : t->Parameters) c.values.push_back(p->value);
    c.schema = t->Schema;
    c.name = t->Tname;
    c.fullname = t->fullname;
    return c;
}

// Puts a cached object back into the template so that it can be compared without another read.
// Parameters are matched by position, up to the shorter of the two lengths.
void refill(admobj* t, const cached_object& c) {
    for (std::size_t k = 0; k < t->Parameters.size() && k < c.values.size(); ++k)
        t->Parameters[k]->value = c.values[k];
    t->Schema = c.schema;
    t->Tname = c.name;
    t->fullname = c.fullname;
}

// Key parameters of a template: those flagged "c" other than the schema,
// which is what differs between two schemas compared.
std::vector<int> pairing_keys(const admobj* t) {
    // The numbers kept are 1-based parameter numbers, so a cached value is found at the number
    // less one.
    std::vector<int> keys;
    for (int k = 1; k <= t->parm_count(); ++k)
        if (t->parm(k).Do_Compare == "c" && t->parm(k).Special_Type != "s") keys.push_back(k);
    return keys;
}

// Five fields, each ended by the field separator, and then the record end. objcomp_report::section
// takes the records apart by these same positions, so the order here and there must change
// together.
std::string record(const std::string& status, const std::string& note, const std::string& name1,
                   const std::string& name2, const std::string& entries) {
    const char s = objcomp_text::field_sep;
    return status + s + note + s + name1 + s + name2 + s + entries + s + objcomp_text::rec_end;
}

std::string or_noname(const std::string& name) {
    return name.empty() ? "(noname)" : name;
}

// The differing names and the entries of the template's last compare.
void split_result(const admobj* t, std::string& names, std::string& entries) {
    // The part before the first record end holds the names and the part after it the entries.
    // Without a record end the whole text counts as names and the entries are empty.
    const std::size_t cut = t->Compare_Result.find(objcomp_text::rec_end);
    names = t->Compare_Result.substr(0, cut);
    entries = cut == std::string::npos ? std::string() : t->Compare_Result.substr(cut + 1);
}

}  // namespace

// Reads the whole second side into a cache, then takes the first side one object at a time, pairs
// it with a cached object and compares the two through the templates. Cached objects left without
// a partner are recorded last. The records are returned and also kept in the first template,
// together with the overall state; a missing entry or template gives an empty string.
std::string adm_compare_relobj_obj(objcomp_request& q, admrelobj* rel1, admrelobj* rel2) {
    if (!rel1 || !rel2 || !rel1->relobj || !rel2->relobj) return "";
    admobj* t1 = rel1->relobj.get();
    admobj* t2 = rel2->relobj.get();
    try {
        const std::string prefix = "Comparing " + q.obj[0]->fullname + ". ";
        write_debug("adm_compare_relobj_obj",
                    "---------->Getting list of related objects (" + q.kind + ")");
        objcomp_read_timer timer(q.read_seconds);
        const list_rows list1 = related_list(q.rules, q.dbnum[0], q.obj[0], rel1, q.status);
        const list_rows list2 = related_list(q.rules, q.dbnum[1], q.obj[1], rel2, q.status);
        std::vector<cached_object> cache;
        for (const auto& row : list2) {
            pass_row(t2, rel2, row);
            read_template(q.rules, q.dbnum[1], t2, q.status, prefix);
            cache.push_back(cache_of(t2));
        }
        // Only reading is to be timed. The timer so far covers both lists and the objects of the
        // second side; each object of the first side gets its own timer below, which leaves
        // pairing and comparing out.
        timer.stop();
        const std::vector<int> keys1 = pairing_keys(t1), keys2 = pairing_keys(t2);
        const std::string not_in2 = "Not in " + q.kind + "2", not_in1 = "Not in " + q.kind + "1";
        std::string records;
        bool all_ok = true, stopped = false;
        std::size_t done = 0;
        for (; done < list1.size(); ++done) {
            if (objcomp_stop_requested(q)) {
                stopped = true;
                break;
            }
            pass_row(t1, rel1, list1[done]);
            {
                objcomp_read_timer read(q.read_seconds);
                read_template(q.rules, q.dbnum[0], t1, q.status, prefix);
            }
            cached_object* match = nullptr;
            // The first unpaired object whose keys agree is taken, so duplicates pair one to one
            // in list order. Without key parameters in the first template nothing can disagree,
            // and the objects pair by their position in the lists.
            for (auto& c : cache) {
                if (c.paired) continue;
                bool same = true;
                for (std::size_t i = 0; i < keys1.size() && same; ++i) {
                    // Keys correspond by their place in the two key lists, not by parameter
                    // number. If the second key is parameter 4 in the second template, k2 is 4 and
                    // values[3] is compared. A key with no counterpart gives 0, which fails the
                    // test and prevents a pairing.
                    const std::size_t k2 =
                        i < keys2.size() ? static_cast<std::size_t>(keys2[i]) : 0;
                    same = k2 >= 1 && k2 <= c.values.size() &&
                           iequals_text(t1->parm(keys1[i]).value, c.values[k2 - 1]);
                }
                if (same) {
                    match = &c;
                    break;
                }
            }
            if (match) {
                match->paired = true;
                refill(t2, *match);
            } else {
                // Without this the template would still hold the previous object, and the compare
                // would set an unrelated object against this one.
                adm_clear_obj_values(t2);
            }
            adm_compare_one_obj(t1, t2, true, match != nullptr, q.ignorecase);
            std::string names, entries;
            split_result(t1, names, entries);
            const bool ok = match && t1->Compare_OK == "1";
            all_ok = all_ok && ok;
            records +=
                record(ok ? objcomp_status::ok : objcomp_status::notok, match ? names : not_in2,
                       or_noname(t1->fullname), match ? or_noname(t2->fullname) : "", entries);
            // Pending events are handled between objects, so that a stop asked for in the window
            // can be seen at the top of the next round.
            current_host().pump_events();
        }
        if (stopped) {
            // What the stop left out is recorded as not compared, so no
            // object of either side can pass for equal.
            for (std::size_t i = done; i < list1.size(); ++i) {
                // The list row alone is enough here: the name comes from the third passed value,
                // so no definition is read after a stop.
                pass_row(t1, rel1, list1[i]);
                records += record(objcomp_status::notcomp, "Not compared",
                                  or_noname(t1->ObjParms.get(3)), "", "");
            }
        }
        // The first template still holds the last object of its side; it is emptied so that the
        // objects found only on the second side are compared against nothing.
        adm_clear_obj_values(t1);
        for (auto& c : cache) {
            if (c.paired) continue;
            refill(t2, c);
            std::string names, entries;
            // After a stop, an unpaired object may still have a partner among the rows that were
            // not reached, so it is recorded as not compared and not as missing.
            if (stopped) {
                records +=
                    record(objcomp_status::notcomp, "Not compared", "", or_noname(c.fullname), "");
                continue;
            }
            all_ok = false;
            adm_compare_one_obj(t1, t2, false, true, q.ignorecase);
            split_result(t1, names, entries);
            records += record(objcomp_status::notok, not_in1, "", or_noname(c.fullname), entries);
        }
        // Set only after the loops, because the template's state is rewritten as single objects
        // are compared. Empty means stopped, "2" that neither side had objects, "1" that each
        // object had an equal partner, and "0" the rest. Two equal pairs and one object without a
        // partner give "0".
        t1->Compare_OK = stopped ? "" : list1.empty() && list2.empty() ? "2" : all_ok ? "1" : "0";
        // The leading record end makes an empty first part. The report drops everything up to the
        // first record end, so without it the first record would be lost.
        t1->Compare_Result = std::string(1, objcomp_text::rec_end) + records;
        return records;
    } catch (const std::exception& e) {
        report_error("adm_compare_relobj_obj", e);
        return "";
    }
}

}  // namespace vyx
