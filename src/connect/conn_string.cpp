/*
 * Parses ODBC connection strings and rebuilds them with attributes added, replaced or removed. The
 * functions that walk a string do so through next_attribute, which returns one decoded attribute,
 * hands over its raw text and moves the position on. Rebuilding from the raw text keeps the
 * attributes that are not concerned as they were written, braces included. Decoded values have
 * lost their doubled braces, so they must be escaped again before they go back into a string.
 */
#include "connect/conn_string.h"

#include <algorithm>

#include "core/encodings.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// The position of the ";" that ends the text starting at from (its size
// when there is none).
size_t attr_end(const std::string& s, size_t from) {
    size_t end = s.find(';', from);
    return end == std::string::npos ? s.size() : end;
}

// One attribute starting at pos; pos moves past its ";". The raw text of
// the attribute (as written, without the ";") goes to raw.
conn_attribute next_attribute(const std::string& s, size_t& pos, std::string& raw) {
    conn_attribute a;
    size_t eq = s.find('=', pos);
    size_t end = attr_end(s, pos);
    // An "=" beyond the next ";" belongs to a later attribute: in "a;b=1" the first one is key "a"
    // with an empty value.
    if (eq == std::string::npos || eq > end) {
        a.key = trim(s.substr(pos, end - pos));
    } else {
        a.key = trim(s.substr(pos, eq - pos));
        size_t i = s.find_first_not_of(' ', eq + 1);
        if (i != std::string::npos && s[i] == '{') {
            // A braced value runs to its closing brace; "}}" stands for "}".
            for (++i; i < s.size(); ++i) {
                // Only a "}" not followed by another ends the value. In "{a}}b}" the first "}" of
                // the pair is added and the second skipped, giving "a}b".
                if (s[i] == '}' && !(i + 1 < s.size() && s[i + 1] == '}')) break;
                a.value += s[i];
                if (s[i] == '}') ++i;
            }
            // The end is searched anew after the closing brace, since the earlier one may be a ";"
            // inside the value. Text between the brace and that ";" stays in raw but not in the
            // value. An unclosed brace takes the rest of the string; min keeps the position within
            // it.
            end = attr_end(s, std::min(i + 1, s.size()));
        } else {
            a.value = trim(s.substr(eq + 1, end - eq - 1));
        }
    }
    raw = s.substr(pos, end - pos);
    // Without a closing ";" this is one past the string's size, which ends the callers' loops and
    // tells with_pwd_key that there was no ";".
    pos = end + 1;
    return a;
}

}  // namespace

bool is_password_key(const std::string& key) {
    std::string k = to_lower(trim(key));
    // The driver manager also reads a key in quotes or braces.
    if (k.size() >= 2 &&
        ((k.front() == '"' && k.back() == '"') || (k.front() == '\'' && k.back() == '\'') ||
         (k.front() == '{' && k.back() == '}')))
        k = trim(k.substr(1, k.size() - 2));
    return k == "pwd" || k == "password";
}

void note_conn_secrets(const std::string& conn_str) {
    for (const conn_attribute& a : parse_conn_string(conn_str))
        if (is_password_key(a.key)) note_secret(a.value);
}

std::vector<conn_attribute> parse_conn_string(const std::string& conn_str) {
    std::vector<conn_attribute> attrs;
    std::string raw;
    for (size_t pos = 0; pos < conn_str.size();) {
        conn_attribute a = next_attribute(conn_str, pos, raw);
        // Drops the empty pieces that ";;" or a blank stretch leaves.
        if (!a.key.empty() || !a.value.empty()) attrs.push_back(a);
    }
    return attrs;
}

std::string brace_value(const std::string& value) {
    // Blanks alone do not cause braces. "a}b" becomes "{a}}b}", which next_attribute reads back as
    // "a}b".
    if (value.find_first_of(";{}=") == std::string::npos) return value;
    return "{" + replace_all(value, "}", "}}") + "}";
}

std::string conn_attr(const std::string& key, const std::string& value) {
    return key + "=" + brace_value(value) + ";";
}

std::string append_attr(const std::string& conn_str, const std::string& attr) {
    if (conn_str.empty() || conn_str.back() == ';') return conn_str + attr;
    return conn_str + ";" + attr;
}

std::string conn_attr_value(const std::string& conn_str, const std::string& key) {
    std::string value;
    // Runs to the end without stopping at a match, so a later duplicate overrides an earlier one.
    for (const conn_attribute& a : parse_conn_string(conn_str))
        if (iequals(a.key, key)) value = a.value;
    return value;
}

std::string conn_str_driver(const std::string& conn_str) {
    return conn_attr_value(conn_str, "driver");
}

std::string with_streaming_options(
    const std::string& conn_str, const std::string& driver,
    const std::function<std::string(const std::string&)>& dsn_value) {
    struct option {
        const char* key;
        const char* short_key;
        const char* value;
    };
    static const std::vector<option> sqlite = {{"StepAPI", "", "1"}};
    static const std::vector<option> psqlodbc = {{"UseDeclareFetch", "B6", "1"},
                                                 {"Fetch", "A7", "10000"}};
    const std::string name = to_lower(driver);
    const std::vector<option>* options = nullptr;
    if (name.find("sqlite") != std::string::npos)
        options = &sqlite;
    else if (name.rfind("postgresql", 0) == 0 || name.find("psqlodbc") != std::string::npos)
        options = &psqlodbc;
    if (!options) return conn_str;
    const std::vector<conn_attribute> given = parse_conn_string(conn_str);
    std::string out = conn_str;
    for (const option& o : *options) {
        // The test for an empty short_key matters: an attribute written as "=x" has an empty key,
        // which would otherwise match an option without a short form.
        const bool set = std::any_of(given.begin(), given.end(), [&o](const conn_attribute& a) {
            return iequals(a.key, o.key) || (*o.short_key && iequals(a.key, o.short_key));
        });
        // dsn_value is asked only when the string itself lacks the option. For the SQLite driver,
        // "DSN=x" with nothing set in the data source becomes "DSN=x;StepAPI=1;".
        if (!set && dsn_value(o.key).empty()) out = append_attr(out, conn_attr(o.key, o.value));
    }
    return out;
}

std::string strip_password(const std::string& conn_str, std::string& password) {
    password.clear();
    bool found = false;
    std::string out, raw;
    for (size_t pos = 0; pos < conn_str.size();) {
        conn_attribute a = next_attribute(conn_str, pos, raw);
        if (is_password_key(a.key)) {
            // found is a flag of its own because the first password may be empty, and a later one
            // must not replace it.
            if (!found) password = a.value;
            found = true;
            continue;
        }
        if (trim(raw).empty()) continue;
        out += raw + ";";
    }
    // The loop ends every kept attribute with ";", so the last one is removed if the input had
    // none: "DSN=a;PWD=b" gives "DSN=a".
    if (!conn_str.empty() && conn_str.back() != ';' && !out.empty()) out.pop_back();
    return out;
}

std::string with_credentials(const std::string& conn_str, const std::string& uid,
                             const std::string& pwd) {
    if (uid.empty() && pwd.empty()) return conn_str;
    std::string out, raw;
    for (size_t pos = 0; pos < conn_str.size();) {
        conn_attribute a = next_attribute(conn_str, pos, raw);
        std::string key = to_lower(a.key);
        bool user_key = key == "uid" || key == "user" || key == "username";
        // Only the kind that was typed is removed. With user "z" and no password,
        // "DSN=a;UID=x;PWD=y" becomes "DSN=a;PWD=y;UID=z;".
        if ((!uid.empty() && user_key) || (!pwd.empty() && is_password_key(a.key))) continue;
        if (!trim(raw).empty()) out += raw + ";";
    }
    if (!uid.empty()) out += conn_attr("UID", uid);
    // Does not use conn_attr, which would leave a plain password without braces.
    if (!pwd.empty()) out += "PWD={" + replace_all(pwd, "}", "}}") + "};";
    return out;
}

std::string with_pwd_key(const std::string& conn_str) {
    std::string out, raw;
    for (size_t pos = 0; pos < conn_str.size();) {
        const conn_attribute a = next_attribute(conn_str, pos, raw);
        const size_t eq = raw.find('=');
        if (is_password_key(a.key) && eq != std::string::npos) {
            // Blanks around a braced value are dropped: the driver manager
            // takes a brace only right after the "=", and read " {a;b} " as
            // " {a" and an attribute "b} ".
            const bool braced = trim(raw.substr(eq + 1)).rfind('{', 0) == 0;
            // The braced value is written anew from its decoded form, with closing braces doubled
            // again: "Password= {a;b} ;" becomes "PWD={a;b};". An unbraced value is copied from
            // raw with its blanks.
            raw = "PWD=" +
                  (braced ? "{" + replace_all(a.value, "}", "}}") + "}" : raw.substr(eq + 1));
        }
        out += raw;
        // pos is one past the ";" that ended the attribute, if there was one.
        if (pos <= conn_str.size()) out += ';';
    }
    return out;
}

bool password_unmaskable(const std::string& conn_str) {
    std::string raw;
    for (size_t pos = 0; pos < conn_str.size();) {
        const conn_attribute a = next_attribute(conn_str, pos, raw);
        // Looks at the raw text after the first "=". An unbraced value ends at its ";", so a ";"
        // found here comes from inside braces, while a "]" counts in either form.
        const size_t eq = raw.find('=');
        if (is_password_key(a.key) && eq != std::string::npos &&
            raw.find_first_of(";]", eq + 1) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace vyx
