#include "connect/sign_on.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "connect/conn_actions.h"
#include "connect/conn_query.h"
#include "connect/conn_string.h"
#include "connect/conn_trace.h"
#include "connect/connect_hooks.h"
#include "connect/dbms_info.h"
#include "connect/driver_connect.h"
#include "connect/dsn_lists.h"
#include "connect/odbc_conn.h"
#include "connect/password_crypt.h"
#include "connect/placeholders.h"
#include "connect/profile_files.h"
#include "connect/profile_tables.h"
#include "connect/session.h"
#include "core/conn_lookup.h"
#include "core/conn_session.h"
#include "core/dirs.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/options.h"
#include "core/output_guard.h"
#include "core/secret_wipe.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/diag.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/statement.h"
#include "odbc/transactions.h"

namespace vyx {
namespace {

bool contains_ci(const std::string& text, const std::string& word) {
    return ifind(text, word) != std::string::npos;
}

// The driver descriptions a sign-on can reach: "" stands for one that could
// not be resolved.
std::vector<std::string> reachable_drivers(const do_conn_args& a, bool given) {
    if (!given) return {get_dsn_driver(a.dsn)};
    std::vector<std::string> drivers;
    bool named = false;
    for (const conn_attribute& attr : parse_conn_string(a.conn_str)) {
        const std::string key = to_lower(attr.key);
        if (key == "driver") {
            drivers.push_back(attr.value);
            named = true;
        } else if (key == "dsn") {
            drivers.push_back(get_dsn_driver(attr.value));
            named = true;
        } else if (key == "filedsn" || key == "savefile") {
            drivers.push_back("");
        }
    }
    // Without either the driver manager uses the data source "DEFAULT".
    if (!named) drivers.push_back(get_dsn_driver("DEFAULT"));
    return drivers;
}

// True when the machine-wide driver list allows every driver the sign-on
// can reach (always, when the list is empty).
bool driver_allowed(const do_conn_args& a, bool given) {
    const std::string list = read_driver_list();
    if (trim(list).empty()) return true;
    for (const std::string& driver : reachable_drivers(a, given)) {
        bool ok = false;
        for (const std::string& name : installed_driver_names(driver))
            ok = ok || driver_list_allows(list, name);
        if (!ok) return false;
    }
    return true;
}

// The connection string built from the data source and the credentials;
// qualifier receives the status text's qualifier.
std::string build_conn_str(const do_conn_args& a, const std::string& suffix,
                           std::string& qualifier) {
    std::string s = conn_attr("DSN", a.dsn);
    if (a.uid.empty()) {
        qualifier = "(with no userid/password)";
    } else if (a.pwd.empty()) {
        s += conn_attr("UID", a.uid);
        qualifier = "(with no password)";
    } else {
        s += conn_attr("UID", a.uid) + conn_attr("PWD", a.pwd + suffix);
        qualifier.clear();
    }
    if (!a.database.empty()) s += conn_attr("Database", a.database);
    return s;
}

void status_text(const do_conn_args& a, const std::string& text) {
    if (a.status) a.status(text);
}

std::string host_name_once() {
    static std::string name = get_host_name();
    return name;
}

// The recent-list entry of this sign-on. A connection string is kept
// without its password; a password is kept only when saving is allowed,
// and then encrypted.
recent_conn recent_entry(const do_conn_args& a, bool given, bool save_pwd) {
    recent_conn e;
    e.name = a.dsn;
    if (given) {
        std::string pwd;
        e.conn_str = strip_password(a.conn_str, pwd);
        if (save_pwd && !pwd.empty()) e.pwd = encrypt_password(pwd, 2);
        return e;
    }
    e.uid = a.uid;
    if (save_pwd) e.pwd = encrypt_password(a.pwd, 2);
    e.database = a.database;
    e.prompt_mode = a.prompt_forced ? 0 : a.prompt_mode;
    e.connect_as = a.connect_as;
    return e;
}

// The name of the connection, unique among the open slots (any case).
std::string unique_name(int dbnum, const std::string& base) {
    std::string name = base;
    int counter = 1;
    for (int d = 1; d <= max_connections; ++d) {
        if (d != dbnum && !conns[d].conn_uname.empty() && iequals_text(conns[d].conn_uname, name)) {
            name = base + " (" + std::to_string(++counter) + ")";
            d = 0;
        }
    }
    return name;
}

// Runs one step of the information phase; a step that fails is traced and
// passed over.
void info_step(const char* what, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        trace_error("get_dbinfo", e.what(), what);
    }
}

// unixODBC's threading level of the driver (an answer of its own to
// SQLGetInfo). At level 3 the driver manager serialises every call on the
// environment, so a running statement could never be cancelled.
constexpr std::uint16_t info_dm_threading = 1028;

void check_threading(int dbnum) {
    static bool warned = false;
    std::uint32_t level = get_info_u32(conns[dbnum].hdbc, info_dm_threading);
    if (level != 3) return;
    write_debug("Threading is 3", conns[dbnum].driver_name);
    if (warned) return;
    warned = true;
    show_error("The ODBC driver manager runs the driver " + conns[dbnum].driver_name +
               " with Threading=3 (odbcinst.ini), so a running statement cannot be cancelled." +
               crlf + "Set Threading to 0, 1 or 2 for this driver.");
}

}  // namespace

namespace {

// What the two phases of one sign-on share.
struct signon_state {
    bool given = false;     // the caller gave a connection string
    std::string out_conn;   // the completed connection string
    std::string base_name;  // the connection's name before it was made unique
};

// Adds the application attributes that SQL Server and Sybase drivers show
// the server.
void add_application_attributes(do_conn_args& a) {
    const std::string app = "VYXv" + get_version_digits() + "." + os_user;
    const bool sybase =
        contains_ci(a.driver, "sybase") || contains_ci(a.driver, "Adaptive Server Enterprise");
    if (sybase) {
        a.conn_str = append_attr(a.conn_str, conn_attr("app", app));
        a.conn_str = append_attr(a.conn_str, conn_attr("hostname", host_name_once()));
        return;
    }
    if (contains_ci(a.driver, "sql server"))
        a.conn_str = append_attr(a.conn_str, conn_attr("app", app));
}

// A sign-on that ended before it was done, its status shown.
sign_on_result not_completed_result() {
    sign_on_result r;
    r.not_completed = true;
    return r;
}

// Connects the driver; "" when connected (the handle is then in the slot),
// else the result of the sign-on.
sign_on_result connect_phase(do_conn_args& a, signon_state& st) {
    conn_info& c = conns[a.dbnum];
    if (a.driver.empty()) a.driver = get_dsn_driver(a.dsn);
    if (st.given) {
        a.driver = conn_str_driver(a.conn_str);
        if (a.driver.empty()) a.driver = get_dsn_driver(conn_attr_value(a.conn_str, "DSN"));
    }
    if (!driver_allowed(a, st.given)) return sign_on_result::failed(not_authorised_text);

    const std::string suffix =
        contains_ci(a.driver, "oracle") && !a.connect_as.empty() ? " as " + a.connect_as : "";
    std::string qualifier;
    if (!st.given) a.conn_str = build_conn_str(a, suffix, qualifier);
    status_text(a, "Signing onto database " + qualifier + " - please wait");
    add_application_attributes(a);

    if (!henv) alloc_henv();
    SQLHDBC h = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &h))) {
        return sign_on_result::failed("Unable to allocate a database handle: " + crlf +
                                      SqlErrMsgD(nullptr, "SQLAllocHandle"));
    }
    dbc_guard dbc(h);
    // A Direct Connect string is kept (in the recent list, for a reconnect)
    // without the user id and password typed in the sign-on window and
    // without the driver's streaming options: they are added for the driver
    // only.
    const std::string dsn = st.given ? conn_attr_value(a.conn_str, "DSN") : a.dsn;
    const auto dsn_value = [&dsn](const std::string& key) { return get_dsn_attribute(dsn, key); };
    // unixODBC's trace writes the string it is handed and masks a password
    // only after the exact text "PWD=", and only up to the value's first ";"
    // or "]": the key is spelled PWD whatever the user typed, and a password
    // the mask cannot cover is sent with the trace paused.
    std::string conn_str = with_pwd_key(with_streaming_options(
        st.given ? with_credentials(a.conn_str, a.uid, a.pwd) : a.conn_str, a.driver, dsn_value));
    const struct wipe_on_return {
        std::string& text;
        ~wipe_on_return() { wipe_secret(text); }
    } wipe_conn_str{conn_str};
    write_debug("Connecting to database with " + mask_password(conn_str, ";"), a.driver);

    // Every sign-on gives up after the login timeout: a server that takes
    // the connection but never answers (stopped, overloaded, not a database
    // server) would otherwise hold a batch job or the windows for ever.
    const connect_wait wait{login_timeout_seconds(), a.cancelled};
    const trace_pause untraced(password_unmaskable(conn_str));
    connect_outcome done =
        connect_within(dbc, conn_str, static_cast<std::uint16_t>(a.prompt_mode), a.hwnd, wait);
    write_debug("Connect completed with rc=" + std::to_string(done.rc));
    // Let file drivers ask for the missing file.
    if (done.end == connect_end::refused && !batch_mode &&
        (contains_ci(a.dsn, "access") || contains_ci(a.dsn, "Files") || contains_ci(a.dsn, "Prog")))
        done = connect_within(dbc, conn_str, SQL_DRIVER_COMPLETE, a.hwnd, wait);
    switch (done.end) {
        case connect_end::connected:
            break;
        case connect_end::no_data: {
            std::string text = "Signon failed - insufficient information supplied";
            if (a.prompt_mode == 0) text += ". Use Advanced > Prompt for Missing Info";
            status_text(a, text);
            return not_completed_result();
        }
        case connect_end::cancelled:
            status_text(a, "Signon cancelled");
            return not_completed_result();
        case connect_end::timed_out:
            return sign_on_result::failed(
                no_answer_text(server_of(conn_str, dsn_value), dsn, wait.timeout_s));
        case connect_end::busy:
            return sign_on_result::failed(signon_busy_text);
        case connect_end::refused:
            return sign_on_result::failed(SqlErrMsgD(dbc.get(), "SQLDriverConnect"));
    }
    st.out_conn = done.out_conn;
    status_text(a, "Signon successful");

    if (!a.reconnect) {
        wipe_conn_secrets(c);
        c = conn_info{};
    }
    c.dbms_name = get_info_text(h, SQL_DBMS_NAME);
    st.base_name = a.dsn;
    if (c.dbms_name.rfind("Ora", 0) == 0 && oracle_server_name)
        st.base_name = trim(get_info_text(h, SQL_SERVER_NAME));
    if (!a.reconnect) {
        c.conn_name = unique_name(a.dbnum, st.base_name);
        c.conn_uname = c.conn_name;
    }
    c.dsn = a.dsn;
    c.hdbc = dbc.release();
    begin_conn_session(a.dbnum);
    if (a.save_recent) {
        bool save_pwd = a.save_pwd && !no_save_password && !no_save_password_locked;
        database_history(recent_entry(a, st.given, save_pwd));
    }
    return {};
}

// Everything the program learns and sets up once the driver is connected;
// a step that fails is passed over. The result of the sign-on.
sign_on_result info_phase(do_conn_args& a, const signon_state& st) {
    const int d = a.dbnum;
    conn_info& c = conns[d];
    signon_work work;
    write_debug("get_dbinfo", std::to_string(d));
    status_text(a, "Getting information on your database");
    info_step("dbms info", [&] {
        read_dbms_info(d, a.driver);
        lookup_dbms_profile(d, work);
    });
    info_step("threading", [&] { check_threading(d); });
    info_step("profile files", [&] { choose_profile_files(d, work); });
    info_step("conventions", [&] {
        work.type_code = corrected_type_code(c.dbms_name, work.type_code);
        set_dbms_conventions(c, work.type_code);
    });
    info_step("variants", [&] { apply_version_variants(d, work.type_code); });
    info_step("nls", [&] {
        if (work.type_code == "O" && d == 1) set_oracle_nls_formats(date_format, d);
    });
    info_step("flags", [&] {
        set_dbms_flags(c, work.type_code);
        read_driver_functions(d);
        set_catalog_source(d);
    });
    info_step("profile check", [&] {
        check_profile_file(d);
        if (c.dbms_type == "V" &&
            !execute_direct(d, "Select count(*) from  X$File", false, true, true).empty())
            c.use_odbc_catalog = true;
    });
    info_step("sign-on values", [&] {
        c.txn_mode = c.txn_resumes_session = false;
        c.txn_rows = 0;
        c.txn_stmts = 0;
        c.idle_closed = false;
        c.conn_str_out = st.out_conn;
        c.uid = a.uid;
        c.pwd = a.pwd;
        c.conn_str_in = st.given ? a.conn_str : "";
        c.prompt_mode = a.prompt_mode;
        c.database = a.database;
        c.connect_as = a.connect_as;
    });
    info_step("database file", [&] {
        // SQLite: the file of the main database, absolute, as the database
        // itself names it (the connection string may name it relatively or
        // through a data source). No output of the run may replace it.
        std::string file;
        if (driver_is_sqlite(d))
            if (const std::vector<std::string> main = query_first_row(d, "pragma database_list");
                main.size() >= 3)
                file = main[2];
        note_database_file(d, file);
    });
    info_step("files", [&] {
        name_connection_files(d);
        c.mon_switches.clear();
        set_stmt_rights(d);
    });
    std::string group_error = assign_profile_group(d, work, a.reconnect);
    if (!group_error.empty()) return sign_on_result::failed(group_error);
    info_step("profile", [&] { load_group_profile(d, work, a.status); });
    // The windows ran while the status was shown: a cancel asked since the
    // driver connected ends the sign-on here, before any window uses the
    // connection, and closes it.
    if (a.cancelled && a.cancelled()) {
        status_text(a, "Signon cancelled");
        return not_completed_result();
    }
    info_step("explorer", [&] {
        if (!a.reconnect && !batch_mode && conn_hooks().create_explorer)
            conn_hooks().create_explorer(d, c.profile_group);
    });
    info_step("trace", [&] {
        if (debug_on) trace_conn_info(d);
    });
    info_step("isolation", [&] { db_isolation(d, isolation_level); });
    info_step("nls", [&] {
        if (c.dbms_type == "O") set_oracle_nls_formats(date_format, d);
    });
    info_step("transaction mode", [&] {
        if (!auto_commit) set_tran_mode(d, "ON", true);
    });
    info_step("count", [] { count_connections(); });
    info_step("user name", [&] {
        if (!a.reconnect && !c.db_user.empty() && show_db_user) {
            c.conn_uname = st.base_name + " (" + c.db_user + ")";
            c.conn_name = c.conn_uname;
        }
    });
    info_step("node catalog", [&] {
        if (c.dbms_type == "H") sqlmx_nodecat(d, get_info_text(c.hdbc, SQL_SERVER_NAME));
    });
    a.driver = c.driver_name;
    return {};
}

}  // namespace

std::string sign_on_result::message() const {
    return not_completed ? "Signon was not completed" : error;
}

namespace {

// The connection a sign-on made, ended on every path unless the sign-on
// completed: a step that failed, a cancel, an exception. The slot is then
// free, its session ended and its secrets wiped. A connection the slot
// held before (a reconnect's) is not this one's to end.
class connection_until_signed_on {
  public:
    explicit connection_until_signed_on(int dbnum) : dbnum_(dbnum), before_(conns[dbnum].hdbc) {}
    ~connection_until_signed_on() {
        if (kept_) return;
        conn_info& c = conns[dbnum_];
        if (!c.hdbc || c.hdbc == before_) return;
        wipe_conn_secrets(c);
        const std::string error = close_connection(dbnum_);
        if (!error.empty()) trace_error("do_conn", error, "ending an unfinished sign-on");
    }
    connection_until_signed_on(const connection_until_signed_on&) = delete;
    connection_until_signed_on& operator=(const connection_until_signed_on&) = delete;
    // The sign-on completed: the connection stays.
    sign_on_result keep_if_signed_on(sign_on_result result) {
        kept_ = result.signed_on();
        return result;
    }

  private:
    int dbnum_;
    odbc_handle before_;
    bool kept_ = false;
};

sign_on_result sign_on(do_conn_args& a) {
    if (!valid_dbnum(a.dbnum))
        return sign_on_result::failed("Invalid connection number " + std::to_string(a.dbnum));
    // The bundled demo is made on the program's first start; a batch job run
    // before the window was ever opened, or after its file was removed,
    // makes it here.
    if (a.conn_str.empty() && iequals(a.dsn, demo_dsn)) ensure_demo_database();
    signon_state st;
    st.given = !a.conn_str.empty();
    // Neither the password given nor one inside the string reaches a log,
    // a trace or a message from here on.
    note_secret(a.pwd);
    note_conn_secrets(a.conn_str);
    connection_until_signed_on made(a.dbnum);
    try {
        sign_on_result result = connect_phase(a, st);
        if (!result.signed_on()) return result;
        if (!conns[a.dbnum].hdbc) return sign_on_result::failed("The driver gave no connection");
        return made.keep_if_signed_on(info_phase(a, st));
    } catch (const std::exception& e) {
        return sign_on_result::failed(e.what());
    }
}

}  // namespace

sign_on_result do_conn(const do_conn_args& args) {
    do_conn_args a = args;
    sign_on_result result = sign_on(a);
    result.conn_str = std::move(a.conn_str);
    result.driver = std::move(a.driver);
    return result;
}

std::string disconnect_connection(int dbnum) {
    if (!valid_dbnum(dbnum)) return "";
    conn_info& c = conns[dbnum];
    std::string error = disconnect_handle(c.hdbc);
    if (error.empty()) c.hdbc = nullptr;
    end_conn_session(dbnum);
    return error;
}

std::string close_connection(int dbnum) {
    if (!valid_dbnum(dbnum)) return "";
    conn_info& c = conns[dbnum];
    std::string error = disconnect_handle(c.hdbc);
    int group = c.profile_group;
    c = conn_info{};
    end_conn_session(dbnum);
    if (valid_group(group) && !group_in_use(group, dbnum)) prof_hdr[group].cfg_file.clear();
    count_connections();
    return error;
}

}  // namespace vyx
