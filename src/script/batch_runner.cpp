#include "script/batch_runner.h"

#include <exception>
#include <utility>
#include <vector>

#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_helpers.h"
#include "exec/do_sql.h"
#include "exec/exec_state.h"
#include "exec/user_parms.h"
#include "script/batch_state.h"
#include "script/directive_interp.h"
#include "script/script_hooks.h"
#include "sqltext/stmt_splitter.h"

namespace vyx {
namespace {

constexpr int log_statement_length = 1000;

void set_failed_exit_code() {
    if (batch_exit_code < 8) batch_exit_code = 8;
}

void log_finished(const std::string& text) {
    write_batch_log("Finished: " + text, "");
}

bool run_directive(int& dbnum, std::string& sql) {
    include_file.clear();
    std::string msg;
    const std::string err = vyxcomm(sql, dbnum, dbnum, msg);
    log_finished(err.empty() ? "Command processed OK" : err);
    bool ok = err.empty();
    if (!include_file.empty()) {
        const std::string file = include_file;
        ok = process_batch_file(dbnum, file);
    }
    return ok;
}

// After STARTUP left batch mode: the statement runs as the user's own.
bool run_interactive(int dbnum, const std::string& sql) {
    std::string result;
    if (script_hooks().run_in_sql_window && script_hooks().run_in_sql_window(dbnum, sql, result)) {
        log_finished(result);
        return true;
    }
    sql_call c = new_sql_call(dbnum, sql, "S", max_rows, fetch_rows);
    c.script_dbnum = dbnum;
    do_sql(c);
    log_finished(c.msg);
    return c.ok;
}

bool run_statement(int& dbnum, const std::string& stmt, bool directive) {
    // A password parameter's value given in the directive is masked in its
    // own "Running : " line.
    if (directive) note_directive_secrets(stmt);
    std::string sql = subst_user_parms(stmt);
    write_batch_log("Running : " + batch_log_statement(stmt), "");
    if (directive) return run_directive(dbnum, sql);
    if (!batch_mode) return run_interactive(dbnum, sql);
    if (dbnum <= 0) {
        write_batch_log(
            "Cannot run an SQL command, as no current database connection. Use --vyx connect", "");
        return false;
    }
    sql_call c = new_sql_call(dbnum, sql, "F", max_rows, fetch_rows);
    c.script_dbnum = dbnum;
    do_sql(c);
    log_finished(c.msg.empty() ? "SQL statement processed OK" : c.msg);
    return c.ok;
}

// The statements of the text, in order. False when stop_on_error ended them.
bool run_statements(int& dbnum, const std::string& text) {
    stmt_cursor cursor;
    cursor.text = text;
    cursor.read_pos = 1;
    cursor.line_no = 0;
    cursor.skip_comments = true;
    while (cursor.more()) {
        // The splitter follows the script's connection (dollar quotes on
        // PostgreSQL, comment lines on Oracle).
        cursor.dbnum = conn_in_use(dbnum) ? dbnum : 0;
        cursor.first_line = 0;
        cursor.is_directive = false;
        const std::string stmt = rtrim_white(ltrim_white(get_next_sql_stmt(cursor)));
        if (stmt.empty()) continue;
        if (run_statement(dbnum, stmt, cursor.is_directive)) continue;
        set_failed_exit_code();
        if (stop_on_error) {
            write_batch_log("-----File processing terminated due to error", "");
            return false;
        }
    }
    return true;
}

// Puts the list back when the scope ends.
class parms_swap {
  public:
    explicit parms_swap(std::vector<user_parm>& shown) : shown_(shown) { user_parms.swap(shown_); }
    ~parms_swap() { user_parms.swap(shown_); }
    parms_swap(const parms_swap&) = delete;
    parms_swap& operator=(const parms_swap&) = delete;

  private:
    std::vector<user_parm>& shown_;
};

}  // namespace

std::string batch_log_statement(const std::string& original) {
    std::vector<user_parm> shown = user_parms;
    bool masked = false;
    for (user_parm& p : shown)
        if (p.pwd) {
            p.value = "******";
            masked = true;
        }
    std::string text;
    if (masked) {
        parms_swap swap(shown);
        text = subst_user_parms(original);
    } else {
        text = subst_user_parms(original);
    }
    return compact_sql(text, log_statement_length, false);
}

bool process_batch_file(int& dbnum, const std::string& path) {
    // The runner's own copy: a nested INCLUDE cannot change it.
    const std::string file = path;
    write_batch_log("-----Processing file " + file, "");
    bool result = true;
    try {
        read_outcome r = read_file(file);
        if (r.ok()) {
            result = run_statements(dbnum, r.text);
        } else {
            write_batch_log("***ERROR: Script file " + file + " cannot be read: " + r.error, "");
            set_failed_exit_code();
            result = false;
        }
    } catch (const std::exception& e) {
        report_error("process_batch_file", e);
        set_failed_exit_code();
        result = false;
    }
    write_batch_log("-----End of file " + file, "");
    return result;
}

}  // namespace vyx
