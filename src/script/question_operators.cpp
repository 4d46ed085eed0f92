#include "script/question_operators.h"

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "exec/stmt_kind.h"
#include "odbc/prepare.h"
#include "sqltext/sql_scanner.h"

namespace vyx {
namespace {

int statements_prepared = 0;

// A dollar-quote tag for text, "$vyx<word>$" or with a number, that the
// text does not hold. Letters and digits only: PostgreSQL's ODBC driver
// knows no tag with "_" in it and would count a "?" inside as a marker.
std::string free_tag(const std::string& text, const std::string& word) {
    for (int n = 0;; ++n) {
        std::string tag = "$vyx" + word + (n > 0 ? std::to_string(n) : "") + "$";
        if (text.find(tag) == std::string::npos) return tag;
    }
}

// The statements PostgreSQL's PREPARE takes, by their first word.
bool preparable(int dbnum, const std::string& sql) {
    sql_scanner scanner(sql, dialect_of(dbnum));
    sql_token_span t;
    while (scanner.next(t)) {
        if (!is_code(t.kind) || t.kind == sql_token::blank) continue;
        if (t.kind != sql_token::word) return false;
        const std::string word = to_upper(sql.substr(t.begin, t.end - t.begin));
        for (const char* w :
             {"SELECT", "INSERT", "UPDATE", "DELETE", "MERGE", "VALUES", "WITH", "TABLE"})
            if (word == w) return true;
        return false;
    }
    return false;
}

}  // namespace

bool question_marks_are_operators(int dbnum, const std::string& sql,
                                  const statement_parm_values* presets) {
    return dbms_of(dbnum) == "P" && !(presets && presets->preset()) &&
           has_parameter_markers(dbnum, sql);
}

void run_script_sql(sql_call& c) {
    if (!question_marks_are_operators(c.dbnum, c.sql, c.parm_values)) {
        do_sql(c);
        return;
    }
    // The statement goes inside the one that runs: its own text is not kept
    // beside it (a statement may be a hundred megabytes).
    std::string text = std::move(c.sql);
    const std::string inner = free_tag(text, "sql");
    const std::string outer = free_tag(text + inner, "do");
    auto in_block = [&](const std::string& stmt) {
        return "DO " + outer + "BEGIN EXECUTE " + inner + stmt + inner + "; END" + outer;
    };
    if (!preparable(c.dbnum, text)) {
        c.sql = in_block(text);
        std::string().swap(text);
        do_sql(c);
        return;
    }
    const std::string name = "vyx_script_statement_" + std::to_string(++statements_prepared);
    std::string prepare = in_block("PREPARE " + name + " AS " + text);
    std::string().swap(text);
    const std::string err = execute_direct(c.dbnum, prepare, false, true, true);
    if (!err.empty()) {
        c.ok = false;
        c.msg = err;
        return;
    }
    c.sql = "EXECUTE " + name;
    do_sql(c);
    // In a transaction that an error aborted this fails: the session drops
    // the statement at its end, and its name is never used again.
    execute_direct(c.dbnum, "DEALLOCATE " + name, false, true, false);
}

}  // namespace vyx
