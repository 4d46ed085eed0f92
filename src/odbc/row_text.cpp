#include "odbc/row_text.h"

#include <sql.h>
#include <sqlext.h>

#include "core/startup.h"
#include "core/utf8.h"
#include "odbc/odbc_text.h"
#include "odbc/value_text.h"

namespace vyx::odbc_detail {

void finish_char_value(std::string& value, int sql_type, const std::string& dbms, bool lengths,
                       bool rtrim, bool sql_form) {
    if (lengths && show_lengths) value = "(" + std::to_string(char_count(value)) + ")" + value;
    if (rtrim) value.erase(value.find_last_not_of(' ') + 1);
    if (sql_type == SQL_NUMERIC || sql_type == SQL_DECIMAL) {
        char from = decimal_comma ? '.' : ',';
        char to = decimal_comma ? ',' : '.';
        if (decimal_comma || dbms != "M")
            for (char& c : value)
                if (c == from) c = to;
        if (sql_form)
            for (char& c : value)
                if (c == ',') c = '.';
    }
}

std::string bit_text(const char* data, size_t len, bool raw) {
    std::string v(data, len);
    if (len > 1 && !v.empty() && v.back() == '\0') v.pop_back();
    // MariaDB Connector/ODBC hands a BIT(1) value to SQL_C_CHAR as its raw
    // byte, 0x00 or 0x01, not as the digit.
    if (v.size() == 1 && (v[0] == '\0' || v[0] == '\1')) v = v[0] == '\0' ? "0" : "1";
    if (!raw) {
        if (v == "0") return "False";
        if (v == "1") return "True";
    }
    return v;
}

std::string float_text(double value, int digits, bool sql_form) {
    std::string s;
    float_text_to(s, value, digits, sql_form);
    return s;
}

void float_text_to(std::string& out, double value, int digits, bool sql_form) {
    // SQL text and files read the value back: the shortest text that reads
    // back as the same number (15 digits are not enough for every double:
    // 1.79769313486232E+308 is out of range).
    if (sql_form) {
        format_round_trip_to(out, value, digits <= 7);
        return;
    }
    format_general_to(out, value, digits);
}

}  // namespace vyx::odbc_detail
