#include "sqltext/type_list.h"

#include <array>
#include <optional>
#include <vector>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/profile_types.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "sqltext/text_parts.h"

namespace vyx {

namespace {

bool valid_group(int group) {
    return group >= 1 && group <= max_profile_groups;
}

int type_count(int group) {
    return valid_group(group) ? std::min<int>(prof_type_count[group], max_prof_types) : 0;
}

std::string character_words(const std::string& name) {
    return replace_all(replace_all(to_lower(name), "char(", "character("), "char ", "character ");
}

// The date, time and timestamp codes in the other ODBC version's form (91
// for 9 and 9 for 91, ...); other codes as they are.
int other_date_form(int type_code) {
    if (type_code >= 9 && type_code <= 11) return type_code + 82;
    if (type_code >= 91 && type_code <= 93) return type_code - 82;
    return type_code;
}

// The first entry whose code is type_code, else the first whose code is
// its other form: a profile's type lines may give a date type either code
// while results and drivers' type lists give the older one.
const prof_type* entry_of_code(int group, int type_code) {
    for (const int code : {type_code, other_date_form(type_code)}) {
        for (int i = 1; i <= type_count(group); ++i) {
            if (prof_types[group][i].sql_type == code) return &prof_types[group][i];
        }
    }
    return nullptr;
}

// The related code tried next when a target group lacks a type.
struct substitute_row {
    int code;
    int substitute;
};

const std::array<substitute_row, 19> substitute_table{{
    {2, 3},    {4, 3},    {-5, 3},  {3, 2},   {5, 4},  {7, 8},   {8, 7},
    {9, 11},   {10, 11},  {93, 11}, {-2, -3}, {91, 9}, {92, 10}, {-99, -1},
    {-10, -1}, {-98, -4}, {-9, 12}, {-7, 5},  {-6, 5},
}};

// The template with the placeholders between its parentheses taken out:
// profiles write "varchar(n)" and "numeric(p,s)", and the length and scale
// take the placeholders' place.
std::string empty_parens(const std::string& tmpl) {
    std::string out;
    bool inside = false;
    for (char ch : tmpl) {
        if (ch == ')') inside = false;
        if (!inside) out += ch;
        if (ch == '(') inside = true;
    }
    return out;
}

int substitute_of(int code) {
    for (const substitute_row& r : substitute_table) {
        if (r.code == code) return r.substitute;
    }
    return 1;
}

// The codes of the character types (CHAR, VARCHAR, LONGVARCHAR and their
// wide forms).
bool is_character_code(int code) {
    return code == 1 || code == 12 || code == -1 || code == -8 || code == -9 || code == -10;
}

bool has_substitute(int code) {
    for (const substitute_row& r : substitute_table) {
        if (r.code == code) return true;
    }
    return false;
}

// A type name split at its parenthesis: the base is the words around it
// ("numeric" of "numeric(8,2)", "timestamp without time zone" of
// "timestamp(3) without time zone"), the parameters what is between.
struct type_parts {
    std::string base;
    std::vector<std::string> params;
};

type_parts parts_of(const std::string& type_name) {
    type_parts out;
    const std::size_t open = type_name.find('(');
    const std::size_t close = type_name.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) {
        out.base = trim_blanks(type_name);
        return out;
    }
    out.base = trim_blanks(trim_blanks(type_name.substr(0, open)) + " " +
                           trim_blanks(type_name.substr(close + 1)));
    std::string inner = type_name.substr(open + 1, close - open - 1);
    for (std::size_t from = 0;;) {
        const std::size_t comma = inner.find(',', from);
        out.params.push_back(trim_blanks(inner.substr(from, comma - from)));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

// The base name in the short spelling type lists use: the standard's
// "character varying" is "varchar", and a time type's zone words say no
// more than its type code does.
std::string short_spelling(const std::string& base) {
    std::string out = to_lower(base);
    for (const char* zone : {" without time zone", " with time zone"}) {
        if (const std::size_t at = out.find(zone); at != std::string::npos) out.erase(at);
    }
    if (out == "character varying") return "varchar";
    if (out == "character") return "char";
    return out;
}

// The entry of the group whose name without its parameter template, or
// whose plain name, is the base (any case); null when none is.
const prof_type* entry_of_base(int group, const std::string& base) {
    for (const std::string& wanted : {base, short_spelling(base)}) {
        for (int i = 1; i <= type_count(group); ++i) {
            const prof_type& t = prof_types[group][i];
            if (iequals(parts_of(t.type_name).base, wanted) || iequals(t.ddl_name, wanted))
                return &t;
        }
    }
    return nullptr;
}

// The target entry's name with the source's length and, where the type
// takes one, scale put where its template has them.
std::string with_params(const prof_type& t, const std::vector<std::string>& params) {
    if (params.empty() || params[0].empty() || !t.has_length) return t.ddl_name;
    std::string args = params[0];
    if (t.has_scale && params.size() > 1 && !params[1].empty()) args += "," + params[1];
    std::string tmpl = empty_parens(t.type_name);
    const std::size_t open = tmpl.find('(');
    if (open == std::string::npos) return t.ddl_name + "(" + args + ")";
    // The name is written as the list writes the type's name.
    if (iequals(tmpl.substr(0, t.ddl_name.size()), t.ddl_name))
        tmpl.replace(0, t.ddl_name.size(), t.ddl_name);
    return tmpl.substr(0, open + 1) + args + tmpl.substr(open + 1);
}

}  // namespace

int find_type_index(int group, const std::string& type_name) {
    const std::string reduced = remove_parens(type_name);
    for (int i = 1; i <= type_count(group); ++i) {
        if (iequals(character_words(prof_types[group][i].ddl_name), reduced)) return i;
    }
    return 0;
}

std::int16_t col_type_rev(int group, const std::string& type_name, bool keep_zero) {
    for (int i = 1; i <= type_count(group); ++i) {
        const prof_type& t = prof_types[group][i];
        if (!iequals(t.type_name, type_name)) continue;
        return t.sql_type == 0 && !keep_zero ? 1 : t.sql_type;
    }
    if (sqltext::istarts_with(type_name, "char")) return 1;
    if (sqltext::istarts_with(type_name, "timest")) return 11;
    if (debug_on) write_debug("col_type_rev", "unrecognised data type", type_name);
    return 1;
}

std::string col_type_name(int group, int type_code, bool& has_prefix) {
    if (type_code == 0 || group == 0) return "";
    if (const prof_type* t = entry_of_code(group, type_code)) {
        has_prefix = !t->literal_prefix.empty();
        return t->ddl_name;
    }
    return std::to_string(type_code);
}

bool type_needs_no_quotes(int group, const std::string& type_name) {
    int i = find_type_index(group, type_name);
    if (i == 0) return false;
    const std::string& prefix = prof_types[group][i].literal_prefix;
    return prefix.empty() || prefix == "$";
}

std::string convert_datatype(int source_group, int target_group, const std::string& type_name) {
    if (source_group == 0 || target_group == 0 || source_group == target_group) return type_name;
    const type_parts parts = parts_of(type_name);
    // A type the source's list does not know keeps its name: its code would
    // only be a guess.
    const prof_type* source = entry_of_base(source_group, parts.base);
    if (!source || source->sql_type == 0) return type_name;
    int code = source->sql_type;
    if (const prof_type* t = entry_of_code(target_group, code))
        return with_params(*t, parts.params);
    for (int attempt = 1; attempt <= 6; ++attempt) {
        // Only a character type may end as CHAR: another type without a
        // related one would change its values there, so it keeps the name
        // the source gave it.
        if (!has_substitute(code) && !is_character_code(code)) return type_name;
        code = substitute_of(code);
        if (const prof_type* t = entry_of_code(target_group, code))
            return with_params(*t, parts.params);
        if (code == 1) return "CHARACTER";
    }
    return "/*Unknown datatype*/" + type_name;
}

std::string gen_ddl_type(int dbnum, const std::string& type_name, std::int32_t length,
                         std::int16_t scale) {
    const conn_info* c = valid_dbnum(dbnum) ? &conns[dbnum] : nullptr;
    const int group = c ? c->profile_group : 0;
    const bool oracle_time = c && c->dbms_type == "O" && type_name.compare(0, 4, "TIME") == 0;
    if (length == 0 && !(scale != 0 && oracle_time)) return type_name;

    bool takes_length = length > 0;
    bool takes_scale = scale > 0;
    bool two = false;
    std::string tmpl = type_name;
    std::size_t first = 1;  // 1-based: just after the first "(" of the template
    std::size_t last = 0;   // just after its last "("
    if (int i = find_type_index(group, character_words(type_name)); i > 0) {
        const prof_type& t = prof_types[group][i];
        takes_length = t.has_length;
        takes_scale = t.has_scale;
        two = t.two_params;
        tmpl = empty_parens(t.type_name);
        std::size_t open = tmpl.find('(');
        first = open == std::string::npos ? 1 : open + 2;
        last = open == std::string::npos ? 1 : tmpl.rfind('(') + 2;
    } else if (type_name.find('(') != std::string::npos) {
        // A name that is not in the list and carries its own parameters
        // (SQLite's driver reports "VARCHAR(10)") stands as it is.
        return type_name;
    }
    if (!takes_length && !(oracle_time && takes_scale)) return type_name;
    if (first == 1) {
        tmpl += "()";
        first = tmpl.size();
    }
    const std::string head = tmpl.substr(0, first - 1);
    const std::string tail = tmpl.substr(first - 1);
    const std::string len = std::to_string(length);
    const std::string sc = std::to_string(scale);
    if (takes_scale && !takes_length && oracle_time) return head + sc + tail;
    if (two && last > first)
        return head + len + tmpl.substr(first - 1, last - first) + sc + tmpl.substr(last - 1);
    if (scale == 0) return head + len + tail;
    return head + len + (takes_scale ? std::string(",") + (decimal_comma ? " " : "") + sc : "") +
           tail;
}

}  // namespace vyx
