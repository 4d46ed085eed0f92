#pragma once
// ODBC type codes normalised in one place: the rest of the program compares
// against the ODBC 2 date codes (9, 10, 11), the drivers of an ODBC 3
// environment report and take 91, 92, 93.
#include <cstdint>

namespace vyx {

// 91, 92, 93 as 9, 10, 11; other codes unchanged.
std::int16_t normalize_sql_type(std::int16_t sql_type);
// 9, 10, 11 as the ODBC 3 codes a driver takes; other codes unchanged.
std::int16_t odbc3_sql_type(int sql_type);
// The binary types: BINARY, VARBINARY, LONGVARBINARY and DB2's BLOB (-98).
inline bool is_binary_type(int t) {
    return t == -2 || t == -3 || t == -4 || t == -98;
}
// The types whose values are numbers, truth values, dates, times or
// intervals: NUMERIC to DOUBLE, BIGINT, TINYINT, BIT, the ODBC 2 and 3 date
// codes and the intervals.
inline bool is_number_or_date_type(int t) {
    return (t >= 2 && t <= 11) || t == -5 || t == -6 || t == -7 || (t >= 91 && t <= 93) ||
           (t >= 101 && t <= 113);
}

}  // namespace vyx
