/*
 * Turns the places of a query's table boxes into one comment line at the head of the saved text
 * and back again, and saves the builder's query file with that line. get_tabpos writes the line
 * from the model's boxes. On loading, take_queryinfo_line cuts it off the SQL, and set_tabpos
 * spreads the items over the model's tabpos slots. Both ways of saving go through query_write and
 * bring the query_file_state up to date only after the write has succeeded.
 */
#include "qbuilder/qb_tabpos.h"

#include <cmath>
#include <cstdlib>

#include "core/file_names.h"
#include "core/host.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/query_files.h"
#include "qbuilder/qb_model.h"

namespace vyx {
namespace {

// The default position of slot k.
tabpos_rec default_tabpos(int k) {
    static const int left[] = {10000, 2500, 5000, 100, 7500, 2500, 5000, 100, 7500, 10000};
    static const int top[] = {3000, 100, 100, 100, 100, 3000, 3000, 3000, 3000, 100};
    tabpos_rec p;
    const int r = k % 10;
    // The ten places repeat for higher slots, moved down and right so that a box does not fully
    // cover the earlier one: slot 2 stands at left 5000, top 100, slot 12 (r 2, shift 120) at left
    // 5120, top 220.
    const int shift = k > 10 ? 10 * k : 0;
    p.left = static_cast<std::int16_t>(left[r] + shift);
    p.top = static_cast<std::int16_t>(top[r] + shift);
    p.height = 2500;
    p.width = 2000;
    return p;
}

// The piece's leading number rounded half to even; false when it does not
// fit 16 bits. A piece that does not begin with a number gives 0.
bool leading_number(const std::string& piece, std::int16_t& out) {
    char* end = nullptr;
    double v = std::strtod(piece.c_str(), &end);
    if (end == piece.c_str()) v = 0;
    v = std::nearbyint(v);
    // The range test is negated so that NaN, which strtod can read from text, fails it too.
    if (!(v >= -32768 && v <= 32767)) return false;
    out = static_cast<std::int16_t>(v);
    return true;
}

}  // namespace

std::string get_tabpos(const query_model& m) {
    if (!m.opt.optsql_savepos) return "";
    std::string line = queryinfo_header;
    for (int k = 1; k <= m.tabs_count; ++k) {
        const qb_table_rec& t = m.tabs[at(k)];
        line += "," + std::to_string(t.box_top) + ":" + std::to_string(t.box_left) + ":" +
                std::to_string(t.box_width) + ":" + std::to_string(t.box_height);
    }
    return line + crlf;
}

void set_tabpos(query_model& m, const std::string& text) {
    m.tabpos.assign(at(m.max_tables()) + 1, tabpos_rec{});
    for (int k = 1; k <= m.max_tables(); ++k) m.tabpos[at(k)] = default_tabpos(k);
    std::string t = text;
    // What follows the header starts with the comma of the first item; left in, it would put an
    // empty item before slot 1.
    if (!t.empty() && t[0] == ',') t.erase(0, 1);
    if (t.empty()) return;
    const std::vector<std::string> items = splitup_line(t, ",", true, true);
    for (int k = 1; k <= static_cast<int>(items.size()) && k <= m.max_tables(); ++k) {
        tabpos_rec& p = m.tabpos[at(k)];
        std::int16_t* fields[] = {&p.top, &p.left, &p.width, &p.height};
        std::string rest = items[at(k - 1)];
        for (std::int16_t* f : fields) {
            const std::size_t colon = rest.find(':');
            const std::string piece = trim_blanks(rest.substr(0, colon));
            // An empty piece before a colon counts as 0, but a value missing at the end keeps its
            // default: "100:200" sets top and left and leaves width and height alone.
            if (!piece.empty() || colon != std::string::npos) {
                std::int16_t v = 0;
                if (leading_number(piece, v)) *f = v;
            }
            if (colon == std::string::npos) break;
            rest = rest.substr(colon + 1);
        }
        // Set even when some values kept their defaults; the window then takes the box size from
        // here and not from the options.
        p.given = true;
    }
}

std::string take_queryinfo_line(std::string& sql) {
    const std::string text = trim_blanks(sql);
    if (text.compare(0, queryinfo_header.size(), queryinfo_header) != 0) return "";
    const std::size_t eol = text.find('\n');
    std::string line =
        text.substr(queryinfo_header.size(),
                    eol == std::string::npos ? std::string::npos : eol - queryinfo_header.size());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    sql = eol == std::string::npos ? "" : text.substr(eol + 1);
    return line;
}

bool sql_query_save(const query_model& m, query_file_state& f, const std::string& path,
                    const std::string& sql, bool show_msg) {
    std::string when;
    if (!query_write(path, when, get_tabpos(m) + sql, &f.parms, false, show_msg && show_saved_msg))
        return false;
    f.sql_modified = false;
    f.query_sql = sql;
    f.querytime = when;
    return true;
}

bool check_file_save(const query_model& m, query_file_state& f, const std::string& sql) {
    if (f.queryname.empty() || !f.sql_modified) return false;
    const msg_answer a =
        ask("Do you want to save your changes to query " + query_name_from_file(f.queryname) + "?",
            msg_buttons::yes_no_cancel, msg_answer::cancel);
    if (a == msg_answer::cancel) return true;
    if (a == msg_answer::no) return false;
    std::string when;
    if (query_write(f.queryname, when, get_tabpos(m) + sql, &f.parms, false, true)) {
        f.query_sql = sql;
        f.sql_modified = false;
        f.querytime = when;
    }
    return false;
}

}  // namespace vyx
