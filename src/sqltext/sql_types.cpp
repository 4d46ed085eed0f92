/*
 * Sorts column types in two independent ways: a type code through a fixed table, and large objects
 * by fragments of the type's name, the connection mattering only for a bare "long".
 */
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

// Kept in lower case, since they are sought in the lowered name; "lob" alone covers CLOB and BLOB.
const std::array<std::string_view, 6> lob_words{"lob",   "long var", "longvar",
                                                "image", "long raw", "xml"};

}  // namespace

char get_type_class(int type_code) {
    for (const class_row& r : class_table) {
        if (r.code == type_code) return r.letter;
    }
    return 'C';
}

bool is_lob_type(int dbnum, const std::string& type_name) {
    const std::string lower = lower_text(type_name);
    for (std::string_view w : lob_words) {
        if (lower.find(w) != std::string::npos) return true;
    }
    // valid_dbnum comes first because it guards the index into conns; an equality test keeps names
    // like "long integer" out.
    return valid_dbnum(dbnum) && conns[dbnum].dbms_type == "O" && lower == "long";
}

}  // namespace vyx
