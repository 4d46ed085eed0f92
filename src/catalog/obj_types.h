#pragma once
// Object type codes and their pictures. Every object the explorer lists
// carries a short code (T table, V view, S synonym, P procedure, Z an object
// of no known type, "query" and "grd" for query and saved results files)
// that picks its picture, menus and double-click action.
//
// UI thread only (reads the profile tables).
#include <string>
#include <vector>

namespace vyx {

// The code of a result row (row: its texts, 1-based): for the listed type "Z"
// in display mode 2 (an ODBC table list in the explorer's middle grid) from
// the table type in column 2; a listed type that is not a number is the
// code itself; a number 1 to 8 names the profile's cross reference (column
// and type-text prefixes). "" when none applies.
std::string get_obj_type_code(int dbgroup, const std::string& listed_type, int mode,
                              const std::vector<std::string>& row);

// The result column whose text get_obj_type_code reads for these arguments
// (0 when the code is the same for every row): rows with the same text in
// that column have the same code.
int obj_type_code_column(int dbgroup, const std::string& listed_type, int mode);

// The code of an ODBC table type ("TABLE", "VIEW", "SYNONYM" ...) by its
// first letter.
std::string odbc_table_type_code(const std::string& table_type);

// The picture number of a code: the main window's image list, then the
// profile's object list, then the fixed table (14 for an unknown code); 0
// for an empty code.
int get_objtype_image(int dbgroup, const std::string& code);

}  // namespace vyx
