#include "exec/marker_subst.h"

#include "core/conn_table.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"

namespace vyx {
namespace {

// One '...' literal whose inner quotes are all doubled.
bool is_single_literal(const std::string& v) {
    if (v.size() < 2 || v.front() != '\'' || v.back() != '\'') return false;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] != '\'') continue;
        if (i + 2 >= v.size() || v[i + 1] != '\'') return false;
        ++i;
    }
    return true;
}

std::string marker_text(int dbnum, const std::string& value, bool inside_quotes, bool no_quote) {
    if (inside_quotes) return replace_all(value, "'", "''");
    if (no_quote || is_numeric_text(value) || is_single_literal(value)) return value;
    return quote_literal(dbnum, value);
}

}  // namespace

std::string subst_parm_markers(int dbnum, const std::string& sql,
                               const std::vector<std::string>& values, int& count, bool no_quote) {
    std::string text = sql;
    count = 0;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= 9 && i < values.size(); ++i) {
        std::size_t at = text.find('?', from);
        if (at == std::string::npos || values[i].empty()) break;
        bool inside_quotes = at > 0 && text[at - 1] == '\'';
        std::string put = marker_text(dbnum, values[i], inside_quotes, no_quote);
        text.replace(at, 1, put);
        from = at + put.size();
        ++count;
    }
    return text;
}

std::string empty_table(int dbnum, const std::string& table, status_text* status) {
    const std::string& dbms = conns[dbnum].dbms_type;
    bool truncate = dbms == "O" || dbms == "E" || dbms == "M";
    std::string sql = (truncate ? "truncate table " : "delete from ") + table;
    if (status) status->set_text("Deleting contents of " + table);
    std::string err = SQLExecD(dbnum, sql, true, true, true);
    if (!err.empty() && (last_sqlstate == "01504" || last_sqlstate == "02000")) return "";
    return err;
}

}  // namespace vyx
