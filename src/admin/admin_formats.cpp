// The value formats and template functions of the admin templates.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "admin/admin_text.h"
#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "odbc/value_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/query_info.h"
#include "sqltext/sql_literals.h"
#include "sqltext/type_list.h"
#include "sqltext/view_text.h"

namespace vyx {
namespace {

// A number in its shortest form: 2, 1.5.
std::string short_number(double v) {
    // Fifteen significant digits hide the noise of binary fractions, so 0.1 + 0.2 prints as 0.3,
    // and the default notation drops trailing zeros.
    std::ostringstream o;
    o.precision(15);
    o << v;
    return o.str();
}

// Swaps one character for one, so the copy has the length of v. Callers search the copy and then
// cut the original text at the same positions; collapsing runs of blanks here would break those
// offsets.
std::string flattened(const std::string& v) {
    std::string s = v;
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
}

std::vector<std::string> format_args(const std::string& argtext, int max) {
    int n = 0;
    // adm_split fills its result from index 1 to n, while the list returned here counts from 0. At
    // most max pieces are asked for.
    auto it = adm_split(argtext, ",", max, adm_guard::none, true, &n);
    std::vector<std::string> out;
    for (int k = 1; k <= n; ++k) out.push_back(it[static_cast<size_t>(k)]);
    return out;
}

bool is_number(const std::string& v) {
    return is_numeric_text(v);
}

// The first occurrence of word (case ignored) outside quotes; npos when none.
std::size_t find_outside_quotes(const std::string& text, const std::string& word,
                                std::size_t from = 0) {
    // find_unquoted counts positions from 1 and returns 0 for no match. This wrapper turns both
    // into the 0-based form of std::string, so callers can test against npos.
    const std::size_t p = find_unquoted(text, from + 1, word, false, false, true);
    return p == 0 ? std::string::npos : p - 1;
}

std::string secs_to_time(const std::string& value) {
    // The sign is dropped, so -90 reads the same as 90: "1 mins 30 secs".
    double s = std::fabs(adm_number(value));
    // Thrown inside adm_format's try block: the error is reported there and the value comes back
    // unchanged.
    if (s > 2147483647.0) throw std::runtime_error("Overflow");
    const long long h = static_cast<long long>(std::floor(s / 3600));
    const long long m =
        static_cast<long long>(std::floor((s - 3600.0 * static_cast<double>(h)) / 60));
    // What is left after whole hours and minutes may keep a fraction: 90.5 gives "1 mins 30.5
    // secs". Only the form with hours rounds and pads it: 3725 gives "1 hrs 02 mins 05 secs".
    const double r = s - 3600.0 * static_cast<double>(h) - 60.0 * static_cast<double>(m);
    if (h == 0 && m == 0) return short_number(r) + " secs";
    if (h == 0) return std::to_string(m) + " mins " + short_number(r) + " secs";
    auto two = [](long long x) { return (x < 10 ? "0" : "") + std::to_string(x); };
    return std::to_string(h) + " hrs " + two(m) + " mins " + two(adm_round(r)) + " secs";
}

std::string between_words(const std::string& value, const std::string& a, const std::string& b) {
    // The added blanks let a word at the very start or end of the value match too. They also shift
    // positions: index i in f is index i - 1 in value.
    const std::string f = " " + flattened(value) + " ";
    const std::size_t p1 = find_outside_quotes(f, " " + a + " ");
    const std::size_t p2 = find_outside_quotes(f, " " + b + " ");
    // Both positions are first occurrences, and the second word has to come after the first;
    // otherwise there is nothing between them.
    if (p1 == std::string::npos || p2 == std::string::npos || p2 <= p1) return "";
    const std::size_t from = p1 + a.size() + 2;
    // The two words stand side by side and share one blank, so the length computed below would
    // wrap around.
    if (p2 < from) return "";
    // Between "from" and "where" in "x from t where y", p1 is 2, from is 8 and p2 is 9: two
    // characters are taken at index 7, "t ", and the trim removes the blank.
    return trim_blanks(value.substr(from - 1, p2 - from + 1));
}

// One CR and then one LF taken off the start.
std::string drop_leading_break(std::string s) {
    if (!s.empty() && s[0] == '\r') s.erase(0, 1);
    if (!s.empty() && s[0] == '\n') s.erase(0, 1);
    return s;
}

// The text from the first of the characters in stops on ("" stops: the
// text itself when it holds none), trimmed; with drop_stop the character
// found goes too.
std::string from_first_of(const std::string& s, const char* stops, bool drop_stop) {
    const std::size_t p = s.find_first_of(stops);
    if (p == std::string::npos) return s;
    return trim_blanks(s.substr(drop_stop ? p + 1 : p));
}

// The head of a routine's definition without its kind and name: the first
// `words` words dropped, then the name up to its first blank, "(" or LF;
// with body, one more word (a package body's name).
std::string routine_after_name(const std::string& value, int words, bool body) {
    // With words 1 and body set, "PACKAGE BODY pk IS ..." loses PACKAGE, then BODY as the name,
    // then pk, and starts at "IS". With words 2, "create procedure p1 (a int)" becomes "(a int)".
    std::string s = trim_blanks(value);
    for (int k = 0; k < words; ++k) s = from_first_of(s, " \n", true);
    if (s.find_first_of(" (\n") != std::string::npos) s = from_first_of(s, " (\n", false);
    if (body && s.find_first_of(" \n") != std::string::npos) s = from_first_of(s, " \n", false);
    return drop_leading_break(s);
}

// A routine's body after its IS or AS (whichever comes later).
std::string routine_body(const std::string& value) {
    // The leading blank lets an IS or AS at the very start of the value match the blank-enclosed
    // search words.
    const std::string f = " " + flattened(value);
    const std::size_t is = find_unquoted(f, 1, " IS ", true, false, true);
    const std::size_t as = find_unquoted(f, 1, " AS ", true, false, true);
    // A missing word counts as 0, so the maximum is 0 only when neither is there, and the value is
    // then returned whole.
    const std::size_t at = std::max(is, as);
    // f is one blank longer than the value: the word's leading blank, at
    // f's 1-based position at, is the value's 0-based at - 2, and what
    // follows its closing blank starts 4 further on.
    return at == 0 ? value : value.substr(at + 2);
}

bool starts_ci(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

// A trigger's body after its FOR EACH ROW (or STATEMENT) clause.
std::string trigger_body(const std::string& value) {
    // Looks for the "for " that is followed by "each ", passing over others. Each turn cuts s
    // behind the match, so the loop ends; without such a clause the value comes back untouched.
    std::string s = trim_blanks(value);
    for (;;) {
        const std::size_t p = adm_ifind(s, "for ");
        if (p == std::string::npos) return value;
        s = trim_blanks(s.substr(p + 4));
        if (starts_ci(s, "each ")) break;
    }
    // Five characters are "each ". After ROW or STATEMENT, one line break and the blanks around it
    // go as well, so the result starts at the body's first word.
    s = trim_blanks(s.substr(5));
    if (starts_ci(s, "row"))
        s = trim_blanks(s.substr(3));
    else if (starts_ci(s, "statement"))
        s = trim_blanks(s.substr(9));
    return trim_blanks(drop_leading_break(s));
}

bool white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A procedure's body from its BEGIN, the BEGIN's label with it.
std::string labelled_begin(const std::string& value) {
    // The position is 1-based and 0 means there is no BEGIN, in which case the value is returned
    // whole.
    const std::size_t at = find_unquoted(value, 1, "Begin", true, false, true);
    if (at == 0) return value;
    std::size_t k = at - 1;  // the BEGIN's 0-based position
    while (k > 0 && white(value[k - 1])) --k;
    // Without a colon before it the BEGIN has no label, and the text starts at the BEGIN itself.
    if (k == 0 || value[k - 1] != ':') return value.substr(at - 1);
    // Walks back over white space between label and colon, so that e - 1 is the label's last
    // character.
    std::size_t e = k - 1;  // the colon
    while (e > 0 && white(value[e - 1])) --e;
    if (e == 0) return value;
    // The label starts after the nearest blank or LF before it. In "x () P1: BEGIN" the colon is
    // at 7 and the blank at 4, so the result is "P1: BEGIN". With no blank or LF before it, the
    // label opens the value and all of it is kept.
    const std::size_t before = value.find_last_of(" \n", e - 1);
    return before == std::string::npos ? value : value.substr(before + 1);
}

// The column list of a trigger's UPDATE OF ... ON clause.
std::string trigger_columns(const std::string& value) {
    const std::string f = flattened(value);
    std::size_t of = find_outside_quotes(f, " of ");
    // In "instead of update of a on t" the first " of " belongs to INSTEAD OF. The word before the
    // match is checked, and the search goes on for the one that opens the column list.
    if (of != std::string::npos) {
        const std::string head = f.substr(0, of);
        const std::size_t b = head.rfind(' ');
        if (iequals(b == std::string::npos ? head : head.substr(b + 1), "instead"))
            of = find_outside_quotes(f, " of ", of + 1);
    }
    const std::size_t on = find_outside_quotes(f, " on ");
    if (of == std::string::npos || on == std::string::npos || on <= of) return "";
    // In "update of a, b on t" of is 6 and on is 14, so four characters from index 10 give "a, b".
    // When OF and ON share a blank, on is only of + 3; the count is then 0 instead of wrapping
    // around.
    return trim_blanks(value.substr(of + 4, on > of + 4 ? on - of - 4 : 0));
}

int two_digits(const std::string& s, std::size_t at) {
    // The length is tested before the characters are read. The -1 for anything but two digits
    // falls outside the ranges that timestamp_to_time accepts, so bad digits are rejected there
    // without a separate test.
    if (at + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[at])) ||
        !std::isdigit(static_cast<unsigned char>(s[at + 1])))
        return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// A timestamp ("yyyy-mm-dd hh:mm:ss", a DB2 "yyyy-mm-dd-hh.mm.ss.ffffff"
// too) as its time of day, with its day and month when it is not of
// today's day of the month.
std::string timestamp_to_time(const std::string& value) {
    // Brings both layouts to one: "2024-03-05-14.30.00.123456" becomes "2024-03-05 14:30:00" once
    // the dots are colons, the dash at index 10 is a blank and the fraction is cut off.
    std::string s = replace_all(value, ".", ":");
    if (s.size() > 10 && s[10] == '-') s[10] = ' ';
    s = s.substr(0, 19);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Length and separators are checked first, since the fixed positions below rely on them. A
    // value of another layout is returned as it came, not in its altered copy.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':')
        return value;
    // std::stoi below would throw on a year that is not made of digits.
    for (std::size_t k : {0u, 1u, 2u, 3u})
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return value;
    const int year = std::stoi(s.substr(0, 4)), month = two_digits(s, 5), day = two_digits(s, 8),
              h = two_digits(s, 11), m = two_digits(s, 14), sec = two_digits(s, 17);
    // February is listed with 29 days; the test below lowers it to 28 outside leap years.
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is range-checked before it indexes month_days, so the order of these conditions
    // matters.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > (month == 2 && !leap ? 28 : month_days[month - 1]) || h < 0 || h > 23 || m < 0 ||
        m > 59 || sec < 0 || sec > 59)
        return value;
    // Cuts "hh:mm:ss" from the normalised copy, so a DB2 value shows colons too; another day adds
    // a part such as " (05 Mar)".
    std::string out = s.substr(11, 8);
    if (day != to_local_date(now()).day)
        out += " (" + s.substr(8, 2) + " " + months[month - 1] + ")";
    return out;
}

// Says once per run and name that a definition names a format that does
// not exist (the value is used unchanged).
void note_unknown_format(const std::string& format) {
    // The debug line is written on each call; only the batch log note below is held to one per
    // format.
    write_debug("adm_format", "invalid function " + format);
    std::set<std::string>& told = adm_unknown_formats_told;
    // The key is the whole format text with its arguments, so one name used with two argument
    // lists is noted twice. It is remembered even when batch mode is off.
    if (!told.insert(format).second) return;
    const std::string line = "Note: the admin definitions name the value format \"" + format +
                             "\", which does not exist; the value is used unchanged";
    if (batch_mode) write_batch_log(line, "");
}

}  // namespace

// Picks one conversion by the name before the bracket and returns from inside its branch. An empty
// format leaves the value alone, and so does an unknown one, after a note. Exceptions do not leave
// this function: they are reported and a fallback is returned.
std::string adm_format(const naming_rules& names, int dbnum, const std::string& value,
                       const std::string& format, const admparm* parm) {
    if (format.empty()) return value;
    // Holds the text returned when a branch throws. It starts as the value itself; branches that
    // must not hand the raw value back on failure set it to "0", an empty text or their own
    // default first.
    std::string result = value;
    const std::size_t open = format.find('(');
    // Only the name is lower-cased; the arguments keep their case. "IfIn(a,B)" gives the name
    // "ifin" and, without its brackets, the argument text "a,B".
    const std::string name = to_lower(format.substr(0, open));
    std::string argtext = open == std::string::npos ? "" : format.substr(open);
    argtext = adm_strip_parens(argtext);
    try {
        if (name == "*") {
            // PUBLIC, the grantee that stands for every role, is a word of
            // GRANT and REVOKE rather than a name: it stays as it is.
            if (value == "PUBLIC") return value;
            // Any other name is quoted as the object's full name is
            // (qualify_name): its letter case counts, so that "MixedCase"
            // in a key's statement names the table the window made or
            // read, not mixedcase.
            return quote_name(names, dbnum, value, false);
        }
        // Doubles each single quote for use inside an SQL literal: O'Hara becomes O''Hara. The
        // enclosing quotes are not added here.
        if (name == "dequote") return replace_all(value, "'", "''");
        if (name == "repc") return replace_all(value, ",", "*");
        if (name == "dec") return replace_all(value, ",", ".");
        if (name == "as400text") return replace_all(value, "\t", "\r\n");
        if (name == "ascii") return ebcdic_convert(value, true);
        // An empty value stays empty, because a lone % in a LIKE pattern would match any text.
        if (name == "perc") return value.empty() ? value : value + "%";
        if (name == "todate") {
            // Four leading characters that read as a number, as in 2024-03-05, mark a literal
            // date, which is quoted and converted. Other text, such as CURRENT DATE, passes as it
            // is.
            if (value.size() >= 4 && is_number(value.substr(0, 4)))
                return gen_to_date(dbnum, quote_literal(dbnum, value), false);
            return value;
        }
        if (name == "trimsemi") {
            std::string s = rtrim_blanks(value);
            // One semicolon goes, not a run of them: "a;; " becomes "a;".
            if (!s.empty() && s.back() == ';') s.pop_back();
            return s;
        }
        if (name == "size") {
            if (!is_number(value)) return value;
            const double n = adm_number(value);
            // Megabytes are tried first because their multiples are multiples of 1024 too. 2097152
            // gives "2M" and 5120 gives "5K", while 1536 is no whole number of K and stays "1536".
            if (std::fmod(n, 1048576.0) == 0) return short_number(n / 1048576.0) + "M";
            if (std::fmod(n, 1024.0) == 0) return short_number(n / 1024.0) + "K";
            return value;
        }
        if (name == "sqlmxuser") {
            if (!is_number(value)) return value;
            // Splits the number into its high part and low byte: 513 gives "[2,1]".
            const long long n = adm_round(adm_number(value));
            return "[" + std::to_string(n / 256) + "," + std::to_string(n % 256) + "]";
        }
        if (name == "secstotime") return secs_to_time(value);
        if (name == "tstotime") return timestamp_to_time(value);
        if (name == "bool")
            return iequals(value, "y") || iequals(value, "yes") || value == "1" ? "1" : "0";
        if (name == "nb") return value.empty() ? "0" : "1";
        // The comparison is exact, so an empty value gives "Yes".
        if (name == "yn") return value == "N" || value == "0" ? "No" : "Yes";
        // The argument text is compared as a whole, commas included; ifin is the form that takes a
        // list.
        if (name == "ifeq") return iequals(value, argtext) ? "1" : "0";
        if (name == "ifin") {
            result = "0";
            for (const auto& a : format_args(argtext, 20))
                if (iequals(a, value)) return "1";
            return "0";
        }
        if (name == "if") {
            result = "0";
            // An empty value fails every comparison, "ne" included.
            if (value.empty()) return "0";
            std::string op, x;
            const std::size_t c = argtext.find(',');
            // "ge,10" splits at the first comma into the operator and the operand. The four order
            // operators compare numbers, so 9 fails "ge,10", while eq and ne compare text without
            // regard to case, so "1.0" does not equal "1". An unknown operator gives "0".
            op = argtext.substr(0, c);
            x = c == std::string::npos ? "" : adm_strip_dquotes(argtext.substr(c + 1));
            const double a = adm_number(value), b = adm_number(x);
            bool r = false;
            if (op == "ge")
                r = a >= b;
            else if (op == "gt")
                r = a > b;
            else if (op == "lt")
                r = a < b;
            else if (op == "le")
                r = a <= b;
            else if (op == "eq")
                r = iequals(value, x);
            else if (op == "ne")
                r = !iequals(value, x);
            return r ? "1" : "0";
        }
        if (name == "ifbit") {
            const auto a = format_args(argtext, 3);
            // All bits of the mask must be set: with mask 6 the value 7 gives the on text and 4
            // gives the off text. A mask of 0 or less gives the off text.
            const long long mask = adm_round(adm_number(a.empty() ? "" : a[0]));
            const std::string on = a.size() > 1 && !a[1].empty() ? a[1] : "1";
            const std::string off = a.size() > 2 && !a[2].empty() ? a[2] : "0";
            // Set before the type test, so a value that is not a number is reported and still
            // yields the off text.
            result = off;
            if (!is_number(value)) throw std::runtime_error("Type mismatch");
            const long long v = adm_round(adm_number(value));
            return mask > 0 && (v & mask) == mask ? on : off;
        }
        if (name == "contains") {
            const auto a =
                format_args(argtext.find(',') == std::string::npos ? argtext + ",1,0" : argtext, 3);
            // A word given alone gets the answers 1 and 0. Once there is a comma the caller
            // supplies the answers, and a missing one is empty.
            const std::string word = a.empty() ? "" : a[0];
            const std::string yes = a.size() > 1 ? a[1] : "", no = a.size() > 2 ? a[2] : "";
            return adm_ifind(value, word) != std::string::npos ? yes : no;
        }
        if (name == "viewc") {
            std::string s = rtrim_blanks(value);
            if (!s.empty() && s.back() == ';') s = rtrim_blanks(s.substr(0, s.size() - 1));
            const std::string tail = "check option";
            return s.size() >= tail.size() && iequals(s.substr(s.size() - tail.size()), tail) ? "1"
                                                                                              : "0";
        }
        if (name == "conv") {
            const auto a = format_args(argtext, 20);
            // Arguments are pairs of from and to. A last one without a partner is the default:
            // with "Y,Yes,N,No,?" the value X gives "?", and without the "?" it stays X.
            for (size_t k = 0; k + 1 < a.size(); k += 2)
                if (iequals(a[k], value)) return a[k + 1];
            return a.size() % 2 == 1 ? a.back() : value;
        }
        if (name == "datavals") {
            if (!parm) return value;
            // Two passes, so that an exact match wins over a "*" entry even when the "*" stands
            // earlier in the list.
            for (int i = 1; i <= parm->num_datavals && i <= 20; ++i)
                if (iequals(parm->dataval_array_dbsval.get(i), value))
                    return parm->dataval_array_passval.get(i);
            for (int i = 1; i <= parm->num_datavals && i <= 20; ++i)
                if (parm->dataval_array_dbsval.get(i) == "*")
                    return parm->dataval_array_passval.get(i);
            return value;
        }
        if (name == "debrak") return adm_strip_parens(value);
        if (name == "debrak2") {
            const std::size_t a = value.find('('), b = value.rfind(')');
            // An opening bracket at the very start does not count, and neither do empty brackets;
            // the value is then kept whole.
            if (a == std::string::npos || a == 0 || b == std::string::npos || b <= a + 1)
                return value;
            std::string s = value.substr(a + 1, b - a - 1);
            if (s.rfind("\r\n", 0) == 0) s.erase(0, 2);
            if (s.size() >= 2 && s.substr(s.size() - 2) == "\r\n") s.erase(s.size() - 2);
            return s;
        }
        if (name == "debrak3") {
            result.clear();
            const std::size_t a = value.find('(');
            if (a == std::string::npos || a == 0) return "";
            // a is 0-based and the search start 1-based, so a + 2 is the character just after the
            // bracket. In "f(a)b" a is 1 and close is 4, which leaves one character from index 2,
            // "a".
            const std::size_t close = find_unquoted(value, a + 2, ")", true);
            if (close == 0) return "";
            return value.substr(a + 1, close - 1 - a - 1);
        }
        if (name == "beforebrak") {
            std::size_t p = value.find('(');
            // A blank ends the text only when there is no bracket at all, so "double precision
            // (3)" keeps both words.
            if (p == std::string::npos) p = value.find(' ');
            return p == std::string::npos ? value : value.substr(0, p);
        }
        if (name == "beforesemi") {
            const std::size_t p = value.find(';');
            return p == std::string::npos ? value : value.substr(0, p);
        }
        if (name == "before") {
            const std::string f = flattened(value);
            // The words are tried in the order given, and the first one present decides, even if a
            // later one stands nearer the start. Searching the flattened copy lets a blank in a
            // word match a line break.
            for (const auto& w : format_args(argtext, 20)) {
                const std::size_t p = adm_ifind(f, w);
                if (p != std::string::npos) return value.substr(0, p);
            }
            return value;
        }
        if (name == "after") {
            const std::string w = argtext;
            // A CR LF argument has to be sought in the raw value, since flattening turns both
            // characters into blanks.
            const std::size_t p = w == "\r\n" ? value.find(w) : adm_ifind(flattened(value), w);
            if (p != std::string::npos) return ltrim_blanks(value.substr(p + w.size()));
            return ltrim_blanks(trim_blanks(value));
        }
        if (name == "after2") {
            const std::size_t p = find_unquoted(value, 1, argtext, true, false, true);
            // Unlike "after", the found word stays in the result, and matches inside quotes are
            // passed over.
            return p == 0 ? value : value.substr(p - 1);
        }
        if (name == "wordafter" || name == "getparm") {
            result.clear();
            // getparm is the same search with "=" added to the name: "pages" finds 10 in "pages=10
            // x".
            const std::string w = name == "getparm" ? argtext + "=" : argtext;
            const std::size_t p = adm_ifind(value, w);
            if (p == std::string::npos) return "";
            std::string rest = replace_all(trim_blanks(value.substr(p + w.size())), "\r\n", " ");
            const std::size_t b = rest.find(' ');
            // The blank behind the word is kept when another word follows; a word at the end has
            // none.
            return b == std::string::npos ? rest : rest.substr(0, b + 1);
        }
        if (name == "between") {
            result.clear();
            const auto a = format_args(argtext, 2);
            return between_words(value, a.empty() ? "" : a[0], a.size() > 1 ? a[1] : "");
        }
        if (name == "schema" || name == "tabname") {
            const std::size_t p = find_outside_quotes(value, ".");
            if (p == std::string::npos) return value;
            return name == "schema" ? value.substr(0, p) : value.substr(p + 1);
        }
        if (name == "vieww") {
            result.clear();
            const std::string s = trim_blanks(flattened(value));
            const std::size_t p = to_lower(s).rfind(" with ");
            if (p != std::string::npos && p + 25 >= s.size()) return trim_blanks(s.substr(p + 6));
            return "";
        }
        if (name == "mdesc") {
            const std::size_t p = value.find("InnoDB");
            if (p == std::string::npos) return value;
            std::string s = trim_blanks(value.substr(0, p));
            if (!s.empty() && s.back() == ';') s.pop_back();
            return s;
        }
        if (name == "view") return get_view_query(dbnum, value);
        if (name == "chalter") {
            // Seven is the length of "create ". Text before it is dropped as well, so the result
            // starts with "alter ".
            const std::size_t p = adm_ifind(value, "create ");
            return p == std::string::npos ? value : "alter " + value.substr(p + 7);
        }
        if (name == "oraproc") return routine_after_name(value, 1, argtext == "body");
        if (name == "proctext") return routine_after_name(value, 2, false);
        if (name == "oraproc2") return routine_body(value);
        if (name == "trigtext") return trigger_body(value);
        if (name == "db2proc") return labelled_begin(value);
        if (name == "db2trigcols") {
            result.clear();
            return trigger_columns(value);
        }
        note_unknown_format(format);
        return value;
    } catch (const std::exception& e) {
        report_error("adm_format", e.what(), value + ";" + format);
        return result;
    }
}

// args[0] is the function name and the rest are its arguments by position. An unknown name comes
// back as an "Invalid function" text in place of a result, while a failure inside a branch is
// reported and gives an empty text.
std::string adm_do_func(const naming_rules& names, int dbnum,
                        const std::vector<std::string>& args) {
    if (args.empty()) return "Invalid function ";
    const std::string name = to_lower(args[0]);
    // Reads a missing argument as empty, so branches can treat trailing arguments as optional
    // without checking the count.
    auto a = [&args](size_t i) { return i < args.size() ? args[i] : std::string(); };
    try {
        if (name == "coltype") {
            if (a(1).empty()) return "";
            const std::string type = adm_strip_dquotes(a(1));
            double len = adm_number(a(2));
            // Lengths beyond the 32-bit range are capped here, before the cast below, and a k or m
            // behind them is not applied.
            if (len > 2147483647.0) {
                len = 2147483647.0;
            } else {
                len = static_cast<double>(adm_round(len));
                const std::string l = to_lower(trim_blanks(a(2)));
                // adm_number reads only the leading digits, so the suffix is applied separately:
                // "32k" gives 32768 and "2m" gives 2097152. A product above the limit, as from
                // "4096m", is an error and not capped.
                if (!l.empty() && l.back() == 'k') len *= 1024;
                if (!l.empty() && l.back() == 'm') len *= 1048576;
                if (len > 2147483647.0) throw std::runtime_error("Overflow");
            }
            const long long scale = adm_round(adm_number(a(3)));
            return gen_ddl_type(dbnum, type, static_cast<std::int32_t>(len),
                                static_cast<std::int32_t>(scale));
        }
        if (name == "db2type") {
            if (adm_ifind(a(1), "char") != std::string::npos && (a(2) == "B" || a(2) == "0"))
                return a(1) + " FOR BIT DATA";
            return a(1);
        }
        if (name == "tabname")
            return a(2).empty() ? "" : qualify_name(names, dbnum, a(1), a(2), true);
        if (name == "deftype390") {
            const std::string k = a(1);
            return k == "N" || k == "I" || k == "J" || (k == "Y" && a(2) == "Y") ? "0" : "1";
        }
        if (name == "def390") {
            // Kind 1 is the one whose text is quoted as a literal. Kinds not listed here return
            // the third argument as it stands.
            const std::string k = a(1);
            if (k == "N" || k == "I" || k == "J" || k == "Y" || k == "B") return "";
            if (k == "U") return "USER";
            if (k == "S") return "CURRENT SQLID";
            if (k == "1") return quote_literal(dbnum, a(2));
            return a(2);
        }
        if (name == "beforefrom") {
            const std::size_t p = find_unquoted(a(1), 1, " from ", true, false, true);
            if (p == 0) return a(1);
            return a(1).substr(0, p) + " " + a(2) + a(1).substr(p);
        }
        if (name == "addquote") {
            if (a(1).empty()) return "";
            // Must come before conns is indexed; the error ends in the catch below and gives an
            // empty text.
            if (!valid_dbnum(dbnum)) throw std::runtime_error("Subscript out of range");
            return quote_by_type(conns[dbnum].profile_group, dbnum, a(1), a(2));
        }
        if (name == "db2user") {
            // PUBLIC takes no USER, GROUP or ROLE keyword in a GRANT, whatever kind is passed with
            // it.
            if (iequals(a(1), "PUBLIC")) return "";
            const std::string k = a(2);
            if (k.rfind('U', 0) == 0) return "user";
            if (k.rfind('G', 0) == 0) return "group";
            if (k.rfind('R', 0) == 0) return "role";
            return "";
        }
        if (name == "list") {
            std::string joined;
            bool any = false;
            // Items start at argument 4, after the opening text, the separator and the closing
            // text. Empty ones are skipped with their separator: "(", ",", ")" with a, empty and b
            // gives "(a,b)". With no items left, the opening and closing texts go too.
            for (size_t i = 4; i < args.size() && i < 20; ++i) {
                if (args[i].empty()) continue;
                joined += (any ? a(2) : "") + args[i];
                any = true;
            }
            return any ? a(1) + joined + a(3) : "";
        }
        if (name == "lookupm") {
            if (!valid_dbnum(dbnum)) throw std::runtime_error("Subscript out of range");
            const std::string sql = adm_get_sql2(names, dbnum, conns[dbnum].profile_group, a(4));
            if (sql.empty()) return "";
            std::string list = a(1);
            // Only the first character is checked; the last one is then removed with it, as its
            // closing partner.
            if (!list.empty() && (list[0] == '{' || list[0] == '('))
                list = list.substr(1, list.size() >= 2 ? list.size() - 2 : 0);
            int n = 0;
            const auto items = adm_split(list, a(2), 20, adm_guard::none, true, &n);
            std::string joined;
            bool started = false;
            for (int i = 1; i <= n; ++i) {
                std::vector<std::string> parms;
                // Empty fixed parameters are left out rather than passed as empty, so the list
                // item is parameter 1, 2 or 3 depending on how many are given.
                if (!a(5).empty()) parms.push_back(a(5));
                if (!a(6).empty()) parms.push_back(a(6));
                parms.push_back(items[static_cast<size_t>(i)]);
                const std::string v = adm_lookup_value(dbnum, sql, parms);
                // Empty results before the first filled one leave no joiner, but later ones do:
                // empty, x, empty, y joined by "," gives "x,,y".
                if (!started && joined.empty()) {
                    joined = v;
                    started = !joined.empty();
                } else {
                    joined += a(3) + v;
                }
            }
            return joined;
        }
        if (name == "informixdef") {
            const std::string k = a(2);
            if (k == "U") return "USER";
            if (k == "C") return "CURRENT";
            if (k == "N") return "NULL";
            if (k == "T") return "TODAY";
            if (k == "S") return "DBSERVERNAME";
            if (k == "L") {
                const long long t = adm_round(adm_number(a(3)));
                // These type numbers have their default quoted as a literal. For the others, the
                // text after the first blank is the value, or the whole text when it has no blank.
                if (t == 0 || t == 7 || (t >= 10 && t <= 16)) {
                    std::string v = a(1);
                    // A zero byte at the end would otherwise become part of the quoted literal.
                    if (!v.empty() && v.back() == '\0') v.pop_back();
                    return quote_literal(dbnum, v);
                }
                const std::size_t b = a(1).find(' ');
                return b == std::string::npos ? a(1) : a(1).substr(b + 1);
            }
            return "";
        }
        // A known name with an empty result, kept apart so that it does not fall through to the
        // "Invalid function" text.
        if (name == "subobj") return "";
        return "Invalid function " + args[0];
    } catch (const std::exception& e) {
        // Rebuilds the call as comma-separated text, name first, so the report shows which
        // arguments failed.
        std::string call;
        for (size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
        report_error("adm_do_func", e.what(), call);
        return "";
    }
}

}  // namespace vyx
