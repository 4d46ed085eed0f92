/*
 * Converts between what the options pages show and the values and strings that are stored for
 * them. List positions are turned into values and back by parsing the list texts themselves, so
 * the texts and the numbers cannot drift apart. Typed text is checked or parsed here, and groups
 * of flags are packed into strings in which the position of a character is its meaning. The page
 * tree is one flat table whose rows name their parent by key, and lookup and headings both work
 * from it. Apart from tables built on first use, nothing is kept between calls.
 */
#include "options/option_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/options.h"
#include "core/text_basics.h"

namespace vyx {

namespace {

std::string digit(bool b) {
    return b ? "1" : "0";
}

// Inserts from the right, so the positions still to come are not shifted: 1234567 becomes
// "1234,567", then "1,234,567".
std::string with_thousands(std::int64_t n) {
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<size_t>(i), ",");
    return s;
}

}  // namespace

const std::vector<std::string>& row_limit_entries() {
    static const std::vector<std::string> e = {"50",    "200",    "500",     "1000",
                                               "10000", "100000", "No limit"};
    return e;
}

const std::vector<std::string>& col_size_entries() {
    static const std::vector<std::string> e = {"50", "200", "500", "1000", "10000", "100000"};
    return e;
}

std::int32_t row_limit_value(int index) {
    // Answered before the parse below, because the text of entry 6, "No limit", is not a number.
    // The 6 here and in row_limit_index is tied to the order of row_limit_entries.
    if (index == 6) return no_row_limit;
    const auto& e = row_limit_entries();
    if (index < 0 || index >= static_cast<int>(e.size())) return 0;
    return static_cast<std::int32_t>(val_int(e[static_cast<size_t>(index)]));
}

std::int32_t col_size_value(int index) {
    const auto& e = col_size_entries();
    // An index outside the list, such as -1 for no selection, gives the largest size, whereas
    // row_limit_value gives 0.
    if (index < 0 || index >= static_cast<int>(e.size())) return 100000;
    return static_cast<std::int32_t>(val_int(e[static_cast<size_t>(index)]));
}

int row_limit_index(std::int32_t max_rows) {
    if (max_rows == no_row_limit) return 6;
    for (int i = 0; i < 6; ++i)
        if (row_limit_value(i) == max_rows) return i;
    return -1;
}

int col_size_index(std::int32_t fetch_rows) {
    for (int i = 0; i < 6; ++i)
        if (col_size_value(i) == fetch_rows) return i;
    return -1;
}

// Rounds down to a value that can be stored, testing the largest first: 250000 becomes 100000 and
// 12000 becomes 10000. Negative limits become 0.
std::int32_t row_limit_as_stored(std::int32_t max_rows) {
    if (max_rows >= no_row_limit) return no_row_limit;
    if (max_rows >= 100000) return 100000;
    if (max_rows >= 10000) return 10000;
    return std::max(max_rows, 0);
}

// For 12000 the note reads "The current limit of 12,000 rows is kept; it is saved as 10,000
// rows."; for 300, which is stored unchanged, it ends after "kept".
std::string row_limit_note(std::int32_t max_rows) {
    if (row_limit_index(max_rows) >= 0) return "";
    std::string note = "The current limit of " + with_thousands(max_rows) + " rows is kept";
    std::int32_t stored = row_limit_as_stored(max_rows);
    if (stored != max_rows)
        note += "; it is saved as " + (stored == no_row_limit ? std::string("no limit")
                                                              : with_thousands(stored) + " rows");
    return note + ".";
}

const std::vector<std::string>& delimiter_entries() {
    static const std::vector<std::string> e = {"Semicolon", "/", "GO", "None"};
    return e;
}

// The slash flag wins over the go flag, and both win over sql_delim, which is looked at only when
// neither is set. A single space is the stored form of "None".
std::string delimiter_text(const std::string& sql_delim, bool slash, bool go) {
    if (slash) return "/";
    if (go) return "GO";
    if (sql_delim == ";") return "Semicolon";
    if (sql_delim == " ") return "None";
    return sql_delim;
}

std::string delimiter_hint(const std::string& text) {
    if (text == "/")
        return "/ at the start of a line is a delimiter commonly used in Oracle scripts";
    if (text == "GO")
        return "GO at the start of a line is a delimiter commonly used in Sybase and SQL Server "
               "scripts";
    return "";
}

delimiter_choice parse_delimiter(const std::string& text) {
    delimiter_choice c;
    // The lower-case copy serves only for the comparison; a delimiter of the user's own keeps its
    // case. For "/", "go" and "none", sql_delim stays at its default single space, which
    // delimiter_text reads back as "None" when no flag is set.
    const std::string lower = to_lower(text);
    if (lower == "semicolon")
        c.sql_delim = ";";
    else if (lower == "/")
        c.slash = true;
    else if (lower == "go")
        c.go = true;
    else if (lower != "none")
        c.sql_delim = text;
    return c;
}

std::optional<std::int64_t> whole_number(const std::string& text, std::int64_t lo,
                                         std::int64_t hi) {
    const std::string t = trim(text);
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    // The cap of 18 characters, sign included, keeps the number within 64 bits before it is
    // parsed. A sign alone fails because no digit follows it, and "12ab" fails on the first
    // letter.
    if (i >= t.size() || t.size() > 18 || t.find_first_not_of("0123456789", i) != std::string::npos)
        return std::nullopt;
    std::int64_t n = val_int(t);
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

std::string leading_number_text(const std::string& text) {
    return std::to_string(val_int(text.size() > 18 ? text.substr(0, 18) : text));
}

std::string number_message(const std::string& caption, std::int64_t lo, std::int64_t hi) {
    return caption + " must be a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi);
}

// A plain, case-sensitive search for the parts; their order and separators are not checked. "mmm"
// passes because it contains "mm", while "DD/MM/YYYY" fails.
bool valid_date_format(const std::string& format) {
    return format.find("dd") != std::string::npos && format.find("mm") != std::string::npos &&
           format.find("yyyy") != std::string::npos;
}

// Minutes are "nn", so "hh:mm:ss" is refused.
bool valid_time_format(const std::string& format) {
    return format.find("ss") != std::string::npos && format.find("nn") != std::string::npos &&
           format.find("hh") != std::string::npos;
}

// The defaults of editing_choice give "0001000": only prompt_delete is set, at the fourth place.
// Reordering the terms would change the meaning of strings already stored.
std::string encode_editing(const editing_choice& e) {
    return "0" + digit(e.delete_key) + digit(e.prompt_update) + digit(e.prompt_delete) +
           digit(e.prompt_insert) + digit(e.new_row_top) + digit(e.check_unique);
}

// The defaults of lob_choice give "0YNN".
std::string encode_lobs(const lob_choice& l) {
    auto yn = [](bool b) { return std::string(b ? "Y" : "N"); };
    return digit(l.to_files) + yn(l.blobs) + yn(l.clobs) + yn(l.long_varchar);
}

std::string encode_audit_opts(bool on, bool sepfiles, bool results, bool select) {
    return digit(on) + digit(sepfiles) + digit(results) + digit(select) + "0";
}

std::string encode_hist_options(const std::array<bool, 8>& flags) {
    std::string s;
    for (bool f : flags) s += digit(f);
    return s;
}

// The clamp keeps the width at two characters, so the indent flag stays in the fourth place: width
// 4 with both flags set gives "1041", and width 150 is stored as 99.
std::string encode_tabs(bool replace, std::int64_t width, bool indent) {
    return digit(replace) + zero_pad(std::clamp<std::int64_t>(width, 1, 99), 2) + digit(indent);
}

shown_colour shown_style_colour(std::uint32_t stored) {
    // Any value with a non-zero top byte counts as the default; its lower 24 bits are then ignored
    // and white is shown.
    if (stored < 0x1000000u) return {stored, false};
    return {0xFFFFFFu, true};
}

std::uint32_t stored_style_colour(std::uint32_t colour, bool is_default) {
    // Drops the top byte first, so that a stray one cannot mark a chosen colour as the default.
    // 0x112233 is stored as 0xFF112233 when is_default is set.
    colour &= 0xFFFFFFu;
    return is_default ? (colour | 0xFF000000u) : colour;
}

// Codes are not all one letter: "PR" begins with "P", itself a code, so a lookup has to compare
// the whole code.
const std::vector<std::pair<std::string, std::string>>& dbms_type_entries() {
    static const std::vector<std::pair<std::string, std::string>> e = {
        {"C", "CA-IDMS"},
        {"3", "DB2 z/OS"},
        {"4", "DB2 iSeries"},
        {"D", "DB2 UDB"},
        {"F", "Firebird/Interbase"},
        {"H", "HP Nonstop SQL/MX"},
        {"I", "Informix"},
        {"Z", "MaxDB / SAPDB"},
        {"A", "MS Access"},
        {"Y", "MySQL"},
        {"N", "Netezza"},
        {"O", "Oracle"},
        {"V", "Pervasive.SQL"},
        {"P", "PostgreSQL"},
        {"PR", "Progress"},
        {"RB", "RedBrick"},
        {"M", "SQL Server"},
        {"B", "SQLBase"},
        {"E", "Sybase"},
        {"S", "Sybase Anywhere"},
        {"Q", "Sybase IQ"},
        {"X", "XDB"},
    };
    return e;
}

// Each parent stands before its children, which lets a tree be built in one pass. Children need
// not follow their parent directly: "explain" comes last but belongs to "sql".
const std::vector<options_page>& options_pages() {
    static const std::vector<options_page> p = {
        {"opt", "Options", "", 30},
        {"gen", "General", "opt", 30},
        {"tabinfo", "Table Information", "gen", 40},
        {"win", "Window Behaviour", "gen", 37},
        {"unicode", "Unicode Options", "gen", 45},
        {"sql", "Run SQL", "opt", 35},
        {"synt", "Syntax Highlighting", "sql", 42},
        {"hist", "History", "sql", 46},
        {"can", "Cancel Queries", "sql", 47},
        {"stmt", "Technical Parameters", "sql", 31},
        {"disp", "Display Options", "opt", 32},
        {"lim", "Display Limits", "disp", 36},
        {"data", "Display Format", "disp", 39},
        {"lob", "LOB Options", "disp", 38},
        {"edit", "Table Editing", "opt", 44},
        {"aud", "Auditing", "opt", 41},
        {"user", "User Rights", "opt", 43},
        {"loc", "File Locations", "opt", 33},
        {"config", "Config Files", "opt", 34},
        {"explain", "Explain Plan", "sql", 48},
    };
    return p;
}

// The pointer leads into the static table, so the caller must not free it. The root's own row is
// never returned, since its key is replaced by "gen" before the search.
const options_page* find_options_page(const std::string& key) {
    const std::string k = key.empty() || key == "opt" ? "gen" : key;
    for (const auto& p : options_pages())
        if (k == p.key) return &p;
    return nullptr;
}

std::string options_page_heading(const std::string& key) {
    const options_page* p = find_options_page(key);
    if (!p) return "";
    const std::string parent = p->parent;
    // Pages directly under the root are settled here, because looking up "opt" would return "gen"
    // and put "General > " before them. "sql" gives "   Run SQL" and "tabinfo" gives "   General >
    // Table Information".
    if (parent == "opt" || parent.empty()) return "   " + std::string(p->caption);
    const options_page* up = find_options_page(parent);
    return "   " + std::string(up ? up->caption : "") + " > " + p->caption;
}

}  // namespace vyx
