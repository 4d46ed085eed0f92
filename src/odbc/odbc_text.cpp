/*
 * Names SQL type codes from a fixed table and reads the number at the start of a text.
 * leading_number has scan_number measure the number first and converts only that slice.
 */
#include "odbc/odbc_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/text_basics.h"

namespace vyx::odbc_detail {

std::string standard_type_name(int sql_type) {
    struct entry {
        int code;
        const char* name;
    };
    // Dates and times appear under both their ODBC 2 codes (9 to 11) and their ODBC 3 codes (91 to
    // 93).
    static const entry names[] = {
        {1, "CHAR"},     {2, "NUMERIC"},    {3, "DECIMAL"},        {4, "INTEGER"},
        {5, "SMALLINT"}, {6, "FLOAT"},      {7, "REAL"},           {8, "DOUBLE"},
        {9, "DATE"},     {10, "TIME"},      {11, "TIMESTAMP"},     {12, "VARCHAR"},
        {91, "DATE"},    {92, "TIME"},      {93, "TIMESTAMP"},     {-1, "LONGVARCHAR"},
        {-2, "BINARY"},  {-3, "VARBINARY"}, {-4, "LONGVARBINARY"}, {-5, "BIGINT"},
        {-6, "TINYINT"}, {-7, "BIT"},       {-8, "NCHAR"},         {-9, "NVARCHAR"},
        {-10, "NTEXT"},  {-11, "GUID"},     {-98, "BLOB"},         {-99, "CLOB"},
        {-370, "XML"},
    };
    for (const entry& e : names)
        if (e.code == sql_type) return e.name;
    return std::to_string(sql_type);
}

namespace {

// Length of the number at the start of text (after leading blanks, which
// start counts); 0 when there is none.
size_t scan_number(const std::string& text, size_t& start) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    start = i;
    if (text[i] == '+' || text[i] == '-') ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." and "-" are
    // not.
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t exp_digits = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j, ++exp_digits;
        // An exponent counts only with a digit: "12.5e" has length 4 and reads as 12.5.
        if (exp_digits > 0) i = j;
    }
    return i - start;
}

}  // namespace

// Cutting the slice first keeps strtod from accepting forms the scan does not: "0x1F" and "nan"
// both give 0. For "  -3.5e2x" start is 2, the length 6 and the result -350.
double leading_number(const std::string& text) {
    size_t start = 0;
    size_t len = scan_number(text, start);
    return len == 0 ? 0.0 : std::strtod(text.substr(start, len).c_str(), nullptr);
}

}  // namespace vyx::odbc_detail
