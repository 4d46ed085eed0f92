#pragma once
// Values between three forms: the driver's date and time records, the
// display text of the grids (the user's display formats) and the literal
// text of generated SQL (the connection's formats, decimals with a point);
// and the byte-buffer helpers of the layer.
#include <sql.h>
#include <sqltypes.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "odbc/exact_values.h"

namespace vyx {

// The display formats of dates and times (the options date_format and
// time_format) as a run took them when it started ("" for the ISO forms), so
// that a change made in Options while the run fetches holds from the next
// run on (fetch_options::dates).
struct display_dates {
    std::string date, time;
};
// The display formats as the user's options stand now.
display_dates user_display_dates();

// Record to text. sql_form picks the connection's literal formats
// (date_fmt, time_fmt), else the display formats: shown, or without it the
// user's as they stand now (date_format, time_format).
std::string format_date_rec(const SQL_DATE_STRUCT& d, bool sql_form, int dbnum,
                            const display_dates* shown = nullptr);
std::string format_time_rec(const SQL_TIME_STRUCT& t, bool sql_form, int dbnum,
                            const display_dates* shown = nullptr);
// The time part always takes the connection's time format; midnight without
// fraction shows the date alone unless style is set. "Invalid date y-m-d"
// for an impossible date.
std::string format_timestamp_rec(const SQL_TIMESTAMP_STRUCT& ts, bool sql_form, int frac_digits,
                                 int cut_chars, int dbnum, bool style,
                                 const display_dates* shown = nullptr);
// A timestamp's text in the connection's formats that format_timestamp_rec
// made its date alone (a time of midnight) given that time, for a text that
// must stand as a whole timestamp: with a zone after it, the date alone
// would read as another value ("2026-03-29+00:00").
void give_midnight_time(std::string& value, int dbnum);
// A REAL or DATE value that SQLite's driver gave as its stored text, made
// the text the bound type shows (format_general_to with 15 digits, or
// format_date_rec): "2.0" becomes "2", "1.0e+20" becomes "1E+20". A text
// that is no such value stays as it is. In SQL form a REAL keeps SQLite's
// own text ("3.0", "1.0e+20", "Inf"), as sqlite3 writes it: a file or a
// statement that reads it back into SQLite gets a REAL again.
void sqlite_real_text(std::string& value, bool sql_form);
// A REAL that SQLite wrote as printf('%!.20e') ("-8.58333333333333285946e+01",
// a query rewritten to read every bit of it) as the shortest text that
// SQLite reads back as the same double ("-85.83333333333333"; where SQLite
// reads that as its neighbour, more digits: "7.0180727306000006e+02"), with a
// point or an exponent so that SQLite reads it as a REAL again ("3.0"). Any other text
// stays as it is. True when the text was such a REAL; number, when given,
// then gets the double.
bool sqlite_exact_real_text(std::string& value, double* number = nullptr);
// The two halves of sqlite_exact_real_text: whether the text is such a
// REAL, and number the double it stands for; and the text it makes of that
// double (real_literal_text).
bool sqlite_exact_real(std::string_view value, double& number);
// A double as the literal that SQL reads back as it, SQLite too: the
// shortest text that reads back as it (format_round_trip_to's digits), with
// a point or an exponent so that SQLite reads a REAL ("3.0"). A double that
// SQLite reads from no decimal text gets its 17 digits, which SQL reads
// back as it: SQL for SQLite writes it as sqlite_exact_literal makes it.
void real_literal_text(std::string& out, double number);
// SQLite's own text of a REAL, as its driver hands one over: 15 significant
// digits, with a point or an exponent ("0.3", "3.0", "1.0e+20", "Inf").
void sqlite_real_driver_text(std::string& out, double number);
void sqlite_date_text(std::string& value, bool sql_form, int dbnum,
                      const display_dates* shown = nullptr);
// A value of a SQLite column read with its blobs and integers marked: a
// blob comes as the byte 1 and its hexadecimal digits, an integer as the
// byte 1, "i" and its digits, a REAL as the byte 1, "r" and SQLite's exact
// text of it (printf('%!.20e')), a text holding a NUL as the byte 1, "t"
// and the hexadecimal digits of its bytes, a text that begins with the
// byte 1 with one more in front. A value with no mark is of the class
// unmarked (the column's usual one): a text as it stands, an integer's
// digits or a REAL's exact text; a column whose usual class is not text
// marks every text with "t". Its storage class: for a blob its bytes are
// then in value, for an integer its digits (and integer, when given, its
// number), for a REAL that exact text; else value becomes the text.
sqlite_marked sqlite_marked_value(std::string& value, long long* integer = nullptr,
                                  sqlite_marked unmarked = sqlite_marked::text);
// A date or timestamp that PostgreSQL's or MariaDB's driver gave as text
// (a driver's record holds the years 1 to 9999 and nothing else): a date
// of those years takes the text its record would show (format_date_rec,
// format_timestamp_rec; a zone that the text ends with is the session's and
// is left out, as the record leaves it out, unless sql_form or keep_zone
// says to keep it), any other value (infinity, a year BC or past 9999,
// MariaDB's zero date) stays the database's own text.
void driver_datetime_text(std::string& value, bool timestamp, bool sql_form, int frac_digits,
                          int cut_chars, int dbnum, bool style, bool keep_zone = false,
                          const display_dates* shown = nullptr);
// The record holds a value that driver_datetime_text reads from a driver's
// text (a year from 1 to 9999, a day of the calendar, a time of day up to
// 23:59:59), so the text shows what the record shows.
bool datetime_record_usual(const SQL_TIMESTAMP_STRUCT& ts);
// The precision and scale of a declared type such as "NUMERIC(10,2)"
// (10, 2); "VARCHAR(80)" gives 80 and 0; without parentheses both stay 0.
void declared_size(const std::string& type_name, std::int32_t& precision, int& scale);
int declared_scale(const std::string& type_name);
// A plain decimal number ("8900", "-31190.3") written with at least scale
// decimals ("8900.00", "-31190.30"); decimals beyond the scale are kept, and
// any other text (an exponent, a word) stays as it is.
void pad_to_scale(std::string& value, int scale);
// Puts the four-digit year back where the format has "yyyy".
std::string fix_short_year(const std::string& text, const std::string& format, int year);

// Edited cell text to the connection's literal form. On failure the text
// (without its quotes) comes back and failed is set.
std::string conv_date_text(const std::string& text, const std::string& format, bool sql_form,
                           bool& failed, SQL_DATE_STRUCT& rec, int dbnum);
std::string conv_time_text(const std::string& text, const std::string& format, bool sql_form,
                           bool& failed, SQL_TIME_STRUCT& rec, int dbnum);
std::string conv_timestamp_text(const std::string& text, const std::string& date_format_used,
                                const std::string& time_format_used, bool sql_form, int col_size,
                                bool style, int dbnum);
// A grid cell as an SQL value for a column of the type (always SQL form).
std::string convert_disp_value(const std::string& cell, int sql_type, int col_size, int dbnum);
// An Oracle date literal: TO_DATE(value, mask) from the connection's formats.
std::string gen_to_date(int dbnum, const std::string& value, bool quote);
// The text between the first "(" and the first "," after it that lies
// outside quotes and nested parentheses; else the text itself.
std::string get_first_arg(const std::string& text);

// Fraction digits and characters to cut for a timestamp column's size.
void ts_fraction_layout(int col_size, int& frac_digits, int& cut_chars);
// Index of the first zero byte (character) of a buffer, else its last index.
size_t nul_pos_ansi(const char* buf, size_t size);
size_t nul_pos_wide(const char* buf, size_t size);
// The first min(length, n) bytes of text into buf, then zeros up to and
// including index n (buf grows to n + 1 bytes when smaller).
void text_to_byte_buffer(const std::string& text, size_t n, std::vector<char>& buf);
// How a binary value reads as hexadecimal. The display form (grid cells,
// arrays) frames the digits with the connection's binary literal prefix and
// suffix and cuts a value that is not printable to its first 50 bytes; the
// bare form (the export writers' own raw form) writes every byte, unframed.
// Bytes past the cut of the display form's non-printable values.
constexpr size_t hex_display_cut = 50;
struct hex_form {
    bool display = false;
    std::string_view prefix, suffix;  // display form: the connection's hex_prefix / hex_suffix
    size_t long_limit = 0;            // display form: values cut to this many bytes first; 0 none
    std::string_view quote;           // a printable value's delimiter when quoted
    size_t cut_at = hex_display_cut;  // display form: where a non-printable value is cut
};
// The display form of connection dbnum (an unknown connection: no frame),
// values cut to limit bytes first (Max Column Size; 0 or less: none).
hex_form display_hex_form(int dbnum, std::int32_t limit);

// The hex text of a binary value, or its character text when every byte
// scanned is printable (never in display mode 1, Hex). In the display form
// len comes back as the number of bytes shown; a value cut short of its
// length shows no more than that.
std::string bytes_to_hex_text(const char* buf, size_t& len, int bin_display, bool quote,
                              const hex_form& form);
// The text of a character or binary value: raw bytes, EBCDIC translated, or
// by the binary display mode (0 text, 1 hex, 2 hex when it looks binary).
// A display mode outside 0-2 reads as 0. cut, when given, tells whether the
// text shows only the first bytes of the value; whole, when given, gets the
// text of the whole value when it was cut (else it is left as it is).
std::string col_bytes_to_text(const char* buf, size_t len, int bin_display, bool raw, bool ebcdic,
                              const hex_form& form = {}, bool* cut = nullptr,
                              std::string* whole = nullptr);
// A number in the general format: up to digits significant digits, the
// system's decimal separator, exponent as "E+20".
std::string format_general(double value, int digits);
// The same into out, reusing its storage (the fetch's row buffer).
void format_general_to(std::string& out, double value, int digits);
// The shortest text that reads back as the same double (with single, the
// same float), with a point for decimals and the exponent as "E+20"; the
// infinities and NaN as "inf", "-inf" and "nan". SQLite (3.40) reads a
// decimal text through long double arithmetic, not always as the nearest
// double ("701.80727306" came back as its neighbour): where it would read
// the shortest text so, the text has more digits, up to 19, each reader's
// double alike. Some doubles below about 1e-290 SQLite reads from no
// decimal text: they have their 17 digits.
void format_round_trip_to(std::string& out, double value, bool single);
// The date text of y, m, d, h, n, s in a format of codes yyyy yy mmmm mmm
// mm m dd d hh h nn n ss s (any case); other characters stand as they are.
std::string format_date_parts(const std::string& format, int y, int mo, int d, int h, int mi,
                              int s);

}  // namespace vyx
