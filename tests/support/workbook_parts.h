#pragma once
// Hand-made workbooks for the tests of readers: a package holding only the
// parts a reader needs, so a test can put any sheet text in it.
#include <string>

namespace vyx::test {

// A worksheet part whose sheetData holds rows_xml.
std::string sheet_part(const std::string& rows_xml);

// Writes a workbook at path with one sheet named sheet_name whose part is
// sheet_xml, and a shared-strings part holding shared_strings (the <si>
// elements) when it is not empty. Fails the test when the package cannot be
// written.
void write_workbook_parts(const std::string& path, const std::string& sheet_xml,
                          const std::string& shared_strings = "",
                          const std::string& sheet_name = "Data");

}  // namespace vyx::test
