#include "sqltext/sql_types.h"

#include <array>
#include <string_view>

#include "core/conn_table.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/text_parts.h"

namespace vyx {

namespace {

struct class_row {
    int code;
    char letter;
};

// Every code not in the table is of class 'C'.
const std::array<class_row, 17> class_table{{
    {-98, 'B'},
    {-4, 'B'},
    {-3, 'B'},
    {-2, 'B'},
    {-7, 'Y'},
    {-6, 'N'},
    {-5, 'N'},
    {2, 'N'},
    {3, 'N'},
    {4, 'N'},
    {5, 'N'},
    {6, 'N'},
    {7, 'N'},
    {8, 'N'},
    {9, 'D'},
    {10, 'T'},
    {11, 'S'},
}};

// Type names written without length and scale.
const std::array<std::string_view, 12> bare_prefixes{"TINYIN", "SMALLI", "BIGI", "INT",
                                                     "FLOA",   "BOOL",   "MONE", "IMAG",
                                                     "DOUB",   "LONG",   "TIME", "DATE"};
const std::array<std::string_view, 3> scaled_prefixes{"CUR", "NUM", "DEC"};
const std::array<std::string_view, 6> lob_words{"lob",   "long var", "longvar",
                                                "image", "long raw", "xml"};

bool starts_with_any(const std::string& text, const auto& prefixes) {
    for (std::string_view p : prefixes) {
        if (text.compare(0, p.size(), p) == 0) return true;
    }
    return false;
}

}  // namespace

char get_type_class(int type_code) {
    for (const class_row& r : class_table) {
        if (r.code == type_code) return r.letter;
    }
    return 'C';
}

std::string get_type_text(const std::string& type_name, std::int32_t length, std::int16_t scale) {
    if (type_name.empty()) return "";
    const std::string name = upper_text(type_name);
    const bool text_type = name.compare(0, 4, "NTEX") == 0 || name.compare(0, 4, "TEXT") == 0;
    if (starts_with_any(name, bare_prefixes) || name == "BIT" || (text_type && length == 0))
        return name;
    const std::string len = std::to_string(length);
    if (starts_with_any(name, scaled_prefixes)) {
        if (length == 0) return name;
        if (scale != 0) return name + "(" + len + "," + std::to_string(scale) + ")";
        return name + "(" + len + ")";
    }
    std::size_t paren = name.find('(');
    if (paren != std::string::npos) return name.substr(0, paren + 1) + len + name.substr(paren + 1);
    return name + "(" + len + ")";
}

bool is_lob_type(int dbnum, const std::string& type_name) {
    const std::string lower = lower_text(type_name);
    for (std::string_view w : lob_words) {
        if (lower.find(w) != std::string::npos) return true;
    }
    return valid_dbnum(dbnum) && conns[dbnum].dbms_type == "O" && lower == "long";
}

}  // namespace vyx
