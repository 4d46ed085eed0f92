/*
 * Gives tests a live ODBC connection through the program's own connection table and statement
 * functions. SetUp builds the global state and the ODBC environment, open fills one slot of conns,
 * and exec and query then work on that slot by its number. TearDown closes what is still open, so
 * a test need not do so itself. Slots are shared global state, so a handle left in one would carry
 * over into the next test.
 */
#include "odbc_fixture.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "odbc/columns.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/services.h"
#include "odbc/statement.h"
#include "odbc/wait.h"

namespace vyx::test {
namespace {

// Each byte becomes one UTF-16 unit with no decoding, so the text has to be ASCII.
std::u16string widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

}  // namespace

void odbc_test::SetUp() {
    settings_test::SetUp();
    install_odbc_services();
    init_globals();
    get_options_editing();
    get_lob_options();
    get_options();
    init();
    installed_ = new scoped_host(host_);
    // Comes last, once globals, options and host are in place; open allocates its connection
    // handles from henv.
    ASSERT_EQ(alloc_henv(), "");
}

void odbc_test::TearDown() {
    // Slots count from 1. Connections are closed while the host is still installed and before the
    // base class tears down.
    for (int i = 1; i <= max_connections; ++i)
        if (conns[i].hdbc) close(i);
    delete installed_;
    installed_ = nullptr;
    settings_test::TearDown();
}

std::string odbc_test::sqlite_conn_str() const {
    return "Driver=SQLite3;Database=" + dir_.file("test.db") + ";StepAPI=1";
}

void odbc_test::open_sqlite(int dbnum) {
    open(sqlite_conn_str(), dbnum);
}

void odbc_test::open(const std::string& conn_str, int dbnum) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &dbc)));
    std::u16string cs = widen(conn_str);
    // The length is in UTF-16 units, not bytes, and the cast relies on a 16-bit SQLWCHAR. With no
    // prompting, the string must hold all the driver needs.
    SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(cs.data()),
                                     static_cast<SQLSMALLINT>(cs.size()), nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT);
    // The handle stays local until the connection succeeds, so a failure frees it here and leaves
    // the slot untouched. FAIL returns from this function only; the calling test runs on.
    if (!SQL_SUCCEEDED(rc)) {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        FAIL() << "cannot connect: " << conn_str;
    }
    conn_info& c = conns[dbnum];
    c = conn_info{};
    c.conn_name = "test" + std::to_string(dbnum);
    c.hdbc = dbc;
    c.date_fmt = "yyyy-mm-dd";
    c.time_fmt = "hh:nn:ss";
    c.datetime_sep = " ";
    // The answers below start as zero or false and return codes are not checked, so a driver that
    // fails a query counts as lacking the feature.
    SQLUSMALLINT has_describe = SQL_FALSE;
    SQLGetFunctions(dbc, SQL_API_SQLDESCRIBEPARAM, &has_describe);
    c.describe_param_ok = has_describe == SQL_TRUE;
    SQLUINTEGER getdata_ext = 0;
    SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &getdata_ext, sizeof getdata_ext, nullptr);
    c.getdata_ext = static_cast<std::int32_t>(getdata_ext);
    c.getdata_any_col = (getdata_ext & SQL_GD_ANY_COLUMN) != 0;
    char need_len[4] = {};
    SQLGetInfo(dbc, SQL_NEED_LONG_DATA_LEN, need_len, sizeof need_len, nullptr);
    c.need_long_len = need_len[0] == 'Y';
    SQLUINTEGER isolation = 0;
    SQLGetInfo(dbc, SQL_TXN_ISOLATION_OPTION, &isolation, sizeof isolation, nullptr);
    c.txn_isolation_opts = static_cast<std::int16_t>(isolation);
}

void odbc_test::close(int dbnum) {
    conn_info& c = conns[dbnum];
    if (!c.hdbc) return;
    // A driver refuses to disconnect while a transaction is open, so pending work is rolled back
    // first.
    SQLEndTran(SQL_HANDLE_DBC, c.hdbc, SQL_ROLLBACK);
    SQLDisconnect(c.hdbc);
    // Done before the handle is freed, as a later connection may be given the same handle value.
    forget_driver(c.hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, c.hdbc);
    // Clears hdbc too, which makes a second close of the slot return at once.
    c = conn_info{};
}

void odbc_test::exec(const std::string& sql, int dbnum) {
    std::string err = execute_direct(dbnum, sql, false, false, false);
    ASSERT_EQ(err, "") << sql;
}

rows_t odbc_test::query(const std::string& sql, int dbnum, const fetch_options& opts) {
    rows_t rows;
    stmt_ptr st;
    std::string text = sql;
    std::string err = prepare_sql(dbnum, 0, st, text, 0, false, nullptr, false, false, true, false);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. Later steps run only
    // while err is empty, yet finish_statement is reached on every path.
    EXPECT_EQ(err, "") << sql;
    int cols = 0;
    if (err.empty()) err = describe_result(dbnum, *st, cols);
    bool files = false;
    if (err.empty())
        err = bind_columns(dbnum, 0, *st, cols, "test", fetch_rows, true, files, false, false,
                           user_fetch_options());
    EXPECT_EQ(err, "") << sql;
    for (int status = fetch_row; err.empty();) {
        status = fetch_next_row(dbnum, *st, cols, err, nullptr, opts);
        if (status != fetch_row) {
            EXPECT_EQ(status, fetch_end) << err;
            break;
        }
        // Element 0 of the row is skipped: with cols = 3, elements 1 to 3 are copied.
        rows.emplace_back(st->result.row.begin() + 1, st->result.row.begin() + 1 + cols);
    }
    finish_statement(dbnum, st, "test", false);
    return rows;
}

}  // namespace vyx::test
