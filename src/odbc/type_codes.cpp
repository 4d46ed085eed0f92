/*
 * Maps the date, time and timestamp codes between their ODBC 2 and ODBC 3 numbers, one switch for
 * each direction; codes outside the three pairs pass through, so applying either function twice
 * changes nothing more.
 */
#include "odbc/type_codes.h"

#include <sql.h>
#include <sqlext.h>

namespace vyx {

std::int16_t normalize_sql_type(std::int16_t sql_type) {
    switch (sql_type) {
        case SQL_TYPE_DATE:
            return SQL_DATE;
        case SQL_TYPE_TIME:
            return SQL_TIME;
        case SQL_TYPE_TIMESTAMP:
            return SQL_TIMESTAMP;
        default:
            return sql_type;
    }
}

std::int16_t odbc3_sql_type(int sql_type) {
    switch (sql_type) {
        case SQL_DATE:
            return SQL_TYPE_DATE;
        case SQL_TIME:
            return SQL_TYPE_TIME;
        case SQL_TIMESTAMP:
            return SQL_TYPE_TIMESTAMP;
        default:
            return static_cast<std::int16_t>(sql_type);
    }
}

}  // namespace vyx
