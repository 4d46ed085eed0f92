/*
 * Loads a monitor entry's columns and query into an editable record and writes the changes back to
 * the admin definitions. mon_cust_load takes each parameter apart into a mon_cust_row and
 * mon_cust_save builds the lines again with parm_line, so a change to one side's format needs the
 * same change on the other. shown_sql holds the query as loaded, and an edit is measured against
 * it. A default entry is not altered: its column changes go to a copy marked as the user's, and a
 * changed query goes to user_queries.
 */
#include "monitor/monitor_custom.h"

#include <cctype>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_text.h"
#include "core/conn_table.h"
#include "core/text_basics.h"

namespace vyx {

namespace {

// The query number of a reference, 0 when it is not a plain number.
int query_number(const std::string& ref) {
    // Four characters at most keep stoi in range. A reference that is itself SQL text gives 0, and
    // the callers then treat it as having no place in user_queries.
    if (ref.empty() || ref.size() > 4) return 0;
    for (char c : ref)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    const int n = std::stoi(ref);
    return n >= 1 && n <= adm_max_queries ? n : 0;
}

// Column CPU with function avg gives the source "<Q1.CPU:avg>"; without a query column the source
// is empty. The display type "t" is written "ed", and "n" is written as empty text. "nnnn" hides
// the column, as the grid fill looks at the third character.
std::string parm_line(const mon_cust_row& r) {
    std::string src;
    if (!r.query_col.empty())
        src = "<Q1." + r.query_col + (r.function.empty() ? "" : ":" + r.function) + ">";
    const std::string type = r.display_type == "c" ? "c" : r.display_type == "t" ? "ed" : "";
    return adm_build_parm_line(r.caption, r.id, src, type, "", "", "0", "0", r.data_type, "", "",
                               "", "", r.hidden ? "nnnn" : "", "", "", "", "", "", r.warn, r.crit);
}

bool number_follows(const std::string& text) {
    const std::string t = trim_blanks(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    return i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.');
}

}  // namespace

mon_cust_edit mon_cust_load(int dbnum, int dbgroup, const admobj& adm, bool show_def_query) {
    mon_cust_edit e;
    if (!adm.queries.empty()) {
        e.query_ref = adm.queries[0]->Query;
        e.query_text = adm.queries[0]->get_sql(user_naming_rules(), dbnum, dbgroup, show_def_query);
    }
    for (const auto& p : adm.Parameters) {
        mon_cust_row r;
        r.id = p->id;
        r.caption = p->parmname;
        const std::string& s = p->source;
        // "<Q1.CPU:avg>" loses its brackets, splits at the first colon and drops "Q1.", leaving
        // CPU and avg. Without a colon, substr takes the whole text as the column.
        if (s.size() >= 2 && s.front() == '<' && s.back() == '>') {
            const std::string in = s.substr(1, s.size() - 2);
            const size_t colon = in.find(':');
            r.query_col = in.substr(0, colon);
            if (r.query_col.rfind("Q1.", 0) == 0) r.query_col = r.query_col.substr(3);
            if (colon != std::string::npos) r.function = adm_strip_dquotes(in.substr(colon + 1));
        }
        r.display_type = p->parmtype == "c" ? "c" : p->parmtype == "ed" ? "t" : "n";
        r.data_type = p->datatype.empty() ? "c" : p->datatype;
        r.hidden = p->showparm == "nnnn";
        r.warn = p->warn;
        r.crit = p->crit;
        e.rows.push_back(r);
    }
    e.shown_sql = e.query_text;
    return e;
}

std::string mon_check_threshold(const std::string& list) {
    if (trim_blanks(list).empty()) return "";
    int n = 0;
    const auto items = adm_split(list, ",", 6, adm_guard::none, true, &n);
    if (n > 5) return "The threshold \"" + list + "\" has more than five conditions";
    for (int i = 1; i <= n; ++i) {
        const std::string& c = items[static_cast<size_t>(i)];
        if (c.empty()) return "The threshold \"" + list + "\" has an empty condition";
        // The two-character operators come first: with ">" tried earlier, ">=5" would be checked
        // as "=5" and refused. "<>" may be followed by any text, and a condition without an
        // operator passes as it is.
        for (const char* op : {">=", "<=", "<>", ">", "<"}) {
            const std::string o(op);
            if (c.rfind(o, 0) != 0) continue;
            if (o != "<>" && !number_follows(c.substr(o.size())))
                return "The threshold \"" + list + "\": \"" + c + "\" needs a number after " + o;
            break;
        }
    }
    return "";
}

bool mon_cust_is_custom(int dbgroup, int action_no, const std::string& query_ref) {
    if (adm_entry_ok(dbgroup, action_no) && adm_entry(dbgroup, action_no).from_user_file)
        return true;
    const int q = query_number(query_ref);
    return q > 0 && !adm_tables(dbgroup).user_queries[static_cast<size_t>(q)].empty();
}

int mon_cust_default_action(int dbgroup, int action_no) {
    if (!adm_entry_ok(dbgroup, action_no)) return 0;
    const adm_action& a = adm_entry(dbgroup, action_no);
    return a.from_user_file ? a.replaces : 0;
}

std::string mon_cust_save(int dbnum, int dbgroup, admobj& adm, const mon_cust_edit& edit,
                          bool& saved) {
    saved = false;
    const int A = adm.ActionNo;
    if (!adm_entry_ok(dbgroup, A)) return "The entry cannot be found in the admin definitions";
    // Everything is checked before anything changes.
    for (const mon_cust_row& r : edit.rows) {
        for (const std::string* t : {&r.warn, &r.crit}) {
            const std::string m = mon_check_threshold(*t);
            if (!m.empty()) return m + " (column \"" + r.caption + "\"): nothing was saved";
        }
        for (const std::string* t :
             {&r.caption, &r.id, &r.query_col, &r.function, &r.warn, &r.crit})
            if (t->find(';') != std::string::npos)
                return "\"" + *t +
                       "\" holds \";\", which the admin definitions cannot keep: "
                       "nothing was saved";
        if (trim_blanks(r.caption).empty())
            return "Every column needs a caption: nothing was saved";
    }
    // An unchanged query is let through, so one that already held ";" does not block saving the
    // columns.
    if (edit.query_text.find(';') != std::string::npos && edit.query_text != edit.shown_sql)
        return "The query holds \";\", which the admin definitions cannot keep: nothing was saved";
    adm_group_tables& g = adm_tables(dbgroup);
    const adm_action& a = adm_entry(dbgroup, A);
    int free_lines = 0;
    // Column lines, which begin with "(", count as free because they are rewritten below; other
    // lines keep their place and use up room.
    for (int j = 1; j <= adm_max_lines; ++j)
        if (a.line(j).empty() || a.line(j)[0] == '(') ++free_lines;
    if (static_cast<int>(edit.rows.size()) > free_lines)
        return "The entry \"" + a.action_name + "\" has room for " + std::to_string(free_lines) +
               " columns: nothing was saved";
    std::vector<std::string> lines;
    for (const mon_cust_row& r : edit.rows) lines.push_back(parm_line(r));
    bool lines_changed = false;
    {
        int k = 0;
        for (int j = 1; j <= a.line_count; ++j)
            if (!a.line(j).empty() && a.line(j)[0] == '(') {
                if (k >= static_cast<int>(lines.size()) ||
                    a.line(j) != lines[static_cast<size_t>(k)])
                    lines_changed = true;
                ++k;
            }
        if (k != static_cast<int>(lines.size())) lines_changed = true;
    }
    const int q = query_number(edit.query_ref);
    const bool query_changed = q > 0 && edit.query_text != edit.shown_sql;
    bool changed = false;
    if (lines_changed) {
        int T = A;
        if (!a.from_user_file) {
            if (g.action_count >= adm_max_actions)
                return "The admin definitions hold " + std::to_string(adm_max_actions) +
                       " actions: the customised entry cannot be added";
            // The copy takes the next number, and replaces points back to the default it stands
            // for.
            T = ++g.action_count;
            adm_copy_action(dbgroup, A, T);
            adm_entry(dbgroup, T).from_user_file = true;
            adm_entry(dbgroup, T).replaces = A;
        }
        adm_action& t = adm_entry(dbgroup, T);
        const int old_count = t.line_count;
        for (int j = 1; j <= adm_max_lines; ++j)
            if (!t.line(j).empty() && t.line(j)[0] == '(') t.set_line(j, "");
        int high = 0;
        size_t k = 0;
        for (int j = 1; j <= adm_max_lines && k < lines.size(); ++j)
            if (t.line(j).empty()) {
                t.set_line(j, lines[k++]);
                high = j;
            }
        t.line_count = std::max(old_count, high);
        // Edited back to the default, the user's entry is dropped. Only the last action can lower
        // action_count; an earlier one stays as a nameless entry, so later numbers hold. A copy
        // made just now leaves nothing to save, while an entry that was there before (T == A)
        // needs the file written again.
        if (adm_action_same(dbgroup, T, t.replaces, false)) {
            t.action_name.clear();
            if (T == g.action_count) --g.action_count;
            adm.ActionNo = t.replaces;
            changed = changed || T == A;
        } else {
            adm.ActionNo = T;
            changed = true;
        }
    }
    if (query_changed) {
        const std::string& def = g.main_queries[static_cast<size_t>(q)];
        // Empty means no user query, so text equal to the default removes the override.
        g.user_queries[static_cast<size_t>(q)] = edit.query_text == def ? "" : edit.query_text;
        changed = true;
    }
    if (!changed) return "";
    const std::string path = valid_dbnum(dbnum) ? conns[dbnum].usr_cfg_file : "";
    if (path.empty()) return "The connection has no user admin definition file";
    const std::string err = adm_save_info(dbgroup, path, true);
    // saved tells a written file from the earlier return of "" when nothing had changed.
    saved = err.empty();
    return err;
}

}  // namespace vyx
