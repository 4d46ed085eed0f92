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
// A book is read back before it replaces the file: a part cut short while
// it was written (the file size limit, a full disk) fails the write.
std::string write_xlsx(const xlsx_book& book, const std::string& path);
// The same; os_error gets the system's error (errno) when that is what
// stopped the write (EFBIG, ENOSPC ...), else 0.
std::string write_xlsx(const xlsx_book& book, const std::string& path, int& os_error);

}  // namespace vyx::platform
