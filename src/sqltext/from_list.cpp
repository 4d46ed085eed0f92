/*
 * Takes FROM clauses apart, once for the tables they name and once for layout. For the tables,
 * splitsql_tablist_simple splits the text into items, item_entries cuts each item at its JOINs,
 * split_entry_words parts name from correlation name, and split_table_entry breaks the name into
 * database, schema and table and builds the output names. That path depends on the connection's
 * row in conns, so one text can give different names on two connections. For layout,
 * splitsql_table_list works without a connection, and join_cut_point places each cut ahead of the
 * join words.
 */
#include "sqltext/from_list.h"

#include <array>
#include <stdexcept>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/text_parts.h"

namespace vyx {

namespace {

const std::array<const char*, 5> join_words{"outer", "inner", "left", "right", "full"};

// "outer" is left out on purpose: it follows a side word, and join_cut_point tests for it
// separately.
bool is_join_side(const std::string& word) {
    for (const char* w : {"inner", "left", "right", "full"}) {
        if (iequals(word, w)) return true;
    }
    return false;
}

// "a LEFT OUTER" becomes "a": join words stripped from the end until none is left.
std::string strip_join_words(std::string entry) {
    // One pass may strip several words, since "outer" is tried before the sides: "a LEFT OUTER"
    // loses both in the first pass, and the second finds nothing and ends the loop.
    bool stripped = true;
    while (stripped) {
        stripped = false;
        for (const char* w : join_words) {
            bool done = false;
            entry = strip_last_word(entry, w, done);
            stripped = stripped || done;
        }
    }
    return entry;
}

// The first word of text; a name in identifier quotes is one word, blanks
// and all.
std::string first_name(int dbnum, const std::string& text) {
    // A quote that is never closed gives no quoted_ident token, so such text falls through to the
    // plain first word.
    if (!text.empty() && sqltext::is_open_quote(dbnum, text[0])) {
        sql_scanner scanner(text, dialect_of(dbnum));
        sql_token_span tok;
        if (scanner.next(tok) && tok.kind == sql_token::quoted_ident && tok.closed)
            return text.substr(0, tok.end);
    }
    return sqltext::first_word(text);
}

// The table part and correlation part of one entry of the list.
void split_entry_words(int dbnum, std::string entry, std::string& table, std::string& corr) {
    // Brackets become double quotes so that the later steps see one quoting style: [dbo].[t] x
    // turns into "dbo"."t" x. Only an entry that opens with a bracket is converted.
    if (!entry.empty() && entry[0] == '[') {
        entry = replace_all(replace_all(entry, "[", "\""), "]", "\"");
    }
    corr.clear();
    // The parens option keeps a subquery whole: "(select a from b) x" splits at the blank after
    // the closing parenthesis, not at the one after "select".
    std::size_t bp = sql_find(entry, " ", 0, dialect_of(dbnum), {.parens = true});
    if (bp == npos) {
        table = entry;
        return;
    }
    table = entry.substr(0, bp);
    std::string rest = trim_blanks(entry.substr(bp + 1));
    if (rest.find(' ') == npos) {
        corr = rest;
    } else if (sqltext::istarts_with(rest, "as ")) {
        corr = first_name(dbnum, trim_blanks(rest.substr(3)));
    } else if (!sqltext::istarts_with(rest, "on ")) {
        // Anything after the correlation name is dropped, so "b ON b.id = a.id" yields no name and
        // "b bb ON b.id = a.id" yields "bb". This matters because item_entries leaves the ON
        // condition on entries that another JOIN follows.
        corr = first_name(dbnum, rest);
    }
}

// The entries of one comma-separated item: tables joined by JOIN, each
// without its join words and join condition.
std::vector<std::string> item_entries(int dbnum, const std::string& item) {
    const sql_dialect d = dialect_of(dbnum);
    std::vector<std::string> entries;
    std::string rest = item;
    // A blank item yields no entry, so it is not counted as a table.
    while (!trim_blanks(rest).empty()) {
        std::size_t p = sql_find(rest, " JOIN ", 0, d, {.parens = true, .ignore_case = true});
        if (p != npos) {
            entries.push_back(strip_join_words(trim_blanks(rest.substr(0, p))));
            // 6 is the length of " JOIN ", so the rest starts at the next table.
            rest = rest.substr(p + 6);
            continue;
        }
        std::string entry = trim_blanks(rest);
        // Reached only for the last table of the item, where no further JOIN follows. USING is
        // looked for only when there is no ON.
        std::size_t on = sql_find(entry, " ON ", 0, d, {.parens = true, .ignore_case = true});
        if (on == npos)
            on = sql_find(entry, " USING ", 0, d, {.parens = true, .ignore_case = true});
        if (on != npos) entry = trim_blanks(entry.substr(0, on));
        entries.push_back(entry);
        rest.clear();
    }
    return entries;
}

std::string fold_case(int dbnum, const std::string& text) {
    // conns may be indexed only after this check; without a valid connection the case stays as
    // typed.
    if (!valid_dbnum(dbnum)) return text;
    if (conns[dbnum].ident_case == 1) return upper_text(text);
    if (conns[dbnum].ident_case == 2) return lower_text(text);
    return text;
}

}  // namespace

// Works by peeling: each step cuts a part off entry and leaves the remainder for the next, so the
// caller's entry is changed and must be a copy if the text is still needed. The order matters:
// database prefix, parentheses and subquery come before the dots, and the dots before the
// correlation name.
void split_table_entry(int dbnum, std::string& entry, std::string& database, std::string& corr,
                       std::string& schema, std::string& table, bool& quoted,
                       std::string& qualified, std::string& sql_name) {
    database.clear();
    schema.clear();
    quoted = false;
    const sql_dialect d = dialect_of(dbnum);
    const conn_info* c = valid_dbnum(dbnum) ? &conns[dbnum] : nullptr;
    if (c && c->dbms_type == "I") {
        std::size_t colon = sql_find(entry, ":", 0, d);
        if (colon != npos) {
            database = entry.substr(0, colon);
            entry = entry.substr(colon + 1);
        }
    }
    entry = trim_blanks(entry);
    if (!entry.empty() && entry[0] == '(') {
        // The last closing parenthesis is taken, so nested ones stay inside the subquery: "(select
        // max(a) from t) as x" gives corr "x" and entry "select max(a) from t".
        std::size_t q = entry.rfind(')');
        if (q != npos) {
            std::string after = trim_blanks(entry.substr(q + 1));
            if (sqltext::istarts_with(after, "as ")) after = trim_blanks(after.substr(3));
            if (!after.empty()) corr = after;
            entry = trim_blanks(entry.substr(1, q - 1));
        } else {
            entry = entry.substr(1);
        }
    }
    // Returns before the splits below, which would cut the subquery at its own dots and blanks.
    if (sqltext::istarts_with(entry, "select")) {
        table = qualified = "(expression)";
        sql_name = "(" + replace_all(entry, "\r\n", "") + ")";
        return;
    }
    std::size_t dot = sql_find(entry, ".", 0, d, {.brackets = true});
    if (dot != npos) {
        schema = entry.substr(0, dot);
        entry = entry.substr(dot + 1);
        // A second dot shifts the parts: "db.dbo.t" first gives schema "db", then database "db",
        // schema "dbo" and table "t". "db..t" ends with an empty schema.
        std::size_t dot2 = sql_find(entry, ".", 0, d);
        if (dot2 != npos) {
            database = schema;
            schema = entry.substr(0, dot2);
            entry = entry.substr(dot2 + 1);
        }
    }
    std::size_t as = sql_find(entry, " AS ", 0, d, {.ignore_case = true});
    if (as != npos) {
        table = trim_blanks(entry.substr(0, as));
        std::string after = trim_blanks(entry.substr(as + 4));
        if (!after.empty()) corr = after;
    } else {
        entry = trim_blanks(entry);
        table = entry;
        std::size_t end = npos;
        if (!entry.empty() && sqltext::is_open_quote(dbnum, entry[0])) {
            // The name ends with its closing quote.
            sql_scanner scanner(entry, d);
            sql_token_span tok;
            if (scanner.next(tok) && tok.kind == sql_token::quoted_ident && tok.closed)
                end = tok.end;
        } else {
            // The entry is trimmed, so the search can start at 1: "t x" gives table "t" and corr
            // "x".
            end = sql_find(entry, " ", 1, d);
        }
        if (end != npos) {
            table = entry.substr(0, end);
            std::string after = trim_blanks(entry.substr(end));
            if (!after.empty()) corr = after;
        }
    }
    schema = trim_blanks(schema);
    table = trim_blanks(table);
    // Must be read before unquote_name removes the quotes, because the folding below applies only
    // to parts written bare.
    const bool schema_quoted = !schema.empty() && sqltext::is_open_quote(dbnum, schema[0]);
    const bool table_quoted = !table.empty() && sqltext::is_open_quote(dbnum, table[0]);
    quoted = schema_quoted || table_quoted;
    schema = sqltext::unquote_name(dbnum, schema);
    table = sqltext::unquote_name(dbnum, table);
    database = trim_blanks(database);
    if (!schema_quoted) schema = fold_case(dbnum, schema);
    if (!table_quoted) table = fold_case(dbnum, table);
    database = fold_case(dbnum, database);
    corr = sqltext::unquote_name(dbnum, trim_blanks(corr));
    qualified = qualify_name(user_naming_rules(), dbnum, schema, table, false, database);
    // One quoted part sends both through quote_name, which encloses only what needs it. With
    // ident_case 1 and double quotes, dbo."Order Items" gives qualified DBO.Order Items and
    // sql_name DBO."Order Items".
    sql_name = qualify_name(user_naming_rules(), dbnum, schema, table, quoted, database);
}

void splitsql_tablist_simple(int dbnum, const std::string& from_text, std::int16_t& count,
                             std::string& first, std::string& first_sql, std::string& list,
                             object_name* first_parts) {
    count = 0;
    if (dbnum == 0) return;
    first.clear();
    first_sql.clear();
    if (first_parts) *first_parts = {};
    list.clear();
    try {
        for (const std::string& item : sql_split_list(from_text, dialect_of(dbnum))) {
            for (const std::string& entry : item_entries(dbnum, item)) {
                // The break leaves only the inner loop; later items stop at this same test on
                // their first entry. A limit of 0 or less means no limit.
                if (max_query_tables > 0 && count >= max_query_tables) break;
                std::string table;
                std::string corr;
                split_entry_words(dbnum, entry, table, corr);
                // Rebuilt from the two parts so that join conditions and other trailing words
                // never reach split_table_entry, which also takes the quotes off corr.
                std::string text = table + " " + corr;
                std::string database, schema, bare, qualified, sql_name;
                bool quoted = false;
                split_table_entry(dbnum, text, database, corr, schema, bare, quoted, qualified,
                                  sql_name);
                ++count;
                // Two separators go in per entry even when corr is empty, so the list can be read
                // in pairs: "orders o LEFT JOIN items i ON o.id = i.id" gives orders, o, items, i,
                // each followed by \x01.
                list += sql_name + '\x01' + corr + '\x01';
                if (count == 1) {
                    first = qualified;
                    first_sql = sql_name;
                    if (first_parts) *first_parts = {database, schema, bare};
                }
            }
        }
        if (debug_on) {
            write_debug("splitsql_tablist_simple", from_text, std::to_string(count), list,
                        first_sql);
        }
    } catch (const std::exception& e) {
        // Entries handled before the exception remain in count, list and first.
        report_error("splitsql_tablist_simple", e);
    }
}

namespace {

// Where the piece before the JOIN found at p ends: before its join words.
std::size_t join_cut_point(const std::string& item, std::size_t p) {
    // p is the blank before JOIN, so without join words the new piece begins at JOIN itself.
    std::size_t cut = p + 1;
    auto word_ending_at = [&](std::size_t end, std::size_t& start) {
        while (end > 0 && item[end - 1] == ' ') --end;
        start = end;
        while (start > 0 && item[start - 1] != ' ') --start;
        return item.substr(start, end - start);
    };
    std::size_t start = 0;
    std::string word = word_ending_at(p, start);
    if (iequals(word, "outer")) {
        // In "a left outer join b" p is 12, "outer" starts at 7 and "left" at 2, so the cut is 2
        // and the pieces are "a " and "left outer join b".
        cut = start;
        std::size_t side_start = 0;
        std::string side = word_ending_at(start, side_start);
        if (is_join_side(side)) cut = side_start;
    } else if (is_join_side(word)) {
        cut = start;
    }
    return cut;
}

}  // namespace

bool splitsql_table_list(const std::string& from_text, int max_pieces,
                         std::vector<std::string>& pieces) {
    pieces.clear();
    try {
        const sql_dialect d = dialect_of(0);
        std::vector<std::string> items = sql_split(from_text, ",", d, {.parens = true});
        for (std::string& item : items) item = trim_blanks(item);
        // A trailing comma leaves an empty last item; dropping it means "a, b," ends with the
        // piece "b", without a comma.
        if (!items.empty() && items.back().empty()) items.pop_back();
        std::vector<std::string> all;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The split took the commas away, so each item but the last gets its own back.
            const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
            std::size_t prev = 0;
            std::size_t from = 0;
            while (true) {
                std::size_t p = sql_find(item, " JOIN ", from, d, {.ignore_case = true});
                if (p == npos) break;
                std::size_t cut = join_cut_point(item, p);
                // Prevents an empty piece when the item itself opens with join words, where the
                // cut is 0.
                if (cut > prev) {
                    all.push_back(item.substr(prev, cut - prev));
                    prev = cut;
                }
                // Advances by one only, since the blank after this JOIN may also be the blank
                // before another.
                from = p + 1;
            }
            if (prev < item.size()) all.push_back(item.substr(prev));
        }
        for (std::string& piece : all) {
            // Tested before adding, so exactly max_pieces pieces still count as success.
            if (static_cast<int>(pieces.size()) >= max_pieces) return false;
            pieces.push_back(std::move(piece));
        }
    } catch (const std::exception& e) {
        // The result is still true after an error. Pieces are handed over only once all cuts are
        // made, so an exception during the cutting leaves the vector empty.
        report_error("splitsql_table_list", e);
    }
    return true;
}

}  // namespace vyx
