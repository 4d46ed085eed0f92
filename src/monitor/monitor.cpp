/*
 * Turns a connection's admin definitions into monitor groups and grids, and times and marks their
 * refreshes. To mark new rows, the first-column texts are taken with mon_row_keys before
 * mon_fill_grid replaces them, and then handed to mon_mark_new_rows. The styles that one sets are
 * added by mon_add_recent_styles. A period goes through mon_check_period as text and
 * mon_plan_period as seconds, and mon_tick_due then counts its ticks in a counter the caller
 * keeps.
 */
#include "monitor/monitor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_text.h"
#include "admin/admin_values.h"
#include "admin/threshold_styles.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"

namespace vyx {

namespace {

int group_of(int dbnum) {
    return valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0;
}

const platform::grid_colour blue = platform::grid_colour::rgb(0, 0, 255);

bool shown_in_grid(const admparm& p) {
    return p.showparm.size() < 3 || std::tolower(static_cast<unsigned char>(p.showparm[2])) != 'n';
}

bool is_percent_cell(const platform::grid_model& g, int row, int col) {
    const platform::grid_style* s = g.style(g.cell_style(row, col));
    if (s && s->format && *s->format == percent_format) return true;
    const auto& f = g.column(col).style.format;
    return f && *f == percent_format;
}

}  // namespace

// Lower-cases the whole word first, so only the capitals set here remain: "LOCK_waits" becomes
// "Lock_Waits", and "sql activity" goes through "Sql Activity" to "SQL Activity".
std::string mon_group_caption(const std::string& word) {
    std::string out = to_lower(word);
    bool up = true;
    for (char& c : out) {
        if (up && std::isalpha(static_cast<unsigned char>(c)))
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        up = std::string_view(" _-.,()").find(c) != std::string_view::npos;
    }
    std::size_t p = 0;
    while ((p = adm_ifind(out, "sql", p)) != std::string::npos) {
        out.replace(p, 3, "SQL");
        p += 3;
    }
    return out;
}

std::vector<mon_group> mon_entry_groups(int dbnum) {
    std::vector<mon_group> groups;
    if (!conn_in_use(dbnum)) return groups;
    adm_ensure_loaded(dbnum);
    const int g = group_of(dbnum);
    for (int a : adm_get_actions_for_type(g, dbnum, "mon", mon_max_entries)) {
        const adm_action& e = adm_entry(g, a);
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const mon_group& x) { return iequals(x.word, e.menu_group); });
        if (it == groups.end()) {
            // Goes on instead of stopping: when the group list is full, later entries whose word
            // already has a group still join it.
            if (static_cast<int>(groups.size()) >= mon_max_groups) continue;
            mon_group n;
            n.word = e.menu_group;
            n.caption = mon_group_caption(e.menu_group);
            n.image = e.image.empty() ? "other" : e.image;
            groups.push_back(n);
            // push_back may have moved the vector's storage, so the iterator is taken again.
            it = groups.end() - 1;
        }
        it->entries.push_back(a);
        it->names.push_back(e.action_name);
    }
    return groups;
}

bool adm_group_has_mon(int dbnum) {
    if (!conn_in_use(dbnum)) return false;
    adm_ensure_loaded(dbnum);
    return adm_tables(group_of(dbnum)).has_monitor;
}

// A period up to 30 seconds is one timer interval. A longer one is split: 100 gives 100 / 30 + 1 =
// 4 ticks of 25 seconds. The interval is rounded to whole seconds, so the real period can differ
// slightly: 31 gives 2 ticks of 16 seconds, 32 in all.
mon_period mon_plan_period(long long secs) {
    mon_period p;
    p.period = static_cast<int>(std::clamp<long long>(secs, 5, std::numeric_limits<int>::max()));
    if (p.period > 30) {
        p.ticks = p.period / 30 + 1;
        p.interval = static_cast<int>(adm_round(static_cast<double>(p.period) / p.ticks));
    } else {
        p.ticks = 0;
        p.interval = p.period;
    }
    return p;
}

// Accepts what strtod reads to the last character, so "1e2" is 100 and "2.6" becomes 3, while
// "10s", "inf" and "nan" are refused. Zero and negative numbers pass here; mon_plan_period raises
// them to 5. secs is left alone on an error.
std::string mon_check_period(const std::string& answer, long long& secs) {
    const std::string t = trim_blanks(answer);
    char* end = nullptr;
    errno = 0;
    const double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
    if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(v))
        return "Entered value is not numeric";
    const double r = std::nearbyint(v);
    // The range is tested on the double, because converting one that does not fit the integer type
    // is undefined.
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        return "Entered value is too large: the period is at most " +
               std::to_string(std::numeric_limits<int>::max()) + " seconds";
    secs = static_cast<long long>(adm_round(v));
    return "";
}

// With ticks 0 the raised counter is at once high enough, so each call is due; with ticks 4, three
// calls return false, and the fourth returns true and starts again.
bool mon_tick_due(int& tick_count, int ticks) {
    ++tick_count;
    if (tick_count < ticks) return false;
    tick_count = 0;
    return true;
}

void mon_add_recent_styles(platform::grid_model& g) {
    add_threshold_style(g, "recent", nullptr, &blue, false);
    add_threshold_style(g, "recentp", nullptr, &blue, true);
}

std::string mon_check_errmsg(const std::string& error) {
    if (error.find("SQL1092") == std::string::npos && error.find("ORA-00942") == std::string::npos)
        return "";
    return "\r\nThe most probable cause of this error is that you do not have the authority "
           "(within your database) to display this information";
}

// Runs the query and splits its rows before the grid is touched, which is why a failing query
// leaves the old contents standing. An object without queries gives a grid without rows, or with
// sing the parameter names beside empty values.
std::string mon_fill_grid(int dbnum, int dbgroup, admobj& obj, platform::grid_model& grid,
                          bool sing, bool setup_columns, const std::string& where) {
    const bool styled = std::any_of(obj.Parameters.begin(), obj.Parameters.end(),
                                    [](auto& p) { return !p->warn.empty() || !p->crit.empty(); });
    std::vector<std::vector<std::string>> rows;
    if (!obj.queries.empty()) {
        // A Where text: the first query runs as its SQL with the text added,
        // then the reference comes back.
        admquery& q = *obj.queries[0];
        const std::string ref = q.Query;
        if (!trim_blanks(where).empty()) {
            std::string sql = q.get_sql(user_naming_rules(), dbnum, dbgroup, false);
            q.Query = insert_before_order_by(sql, where);
        }
        const std::string text =
            adm_get_subobj_from_dbs(user_catalog_rules(), dbgroup, dbnum, &obj, nullptr);
        // Put back before the failure test so that the early return keeps it too; otherwise the
        // next fill would add its Where text to a query already extended.
        q.Query = ref;
        if (text.rfind("Query failed with: ", 0) == 0) {
            std::string e = text;
            while (!e.empty() && e.back() == '\x04') e.pop_back();
            return e;
        }
        for (const std::string& r : adm_rows(text))
            rows.push_back(adm_row_fields(r, obj.parm_count()));
    }
    // Stands after the last early return, so redraw is switched on again on the way out.
    grid.set_redraw(false);
    if (setup_columns || grid.col_count() == 0) {
        grid.set_row_count(0);
        grid.remove_all_columns();
        if (sing) {
            grid.add_column("parameter", "Parameter");
            grid.add_column("value", "Value");
        } else {
            for (const auto& p : obj.Parameters) {
                const int c = grid.add_column(p->id, p->parmname);
                // A hidden parameter still gets a column, since the fill below pairs column k with
                // parameter k.
                grid.edit_column(c).hidden = !shown_in_grid(*p);
                grid.edit_column(c).read_only = true;
            }
        }
    }
    mon_setup_grid_styles(grid);
    auto field = [&](size_t r, int k) -> std::string {
        const auto& f = rows[r];
        return static_cast<size_t>(k - 1) < f.size() ? f[static_cast<size_t>(k - 1)] : "";
    };
    if (sing) {
        std::vector<int> shown;
        for (int k = 1; k <= obj.parm_count(); ++k)
            if (shown_in_grid(obj.parm(k))) shown.push_back(k);
        grid.set_row_count(static_cast<std::int32_t>(shown.size()));
        int r = 0;
        for (int k : shown) {
            ++r;
            const std::string v = rows.empty() ? "" : field(0, k);
            grid.set_cell(r, 1, obj.parm(k).parmname);
            grid.set_cell(r, 2, v);
            if (styled) grid.set_cell_style(r, 2, mon_cell_style(obj.parm(k), v));
        }
    } else {
        // Kept columns can differ in number from the object's parameters, so the smaller count
        // limits the loop.
        const int cols = std::min<int>(grid.col_count(), obj.parm_count());
        grid.set_row_count(static_cast<std::int32_t>(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r) {
            const auto row = static_cast<std::int32_t>(r + 1);
            for (int k = 1; k <= cols; ++k) {
                const std::string v = field(r, k);
                grid.set_cell(row, k, v);
                if (styled) grid.set_cell_style(row, k, mon_cell_style(obj.parm(k), v));
            }
        }
    }
    grid.set_redraw(true);
    return "";
}

std::vector<std::string> mon_row_keys(const platform::grid_model& grid) {
    std::vector<std::string> keys;
    if (grid.col_count() < 1) return keys;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r) keys.emplace_back(grid.cell(r, 1));
    return keys;
}

int mon_find_key_row(const platform::grid_model& grid, const std::string& key) {
    if (grid.row_count() < 1) return 0;
    if (grid.col_count() >= 1)
        for (std::int32_t r = 1; r <= grid.row_count(); ++r)
            if (grid.cell(r, 1) == key) return r;
    return 1;
}

// Compares by key alone: a second row with a key that was there before is not marked, nor is a row
// whose other columns changed.
int mon_mark_new_rows(platform::grid_model& grid, const std::vector<std::string>& before) {
    const std::unordered_set<std::string> old(before.begin(), before.end());
    int marked = 0;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r) {
        if (grid.col_count() >= 1 && old.count(std::string(grid.cell(r, 1)))) continue;
        ++marked;
        for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
            const std::string_view s = grid.cell_style(r, c);
            if (s.rfind("warn", 0) == 0 || s.rfind("crit", 0) == 0) continue;
            // A percent cell gets "recentp" so that the new style does not cost it its percent
            // format.
            grid.set_cell_style(r, c, is_percent_cell(grid, r, c) ? "recentp" : "recent");
        }
    }
    return marked;
}

// The columns come in the order of mon_switch_names, the order mon_switches_command also expects
// in its array.
const char* const mon_switches_query =
    "SELECT a.UOW_SW_STATE, a.STATEMENT_SW_STATE, a.TABLE_SW_STATE, a.BUFFPOOL_SW_STATE , "
    "a.LOCK_SW_STATE, a.SORT_SW_STATE FROM (select * from table(SNAPSHOT_SWITCHES(-1)) as a) a";

std::string mon_switches_command(const bool (&on)[6]) {
    std::string out = "update monitor switches using ";
    for (int i = 0; i < 6; ++i)
        out += std::string(mon_switch_names[i]) + (on[i] ? " on " : " off ");
    return out;
}

}  // namespace vyx
