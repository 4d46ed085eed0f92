/*
 * Applies the read-only option to a connection, carries out the transaction actions and runs
 * commands through the DB2 command line processor. The first two keep the rights and the
 * uncommitted counters in the connection's conns entry in step with what was sent to the database.
 * A DB2 run goes through files: db2_clp_input builds the script, start_program launches the
 * processor on it, and the output file is read back. Exceptions raised during an action or a run
 * end in a message to the user.
 */
#include "connect/conn_actions.h"

#include <spawn.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/files.h"
#include "core/general.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "platform/system.h"

extern char** environ;

namespace vyx {
namespace {

// Starts the program with its arguments (no shell); the process id.
pid_t start_program(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which must outlive the call. posix_spawnp takes
    // char* but leaves the text unchanged, hence the const_cast.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno.
    int err = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err != 0)
        throw std::runtime_error("The DB2 command line processor \"" + args[0] +
                                 "\" could not be started: " + platform::errno_text(err));
    return pid;
}

void remove_file(const std::string& path) {
    // With an error_code nothing is thrown, and a file that does not exist is no error.
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace

void set_stmt_rights(int dbnum) {
    conn_info& c = conns[dbnum];
    std::int16_t perm = read_only_mode ? 2 : 0;
    // Must be read before perm_other is overwritten: it tells whether an open connection has to be
    // switched back to read-write.
    bool was_read_only = c.perm_other == 2;
    c.perm_update = perm;
    c.perm_other = perm;
    // With the option off and rights that were already 0, nothing is sent to the driver; in
    // read-only mode the settings are sent on every call.
    if (!c.hdbc || (!read_only_mode && !was_read_only)) return;
    // The driver's read-only access mode backs the rights where the driver
    // enforces it (SQLite's driver answers 01S02 and psqlODBC accepts it,
    // both without effect); PostgreSQL's session itself refuses changes.
    SQLULEN mode = read_only_mode ? SQL_MODE_READ_ONLY : SQL_MODE_READ_WRITE;
    // The attribute is an integer passed in the pointer argument, so its length is 0. The return
    // code is ignored because some drivers do not support the mode.
    SQLSetConnectAttr(c.hdbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(mode), 0);
    if (c.dbms_type == "P")
        execute_direct(dbnum,
                       std::string("set session characteristics as transaction ") +
                           (read_only_mode ? "read only" : "read write"),
                       false, true, false);
}

void do_tran_action(int dbnum, int action) {
    try {
        diag_answer answer;
        // Shows the failure and returns true, so each step below can stop the action with one
        // test; an empty result means success.
        auto failed = [&answer](const std::string& result) {
            if (result.empty()) return false;
            msgbox(failure_text(answer, result));
            return true;
        };
        if (action == 0) {
            if (failed(set_tran_mode(dbnum, "ON", true, &answer))) return;
            msgbox(
                "System put into Transaction mode.\rChanges will not be committed until Commit "
                "or Rollback is selected.");
        } else if (action == 1 || action == 2) {
            std::string r = action == 1 ? do_commit(dbnum, true, true, &answer)
                                        : do_rollback(dbnum, true, true, &answer);
            if (failed(r)) return;
            // Reached only after a successful commit or rollback. If switching back fails, the
            // function returns before the counters are reset.
            if (auto_commit && failed(set_tran_mode(dbnum, "OFF", true, &answer))) return;
        }
        conns[dbnum].txn_stmts = 0;
        conns[dbnum].txn_rows = 0;
    } catch (const std::exception& e) {
        report_error("Transaction error", e, std::to_string(action));
    }
}

std::string db2_clp_input(int dbnum, const std::string& commands, const std::string& node) {
    const conn_info& c = conns[dbnum];
    std::string line = node.empty() ? "connect to " + get_dbalias(dbnum) : "attach to " + node;
    // The password is written only after a user; without a user the processor connects with
    // neither.
    if (!c.uid.empty()) {
        line += " user " + c.uid;
        if (!c.pwd.empty()) line += " using " + c.pwd;
    }
    line += ";";
    std::string command = commands;
    std::string trimmed = trim(command);
    // The added ";" ends the last statement: "list tables" becomes "list tables;", while "list
    // tables; " stays as it is because the test ignores trailing blanks.
    if (trimmed.empty() || trimmed.back() != ';') command += ";";
    return line + crlf + command + crlf;
}

std::string run_db2_clp(int dbnum, const std::string& commands,
                        const std::function<void(const std::string&)>& status, bool wait,
                        const std::string& node, bool no_display) {
    // The input file would hold the password as plain text, so the run is refused before any file
    // is written.
    if (!conns[dbnum].uid.empty() && (no_save_password || no_save_password_locked)) {
        msgbox("For security reasons, this function can not be run");
        return "";
    }
    const std::string dir = platform::private_temp_dir();
    const std::string in_file = dir + "vyxdb2.in";
    const std::string out_file = dir + "vyxdb2.out";
    // Both names are the same on every run, so leftovers go first; otherwise an old output file
    // could be taken for this run's result.
    remove_file(in_file);
    remove_file(out_file);
    try {
        if (std::string err =
                write_file(in_file, db2_clp_input(dbnum, commands, node), new_file_for::program);
            !err.empty())
            throw std::runtime_error(err);
        if (status) status("Running DB2 command");
        pid_t pid = start_program({db2_clp_program, "-tvf", in_file, "-z", out_file});
        if (wait) {
            int code = 0;
            // A signal can interrupt the wait with EINTR; the loop then waits again for the same
            // process.
            while (::waitpid(pid, &code, 0) < 0 && errno == EINTR) {
            }
        } else {
            // Someone must still collect the exit status, or the finished child would stay a
            // zombie. The thread takes pid by value because it outlives this call.
            std::thread([pid] {
                int code = 0;
                while (::waitpid(pid, &code, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
        if (status) status("");
        // Without wait the processor may not have read its input yet, so the file is left in
        // place.
        if (wait) remove_file(in_file);
        std::error_code ec;
        if (wait && !no_display) {
            if (!std::filesystem::exists(out_file, ec)) {
                msgbox("Error running DB2 Command - no output to display");
                return "";
            }
            edit_file(out_file);
        }
        return std::filesystem::exists(out_file, ec) ? read_file(out_file).text : "";
    } catch (const std::exception& e) {
        if (status) status("");
        remove_file(in_file);
        msgbox("Error during processing " + in_file + crlf + e.what());
    }
    return "";
}

}  // namespace vyx
