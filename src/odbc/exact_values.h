#pragma once
// How a result column's values are read so that each keeps its value: the
// form comes from everything the driver says of the column (its SQL type,
// whether it is unsigned, its type name, its length), not from the SQL type
// alone. An unsigned integer is read as the driver's digits (bound as a
// signed record, 4294967295 read as -1); PostgreSQL's money as its text,
// made a plain decimal (its driver describes it as a FLOAT, and a double
// keeps 15 or 16 digits of its 19); MariaDB's BIT(n) as its n binary digits
// (its driver hands over the bytes of the number); PostgreSQL's uuid in the
// lower case its server writes.
//
// Pure functions: no driver call.
#include <cstdint>
#include <string>
#include <string_view>

namespace vyx {

// The storage class of a SQLite value read with its class marked
// (sqlite_marked_value).
enum class sqlite_marked : std::uint8_t { text, blob, integer, real };

// The form a column's values are read in, besides its SQL type.
enum class exact_read : std::uint8_t {
    as_type,  // as the SQL type says
    digits,   // an unsigned integer: the driver's text of it
    money,    // a currency amount: the server's text, made a plain decimal
    bits,     // a bit string: its binary digits
    uuid,     // a PostgreSQL uuid: its text in lower case, as the server writes it
    // A PostgreSQL value of xml or of a type its driver does not know (json,
    // jsonpath, arrays, ranges, the geometric types): the server's text, as
    // for any text, and the one form a condition can compare it in (json
    // and xml have no equality, the geometric types one of their areas).
    server_text,
};

// The form for a column that the driver of DBMS dbms (a DBMS type code)
// describes as sql_type (ODBC 2 date codes), unsigned or not, of the type
// named type_name (lower case).
exact_read exact_read_of(const std::string& dbms, int sql_type, bool is_unsigned,
                         std::string_view type_name);

// The SQL type the rest of the program sees a column of the form as: a
// money column is an exact decimal, a bit string a text of digits; other
// columns keep sql_type.
int exact_sql_type(exact_read form, int sql_type);

// How the server writes an amount of money: its decimal point and the
// digits after it (PostgreSQL takes both from lc_monetary).
struct money_layout {
    std::string point = ".";
    int decimals = 2;
};

// The layout that the server's text of one unit of money shows ("$1.00",
// "1,00 EUR", "JPY1"); false for a text that shows none.
bool money_layout_of(std::string_view one, money_layout& layout);

// A money text ("-$1,234,567.89", "(1.234,50 EUR)", "1 234,567 KD") as the
// plain decimal it stands for ("-1234567.89"), by the layout: every digit
// kept, group separators and currency signs dropped, a minus sign or
// parentheses making it negative. False (value unchanged) for a text that
// is not such an amount.
bool plain_money_text(std::string& value, const money_layout& layout);

// The bytes of a bit string (the high bit of the first byte first) as its
// bits binary digits: the bytes 0x15 of a BIT(5) are "10101". A value of
// fewer bytes than the bits need is read as the number it is.
std::string bit_digits(std::string_view bytes, int bits);

// A uuid's text as PostgreSQL writes it: psqlODBC gives its hexadecimal
// digits in upper case ("A0EEBC99-..."), psql and the server's own casts in
// lower case, which a copy to a text column or a compare with one keeps.
void uuid_server_text(std::string& text);

// Binary digits ("10101") as the fewest bytes that hold them, the last
// digit in the low bit of the last byte; false for a text of other
// characters or of none.
bool bytes_of_bit_digits(std::string_view digits, std::string& bytes);

}  // namespace vyx
