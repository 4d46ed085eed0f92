/*
 * Decides how a user's statement is adapted to its connection before it runs: whether it may run,
 * whether it goes out directly, how its rows are limited and how its text is rewritten.
 * user_statement_rules copies the options into one statement_rules value, and the functions that
 * take it combine those switches with the connection's entry in conns. Permission and the
 * safe-update question read the global modes instead. Rows can be limited by a clause in the text,
 * by a count set on the session or by a number for the driver, and each way has its own
 * conditions.
 */
#include "exec/stmt_rules.h"

#include <vector>

#include "connect/session.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/parm_lists.h"
#include "exec/stmt_kind.h"
#include "odbc/prepare.h"
#include "odbc/unicode_literals.h"

namespace vyx {
namespace {

// Looks at the first six characters only, so a text that opens with a blank, a comment or WITH
// does not count as a select and gets no limit clause.
bool starts_with_select(const std::string& sql) {
    return iequals(sql.substr(0, 6), "select");
}

// Only text is lowered, so word must be passed in lower case. A hit inside a name or literal
// counts too.
bool contains_any_case(const std::string& text, const std::string& word) {
    return to_lower(text).find(word) != std::string::npos;
}

// The text ends with " limit " and a number (any case).
bool ends_with_limit_number(const std::string& sql) {
    // The position found in the lowered copy is used on the original text; 7 is the length of "
    // limit ". "select a from t LIMIT 50" leaves "50", which is numeric.
    std::string lower = to_lower(sql);
    std::size_t at = lower.rfind(" limit ");
    return at != std::string::npos && is_numeric_text(sql.substr(at + 7));
}

}  // namespace

statement_rules user_statement_rules() {
    statement_rules r;
    r.exec_direct = use_exec_direct;
    r.get_more_rows = get_more_rows;
    r.limit_clause = add_limit_clause;
    r.fetch_first = db2_fetch_first;
    r.set_rowcount = use_set_rowcount;
    r.oracle_lf = oracle_crlf_to_lf;
    r.async_execution = equals_literal(async_cancel, "Y");
    r.unicode = unicode_on;
    r.unistr_oracle = unistr_oracle;
    r.unichar_sybase = unichar_sybase;
    r.n_prefix_sqlserver = unicode_n_sqlserver;
    r.parms_asa = unicode_parms_asa;
    return r;
}

// An empty result lets the statement run; any other text is the reason it does not. "UPD" has its
// own permission word, while kinds such as "INS", "DEL" and "PROC" share perm_other. Word 2
// refuses, 1 asks first, and other values pass unless read-only mode is on.
std::string check_stmt_permission(int dbnum, const std::string& kind) {
    if (equals_literal(kind, "SEL")) return {};
    const conn_info& c = conns[dbnum];
    std::int16_t word = equals_literal(kind, "UPD") ? c.perm_update : c.perm_other;
    if (read_only_mode || word == 2) {
        if (!batch_mode) msgbox(not_authorized_text, msg_icon::warning);
        return not_authorized_text;
    }
    if (word != 1) return {};
    msg_answer a =
        ask("Warning: you are about to run an UPDATE statement. Do you wish this to proceed?",
            msg_buttons::yes_no, msg_answer::no, msg_icon::warning);
    return a == msg_answer::yes ? "" : "Statement not run";
}

// A text with "?" markers is kept from direct execution even when the option is on. Unicode
// rewriting can turn literals into markers, so test the text after that step.
bool choose_exec_direct(const statement_rules& rules, int dbnum, const std::string& sql) {
    return rules.exec_direct && !has_parameter_markers(dbnum, sql);
}

std::string add_row_limit_clause(const statement_rules& rules, int dbnum, const std::string& sql,
                                 std::int32_t row_limit, bool internal, bool export_mode) {
    return sql + row_limit_clause(rules, dbnum, sql, row_limit, internal, export_mode);
}

// Gives only the clause, with its leading blank, or nothing. A limit of 100 yields " limit 100"
// for types "P" and "Y".
std::string row_limit_clause(const statement_rules& rules, int dbnum, const std::string& sql,
                             std::int32_t row_limit, bool internal, bool export_mode) {
    if (internal || export_mode || rules.get_more_rows || row_limit <= 0 ||
        !starts_with_select(sql))
        return {};
    const conn_info& c = conns[dbnum];
    const std::string n = std::to_string(row_limit);
    // Any of these words already in the text, even within a name, holds the Db2 clause back.
    if (c.is_db2 && rules.fetch_first && !contains_any_case(sql, "fetch") &&
        !contains_any_case(sql, "optimize") && !contains_any_case(sql, "with ur"))
        return " Fetch First " + n + " Rows Only Optimize for " + n + " Rows";
    if ((equals_literal(c.dbms_type, "P") || equals_literal(c.dbms_type, "Y")) &&
        rules.limit_clause && !ends_with_limit_number(sql))
        return " limit " + n;
    return {};
}

// The count stays in force on the session, so an unlimited statement must send 0 to lift an
// earlier one.
void apply_rowcount(const statement_rules& rules, int dbnum, std::int32_t row_limit, bool internal,
                    bool export_mode) {
    conn_info& c = conns[dbnum];
    if (!c.is_mssyb || !rules.set_rowcount) return;
    std::int32_t n = row_limit;
    if (internal || export_mode || row_limit == no_row_limit) n = 0;
    // With get_more_rows on, a limit of 500 becomes 0 while 30 stays 30.
    if (rules.get_more_rows && row_limit != 30) n = 0;
    // Spares a call to the server when the session already has this count.
    if (n == c.rowcount_set) return;
    // A count that did not reach the server is not remembered, so the next
    // statement sends it again.
    if (!set_rowcount(dbnum, n).empty()) c.rowcount_set = -1;
}

// Returns 0 in place of the limit for exports, for get_more_rows, and on type "M" for kinds other
// than "SEL".
std::int32_t driver_max_rows(const statement_rules& rules, int dbnum, const std::string& kind,
                             std::int32_t row_limit, bool export_mode) {
    if (export_mode || rules.get_more_rows) return 0;
    if (equals_literal(conns[dbnum].dbms_type, "M") && !equals_literal(kind, "SEL")) return 0;
    return row_limit;
}

// Works on the whole text, so line ends inside literals change as well; a lone "\r" stays.
void rewrite_line_ends(const statement_rules& rules, int dbnum, std::string& sql) {
    if (!equals_literal(conns[dbnum].dbms_type, "O") || !rules.oracle_lf) return;
    if (sql.find("\r\n") != std::string::npos) sql = replace_all(sql, "\r\n", "\n");
}

void rewrite_unicode_literals(const statement_rules& rules, int dbnum, std::string& sql,
                              bool internal, bool& parms_given, statement_parm_values& values) {
    if (!rules.unicode || internal) return;
    const std::string& dbms = conns[dbnum].dbms_type;
    if ((equals_literal(dbms, "O") && rules.unistr_oracle) ||
        (equals_literal(dbms, "E") && rules.unichar_sybase))
        sql = convert_unicode_literals(sql, dbms);
    else if (equals_literal(dbms, "M") && rules.n_prefix_sqlserver)
        sql = add_n_to_unicode_literals(sql);
    else if (equals_literal(dbms, "S") && rules.parms_asa) {
        // The markers' values as texts, only where literals may become markers.
        std::vector<std::string> texts = values.texts(values.size());
        // The conversion can set parms_given through its reference, so the earlier state is kept
        // to tell whether this call turned it on. Only then do the texts replace the stored
        // values.
        const bool given = parms_given;
        sql = unicode_literals_to_parms(sql, parms_given, texts);
        if (parms_given && !given) values.set_texts(texts);
    }
}

// Batch mode never asks, and neither does a connection whose txn_capable is below 1.
bool ask_safe_update(const safe_update_rule& rule, int dbnum, const std::string& kind) {
    return rule.on && !batch_mode &&
           (equals_literal(kind, "UPD") || equals_literal(kind, "DEL") ||
            equals_literal(kind, "TRU")) &&
           conns[dbnum].txn_capable >= 1;
}

}  // namespace vyx
