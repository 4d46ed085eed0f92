#include "odbc/statement.h"

#include <langinfo.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/option_groups.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/diag.h"
#include "odbc/mariadb_text.h"
#include "odbc/odbc_state.h"
#include "odbc/wide_text.h"
#include "sqltext/sql_scanner.h"

namespace vyx {
namespace {

std::atomic<int> handles_open{0};

// Attempts to close a statement that is still busy, 100 ms apart.
constexpr int max_close_attempts = 100;

}  // namespace

std::unique_ptr<statement> statement::allocate(int dbnum, const std::string& label,
                                               std::string& err, statement_spare* spare,
                                               diag_answer* answer,
                                               const statement_options* options) {
    err.clear();
    SQLHSTMT h = SQL_NULL_HSTMT;
    SQLHDBC dbc = valid_dbnum(dbnum) ? conns[dbnum].hdbc : nullptr;
    bool fresh = true;
    if (spare && spare->handle_ != SQL_NULL_HSTMT && spare->dbnum_ == dbnum && spare->dbc_ == dbc &&
        dbc) {
        h = std::exchange(spare->handle_, SQLHSTMT{});
        fresh = false;
        --handles_open;
    } else {
        if (spare) spare->release();
        SQLRETURN rc = dbc ? SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h) : SQL_INVALID_HANDLE;
        if (!SQL_SUCCEEDED(rc)) {
            err = SqlErrMsg(dbnum, nullptr, label, true, nullptr, answer);
            return nullptr;
        }
    }
    const bool forward_only = !fresh && std::exchange(spare->forward_only_, false);
    const SQLULEN max_rows = fresh ? 0 : std::exchange(spare->max_rows_, 0);
    auto st = std::unique_ptr<statement>(new statement(dbnum, h));
    st->spare_ = spare;
    st->options = options ? *options : user_statement_options();
    st->cursor_forward_only = forward_only;
    st->max_rows_held = max_rows;
    const driver_kind driver = driver_of(dbnum);
    st->sqlite_driver = driver == driver_kind::sqlite;
    st->mariadb_driver = driver == driver_kind::mariadb;
    st->utf8_text = driver_takes_utf8(dbnum);
    // Anonymous blocks are MariaDB's own; the driver also reaches MySQL.
    st->anonymous_blocks =
        st->mariadb_driver && to_lower(conns[dbnum].dbms_name).find("mariadb") != std::string::npos;
    return st;
}

statement::statement(int dbnum, SQLHSTMT h)
    : dbnum_(dbnum), hstmt_(h), target_(std::make_shared<cancel_target>(h)) {
    // A statement that is never prepared (a catalog call) waits from here.
    timing.step_start = std::chrono::steady_clock::now();
    ++handles_open;
}

std::string statement::handle_text() const {
    return std::to_string(reinterpret_cast<std::uintptr_t>(hstmt_));
}

statement::~statement() {
    clear_running(dbnum_, running);
    target_->detach();
    SQLRETURN rc = SQL_SUCCESS;
    for (int attempt = 1;; ++attempt) {
        rc = SQLFreeStmt(hstmt_, SQL_CLOSE);
        if (rc == SQL_INVALID_HANDLE) {
            if (debug_on) write_debug("SQLCleanup Invalid Handle", handle_text());
            --handles_open;
            return;
        }
        bool busy = rc == SQL_STILL_EXECUTING;
        if (!busy && !SQL_SUCCEEDED(rc)) {
            diag_answer closing;
            SqlErrMsg(dbnum_, hstmt_, "SQLClose", false, nullptr, &closing);
            busy = sqlstate_is(closing.sqlstate, "HY010");
        }
        if (!busy || attempt >= max_close_attempts) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Closed cleanly on the connection it was made on: kept for the next
    // statement, its columns and parameters unbound (see bind_col).
    SQLHDBC dbc = valid_dbnum(dbnum_) ? conns[dbnum_].hdbc : nullptr;
    if (spare_ && rc == SQL_SUCCESS && dbc && spare_->handle_ == SQL_NULL_HSTMT &&
        (!columns_bound_ || SQLFreeStmt(hstmt_, SQL_UNBIND) == SQL_SUCCESS) &&
        (!params_bound_ || SQLFreeStmt(hstmt_, SQL_RESET_PARAMS) == SQL_SUCCESS)) {
        spare_->dbnum_ = dbnum_;
        spare_->dbc_ = dbc;
        spare_->handle_ = hstmt_;
        spare_->forward_only_ = cursor_forward_only;
        spare_->max_rows_ = max_rows_held;
        return;
    }
    rc = SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    if (!SQL_SUCCEEDED(rc)) SqlErrMsg(dbnum_, nullptr, "SQLDrop", false);
    --handles_open;
}

SQLRETURN statement::bind_col(SQLUSMALLINT column, SQLSMALLINT ctype, SQLPOINTER target,
                              SQLLEN length, SQLLEN* ind) {
    columns_bound_ = true;
    return SQLBindCol(hstmt_, column, ctype, target, length, ind);
}

SQLRETURN statement::bind_param(SQLUSMALLINT number, SQLSMALLINT io_type, SQLSMALLINT ctype,
                                SQLSMALLINT sql_type, SQLULEN size, SQLSMALLINT digits,
                                SQLPOINTER value, SQLLEN buffer_len, SQLLEN* ind) {
    params_bound_ = true;
    return SQLBindParameter(hstmt_, number, io_type, ctype, sql_type, size, digits, value,
                            buffer_len, ind);
}

void statement_spare::release() {
    forward_only_ = false;
    max_rows_ = 0;
    if (handle_ == SQL_NULL_HSTMT) return;
    const SQLRETURN rc = SQLFreeHandle(SQL_HANDLE_STMT, std::exchange(handle_, SQLHSTMT{}));
    if (!SQL_SUCCEEDED(rc)) SqlErrMsg(dbnum_, nullptr, "SQLDrop", false);
    --handles_open;
}

statement_options user_statement_options() {
    statement_options o;
    o.collect_warnings = diag_warnings_on;
    o.audit = audit_on;
    o.audit_select = audit_select;
    o.cancel_window = cancel_window_on;
    o.lob_files_binary = lob_files_binary;
    o.lob_files_clob = lob_files_clob;
    o.lob_files_text = lob_files_text;
    return o;
}

int statement::open_handles() {
    return handles_open;
}

namespace {

// SQLite's driver counts every "?" outside '...' and "..." as a parameter
// marker, one in a comment too, and then refuses the statement ("parameter
// marker count incorrect" at a prepare, "unbound parameters in query" at a
// direct execution). A comment holds no data and SQLite passes over it: its
// "?" goes as a blank.
// The text itself when it has no "?" in a comment (a statement of a hundred
// megabytes is not copied for nothing), else the copy made in scratch.
const std::string& sqlite_driver_text(const std::string& sql, std::string& scratch) {
    if (sql.find('?') == std::string::npos) return sql;
    sql_scanner scanner(sql, sql_dialect{});
    sql_token_span t;
    const std::string* out = &sql;
    while (scanner.next(t)) {
        if (t.kind != sql_token::line_comment && t.kind != sql_token::block_comment) continue;
        for (std::size_t i = t.begin; i < t.end; ++i) {
            if (sql[i] != '?') continue;
            if (out == &sql) {
                scratch = sql;
                out = &scratch;
            }
            scratch[i] = ' ';
        }
    }
    return *out;
}

// The statement as a driver that takes UTF-16 is given it. Bytes that are
// not UTF-8 (a dump's binary values) go as the database's own client sends
// them: on MariaDB's driver in hexadecimal literals, elsewhere as Latin-1
// characters (on SQLite, whose driver takes UTF-8, as they stand). A text
// of UTF-8 is made UTF-16 from the statement itself, and a changed text
// goes before the driver call: no second copy of a statement of a hundred
// megabytes is held while the driver runs it. as_it_stands: the form is the
// text's own, unchanged by any rule.
std::u16string wide_driver_text(const statement& st, const std::string& sql, bool& as_it_stands) {
    if (st.mariadb_driver) {
        const std::string text = mariadb_text(sql, st.anonymous_blocks);
        as_it_stands = text == sql;
        return odbc_detail::to_utf16(text);
    }
    as_it_stands = is_valid_utf8(sql);
    return odbc_detail::to_utf16(as_it_stands ? sql : utf8_or_latin1(sql));
}

SQLRETURN send_narrow(const statement& st, const std::string& given, bool direct) {
    std::string scratch;
    const std::string& sql = sqlite_driver_text(given, scratch);
    // The drivers take the text as input only.
    auto* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data()));
    auto len = static_cast<SQLINTEGER>(sql.size());
    SQLHSTMT h = st.handle();
    return direct ? SQLExecDirect(h, text, len) : SQLPrepare(h, text, len);
}

SQLRETURN send_wide(const statement& st, std::u16string& wide, bool direct) {
    SQLHSTMT h = st.handle();
    auto* text = reinterpret_cast<SQLWCHAR*>(wide.data());
    auto len = static_cast<SQLINTEGER>(wide.size());
    if (direct && st.mariadb_driver) {
        // MariaDB's driver leaves its connection lock held by this thread
        // when the server refuses a text of several statements given to
        // SQLExecDirect; a prepare and an execute release it on failure.
        SQLRETURN rc = SQLPrepareW(h, text, len);
        return SQL_SUCCEEDED(rc) ? SQLExecute(h) : rc;
    }
    return direct ? SQLExecDirectW(h, text, len) : SQLPrepareW(h, text, len);
}

}  // namespace

SQLRETURN send_sql(const statement& st, const std::string& given, bool direct) {
    if (st.sqlite_driver) return send_narrow(st, given, direct);
    bool as_it_stands = false;
    std::u16string wide = wide_driver_text(st, given, as_it_stands);
    return send_wide(st, wide, direct);
}

std::u16string release_to_driver_form(const statement& st, std::string& sql) {
    if (st.sqlite_driver) return {};
    bool as_it_stands = false;
    std::u16string wide = wide_driver_text(st, sql, as_it_stands);
    if (!as_it_stands) return {};
    std::string().swap(sql);
    return wide;
}

SQLRETURN send_sql(const statement& st, std::u16string& driver_form, bool direct) {
    return send_wide(st, driver_form, direct);
}

namespace {

// What the program knows of the driver of a connection handle.
struct driver_facts {
    void* hdbc = nullptr;
    driver_kind kind = driver_kind::other;
    bool utf8_text = false;
};

driver_kind kind_of_driver(SQLHDBC dbc) {
    SQLWCHAR name[128] = {};
    SQLSMALLINT len = 0;
    SQLGetInfoW(dbc, SQL_DRIVER_NAME, name, sizeof name, &len);
    const std::string driver = to_lower(odbc_detail::from_utf16(
        reinterpret_cast<const char16_t*>(name),
        std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)) / 2, 127)));
    // Connector/ODBC ships as libmaodbc.so, psqlODBC as psqlodbcw.so and
    // psqlodbca.so.
    return driver.find("sqlite") != std::string::npos     ? driver_kind::sqlite
           : driver.find("maodbc") != std::string::npos   ? driver_kind::mariadb
           : driver.find("psqlodbc") != std::string::npos ? driver_kind::psqlodbc
                                                          : driver_kind::other;
}

// True when the MariaDB session on dbc sends and reads text in utf8mb4. A
// prepare and an execute, as send_sql runs direct statements on this
// driver; any failure leaves the wide path.
bool mariadb_session_utf8mb4(SQLHDBC dbc) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h))) return false;
    std::u16string sql = u"select @@character_set_client, @@character_set_results";
    bool utf8 = false;
    if (SQL_SUCCEEDED(SQLPrepareW(h, reinterpret_cast<SQLWCHAR*>(sql.data()),
                                  static_cast<SQLINTEGER>(sql.size()))) &&
        SQL_SUCCEEDED(SQLExecute(h)) && SQL_SUCCEEDED(SQLFetch(h))) {
        utf8 = true;
        for (SQLUSMALLINT c = 1; c <= 2; ++c) {
            char value[64] = {};
            SQLLEN ind = 0;
            utf8 = utf8 && SQL_SUCCEEDED(SQLGetData(h, c, SQL_C_CHAR, value, sizeof value, &ind)) &&
                   ind != SQL_NULL_DATA && to_lower(value) == "utf8mb4";
        }
    }
    SQLFreeStmt(h, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    return utf8;
}

// What is known of each slot's connection handle (see forget_driver).
std::array<driver_facts, max_connections + 1>& known_drivers() {
    static std::array<driver_facts, max_connections + 1> known{};
    return known;
}

// Asked once per connection handle.
const driver_facts& facts_of(int dbnum) {
    static const driver_facts none;
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc) return none;
    driver_facts& entry = known_drivers()[static_cast<size_t>(dbnum)];
    if (entry.hdbc != conns[dbnum].hdbc) {
        SQLHDBC dbc = conns[dbnum].hdbc;
        entry.hdbc = dbc;
        entry.kind = kind_of_driver(dbc);
        entry.utf8_text = entry.kind == driver_kind::sqlite ||
                          (entry.kind == driver_kind::mariadb && mariadb_session_utf8mb4(dbc));
    }
    return entry;
}

}  // namespace

void forget_driver(SQLHDBC dbc) {
    for (driver_facts& entry : known_drivers())
        if (dbc && entry.hdbc == dbc) entry = driver_facts{};
}

driver_kind driver_of(int dbnum) {
    return facts_of(dbnum).kind;
}

bool driver_is_sqlite(int dbnum) {
    return driver_of(dbnum) == driver_kind::sqlite;
}

bool driver_takes_utf8(int dbnum) {
    return facts_of(dbnum).utf8_text;
}

bool driver_passes_utf8(const statement& st) {
    if (driver_of(st.dbnum()) != driver_kind::psqlodbc) return false;
    const std::string codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "ANSI_X3.4-1968";
}

}  // namespace vyx
