#include "exec/sqlite_column_classes.h"

#include "core/options.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "exec/internal_query.h"
#include "odbc/fetch.h"

namespace vyx {
namespace {

bool holds(const std::string& upper, const char* part) {
    return upper.find(part) != std::string::npos;
}

// The rows of a catalog query, each as its cells (NULL as ""); empty when
// the query fails.
std::vector<std::vector<std::string>> catalog_rows(int dbnum, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    internal_query q(dbnum, sql, no_row_limit, 10000, nullptr, {});
    if (!q.ok() || q.cols() < 1) return rows;
    std::string err;
    while (q.next(err) == fetch_row) {
        std::vector<std::string> row;
        for (int k = 1; k <= q.cols(); ++k) row.push_back(q.cell(k, false));
        rows.push_back(std::move(row));
    }
    // A fetch that fails part-way drops the rows already read, so that part of a catalog is not
    // taken for the whole.
    if (!err.empty()) rows.clear();
    return rows;
}

}  // namespace

// Outside a STRICT table the affinity decides: VARCHAR(20) gives null, text and blob (1 + 8 + 16 =
// 25), DOUBLE gives these and real (29).
std::uint8_t sqlite_declared_classes(const std::string& declared, bool strict) {
    const std::string t = to_upper(trim_blanks(declared));
    if (strict) {
        if (t == "INT" || t == "INTEGER") return sqlite_class_null | sqlite_class_integer;
        if (t == "REAL") return sqlite_class_null | sqlite_class_real;
        if (t == "TEXT") return sqlite_class_null | sqlite_class_text;
        if (t == "BLOB") return sqlite_class_null | sqlite_class_blob;
        return sqlite_class_any;
    }
    switch (sqlite_affinity_of(t)) {
        case sqlite_affinity::text:
            return sqlite_class_null | sqlite_class_text | sqlite_class_blob;
        case sqlite_affinity::real:
            return sqlite_class_null | sqlite_class_real | sqlite_class_text | sqlite_class_blob;
        default:
            return sqlite_class_any;
    }
}

// The order of the tests matters: FLOATING POINT is integer, because POINT contains INT and that
// test comes before FLOA. DECIMAL(10,2) meets none and is numeric.
sqlite_affinity sqlite_affinity_of(const std::string& declared) {
    const std::string t = to_upper(trim_blanks(declared));
    if (holds(t, "INT")) return sqlite_affinity::integer;
    if (holds(t, "CHAR") || holds(t, "CLOB") || holds(t, "TEXT")) return sqlite_affinity::text;
    if (t.empty() || holds(t, "BLOB")) return sqlite_affinity::blob;
    if (holds(t, "REAL") || holds(t, "FLOA") || holds(t, "DOUB")) return sqlite_affinity::real;
    return sqlite_affinity::numeric;
}

std::vector<sqlite_column_classes> read_sqlite_column_classes(int dbnum, const std::string& schema,
                                                              const std::string& table) {
    std::vector<sqlite_column_classes> out;
    // The schema that holds the table: the one named, or the only one that
    // has a table of that name.
    std::vector<std::string> found;
    int matches = 0;
    for (const std::vector<std::string>& r :
         catalog_rows(dbnum, "select schema, type, wr, strict from pragma_table_list(" +
                                 quote_literal(dbnum, table) + ")"))
        if (r.size() == 4 && (schema.empty() || iequals(r[0], schema))) {
            found = r;
            ++matches;
        }
    // With no schema given, a name found in both main and temp counts twice and is given up. The
    // count is tested first because found is empty when nothing matched.
    if (matches != 1 || found[1] != "table") return out;
    const bool without_rowid = found[2] == "1", strict = found[3] == "1";
    const std::string args = quote_literal(dbnum, table) + ", " + quote_literal(dbnum, found[0]);
    const std::vector<std::vector<std::string>> cols = catalog_rows(
        dbnum, "select name, type, pk, hidden from pragma_table_xinfo(" + args + ") order by cid");
    int keys = 0;
    std::size_t key = 0;
    for (const std::vector<std::string>& c : cols) {
        if (c.size() != 4) return {};
        sqlite_column_classes col{c[0], sqlite_declared_classes(c[1], strict)};
        if (c[3] != "0") col.classes = sqlite_class_any;
        // pk is the column's place in the primary key, from 1, or 0 outside it. Every column adds
        // one entry to out, so key indexes cols as well.
        if (c[2] != "0") {
            ++keys;
            key = out.size();
        }
        out.push_back(std::move(col));
    }
    // The rowid alias: a primary key of its own index is an ordinary column.
    if (!without_rowid && keys == 1 && iequals(cols[key][1], "INTEGER")) {
        const std::vector<std::vector<std::string>> pk_index = catalog_rows(
            dbnum, "select count(*) from pragma_index_list(" + args + ") where origin = 'pk'");
        // A count always yields one row, so no row means that the query failed; the column then
        // keeps the wider classes of its declared type.
        if (pk_index.size() == 1 && pk_index[0].size() == 1 && pk_index[0][0] == "0")
            out[key].classes = sqlite_class_integer;
    }
    return out;
}

}  // namespace vyx
