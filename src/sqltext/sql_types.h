#pragma once
// Data-type classes and type texts: the class letter of an ODBC type code,
// the text of a type with its length and scale, and the large-object test.
//
// Pure functions of their arguments (is_lob_type also of the connection's
// dbms_type). UI thread only where they read the connection table.
#include <cstdint>
#include <string>

#include "core/type_text.h"

namespace vyx {

// The class letter of an ODBC SQL type code (ODBC 2 codes, the DB2 codes
// -98 and -99): 'B' binary, 'Y' bit, 'N' numeric, 'D' date, 'T' time, 'S'
// timestamp, 'C' character and everything else (the ODBC 3 codes 91 to 93
// included).
char get_type_class(int type_code);

// True for a large-object type: the name holds lob, long var, longvar,
// image, long raw or xml (any case), or on Oracle is "long".
bool is_lob_type(int dbnum, const std::string& type_name);

}  // namespace vyx
