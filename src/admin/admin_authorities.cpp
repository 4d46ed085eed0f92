/*
 * Lays out the authorities grid, takes edits in it, adds rows and settles it after a run. All of
 * this rests on marks kept in the grid itself: a cell's tag is its loaded value, the "alt" style
 * shows a pending change, and the "alt" row tag a changed row. Edits compare with the cell tag
 * without altering it; once the statements have run, the cells they covered take their new value
 * as the loaded one. Rows added for users or tables start with blank authorities and no marks.
 */
#include "admin/admin_authorities.h"

#include <algorithm>
#include <set>

#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

// The null and ParmOK tests come first, so parm(col) is not reached for a column without a
// parameter.
bool is_auth(const admobj* auth, int col) {
    return auth && auth->ParmOK(col) && auth->parm(col).Special_Type == "a";
}

// Brings blank and lower-case values to one form before comparing: " y " gives "Y", and an empty
// cell counts as "N".
std::string norm(std::string v) {
    v = to_upper(trim_blanks(v));
    return v.empty() ? "N" : v;
}

// The keys fill the columns that are neither "a" nor "an", from left to right. An "an" column is
// passed over without using up a key, and key columns beyond the last key stay as add_row left
// them.
void add_empty_row(platform::grid_model& grid, admobj* auth, const std::vector<std::string>& keys) {
    const int r = grid.add_row();
    grid.set_row_tag(r, "");
    size_t next = 0;
    for (int k = 1; k <= auth->parm_count() && k <= grid.col_count(); ++k) {
        const std::string& t = auth->parm(k).Special_Type;
        if (t == "an") continue;
        if (t == "a") {
            grid.set_cell(r, k, "");
            grid.set_cell_tag(r, k, "");
        } else if (next < keys.size()) {
            grid.set_cell(r, k, keys[next++]);
        }
    }
}

// Ends what the populate functions begin: they switch redrawing off before adding rows, and it
// must come on again here even when none was added.
void finish(platform::grid_model& grid) {
    grid.sort_by_column(1, platform::sort_order::ascending);
    grid.autosize_columns(1.4);
    grid.set_redraw(true);
}

}  // namespace

void adm_set_gr_auth(int dbgroup, platform::grid_model& grid, admobj* auth) {
    adm_setup_subgrid(dbgroup, grid, auth, "prop", false);
    // The layout call above runs for a null object too; only the steps that read its parameters
    // are left out.
    if (!auth) return;
    for (int k = 1; k <= auth->parm_count() && k <= grid.col_count(); ++k) {
        platform::grid_column& c = grid.edit_column(k);
        c.read_only = !is_auth(auth, k);
        if (!c.read_only) {
            c.has_dropdown = true;
            c.dropdown = {"Y", "G", "N"};
            c.width = 900;
        }
    }
    // Before any user is added the headings ("References", "Create view")
    // decide the widths: none is cut.
    grid.autosize_columns(1.4);
    // The style adm_auth_cell_edited gives a changed cell: a yellow background.
    grid.edit_style("alt").back = platform::grid_colour::rgb(255, 255, 0);
    grid.edit_appearance().editable = true;
}

bool adm_auth_cell_edited(platform::grid_model& grid, admobj* auth, int row, int col) {
    if (!is_auth(auth, col) || row < 1 || row > grid.row_count()) return true;
    const std::string loaded = norm(std::string(grid.cell_tag(row, col)));
    const std::string v = norm(std::string(grid.cell(row, col)));
    const bool ok = v == "Y" || v == "G" || v == "N";
    // A refused value falls back to the loaded one, so the cell also ends up with the "Normal"
    // style.
    const std::string now = ok ? v : loaded;
    // An "N" over nothing loaded is shown as a blank. With an empty tag, typing "n" gives now "N"
    // and loaded "N": the cell is emptied, stays "Normal" and the edit counts as accepted.
    grid.set_cell(row, col, now == "N" && grid.cell_tag(row, col).empty() ? "" : now);
    grid.set_cell_style(row, col, now == loaded ? "Normal" : "alt");
    // The row tag is only set here. Clearing it is left to adm_auth_process_results, which looks
    // at all cells of the row.
    if (now != loaded) grid.set_row_tag(row, "alt");
    return ok;
}

int adm_populate_users(int dbnum, platform::grid_model& grid, const std::string& sql, admobj* auth,
                       status_text* status) {
    if (!auth || trim_blanks(sql).empty()) return 0;
    // A failed query returns before redrawing is switched off, so the grid is left as it was.
    const adm_result r = adm_run_query(dbnum, sql, {}, status);
    if (!r.ok) {
        msgbox("Error processing: " + sql + "\r\n" + r.error);
        report_error("adm_populate_users", r.error);
        return -1;
    }
    std::set<std::string> there;
    // Filled once, from the rows present before the query's are added. A grantee the query lists
    // twice therefore gets two rows.
    for (int row = 1; row <= grid.row_count(); ++row) there.insert(std::string(grid.cell(row, 1)));
    grid.set_redraw(false);
    int added = 0;
    for (const auto& row : r.rows) {
        // The grantee is the query's second column; the first is not used. The second to fourth
        // columns, as far as they exist, become the new row's keys.
        if (row.size() < 2 || there.count(row[1])) continue;
        std::vector<std::string> keys;
        for (size_t c = 1; c < row.size() && c <= 3; ++c) keys.push_back(row[c]);
        add_empty_row(grid, auth, keys);
        ++added;
    }
    finish(grid);
    return added;
}

int adm_populate_tables(platform::grid_model& grid, const std::string& schema,
                        const std::string& name_list, admobj* auth) {
    if (!auth) return 0;
    std::set<std::pair<std::string, std::string>> there;
    for (int row = 1; row <= grid.row_count(); ++row)
        there.insert({std::string(grid.cell(row, 1)), std::string(grid.cell(row, 2))});
    grid.set_redraw(false);
    int added = 0;
    std::size_t start = 0;
    while (start < name_list.size()) {
        std::size_t end = name_list.find('\x01', start);
        // The last name counts even without its chr(1): "A", chr(1), "B" gives both A and B. The
        // next start then lies past the end, which stops the loop.
        if (end == std::string::npos) end = name_list.size();
        const std::string name = name_list.substr(start, end - start);
        start = end + 1;
        if (name.empty() || there.count({schema, name})) continue;
        // Noted at once, so a name repeated in the list gets a single row.
        there.insert({schema, name});
        add_empty_row(grid, auth, {schema, name});
        ++added;
    }
    finish(grid);
    return added;
}

std::string adm_users_query(const naming_rules& names, int dbnum, int dbgroup, int action) {
    const std::string ref = adm_get_oneparm(dbgroup, action, "userq");
    return ref.empty() ? "" : adm_get_sql2(names, dbnum, dbgroup, ref);
}

void adm_auth_process_results(platform::grid_model& grid, const std::vector<genned_sql>& stmts,
                              const std::vector<std::string>& results) {
    // One statement covers every column of its row that changed the same
    // way; a cell is accepted when every statement covering it ran.
    std::set<std::pair<int, int>> ran, failed;
    size_t i = 0;
    for (const genned_sql& s : stmts) {
        // Statements of kind "c" use up no result. With kinds "c", "x", "y" and results "OK",
        // "bad", the second statement is matched with "OK" and the third with "bad". A statement
        // beyond the end of the results counts as failed.
        if (s.kind == "c") continue;
        const bool ok = i < results.size() && results[i] == "OK";
        ++i;
        const int r = s.row_no, c = s.col_no;
        if (r < 1 || r > grid.row_count() || c < 1 || c > grid.col_count()) continue;
        const std::string was = norm(std::string(grid.cell_tag(r, c)));
        const std::string now = norm(std::string(grid.cell(r, c)));
        // Finds the cells the statement covers: from its own column rightwards, those still "alt"
        // with the same old and new value. If columns 3 and 4 went from "N" to "Y" and column 5
        // from "Y" to "G", a statement at column 3 covers 3 and 4 only.
        for (int k = c; k <= grid.col_count(); ++k) {
            if (grid.cell_style(r, k) != "alt" || norm(std::string(grid.cell_tag(r, k))) != was ||
                norm(std::string(grid.cell(r, k))) != now)
                continue;
            (ok ? ran : failed).insert({r, k});
        }
    }
    std::set<int> rows;
    // Cells are accepted only after all statements are matched, because accepting changes the very
    // styles and tags the matching reads. One failed statement keeps a cell pending, whatever the
    // others did.
    for (const auto& [r, k] : ran) {
        if (failed.count({r, k})) continue;
        grid.set_cell_style(r, k, "Normal");
        grid.set_cell_tag(r, k, std::string(grid.cell(r, k)));
        rows.insert(r);
    }
    // Only rows that had a cell accepted are looked at; one cell still "alt" keeps the row's tag.
    for (int r : rows) {
        bool pending = false;
        for (int k = 1; k <= grid.col_count(); ++k)
            if (grid.cell_style(r, k) == "alt") pending = true;
        if (!pending) grid.set_row_tag(r, "");
    }
}

}  // namespace vyx
