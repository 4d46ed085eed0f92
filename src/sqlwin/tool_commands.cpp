/*
 * Records commands in the SQL history, picks out the one query of a text whose columns can be
 * described, and makes a print title. describable_query splits the text, drops the pieces in which
 * has_code finds no SQL, and then accepts a single statement of kind "SEL"; it does not run it.
 */
#include "sqlwin/tool_commands.h"

#include <vector>

#include "core/conn_table.h"
#include "core/general.h"
#include "core/history_entry.h"
#include "core/option_groups.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/history_file.h"
#include "exec/stmt_kind.h"
#include "sqltext/sql_scanner.h"

namespace vyx {

bool history_record_command(int dbnum, const std::string& text, const std::string& result) {
    if (!conn_in_use(dbnum)) return false;
    sql_hist_entry entry;
    entry.run_from = "SQL";
    hist_new_entry(entry, dbnum, text, "", "");
    entry.result = result;
    return history_record(entry);
}

namespace {

// True when text holds SQL text proper, not only blanks and comments.
bool has_code(const std::string& text, const sql_dialect& d) {
    sql_scanner scanner(text, d);
    sql_token_span t;
    while (scanner.next(t))
        if (is_code(t.kind) && t.kind != sql_token::blank) return true;
    return false;
}

}  // namespace

std::string describable_query(int dbnum, const std::string& text, std::string& reason) {
    // Cleared first, so that a message left from an earlier call is not taken for a refusal of
    // this text.
    reason.clear();
    const sql_dialect d = dialect_of(dbnum);
    std::vector<std::string> statements;
    // In "select 1; -- done" the second piece is a comment alone, so one statement is left.
    for (const std::string& piece : sql_split(text, ";", d))
        if (has_code(piece, d)) statements.push_back(piece);
    if (statements.empty()) {
        reason = "There is no query to describe";
        return "";
    }
    if (statements.size() > 1) {
        reason = "The text holds " + std::to_string(statements.size()) +
                 " statements: select the one query to describe";
        return "";
    }
    if (statement_kind(dbnum, statements[0]) != "SEL") {
        reason =
            "Only a query (SELECT or WITH ... SELECT) can be described; this statement "
            "was not run";
        return "";
    }
    return trim(statements[0]);
}

std::string grid_print_title(const std::string& conn_name, const std::string& result_name) {
    // The limit of 80 applies to the result name alone; the connection name and its brackets come
    // on top.
    return "(" + conn_name + ") " + flatten_text(result_name, 80);
}

}  // namespace vyx
