/*
 * Answers a query made once per object from a single read of the whole schema. An adm_schema_reads
 * installs itself as the source that adm_run_query asks first. On the first request for a
 * statement, answer has adm_whole_schema_sql drop the conditions on the object and add their
 * columns to the select list, then groups the rows by those columns. Later requests with the same
 * database, statement and first value are looked up in these groups. Whenever the rewrite or the
 * lookup is in doubt, answer returns false and the query runs as written.
 */
#include "admin/admin_schema_reads.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {

namespace {

// A piece of the statement as offsets into its text, end exclusive. Both parentheses of a pair
// carry the depth outside them: in "(a)" at the top level they have depth 0 and a has depth 1.
struct token {
    sql_token kind;
    std::size_t begin, end;
    int depth;
};

// A quoted identifier is another kind of token, so a column named "from" in quotes is not taken
// for the keyword.
bool is_word(const std::string& sql, const token& t, const std::string& word) {
    return t.kind == sql_token::word && iequals(sql.substr(t.begin, t.end - t.begin), word);
}

bool is_symbol(const std::string& sql, const token& t, char c) {
    return t.kind == sql_token::symbol && sql[t.begin] == c;
}

bool is_name_part(const token& t) {
    return t.kind == sql_token::word || t.kind == sql_token::quoted_ident;
}

// Words that, at the top level of a query, make one run over the whole
// schema give other rows than the runs per object.
bool changes_rows(const std::string& word) {
    // "or" belongs here because a condition can be lifted out and applied later by key only where
    // it is joined to the others by AND. A "limit 1" would give one row for the schema instead of
    // one per object.
    static const std::set<std::string> words = {
        "limit",   "offset",  "fetch",  "group",  "having", "union",     "intersect", "except",
        "minus",   "top",     "window", "into",   "for",    "returning", "or",        "over",
        "qualify", "connect", "start",  "rownum", "pivot",  "unpivot"};
    return words.count(to_lower(word)) > 0;
}

// Over the whole schema an aggregate would fold the rows of many objects into one, so count(*)
// would no longer be the count for one object.
bool is_aggregate(const std::string& word) {
    static const std::set<std::string> words = {"count",
                                                "sum",
                                                "min",
                                                "max",
                                                "avg",
                                                "string_agg",
                                                "array_agg",
                                                "bool_and",
                                                "bool_or",
                                                "every",
                                                "listagg",
                                                "group_concat",
                                                "json_agg",
                                                "jsonb_agg",
                                                "xmlagg",
                                                "stddev",
                                                "variance",
                                                "json_object_agg",
                                                "jsonb_object_agg",
                                                "bit_and",
                                                "bit_or",
                                                "median",
                                                "collect"};
    return words.count(to_lower(word)) > 0;
}

}  // namespace

// Rewrites "select a from t where s = ? and n = ?" to "select a, n from t where s = ? and n is not
// null". The first marker stays, and each later one must be a plain top-level "column = ?".
// Returns nothing for a statement outside this pattern; marker_count tells how many markers the
// original has.
std::optional<std::string> adm_whole_schema_sql(const std::string& sql, const sql_dialect& dialect,
                                                std::size_t& marker_count) {
    marker_count = 0;
    std::vector<token> t;
    sql_scanner scan(sql, dialect);
    sql_token_span span;
    int depth = 0;
    while (scan.next(span)) {
        if (!span.closed) return std::nullopt;
        if (!is_code(span.kind) && !is_quoted(span.kind)) continue;  // comments
        // With blanks and comments gone, the token before or after another is its real neighbour,
        // which the checks below rely on.
        if (span.kind == sql_token::blank) continue;
        token k{span.kind, span.begin, span.end, depth};
        if (span.kind == sql_token::symbol && sql[span.begin] == '(') ++depth;
        if (span.kind == sql_token::symbol && sql[span.begin] == ')') {
            k.depth = --depth;
            if (depth < 0) return std::nullopt;
        }
        t.push_back(k);
    }
    std::vector<std::size_t> markers;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (is_symbol(sql, t[i], '?')) markers.push_back(i);
    marker_count = markers.size();
    // With fewer than two markers there is no object condition to take out.
    if (markers.size() < 2 || t.empty() || !is_word(sql, t[0], "select")) return std::nullopt;
    // Zero means not found yet, since token 0 is "select".
    std::size_t from = 0;
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i].kind == sql_token::word && t[i].depth == 0) {
            const std::string w = sql.substr(t[i].begin, t[i].end - t[i].begin);
            if (changes_rows(w)) return std::nullopt;
            // Only a "from" at depth 0 counts, so one inside a subquery of the select list does
            // not end that list.
            if (!from && iequals(w, "from")) from = i;
        }
        if (!from && i + 1 < t.size() && t[i].kind == sql_token::word &&
            is_symbol(sql, t[i + 1], '(') &&
            is_aggregate(sql.substr(t[i].begin, t[i].end - t[i].begin)))
            return std::nullopt;
        // A bare "*" as the whole select list takes no further column in
        // every DBMS.
        if (!from && is_symbol(sql, t[i], '*') && t[i].depth == 0 &&
            (i == 1 || is_symbol(sql, t[i - 1], ',')))
            return std::nullopt;
    }
    // "distinct on" keeps one row per listed expression, which would drop rows of other objects. A
    // plain "distinct" may stay, as the added key columns keep the objects' rows apart.
    if (!from ||
        (from > 1 && is_word(sql, t[1], "distinct") && from > 2 && is_word(sql, t[2], "on")))
        return std::nullopt;

    // The conditions taken out stand in the top-level WHERE, never in a
    // join's ON, where an outer join would keep the rows they drop.
    std::size_t where = 0;
    for (std::size_t i = from + 1; i < t.size() && !where; ++i)
        if (t[i].depth == 0 && is_word(sql, t[i], "where")) where = i;
    if (!where) return std::nullopt;

    struct edit {
        std::size_t begin, end;
        std::string text;
    };
    std::vector<edit> edits;
    std::string columns;
    // Starts at the second marker, because the first is still bound in the whole read.
    for (std::size_t m = 1; m < markers.size(); ++m) {
        const std::size_t q = markers[m];
        // The shortest form is "where", column, "=", "?", so the marker stands at least three
        // tokens past "where"; this also keeps q - 2 in range.
        if (t[q].depth != 0 || q < where + 3 || !is_symbol(sql, t[q - 1], '=')) return std::nullopt;
        // The column: name parts joined by dots, right before the "=".
        std::size_t first = q - 2;
        if (!is_name_part(t[first])) return std::nullopt;
        // Steps back over a dot and a name at a time, so "k.n = ?" yields the column "k.n".
        while (first >= 2 && is_symbol(sql, t[first - 1], '.') && is_name_part(t[first - 2]))
            first -= 2;
        // The column must begin its condition; in "a + n = ?" the token before n is a "+", and the
        // rewrite is refused.
        if (first <= where ||
            !(is_word(sql, t[first - 1], "where") || is_word(sql, t[first - 1], "and")))
            return std::nullopt;
        // The marker must also end its condition, or what follows it would be left behind after
        // the replacement.
        if (q + 1 < t.size() && !is_word(sql, t[q + 1], "and") &&
            !is_word(sql, t[q + 1], "order") && !is_symbol(sql, t[q + 1], ';'))
            return std::nullopt;
        const std::string column = sql.substr(t[first].begin, t[q - 2].end - t[first].begin);
        // An "=" is not true for a NULL column, so rows with a NULL key belong to no object and
        // are left out.
        edits.push_back({t[first].begin, t[q].end, column + " is not null"});
        columns += ", " + column;
    }
    std::string out = sql;
    // Working from the last edit to the first keeps the earlier offsets valid. The select list
    // comes before all the edits, so its columns can go in last at their original offset.
    for (auto e = edits.rbegin(); e != edits.rend(); ++e)
        out.replace(e->begin, e->end - e->begin, e->text);
    out.insert(t[from - 1].end, columns);
    return out;
}

// One stored whole read. When usable is false it records that the statement must run as written.
// The names and rows have the added key columns cut off again, and rows is grouped by the exact
// key.
struct adm_schema_reads::whole_read {
    bool usable = false;
    std::size_t keys = 0;
    std::vector<std::string> names;
    std::unordered_map<std::string, std::vector<std::vector<std::string>>> rows;
    // The keys lower-cased and right-trimmed: a key asked for that is not
    // there exactly but is there in this form may be the same object under
    // a collation that ignores case, so it is read as it stands.
    std::set<std::string> loose;
};

namespace {

constexpr char key_sep = '\x1f';

// The key of the values parts[first, first + count), the exact form or
// the loose one.
std::string key_of(const std::vector<std::string>& parts, std::size_t first, std::size_t count,
                   bool loose) {
    // A separator follows every part, so "ab","c" and "a","bc" give different keys. A missing part
    // counts as empty, matching the empty text that adm_run_query binds for a missing value.
    std::string key;
    for (std::size_t k = first; k < first + count; ++k) {
        const std::string& v = k < parts.size() ? parts[k] : std::string();
        key += (loose ? to_lower(rtrim_blanks(v)) : v) + key_sep;
    }
    return key;
}

}  // namespace

// The source installed before is kept and put back by the destructor, so nested objects must go in
// the reverse order of their creation. While this one is installed, the earlier one is not asked.
adm_schema_reads::adm_schema_reads() : previous_(adm_installed_read_source) {
    adm_installed_read_source = this;
}

adm_schema_reads::~adm_schema_reads() {
    adm_installed_read_source = previous_;
}

bool adm_schema_reads::answer(int dbnum, const std::string& sql,
                              const std::vector<std::string>& parms, bool keep_blanks,
                              adm_result& out) {
    // The whole read goes through adm_run_query and so comes back here; reading_ sends it on to
    // the database.
    if (reading_ || parms.empty()) return false;
    // The first value is part of the identity because the whole read is still limited by it.
    const std::string id = std::to_string(dbnum) + key_sep + sql + key_sep + parms[0];
    auto found = reads_.find(id);
    if (found == reads_.end()) {
        auto w = std::make_unique<whole_read>();
        std::size_t markers = 0;
        const auto whole = adm_whole_schema_sql(sql, dialect_of(dbnum), markers);
        if (whole) {
            reading_ = true;
            // Blanks are kept so that keys compare exactly and one read can serve callers with
            // either setting of keep_blanks.
            adm_result r = adm_run_query(dbnum, *whole, {parms[0]}, nullptr, true);
            reading_ = false;
            w->keys = markers - 1;
            // Beyond the filler at index 0 and the keys, at least one column of the original must
            // remain. With one key, the names "", a, n pass and are cut to "", a.
            if (r.ok && r.names.size() > w->keys + 1) {
                w->usable = true;
                w->names.assign(r.names.begin(), r.names.end() - static_cast<long>(w->keys));
                for (auto& row : r.rows) {
                    // The keys are counted from the end of the row, which holds even when a "t.*"
                    // in the select list brings in an unknown number of columns.
                    const std::size_t first = row.size() - w->keys;
                    w->loose.insert(key_of(row, first, w->keys, true));
                    std::string key = key_of(row, first, w->keys, false);
                    row.resize(first);
                    w->rows[key].push_back(std::move(row));
                }
            }
        }
        // Stored even when unusable, so a statement that cannot be rewritten is not tried again
        // for the same values.
        found = reads_.emplace(id, std::move(w)).first;
    }
    const whole_read& w = *found->second;
    if (!w.usable) return false;
    // The values after the first, in marker order, line up with the key columns, which were added
    // in that same order.
    const std::string key = key_of(parms, 1, w.keys, false);
    out = adm_result{};
    out.ok = true;
    out.names = w.names;
    const auto rows = w.rows.find(key);
    // No match in either form means the object has no rows, which is a complete answer. If "Emp"
    // is asked for and the read holds "EMP", the loose form matches and the database decides.
    if (rows == w.rows.end()) return w.loose.count(key_of(parms, 1, w.keys, true)) == 0;
    out.rows = rows->second;
    // The trimming is done on the copy in out; the stored rows keep their blanks for later
    // callers.
    if (!keep_blanks)
        for (auto& row : out.rows)
            for (auto& v : row) v = rtrim_blanks(v);
    return true;
}

}  // namespace vyx
