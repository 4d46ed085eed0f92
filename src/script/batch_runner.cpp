#include "script/batch_runner.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/output_guard.h"
#include "core/script_stream.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/stmt_kind.h"
#include "exec/user_parms.h"
#include "odbc/statement.h"
#include "odbc/wait.h"
#include "platform/system.h"
#include "script/batch_state.h"
#include "script/directive_interp.h"
#include "script/question_operators.h"
#include "script/script_hooks.h"
#include "sqltext/ident_quote.h"
#include "sqltext/stmt_splitter.h"

namespace vyx {
namespace {

constexpr int log_statement_length = 1000;

// The scripts being run, outermost first: each path as the runner was given
// it and its canonical form.
struct running_script {
    std::string path, canonical;
};
std::vector<running_script> running_scripts;

std::string canonical_path(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path c = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : c.string();
}

// The script is on the chain while its runner runs.
class running_entry {
  public:
    explicit running_entry(const std::string& path) : file_(path) {
        running_scripts.push_back({path, canonical_path(path)});
    }
    ~running_entry() { running_scripts.pop_back(); }
    running_entry(const running_entry&) = delete;
    running_entry& operator=(const running_entry&) = delete;

  private:
    // No output of the run may name it while it runs.
    running_script_file file_;
};

// "a > b > next": the running scripts, then the one asked for.
std::string chain_text(const std::string& next) {
    std::string text;
    for (const running_script& r : running_scripts) text += r.path + " > ";
    return text + next;
}

// The first line of the text from line number `from` on in which find
// finds a byte, with that byte; line 0 when there is none.
struct byte_place {
    std::int32_t line = 0;
    unsigned char byte = 0;
};

template <class Finder>
byte_place find_byte(script_stream text, std::int32_t from, Finder find) {
    std::string line, line_end;
    for (std::int32_t n = 1;; ++n) {
        const bool last = text.read_line(line, line_end);
        if (n >= from) {
            if (const std::size_t at = find(line); at != std::string::npos)
                return {n, static_cast<unsigned char>(line[at])};
        }
        if (last) return {};
    }
}

std::string open_kind_text(sql_token kind) {
    switch (kind) {
        case sql_token::block_comment:
            return "a block comment";
        case sql_token::quoted_ident:
            return "a quoted name";
        case sql_token::dollar_literal:
            return "a dollar-quoted literal";
        default:
            return "a quoted literal";
    }
}

// A statement that ends inside a literal or comment is only a part of what
// the script meant: it is refused, not run.
std::string cut_statement_error(const stmt_cursor& cursor, const std::string& file) {
    const std::string what = open_kind_text(cursor.open_kind) + " that opens on line " +
                             std::to_string(cursor.open_line);
    if (!cursor.more())
        return "***ERROR: Script file " + file + " ends inside " + what +
               "; the statement was not run";
    return "***ERROR: The directive on line " + std::to_string(cursor.line_no) + " of " + file +
           " stands inside " + what + "; the statement before it was not run";
}

// A statement whose bytes are not UTF-8 on a connection whose driver takes
// text as UTF-16 (PostgreSQL's): the script's text is UTF-8, and no byte is
// taken for a character of another encoding, which would store other text
// than the file holds. Refused as psql refuses it, naming the line; "" when
// the statement may run.
std::string not_utf8_error(int dbnum, const stmt_cursor& cursor, const std::string& stmt,
                           const script_stream& text, const std::string& file) {
    // The driver is asked first: a statement for one that takes the bytes as
    // they stand is not scanned.
    if (!conn_in_use(dbnum)) return {};
    if (const driver_kind d = driver_of(dbnum);
        d == driver_kind::sqlite || d == driver_kind::mariadb)
        return {};
    if (is_valid_utf8(stmt)) return {};
    const byte_place bad = find_byte(text.reread(), cursor.first_line,
                                     [](const std::string& line) { return invalid_utf8_at(line); });
    const std::int32_t line = bad.line == 0 ? cursor.first_line : bad.line;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(bad.byte));
    return "***ERROR: Line " + std::to_string(line) + " of " + file + " holds the byte " + hex +
           ", which is not UTF-8 text; the statement was not run (save the script as UTF-8)";
}

// A failed step: the log's held lines are written at once.
void set_failed_exit_code() {
    if (batch_exit_code < 8) batch_exit_code = 8;
    flush_batch_log();
}

void log_finished(const std::string& text) {
    write_batch_log("Finished: ", text, "");
}

// The "Running : " line of a statement as the script holds it.
void log_running(const std::string& stmt) {
    // A short one-line statement without user parameters is logged as it
    // stands, not copied into its compact form first.
    if (!user_parms_defined() && is_compact_sql(stmt, log_statement_length))
        write_batch_log("Running : ", stmt, "");
    else
        write_batch_log("Running : ", batch_log_statement(stmt), "");
}

bool run_directive(script_run& run, int& dbnum, std::string& sql) {
    // What a directive starts (a program, a mail, another run) may read the
    // log as it stands.
    flush_batch_log();
    std::string msg;
    directive_outcome outcome;
    outcome.parm_presets = &run.parm_presets;
    outcome.answers = &run.answers;
    outcome.result_window = run.result_window ? run.result_window() : nullptr;
    std::string err = vyxcomm(sql, dbnum, dbnum, msg, nullptr, {}, &outcome);
    if (outcome.export_set_up) {
        run.export_request = std::move(outcome.export_set_up);
        run.export_next = true;
    }
    if (outcome.layout_file) run.layout_file = std::move(*outcome.layout_file);
    // Work an exit signal cut short did not do what it was asked.
    if (err.empty() && platform::stop_signal() != 0)
        err = "***ERROR: Stopped by " + platform::signal_name(platform::stop_signal());
    log_finished(err.empty() ? "Command processed OK" : err);
    bool ok = err.empty();
    if (!outcome.include_file.empty()) ok = process_batch_file(run, dbnum, outcome.include_file);
    return ok;
}

// After STARTUP left batch mode: the statement runs as the user's own, its
// result to the file of an OUTPUT or EXPORT just before it.
bool run_interactive(script_run& run, int dbnum, const std::string& sql) {
    std::string result;
    bool ok = true;
    if (std::exchange(run.export_next, false) && run.export_request) {
        sql_call c = new_sql_call(dbnum, std::move(sql), "F", run.calls);
        c.script_dbnum = dbnum;
        c.export_request = run.export_request;
        c.export_seq = &run.exports;
        c.parm_values = &run.parm_presets;
        c.answers = &run.answers;
        do_sql(c);
        log_finished(c.msg);
        return c.ok;
    }
    if (script_hooks().run_in_sql_window &&
        script_hooks().run_in_sql_window(dbnum, sql, run, result, ok)) {
        log_finished(result);
        return ok;
    }
    sql_call c = new_sql_call(dbnum, sql, "S", run.calls);
    c.script_dbnum = dbnum;
    c.parm_values = &run.parm_presets;
    c.answers = &run.answers;
    do_sql(c);
    log_finished(c.msg);
    return c.ok;
}

// spare: the handle the script's statements share (none: null).
bool run_statement(script_run& run, int& dbnum, std::string stmt, bool directive,
                   statement_spare* spare = nullptr) {
    // A password parameter's value given in the directive is masked in its
    // own "Running : " line.
    if (directive) note_directive_secrets(stmt);
    // Without user parameters the text runs as it stands, not copied (a
    // statement may be a hundred megabytes).
    const bool substituted = user_parms_defined();
    std::string sql = substituted ? subst_user_parms(stmt) : std::move(stmt);
    log_running(substituted ? stmt : sql);
    // A statement whose line the log did not take is not run.
    if (run_stopped()) return false;
    // The text as the script holds it was for the log only: it is not kept
    // beside the one that runs.
    std::string().swap(stmt);
    if (directive) {
        // A directive may close or replace the connection the handle is of.
        if (spare) spare->release();
        return run_directive(run, dbnum, sql);
    }
    if (!batch_mode) return run_interactive(run, dbnum, sql);
    if (dbnum <= 0) {
        write_batch_log(
            "Cannot run an SQL command, as no current database connection. Use --vyx connect", "");
        return false;
    }
    sql_call c = new_sql_call(dbnum, std::move(sql), "F", run.calls);
    c.script_dbnum = dbnum;
    c.export_request = run.export_request;
    c.export_seq = &run.exports;
    c.parm_values = &run.parm_presets;
    c.answers = &run.answers;
    c.stmt_spare = spare;
    // In batch mode no window shows what the statement leaves, and its log
    // line is written: nothing reads its text once the driver has it.
    c.query_text_for_windows = false;
    c.text_read_after_call = false;
    run.export_next = false;
    {
        const calls_on_caller on_this_thread;
        run_script_sql(c);
    }
    if (c.msg.empty())
        log_finished("SQL statement processed OK");
    else
        log_finished(c.msg);
    return c.ok;
}

// The client whose command line a line of a script is (see client_lines).
std::string client_of(int dbnum, const std::string& line) {
    if (line[0] == '.') return "the sqlite3 shell";
    const std::string type = conn_in_use(dbnum) ? conns[dbnum].dbms_type : "";
    return type == "P"   ? "the psql client"
           : type == "Y" ? "the mariadb client"
                         : "a database's command-line client";
}

// The first word of a client command line and what follows it.
std::pair<std::string, std::string> command_words(const std::string& line) {
    std::size_t end = line.find_first_of(" \t");
    if (end == std::string::npos) end = line.size();
    return {line.substr(0, end), rtrim_white(ltrim_white(line.substr(end)))};
}

// What a word command of the mariadb client (mariadb_word_command) does in
// a batch run: USE switches the database and SOURCE runs the file it names
// in place, as the client does; CHARSET of the text the program sends
// anyway (UTF-8) changes nothing; the commands that only change what the
// client shows are passed over; the others (another server, a shell
// command, an editor, the end of the client) are refused, and the file
// ends there.
enum class word_action { use_database, source_file, set_charset, pass_over, refuse };

struct word_handling {
    std::string_view name;
    word_action action;
};

constexpr word_handling word_handlings[] = {
    {"use", word_action::use_database},    {"source", word_action::source_file},
    {"charset", word_action::set_charset}, {"connect", word_action::refuse},
    {"system", word_action::refuse},       {"edit", word_action::refuse},
    {"exit", word_action::refuse},         {"quit", word_action::refuse},
};

word_action action_of(const std::string& word) {
    for (const word_handling& h : word_handlings)
        if (iequals(word, std::string(h.name))) return h.action;
    return word_action::pass_over;
}

// A word command's argument as the client takes it: the text in quotes
// (' " or `) when it begins with one, else the rest of the line.
std::string command_argument(const std::string& rest) {
    if (rest.empty() || (rest[0] != '\'' && rest[0] != '"' && rest[0] != '`')) return rest;
    const std::size_t close = rest.find(rest[0], 1);
    return rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

bool is_utf8_charset(const std::string& name) {
    return iequals(name, "utf8mb4") || iequals(name, "utf8") || iequals(name, "utf8mb3");
}

// The statements of the file that line names, run in place; false when the
// file ends the run.
bool run_word_command(script_run& run, int& dbnum, const std::string& line,
                      const stmt_cursor& cursor, const std::string& file) {
    const auto [word, rest] = command_words(line);
    const std::string argument = command_argument(rest);
    const word_action action = action_of(word);
    if (action == word_action::use_database && !argument.empty()) {
        if (!run_statement(run, dbnum, "use " + quote_name(user_naming_rules(), dbnum, argument),
                           false))
            return false;
        conns[dbnum].database = argument;
        return true;
    }
    log_running(line);
    if (action == word_action::source_file && !argument.empty()) {
        log_finished("Running the statements of " + argument + " as the mariadb client does");
        return process_batch_file(run, dbnum, argument);
    }
    if (action == word_action::pass_over ||
        (action == word_action::set_charset && is_utf8_charset(argument))) {
        log_finished(line + (action == word_action::set_charset
                                 ? " is a command of the mariadb client; this program sends the "
                                   "file's text as UTF-8 anyway, so there is nothing to do here"
                                 : " is a command of the mariadb client that changes only what it "
                                   "shows; nothing to do here"));
        return true;
    }
    log_finished(
        "***ERROR: Line " + std::to_string(cursor.first_line) + " of " + file + " holds " + line +
        ", a command of the mariadb client, which this program does not run" +
        (action == word_action::set_charset ? " (it sends the file's text as UTF-8)" : "") +
        "; the rest of the file was not run");
    return false;
}

// A command line of a database's own command-line client. The mariadb
// client's DELIMITER sets the delimiter of the statements that follow, and
// its word commands run as run_word_command says;
// psql's \restrict and \unrestrict (which pg_dump writes around a dump)
// change nothing where no other command runs, and the sqlite3 shell passes
// over its "#" lines; the text of any other command
// must not reach the server, and what follows it may need it (another
// database after \connect), so the file ends there. False when it ends.
bool run_client_command(script_run& run, stmt_cursor& cursor, const std::string& line, int& dbnum,
                        const std::string& file) {
    if (dbms_of(dbnum) == "Y" && mariadb_word_command(line))
        return run_word_command(run, dbnum, line, cursor, file);
    log_running(line);
    const auto [word, rest] = command_words(line);
    if (iequals(word, "DELIMITER") && !rest.empty()) {
        cursor.delimiter = command_words(rest).first;
        log_finished("Statements end at " + cursor.delimiter);
        return true;
    }
    if (word == "\\restrict" || word == "\\unrestrict") {
        log_finished(word + " is a command of the psql client; nothing to do here");
        return true;
    }
    if (line[0] == '#') {
        log_finished(
            "A line that begins with # is a comment to the sqlite3 shell; nothing to do "
            "here");
        return true;
    }
    if (line.rfind("/*M!999999\\-", 0) == 0) {
        log_finished("The mariadb client's sandbox mode; nothing to do here");
        return true;
    }
    const std::string client = client_of(dbnum, line);
    log_finished("***ERROR: Line " + std::to_string(cursor.first_line) + " of " + file + " holds " +
                 word + ", a command of " + client +
                 ", which this program does not run; the rest of the file was not run");
    return false;
}

// COPY ... FROM STDIN: its rows are the lines that follow it. They are not
// statements, so the file ends there.
void refuse_client_copy(const stmt_cursor& cursor, const std::string& stmt,
                        const std::string& file) {
    log_running(stmt);
    log_finished("***ERROR: Line " + std::to_string(cursor.first_line) + " of " + file +
                 " holds COPY ... FROM STDIN, whose rows only the psql client sends from the "
                 "lines that follow it; the rest of the file was not run");
}

// The statements of the text, in order. False when stop_on_error ended them.
bool run_statements(script_run& run, int& dbnum, script_stream& text, const std::string& file) {
    stmt_cursor cursor;
    cursor.stream = &text;
    cursor.line_no = 0;
    cursor.skip_comments = true;
    cursor.client_lines = true;
    statement_spare spare;
    while (cursor.more()) {
        if (run_stopped()) return false;
        // The splitter follows the script's connection (dollar quotes on
        // PostgreSQL, comment lines on Oracle).
        cursor.dbnum = conn_in_use(dbnum) ? dbnum : 0;
        // SQLite keeps a CREATE statement's text as it receives it.
        cursor.keep_create_text = driver_of(cursor.dbnum) == driver_kind::sqlite;
        cursor.first_line = 0;
        cursor.is_directive = false;
        // In batch mode only the script's directives and client commands
        // change the connection or the options the splitter reads: it reads
        // them again after one, not for every statement.
        cursor.keep_setup = batch_mode;
        std::string stmt = get_next_sql_stmt(cursor);
        // A statement cut short by a failed read is not run.
        if (!text.error().empty()) break;
        if (cursor.is_directive || cursor.is_client_command) cursor.renew_setup();
        ltrim_white_in_place(stmt);
        if (!cursor.kept_as_written) rtrim_white_in_place(stmt);
        if (stmt.empty()) continue;
        if (cursor.is_client_command || (!cursor.is_directive && copies_from_client(dbnum, stmt))) {
            // A client command may run another file, which may connect anew.
            spare.release();
            if (cursor.is_client_command && run_client_command(run, cursor, stmt, dbnum, file))
                continue;
            if (!cursor.is_client_command) refuse_client_copy(cursor, stmt, file);
            set_failed_exit_code();
            write_batch_log("-----File processing terminated due to error", "");
            return false;
        }
        const std::string refusal =
            cursor.open_kind != sql_token::blank ? cut_statement_error(cursor, file)
            : cursor.is_directive                ? ""
                                                 : not_utf8_error(dbnum, cursor, stmt, text, file);
        if (!refusal.empty()) {
            log_running(stmt);
            log_finished(refusal);
        } else if (run_statement(run, dbnum, std::move(stmt), cursor.is_directive, &spare)) {
            continue;
        }
        set_failed_exit_code();
        if (stop_on_error) {
            write_batch_log("-----File processing terminated due to error", "");
            return false;
        }
    }
    // A read that failed on the way cut the text short: what it would have
    // held was not run.
    if (text.error().empty()) return true;
    write_batch_log("***ERROR: Script file " + file + " cannot be read: " + text.error() +
                        "; the rest of the file was not run",
                    "");
    set_failed_exit_code();
    return false;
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

bool run_stopped() {
    if (batch_log_lost()) {
        // Nothing more can be logged: the reason goes to standard error,
        // after the log's own failure.
        static bool said = false;
        if (!said) {
            said = true;
            std::cerr << "-----Run stopped: the batch log " << batch_log_file
                      << " cannot be written; no further statement was run" << std::endl;
        }
        set_failed_exit_code();
        return true;
    }
    const int sig = platform::stop_signal();
    if (sig == 0) return false;
    static bool logged = false;
    if (!logged) {
        logged = true;
        write_batch_log(
            "-----Run stopped by " + platform::signal_name(sig) + ": no further statement was run",
            "");
        set_failed_exit_code();
    }
    return true;
}

std::string include_refusal(const std::string& path) {
    const std::string canonical = canonical_path(path);
    for (const running_script& r : running_scripts)
        if (r.canonical == canonical)
            return "Error: file " + path + " is already running: INCLUDE chain " + chain_text(path);
    if (running_scripts.size() >= max_include_depth)
        return "Error: file " + path + " cannot be included: INCLUDE chain deeper than " +
               std::to_string(max_include_depth) + " scripts: " + chain_text(path);
    return {};
}

std::string batch_log_statement(const std::string& original) {
    // Without user parameters the statement is logged as it stands.
    if (!user_parms_defined()) return compact_sql(original, log_statement_length, false);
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

bool process_batch_file(script_run& run, int& dbnum, const std::string& path) {
    // The runner's own copy: a nested INCLUDE cannot change it.
    const std::string file = path;
    write_batch_log("-----Processing file " + file, "");
    bool result = true;
    try {
        std::string refused = include_refusal(file);
        // The file is read as its statements run, from one buffer refilled
        // from it: a long statement costs its own text only.
        script_stream text(run.read_buffer);
        if (!refused.empty()) {
            refused = "***ERROR: " + refused;
        } else if (std::string why = text.open(file); !why.empty()) {
            refused = "***ERROR: Script file " + file + " cannot be read: " + why;
        } else if (const bool nul = text.holds_nul(); !text.error().empty()) {
            refused = "***ERROR: Script file " + file + " cannot be read: " + text.error();
        } else if (nul) {
            // The drivers take a NUL as the end of the statement text: the
            // rest would be dropped unseen. Such a file is not a script.
            const byte_place at = find_byte(
                text.reread(), 1, [](const std::string& line) { return line.find('\0'); });
            refused = "***ERROR: Script file " + file + " holds a NUL byte on line " +
                      std::to_string(at.line) + "; nothing in it was run";
        }
        if (refused.empty()) {
            running_entry entry(file);
            const batch_log_buffering held_lines;
            result = run_statements(run, dbnum, text, file);
        } else {
            write_batch_log(refused, "");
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
