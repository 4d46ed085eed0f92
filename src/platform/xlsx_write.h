#pragma once
// Writing a workbook model (xlsx_book.h) to an .xlsx file with
// libxlsxwriter. The file is written beside the target and renamed over
// it, so a failed write leaves an older file whole.
//
// One thread per workbook.
#include <string>

#include "platform/xlsx_book.h"

namespace vyx::platform {

// Writes book to path. Returns "" or the reason it failed. A text longer
// than a cell takes is cut to xlsx_max_text characters; a hyperlink the
// file format cannot carry is written as its text.
std::string write_xlsx(const xlsx_book& book, const std::string& path);

}  // namespace vyx::platform
