#include "loader/load_types.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "catalog/catalog_state.h"
#include "catalog/grid_fill.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/exact_numbers.h"
#include "core/text_basics.h"
#include "loader/load_options.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "sqltext/ident_quote.h"

namespace vyx {

namespace {

// A scratch object for describing a query, in the session's own temporary
// space: a plain name, written as SQL as it stands.
const std::string scratch_sql = "vyx_load_cols";

// Where each value of a declared column's row stands in the catalog's
// result (1-based; 0: the result has none).
struct declared_row {
    int name = 0, type = 0, nulls = 0;
    std::string not_null;  // the nulls value of a column that takes no NULL
    int key_position = 0;  // the column's place in the primary key, 0 if not in it
};

// One declared column per row of sql: every row (a table may have more
// columns than an array run keeps rows). Names and types trimmed.
bool rows_into(int src, const std::string& sql, const std::vector<std::string>& markers,
               const declared_row& at_col, std::vector<declared_col>& cols) {
    sysq_cursor cursor;
    std::string err = sysq_open(src, sql, markers, sysq_row_limit, {}, cursor);
    if (!err.empty()) return false;
    const int most = std::max({at_col.name, at_col.type, at_col.nulls, at_col.key_position});
    int rc = fetch_row;
    while (cursor.cols >= most && (rc = sysq_fetch(src, cursor, err)) == fetch_row) {
        auto at = [&cursor](int c) { return c > 0 ? trim(cell_value(cursor.value(c))) : ""; };
        declared_col c;
        c.name = at(at_col.name);
        c.type = at(at_col.type);
        c.nullable = at_col.nulls == 0 || at(at_col.nulls) != at_col.not_null;
        c.key_position = static_cast<int>(val_int(at(at_col.key_position)));
        cols.push_back(std::move(c));
    }
    sysq_close(src, cursor, "load_declared_types");
    return rc == fetch_end && !cols.empty();
}

bool read_postgresql(const load_options& o, int src, const naming_rules& rules,
                     std::vector<declared_col>& cols) {
    // The place of a column in the key is its place in the key
    // constraint's column numbers.
    const std::string of_relation =
        "select a.attname, format_type(a.atttypid, a.atttypmod), "
        "case when a.attnotnull then 'N' else 'Y' end, coalesce(array_position((select k.conkey "
        "from pg_constraint k where k.conrelid = a.attrelid and k.contype = 'p'), a.attnum), 0) "
        "from pg_attribute a where a.attrelid = cast(? as regclass) and a.attnum > 0 and not "
        "a.attisdropped order by a.attnum";
    if (o.source == "T")
        return rows_into(src, of_relation, {quote_typed_table(rules, src, o.fromtab)},
                         {1, 2, 3, "N", 4}, cols);
    // A query is described through a temporary view of it: the types of
    // its columns with their modifiers (a view's columns are nullable).
    const std::string view_sql = "pg_temp." + scratch_sql;
    if (!execute_direct(src,
                        "create temporary view " + scratch_sql + " as " + trim_blanks(o.querytext),
                        false, false, false)
             .empty())
        return false;
    const bool ok = rows_into(src, of_relation, {view_sql}, {1, 2, 0, "", 0}, cols);
    (void)execute_direct(src, "drop view " + view_sql, false, false, false);
    return ok;
}

bool read_mariadb(const load_options& o, int src, const naming_rules& rules,
                  std::vector<declared_col>& cols) {
    if (o.source == "T") {
        const std::string table = quote_typed_table(rules, src, o.fromtab);
        if (!rows_into(src, "show columns from " + table, {}, {1, 2, 3, "NO", 0}, cols))
            return false;
        // The key's columns in its order: the index PRIMARY, column 5 its
        // column, column 4 the column's place.
        // A table without a key gives no row; a key read in part is none.
        std::vector<declared_col> key;
        if (!rows_into(src, "show index from " + table + " where key_name = 'PRIMARY'", {},
                       {5, 0, 0, "", 4}, key))
            key.clear();
        for (const declared_col& k : key)
            for (declared_col& c : cols)
                if (iequals(c.name, k.name)) c.key_position = k.key_position;
        return true;
    }
    // A query is described through an empty temporary table made from it
    // (a temporary table ends no transaction).
    std::string query = trim_blanks(o.querytext);
    while (!query.empty() && query.back() == ';') query.pop_back();
    if (!execute_direct(src,
                        "create temporary table " + scratch_sql + " as select * from (" + query +
                            ") vyx_q limit 0",
                        false, false, false)
             .empty())
        return false;
    const bool ok = rows_into(src, "show columns from " + scratch_sql, {}, {1, 2, 0, "", 0}, cols);
    (void)execute_direct(src, "drop temporary table " + scratch_sql, false, false, false);
    return ok;
}

bool read_sqlite(const load_options& o, int src, std::vector<declared_col>& cols) {
    if (o.source != "T") return false;
    // The table and its schema go as values: a schema-qualified name is not
    // a pragma's argument ("main"."t" is refused there).
    const std::vector<typed_name_part> parts = split_typed_name(src, trim(o.fromtab));
    if (parts.empty() || parts.size() > 2) return false;
    std::vector<std::string> names{parts.back().text};
    if (parts.size() == 2) names.push_back(parts.front().text);
    return rows_into(src,
                     names.size() == 2 ? "select * from pragma_table_info(?, ?)"
                                       : "select * from pragma_table_info(?)",
                     names, {2, 3, 4, "1", 6}, cols);
}

// The base name of a declared type (lower case, without its parameters and
// array marks) and its parameters.
struct type_parts {
    std::string base;
    std::vector<long> params;
    std::string params_text;  // as written between the parentheses
    bool array = false;
    bool is_unsigned = false;
    bool with_zone = false;
};

type_parts parts_of(const std::string& declared) {
    type_parts t;
    std::string text = to_lower(trim_blanks(declared));
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "[]") == 0) t.array = true;
    const size_t open = text.find('(');
    const size_t close = text.find(')', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && close != std::string::npos) {
        t.params_text = text.substr(open + 1, close - open - 1);
        std::string cur;
        for (char ch : t.params_text + ",") {
            if (ch == ',') {
                t.params.push_back(std::atol(trim_blanks(cur).c_str()));
                cur.clear();
            } else {
                cur += ch;
            }
        }
        text = text.substr(0, open) + text.substr(close + 1);
    }
    t.is_unsigned = text.find("unsigned") != std::string::npos;
    t.with_zone = text.find("with time zone") != std::string::npos;
    for (const char* word :
         {" unsigned", " zerofill", " without time zone", " with time zone", "[]"}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word))
            text.erase(at, std::string_view(word).size());
    }
    t.base = trim_blanks(text);
    return t;
}

bool one_of(const std::string& base, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (base == n) return true;
    return false;
}

// What a column's values are, whatever DBMS declared it.
enum class value_class {
    int16,
    int32,
    int64,
    unsigned64,
    exact,
    exact_any,
    real32,
    real64,
    fixed_text,
    var_text,
    long_text,
    bytes,
    boolean,
    date,
    time,
    time_span,
    timestamp,
    timestamp_zone,
    json,
    uuid,
    bit_string,
    other
};

struct classified {
    value_class cls = value_class::other;
    long length = 0;  // text length, or precision
    long scale = 0;   // scale, or fraction digits of a time
};

classified classify(const std::string& dbms, const type_parts& t) {
    classified c;
    const std::string& b = t.base;
    if (t.array) return c;
    if (dbms == "?") {
        // Other DBMSs' names of types of bytes and of texts, which SQLite's
        // affinity rules take for numbers ("interval" holds "int",
        // "binary" and "uuid" give NUMERIC affinity): a column declared so
        // holds that type's bytes or texts. (Names of geometric types are
        // left to the affinity rules: SpatiaLite keeps blobs under them.)
        if (one_of(b, {"binary", "varbinary", "bytea", "long varbinary"}))
            return {value_class::bytes};
        if (one_of(b,
                   {"interval", "uuid", "json", "jsonb", "jsonpath", "xml", "inet", "inet4",
                    "inet6", "cidr", "macaddr", "macaddr8", "enum", "set", "tsvector", "tsquery"}))
            return {value_class::long_text};
        // SQLite's type affinity from its declared type name.
        if (b.find("int") != std::string::npos) return {value_class::int64};
        // A column of no declared type takes any value: text holds them.
        if (b.empty() || b.find("char") != std::string::npos ||
            b.find("clob") != std::string::npos || b.find("text") != std::string::npos)
            return {value_class::long_text};
        if (b.find("blob") != std::string::npos) return {value_class::bytes};
        if (b.find("real") != std::string::npos || b.find("floa") != std::string::npos ||
            b.find("doub") != std::string::npos)
            return {value_class::real64};
        if (one_of(b, {"date"})) return {value_class::date};
        if (one_of(b, {"datetime", "timestamp"})) return {value_class::timestamp, 0, 6};
        // Its texts of a time of day, which a number column refuses.
        if (one_of(b, {"time"})) return {value_class::time, 0, 6};
        if (one_of(b, {"boolean", "bool"})) return {value_class::boolean};
        return {value_class::exact_any};
    }
    if (one_of(b, {"smallint", "int2", "tinyint"}))
        return {b == "smallint" && t.is_unsigned ? value_class::int32 : value_class::int16};
    if (one_of(b, {"integer", "int", "int4", "mediumint"}))
        return {t.is_unsigned && b != "mediumint" ? value_class::int64 : value_class::int32};
    if (one_of(b, {"bigint", "int8"}))
        return {t.is_unsigned ? value_class::unsigned64 : value_class::int64};
    if (one_of(b, {"numeric", "decimal"})) {
        if (t.params.empty())
            return {dbms == "P" ? value_class::exact_any : value_class::exact, 10, 0};
        return {value_class::exact, t.params[0], t.params.size() > 1 ? t.params[1] : 0};
    }
    if (one_of(b, {"real", "float4", "float"})) return {value_class::real32};
    if (one_of(b, {"double precision", "double", "float8"})) return {value_class::real64};
    if (one_of(b, {"character", "char", "bpchar"}))
        return {value_class::fixed_text, t.params.empty() ? 1 : t.params[0]};
    if (one_of(b, {"character varying", "varchar"}))
        return {t.params.empty() ? value_class::long_text : value_class::var_text,
                t.params.empty() ? 0 : t.params[0]};
    // A bit string of n bits (a number of n bits on MariaDB).
    if (b == "bit") return {value_class::bit_string, t.params.empty() ? 1 : t.params[0]};
    if (one_of(b, {"text", "tinytext", "mediumtext", "longtext", "enum", "set", "citext", "xml",
                   "interval", "money", "inet", "cidr", "macaddr", "bit varying", "year"}))
        return {value_class::long_text};
    if (one_of(b, {"bytea", "binary", "varbinary", "tinyblob", "blob", "mediumblob", "longblob"}))
        return {value_class::bytes};
    // MariaDB's spatial types, whose values its driver hands over as the
    // bytes it stores (the SRID, then the WKB): bytes keep them, a text
    // would not.
    if (dbms == "Y" && one_of(b, {"geometry", "point", "linestring", "polygon", "multipoint",
                                  "multilinestring", "multipolygon", "geometrycollection"}))
        return {value_class::bytes};
    if (one_of(b, {"boolean", "bool"})) return {value_class::boolean};
    if (b == "date") return {value_class::date};
    // A time with its zone: no other DBMS has the type, a text keeps it.
    if ((b == "time" && t.with_zone) || b == "timetz") return {value_class::long_text};
    if (b == "time")
        // MariaDB's time runs from -838:59:59 to 838:59:59: a span, not a
        // time of day.
        return {dbms == "Y" ? value_class::time_span : value_class::time, 0,
                t.params.empty() ? (dbms == "P" ? 6 : 0) : t.params[0]};
    if (one_of(b, {"timestamp", "datetime", "timestamptz"}))
        return {t.with_zone || b == "timestamptz" ? value_class::timestamp_zone
                                                  : value_class::timestamp,
                0, t.params.empty() ? (dbms == "P" ? 6 : 0) : t.params[0]};
    if (one_of(b, {"json", "jsonb"})) return {value_class::json};
    if (b == "uuid") return {value_class::uuid};
    return c;
}

std::string postgresql_type(const classified& c) {
    const std::string len = std::to_string(c.length), sc = std::to_string(c.scale);
    switch (c.cls) {
        case value_class::int16:
            return "smallint";
        case value_class::int32:
            return "integer";
        case value_class::int64:
            return "bigint";
        case value_class::unsigned64:
            return "numeric(20,0)";
        case value_class::exact:
            return c.length > 1000 ? "numeric" : "numeric(" + len + "," + sc + ")";
        case value_class::exact_any:
            return "numeric";
        case value_class::real32:
            return "real";
        case value_class::real64:
            return "double precision";
        case value_class::fixed_text:
            return "character(" + len + ")";
        case value_class::var_text:
            return "character varying(" + len + ")";
        case value_class::long_text:
            return "text";
        case value_class::bytes:
            return "bytea";
        case value_class::boolean:
            return "boolean";
        case value_class::date:
            return "date";
        case value_class::time:
            return "time(" + sc + ") without time zone";
        case value_class::time_span:
            return "interval";
        case value_class::timestamp:
            return "timestamp(" + sc + ") without time zone";
        case value_class::timestamp_zone:
            return "timestamp(" + sc + ") with time zone";
        case value_class::json:
            return "jsonb";
        case value_class::uuid:
            return "uuid";
        case value_class::bit_string:
            return "bit(" + len + ")";
        case value_class::other:
            break;
    }
    return "text";
}

std::string mariadb_type(const classified& c, std::string& why) {
    const std::string len = std::to_string(c.length), sc = std::to_string(c.scale);
    switch (c.cls) {
        case value_class::int16:
            return "smallint";
        case value_class::int32:
            return "int";
        case value_class::int64:
            return "bigint";
        case value_class::unsigned64:
            return "bigint unsigned";
        case value_class::exact:
            if (c.length > 65 || c.scale > 38) {
                why = "MariaDB's decimal holds at most 65 digits, 38 of them decimals";
                return "";
            }
            return "decimal(" + len + "," + sc + ")";
        // Any precision: the widest decimal there is.
        case value_class::exact_any:
            return "decimal(65,30)";
        case value_class::real32:
            return "float";
        case value_class::real64:
            return "double";
        case value_class::fixed_text:
            return c.length <= 255 ? "char(" + len + ")" : "longtext";
        // A varchar's length counts bytes of a row of at most 65,535.
        case value_class::var_text:
            return c.length <= 16000 ? "varchar(" + len + ")" : "longtext";
        case value_class::long_text:
            return "longtext";
        case value_class::bytes:
            return "longblob";
        case value_class::boolean:
            return "boolean";
        case value_class::date:
            return "date";
        case value_class::time:
        case value_class::time_span:
            return "time(" + sc + ")";
        case value_class::timestamp:
            return "datetime(" + sc + ")";
        // A datetime has no zone: the text keeps it.
        case value_class::timestamp_zone:
            return "varchar(64)";
        case value_class::json:
            return "json";
        case value_class::uuid:
            return "char(36)";
        // MariaDB's BIT holds at most 64 bits; a longer string its digits.
        case value_class::bit_string:
            return c.length <= 64 ? "bit(" + len + ")" : "longtext";
        case value_class::other:
            break;
    }
    return "longtext";
}

std::string sqlite_type(const classified& c) {
    switch (c.cls) {
        case value_class::int16:
        case value_class::int32:
        case value_class::int64:
            return "INTEGER";
        case value_class::real32:
        case value_class::real64:
            return "REAL";
        // SQLite's INTEGER ends at 2^63 - 1, and a NUMERIC column makes a
        // larger integer a REAL of 15 digits: the text keeps its digits.
        case value_class::unsigned64:
            return "TEXT";
        // A NUMERIC column makes a number a REAL of 15 digits where it is no
        // 64-bit integer: a declared precision past that, or none, is kept
        // as the text of its digits.
        case value_class::exact:
            return sqlite_keeps_exact(c.length, c.scale) ? "NUMERIC" : "TEXT";
        case value_class::exact_any:
            return "TEXT";
        case value_class::bytes:
            return "BLOB";
        case value_class::boolean:
            return "BOOLEAN";
        case value_class::date:
            return "DATE";
        case value_class::timestamp:
            return "TIMESTAMP";
        default:
            break;
    }
    return "TEXT";
}

}  // namespace

exact_room exact_room_of(const std::string& dbms, const std::string& type) {
    exact_room room;
    room.type = trim_blanks(type);
    const classified c = classify(dbms, parts_of(type));
    if (dbms == "?") {
        // SQLite's INTEGER and NUMERIC affinity (its REAL keeps what a
        // double keeps, as a float column does).
        if (c.cls == value_class::int64 || c.cls == value_class::exact_any)
            room.what = exact_room::kind::sqlite_number;
        return room;
    }
    switch (c.cls) {
        // An integer column rounds a number's decimals away (MariaDB's
        // without a word); its range the server checks.
        case value_class::int16:
        case value_class::int32:
        case value_class::int64:
        case value_class::unsigned64:
            room.what = exact_room::kind::decimal;
            return room;
        // PostgreSQL's numeric(p,s) and MariaDB's decimal(p,s) round a
        // number of more decimals to their scale.
        case value_class::exact:
            room.what = exact_room::kind::decimal;
            room.precision = c.length;
            room.scale = c.scale;
            return room;
        default:
            return room;
    }
}

bool read_declared_types(const load_options& o, int src, const naming_rules& rules,
                         std::vector<declared_col>& cols) {
    cols.clear();
    const std::string dbms = dbms_of(src);
    bool ok = false;
    if (dbms == "P") ok = read_postgresql(o, src, rules, cols);
    if (dbms == "Y") ok = read_mariadb(o, src, rules, cols);
    if (dbms == "?") ok = read_sqlite(o, src, cols);
    if (!ok) cols.clear();
    return ok;
}

std::string holding_type(const std::string& from_dbms, const std::string& type,
                         const std::string& to_dbms, std::string& why) {
    why.clear();
    if (from_dbms == to_dbms) return trim_blanks(type);
    const bool known_from = from_dbms == "P" || from_dbms == "Y" || from_dbms == "?";
    if (!known_from) return "";
    classified c = classify(from_dbms, parts_of(type));
    // MariaDB's TIMESTAMP is an instant, which PostgreSQL keeps as a
    // timestamp with time zone (a timestamp without one would be read in
    // the reading session's zone).
    if (to_dbms == "P" && from_dbms == "Y" && c.cls == value_class::timestamp &&
        parts_of(type).base == "timestamp")
        c.cls = value_class::timestamp_zone;
    if (to_dbms == "P") return postgresql_type(c);
    if (to_dbms == "Y") return mariadb_type(c, why);
    if (to_dbms == "?") return sqlite_type(c);
    return "";
}

}  // namespace vyx
