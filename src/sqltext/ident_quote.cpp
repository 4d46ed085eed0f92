#include "sqltext/ident_quote.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/conn_table.h"
#include "core/conn_words.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {

namespace {

// Words quoted on a DBMS beyond the reserved words its connection reported.
struct reserved_words {
    bool (*applies)(const conn_info&);
    std::array<std::string_view, 5> words;
};

const std::array<reserved_words, 4> reserved_table{{
    {[](const conn_info& c) { return c.is_mssyb; },
     {"COUNT", "PRIMARY", "DEFAULT", "KEY", "GROUP"}},
    {[](const conn_info& c) { return c.is_db2; }, {"DEFAULT"}},
    {[](const conn_info& c) { return c.dbms_type == "A"; }, {"DATE", "DATABASE"}},
    {[](const conn_info& c) { return c.dbms_type == "H"; }, {"CLOSE", "INT"}},
}};

bool is_reserved(int dbnum, const conn_info& c, const std::string& name) {
    const std::string upper = to_upper(name);
    // PUBLIC is on the ODBC list, but every DBMS takes it bare as the
    // grantee that means all users (and PostgreSQL's default schema);
    // quoted, PostgreSQL reads a role named "PUBLIC" that does not exist.
    if (upper == "PUBLIC") return false;
    const std::vector<std::string>& words = conn_reserved_words[static_cast<std::size_t>(dbnum)];
    if (std::binary_search(words.begin(), words.end(), upper)) return true;
    for (const reserved_words& row : reserved_table) {
        if (!row.applies(c)) continue;
        for (std::string_view w : row.words) {
            if (!w.empty() && upper == w) return true;
        }
    }
    return false;
}

// An ASCII character that no DBMS takes in an unquoted name. "#" and "@"
// have rules of their own; bytes of non-ASCII characters count as letters.
bool is_special_char(unsigned char c) {
    if (c >= 0x80) return false;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return false;
    return c != '_' && c != '$' && c != '#' && c != '@';
}

bool has_special_char(const std::string& name) {
    for (unsigned char c : name) {
        if (is_special_char(c)) return true;
    }
    return name[0] == '@';
}

// The name stands wholly in the quotes: it opens with open, closes with
// close, and every close inside is doubled.
bool is_enclosed(const std::string& name, char open, char close) {
    if (name.size() < 2 || name.front() != open || name.back() != close) return false;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        if (name[i] != close) continue;
        if (i + 2 < name.size() && name[i + 1] == close) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

std::string enclose(const std::string& name, char open, char close) {
    std::string out(1, open);
    for (char c : name) {
        out += c;
        if (c == close) out += c;
    }
    out += close;
    return out;
}

// Why a name needs quoting apart from its first character and the
// always-quote option (steps that need no connection come first).
bool needs_quotes(const naming_rules& names, int dbnum, const conn_info* c, const std::string& name,
                  bool ignore_case) {
    if (has_special_char(name)) return true;
    if (!c) return false;
    if (name.find('#') != std::string::npos && c->dbms_type != "E") return true;
    if (!ignore_case) {
        if (c->ident_case == 1 && name != upper_text(name)) return true;
        if (c->ident_case == 2 && name != lower_text(name)) return true;
    }
    if (is_reserved(dbnum, *c, name)) return true;
    return names.unicode_names && holds_wide_char(name);
}

// The quotes names are enclosed in on the connection; quoting is false
// where the DBMS has none (the name is then left bare unless it cannot be).
struct name_quotes {
    char open = '"';
    char close = '"';
    bool quoting = true;
};

name_quotes quotes_of(const conn_info* c, bool plain_quotes) {
    name_quotes q;
    if (c && !plain_quotes && !c->quote_open.empty()) {
        q.open = c->quote_open[0];
        q.close = c->quote_close.empty() ? q.open : c->quote_close[0];
    }
    if (q.open == ' ') q = name_quotes{'"', '"', false};
    return q;
}

// The text inside the quotes of an enclosed name, doubled closing quotes
// made single.
std::string unenclose(const std::string& name, char close) {
    std::string out;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        out += name[i];
        if (name[i] == close) ++i;
    }
    return out;
}

// The name (not already in quotes), enclosed when it needs it.
std::string quote_bare(const naming_rules& names, int dbnum, const conn_info* c,
                       const name_quotes& q, const std::string& name, bool ignore_case) {
    if (name.empty()) return name;
    bool quote = name[0] == q.open || name[0] == '"' || (name[0] >= '0' && name[0] <= '9');
    if (!quote && !q.quoting) return name;
    if (!quote) quote = names.always_quote || needs_quotes(names, dbnum, c, name, ignore_case);
    return quote ? enclose(name, q.open, q.close) : name;
}

// One typed part, quoted where it needs it: a part typed in quotes keeps
// its case, a bare part leaves the case to the DBMS.
std::string quote_part(const naming_rules& names, int dbnum, const typed_name_part& part) {
    const conn_info* c = conn_of(dbnum);
    return quote_bare(names, dbnum, c, quotes_of(c, false), part.text, !part.quoted);
}

}  // namespace

bool holds_wide_char(const std::string& text) {
    // A UTF-8 lead byte of 0xC4 or above starts a character of code 256 or more.
    for (unsigned char c : text) {
        if (c >= 0xC4 && c != 0xFF) return true;
    }
    return false;
}

std::string quote_name(const naming_rules& names, int dbnum, const std::string& name,
                       bool ignore_case, bool plain_quotes) {
    const conn_info* c = conn_of(dbnum);
    if (c && c->dbms_type == "L" && !name.empty() && name.back() == '$')
        return enclose(name, '[', ']');
    if (name.empty()) return name;
    const name_quotes q = quotes_of(c, plain_quotes);
    // Already quoted: only when it is properly closed; a name that merely
    // starts with a quote is quoted like any other.
    if (is_enclosed(name, q.open, q.close)) return name;
    if (is_enclosed(name, '"', '"')) {
        // A DBMS that quotes names otherwise reads a text in double quotes
        // as a string (MariaDB): the name inside goes into its own quotes.
        if (q.open == '"') return name;
        return enclose(unenclose(name, '"'), q.open, q.close);
    }
    return quote_bare(names, dbnum, c, q, name, ignore_case);
}

std::string qualify_name(const naming_rules& names, int dbnum, const std::string& schema,
                         const std::string& name, bool quote_parts, const std::string& catalog,
                         bool keep_public, bool ignore_case) {
    if (name.empty()) return "";
    const conn_info* c = conn_of(dbnum);
    const std::string type = c ? c->dbms_type : "";
    std::string bare = trim_blanks(name);
    std::string owner = schema;
    if (quote_parts) {
        bare = quote_name(names, dbnum, bare, ignore_case);
        owner = quote_name(names, dbnum, owner, ignore_case);
    }
    std::string result = bare;
    if (!owner.empty()) {
        const char* sep = type == "4" && names.iseries_sys_naming ? "/" : ".";
        result = trim_blanks(owner) + (bare.empty() ? "" : sep) + bare;
        if (!keep_public && c && type == "O" && owner == "PUBLIC") result = bare;
    }
    if (catalog.empty()) return result;
    if (type == "I") return catalog + ":" + result;
    const bool keep_schema_place = schema.empty() && c && !c->schema_term.empty();
    return quote_name(names, dbnum, catalog) + (keep_schema_place ? ".." : ".") + result;
}

std::string quote_raw_name(const naming_rules& names, int dbnum, const std::string& name,
                           bool ignore_case) {
    const conn_info* c = conn_of(dbnum);
    if (c && c->dbms_type == "L" && !name.empty() && name.back() == '$')
        return enclose(name, '[', ']');
    return quote_bare(names, dbnum, c, quotes_of(c, false), name, ignore_case);
}

std::string sql_object_name(const naming_rules& names, int dbnum, const object_name& object) {
    if (object.name.empty()) return "";
    // Each part is quoted here, as the database holds it; qualify_name only
    // joins them (an enclosed catalog passes its quote_name unchanged).
    return qualify_name(names, dbnum, quote_raw_name(names, dbnum, object.schema),
                        quote_raw_name(names, dbnum, object.name), false,
                        quote_raw_name(names, dbnum, object.catalog));
}

std::string shown_object_name(const naming_rules& names, int dbnum, const object_name& object) {
    return qualify_name(names, dbnum, object.schema, object.name, false, object.catalog);
}

std::string select_all_sql(const naming_rules& names, int dbnum, const object_name& object) {
    return "Select * from " + sql_object_name(names, dbnum, object);
}

std::vector<typed_name_part> split_typed_name(int dbnum, const std::string& typed) {
    const conn_info* c = conn_of(dbnum);
    const char open = c && !c->quote_open.empty() ? c->quote_open[0] : '"';
    const char close = c && !c->quote_close.empty() ? c->quote_close[0] : open;
    std::vector<typed_name_part> parts(1);
    std::optional<char> closing;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char ch = typed[i];
        if (closing) {
            if (ch != *closing) {
                parts.back().text += ch;
            } else if (i + 1 < typed.size() && typed[i + 1] == *closing) {
                parts.back().text += ch;
                ++i;
            } else {
                closing.reset();
            }
        } else if (ch == open || ch == '"') {
            closing = ch == open ? close : '"';
            parts.back().quoted = true;
        } else if (ch == '.') {
            parts.emplace_back();
        } else if (ch != ' ' || !parts.back().quoted) {
            // A bare name keeps its inner blanks (a table "Price List"
            // typed without quotes is still that table).
            parts.back().text += ch;
        }
    }
    for (typed_name_part& part : parts)
        if (!part.quoted) part.text = trim(part.text);
    return parts;
}

bool typed_name_fits(int dbnum, const std::string& typed) {
    if (dbnum < 1 || dbnum > max_connections) return true;
    const std::size_t most = conn_max_name_len[static_cast<std::size_t>(dbnum)];
    if (most == 0) return true;
    for (const typed_name_part& part : split_typed_name(dbnum, trim(typed)))
        if (part.text.size() > most) return false;
    return true;
}

std::string quote_typed_table(const naming_rules& names, int dbnum, const std::string& typed) {
    std::vector<typed_name_part> parts = split_typed_name(dbnum, trim(typed));
    const conn_info* c = conn_of(dbnum);
    const bool has_schemas = c && !c->schema_term.empty();
    const std::string name = quote_part(names, dbnum, parts.back());
    parts.pop_back();
    std::string schema, catalog;
    if (!parts.empty()) {
        (has_schemas ? schema : catalog) = quote_part(names, dbnum, parts.back());
        parts.pop_back();
    }
    if (!parts.empty()) {
        catalog = quote_part(names, dbnum, parts.back());
        parts.pop_back();
    }
    // Parts beyond those the DBMS takes stay in front, quoted, for the DBMS
    // to refuse.
    std::string beyond;
    for (const typed_name_part& part : parts) beyond += quote_part(names, dbnum, part) + ".";
    return beyond + qualify_name(names, dbnum, schema, name, false, catalog);
}

}  // namespace vyx
