// The connection directives: CONNECT, USE, DISCONNECT and TRAN.
#include <optional>

#include "connect/conn_string.h"
#include "connect/odbc_conn.h"
#include "connect/password_crypt.h"
#include "connect/sign_on.h"
#include "core/batch_log.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/transactions.h"
#include "platform/system.h"
#include "script/directive_handlers.h"
#include "script/script_hooks.h"

namespace vyx {
namespace {

enum connect_parm { p_conn = 1, p_dbs, p_user, p_pwd, p_epwd, p_database, p_prompt, p_connectas };

const std::string prompt_modes = "NONE,MISSING,ALWAYS";

// What CONNECT takes from its pairs. Fails at once on an EPWD or PROMPT
// error.
std::string read_connect_pairs(const directive_call& call, do_conn_args& a) {
    for (const directive_pair& p : call.pairs) {
        switch (p.parm) {
            case p_conn:
                a.conn_str = p.value;
                break;
            case p_dbs:
                a.dsn = p.value;
                break;
            case p_user:
                a.uid = p.value;
                break;
            case p_pwd:
                a.pwd = p.value;
                break;
            case p_epwd: {
                std::optional<std::string> plain = decrypt_password(p.value);
                if (!p.value.empty() && (!plain || plain->empty())) return "Password invalid";
                a.pwd = plain.value_or("");
                break;
            }
            case p_database:
                a.database = p.value;
                break;
            case p_prompt: {
                int mode = list_index(prompt_modes, p.value);
                if (mode == 0) return invalid_choice("Prompt ", p.value, prompt_modes);
                a.prompt_mode = mode - 1;
                break;
            }
            case p_connectas:
                a.connect_as = p.value;
                break;
            default:
                break;
        }
    }
    return "";
}

// The first free slot, 1 to 20, or 0.
int free_slot() {
    for (int d = 1; d <= max_connections; ++d)
        if (conns[d].conn_name.empty()) return d;
    return 0;
}

// The name a connection string without DBS is known by (USE and
// DISCONNECT find it by this name): its data source, else its driver, else
// "Connection".
std::string conn_string_name(const std::string& conn_str) {
    std::string name = trim(conn_attr_value(conn_str, "DSN"));
    if (name.empty()) name = trim(conn_str_driver(conn_str));
    return name.empty() ? "Connection" : name;
}

// The first value of the directive, trimmed.
std::string first_value(const directive_call& call) {
    return call.pairs.empty() ? std::string() : trim(call.pairs.front().value);
}

}  // namespace

std::string directive_connect(directive_call& call) {
    call.dbnum_out = 0;
    do_conn_args a;
    std::string err = read_connect_pairs(call, a);
    if (!err.empty()) return err;
    if (a.conn_str.empty() && a.dsn.empty()) return "Must specify either CONN or DBS";
    if (!a.conn_str.empty()) {
        // A connection string carries its own user, password and database.
        a.uid.clear();
        a.pwd.clear();
        a.database.clear();
        a.connect_as.clear();
        if (a.dsn.empty()) a.dsn = conn_string_name(a.conn_str);
    }
    if (batch_mode && a.prompt_mode != 0) {
        // Nobody can answer the driver's dialog: sign on without it.
        const std::string word = a.prompt_mode == 1 ? "MISSING" : "ALWAYS";
        write_batch_log(
            "PROMPT=" + word + " cannot prompt in batch mode; signing on without prompting", "");
        a.prompt_mode = 0;
    }
    const int slot = free_slot();
    if (slot == 0)
        return "Limit of " + std::to_string(max_connections) + " opened databases has been reached";
    if (script_hooks().dbs_list_changed) script_hooks().dbs_list_changed();
    a.dbnum = slot;
    // An exit signal stops the wait for a server that does not answer.
    a.cancelled = [] { return platform::stop_signal() != 0; };
    const sign_on_result result = do_conn(a);
    err = result.not_completed
              ? "Signon to " + (a.dsn.empty() ? mask_password(result.conn_str, ";") : a.dsn) +
                    " was not completed"
              : result.error;
    if (!err.empty()) return err;
    if (script_hooks().connected) script_hooks().connected(slot);
    call.dbnum_out = slot;
    return "";
}

std::string directive_use(directive_call& call) {
    call.dbnum_out = 0;
    const std::string name = first_value(call);
    if (name.empty()) return "Dbs name is missing";
    for (std::string conn_info::*field : {&conn_info::conn_uname, &conn_info::dsn})
        for (int d = 1; d <= max_connections; ++d)
            if (conn_in_use(d) && iequals(conns[d].*field, name)) {
                call.dbnum_out = d;
                return "";
            }
    return "Dbs " + name + " not found";
}

std::string directive_disconnect(directive_call& call) {
    const std::string name = first_value(call);
    if (name.empty()) return "DBS name is missing";
    int slot = 0;
    for (int d = 1; d <= max_connections && slot == 0; ++d)
        if (conn_in_use(d) && iequals(conns[d].dsn, name)) slot = d;
    if (slot == 0) return "Database " + name + " not currently connected";
    conn_info& c = conns[slot];
    if (debug_on)
        write_debug("Disconnect ", std::to_string(slot), c.conn_name,
                    std::to_string(reinterpret_cast<std::uintptr_t>(c.hdbc)));
    if (c.txn_mode) {
        // Pending work is committed, never rolled back; work that cannot be
        // committed keeps the connection open.
        const bool pending = c.txn_stmts > 0 || c.txn_rows > 0;
        std::string err = do_commit(slot, true, false);
        if (!err.empty()) return "Commit before disconnecting failed: " + err;
        if (pending) write_batch_log("Transaction committed before disconnecting from " + name, "");
        err = set_tran_mode(slot, "OFF", true);
        if (!err.empty()) return err;
    }
    if (script_hooks().disconnecting) script_hooks().disconnecting(slot);
    std::string err = disconnect_handle(c.hdbc);
    if (!err.empty()) return err;
    // The handle is gone: the slot is emptied without a second disconnect.
    c.hdbc = nullptr;
    // The connection's windows let it go before its slot is emptied (its
    // explorer is found through the slot); a slot they emptied stays empty.
    if (script_hooks().disconnected) script_hooks().disconnected(slot);
    close_connection(slot);
    if (script_hooks().dbs_list_changed) script_hooks().dbs_list_changed();
    return "";
}

std::string directive_tran(directive_call& call) {
    std::string invalid;
    for (const directive_pair& p : call.pairs) {
        int mode = list_index("ON,OFF", p.value);
        if (mode == 0) {
            invalid = invalid_choice("Tran mode ", p.value, "ON,OFF");
            continue;
        }
        if (!conn_in_use(call.dbnum)) return "Error: no database connection";
        const conn_info& c = conns[call.dbnum];
        if (mode == 2 && c.txn_mode && (c.txn_stmts > 0 || c.txn_rows > 0)) {
            // Leaving transaction mode commits the pending work: done here,
            // so that a failed commit is reported as one, and logged.
            std::string err = do_commit(call.dbnum, true, false);
            if (!err.empty()) return "Commit before leaving transaction mode failed: " + err;
            write_batch_log("Transaction committed by TRAN MODE=OFF", "");
        }
        std::string err = set_tran_mode(call.dbnum, mode == 1 ? "ON" : "OFF", true);
        if (!err.empty()) return "Error setting tran mode: " + err;
    }
    return invalid;
}

}  // namespace vyx
