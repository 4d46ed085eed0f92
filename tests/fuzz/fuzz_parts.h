#pragma once
// A workbook made of text: the input split at lines "--8<--" into the
// workbook's XML parts, in the order of member_names, and stored in a fresh
// archive, so that the XML readers see what mutations make of the parts
// (mutated compressed members would fail their checksums).
#include <zip.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vyx::fuzz {

inline constexpr const char* member_names[] = {
    "xl/workbook.xml",          "xl/_rels/workbook.xml.rels",
    "xl/sharedStrings.xml",     "xl/styles.xml",
    "xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels",
    "xl/worksheets/sheet2.xml",
};

inline void write_parts(const std::string& path, std::string_view text) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) std::abort();
    const std::string_view cut = "\n--8<--\n";
    for (const char* name : member_names) {
        const std::size_t end = text.find(cut);
        const std::string_view part = text.substr(0, end);
        zip_source_t* src = zip_source_buffer(z, part.data(), part.size(), 0);
        if (!src || zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) std::abort();
        zip_set_file_compression(z, static_cast<zip_uint64_t>(zip_get_num_entries(z, 0) - 1),
                                 ZIP_CM_STORE, 0);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + cut.size());
    }
    if (zip_close(z) != 0) std::abort();
}

}  // namespace vyx::fuzz
