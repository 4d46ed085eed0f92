#pragma once
// SQL literals from values the user typed or that were fetched (row edits,
// WHERE conditions, compare scripts, loads, admin templates), by ODBC type
// code, by type name or by the type list's literal prefix; and the text of a
// fetched value for an export file.
//
// A value never reaches SQL unchecked: a value that is not a valid number of
// its numeric or bit type is written as a quoted text literal, dates and
// binary texts are quoted with quote_literal, and only a plain keyword or
// function call (such as CURRENT_DATE or now()) passes unquoted as a date.
// The as-is mode (1) is the caller's explicit request for an expression.
//
// "(blank)" stands for the empty string and always gives ''. NULL is the
// text "NULL" (any case) or "(null)", or with null_by_option exactly the
// option null_text (when it is not empty).
//
// Where DBMSs write a kind of value each their own way, the literal takes
// the connection's own syntax, so that its native client reads back the
// value that was meant: binary values (decode(..., 'hex') on PostgreSQL,
// X'..' on SQLite and MySQL/MariaDB), booleans (TRUE and FALSE on
// PostgreSQL, whose boolean takes no number; 1 and 0 elsewhere),
// PostgreSQL's bit strings (quoted: a bit column takes no number), and the
// floating-point specials (9e999 for SQLite's infinity, quoted words on
// PostgreSQL).
//
// UI thread only (reads the connection table and options).
#include <cstdint>
#include <string>

namespace vyx {

// The SQL dialects whose literals differ from the others'.
enum class literal_syntax { other, postgres, mysql, sqlite };
literal_syntax literal_syntax_of(int dbnum);

// A value as the fetch delivered it, as a literal of the connection's own
// syntax: typed by the result column's ODBC type code and, where the caller
// knows it, the database's name of the column's type (a name the rules know
// decides over the code). Binary values come as bare hexadecimal digits
// (two per byte; a value that is no such digits is characters, written as
// their bytes), numbers as the driver writes them, dates and times as
// text. Never a NULL (the caller writes NULL for one): an empty value, or
// one that reads "NULL" or "(blank)", is that text. use_to_date: Oracle
// dates and timestamps as TO_DATE expressions.
// A bit string given as its binary digits ("10101") as the literal of
// connection dbnum: B'10101' where the syntax has it (PostgreSQL, MariaDB),
// else the quoted digits; any other text quoted as it stands.
std::string bit_string_literal(int dbnum, const std::string& digits);

std::string fetched_literal(int dbnum, const std::string& value, int type_code,
                            const std::string& type_name, bool use_to_date);

// A fetched value (as for fetched_literal) as a literal of an INSERT
// script, which the client of another DBMS may run: written so that each
// client reads back the same value or refuses the statement, never reads
// another value. An exact decimal of PostgreSQL or MariaDB is quoted
// (SQLite reads a bare one as a double, and keeps a quoted one's digits in
// a text column), a timestamp of theirs that the fetch gives as its date
// alone keeps its midnight (SQLite keeps a date as the text it is given),
// and a MariaDB text holding a backslash, NUL, CR or LF, which its literal
// writes with backslash escapes that the other clients keep as they stand,
// is written as its bytes, _utf8mb4 X'..', which they refuse. The other
// way, MariaDB reads a backslash as an escape, and its client and sqlite3
// drop a CR inside quotes: such a PostgreSQL text is an escape string
// E'..', which only PostgreSQL reads, and such a SQLite text a cast, which
// MariaDB refuses (a cast of its bytes where it holds a CR or a NUL, or a
// backslash before a quote or at its end, which PostgreSQL refuses too:
// MariaDB would read that backslash and quote as an escaped quote, and its
// client would take the statements after it as part of the text).
std::string script_literal(int dbnum, const std::string& value, int type_code, bool use_to_date);

// The literal of a value of an ODBC SQL type code.
std::string get_sql_literal(int dbnum, const std::string& value, int type_code, int as_is_mode,
                            bool use_to_date, bool null_by_option);

// The literal of a value of a type given by name (an empty numeric value
// stays empty).
std::string get_sql_literal_tname(int dbnum, const std::string& value, const std::string& type_name,
                                  bool use_to_date, bool null_by_option);

// The value quoted when the group's type list gives its type a literal
// prefix ("#" on MS Access: a date between "#"); a value that already is
// one single-quoted literal stays as it is.
std::string quote_by_type(int group, int dbnum, const std::string& value,
                          const std::string& type_name);

// The text of a fetched value for an export file: null_text for a negative
// indicator, "True"/"False" for bits, character values cut to max_length
// characters (0: no cut) and, with quote_strings, enclosed in sdelim (the
// export's string delimiter), right-trimmed first with trim; with
// show_length and the option show_lengths, variable-length values get
// "(" length ")" in front.
std::string format_export_value(const std::string& value, int type_code, std::int32_t indicator,
                                bool show_length, bool quote_strings, std::int32_t max_length,
                                bool trim, const std::string& sdelim);

}  // namespace vyx
