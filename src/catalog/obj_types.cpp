/*
 * Turns the type an object is listed under into a short code, and that code into a picture number.
 * The code is the listed type itself, or is read from an ODBC table type, or comes from a cross
 * reference of the profile that matches the start of one column's text. get_obj_type_code and
 * obj_type_code_column branch on the same tests and must change together, since a caller may reuse
 * one code for rows whose text in that column is equal.
 */
#include "catalog/obj_types.h"

#include <array>
#include <cctype>
#include <string_view>

#include "catalog/catalog_hooks.h"
#include "connect/profile_tables.h"
#include "core/text_basics.h"
#include "odbc/odbc_state.h"

namespace vyx {
namespace {

struct code_image {
    std::string_view code;
    int image;
};

// Searched last by get_objtype_image, and with case. Codes may share a picture, as SQ and PB do
// with 28. An added entry needs the array size raised as well.
constexpr std::array<code_image, 33> fixed_images{{
    {"T", 1},  {"V", 2},   {"S", 3},      {"P", 4},    {"U", 5},   {"R", 6},   {"I", 7},
    {"A", 8},  {"B", 9},   {"G", 10},     {"L", 11},   {"F", 12},  {"Z", 13},  {"D", 15},
    {"M", 16}, {"C", 17},  {"E", 18},     {"N", 21},   {"H", 22},  {"J", 23},  {"K", 24},
    {"W", 25}, {"O", 26},  {"SQ", 28},    {"PB", 28},  {"DL", 29}, {"SG", 30}, {"ST", 1},
    {"NN", 8}, {"SV", 33}, {"query", 44}, {"grd", 45}, {"", 0},
}};

// Digits only: a sign or a blank makes the text a code, not a cross reference number.
bool is_number_text(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The reference stays valid for a missing column because the empty text is static.
const std::string& row_value(const std::vector<std::string>& row, size_t col) {
    static const std::string none;
    return col < row.size() ? row[col] : none;
}

// Gives a null character past the end, so callers can test a second letter without checking the
// length. The cast to unsigned char is needed because toupper is undefined for other negative
// values.
char upper_at(std::string_view t, size_t i) {
    return i < t.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[i]))) : '\0';
}

// t starts with word (upper case) in any case.
bool starts_upper(std::string_view t, std::string_view word) {
    if (t.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (upper_at(t, i) != word[i]) return false;
    return true;
}

std::string code_by_xref(int dbgroup, int number, const std::vector<std::string>& row) {
    if (!valid_group(dbgroup) || number < 1 || number > max_objxrefs) return "";
    const prof_objxref_entry& x = prof_objxref[dbgroup][number];
    if (x.number < 1 || x.number > 10) return "";
    const std::string& type_text = row_value(row, static_cast<size_t>(x.number));
    // Pairs are tried in order up to the first empty prefix and the first match wins, so a longer
    // prefix has to stand before a shorter one it begins with. The first pair's value is also the
    // result when nothing matches.
    for (int k = 0; k < objxref_pairs && !x.keys[static_cast<size_t>(k)].empty(); ++k) {
        const std::string& prefix = x.keys[static_cast<size_t>(k)];
        if (iequals(type_text.substr(0, prefix.size()), prefix))
            return x.values[static_cast<size_t>(k)];
    }
    return x.values[0];
}

}  // namespace

std::string odbc_table_type_code(const std::string& table_type) {
    // Read in place, trimmed and in upper case: a list asks once a row.
    std::string_view t = table_type;
    const size_t first = t.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "Z";
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    switch (upper_at(t, 0)) {
        case 'T':
        case 'W':
            return "T";
        case 'V':
        case 'R':
            return "V";
        case 'A':
            return "S";
        case 'S':
            // "SYNONYM" gives S, while "SYSTEM TABLE" gives T.
            return starts_upper(t, "SYN") ? "S" : "T";
        case 'P':
            return "J";
        case 'L':
            return "K";
        case 'N':
            return "NN";
        case 'B':
            // "BASE TABLE" (the standard's word for a table) is a table.
            return starts_upper(t, "BASE TABLE") || upper_at(t, 1) == 'T' ? "T" : "Z";
        default:
            return "Z";
    }
}

std::string get_obj_type_code(int dbgroup, const std::string& listed_type, int mode,
                              const std::vector<std::string>& row) {
    if (listed_type == "Z" && mode == 2) return odbc_table_type_code(row_value(row, 2));
    if (!is_number_text(listed_type)) return listed_type;
    return code_by_xref(dbgroup, static_cast<int>(val_int(listed_type)), row);
}

int obj_type_code_column(int dbgroup, const std::string& listed_type, int mode) {
    if (listed_type == "Z" && mode == 2) return 2;
    if (!is_number_text(listed_type)) return 0;
    const int number = static_cast<int>(val_int(listed_type));
    if (!valid_group(dbgroup) || number < 1 || number > max_objxrefs) return 0;
    const prof_objxref_entry& x = prof_objxref[dbgroup][number];
    return x.number >= 1 && x.number <= 10 ? x.number : 0;
}

int get_objtype_image(int dbgroup, const std::string& code) {
    if (code.empty()) return 0;
    if (catalog_hooks().image_index) {
        int index = catalog_hooks().image_index(code);
        // An index of 0 or less counts as not found, and the search goes on in the profile.
        if (index > 0) return index;
    }
    if (valid_group(dbgroup))
        for (int i = 1; i <= max_prof_objs; ++i)
            if (prof_objs[static_cast<size_t>(dbgroup)][static_cast<size_t>(i)].code == code)
                return prof_objs[static_cast<size_t>(dbgroup)][static_cast<size_t>(i)].number;
    for (const code_image& entry : fixed_images)
        if (!entry.code.empty() && entry.code == code) return entry.image;
    return 14;
}

}  // namespace vyx
