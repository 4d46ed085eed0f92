/*
 * Writes a minimal workbook package with libzip, tying the caller's sheet XML to a fixed workbook
 * part and its relationship through the shared id rId1.
 */
#include "support/workbook_parts.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

namespace vyx::test {

std::string sheet_part(const std::string& rows_xml) {
    return "<worksheet><sheetData>" + rows_xml + "</sheetData></worksheet>";
}

void write_workbook_parts(const std::string& path, const std::string& sheet_xml,
                          const std::string& shared_strings, const std::string& sheet_name) {
    // The strings enter the XML unescaped, so sheet_name must hold no quote, ampersand or angle
    // bracket.
    std::vector<std::pair<const char*, std::string>> members = {
        {"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name=")" + sheet_name +
                                R"(" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheet_xml},
    };
    if (!shared_strings.empty())
        members.emplace_back("xl/sharedStrings.xml", "<sst>" + shared_strings + "</sst>");
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // With 0 as its last argument zip_source_buffer takes no copy, and libzip reads the bytes in
    // zip_close, so members must stay alive and unchanged until then.
    for (const auto& [name, text] : members)
        ASSERT_GE(zip_file_add(z, name, zip_source_buffer(z, text.data(), text.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace vyx::test
