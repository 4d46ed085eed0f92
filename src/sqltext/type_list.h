#pragma once
// Lookups in a DBMS group's data-type list (prof_types, filled by the
// connect subsystem from the driver and the profile's "type" lines): by
// name, by ODBC type code and by literal prefix; a type name carried from
// one group to another through its type code; and the type text for DDL on
// a connection, its length and scale put into the type's parameter template.
//
// Groups are 1 to 10; 0 stands for no group. None of these reports errors.
// UI thread only (reads the profile tables and the connection table).
#include <cstdint>
#include <string>

namespace vyx {

// The number (1 to the group's count) of the first entry whose ddl_name,
// lower-cased with "char(" made "character(" and "char " made "character ",
// equals the name without its parenthesised parts (any case); 0 when none.
int find_type_index(int group, const std::string& type_name);

// The ODBC type code of a type name: the first entry of that type_name (any
// case) gives its code (0 given as 1 unless keep_zero); no entry: 1, or 11
// for a name beginning "timest".
std::int16_t col_type_rev(int group, const std::string& type_name, bool keep_zero);

// The group's ddl_name for a type code (has_prefix: whether the entry has a
// literal prefix); "" for code 0 or group 0; the code as decimal text when
// no entry has it (has_prefix then unchanged).
std::string col_type_name(int group, int type_code, bool& has_prefix);

// True when values of the type are written without quotes: the type is in
// the list with no literal prefix or "$".
bool type_needs_no_quotes(int group, const std::string& type_name);

// The target group's name for a type of the source group, through its type
// code and, where the target lacks it, related codes (at most six tries):
// "CHARACTER" when even CHAR is missing, else "/*Unknown datatype*/" and
// the name.
std::string convert_datatype(int source_group, int target_group, const std::string& type_name);

// The type text for DDL on connection dbnum: the name unchanged for length
// 0 (except an Oracle TIME... type with a scale), else the type's template
// with the length, and where it takes one the scale ("," and, under a
// decimal-comma locale, a blank before it).
std::string gen_ddl_type(int dbnum, const std::string& type_name, std::int32_t length,
                         std::int16_t scale);

}  // namespace vyx
