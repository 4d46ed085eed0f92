// The INSERT and CREATE VIEW layouts.
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/format_parts.h"
#include "sqltext/text_parts.h"

namespace vyx::sqltext {

namespace {

// The parenthesised group that opens at or after from: its inside, and the
// offset just past its ")"; false when there is none.
bool paren_group(const std::string& text, std::size_t from, const sql_dialect& d,
                 std::string& inside, std::size_t& after) {
    std::size_t open = sql_find(text, "(", from, d);
    if (open == npos) return false;
    // The search starts inside the group and passes over inner pairs, so "(a, f(b), c)" closes at
    // its last parenthesis. When it fails, inside and after are left as they were.
    std::size_t close = sql_find(text, ")", open + 1, d, {.parens = true});
    if (close == npos) return false;
    inside = text.substr(open + 1, close - open - 1);
    after = close + 1;
    return true;
}

// One entry per line after nine blanks, each followed by "," or, after the
// last, by last_mark.
std::string column_lines(const std::vector<std::string>& items, const std::string& last_mark) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += crlf;
        out += indent9 + items[i] + (i + 1 < items.size() ? "," : last_mark);
    }
    return out;
}

}  // namespace

// Cuts the line at p, just before VALUES or SELECT; the part in front becomes the head with its
// column list. A statement with neither, or with VALUES but no group after it, comes back
// unchanged.
std::string format_insert(int dbnum, const std::string& one_line, const sql_dialect& d) {
    const sql_find_options outside{.parens = true, .ignore_case = true};
    std::string values;
    std::string query;
    bool has_values = false;
    std::size_t p = sql_find(one_line, " values", 0, d, outside);
    if (p != npos) {
        std::size_t after = 0;
        has_values = paren_group(one_line, p + 7, d, values, after);
        // Anything after the first group, such as ",(2)" in "values (1),(2)", would be lost in the
        // layout, so the statement is refused.
        if (has_values && !trim_blanks(one_line.substr(after)).empty())
            throw format_refusal{"only the first row of VALUES can be laid out"};
    } else {
        // SELECT is looked for only when there is no VALUES outside parentheses.
        p = sql_find(one_line, " select", 0, d, outside);
        if (p != npos) query = trim_blanks(one_line.substr(p));
    }
    if (!has_values && query.empty()) return one_line;

    // The same limit holds for the columns and for the values; 0 stands for no limit in
    // layout_items.
    const int max_cols = cache_size > 0 ? cache_size : 0;
    std::string head = one_line.substr(0, p);
    std::vector<std::string> cols;
    std::string cols_text;
    std::size_t head_after = 0;
    std::string out = head;
    // Only a head with a column list is rebuilt, and what follows its ")" is kept; a head without
    // one stays as written.
    if (paren_group(head, 0, d, cols_text, head_after)) {
        cols = layout_items(cols_text, d, max_cols, "INSERT column list");
        out = head.substr(0, sql_find(head, "(", 0, d)) + "(" + crlf + column_lines(cols, ")") +
              head.substr(head_after);
    }
    if (!query.empty()) return out + crlf + format_select(dbnum, query, d);

    std::vector<std::string> vals = layout_items(values, d, max_cols, "VALUES list");
    out += crlf + "Values(";
    for (std::size_t i = 0; i < vals.size(); ++i) {
        // The "," or ")" must come before the "-- " remark, which would otherwise comment it out.
        out += crlf + indent9 + vals[i] + (i + 1 < vals.size() ? "," : ")");
        if (i < cols.size()) {
            std::size_t len = char_count(vals[i]);
            // Pads by the value's length in characters, so the remarks line up: a value of 5 gets
            // 45 blanks, one of 50 or more gets a single blank. Values beyond the column list get
            // no remark.
            out += std::string(len < 50 ? 50 - len : 1, ' ') + "-- " + cols[i];
        }
    }
    // The loop writes the closing parenthesis with the last value, so an empty list needs it here.
    if (vals.empty()) out += ")";
    return out + crlf;
}

std::string format_view(int dbnum, const std::string& one_line, const sql_dialect& d) {
    std::size_t p = sql_find(one_line, " select ", 0, d, {.ignore_case = true});
    if (p == npos) return one_line;
    // The blank before SELECT stays with the head, and the query starts at the keyword.
    std::string head = one_line.substr(0, p + 1);
    std::string query = one_line.substr(p + 1);
    std::size_t open = sql_find(head, "(", 0, d);
    if (open != npos) {
        std::size_t close = sql_find(head, ")", open + 1, d);
        std::string cols_text = close == npos ? "" : head.substr(open + 1, close - open - 1);
        // With no ")" in the head, all that follows the "(" is carried over as it is, so no text
        // is lost.
        std::string rest = close == npos ? head.substr(open + 1) : head.substr(close);
        std::vector<std::string> cols;
        if (!trim_blanks(cols_text).empty()) {
            for (std::string& c : sql_split(cols_text, ",", d)) cols.push_back(trim_blanks(c));
        }
        if (static_cast<int>(cols.size()) > max_layout_items) {
            throw format_refusal{"the view's column list has more than " +
                                 std::to_string(max_layout_items) + " items"};
        }
        std::string col_block;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (i > 0) col_block += "," + crlf;
            col_block += indent9 + cols[i];
        }
        // rest begins with the ")", so "create view v (a, b) as" ends its column block with "b)
        // as".
        head = head.substr(0, open + 1) + crlf + col_block + rest;
    }
    // A trailing WITH CHECK OPTION or WITH READ ONLY goes on a line of its own.
    std::string trailer;
    std::size_t w = npos;
    // Goes on to the last WITH, since earlier ones may belong to the query itself, such as a table
    // hint.
    for (std::size_t f = sql_find(query, " with ", 0, d, {.ignore_case = true}); f != npos;
         f = sql_find(query, " with ", f + 1, d, {.ignore_case = true})) {
        w = f;
    }
    if (w != npos) {
        std::vector<std::string> words = sql_split(trim_blanks(query.substr(w + 6)), " ", d);
        auto word_is = [&](std::size_t i, const char* x) {
            return i < words.size() && iequals(words[i], x);
        };
        // The second word is tested for forms like "WITH LOCAL CHECK OPTION". Any other WITH stays
        // in the query.
        if (word_is(0, "check") || word_is(0, "read") || word_is(1, "check")) {
            trailer = query.substr(w + 1);
            // The trailer is cut off before format_select runs, which would otherwise lay it out
            // as part of the last clause.
            query = query.substr(0, w);
        }
    }
    std::string out = head + crlf + format_select(dbnum, query, d);
    if (!trailer.empty()) out += crlf + trailer;
    return out;
}

}  // namespace vyx::sqltext
