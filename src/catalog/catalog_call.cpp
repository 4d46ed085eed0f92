/*
 * Runs one ODBC catalog request from allocation to release. A wrapper builds a catalog_stmt,
 * passes catalog_arg values to the driver call on its handle, then loops on fetch() and reads
 * columns by number. Allocation and later failures are both kept in the object, so error() can be
 * asked at any point. A list that ends without a row is checked by sqlite_file_fault, which runs a
 * second statement on the same connection. Search patterns depend on the driver: search_escape
 * reads its rules and escape_pattern applies them.
 */
#include "catalog/catalog_call.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/conn_table.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/diag.h"
#include "odbc/wait.h"
#include "odbc/wide_text.h"

namespace vyx {

catalog_stmt::catalog_stmt(int dbnum, std::string label) : dbnum_(dbnum), label_(std::move(label)) {
    if (!conn_in_use(dbnum) || !conns[dbnum].hdbc) {
        alloc_error_ = "Not connected";
        return;
    }
    st_ = statement::allocate(dbnum, label_, alloc_error_);
}

catalog_stmt::~catalog_stmt() {
    if (st_) finish_statement(dbnum_, st_, label_, true);
}

std::string catalog_stmt::error() const {
    // The fault comes first because the driver reported success for that list and has no message
    // of its own.
    if (!fault_.empty()) return fault_;
    return st_ ? SqlErrMsg(dbnum_, st_->handle(), label_, false) : alloc_error_;
}

std::string catalog_stmt::headed_error() const {
    if (!fault_.empty()) return fault_;
    return "Error during " + label_ + "\r\n" + error();
}

fetch_outcome catalog_stmt::fetch() {
    if (!st_) return fetch_outcome::error;
    SQLRETURN rc = SQLFetch(st_->handle());
    if (rc == SQL_NO_DATA) {
        // Only a list without any row is checked; one row already shows that the file could be
        // read. A fault turns the end into an error.
        if (rows_ == 0) fault_ = sqlite_file_fault(dbnum_);
        return fault_.empty() ? fetch_outcome::end : fetch_outcome::error;
    }
    if (!SQL_SUCCEEDED(rc)) return fetch_outcome::error;
    ++rows_;
    return fetch_outcome::row;
}

namespace {

// SQLite's own words in a record of its driver, without the driver's
// bracketed tags and the code it appends ("[SQLite]file is not a database
// (26)").
std::string sqlite_words(const diag_record& record) {
    std::string text = trim(strip_brackets(record.message));
    const std::string code = " (" + std::to_string(record.native) + ")";
    // With native code 26, "file is not a database (26)" loses its last five characters. A text
    // that is nothing but the code is kept, so the message never becomes empty.
    if (text.size() > code.size() &&
        text.compare(text.size() - code.size(), code.size(), code) == 0)
        text.erase(text.size() - code.size());
    return text;
}

bool exec_text(SQLHSTMT h, const std::string& sql) {
    // A local copy is needed because SQLExecDirectW takes a non-const pointer; the length goes
    // along in UTF-16 units.
    std::u16string text = odbc_detail::to_utf16(sql);
    return SQL_SUCCEEDED(SQLExecDirectW(h, reinterpret_cast<SQLWCHAR*>(text.data()),
                                        static_cast<SQLINTEGER>(text.size())));
}

}  // namespace

std::string sqlite_file_fault(int dbnum) {
    if (!conn_in_use(dbnum) || !conns[dbnum].hdbc || !driver_is_sqlite(dbnum)) return "";
    const std::string label = "sqlite_file_fault";
    std::string err;
    stmt_ptr st = statement::allocate(dbnum, label, err);
    if (!st) return "";
    // The schema version is read from the file's header, which SQLite
    // checks first; naming the main file needs no header. With StepAPI=1
    // the driver runs the statement at its first fetch, which then fails.
    if (exec_text(st->handle(), "pragma schema_version") && SQL_SUCCEEDED(SQLFetch(st->handle()))) {
        finish_statement(dbnum, st, label, true);
        return "";
    }
    // The messages must be read before the handle is used again, since the next ODBC call on it
    // replaces them.
    const diag_list said = read_diags(SQL_HANDLE_STMT, st->handle());
    SQLFreeStmt(st->handle(), SQL_CLOSE);
    std::string file;
    if (exec_text(st->handle(), "pragma database_list") && SQL_SUCCEEDED(SQLFetch(st->handle())))
        file = col_text(st->handle(), 3);
    finish_statement(dbnum, st, label, true);
    constexpr std::int32_t sqlite_notadb = 26;
    const std::string cause =
        said.empty() ? std::string() : " (" + sqlite_words(said.front()) + ")";
    if (!said.empty() && said.front().native == sqlite_notadb)
        return "The file " + file + " is not a SQLite database" + cause;
    return "The tables of the file " + file + " cannot be read" + cause;
}

catalog_arg::catalog_arg(const std::string& text)
    : present_(!text.empty()), text_(odbc_detail::to_utf16(text)) {}

// Escaping an empty text gives an empty text, so a missing argument stays a null pointer here too.
catalog_arg::catalog_arg(const std::string& text, const pattern_escape& escape)
    : catalog_arg(escape_pattern(text, escape)) {}

SQLWCHAR* catalog_arg::ptr() {
    return present_ ? reinterpret_cast<SQLWCHAR*>(text_.data()) : nullptr;
}

SQLSMALLINT catalog_arg::len() const {
    return present_ ? static_cast<SQLSMALLINT>(text_.size()) : 0;
}

pattern_escape search_escape(int dbnum) {
    if (!valid_dbnum(dbnum) || !conns[dbnum].hdbc) return {};
    SQLWCHAR buf[8] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(
            SQLGetInfoW(conns[dbnum].hdbc, SQL_SEARCH_PATTERN_ESCAPE, buf, sizeof buf, &len)))
        return {};
    // The driver gives the length in bytes: 2 for a single "\", hence one unit. The limits keep a
    // negative length or one beyond the buffer from reading past its 7 usable units.
    size_t units = std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)) / 2, 7);
    // psqlODBC 13 reports "\" but writes a pattern's backslash into its
    // LIKE text doubled unless a "%" or "_" follows it: "a\\b" matches the
    // name a\\b, and "a\b" the name a\b (measured on SQLTables).
    const bool doubled_is_one =
        to_lower(conns[dbnum].driver_name).find("psqlodbc") == std::string::npos;
    return {odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(buf), units), doubled_is_one};
}

std::string escape_pattern(const std::string& name, const pattern_escape& escape) {
    const std::string& e = escape.text;
    if (e.empty()) return name;
    std::string out;
    out.reserve(name.size() + 4);
    // With the escape "\", "a_b" becomes "a\_b". The name "a\b" becomes "a\\b" only if the escape
    // escapes itself, and otherwise stays as it is.
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' || name[i] == '_' ||
            (escape.escapes_itself && name.compare(i, e.size(), e) == 0))
            out += e;
        out += name[i];
    }
    return out;
}

std::string col_text(SQLHSTMT h, int col, bool* is_null) {
    if (is_null) *is_null = false;
    std::u16string value;
    std::vector<SQLWCHAR> buf(256);
    const auto buf_bytes = static_cast<SQLLEN>(buf.size() * sizeof(SQLWCHAR));
    // Each SQLGetData call continues where the last one stopped. A value of 300 characters arrives
    // as 255 and then 45. A failure in between drops the pieces already gathered and returns ""
    // with is_null false.
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc =
            SQLGetData(h, static_cast<SQLUSMALLINT>(col), SQL_C_WCHAR, buf.data(), buf_bytes, &ind);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) return "";
        if (ind == SQL_NULL_DATA) {
            if (is_null) *is_null = true;
            return "";
        }
        // The indicator counts the bytes left before this call, without the terminator. So 510
        // bytes just fit in the 512, while exactly 512 do not, and the last unit of a full buffer
        // is the terminator, not text.
        bool more = ind == SQL_NO_TOTAL || ind >= buf_bytes;
        size_t units = more ? buf.size() - 1 : static_cast<size_t>(ind) / sizeof(SQLWCHAR);
        value.append(reinterpret_cast<const char16_t*>(buf.data()), units);
        if (!more) break;
    }
    return odbc_detail::from_utf16(value);
}

namespace {

// T must have the size of the C type ctype, as the driver writes straight into v. NULL leaves v at
// 0, so the indicator is what tells it from a stored 0.
template <typename T, SQLSMALLINT ctype>
std::optional<T> col_number(SQLHSTMT h, int col) {
    T v = 0;
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(h, static_cast<SQLUSMALLINT>(col), ctype, &v, 0, &ind)) ||
        ind == SQL_NULL_DATA)
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::int16_t> col_short(SQLHSTMT h, int col) {
    return col_number<std::int16_t, SQL_C_SSHORT>(h, col);
}

std::optional<std::int32_t> col_long(SQLHSTMT h, int col) {
    return col_number<std::int32_t, SQL_C_SLONG>(h, col);
}

bool best_rowid_unsafe(int dbnum) {
    return driver_is_sqlite(dbnum);
}

}  // namespace vyx
