#include "catalog/name_schema.h"

#include <sql.h>
#include <sqlucode.h>

#include <optional>
#include <vector>

#include "catalog/catalog_call.h"
#include "catalog/sysq_run.h"
#include "connect/odbc_conn.h"
#include "core/conn_table.h"
#include "core/text_basics.h"
#include "odbc/statement.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// One part of a table name as the user gave it.
using name_part = typed_name_part;

// How the DBMS matches a bare name part with the names it holds.
enum class case_rule { exact, fold_upper, fold_lower, any_case };

// MariaDB matches table and database names by lower_case_table_names: 0
// compares them as stored, 1 and 2 without regard to case. The driver
// cannot tell, so the server is asked.
bool mariadb_ignores_name_case(int dbnum) {
    sysq_rows rows;
    if (!sysq_to_array(dbnum, "select @@lower_case_table_names", {}, {}, true, "", rows) ||
        rows.row_count() < 1)
        return false;
    return trim(rows.at(1, 1)) != "0";
}

// The rule as far as the connection record tells it (MariaDB: exact until
// the server says otherwise).
case_rule rule_of(int dbnum) {
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    // SQLite finds a table whatever the case it is named in, though the
    // driver reports SQL_IC_SENSITIVE.
    if (driver_is_sqlite(dbnum)) return case_rule::any_case;
    if (c.ident_case == 1) return case_rule::fold_upper;
    if (c.ident_case == 2) return case_rule::fold_lower;
    return case_rule::exact;
}

// The held spelling matches the part: as it stands, else (a bare part) as
// the DBMS matches an unquoted name. An empty part matches anything.
bool matches(case_rule rule, const name_part& part, const std::string& held, bool as_given) {
    if (part.text.empty()) return true;
    if (as_given || part.quoted) return held == part.text;
    switch (rule) {
        case case_rule::fold_upper:
            return held == to_upper(part.text);
        case case_rule::fold_lower:
            return held == to_lower(part.text);
        case case_rule::any_case:
            return iequals(held, part.text);
        case case_rule::exact:
            break;
    }
    return held == part.text;
}

// The spellings of a part to ask the driver for: as given, and the folded
// one where the DBMS folds bare names (psqlODBC matches catalog arguments
// exactly; the SQLite and MariaDB drivers ignore their case).
std::vector<std::string> spellings_of(case_rule rule, const name_part& part) {
    std::vector<std::string> out{part.text};
    if (part.quoted || part.text.empty()) return out;
    if (rule == case_rule::fold_upper && to_upper(part.text) != part.text)
        out.push_back(to_upper(part.text));
    if (rule == case_rule::fold_lower && to_lower(part.text) != part.text)
        out.push_back(to_lower(part.text));
    return out;
}

struct held_table {
    std::string catalog, schema, name;
};

// The tables the driver lists for the name (a search pattern, so "_" in it
// is escaped) in the catalog and schema, each left out when empty.
std::vector<held_table> tables_named(int dbnum, const std::string& catalog,
                                     const std::string& schema, const std::string& name) {
    std::vector<held_table> found;
    catalog_stmt st(dbnum, "schema_for_name");
    if (!st.ok()) return found;
    catalog_arg a_catalog(catalog);
    catalog_arg a_schema(schema, search_escape(dbnum));
    catalog_arg a_name(name, search_escape(dbnum));
    if (!SQL_SUCCEEDED(SQLTablesW(st.handle(), a_catalog.ptr(), a_catalog.len(), a_schema.ptr(),
                                  a_schema.len(), a_name.ptr(), a_name.len(), nullptr, 0)))
        return found;
    while (st.fetch() == fetch_outcome::row)
        found.push_back(
            {col_text(st.handle(), 1), col_text(st.handle(), 2), col_text(st.handle(), 3)});
    return found;
}

// PostgreSQL's search path: the schemas a name without its schema is
// looked up in, in order (none when it cannot be read).
std::vector<std::string> search_path(int dbnum) {
    std::vector<std::string> path;
    sysq_rows rows;
    if (!sysq_to_array(dbnum,
                       "select s from unnest(current_schemas(false)) with ordinality as p(s, n) "
                       "order by n",
                       {}, {}, true, "", rows))
        return path;
    for (std::int32_t r = 1; r <= rows.row_count(); ++r) path.push_back(rows.at(r, 1));
    return path;
}

table_name_parts find_table(int dbnum, const name_part& catalog, const name_part& schema,
                            const name_part& name, bool held_first) {
    table_name_parts given{catalog.text, schema.text, name.text, false};
    if (name.text.empty() || !conn_in_use(dbnum)) return given;
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    if (!c.hdbc) return given;
    case_rule rule = rule_of(dbnum);
    const bool has_schemas = !c.schema_term.empty();
    // psqlODBC asked without a schema lists the current schema's tables
    // only; PostgreSQL finds a name without its schema in the first schema
    // of the search path that holds it.
    if (has_schemas && schema.text.empty() && c.dbms_type == "P") {
        const std::vector<std::string> path = search_path(dbnum);
        for (const std::string& in : path)
            if (table_name_parts found = find_table(dbnum, catalog, {in, true}, name, held_first);
                found.found)
                return found;
        if (!path.empty()) return given;
    }
    // MariaDB lists the tables of every database when given none (and
    // refuses a schema argument): it is asked in the current database.
    // SQLite ignores both arguments.
    std::vector<std::string> catalogs{""};
    if (c.dbms_type == "Y")
        catalogs = catalog.text.empty()
                       ? std::vector<std::string>{get_info_text(c.hdbc, SQL_DATABASE_NAME)}
                       : spellings_of(rule, catalog);
    std::vector<held_table> listed;
    for (const std::string& cat : catalogs)
        for (const std::string& s :
             has_schemas ? spellings_of(rule, schema) : std::vector{std::string()})
            for (const std::string& n : spellings_of(rule, name))
                for (held_table& t : tables_named(dbnum, cat, s, n)) listed.push_back(std::move(t));
    // A part given as held wins over one that only matches as unquoted (on
    // PostgreSQL "Pair" typed bare is pair, but a picked "Pair" is Pair).
    const auto match = [&](bool as_given) -> std::optional<table_name_parts> {
        for (const held_table& t : listed) {
            const bool in_catalog =
                c.dbms_type != "Y" || matches(rule, catalog, t.catalog, as_given);
            if (in_catalog && matches(rule, name, t.name, as_given) &&
                (!has_schemas || matches(rule, schema, t.schema, as_given)))
                return table_name_parts{catalog.text.empty() ? "" : t.catalog,
                                        has_schemas ? t.schema : "", t.name, true};
        }
        return std::nullopt;
    };
    if (held_first)
        if (auto found = match(true)) return *found;
    if (auto found = match(false)) return *found;
    // A name built unquoted from held parts (a mixed-case PostgreSQL table
    // written bare) is still the table it was built from.
    if (!held_first)
        if (auto found = match(true)) return *found;
    // The MariaDB driver lists names in any case; whether the server finds
    // them so is asked only when no name matched as given.
    if (c.dbms_type == "Y" && !listed.empty() && mariadb_ignores_name_case(dbnum)) {
        rule = case_rule::any_case;
        if (auto found = match(false)) return *found;
    }
    return given;
}

// The name split at the separators outside identifier quotes; each part
// unquoted (a doubled closing quote inside is one), marked when quoted.
}  // namespace

table_name_parts resolve_table_name(int dbnum, const std::string& schema, const std::string& name,
                                    const std::string& catalog) {
    return find_table(dbnum, {catalog, false}, {schema, false}, {name, false}, true);
}

table_name_parts resolve_typed_table(int dbnum, const std::string& typed) {
    if (!conn_in_use(dbnum)) return {"", "", trim(typed), false};
    std::vector<name_part> parts = split_typed_name(dbnum, trim(typed));
    const bool has_schemas = !conns[static_cast<std::size_t>(dbnum)].schema_term.empty();
    name_part catalog, schema;
    const name_part name = parts.back();
    parts.pop_back();
    if (!parts.empty()) {
        (has_schemas ? schema : catalog) = parts.back();
        parts.pop_back();
    }
    if (!parts.empty()) catalog = parts.back();
    return find_table(dbnum, catalog, schema, name, false);
}

}  // namespace vyx
