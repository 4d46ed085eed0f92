#pragma once
// Reading an .xlsx file (libzip and expat) into the workbook model
// (xlsx_book.h): sheet names in order, cells with their values and types
// (shared and inline texts, numbers, booleans, the last value of a
// formula), the cells' formats as far as the model keeps them, hyperlinks
// with their targets, column widths and whether a sheet is protected.
//
// One thread per workbook.
#include <string>

#include "platform/xlsx_book.h"

namespace vyx::platform {

// Reads path into book (replacing what it held). False with the reason in
// error when the file cannot be opened or is not a workbook.
bool read_xlsx(const std::string& path, xlsx_book& book, std::string& error);

// "A1" style reference to 0-based row and column; false when it is not one.
bool parse_cell_ref(const std::string& ref, std::int32_t& row, std::int32_t& col);

}  // namespace vyx::platform
