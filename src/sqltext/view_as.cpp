/*
 * Parses the flat texts that settings and the query builder pass around, and builds SQL fragments
 * from table names and column templates. The "View As" setting and the flattened table list are
 * both cut by quoted_pieces, then read piece by piece or in groups of three. sendto_parse stores
 * its result in the shared view_as_list, while the other functions work on their arguments alone.
 */
#include "sqltext/view_as.h"

#include <cmath>

#include "core/names.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "sqltext/ident_quote.h"

namespace vyx {

namespace {

// The pieces of a text cut at delimiter outside quotes; pieces after the
// first lose their leading blanks.
std::vector<std::string> quoted_pieces(const std::string& text, const std::string& delimiter,
                                       int max_pieces) {
    std::vector<std::string> list;
    // The pieces start at element 1 of the list, so element 0 is skipped in the copy.
    int n = split_simple(text, delimiter, max_pieces, list, false, false, true);
    std::vector<std::string> pieces(list.begin() + 1, list.begin() + 1 + n);
    for (std::size_t i = 1; i < pieces.size(); ++i) pieces[i] = ltrim_blanks(pieces[i]);
    return pieces;
}

// "Text,txt+,edit" gives the caption "Text", type "txt", program "edit" and the default mark.
// Without a second comma the rest of the piece is the type and the program stays empty.
view_as_entry parse_view_as(const std::string& piece) {
    view_as_entry e;
    std::size_t c1 = piece.find(',');
    if (c1 == npos || c1 == 0) return e;
    e.desc = piece.substr(0, c1);
    std::size_t c2 = piece.find(',', c1 + 1);
    std::string ftype;
    if (c2 != npos && c2 >= c1 + 2) {
        ftype = piece.substr(c1 + 1, c2 - c1 - 1);
        e.prog = piece.substr(c2 + 1);
    } else {
        ftype = piece.substr(c1 + 1);
    }
    if (!ftype.empty() && ftype.back() == '+') {
        ftype.pop_back();
        e.is_default = true;
    }
    e.ftype = ftype;
    return e;
}

}  // namespace

void sendto_parse(const std::string& setting) {
    // All entries are cleared first, so a shorter setting leaves none of the previous programs
    // behind.
    view_as_list.fill(view_as_entry{});
    std::vector<std::string> pieces = quoted_pieces(setting, ";", 1000);
    for (std::size_t i = 0; i < pieces.size() && i < max_view_as; ++i)
        view_as_list[i + 1] = parse_view_as(pieces[i]);
}

int unflatten_tablist(const std::string& list, std::vector<dialog_table>& tables, int capacity) {
    tables.clear();
    std::vector<std::string> pieces = quoted_pieces(list, "\x01", 3 * capacity + 3);
    for (std::size_t t = 0; t + 1 <= pieces.size() && static_cast<int>(tables.size()) < capacity;
         t += 3) {
        // A list that ends inside a triple reads its missing pieces as "".
        auto piece = [&](std::size_t k) { return t + k < pieces.size() ? pieces[t + k] : ""; };
        if (piece(0).empty()) continue;
        dialog_table d;
        d.table_name = piece(0);
        d.corr_name = piece(1);
        long number = std::lround(numeric_value(piece(2)));
        // The position counts the tables kept so far, not the triples read: after one skipped
        // triple, the first table with number 0 gets 1.
        d.table_no = static_cast<std::int16_t>(number != 0 ? number : tables.size() + 1);
        tables.push_back(d);
    }
    return static_cast<int>(tables.size());
}

std::string apply_func_template(const std::string& tmpl, const std::string& column) {
    if (tmpl.empty()) return column;
    std::string out = tmpl;
    // Positions are 1-based and find_unquoted gives 0 for no match, hence the p - 1 in the
    // replacement. Searching resumes after the inserted text: "sum(:)" with a:b finds p = 5 and
    // goes on at 8, the closing parenthesis, so the column's own colon is not replaced.
    std::size_t from = 1;
    for (int n = 0; n < 5; ++n) {
        std::size_t p = find_unquoted(out, from, ":");
        if (p == 0) break;
        out.replace(p - 1, 1, column);
        from = p + column.size();
    }
    return out;
}

std::string table_list_sql(const naming_rules& names, int dbnum, const std::string& table_name) {
    const std::string text = trim(table_name);
    // Empty text and a parenthesised query have no name parts to split or quote, so they go back
    // trimmed but otherwise unchanged.
    if (text.empty() || text[0] == '(') return text;
    std::string schema, name, catalog;
    split_qualified_name(names, dbnum, text, schema, name, true, catalog);
    return qualify_name(names, dbnum, schema, name, true, catalog);
}

}  // namespace vyx
