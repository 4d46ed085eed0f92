/*
 * Reads admin definition files into tables kept per connection group, hands out their entries, and
 * writes them back. adm_ensure_loaded starts the path: adm_load_info cuts a file into lines,
 * line_fields cuts a line at its semicolons, and read_record stores the result as an action, a
 * query, a DDL text or further lines of the current action. The main file has to be read before
 * the user file, whose actions are numbered on after it. adm_save_info goes the other way and
 * picks actions by the file they came from. Group and entry numbers out of range lead to shared
 * scratch objects instead of failing.
 */
#include "admin/admin_definitions.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "admin/admin_text.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// A group's tables hold about 100,000 strings: each is made when first
// asked for, so a program run that never reads a definition file does not
// build them at start.
std::array<std::unique_ptr<adm_group_tables>, adm_max_groups + 1> groups;
std::unique_ptr<adm_group_tables> scratch_group;
adm_action scratch_action;

// Gives t its first state in place: callers may hold references into it.
// (The tables are too large to build as a temporary on the stack.)
void reset_tables(adm_group_tables& t) {
    // The fresh tables live on the heap and are moved into the existing object, so its address
    // stays the same.
    auto fresh = std::make_unique<adm_group_tables>();
    t = std::move(*fresh);
}

// The caller must have checked that g is 1 to adm_max_groups: there is no check here. Slot 0 of
// the array stays unused.
adm_group_tables& group_tables(int g) {
    auto& tables = groups[static_cast<size_t>(g)];
    if (!tables) tables = std::make_unique<adm_group_tables>();
    return *tables;
}
// Has to outlive every call, because adm_action::line returns a reference to it.
const std::string empty_text;

// The fields of one definition-file line: at most 50, each trimmed of
// blanks; fields the line does not have are empty (index 1-based).
std::vector<std::string> line_fields(const std::string& line) {
    // 51 slots make the index 1-based. "query;7;SELECT 1;" gives f[1] = "query", f[2] = "7", f[3]
    // = "SELECT 1" and empty strings from f[4] on. Text after the 50th semicolon is dropped.
    std::vector<std::string> f(51);
    std::size_t start = 0;
    for (int i = 1; i <= 50; ++i) {
        std::size_t end = line.find(';', start);
        // Without a further semicolon end is npos, and the length npos - start still reaches to
        // the end of the line.
        f[static_cast<size_t>(i)] = trim_blanks(line.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return f;
}

// The error_code overload turns a failed lookup into false instead of an exception.
bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// One record of a file in hand: what went wrong with it, "" when nothing.
struct load_state {
    adm_group_tables& t;
    int dbnum;
    bool append;
    // Action records met so far, which is also the number of the current entry. It may run past
    // adm_max_actions; read_record then drops what belongs to the surplus actions.
    int counter;
    std::string messages;
};

// For the one connection that matches both name and type, each SYSIBM in a query, in whatever
// case, becomes DB2390V6: "sysibm.systables" turns into "DB2390V6.systables". The search runs on
// the upper-case copy while the pieces are cut from text, so both must have the same byte
// positions.
std::string fix_test390(int dbnum, const std::string& text) {
    if (!valid_dbnum(dbnum)) return text;
    const conn_info& c = conns[dbnum];
    if (c.conn_name != "TEST390" || c.dbms_type != "3") return text;
    std::string out;
    const std::string upper = to_upper(text);
    std::size_t pos = 0;
    while (true) {
        std::size_t at = upper.find("SYSIBM", pos);
        if (at == std::string::npos) break;
        out += text.substr(pos, at - pos) + "DB2390V6";
        pos = at + 6;
    }
    return out + text.substr(pos);
}

// The number of a "query" or "ddl" record; throws beyond the 16-bit range.
int record_number(const std::string& field) {
    // Text that is no number counts as 0, which the range checks in read_record then ignore.
    const long long n = adm_round(adm_number(field));
    if (n > 32767 || n < -32768) throw std::runtime_error("Overflow");
    return static_cast<int>(n);
}

void read_record(load_state& s, int dbgroup, const std::vector<std::string>& f) {
    const std::string& kind = f[1];
    if (kind == "action") {
        ++s.counter;
        // The counter stays raised, so the definition lines that follow are skipped too instead of
        // landing in the last valid action.
        if (s.counter > adm_max_actions) return;
        adm_action& a = s.t.actions[static_cast<size_t>(s.counter)];
        // adm_clear_group leaves old entries in place, so the slot is emptied here. This must come
        // before the keys are set, since they go into the same entry.
        a = adm_action{};
        adm_set_action_keys(dbgroup, s.counter, f[2]);
        a.action_name = f[3];
        a.window_type = f[4];
        a.menu_group = f[5];
        // A sixth field with an equals sign in it is not taken as the condition, and show_if stays
        // empty.
        if (f[6].find('=') == std::string::npos) a.show_if = f[6];
        // Accepted with or without the prefix: "image=tab" and "tab" both give "tab".
        a.image = f[7].rfind("image=", 0) == 0 ? f[7].substr(6) : f[7];
        for (int k = 8; k <= 50; ++k) {
            if (f[static_cast<size_t>(k)].empty()) continue;
            a.lines[static_cast<size_t>(k - 8)] = f[static_cast<size_t>(k)];
            a.line_count = k - 7;
        }
        a.from_user_file = s.append;
        a.replaces = 0;
        return;
    }
    if (kind == "query") {
        const int n = record_number(f[2]);
        if (n < 1 || n > adm_max_queries) return;
        // Main and user texts of the same number are kept apart, so each can be saved to its own
        // file. max_query covers both.
        auto& texts = s.append ? s.t.user_queries : s.t.main_queries;
        texts[static_cast<size_t>(n)] = fix_test390(s.dbnum, f[3]);
        if (n > s.t.max_query) s.t.max_query = n;
        return;
    }
    if (kind == "ddl") {
        const int n = record_number(f[2]);
        if (n < 1 || n > adm_max_ddl) return;
        s.t.ddl[static_cast<size_t>(n)] = f[3];
        if (n > s.t.ddl_count) s.t.ddl_count = n;
        return;
    }
    // Accepted and ignored; without this the record would be added to the current action as
    // definition lines.
    if (kind == "define") return;
    if (s.counter > adm_max_actions) return;
    if (s.counter == 0) throw std::runtime_error("Definition line before the first action record");
    adm_action& a = s.t.actions[static_cast<size_t>(s.counter)];
    // Any other record is a run of definition lines, its first field included: "(n=A);(n=B);"
    // appends two. If the action fills up midway, the fields already appended stay.
    for (int k = 1; k <= 50; ++k) {
        const std::string& v = f[static_cast<size_t>(k)];
        if (v.empty()) continue;
        if (a.line_count >= adm_max_lines)
            throw std::runtime_error("More than " + std::to_string(adm_max_lines) +
                                     " definition lines in action " + a.action_name);
        a.lines[static_cast<size_t>(a.line_count)] = v;
        ++a.line_count;
    }
}

bool holds_semicolon(const std::string& text) {
    return text.find(';') != std::string::npos;
}

}  // namespace

const std::string& adm_action::line(int n) const {
    if (n < 1 || n > adm_max_lines) return empty_text;
    return lines[static_cast<size_t>(n - 1)];
}

// Replaces the text only; line_count is left to the caller.
void adm_action::set_line(int n, const std::string& text) {
    if (n < 1 || n > adm_max_lines) return;
    lines[static_cast<size_t>(n - 1)] = text;
}

// A number out of range gets the scratch tables, emptied anew at each call. References from
// earlier calls remain usable but see their contents wiped.
adm_group_tables& adm_tables(int g) {
    if (g < 1 || g > adm_max_groups) {
        if (scratch_group)
            reset_tables(*scratch_group);
        else
            scratch_group = std::make_unique<adm_group_tables>();
        return *scratch_group;
    }
    return group_tables(g);
}

bool adm_entry_ok(int g, int n) {
    return g >= 1 && g <= adm_max_groups && n >= 1 && n <= adm_max_actions;
}

// Like adm_tables, an entry out of range yields a scratch action that the next such call empties.
adm_action& adm_entry(int g, int n) {
    if (!adm_entry_ok(g, n)) {
        scratch_action = adm_action{};
        return scratch_action;
    }
    return group_tables(g).actions[static_cast<size_t>(n)];
}

// Blanks are removed anywhere, so "1 000" is 1000, and text after the number is ignored, so
// "12abc" is 12. What cannot be read gives 0.
double adm_number(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtod would also take "inf", "nan" and hexadecimal forms: only a
    // decimal number counts.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' ||
                       s[0] == '+' || s[0] == '.'))
        return 0;
    if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 0;
    const double v = std::strtod(begin, &end);
    // Catches a lone sign, where strtod consumes nothing, and values too large for a double such
    // as "1e999".
    if (end == begin || !std::isfinite(v)) return 0;
    return v;
}

// In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
long long adm_round(double value) {
    return static_cast<long long>(std::nearbyint(value));
}

// Sets the action count to zero without touching the entries; read_record empties each one as it
// is reused. The loaded flag is not changed.
void adm_clear_group(int dbgroup) {
    adm_group_tables& t = adm_tables(dbgroup);
    t.action_count = t.max_query = t.ddl_count = 0;
    for (auto& q : t.main_queries) q.clear();
    for (auto& q : t.user_queries) q.clear();
    for (auto& d : t.ddl) d.clear();
    t.has_monitor = false;
}

void adm_set_action_keys(int dbgroup, int entry, const std::string& key_text) {
    adm_action& a = adm_entry(dbgroup, entry);
    const auto words = adm_split(key_text, ",", 5, adm_guard::none, true);
    // The split result is 1-based, the key array 0-based.
    for (int i = 0; i < 5; ++i) a.keys[static_cast<size_t>(i)] = words[static_cast<size_t>(i + 1)];
    a.key_count = 5;
    // key_count is the number of keys before the first empty one: with two keys set the loop stops
    // at i = 3 and the count is 2. An empty first key leaves it at 5.
    for (int i = 1; i <= 5; ++i) {
        if (a.keys[static_cast<size_t>(i - 1)].empty()) {
            if (i > 1) a.key_count = i - 1;
            break;
        }
    }
    for (const auto& k : a.keys)
        if (k == "mon") adm_tables(dbgroup).has_monitor = true;
}

// Returns the messages of all lines that failed, "" when none did. Without append the group is
// cleared first, even if the file then turns out to be missing.
std::string adm_load_info(int dbgroup, const std::string& path, int dbnum, bool append) {
    adm_group_tables& t = adm_tables(dbgroup);
    write_debug("adm_load_info", std::to_string(dbnum), path);
    if (!append) adm_clear_group(dbgroup);
    // Appending numbers on from the entries present: after 120 main actions the first user action
    // is entry 121.
    load_state s{t, dbnum, append, append ? t.action_count : 0, ""};
    if (!file_exists(path)) {
        // A missing file is no error. Marking the group as loaded, here and after a failed read,
        // keeps adm_ensure_loaded from trying again at each call.
        t.loaded = true;
        return "";
    }
    read_outcome file = read_file(path);
    if (!file.ok()) {
        t.loaded = true;
        const std::string msg =
            "Error while loading admin info in file " + path + " (line number 0 Desc=" + file.error;
        show_error(msg);
        return msg;
    }
    int line_no = 0;
    std::size_t pos = 0;
    const std::string& text = file.text;
    while (pos < text.size()) {
        // Takes CR LF, a lone LF or a lone CR as one line end. Empty lines and comments are
        // counted too, so the number in a message matches the file.
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string line =
            text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (end == std::string::npos)
            pos = text.size();
        else
            pos = end +
                  ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        ++line_no;
        // An apostrophe marks a comment only in the very first column, as this test precedes the
        // trimming.
        if (!line.empty() && line[0] == '\'') continue;
        if (!line.empty() && line[0] == '\t') line.erase(0, 1);
        line = trim_blanks(line);
        if (line.empty()) continue;
        // Caught per line: a bad record is reported and the load goes on with the next.
        try {
            read_record(s, dbgroup, line_fields(line));
        } catch (const std::exception& e) {
            const std::string msg = "Error while loading admin info in file " + path +
                                    " (line number " + std::to_string(line_no) +
                                    " Desc=" + e.what() + ")";
            show_error(msg);
            s.messages += msg + crlf;
        }
    }
    // The counter may have passed the limit, while the count must stay within the entries stored.
    t.action_count = std::min(s.counter, adm_max_actions);
    t.loaded = true;
    write_debug("adm_load_info", "lines=" + std::to_string(line_no),
                "entries=" + std::to_string(s.counter), "queries=" + std::to_string(t.max_query),
                std::string("mon=") + (t.has_monitor ? "True" : "False"));
    return s.messages;
}

// Builds the whole text in memory and writes it last, so a refused save leaves the file on disk as
// it was. Returns "" on success, else the message already shown.
std::string adm_save_info(int dbgroup, const std::string& path, bool user) {
    adm_group_tables& t = adm_tables(dbgroup);
    std::string out;
    int written = 0;
    std::string refused;
    // A semicolon inside a value would be read back as a field end. Only the first offender is
    // remembered for the message.
    auto refuse = [&refused](const std::string& what, const std::string& text) {
        if (refused.empty() && holds_semicolon(text)) refused = what;
    };
    for (int i = 1; i <= t.action_count; ++i) {
        const adm_action& a = t.actions[static_cast<size_t>(i)];
        if (a.action_name.empty() || a.from_user_file != user) continue;
        // A user action that still equals the one it replaces is not written. With replaces at 0
        // there is nothing to compare, adm_action_same returns false and the action is kept.
        if (user && adm_action_same(dbgroup, i, a.replaces, false)) continue;
        std::string keys;
        for (int k = 0; k < a.key_count && k < 5; ++k) {
            if (a.keys[static_cast<size_t>(k)].empty()) continue;
            keys += (keys.empty() ? "" : ",") + a.keys[static_cast<size_t>(k)];
        }
        const std::string what = "action " + std::to_string(i) + " (" + a.action_name + ")";
        for (const std::string* f : std::initializer_list<const std::string*>{
                 &keys, &a.action_name, &a.window_type, &a.menu_group, &a.show_if, &a.image})
            refuse(what, *f);
        // The condition field is written even when empty, which keeps the image in seventh place
        // where read_record looks for it.
        out += "action;" + keys + ";" + a.action_name + ";" + a.window_type + ";" + a.menu_group +
               ";" + a.show_if + ";";
        if (!a.image.empty()) out += "image=" + a.image + ";";
        out += crlf;
        for (int j = 1; j <= a.line_count; ++j) {
            if (a.line(j).empty()) continue;
            refuse(what + " line " + std::to_string(j), a.line(j));
            out += "\t" + a.line(j) + ";" + crlf;
            ++written;
        }
    }
    out += crlf;
    if (!user) {
        for (int n = 1; n <= t.ddl_count; ++n) {
            const std::string& d = t.ddl[static_cast<size_t>(n)];
            if (d.empty()) continue;
            refuse("ddl " + std::to_string(n), d);
            out += "ddl;" + std::to_string(n) + ";" + d + ";" + crlf;
        }
        out += crlf;
        for (int n = 1; n <= t.max_query; ++n) {
            refuse("query " + std::to_string(n), t.main_queries[static_cast<size_t>(n)]);
            out += "query;" + std::to_string(n) + ";" + t.main_queries[static_cast<size_t>(n)] +
                   ";" + crlf;
        }
    } else {
        for (int n = 1; n <= t.max_query; ++n) {
            const std::string& q = t.user_queries[static_cast<size_t>(n)];
            if (q.empty()) continue;
            refuse("query " + std::to_string(n), q);
            out += "query;" + std::to_string(n) + ";" + q + ";" + crlf;
            ++written;
        }
    }
    if (!refused.empty()) {
        const std::string msg = "Error writing file " + path + crlf + "The " + refused +
                                " holds a \";\", which the file cannot keep";
        msgbox(msg);
        return msg;
    }
    // With no definition line and no query written, the user file is deleted rather than left
    // empty; adm_ensure_loaded copes with its absence.
    if (user && written == 0) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return "";
    }
    const std::string err = write_file(path, out, new_file_for::program);
    if (!err.empty()) {
        const std::string msg = "Error writing file " + path + crlf + err;
        msgbox(msg);
        return msg;
    }
    if (!user) msgbox("Admin config file saved to file " + path);
    return "";
}

// Copies the entire entry, its origin flag and its replaces number included.
void adm_copy_action(int dbgroup, int from, int to) {
    if (!adm_entry_ok(dbgroup, from) || !adm_entry_ok(dbgroup, to)) return;
    adm_entry(dbgroup, to) = adm_entry(dbgroup, from);
}

// Origin and replaces are not compared, as a user copy differs there by nature. Without all_lines,
// line j counts only where b's line j opens with a parenthesis, so swapping a and b can change the
// answer.
bool adm_action_same(int dbgroup, int a, int b, bool all_lines) {
    if (!adm_entry_ok(dbgroup, a) || !adm_entry_ok(dbgroup, b)) return false;
    const adm_action& x = adm_entry(dbgroup, a);
    const adm_action& y = adm_entry(dbgroup, b);
    if (x.keys != y.keys || x.key_count != y.key_count || x.action_name != y.action_name ||
        x.window_type != y.window_type || x.menu_group != y.menu_group || x.show_if != y.show_if ||
        x.image != y.image || x.line_count != y.line_count)
        return false;
    for (int j = 1; j <= x.line_count; ++j) {
        if ((all_lines || y.line(j).rfind('(', 0) == 0) && x.line(j) != y.line(j)) return false;
    }
    return true;
}

// Writes only what differs from the default: n "NAME", id "name", m "1" and f "2", the rest empty,
// give "(n=NAME,f=2)". An empty m or "0" adds ",m=n". The opening parenthesis is what
// adm_action_same looks for.
std::string adm_build_parm_line(const std::string& n, const std::string& id, const std::string& s,
                                const std::string& t, const std::string& v, const std::string& def,
                                const std::string& m, const std::string& ro, const std::string& d,
                                const std::string& f, const std::string& desc,
                                const std::string& form, const std::string& asql,
                                const std::string& show, const std::string& stype,
                                const std::string& showif, const std::string& en,
                                const std::string& alten, const std::string& comp,
                                const std::string& warn, const std::string& crit) {
    // Commas separate the parts of the line, so those inside these free texts are masked: "a,b"
    // becomes "a<c>b".
    auto commas = [](const std::string& x) { return replace_all(x, ",", "<c>"); };
    std::string out = "(n=" + n;
    if (!id.empty() && !iequals(id, n)) out += ",id=" + id;
    if (!s.empty()) out += ",s=" + s;
    if (!t.empty()) out += ",t=" + t;
    if (!v.empty()) out += ",v=" + v;
    if (!def.empty()) out += ",def=" + def;
    if (m == "0" || m.empty()) out += ",m=n";
    if (!ro.empty() && ro != "0") out += ",ro=y";
    if (!d.empty() && d != "c") out += ",d=" + d;
    const long long tab = adm_round(adm_number(f));
    if (tab > 1) out += ",f=" + std::to_string(tab);
    if (!desc.empty()) out += ",desc=" + commas(desc);
    if (!form.empty()) out += ",form=" + commas(form);
    if (!asql.empty()) out += ",asql=" + commas(asql);
    if (!show.empty() && show != "yyyy") out += ",show=" + (show == "n" ? "nnnn" : show);
    if (!stype.empty()) out += ",stype=" + stype;
    if (!showif.empty()) out += ",showif=" + showif;
    if (!en.empty()) out += ",en=" + en;
    if (!alten.empty()) out += ",alten=" + alten;
    if (!comp.empty() && comp != "y") out += ",comp=" + comp;
    if (!warn.empty()) out += ",warn=\"" + warn + "\"";
    if (!crit.empty()) out += ",crit=\"" + crit + "\"";
    return out + ")";
}

void adm_ensure_loaded(int dbnum) {
    if (!valid_dbnum(dbnum)) return;
    const conn_info& c = conns[dbnum];
    const int g = c.profile_group;
    // Connections of one group share its tables, so the first one to get here supplies the files.
    // The range test must come first, since adm_tables would answer with scratch tables.
    if (g < 1 || g > adm_max_groups || adm_tables(g).loaded) return;
    // Main file first: its load clears the group, and the user file needs its action count to
    // number on.
    adm_load_info(g, c.adm_cfg_file, dbnum, false);
    if (!c.usr_cfg_file.empty() && file_exists(c.usr_cfg_file))
        adm_load_info(g, c.usr_cfg_file, dbnum, true);
}

// Resets in place, so references held elsewhere stay valid; groups not yet made are skipped.
void adm_reset_groups() {
    for (auto& tables : groups)
        if (tables) reset_tables(*tables);
}

// Only marks the group as unloaded. Its old contents can still be read until adm_ensure_loaded
// loads it again.
void adm_group_reset(int dbgroup, bool is_default) {
    if (dbgroup < 1 || dbgroup > adm_max_groups) return;
    adm_group_tables& t = adm_tables(dbgroup);
    t.loaded = false;
    t.uses_default_file = is_default;
}

// Returns the names of the files actually written. One that cannot be read or written is passed
// over without a message.
std::vector<std::string> adm_copy_shipped_files(const std::string& data_dir,
                                                const std::string& profile_folder) {
    std::vector<std::string> copied;
    std::error_code ec;
    const std::filesystem::path from = std::filesystem::path(data_dir) / "cfg";
    if (profile_folder.empty() || !std::filesystem::is_directory(from, ec)) return copied;
    std::filesystem::create_directories(profile_folder, ec);
    for (const auto& e : std::filesystem::directory_iterator(from, ec)) {
        const std::string name = e.path().filename().string();
        // 8 is the length of "_adm.cfg"; the size test keeps the subtraction from wrapping around
        // on shorter names.
        if (name.size() < 8 || name.substr(name.size() - 8) != "_adm.cfg") continue;
        const std::filesystem::path to = std::filesystem::path(profile_folder) / name;
        // A file already in the profile folder is kept, so changes made there survive.
        if (std::filesystem::exists(to, ec)) continue;
        read_outcome r = read_file(e.path().string(), 0, false);
        if (!r.ok()) continue;
        if (write_file(to.string(), r.text, new_file_for::program).empty()) copied.push_back(name);
    }
    return copied;
}

}  // namespace vyx
