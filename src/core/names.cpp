/*
 * Rewrites the letter case of names, takes quotes off them, splits them into parts and points
 * catalog queries at another database. The case functions depend on their text alone, while the
 * others look up the connection's quotes and type in the shared conns table through slot.
 * split_qualified_name first cuts the name with its quotes still on, using find_name_dot to pass
 * over dots inside quotes, then settles the case, and takes the quotes off last.
 */
#include "core/names.h"

#include "core/column_functions.h"
#include "core/conn_table.h"
#include "core/hooks.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {
namespace {

// True also for a character without case, such as a blank, which passes same_lower as well.
bool same_upper(char32_t c) {
    return upper_char(c) == c;
}
bool same_lower(char32_t c) {
    return lower_char(c) == c;
}

std::u32string capitalised_words(const std::u32string& lowered) {
    static const std::u32string breaks = U" _-.,()";
    std::u32string s = lowered;
    // Looks at the character before each one, so "order_id" gives "Order_Id".
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i == 0 || breaks.find(s[i - 1]) != std::u32string::npos) s[i] = upper_char(s[i]);
    return s;
}

std::u32string upper_with_underscores(std::u32string s) {
    for (auto& c : s)
        if (c == U' ') c = U'_';
    std::u32string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && s[i] != U'_' && s[i - 1] != U'_' && same_upper(s[i]) && same_lower(s[i - 1]))
            out += U'_';
        out += upper_char(s[i]);
    }
    return out;
}

std::u32string camel_case(const std::u32string& s, const std::string& text) {
    const bool separated = s.find_first_of(U" _") != std::u32string::npos;
    // A mixed-case name without separators, such as "CustomerId", counts as CamelCase already;
    // lowering the rest of it would give "Customerid". "CUSTOMER_ID" goes on to the loop and gives
    // "CustomerId".
    if (!separated && is_mixed_case(text)) return s;
    std::u32string out;
    bool raise = true;
    for (char32_t c : s) {
        if (c == U' ' || c == U'_') {
            raise = true;
            continue;
        }
        out += raise ? upper_char(c) : lower_char(c);
        raise = false;
    }
    return out;
}

std::u32string words_with_blanks(std::u32string s) {
    for (auto& c : s)
        if (c == U'_') c = U' ';
    std::u32string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (i == 0) {
            out += upper_char(c);
        } else if (s[i - 1] == U' ') {
            out += upper_char(c);
        } else if (same_upper(c) && same_lower(s[i - 1])) {
            // A blank after a small letter also gets here, because it passes both case tests;
            // without this check it would be written twice.
            if (c != U' ') out += U' ';
            out += upper_char(c);
        } else {
            out += lower_char(c);
        }
    }
    return out;
}

bool starts_with(const std::string& s, const std::string& prefix) {
    // An empty prefix never matches, so a connection without identifier quotes does not make every
    // name look quoted.
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& s, const std::string& suffix) {
    // The size is tested first because the subtraction in the compare would wrap round for a text
    // shorter than the suffix.
    return !suffix.empty() && s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The connection's entry in conns, or null when dbnum is not valid; callers must be ready for
// null.
const conn_info* slot(int dbnum) {
    return valid_dbnum(dbnum) ? &conns[static_cast<std::size_t>(dbnum)] : nullptr;
}

std::string without_double_quotes(const std::string& s) {
    return replace_all(s, "\"", "");
}

std::string quoted_db_name(int dbnum, const std::string& name) {
    return hooks().quote_name ? hooks().quote_name(dbnum, name) : name;
}

// Every occurrence of from (any case) replaced by to.
std::string replace_all_ci(const std::string& text, const std::string& from,
                           const std::string& to) {
    std::string out;
    std::size_t pos = 0;
    // The search goes on in the original text after each match, never in what was put in, so a
    // replacement that contains from, as in qualify_system_query, does not repeat without end.
    for (std::size_t p = ifind(text, from, 0); p != std::string::npos; p = ifind(text, from, pos)) {
        out.append(text, pos, p - pos);
        out += to;
        pos = p + from.size();
    }
    return out + text.substr(pos);
}

}  // namespace

std::string change_case(const std::string& text, int mode) {
    switch (mode) {
        case 0:
            return text;
        case 1:
            return lower_text(text);
        case 2:
            return upper_text(text);
        case 3:
            // The replacement also works inside a word: "mysql" becomes "Mysql", then "MySQL".
            return replace_all_ci(from_u32(capitalised_words(to_u32(lower_text(text)))), "sql",
                                  "SQL");
        case 4:
            // The text is widened to UTF-32 so that the neighbour tests see whole characters and
            // not the bytes of one.
            return from_u32(upper_with_underscores(to_u32(text)));
        case 5:
            return from_u32(camel_case(to_u32(text), text));
        case 6:
            return from_u32(words_with_blanks(to_u32(text)));
        default:
            return "";
    }
}

bool is_lcase_text(const std::string& text) {
    return text == lower_text(text);
}
bool is_ucase_text(const std::string& text) {
    return text == upper_text(text);
}
bool is_mixed_case(const std::string& text) {
    // A text without letters equals both its forms, so it is not mixed.
    return !is_lcase_text(text) && !is_ucase_text(text);
}

std::string make_page_name(const std::string& text) {
    return translate_chars(lower_text(text), " &", "__");
}

std::string strip_ident_quotes(int dbnum, const std::string& text) {
    const conn_info* c = slot(dbnum);
    std::string s = text;
    if (s.empty()) return s;
    // The connection's own quote is tried first, as it may be longer than one character; a plain
    // double quote is the fallback.
    if ((c && starts_with(s, c->quote_open)) || s[0] == '"')
        s.erase(0, (c && starts_with(s, c->quote_open)) ? c->quote_open.size() : 1);
    // Tested again for empty, since a text that was just one quote has nothing left here.
    if (!s.empty() && ((c && ends_with(s, c->quote_close)) || s.back() == '"'))
        s.erase(s.size() - ((c && ends_with(s, c->quote_close)) ? c->quote_close.size() : 1));
    return s;
}

std::string unquote_ident(int dbnum, const std::string& name) {
    // A lone quote would otherwise count as both the opening and the closing one.
    if (name.size() <= 1) return name;
    const conn_info* c = slot(dbnum);
    const std::string open = c ? c->quote_open : "\"";
    const std::string close = c ? c->quote_close : "\"";
    const bool opens = starts_with(name, open) || name.front() == '"';
    const bool closes = ends_with(name, close) || name.back() == '"';
    if (!opens || !closes) return name;
    // Inside the quotes a doubled closing quote stands for one: "x""y" is
    // the name x"y, as the DBMS reads it.
    const char quote = name.back();
    std::string out;
    // Starts after the opening quote and stops before the closing one. The i + 2 test keeps the
    // enclosing quote from being read as the second half of a doubled one.
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        out += name[i];
        if (name[i] == quote && i + 2 < name.size() && name[i + 1] == quote) ++i;
    }
    return out;
}

std::size_t find_name_dot(int dbnum, const std::string& name) {
    const conn_info* c = slot(dbnum);
    const std::string open = c ? c->quote_open : "";
    // Falls back to the opening quote, so closing is never empty inside a quoted part, where empty
    // would mean outside.
    const std::string close = c && !c->quote_close.empty() ? c->quote_close : open;
    // The quote that ends the quoted part being read; empty outside one.
    // MariaDB's and PostgreSQL's quotes open and close alike, so a quote is
    // read as a closing one whenever a quoted part is open.
    std::string closing;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!closing.empty()) {
            if (name.compare(i, closing.size(), closing) != 0) continue;
            // Moves to the last character of the quote, and the loop's own step then leaves it.
            // The compare after it may start at the very end of the name, which std::string
            // allows.
            i += closing.size() - 1;
            // A doubled closing quote is one character of the name.
            if (name.compare(i + 1, closing.size(), closing) == 0)
                i += closing.size();
            else
                closing.clear();
        } else if (!open.empty() && name.compare(i, open.size(), open) == 0) {
            closing = close;
            i += open.size() - 1;
        } else if (name[i] == '"') {
            closing = "\"";
        } else if (name[i] == '.') {
            // The 1-based position is also the 0-based index of what follows the dot. For "a.b" it
            // is 2, so callers take substr(0, dot - 1) for "a" and substr(dot) for "b".
            return i + 1;
        }
    }
    return 0;
}

void split_qualified_name(const naming_rules& names, int dbnum, const std::string& name,
                          std::string& owner, std::string& object, bool keep_as_typed,
                          std::string& catalog) {
    const conn_info* c = slot(dbnum);
    if (!c) return;
    // Without a schema term a name has at most a database and an object: "shop.orders" gives
    // catalog "shop", object "orders" and an empty owner. This branch returns before the case
    // rules, so the case stays as typed.
    if (c->schema_term.empty()) {
        owner.clear();
        object = name;
        // The database and the table part at the dot outside quotes: a dot
        // in a quoted name (MariaDB's `v1.2` or "v1.2") is the name's own.
        const std::size_t dot = c->dbms_type == "T" ? 0 : find_name_dot(dbnum, name);
        if (dot > 0) {
            catalog = name.substr(0, dot - 1);
            object = name.substr(dot);
        }
        object = unquote_ident(dbnum, object);
        return;
    }
    const std::string sep = (c->dbms_type == "4" && names.iseries_sys_naming) ? "/" : ".";
    std::size_t from = 0;
    if (starts_with(name, c->quote_open)) {
        // The search starts at 1 to pass the opening quote, which may be the same character.
        // Starting the separator search at the closing quote makes "a.b".c split after the quoted
        // part and not inside it.
        const std::size_t close = name.find(c->quote_close, 1);
        if (close != std::string::npos) from = close;
    }
    const std::size_t p = name.find(sep, from);
    if (p != std::string::npos) {
        owner = name.substr(0, p);
        object = name.substr(p + sep.size());
    } else {
        owner.clear();
        object = name;
    }
    if (c->dbms_type != "I") {
        // A second dot means three parts: "cat.own.obj" was first cut into "cat" and "own.obj", so
        // the first piece moves to catalog and the rest is cut again.
        const std::size_t dot = find_name_dot(dbnum, object);
        if (dot > 0) {
            catalog = owner;
            owner = object.substr(0, dot - 1);
            object = object.substr(dot);
        }
    } else if (const std::size_t colon = owner.find(':'); colon != std::string::npos) {
        // Here the database stands before a colon in the owner piece: "db:own.tab" gives catalog
        // "db", owner "own" and object "tab".
        catalog = owner.substr(0, colon);
        owner = owner.substr(colon + 1);
    }
    // The case is settled while the quotes are still on, because a leading double quote is what
    // spares a part from upper_text. The quotes left over come off afterwards, for keep_as_typed
    // too.
    if (!keep_as_typed) {
        if (owner.empty() && c->is_mssyb) owner = "dbo";
        if (c->dbms_type == "O" || c->is_db2) {
            for (std::string* part : {&owner, &object})
                *part = starts_with(*part, "\"") ? trim_blanks(without_double_quotes(*part))
                                                 : upper_text(*part);
        }
        if (c->dbms_type == "I") {
            object = lower_text(object);
            owner = trim_blanks(without_double_quotes(lower_text(owner)));
        }
    }
    // A part in quotes is the name inside them, each doubled quote one
    // ("My ""Q"" T" is the table My "Q" T); a stray quote at either end of
    // a part is taken off on its own.
    for (std::string* part : {&owner, &object}) {
        const std::string inside = unquote_ident(dbnum, *part);
        *part = inside != *part ? inside : strip_ident_quotes(dbnum, *part);
    }
}

std::string qualify_system_query(int dbnum, const std::string& query, const std::string& db_name) {
    const conn_info* c = slot(dbnum);
    const std::string type = c ? c->dbms_type : "";
    if (type == "M" || type == "E") {
        // One pass over the query, so that a database name holding "sys."
        // is not qualified a second time.
        const std::string q = quoted_db_name(dbnum, db_name);
        std::string out;
        for (std::size_t i = 0; i < query.size();) {
            // Near the end of the query compare sees fewer than four characters and simply fails
            // to match. With the database "shop" and no quotes needed, "sys.objects" becomes
            // "shop.sys.objects".
            if (query.compare(i, 4, "dbo.") == 0 || query.compare(i, 4, "sys.") == 0) {
                out += q + "." + query.substr(i, 4);
                i += 4;
            } else {
                out += query[i++];
            }
        }
        return out;
    }
    if (type == "I") {
        // A query that already names a database before the owner is left whole, or it would get a
        // second one. Otherwise "informix.systables" with "stores" becomes
        // "stores:informix.systables".
        if (ifind(query, ":informix.") != std::string::npos) return query;
        return replace_all_ci(query, "informix.", db_name + ":informix.");
    }
    if (type == "H")
        return replace_all(query, "DEFINITION_SCHEMA",
                           quoted_db_name(dbnum, db_name) + ".DEFINITION_SCHEMA");
    // The name goes into the query as a literal, its quotes doubled.
    if (type == "Y") return replace_all(query, "database()", quote_literal(dbnum, db_name));
    // Also reached without a connection, where type is empty and matches no branch.
    return query;
}

}  // namespace vyx
