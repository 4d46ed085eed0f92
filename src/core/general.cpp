/*
 * Small lookups and conversions shared by the rest of the program. Those that take a connection
 * number go through one bounds-checked accessor to the shared connection table and fall back to an
 * empty or neutral result when there is no such connection. Others translate delimiter words, read
 * query files, format the current time or fill a history entry. State kept here is small: the last
 * history key and the help file path, which set_help_file has to fill before it is of use.
 */
#include "core/general.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "core/conn_table.h"
#include "core/date_format.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/history_entry.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/options.h"
#include "core/profile_objects.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "platform/system.h"

namespace vyx {
namespace {

// Gives null for an invalid number, so callers must test the result before using it. The pointer
// refers into conns itself, not to a copy.
const conn_info* conn(int dbnum) {
    return valid_dbnum(dbnum) ? &conns[static_cast<std::size_t>(dbnum)] : nullptr;
}

// The order matters: delim_to_word searches the first four entries and no others, so new words
// belong after "semi".
const std::array<std::pair<const char*, const char*>, 12> delimiter_words = {{
    {"squote", "'"},
    {"dquote", "\""},
    {"comma", ","},
    {"semi", ";"},
    {"none", ""},
    {"lbrak", "("},
    {"rbrak", ")"},
    {"colon", ":"},
    {"dot", "."},
    {"lf", "\n"},
    {"crlf", "\r\n"},
    {"tab", "\t"},
}};

// The value that starts at pos of a connection string, up to the next ";";
// a braced value runs to its closing brace.
std::string attribute_value(const std::string& s, std::size_t pos) {
    if (pos < s.size() && s[pos] == '{') {
        std::string v;
        for (std::size_t i = pos + 1; i < s.size(); ++i) {
            if (s[i] == '}') {
                // A doubled closing brace stands for one literal brace. From "{a}}b};X=1" the loop
                // takes a, then one brace for the pair, then b, and stops at the single brace,
                // giving "a}b".
                if (i + 1 < s.size() && s[i + 1] == '}') {
                    v += '}';
                    ++i;
                    continue;
                }
                return v;
            }
            v += s[i];
        }
        // With no closing brace, everything after the opening one is the value.
        return v;
    }
    std::size_t end = s.find(';', pos);
    return s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

}  // namespace

std::string txn_capable_name(std::int16_t code) {
    static const std::array<const char*, 5> names = {"None", "DML", "ALL", "DDL_Commit",
                                                     "DDL_Ignore"};
    // Both bounds are tested because the code is signed: -1 or 5 comes back as its decimal text
    // instead of indexing outside the array.
    if (code >= 0 && code < static_cast<std::int16_t>(names.size()))
        return names[static_cast<std::size_t>(code)];
    return std::to_string(code);
}

std::string get_dbms_code(int dbnum) {
    const conn_info* c = conn(dbnum);
    return c ? c->dbms_type : "";
}

std::string get_dbalias(int dbnum) {
    const conn_info* c = conn(dbnum);
    if (!c) return "";
    std::string alias;
    if (c->conn_str_out.find("DBALIAS=") != std::string::npos) {
        // The 8 is the length of "DBALIAS=". From "DBALIAS=A;DBALIAS=B;" the last one is taken and
        // cut at its semicolon, giving "B".
        const std::string after = c->conn_str_out.substr(c->conn_str_out.rfind("DBALIAS=") + 8);
        alias = after.substr(0, after.find(';'));
    }
    return alias.empty() ? c->dsn : alias;
}

std::string get_conn_option(int dbnum, const std::string& key) {
    const conn_info* c = conn(dbnum);
    if (!c || key.empty()) return "";
    std::size_t p = irfind(c->conn_str_out, key + "=");
    if (p == std::string::npos) return "";
    // Braces are resolved first by attribute_value, then one pair of double quotes is taken off
    // what remains.
    return strip_enclosing(attribute_value(c->conn_str_out, p + key.size() + 1), '"');
}

std::string adm_plural(const std::string& word) {
    std::string w = lower_text(word);
    // "alias" is tested before the general rule for a final "s", which would leave it unchanged.
    // So "index" gives "indexes", "alias" gives "aliases" and "rows" stays. An empty word would
    // become "s", which is why get_type_name checks for an empty name first.
    if (w == "alias" || (!w.empty() && w.back() == 'x')) return w + "es";
    if (!w.empty() && w.back() == 's') return w;
    return w + "s";
}

std::string get_type_name(int group, const std::string& code, bool plural) {
    if (group < 1 || group > max_profile_groups) return "";
    std::string name;
    // Entries are numbered from 1. The loop runs on after a match, so a later entry with the same
    // code replaces the earlier name.
    for (std::size_t i = 1; i <= max_prof_objs; ++i) {
        const prof_obj& o = prof_objs[static_cast<std::size_t>(group)][i];
        if (iequals_text(o.code, code)) name = o.name;
    }
    return plural && !name.empty() ? adm_plural(name) : name;
}

std::string read_query_file(const std::string& path, std::string& error, parm_rows* header) {
    error.clear();
    read_outcome r = read_file(path, 0, true);
    // On this path header is left untouched, so a caller must look at error before trusting its
    // contents.
    if (r.aborted) {
        error = r.error;
        return "";
    }
    parm_rows read_header;
    // Without the hook the text is returned whole and header receives an empty set of rows.
    std::string text =
        hooks().query_strip_parms ? hooks().query_strip_parms(r.text, read_header) : r.text;
    if (header) *header = std::move(read_header);
    // Covers a file that is empty as well as one with nothing left once the parameter lines are
    // gone.
    if (text.empty()) error = "Query " + path + " can not be found";
    return text;
}

std::string get_current_dir() {
    std::error_code ec;
    // The error_code form reports a failed lookup through ec instead of throwing, for example when
    // the directory has been removed.
    std::string d = std::filesystem::current_path(ec).string();
    return ec ? "" : d;
}

std::string get_env_var(const std::string& name) {
    const char* v = name.empty() ? nullptr : std::getenv(name.c_str());
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return v ? v : "";
}

std::string get_host_name() {
    return trim_blanks(platform::host_name());
}

std::string get_current_datetime(int dbnum, const std::string& kind,
                                 const std::string& custom_format) {
    try {
        std::string dfmt = date_format, tfmt = time_format, sep = " ";
        if (dbnum >= 1) {
            const conn_info* c = conn(dbnum);
            // Caught at the end of this function, so the caller sees "?" and not an exception.
            if (!c) throw std::out_of_range("Subscript out of range");
            dfmt = c->date_fmt;
            tfmt = c->time_fmt;
            sep = c->datetime_sep;
        }
        // The clock is read once, so in kind "s" the date and the time belong to the same moment
        // even around midnight.
        const date_parts now_parts = local_parts(now());
        const std::string k = to_lower(kind);
        if (k == "d") return format_date_parts(now_parts, dfmt);
        if (k == "t") return format_date_parts(now_parts, tfmt);
        if (k == "s")
            return format_date_parts(now_parts, dfmt) + sep + format_date_parts(now_parts, tfmt);
        if (k == "df") return format_date_parts(now_parts, custom_format);
        return "?";
    } catch (const std::exception& e) {
        if (debug_on) write_debug("get_current_datetime", kind, custom_format, e.what());
        return "?";
    }
}

std::string add_owner(int dbnum, const std::string& name, const std::string& owner) {
    if (name.empty()) return "";
    if (owner.empty()) return name;
    // An invalid connection has an empty dbms code and so gets the dot: owner "joe" and name "t1"
    // give "joe.t1", or "joe:t1" when the code is "I".
    return owner + (get_dbms_code(dbnum) == "I" ? ":" : ".") + name;
}

std::string delim_from_word(const std::string& word) {
    const std::string w = to_lower(word);
    for (const auto& [name, value] : delimiter_words)
        if (w == name) return value;
    // Returns the word as it was passed, not the lowered copy, so a custom delimiter keeps its
    // case.
    return word;
}

std::string delim_to_word(const std::string& delimiter) {
    // Stops before "none", whose value is empty, so an empty delimiter is returned as it is; so
    // are tabs and line ends.
    for (std::size_t i = 0; i < 4; ++i)
        if (delimiter == delimiter_words[i].second) return delimiter_words[i].first;
    return delimiter;
}

std::string strip_literal_quotes(int dbnum, std::int16_t sql_type, const std::string& text,
                                 bool& stripped) {
    const bool access_date = get_dbms_code(dbnum) == "A" && sql_type >= 9 && sql_type <= 11;
    return strip_enclosing(text, access_date ? '#' : '\'', stripped);
}

void hist_new_entry(sql_hist_entry& e, int dbnum, const std::string& sql, const std::string& query,
                    const std::string& querytime) {
    const conn_info* c = conn(dbnum);
    // The entry keeps its old contents in this case, including its key.
    if (!c) return;
    // The key identifies the entry: it must rise even for two statements
    // started within the same millisecond.
    static std::int64_t last_key = 0;
    std::int64_t key = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // If the last key was 5000 and the clock still reads 5000, this entry gets 5001 and the next
    // one 5002. The steady clock does not go back when the system time is changed, but its
    // starting point is arbitrary, so the key cannot be read as a date; run_time holds that.
    if (key <= last_key) key = last_key + 1;
    last_key = key;
    e.sql = trim_blanks(sql);
    e.run_time = now();
    e.result.clear();
    e.elapsed.clear();
    e.saved.clear();
    e.expl.clear();
    e.database = c->conn_name;
    e.query = query;
    e.querytime = querytime;
    e.key = std::to_string(key);
}

std::string excel_quit() {
    return "";
}

void warn_query_changed() {
    msgbox(
        "Warning: your query has changed since you opened it.\r\nYou may wish to save it under a "
        "different name, or use File>ReOpen Query to get the most recent version of the query",
        msg_icon::information);
}

void set_help_file(const std::string& data_dir) {
    help_file = data_dir + "/help/index.html";
}

std::string help_topic_page(std::int32_t topic) {
    // The topic numbers the windows ask for, and where their help is.
    static const std::pair<std::int32_t, const char*> topics[] = {
        {0, "windows.html#data-display"},  {1, "index.html#quick-start"},
        {4, "windows.html#sign-on"},       {6, "windows.html#sql-window"},
        {8, "windows.html#query-files"},   {23, "index.html#whats-new"},
        {27, "windows.html#data-display"}, {44, "windows.html#data-display"},
        {66, "windows.html#history"},      {96, "windows.html#toolbars"},
        {105, "windows.html#cancel"},      {201, "windows.html#qb-gui"},
        {202, "windows.html#qb-tables"},   {203, "windows.html#qb-columns"},
        {204, "windows.html#qb-where"},    {205, "windows.html#qb-options"},
        {270, "windows.html#passwords"},
    };
    // A number that is not in the table, such as 2, falls through to the start page without an
    // anchor.
    for (const auto& [number, page] : topics)
        if (number == topic) return page;
    return "index.html";
}

}  // namespace vyx
