/*
 * Turns the short texts typed in the search grid into one SQL condition. gen_sql walks the grid by
 * search column and then by row; gen_sql_one checks a cell's quotes and parentheses, splits it at
 * commas and gives each part to a cell_builder, which holds the column's quoted name and type
 * class. The builder reads an optional not, then an operator, then the value, and checks literals
 * against the type. A part that cannot be read throws bad_text, which gen_sql_one turns into the
 * cell's error message; gen_sql stops at the first one.
 */
#include "where/search_sql.h"

#include <cctype>
#include <cstring>

#include "core/conn_table.h"
#include "core/date_format.h"
#include "core/general.h"
#include "core/splitters.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/text_scan.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

// Why a text cannot become a condition; caught per cell.
struct bad_text {
    std::string reason;
};

bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Quotes and parentheses must pair up before anything is split or built.
std::string balance_problem(const std::string& text) {
    // Holds the open quote character, or 0. While it is set, parentheses and the other kind of
    // quote are plain text, so 'a)' passes.
    char quote = 0;
    int depth = 0;
    for (char c : text) {
        if (quote != 0) {
            if (c == quote) quote = 0;  // a doubled quote closes and opens again
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            // Stops at once, because a later "(" cannot repair the order: ")(" would end at depth
            // 0.
            return "a \")\" has no \"(\"";
        }
    }
    if (quote != 0) return std::string("a ") + quote + " quote is not closed";
    if (depth > 0) return "a \"(\" is not closed";
    return "";
}

// The operators a user may type, as the SQL writes them.
std::string sql_operator(const std::string& typed) {
    // "==", "=<" and "=>" are accepted and rewritten, so "=<5" becomes "<=5"; a pair such as "><"
    // reaches the throw.
    static const std::pair<const char*, const char*> table[] = {
        {"=", "="},   {"<", "<"},  {">", ">"},   {"<=", "<="}, {">=", ">="},
        {"<>", "<>"}, {"==", "="}, {"=<", "<="}, {"=>", ">="},
    };
    for (const auto& [from, to] : table)
        if (typed == from) return to;
    throw bad_text{"\"" + typed + "\" is not an operator"};
}

// The ODBC codes of integer, smallint, bigint and tinyint, whose values must be whole numbers.
bool is_integer_code(int code) {
    return code == 4 || code == 5 || code == -5 || code == -6;
}

// Takes one leading sign and then digits: "-12" passes, while "1.5" and a sign alone fail. The
// size of the number is not checked.
bool is_whole_number(const std::string& v) {
    std::string s = trim_blanks(v);
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.erase(0, 1);
    if (s.empty()) return false;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

// A keyword or a call without arguments (CURRENT_DATE, sysdate, now()).
bool is_date_keyword(const std::string& value) {
    std::string v = value;
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "()") == 0) v.resize(v.size() - 2);
    if (v.empty() || !(std::isalpha(static_cast<unsigned char>(v[0])) || v[0] == '_')) return false;
    for (char c : v)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

const char* class_noun(char cls) {
    switch (cls) {
        case 'D':
            return "a date";
        case 'T':
            return "a time";
        default:
            return "a date and time";
    }
}

// Builds the SQL for the alternatives of one cell. It keeps a reference to the row, so the row
// must outlive the builder.
class cell_builder {
  public:
    cell_builder(const naming_rules& names, int dbnum, const search_row& row)
        : dbnum_(dbnum),
          row_(row),
          cls_(static_cast<char>(std::toupper(static_cast<unsigned char>(row.type_class)))),
          col_ref_(quote_name(names, dbnum, row.column)) {}

    std::string alternative(std::string a) const;

  private:
    // Text is what remains when no other class letter fits, so an unknown letter is quoted as a
    // string.
    bool is_char() const {
        return cls_ != 'N' && cls_ != 'D' && cls_ != 'T' && cls_ != 'S' && cls_ != 'B' &&
               cls_ != 'Y';
    }
    bool is_datetime() const { return cls_ == 'D' || cls_ == 'T' || cls_ == 'S'; }
    // The value without one pair of literal delimiters; quotes doubled
    // inside a '...' literal stand for one.
    std::string unquoted(const std::string& text, bool& had) const;
    // The SQL literal of one value, checked against the column's type.
    std::string literal(const std::string& text) const;
    std::string list_literal(const std::string& value) const;
    std::string like_pattern(const std::string& value) const;
    std::string joined(const std::string& cond, bool wrap_not) const;

    int dbnum_;
    const search_row& row_;
    char cls_;
    std::string col_ref_;
};

// had reports whether delimiters were taken off; alternative needs it to treat a quoted "*" as a
// plain star. 'it''s' comes back as it's.
std::string cell_builder::unquoted(const std::string& text, bool& had) const {
    had = false;
    std::string v =
        strip_literal_quotes(dbnum_, static_cast<std::int16_t>(row_.type_code), text, had);
    if (had && text.front() == '\'') v = replace_all(v, "''", "'");
    return v;
}

// Delimiters come off before the checks, so a date is judged alike with or without quotes. Throws
// bad_text when the value does not fit the type. Empty and null texts skip the checks, and classes
// B and Y have none.
std::string cell_builder::literal(const std::string& text) const {
    bool had = false;
    std::string v = unquoted(text, had);
    if (is_char()) return quote_literal(dbnum_, v);
    if (is_datetime()) {
        if (v == "now") {
            v = get_current_datetime(dbnum_, cls_ == 'D' ? "d" : cls_ == 'T' ? "t" : "s");
        } else if (v == "date") {
            v = get_current_datetime(dbnum_, "d");
        } else if (starts_with(to_lower(v), "to_date(")) {
            return v;  // a TO_DATE expression of Select Date, as it stands
        } else if (!v.empty() && !is_null_text(v)) {
            const bool digit = std::isdigit(static_cast<unsigned char>(v[0])) != 0;
            // A leading digit means a typed date, which must parse; anything else must have the
            // shape of a keyword, such as sysdate. Whether the database knows that keyword is not
            // tested.
            if (digit ? !parse_date_text(v).has_value() : !is_date_keyword(v))
                throw bad_text{"\"" + v + "\" is not " + class_noun(cls_)};
        }
    } else if (cls_ == 'N' && !v.empty() && !is_null_text(v)) {
        if (is_integer_code(row_.type_code) ? !is_whole_number(v) : !is_numeric_text(v))
            throw bad_text{"\"" + v + "\" is not a number"};
    }
    return get_sql_literal(dbnum_, v, row_.type_code, 0, false, false);
}

// Expects a value that starts with "in (", as alternative has checked. The first 4 characters and
// the last are cut: "in (1,2)" has 8, so substr(4, 3) leaves "1,2".
std::string cell_builder::list_literal(const std::string& value) const {
    // Must come before the cut: a value of just "in (" has 4 characters, and size() - 5 would wrap
    // around.
    if (value.back() != ')') throw bad_text{"an IN list must end with \")\""};
    const std::string inner = value.substr(4, value.size() - 5);
    // The last ")" may close another "(": "in (1) or (2)" leaves "1) or (2", which fails here
    // although the whole text balances.
    if (!balance_problem(inner).empty()) throw bad_text{"an IN list must end with \")\""};
    std::vector<std::string> items;
    const int n = split_simple(inner, ",", 1000, items, true, false, true, true);
    std::string out;
    for (int i = 1; i <= n; ++i) {
        const std::string& item = items[static_cast<std::size_t>(i)];
        if (item.empty()) throw bad_text{"the IN list has an empty item"};
        out = append_sep(out, literal(item), ",");
    }
    if (n == 0) throw bad_text{"the IN list is empty"};
    return "in (" + out + ")";
}

// "*" stands for any text; "%", "_" and the escape character itself are
// escaped so that they match only themselves.
std::string cell_builder::like_pattern(const std::string& value) const {
    // The escape clause is added when the value holds one of these characters. "50%*" becomes like
    // '50!%%' escape '!': a real percent sign, then any text.
    const bool escape = value.find_first_of("%_!") != std::string::npos;
    std::string p;
    for (char c : value) {
        if (c == '*') {
            p += '%';
        } else {
            if (escape && (c == '%' || c == '_' || c == '!')) p += '!';
            p += c;
        }
    }
    std::string out = "like " + quote_literal(dbnum_, p);
    if (escape) out += " escape '!'";
    return out;
}

std::string cell_builder::joined(const std::string& cond, bool wrap_not) const {
    const char first =
        cond.empty() ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(cond[0])));
    // Conditions that begin with like or not need a space after the column name; the others start
    // with an operator or bring their own space, as " between" does.
    std::string s = first == 'l' || first == 'n' ? col_ref_ + " " + cond : col_ref_ + cond;
    // A negated comparison: NOT around the whole comparison.
    return wrap_not ? "NOT (" + s + ")" : s;
}

// Settles null, blank, lists and ranges first, then text columns, then the rest. Lists and ranges
// are tried when there is no operator, so "=to" in a text column searches for the word itself,
// while a bare "to" is an error.
std::string cell_builder::alternative(std::string a) const {
    bool neg = false;
    if (starts_with(a, "not ")) {
        neg = true;
        a = trim_blanks(a.substr(4));
    }
    std::string op;
    std::size_t i = 0;
    while (i < a.size() && op.size() < 2 && std::strchr("<>=", a[i]) != nullptr) op += a[i++];
    std::string v = trim_blanks(a.substr(i));
    if (!op.empty()) op = sql_operator(op);
    const std::string lv = to_lower(v);
    if (lv == "null") return joined(std::string(" is ") + (neg ? "not " : "") + "null", false);
    if (lv == "blank") {
        v.clear();
        if (op.empty()) op = "=";
    } else if (op.empty() && starts_with(lv, "in (")) {
        const std::string list = list_literal(v);
        return joined(neg ? "not " + list : " " + list, false);
    } else if (op.empty()) {
        if (lv == "to" || starts_with(lv, "to ") ||
            (lv.size() > 3 && lv.compare(lv.size() - 3, 3, " to") == 0))
            throw bad_text{"a range needs a value before and after \"to\""};
        if (find_unquoted(v, 1, " to ") > 0) {
            std::string low, high;
            split_keyval(v, " to ", low, high);
            low = trim_blanks(low);
            high = trim_blanks(high);
            if (low.empty() || high.empty())
                throw bad_text{"a range needs a value before and after \"to\""};
            // Both ends go through literal, so "0 to x" fails in a numeric column. The not belongs
            // to between itself and needs no wrapping.
            return joined(std::string(neg ? "not " : "") + " between " + literal(low) + " and " +
                              literal(high),
                          false);
        }
    }
    if (is_char()) {
        bool had = false;
        const std::string plain = unquoted(v, had);
        if (!op.empty()) {
            // A negated equality becomes <>; other operators are wrapped, so "not >A" gives NOT
            // (col>'A').
            if (neg && op == "=") return joined("<>" + quote_literal(dbnum_, plain), false);
            return joined(op + quote_literal(dbnum_, plain), neg);
        }
        // A star makes a pattern when the value is unquoted and has no operator: ABC* becomes like
        // 'ABC%', while 'ABC*' in quotes and =ABC* match the star itself.
        if (plain.find('*') == std::string::npos || had)
            return joined((neg ? "<>" : "=") + quote_literal(dbnum_, plain), false);
        return joined((neg ? "not " : "") + like_pattern(plain), false);
    }
    if (op.empty()) op = "=";
    // Set when not is already part of the operator, so that it is not added twice: "not 7" gives
    // <>7, but "not >7" leaves it false and joined adds NOT.
    bool neg_used = false;
    if (neg && op == "=") {
        op = "<>";
        neg_used = true;
    }
    const std::string lit = literal(v);
    if (is_null_text(lit)) {
        op = std::string(" is ") + (neg_used ? "not " : "");
        neg_used = neg;
    }
    return joined(op + lit, neg && !neg_used);
}

}  // namespace

int search_type_code(int group, const std::string& type_name) {
    const int code = col_type_rev(group, type_name, false);
    return code >= 91 && code <= 93 ? code - 82 : code;
}

search_condition gen_sql_one(const naming_rules& names, int dbnum, const search_row& row,
                             int search_col) {
    search_condition out;
    // A search column out of range gives the empty condition and no error, the same as a blank
    // cell.
    if (search_col < 1 || search_col > search_columns) return out;
    const std::string text = trim_blanks(row.texts[static_cast<std::size_t>(search_col - 1)]);
    if (text.empty()) return out;
    try {
        // Comes before the split, so that the parts are cut from a text whose quotes and
        // parentheses pair up.
        if (std::string why = balance_problem(text); !why.empty()) throw bad_text{why};
        std::vector<std::string> parts;
        const int n =
            split_simple(text, ",", max_search_alternatives, parts, true, false, true, true);
        const cell_builder cell(names, dbnum, row);
        for (int i = 1; i <= n; ++i)
            out.sql =
                append_sep(out.sql, cell.alternative(parts[static_cast<std::size_t>(i)]), " or ");
        // Keeps the alternatives together when gen_sql puts " and " beside them: A or B and C
        // would read as A or (B and C).
        if (n > 1) out.sql = "(" + out.sql + ")";
    } catch (const bad_text& e) {
        // Alternatives before the bad one may already be in sql; dropping them keeps an error from
        // coming with half a condition.
        out.sql.clear();
        out.error = "Search" + std::to_string(search_col) + " of " + row.column + ", \"" + text +
                    "\": " + e.reason;
    }
    return out;
}

// For numeric columns X and Y, ">5" and "1" in Search1 and "2" for X in Search2 give (X>5 and Y=1)
// or X=2. Blank cells add nothing, and a blank grid gives the empty condition.
search_condition gen_sql(const naming_rules& names, int dbnum,
                         const std::vector<search_row>& rows) {
    search_condition out;
    for (int col = 1; col <= search_columns; ++col) {
        std::string part;
        for (const search_row& row : rows) {
            search_condition c = gen_sql_one(names, dbnum, row, col);
            if (!c.ok()) return c;
            if (!c.sql.empty()) part = append_sep(part, c.sql, " and ");
        }
        // A lone range or a value containing " and " also gets parentheses, which do not change
        // the meaning.
        if (to_lower(part).find(" and ") != std::string::npos) part = "(" + part + ")";
        if (!part.empty()) out.sql = append_sep(out.sql, part, " or ");
    }
    return out;
}

std::string search_examples(char type_class) {
    static const char* const character[] = {"Examples:",
                                            "ABC     - exactly ABC",
                                            "*ABC*   - contains ABC",
                                            "ABC*    - starts with ABC",
                                            "ABC,DEF - equals ABC or DEF",
                                            "ABC,*D  - ABC or starts with D",
                                            "A to D  - between A and D",
                                            "not ABC - does not contain ABC",
                                            "null    - is null",
                                            "blank   - is blank "};
    static const char* const dates[] = {"Examples:",
                                        "2004-06-20  - equal to date",
                                        ">2004-06-20 - more recent than",
                                        "now         - current datetime",
                                        "date        - current date",
                                        "xxx to yyy  - between dates",
                                        "or click on Select Date"};
    static const char* const numbers[] = {"Examples:",
                                          "0       - equal zero",
                                          ">0      - greater than 0",
                                          "<=0     - less than or equal to 0",
                                          "0 to 6  - between 0 and 6",
                                          "=6,>20  - =6 or greater than 20",
                                          "not 7   - not 7",
                                          "null    - column is null"};
    std::string out;
    // Generic because the three arrays differ in length and so in type.
    auto add = [&out](const auto& lines) {
        for (const char* line : lines) out += std::string(line) + "\r\n";
    };
    const char cls = static_cast<char>(std::toupper(static_cast<unsigned char>(type_class)));
    if (cls == 'D' || cls == 'T' || cls == 'S') {
        add(dates);
    } else if (cls == 'N' || cls == 'B' || cls == 'Y') {
        add(numbers);
    } else {
        add(character);
    }
    return out + "See Help (F1) for more info";
}

}  // namespace vyx
