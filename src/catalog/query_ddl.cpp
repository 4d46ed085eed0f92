#include "catalog/query_ddl.h"

#include <algorithm>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

constexpr int max_suffix = 100;

// The name, or the name with the first number suffix that no earlier name
// has.
std::string unique_name(const std::string& own, const std::vector<std::string>& earlier) {
    std::string name = own;
    for (int k = 1; k <= max_suffix; ++k) {
        if (std::find(earlier.begin(), earlier.end(), name) == earlier.end()) return name;
        name = own + std::to_string(k);
    }
    return name;
}

// A column's own name from the wrapper's description. SQLite names a
// repeated column of a subquery "name:1", "name:2" ...; the suffix is
// dropped so that repeated names get the same number suffixes on every DBMS.
std::string own_name(const std::string& described) {
    const std::size_t colon = described.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == described.size()) return described;
    for (std::size_t i = colon + 1; i < described.size(); ++i)
        if (described[i] < '0' || described[i] > '9') return described;
    return described.substr(0, colon);
}

std::string tablespace_word(const std::string& dbms) {
    if (dbms == "D" || dbms == "3" || dbms == "4") return "in";
    if (dbms == "O") return "tablespace";
    if (dbms == "S" || dbms == "M") return "on";
    return "";
}

}  // namespace

std::string gen_create(const std::string& select_text, const std::string& table_sql,
                       const std::string& tablespace, int source_dbnum, int target_dbnum,
                       const sysq_ui& ui) {
    std::string result;
    try {
        std::string cat;
        // Described through a wrapper that returns no rows, so the query is
        // never run for its rows; the line ends keep a trailing "--" comment
        // of the query from swallowing the closing parenthesis.
        const std::string probe = "select * from (\n" + select_text + "\n) vyx_q where 1=0";
        const table_columns columns = get_colinfo(source_dbnum, "(" + probe + ")", "", "", cat, "",
                                                  "", ui, true, false, false, "gen_create");
        if (ui.stat) ui.stat->set_text("");
        result = "Error: unable to obtain information on query columns\r\n" + columns.error;
        const int n = columns.count();
        if (n == 0 || !valid_dbnum(target_dbnum)) return result;
        const int src_group = conns[source_dbnum].profile_group;
        const int tgt_group = conns[target_dbnum].profile_group;
        result.clear();
        std::vector<std::string> names;
        std::string text = "create table " + table_sql + " (";
        for (int i = 1; i <= n; ++i) {
            const col_info& c = columns.cols[static_cast<size_t>(i)];
            // In capitals, with the length and scale the target's type takes.
            const std::string type = to_upper(target_column_type(
                source_dbnum, target_dbnum, c, convert_datatype(src_group, tgt_group, c.col_type)));
            names.push_back(unique_name(own_name(c.col_name), names));
            text += "\r\n\t" + quote_name(rules_of(ui).names, target_dbnum, names.back()) + " " +
                    (type.empty() ? "varchar(255)" : type) + (i < n ? "," : "");
        }
        text += ")";
        const std::string word = tablespace_word(conns[target_dbnum].dbms_type);
        if (!tablespace.empty() && !word.empty()) text += "\r\n" + word + " " + tablespace;
        result = text;
    } catch (const std::exception& e) {
        report_error("gen_create", e);
    }
    return result;
}

}  // namespace vyx
