/*
 * Edits view definitions by text search rather than by parsing SQL. prep_view_text runs its
 * optional steps in a fixed order, and get_view_query cuts the query out by looking for its
 * surrounding keywords. Both ask keeps_query_only whether the stored text has a CREATE VIEW head
 * at all. wrap_to_char is independent of them and looks only at the connection's DBMS and the type
 * name.
 */
#include "sqltext/view_text.h"

#include "core/conn_table.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/text_scan.h"

namespace vyx {
namespace {

// The DBMS keeps only the query of a view: SQLBase, Oracle, DB2 iSeries.
bool keeps_query_only(int dbnum) {
    if (!valid_dbnum(dbnum)) return false;
    const std::string& t = conns[dbnum].dbms_type;
    return t == "B" || t == "O" || t == "4";
}

// Each break becomes exactly one blank, so the length stays the same. get_view_query relies on
// this to use positions found in the flattened copy on the original text.
std::string blanks_for_breaks(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t' || c == '\0') c = ' ';
    return text;
}

std::string remove_block_comments(std::string text) {
    size_t from = 1;
    for (int n = 0; n < 100; ++n) {
        size_t open = find_unquoted(text, from, "/*");
        if (open == 0) break;
        size_t close = find_unquoted(text, open + 2, "*/");
        if (close == 0) return text.substr(0, open - 1);
        text.erase(open - 1, close + 1 - (open - 1));
        from = open;
    }
    return text;
}

// The first word of text from pos on (blanks skipped), in lower case; pos
// moves past it.
std::string next_word(const std::string& text, size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    size_t start = pos;
    while (pos < text.size() && text[pos] != ' ') ++pos;
    return to_lower(text.substr(start, pos - start));
}

}  // namespace

std::string prep_view_text(int dbnum, const std::string& text, const std::string& view_sql,
                           bool remove_comments, bool flatten, bool add_create) {
    std::string out = text;
    if (add_create && keeps_query_only(dbnum)) out = "Create View " + view_sql + " As " + out;
    // Comments go before flattening, because a "--" comment ends at its line break and would
    // otherwise run on over the rest of the text. The prefix is added first, so these steps cover
    // it as well.
    if (remove_comments) out = remove_block_comments(strip_dash_comments(out));
    if (flatten) out = blanks_for_breaks(out);
    return out;
}

std::string get_view_query(int dbnum, const std::string& text) {
    std::string out = text;
    // Searching the flattened copy lets a keyword beside a line break match, while the result
    // keeps the original line breaks. The two strings are cut together so that their positions
    // stay equal.
    std::string copy = blanks_for_breaks(text);
    if (!keeps_query_only(dbnum)) {
        const std::string lower = to_lower(copy);
        size_t at = lower.find(" as ");
        if (at == std::string::npos) at = lower.find(")as ");
        if (at != std::string::npos) {
            // Both search patterns are four characters long, so one offset serves either. If
            // neither occurs, the text is kept whole.
            size_t start = at + 4;
            while (start < copy.size() && copy[start] == ' ') ++start;
            out = out.substr(start);
            copy = copy.substr(start);
        }
    }
    // Only the last " with " is tested, and it is cut only when the next words fit, so a common
    // table expression's WITH stays. The second word covers forms such as "with cascaded check
    // option".
    const size_t with = to_lower(copy).rfind(" with ");
    if (with != std::string::npos) {
        size_t pos = with + 6;
        const std::string first = next_word(copy, pos);
        const std::string second = next_word(copy, pos);
        if (first == "check" || first == "read" || second == "check") out = out.substr(0, with);
    }
    out = trim(out);
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0)
        out = trim(out.substr(0, out.size() - 2));
    return out;
}

std::string wrap_to_char(int dbnum, const std::string& expr, const std::string& type_name) {
    if (!valid_dbnum(dbnum) || conns[dbnum].dbms_type != "O") return expr;
    // Six letters are enough to cover types with a precision or suffix, such as TIMESTAMP(6) WITH
    // TIME ZONE.
    const std::string head = to_upper(type_name.substr(0, 6));
    return head == "INTERV" || head == "TIMEST" ? "TO_CHAR(" + expr + ")" : expr;
}

}  // namespace vyx
