#include "exec/marker_subst.h"

#include <cctype>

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

// The word or sign just before position at, blanks skipped ("" at the start).
std::string word_before(const std::string& text, std::size_t at) {
    std::size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::size_t start = end;
    while (start > 0 && std::isalpha(static_cast<unsigned char>(text[start - 1]))) --start;
    if (start == end && end > 0) --start;
    return to_lower(text.substr(start, end - start));
}

// A value inside '...': its quotes doubled, and on MySQL its backslashes,
// which would otherwise escape the closing quote.
std::string inside_literal(int dbnum, const std::string& value) {
    const bool mysql = valid_dbnum(dbnum) && equals_literal(conns[dbnum].dbms_type, "Y");
    const std::string s = mysql ? replace_all(value, "\\", "\\\\") : value;
    return replace_all(s, "'", "''");
}

// A value that names something, always enclosed in the connection's
// identifier quotes (double quotes when it has none), so a keyword, a blank
// or a quote in it cannot change what the statement does.
std::string enclosed_name(int dbnum, const std::string& value) {
    char open = '"', close = '"';
    if (valid_dbnum(dbnum) && !conns[dbnum].quote_open.empty() &&
        conns[dbnum].quote_open[0] != ' ') {
        open = conns[dbnum].quote_open[0];
        close = conns[dbnum].quote_close.empty() ? open : conns[dbnum].quote_close[0];
    }
    std::string out(1, open);
    for (char c : value) {
        out += c;
        if (c == close) out += c;
    }
    return out + close;
}

std::string marker_text(int dbnum, const std::string& text, std::size_t at,
                        const std::string& value, bool show_stmt) {
    const bool inside_quotes = at > 0 && text[at - 1] == '\'';
    if (inside_quotes) return inside_literal(dbnum, value);
    if (show_stmt) {
        // A "show" statement takes no bound values: a value after LIKE or a
        // comparison is a literal, anywhere else it names an object.
        const std::string w = word_before(text, at);
        if (equals_literal(w, "like") || equals_literal(w, "=")) return quote_literal(dbnum, value);
        return enclosed_name(dbnum, value);
    }
    if (is_numeric_text(value) || is_single_literal(value)) return value;
    return quote_literal(dbnum, value);
}

}  // namespace

std::string subst_parm_markers(int dbnum, const std::string& sql,
                               const std::vector<std::string>& values, int& count, bool show_stmt) {
    std::string text = sql;
    fill_parm_markers(dbnum, text, values, count, show_stmt);
    return text;
}

void fill_parm_markers(int dbnum, std::string& text, const std::vector<std::string>& values,
                       int& count, bool show_stmt) {
    count = 0;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= 9 && i < values.size(); ++i) {
        std::size_t at = text.find('?', from);
        if (at == std::string::npos || values[i].empty()) break;
        std::string put = marker_text(dbnum, text, at, values[i], show_stmt);
        text.replace(at, 1, put);
        from = at + put.size();
        ++count;
    }
}

std::string empty_table(int dbnum, const std::string& table, status_text* status) {
    const std::string& dbms = conns[dbnum].dbms_type;
    bool truncate =
        equals_literal(dbms, "O") || equals_literal(dbms, "E") || equals_literal(dbms, "M");
    std::string sql = (truncate ? "truncate table " : "delete from ") + table;
    if (status) status->set_text("Deleting contents of " + table);
    diag_answer said;
    std::string err = execute_direct(dbnum, sql, true, true, true, &said);
    if (!err.empty() &&
        (equals_literal(said.sqlstate, "01504") || equals_literal(said.sqlstate, "02000")))
        return {};
    return err;
}

}  // namespace vyx
