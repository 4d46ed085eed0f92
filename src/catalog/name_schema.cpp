#include "catalog/name_schema.h"

#include <sql.h>
#include <sqlucode.h>

#include <vector>

#include "catalog/catalog_call.h"
#include "core/conn_table.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// The schemas and names of the tables the driver lists for the name (a
// search pattern, so "_" in the name is escaped) in the schema, or with no
// schema given when it is empty.
std::vector<std::pair<std::string, std::string>> tables_named(int dbnum, const std::string& schema,
                                                              const std::string& name) {
    std::vector<std::pair<std::string, std::string>> found;
    catalog_stmt st(dbnum, "schema_for_name");
    if (!st.ok()) return found;
    catalog_arg a_name(name, search_escape(dbnum));
    catalog_arg a_schema(schema, search_escape(dbnum));
    if (!SQL_SUCCEEDED(SQLTablesW(
            st.handle(), nullptr, 0, schema.empty() ? nullptr : a_schema.ptr(),
            schema.empty() ? 0 : a_schema.len(), a_name.ptr(), a_name.len(), nullptr, 0)))
        return found;
    while (st.fetch() == fetch_outcome::row)
        found.emplace_back(col_text(st.handle(), 2), col_text(st.handle(), 3));
    return found;
}

// The spellings of a typed name part to try: as typed, then in the case the
// DBMS folds unquoted names to.
std::vector<std::string> spellings_of(const conn_info& c, const std::string& part) {
    std::vector<std::string> out{part};
    if (c.ident_case == 1 && to_upper(part) != part) out.push_back(to_upper(part));
    if (c.ident_case == 2 && to_lower(part) != part) out.push_back(to_lower(part));
    return out;
}

}  // namespace

table_name_parts resolve_table_name(int dbnum, const std::string& schema, const std::string& name) {
    table_name_parts given{schema, name};
    if (name.empty() || !conn_in_use(dbnum)) return given;
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    if (c.schema_term.empty() || !c.hdbc) return given;
    const std::vector<std::string> schemas =
        schema.empty() ? std::vector<std::string>{""} : spellings_of(c, schema);
    for (const std::string& s : schemas)
        for (const std::string& n : spellings_of(c, name))
            for (const auto& [table_schema, table_name] : tables_named(dbnum, s, n))
                if (table_name == n && (s.empty() || table_schema == s))
                    return {table_schema, table_name};
    return given;
}

}  // namespace vyx
