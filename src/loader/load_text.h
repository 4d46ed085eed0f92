#pragma once
// The texts of a load: the checks of the options before a run, the outcome
// line, the INSERT and UPDATE statements (with markers or with literal
// values), and the type guess of a file column for a new table.
//
// UI thread only (reads the connection table and the type lists).
#include <cstdint>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/naming_rules.h"
#include "loader/load_options.h"
#include "odbc/native_value.h"

namespace vyx {

// "" when path names an existing file, else "File <path> is a folder, not a
// file" or "File <path> does not exist".
std::string load_file_missing(const std::string& path);

// "" when the options can be used, else the first message that applies (no
// table, no file, missing file, no sheet, no delimiter, no source table,
// source and target the same table, no query). The table names are read by
// the naming rules given.
std::string check_load_options(const naming_rules& names, const load_options& options);

// The outcome line: "Loaded OK=n. Dups rejected=n. Other error=n" and the
// like, by phase; blank lines ignored only when there were some.
std::string load_counts_text(bool insert_phase, bool update_phase, std::int32_t loaded,
                             std::int32_t updated, std::int32_t dups, std::int32_t errors,
                             std::int32_t not_found, std::int32_t blanks);

// The end-of-load message: nothing for "" or "Load cancelled"; with an error
// report (the load's report file) that is not empty after a warning or an error, the text and the
// question whether to view the report, Yes opening it in the editor; else
// the text with its icon.
void load_end_msg(const std::string& text, msg_icon icon, const std::string& report);

// The marker of a column: "?", an Oracle TO_DATE around it (todate on, a
// DATE column) or a Sybase convert for a type written without quotes.
std::string load_param_marker(int dbnum, const std::string& type_text, bool todate);

// "insert into " + table_sql + " (" + columns + ") values" and rows groups of
// markers "(?,?)" separated by ","; with rows 0 the text ends after
// "values(" for literal values. types: 1-based type texts (may be short).
std::string load_gen_insert_sql(int dbnum, const std::string& table_sql, const std::string& columns,
                                int col_count, const std::vector<std::string>& types, int rows,
                                bool todate);

// "update T set A=?, C=? where B=?" with the markers in order: the set
// columns then the key columns (order gets their positions, 1-based). ""
// without keys or without a column to set.
std::string load_gen_upd_sql(int dbnum, const std::string& table_sql,
                             const std::vector<std::string>& names, const std::vector<int>& keys,
                             const std::vector<std::string>& types, std::vector<int>& order,
                             bool todate);

// "set identity_insert " + table + " " + word.
std::string load_identity_sql(const std::string& table, const std::string& word);

// A source value as a literal of the column's ODBC type: NULL for a null
// value, a number bare only when it is a valid number of its type, a date
// only when it is in date form, anything else quoted with its quotes
// doubled.
// Whether a number of the source goes to a column of the declared type as
// that number rather than as its text. SQLite keeps a value of the kind it
// is given where the column's type gives it no affinity (no declared type,
// BLOB): 42 bound as text stayed the text '42'. So there an integer is
// bound as an integer and a real as a real; in a column of numeric affinity
// either arrives as the same number, and only a column of text affinity
// (CHAR, CLOB, TEXT) takes the number's text, which keeps every digit of a
// real where SQLite's own text of it keeps 15. Other DBMSs read a text by
// the column's type: false.
bool takes_numbers(const std::string& dbms, const std::string& declared);

// Which numbers of a table or query a target column takes bound as the
// numbers they are (an integer as SQL_C_SBIGINT, a float or a double as
// SQL_C_DOUBLE) rather than as their texts, which the server would parse
// back into the same value.
enum class number_uptake : std::uint8_t {
    none,      // every value goes as its text
    integers,  // integers: a signed integer column of PostgreSQL or MariaDB
    singles,   // floats: a PostgreSQL or MariaDB float column (4 bytes)
    reals,     // floats and doubles: a double column
    all,       // every number: an SQLite column that keeps it (takes_numbers)
};

// The uptake of a target column of DBMS dbms: its type name (as the
// catalog or the caller gives it, a length or "unsigned" after it), its
// ODBC type as the driver describes it (sql_type; is_unsigned; plain: read
// as its type, see exact_read) and, on SQLite, its declared type (empty
// when none is known: nothing goes as a number there). A column of
// another kind, an unsigned one and a YEAR (MariaDB reads the number 0
// and the text '0' as different years) take texts.
number_uptake number_uptake_of(const std::string& dbms, const std::string& type_name, int sql_type,
                               bool is_unsigned, bool plain, const std::string* declared);

// Whether a column of that uptake takes the number (kind none: never). A
// NaN or an infinity goes to PostgreSQL and MariaDB as its text, which
// each refuses or stores as it always did.
bool takes_number(number_uptake uptake, const native_value& number);

// The number a column of that uptake is given for a number it takes: a
// float column gets a float as the double it is exactly, which the server
// stores as that float again (its shortest text, 3.4028235e38 for the
// largest float, reads as a double past the largest float, which MariaDB
// refuses as out of range); any other column the number as it is.
native_value number_for(number_uptake uptake, const native_value& number);

// The SQL literal of a number (see parm_value::number) that reads back as
// the same kind and value: an integer's digits, a real's shortest text
// with a decimal point or an exponent (2.0, 1e+300), an infinity as
// 9e999; "" for none and for NaN, which go by their text. text: the value's
// text, as the fetch gave it. For a SQLite target (dbnum) a double that
// SQLite reads from no decimal text goes as a product it reads exactly
// (sqlite_exact_literal).
std::string load_number_literal(int dbnum, const native_value& number, const std::string& text);
std::string load_literal(int dbnum, const std::string& value, bool is_null, int type_code,
                         bool todate);

// The class of one value for the type scan: "" (blank or NULL), "N"
// number, "F" number written with an exponent (width: its significant
// digits, no scale), "C"
// text, "D" date, "S" text beginning with a date; width and scale as the
// type needs them. Trailing blanks are removed from value.
void classify_value(std::string& value, std::string& cls, int& width, int& scale);

// The type text of a scanned class for the target's DBMS type code. An "F"
// column (numbers with an exponent, and perhaps plain ones) takes the
// target's floating-point type where its numbers have at most 15 digits
// (width and scale), else the target's decimal of any precision.
std::string file_col_type(const std::string& dbms_type, const std::string& cls, int width,
                          int scale);

// Comma-separated names or types (or items cut at sep), as the spec reads a
// list of names (spec_text::name_items).
std::vector<std::string> split_load_list(const std::string& text, char sep = ',');

}  // namespace vyx
