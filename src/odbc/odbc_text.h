#pragma once
// Small helpers of the ODBC layer that the core does not offer.
#include <cstdint>
#include <string>

#include "core/text_basics.h"

namespace vyx::odbc_detail {

// The standard name of an ODBC SQL type code ("VARCHAR", "INTEGER" ...), or
// the code as decimal text when it has none.
std::string standard_type_name(int sql_type);
// The number the text begins with (after blanks: sign, digits, a point and
// decimals, an exponent); 0 when it begins with none.
double leading_number(const std::string& text);

}  // namespace vyx::odbc_detail
