/*
 * Lists the objects of one kind in a grid, turns the ticked rows into statements, and unticks the
 * rows whose statement ran. The layout has to come first, because the later steps take data column
 * k for parameter k and find the tick column by its key. Rows then come either from a query built
 * for the action or from the one object handed over. Building statements writes each used row into
 * the admobj it is given, so that object ends up holding the values of the last such row. The grid
 * row kept in ref_no leads an outcome back to its tick.
 */
#include "admin/admin_list_rules.h"

#include <algorithm>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_table.h"
#include "admin/admin_values.h"
#include "admin/threshold_styles.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {

int adm_set_gr_mult(int dbgroup, platform::grid_model& grid, admobj* obj, bool ticks) {
    adm_setup_subgrid(dbgroup, grid, obj, "prop", false);
    // Columns count from 1. This runs before the tick column is added, so that column is not
    // locked with the others.
    for (int c = 1; c <= grid.col_count(); ++c) grid.edit_column(c).read_only = true;
    if (!ticks) return 0;
    const int t = grid.add_column(adm_tick_key, "");
    platform::grid_column& col = grid.edit_column(t);
    col.kind = platform::cell_kind::check_box;
    col.frozen = true;
    // Only the place on screen changes, not the index. With three parameter columns the ticks are
    // shown first but t is 4.
    col.position = 0;
    col.width = 300;
    return t;
}

int adm_tick_col(const platform::grid_model& grid) {
    return grid.find_column(adm_tick_key);
}

bool adm_row_ticked(const platform::grid_model& grid, int row) {
    const int t = adm_tick_col(grid);
    // Column 0 means the grid was laid out without ticks. Such a grid, or a row outside 1 to
    // row_count, reads as not ticked.
    if (t == 0 || row < 1 || row > grid.row_count()) return false;
    const std::string v(grid.cell(row, t));
    return v == "1" || iequals(v, "True");
}

void adm_set_tick(platform::grid_model& grid, int row, bool on) {
    const int t = adm_tick_col(grid);
    if (t != 0 && row >= 1 && row <= grid.row_count()) grid.set_cell(row, t, on ? "1" : "0");
}

adm_list_query admin_list_fill_query(const naming_rules& names, int dbnum, int dbgroup, int action,
                                     admobj* obj) {
    adm_list_query q;
    if (!obj) return q;
    std::string ref = adm_get_oneparm(dbgroup, action, "listq");
    if (ref.empty()) ref = obj->List_Query;
    const admquery* first = obj->queries.empty() ? nullptr : obj->queries[0].get();
    if (!ref.empty())
        q.sql = adm_get_sql2(names, dbnum, dbgroup, ref);
    else if (first)
        q.sql = first->get_sql(names, dbnum, dbgroup, false);
    // The extra condition goes in whichever source the text came from. Empty text is left empty,
    // because the caller takes that as the sign that there is no list query.
    if (!q.sql.empty() && !obj->passquery.empty()) insert_before_order_by(q.sql, obj->passquery);
    if (first)
        for (int k = 1; k <= 4; ++k)
            q.parms.push_back(adm_gen(names, dbnum, first->Parms.get(k), obj));
    return q;
}

int adm_pop_grid_mult(const naming_rules& names, int dbnum, int dbgroup, platform::grid_model& grid,
                      admobj* obj, const adm_list_query& query, const std::string& select_name,
                      const std::string& filter, status_text* status, bool report_errors) {
    (void)dbgroup;
    if (!obj) return 0;
    // Redrawing stays off until the rows are loaded and filtered. The catch below lets a standard
    // exception from the load still reach the call that turns it on again.
    grid.set_redraw(false);
    grid.set_row_count(0);
    const int tick = adm_tick_col(grid);
    int loaded = 0;
    // Threshold colouring when some parameter has a warning or critical value.
    const bool styled = std::any_of(obj->Parameters.begin(), obj->Parameters.end(),
                                    [](auto& p) { return !p->warn.empty() || !p->crit.empty(); });
    if (styled) mon_setup_grid_styles(grid);
    try {
        if (!query.sql.empty()) {
            const adm_result r = adm_run_query(dbnum, query.sql, query.parms, status);
            if (!r.ok) {
                if (report_errors) {
                    std::string parms;
                    // Empty values are skipped but the numbering is kept: "A", "", "C" gives
                    // "Parm1=A;Parm3=C;".
                    for (size_t k = 0; k < query.parms.size(); ++k)
                        if (!query.parms[k].empty())
                            parms += "Parm" + std::to_string(k + 1) + "=" + query.parms[k] + ";";
                    show_error("Processing error at adm_pop_grid_mult\r\n" +
                               query.sql.substr(0, 200) + "\r\n" +
                               (parms.empty() ? "" : parms + "\r\n") + r.error);
                }
            } else {
                grid.set_row_count(static_cast<std::int32_t>(r.rows.size()));
                for (const auto& row : r.rows) {
                    const adm_row current = query_row(r, row);
                    ++loaded;
                    // Stopping at the smaller of the two counts keeps k on parameter columns, so
                    // the tick column behind them is never filled from a parameter.
                    for (int k = 1; k <= obj->parm_count() && k <= grid.col_count(); ++k) {
                        adm_gen_options o;
                        o.query_no = 1;
                        o.row = &current;
                        std::string v = adm_gen(names, dbnum, obj->parm(k).source, obj, o);
                        // A value the list query does not read stays empty.
                        if (v == "Data not available") v.clear();
                        // "y" in either case and "1" become "1"; anything else, empty text
                        // included, becomes "0". The threshold style below is judged on this
                        // changed value.
                        if (grid.column(k).kind == platform::cell_kind::check_box)
                            v = iequals(v, "y") || v == "1" ? "1" : "0";
                        grid.set_cell(loaded, k, v);
                        if (styled) grid.set_cell_style(loaded, k, mon_cell_style(obj->parm(k), v));
                        // Only the second column is compared, so if several rows carry the name,
                        // each of them is ticked.
                        if (k == 2 && !select_name.empty() && iequals(v, select_name) && tick)
                            grid.set_cell(loaded, tick, "1");
                    }
                    // Rows that were not preselected get an explicit "0" in place of an empty
                    // cell.
                    if (tick && grid.cell(loaded, tick).empty()) grid.set_cell(loaded, tick, "0");
                }
            }
        }
    } catch (const std::exception& e) {
        report_error("adm_pop_grid_mult", e.what());
    }
    std::string f = filter;
    // A filter of ".emp" is applied as "emp", and a lone "." filters nothing.
    if (!f.empty() && f[0] == '.') f.erase(0, 1);
    if (!f.empty()) {
        std::int32_t shown = 0;
        do_filter(f, grid, nullptr, 1, shown);
    }
    grid.set_redraw(true);
    // The count is of the rows loaded, including those the filter has just left out.
    if (status) status->set_text(plural_text("row", loaded) + " loaded");
    return loaded;
}

int admin_list_passed_row(const naming_rules& names, int dbnum, platform::grid_model& grid,
                          admobj* obj) {
    grid.set_row_count(0);
    if (!obj || obj->ObjParms.get(2).empty()) return 0;
    const int r = grid.add_row();
    for (int k = 1; k <= obj->parm_count() && k <= grid.col_count(); ++k)
        grid.set_cell(r, k, adm_gen(names, dbnum, obj->parm(k).source, obj));
    adm_set_tick(grid, r, true);
    return 1;
}

std::vector<admin_list_choice> admin_list_choices(int dbnum, int dbgroup,
                                                  const std::string& objtype) {
    std::vector<admin_list_choice> out;
    if (objtype.empty()) return out;
    for (int n : adm_get_actions_for_type(dbgroup, dbnum, objtype, adm_max_actions)) {
        const adm_action& a = adm_entry(dbgroup, n);
        if (a.menu_group == "drop") out.push_back({n, a.action_name});
    }
    return out;
}

std::vector<genned_sql> admin_list_statements(const naming_rules& names, int dbnum,
                                              const platform::grid_model& grid, admobj* obj,
                                              const std::string& tmpl) {
    std::vector<genned_sql> out;
    if (!obj || trim_blanks(tmpl).empty()) return out;
    for (int r = 1; r <= grid.row_count(); ++r) {
        if (grid.row_hidden(r) || !adm_row_ticked(grid, r)) continue;
        for (int k = 1; k <= obj->parm_count() && k <= grid.col_count(); ++k) {
            // p refers to the object's own parameter, so the values of the row before are
            // overwritten here, before the template is expanded.
            admparm& p = obj->parm(k);
            p.value = std::string(grid.cell(r, k));
            if (p.Special_Type == "s") obj->Schema = p.value;
            if (p.Special_Type == "n") obj->Tname = p.value;
        }
        // This has to wait for the whole loop, since schema and name may come from different
        // columns. A kind without an "s" parameter keeps the Schema the object already had.
        obj->fullname = qualify_name(names, dbnum, obj->Schema, obj->Tname, true);
        std::string s = trim_blanks(adm_gen(names, dbnum, tmpl, obj));
        // One statement per row: the outcome of the run maps back to it.
        s = replace_all(s, "\x04", ";\r\n");
        if (s.empty()) continue;
        genned_sql g;
        g.text = s;
        g.kind = "m";
        // The row number is stored and not the position in the list. If rows 1, 2 and 3 are ticked
        // and 2 is hidden, the two statements carry 1 and 3.
        g.ref_no = r;
        g.row_no = r;
        out.push_back(std::move(g));
    }
    return out;
}

int admin_list_process_results(platform::grid_model& grid, const std::vector<genned_sql>& stmts,
                               const std::string& outcomes) {
    int cleared = 0;
    // Character i belongs to statement i, and the shorter of the two ends the loop. For statements
    // of rows 1, 3 and 4, the text "YN" unticks row 1 only and the result is 1.
    for (size_t i = 0; i < stmts.size() && i < outcomes.size(); ++i) {
        if (outcomes[i] != 'Y') continue;
        const int r = static_cast<int>(stmts[i].ref_no);
        // A row that was unticked in the meantime, or no longer exists, is not counted as cleared.
        if (!adm_row_ticked(grid, r)) continue;
        adm_set_tick(grid, r, false);
        ++cleared;
    }
    return cleared;
}

}  // namespace vyx
