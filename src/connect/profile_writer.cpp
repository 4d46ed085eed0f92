#include "connect/profile_writer.h"

#include <algorithm>
#include <string>

#include "connect/profile_tables.h"
#include "core/files.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"

namespace vyx {
namespace {

class profile_out {
  public:
    explicit profile_out(int group) : g_(group) {}

    std::string text() {
        markers();
        menus();
        queries();
        single_lines();
        funcs_and_consts();
        return out_;
    }

  private:
    void line(const std::string& text) { out_ += text + crlf; }

    static std::string n(int value) { return std::to_string(value); }

    bool added_menu3(int m) const {
        const auto& a = prof_hdr[g_].added_menu3;
        return std::find(a.begin(), a.end(), m) != a.end();
    }
    bool added_query(int q) const {
        const auto& a = prof_hdr[g_].added_queries;
        return std::find(a.begin(), a.end(), q) != a.end();
    }

    void markers() {
        if (!prof_hdr[g_].use_parms) line("'noparms");
        if (prof_hdr[g_].use_proc_query) line("'vyxprocparms");
    }

    void menus() {
        line("menu1;" + prof_menu1_title[g_] + ";");
        for (int i = 1; i <= max_menu1_entries; ++i) {
            const prof_menu1_entry& e = prof_query_list[g_][i];
            if (e.query <= 0) continue;
            std::string l = e.caption + ";" + n(e.query) + ";" + n(e.menu_set) + ";" + e.obj_type +
                            ";" + e.schema_flag + ";";
            if (!e.showif.empty()) l += e.showif + ";";
            line(l);
        }
        line(" ");
        for (int b = 1; b <= max_menu2_blocks; ++b) {
            const prof_menu2_block& m = prof_menu2[g_][b];
            if (trim_blanks(m.title).empty()) continue;
            line("menu2;" + n(b) + ";" + m.title + ";");
            for (int i = 1; i <= max_menu2_items; ++i) {
                if (m.queries[i] <= 0) continue;
                std::string l = m.captions[i] + ";" + n(m.queries[i]) + ";";
                if (!m.obj_types[i].empty() || !m.showifs[i].empty()) l += m.obj_types[i] + ";";
                if (!m.showifs[i].empty()) l += m.showifs[i] + ";";
                line(l);
            }
            line(" ");
        }
        for (int b = 1; b <= max_menu3_blocks; ++b) menu3(b);
        for (int e = 1; e <= prof_menu4_count[g_] && e <= max_menu4_entries; ++e) {
            const prof_menu4_entry& m = prof_menu4[g_][e];
            if (m.set_no <= 0) continue;
            std::string l = "menu4;" + n(m.set_no) + ";" + n(m.query) + m.suffix + ";";
            if (!m.caption.empty()) l += m.caption + ";";
            if (m.query2 > 0) l += n(m.query2) + ";" + m.text2 + ";";
            line(l);
        }
    }

    void menu3(int b) {
        const prof_menu3_block& m = prof_menu3[g_][b];
        if (trim_blanks(m.title).empty() || added_menu3(b)) return;
        std::string head = "menu3;" + n(b) + ";" + m.title + ";";
        for (int t = 1; t <= 5; ++t)
            if (!m.obj_types[t].empty()) head += m.obj_types[t] + ";";
        if (!m.marker.empty()) head += m.marker + ";";
        line(head);
        for (int i = 1; i <= max_menu3_items; ++i) {
            if (!is_numeric_text(m.queries[i]) || std::stod(m.queries[i]) <= 0) continue;
            // Fields: caption;query;pop-up menu;object type;show-if, each
            // written up to the last one that holds something.
            std::string fields[5] = {m.captions[i], m.queries[i],
                                     m.pop_menus[i] > 0 ? n(m.pop_menus[i]) : "", m.item_types[i],
                                     m.showifs[i]};
            int last = 1;
            for (int f = 2; f < 5; ++f)
                if (!fields[f].empty()) last = f;
            std::string l;
            for (int f = 0; f <= last; ++f) l += fields[f] + ";";
            line(l);
        }
        line(" ");
    }

    void queries() {
        line(" ");
        line("queries;");
        const prof_header& hdr = prof_hdr[g_];
        for (int q = 1; q <= max_prof_queries; ++q) {
            const prof_query& query = prof_queries[g_][q];
            if (query.col_count < 1 || added_query(q)) continue;
            std::string letter = query.kind;
            if (q == hdr.key_query && letter == "M") letter = "K";
            if (letter == "O" && q == hdr.b_query) letter = "B";
            std::string l = n(q) + ";" + letter + trim_blanks(query.kind2) + ";" + query.title +
                            ";" + query.sql + ";";
            for (int c = 1; c <= query.col_count && c <= max_query_cols; ++c) {
                const prof_query_col& col = query.cols[c];
                l += col.heading + ";" + n(col.width);
                if (!col.format.empty()) {
                    const bool quote = col.format.find_first_of(";:") != std::string::npos;
                    l += ":" + (quote ? "\"" + col.format + "\"" : col.format);
                }
                l += ";";
            }
            line(l);
        }
    }

    void single_lines() {
        const prof_header& hdr = prof_hdr[g_];
        line("");
        for (int t = 1; t <= prof_type_count[g_] && t <= max_prof_types; ++t) {
            const prof_type& type = prof_types[g_][t];
            if (!type.from_profile) continue;
            std::string l = "type;" + type.type_name + ";" + (type.has_length ? "y" : "n") + ";" +
                            (type.has_scale ? "y" : "n") + ";" + n(type.sql_type);
            const std::string plain = replace_all(replace_all(type.type_name, "(", ""), ")", "");
            if (type.ddl_name != plain || type.two_params) l += ";" + type.ddl_name;
            if (type.two_params) l += ";y";
            line(l);
        }
        for (int t = 1; t <= hdr.tablist_count && t <= max_tablist_entries; ++t)
            line("tablist;" + prof_tablist[g_][t].name1 + ";" + prof_tablist[g_][t].name2 + ";");
        for (int o = 1; o <= max_prof_objs; ++o) {
            const prof_obj& obj = prof_objs[g_][o];
            if (!obj.name.empty())
                line("obj;" + obj.name + ";" + obj.code + ";" + n(obj.number) + ";");
        }
        // Cross references built by the loader from menu4 lines have no
        // first pair; the menu4 lines written above give them again.
        if (!prof_objxref[g_][1].keys[0].empty()) {
            for (int x = 1; x <= max_objxrefs; ++x) {
                const prof_objxref_entry& e = prof_objxref[g_][x];
                if (e.number <= 0) continue;
                int last = -1;
                for (int k = 0; k < objxref_pairs; ++k)
                    if (!e.keys[k].empty()) last = k;
                std::string l = "objxref;" + n(x) + ";" + n(e.number) + ";";
                for (int k = 0; k <= last; ++k)
                    l += (e.keys[k].empty() ? "" : e.keys[k] + "=" + e.values[k]) + ";";
                line(l);
            }
        }
        if (!hdr.db2advis_cmd.empty()) line("db2advis;" + hdr.db2advis_cmd + ";");
        if (!hdr.db2exfmt_cmd.empty()) line("db2exfmt;" + hdr.db2exfmt_cmd + ";");
        const std::pair<const char*, std::int16_t> roles[] = {
            {"fk", hdr.fk_query},
            {"dep", hdr.dep_query},
            {"uniq", hdr.uniq_query},
            {"explainlist", hdr.explainlist_query},
            {"explaincost", hdr.explaincost_query},
        };
        for (const auto& [role, q] : roles)
            if (q > 0) line(std::string("sysquery;") + role + ";" + n(q) + ";");
        if (!hdr.dbms_line.empty()) line("dbms;" + hdr.dbms_line);
        if (!hdr.dblist_query.empty()) line("dblist;" + hdr.dblist_query + ";");
        int last_value = 0;
        for (int v = 1; v <= max_explain_values; ++v)
            if (!hdr.explain_values[v].empty()) last_value = v;
        if (!hdr.explain_sql.empty() || last_value > 0) {
            std::string l = "explain;" + hdr.explain_sql + ";";
            for (int v = 1; v <= last_value; ++v) l += hdr.explain_values[v] + ";";
            line(l);
        }
        for (int d = 1; d <= prof_displaycol_count[g_] && d <= max_displaycols; ++d)
            line("displaycol;" + prof_displaycol[g_][d].col_a + ";" + prof_displaycol[g_][d].col_b +
                 ";");
        for (int q = 1; q <= max_prof_queries; ++q)
            if (!prof_queries[g_][q].schema_list.empty())
                line("schemalist;" + n(q) + ";" + prof_queries[g_][q].schema_list + ";");
        line("");
    }

    // Entries of one category (and exactness) share a line.
    void funcs_and_consts() {
        std::string l, key;
        for (int f = 1; f <= prof_func_count[g_] && f <= max_prof_funcs; ++f) {
            const prof_func& fn = prof_funcs[g_][f];
            const std::string k = fn.type_name + (fn.starred ? "*" : "");
            if (k != key || l.empty()) {
                if (!l.empty()) line(l);
                l = "func;" + k + ";";
                key = k;
            }
            l += fn.expr + ";" + fn.result_type + ";";
        }
        if (!l.empty()) line(l);
        line("");
        l.clear();
        key.clear();
        for (int c = 1; c <= prof_const_count[g_] && c <= max_prof_consts; ++c) {
            const prof_const& cn = prof_consts[g_][c];
            const std::string k = cn.type_name + (cn.starred ? "*" : "");
            if (k != key || l.empty()) {
                if (!l.empty()) line(l);
                l = "const;" + k + ";";
                key = k;
            }
            l += cn.value + ";";
        }
        if (!l.empty()) line(l);
    }

    int g_;
    std::string out_;
};

}  // namespace

std::string profile_text(int group) {
    if (!valid_group(group)) return "";
    return profile_out(group).text();
}

std::string write_profile(int group, const std::string& path) {
    return write_file(path, profile_text(group), new_file_for::user);
}

}  // namespace vyx
