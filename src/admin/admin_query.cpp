/*
 * Turns query references into SQL text and runs SQL for the admin engine. A reference is first
 * reduced to a working form, by choosing a branch or expanding a template, and resolve then looks
 * that form up in the profile queries or in the group's own tables. adm_run_query asks an
 * installed read source before it goes to the database, and adm_lookup_value is a shorthand over
 * it for a single value. Result names and rows carry an unused element 0, so column k stands at
 * index k.
 */
#include "admin/admin_query.h"

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_template.h"
#include "admin/admin_text.h"
#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/internal_query.h"
#include "exec/parm_lists.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"

namespace vyx {
namespace {

// The number is checked first because it indexes conns.
bool qsys_naming(const naming_rules& names, int dbnum) {
    return valid_dbnum(dbnum) && conns[dbnum].dbms_type == "4" && names.iseries_sys_naming;
}

// Steps 3 and 4: a working reference read as a system or admin query.
std::string resolve(const naming_rules& names, int dbnum, int dbgroup, const std::string& work,
                    const std::string& passed, bool show_def_query) {
    // The group indexes the tables below, so a bad one throws here; both callers catch this,
    // report it and hand back the reference as it was given.
    if (dbgroup < 1 || dbgroup > adm_max_groups) throw std::runtime_error("Subscript out of range");
    std::string result = passed;
    // "S12" reads entry 12 of the group's profile queries, while "7" reads entry 7 of its user
    // queries. A number out of range leaves the passed text as the result.
    if (!work.empty() && (work[0] == 'S' || work[0] == 's')) {
        const long long n = adm_round(adm_number(work.substr(1)));
        if (n >= 1 && n <= max_prof_queries)
            result = prof_queries[static_cast<size_t>(dbgroup)][static_cast<size_t>(n)].sql;
    } else {
        const long long n = adm_round(adm_number(work));
        if (n >= 1 && n <= adm_max_queries) {
            const adm_group_tables& t = adm_tables(dbgroup);
            result = t.user_queries[static_cast<size_t>(n)];
            // The main query stands in for an empty user query, and show_def_query takes it even
            // where a user query exists.
            if (result.empty() || show_def_query) result = t.main_queries[static_cast<size_t>(n)];
        }
    }
    if (qsys_naming(names, dbnum)) result = fix_qsys_names(result);
    return result;
}

// Strips the brackets and picks one of two branches: "[cond,7,S12]" gives "7" when adm_showif
// accepts cond and "S12" otherwise. The items count from 1.
std::string conditional(int dbnum, const std::string& ref) {
    const std::string inner = ref.size() >= 2 ? ref.substr(1, ref.size() - 2) : "";
    const auto items = adm_split(inner, ",", 3, adm_guard::parens, true);
    return adm_showif(dbnum, items[1]) ? items[2] : items[3];
}

}  // namespace

// A bracketed Query holding a "<" is a template, expanded against the parent of ADM_OBJ, or
// against no object when ADM_OBJ is null. Without a "<" it is a conditional. Other text goes to
// resolve unchanged.
std::string admquery::get_sql(const naming_rules& names, int dbnum, int dbgroup,
                              bool show_def_query) const {
    try {
        std::string work = Query;
        if (!Query.empty() && Query[0] == '[') {
            if (Query.find('<') == std::string::npos) {
                work = conditional(dbnum, Query);
            } else {
                work = adm_gen(names, 0, Query, ADM_OBJ ? ADM_OBJ->ParentObj : nullptr);
            }
        }
        return resolve(names, dbnum, dbgroup, work, Query, show_def_query);
    } catch (const std::exception& e) {
        report_error("adm_get_sql2", e.what(), Query);
        return Query;
    }
}

std::string adm_get_sql2(const naming_rules& names, int dbnum, int dbgroup,
                         const std::string& ref) {
    try {
        const std::string work = !ref.empty() && ref[0] == '[' ? conditional(dbnum, ref) : ref;
        return resolve(names, dbnum, dbgroup, work, ref, false);
    } catch (const std::exception& e) {
        report_error("adm_get_sql2", e.what(), ref);
        return ref;
    }
}

std::string adm_get_sql_obj(const naming_rules& names, int dbgroup, const std::string& text,
                            admobj* obj) {
    if (!obj) return text;
    if (adm_ifind(text, "ddl") == std::string::npos) return text;
    std::string work = text;
    // Expansion comes before the number is read, since a template may supply or move it; hence the
    // second search for "ddl".
    if (work.find('<') != std::string::npos) work = adm_gen(names, 0, work, obj);
    const std::size_t p = adm_ifind(work, "ddl");
    if (p == std::string::npos) return text;
    const long long n = adm_round(adm_number(work.substr(p + 3)));
    if (n < 1 || n > adm_max_ddl || dbgroup < 1 || dbgroup > adm_max_groups) return text;
    // What stood before "ddl" is kept and the rest gives way to the line: "x ddl12" becomes "x "
    // followed by entry 12.
    return work.substr(0, p) + adm_tables(dbgroup).ddl[static_cast<size_t>(n)];
}

adm_result adm_run_query(int dbnum, const std::string& sql, const std::vector<std::string>& parms,
                         status_text* status, bool keep_blanks) {
    adm_result r;
    if (adm_installed_read_source &&
        adm_installed_read_source->answer(dbnum, sql, parms, keep_blanks, r)) {
        return r;
    }
    // A marker past the values given binds the empty text.
    const statement_parm_values values(parms);
    // The query is given a pointer to values, which is therefore declared first and outlives it.
    internal_query q(dbnum, sql, no_row_limit, 1000000, status, abort_button{}, &values);
    if (!q.ok()) {
        r.error = "Query failed with: " + q.error();
        return r;
    }
    r.names.assign(1, "");
    for (int k = 1; k <= q.cols(); ++k) r.names.push_back(q.result().name(k));
    std::string err;
    // The loop ends both at the last row and on a failure; err tells the two apart after the
    // close.
    while (q.next(err) == fetch_row) {
        std::vector<std::string> row(1);
        for (int k = 1; k <= q.cols(); ++k) row.push_back(q.cell(k, !keep_blanks));
        r.rows.push_back(std::move(row));
    }
    q.close("adm_run_query");
    if (!err.empty()) {
        r.error = "Query failed with: " + err;
        return r;
    }
    r.ok = true;
    return r;
}

std::string adm_lookup_value(int dbnum, const std::string& sql,
                             const std::vector<std::string>& parms) {
    const adm_result r = adm_run_query(dbnum, sql, parms);
    // A row needs two elements to hold a first column, because element 0 is a filler. A failed
    // query, no rows and an empty value all come back as the empty text.
    if (!r.ok || r.rows.empty() || r.rows[0].size() < 2) return "";
    return r.rows[0][1];
}

}  // namespace vyx
