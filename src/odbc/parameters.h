#pragma once
// Statement parameters: the values to bind (a parm_list of the caller's),
// and the operations that bind them into a statement as its markers are
// described (statement::markers: filled when the statement is prepared, or
// by the caller for procedure calls), put new values in for each row, send
// file contents at execution and read output values back. The value
// buffers belong to the statement (statement.h).
//
// UI thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "odbc/native_value.h"
#include "odbc/statement.h"

namespace vyx {

// Name, value and procedure attributes of a parameter.
struct proc_parm_rec {
    std::string name;
    std::string type_text;
    std::int32_t col_size = 0;
    parm_dir io_type = parm_dir::unknown;
    std::int16_t sql_type = 0;
    std::int16_t digits = 0;
    std::string required;  // "N" when nullable, else "Y"
    std::string value;
    // The value is NULL (value's text is not looked at). Only the caller
    // decides this: no text, "NULL" or "(null)" included, means NULL.
    bool is_null = false;
    // value is the path of a long-value file that this layer's own fetch
    // wrote (value_kind::file), sent as the file's content. No text of the
    // value makes it a file.
    bool from_file = false;
};

// The parameters of one call or procedure, 1-based (element 0 unused); the
// caller owns it: a window its procedure's, a run its statement's.
using parm_list = std::vector<proc_parm_rec>;
// The number of parameters the list holds (its size less element 0).
inline int parm_count(const parm_list& parms) {
    return parms.empty() ? 0 : static_cast<int>(parms.size()) - 1;
}

// One value for one more execution of a bound statement: a text, a NULL, or
// the path of a long-value file the fetch wrote (see proc_parm_rec).
// binary: text holds bytes (or the file holds them), bound as SQL_C_BINARY
// whatever type the marker was described as.
// nul_checked: the caller has refused this text already where a NUL in it
// would not reach the database whole (nul_refusal with the connection's
// text_ctype), so it is not searched for one again.
// number: when it holds one, a parameter described as character data is
// bound as that number (an integer as SQL_BIGINT, a real as SQL_DOUBLE)
// rather than as text, for a database that keeps a value's own kind where
// the column has none (SQLite). text still holds the value's text.
struct parm_value {
    std::string text;
    bool is_null = false;
    bool from_file = false;
    bool binary = false;
    bool nul_checked = false;
    native_value number{};
};

// The double a number of kind real or single goes to the database as: a
// float as the double its shortest text (text, as the fetch gave it) reads
// as, 3.14 rather than 3.140000104904175: the value its own database shows.
double native_double(const native_value& number, const std::string& text);

// The text of a fetched long value kept in a file: this marker and the path.
inline const std::string file_value_marker = "<vyxfile>";

// Binds parameters 1..count of st as st.markers describes them (a marker
// it does not describe as CHAR(100) input) with the values of parms(i)
// (value, is_null, from_file; none: an empty text), texts as text_ctype
// gives them under the run's Unicode option (unicode).
// With check_numbers, a value of a numeric parameter that is not a number
// is an error. Returns "" or the error text.
std::string bind_parameters(int dbnum, statement& st, int count, const parm_list& parms, bool proc,
                            bool check_numbers, bool unicode);
// Puts values[1..count] into the parameters st has bound (for one more
// execution). A value longer than its buffer gets a larger buffer, never a
// shortened value. Returns "" or the error text.
std::string set_parameter_values(int dbnum, int count, statement& st,
                                 const std::vector<parm_value>& values);
// Binds parameters 1..count of st, for one execution of rows.size() rows
// (SQL_ATTR_PARAMSET_SIZE), to arrays by column of each row's values
// (*rows[k], 1-based; st.param_columns holds them until the next call): a
// column whose values are all integers (parm_value::number) goes as
// SQL_C_SBIGINT, all floating-point numbers as SQL_C_DOUBLE, all bytes as
// SQL_C_BINARY, all texts as SQL_C_CHAR where the driver takes UTF-8 as it
// stands, NULLs in any of them. False, with nothing bound, where a value
// cannot go so (a column of mixed kinds, a value held in a file, a text
// that is not UTF-8 or that the driver would not take whole, more than
// most_bytes for the arrays): the rows then go another way. For a
// statement of one row's markers, prepared for this alone. Texts go so
// only where text_ctype gives SQL_C_CHAR under the run's Unicode option
// (unicode).
bool bind_parameter_rows(int dbnum, statement& st, int count,
                         const std::vector<const std::vector<parm_value>*>& rows,
                         std::size_t most_bytes, bool unicode);
// The same for plain texts (never NULL, never a file).
std::string set_parameter_texts(int dbnum, int count, statement& st,
                                const std::vector<std::string>& values);
// The C type a text parameter of connection dbnum is bound as: UTF-8
// where the driver takes it as it stands (see driver_takes_utf8), else
// UTF-16 with the Unicode option (unicode, the run's).
std::int16_t text_ctype(int dbnum, bool unicode);
// "" when a character value bound as ctype reaches the database whole,
// else why the value is not sent (column: its name or number, "" for
// none): a value holding a NUL byte is never sent cut.
// - SQLite's and MariaDB's drivers take a SQL_C_CHAR value by its length,
//   NUL bytes included; both end a SQL_C_WCHAR value at its first NUL.
// - psqlODBC takes every character value as a C string: 'a', NUL, 'b' was
//   sent as 'a'. PostgreSQL's text holds no NUL, and the reason is the
//   server's own for one.
// - Other drivers: taken to end the value at its NUL.
std::string nul_refusal(int dbnum, std::int16_t ctype, std::string_view value,
                        const std::string& column);
// The same for a value held in a file, sent in pieces (read through only
// where a NUL would be refused): SQLite's driver ends such a value at its
// first NUL whatever its C type.
std::string file_nul_refusal(int dbnum, const std::string& path, std::int16_t ctype,
                             const std::string& column);
// Sends the file's content as the value the driver asked for (in chunks of
// at most 100000 bytes). Returns "" or the error text.
std::string put_file_data(int dbnum, statement& st, const std::string& path, std::int32_t col_size,
                          std::int16_t ctype);
// The number of bytes put_file_data sends for the file (for drivers
// that need the length of long data before it comes).
std::int64_t put_data_length(int dbnum, const std::string& path, std::int16_t ctype);
// The file's content as a value bound whole: its bytes for SQL_C_BINARY,
// else its text as UTF-8 (read from UTF-8, or from UTF-16LE after a byte
// order mark). Returns "" or the error text of reading.
std::string file_value(const std::string& path, std::int16_t ctype, std::string& value);
// After a call: the values of output, input/output and return parameters
// 1..count into parms(i).value ("(null)" and is_null for NULL), by the
// directions parms gives.
void get_output_parms(const statement& st, parm_list& parms, int count);

}  // namespace vyx
