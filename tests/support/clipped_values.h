#pragma once
// A column of each type MariaDB lists, a value it holds, and a value it
// cannot take, which a lenient session (sql_mode without STRICT_*) stores
// clipped, zeroed or at the column's limit with only a warning; with what
// the server's error says of it in a strict session, and a wider column
// (of another table) that holds the value whole. A file holds a bit
// value as binary digits and a binary one as hexadecimal digits: the
// values read the same either way.
#include <ostream>
#include <string>
#include <vector>

namespace vyx::test {

struct clipped_value {
    const char* name;
    const char* type;
    const char* fits;
    const char* clipped;
    const char* error;  // in the server's message for a column named c
    const char* wider;
    bool quoted;  // the value's SQL literal is a quoted text
    std::string clipped_literal() const {
        return quoted ? "'" + std::string(clipped) + "'" : std::string(clipped);
    }
    friend void PrintTo(const clipped_value& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<clipped_value> clipped_values = {
    {"varchar", "varchar(3)", "abc", "abcdef", "Data too long for column 'c'", "varchar(10)", true},
    {"char", "char(3)", "abc", "abcd", "Data too long for column 'c'", "varchar(10)", true},
    {"tinyint", "tinyint", "-128", "128", "Out of range value for column 'c'", "int", false},
    {"tinyint_unsigned", "tinyint unsigned", "255", "-1", "Out of range value for column 'c'",
     "int", false},
    {"smallint", "smallint", "32767", "-32769", "Out of range value for column 'c'", "int", false},
    {"smallint_unsigned", "smallint unsigned", "65535", "65536",
     "Out of range value for column 'c'", "int", false},
    {"mediumint", "mediumint", "8388607", "8388608", "Out of range value for column 'c'", "int",
     false},
    {"mediumint_unsigned", "mediumint unsigned", "16777215", "16777216",
     "Out of range value for column 'c'", "int", false},
    {"int", "int", "-2147483648", "2147483648", "Out of range value for column 'c'", "bigint",
     false},
    {"int_unsigned", "int unsigned", "4294967295", "4294967296",
     "Out of range value for column 'c'", "bigint", false},
    {"bigint", "bigint", "9223372036854775807", "9223372036854775808",
     "Out of range value for column 'c'", "decimal(20,0)", false},
    {"bigint_unsigned", "bigint unsigned", "18446744073709551615", "-1",
     "Out of range value for column 'c'", "bigint", false},
    {"decimal", "decimal(5,2)", "999.99", "1000", "Out of range value for column 'c'",
     "decimal(10,2)", false},
    {"float", "float", "1.5", "1e39", "Out of range value for column 'c'", "double", false},
    {"date", "date", "2024-02-29", "2024-02-30", "Incorrect date value", "varchar(20)", true},
    {"datetime", "datetime", "2024-02-29 10:00:00", "2024-02-30 10:00:00",
     "Incorrect datetime value", "varchar(20)", true},
    {"time", "time", "838:59:59", "900:00:00", "Incorrect time value", "varchar(20)", true},
    {"year", "year", "2024", "3000", "Out of range value for column 'c'", "int", false},
    {"enum", "enum('a','b')", "b", "c", "Data truncated for column 'c'", "varchar(5)", true},
    {"set", "set('a','b')", "a", "c", "Data truncated for column 'c'", "varchar(5)", true},
    {"bit", "bit(3)", "101", "1000", "Data too long for column 'c'", "bit(16)", false},
    {"binary", "binary(3)", "abcdef", "abcdef01", "Data too long for column 'c'", "varbinary(10)",
     true},
};

}  // namespace vyx::test
