#include "catalog/name_schema.h"

#include <sql.h>
#include <sqlucode.h>

#include <vector>

#include "catalog/catalog_call.h"
#include "core/conn_table.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// The schemas and names of the tables the driver lists for the name
// (a search pattern, so "_" in the name is escaped) with no schema given.
std::vector<std::pair<std::string, std::string>> tables_named(int dbnum, const std::string& name) {
    std::vector<std::pair<std::string, std::string>> found;
    catalog_stmt st(dbnum, "schema_for_name");
    if (!st.ok()) return found;
    catalog_arg a_name(name, search_escape(dbnum));
    if (!SQL_SUCCEEDED(SQLTablesW(st.handle(), nullptr, 0, nullptr, 0, a_name.ptr(), a_name.len(),
                                  nullptr, 0)))
        return found;
    while (st.fetch() == fetch_outcome::row)
        found.emplace_back(col_text(st.handle(), 2), col_text(st.handle(), 3));
    return found;
}

}  // namespace

std::string schema_for_name(int dbnum, const std::string& schema, const std::string& name) {
    if (!schema.empty() || name.empty() || !conn_in_use(dbnum)) return schema;
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    if (c.schema_term.empty() || !c.hdbc) return schema;
    std::vector<std::string> spellings{name};
    if (c.ident_case == 1 && to_upper(name) != name) spellings.push_back(to_upper(name));
    if (c.ident_case == 2 && to_lower(name) != name) spellings.push_back(to_lower(name));
    for (const std::string& n : spellings) {
        for (const auto& [table_schema, table_name] : tables_named(dbnum, n))
            if (table_name == n) return table_schema;
    }
    return schema;
}

}  // namespace vyx
