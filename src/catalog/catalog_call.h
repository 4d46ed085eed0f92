#pragma once
// The frame every ODBC catalog wrapper shares: a statement that is freed
// under the wrapper's label on every path, arguments passed as null
// pointers when empty, search patterns escaped so that "%" and "_" in a
// name match only themselves, result columns read by number (drivers spell
// the column names differently) into values of any length, and a fetch
// that tells a row, the end and an error apart.
//
// UI thread only. The catalog calls run synchronously (they are quick and
// the installed drivers never run them asynchronously).
#include <sql.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "odbc/statement.h"

namespace vyx {

enum class fetch_outcome { row, end, error };

// One catalog statement on connection dbnum. The destructor frees it with
// finish_statement under label (which also clears query_running and the
// connection's stmt_active, as every release does).
class catalog_stmt {
  public:
    catalog_stmt(int dbnum, std::string label);
    ~catalog_stmt();
    catalog_stmt(const catalog_stmt&) = delete;
    catalog_stmt& operator=(const catalog_stmt&) = delete;

    // The statement was allocated; else alloc_error() tells why.
    bool ok() const { return st_ != nullptr; }
    const std::string& alloc_error() const { return alloc_error_; }
    SQLHSTMT handle() const { return st_ ? st_->handle() : SQL_NULL_HSTMT; }
    int dbnum() const { return dbnum_; }

    // The driver's messages for this statement, or why it was not
    // allocated; or why a list that ended without a row cannot be trusted
    // (sqlite_file_fault).
    std::string error() const;
    // The same as "Error during " + label + CRLF + the text; such a list's
    // fault stands alone (it is a sentence of its own).
    std::string headed_error() const;

    // The next row. An error ends the rows (its text is left for error()),
    // and so does the end of a list without a row whose file
    // sqlite_file_fault finds no database.
    fetch_outcome fetch();

  private:
    int dbnum_;
    std::string label_;
    stmt_ptr st_;
    std::string alloc_error_;
    std::int32_t rows_ = 0;
    std::string fault_;
};

// SQLite's driver answers the catalog calls (SQLTables among them) on a file
// that is no database (its header is not SQLite's: another kind of file, or
// one cut short or written over) with no rows and success, as if the
// database were empty. Every catalog list of a SQLite connection that ends
// without a row asks here: "" when the file answers for its schema (an
// empty file is an empty database), or on another driver; else why the
// list cannot be trusted, naming the file and SQLite's own words: "The file
// <path> is not a SQLite database (file is not a database)", or for any
// other failure (a locked or unreadable file) "The tables of the file
// <path> cannot be read (<cause>)".
std::string sqlite_file_fault(int dbnum);

// How a connection's driver reads a search pattern argument: its escape
// character (empty: none), and whether the escape character itself is
// escaped to stand for itself.
struct pattern_escape {
    std::string text;
    bool escapes_itself = true;
    pattern_escape() = default;
    pattern_escape(std::string escape, bool itself = true)
        : text(std::move(escape)), escapes_itself(itself) {}
    pattern_escape(const char* escape) : text(escape) {}
};

// A text argument of a catalog function: a null pointer with length 0 when
// the text is empty (never an empty string); as a search pattern, "%", "_"
// and (where the driver reads it so) the escape character are escaped.
class catalog_arg {
  public:
    explicit catalog_arg(const std::string& text);
    catalog_arg(const std::string& text, const pattern_escape& escape);
    SQLWCHAR* ptr();
    SQLSMALLINT len() const;

  private:
    bool present_ = false;
    std::u16string text_;
};

// How connection dbnum's driver reads search patterns: the escape character
// it reports (SQL_SEARCH_PATTERN_ESCAPE; "" when it has none), and whether
// it reads that character doubled as one (psqlODBC does not: there a
// backslash escapes only "%" and "_", and any other backslash is the
// name's own, so that a doubled one matches two).
pattern_escape search_escape(int dbnum);
// The name with "%", "_" and (when the driver reads it so) the escape
// character escaped: a pattern that matches the name alone.
std::string escape_pattern(const std::string& name, const pattern_escape& escape);

// Column col of the current row as text, whatever its length; "" for NULL
// (is_null then set) or when the column cannot be read.
std::string col_text(SQLHSTMT h, int col, bool* is_null = nullptr);
// A small or large integer column; nothing for NULL or a failed read.
std::optional<std::int16_t> col_short(SQLHSTMT h, int col);
std::optional<std::int32_t> col_long(SQLHSTMT h, int col);

// True when SQLSpecialColumns(SQL_BEST_ROWID) must not be called on the
// connection: on SQLite's driver it corrupts the heap (its SQL_NO_NULLS
// handling writes past a buffer).
bool best_rowid_unsafe(int dbnum);

}  // namespace vyx
