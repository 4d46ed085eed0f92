/*
 * Keeps the values for a statement's markers, numbered from 1 but stored from index 0. Writers go
 * through at, which makes room as needed, while readers use operator[], which never grows the list
 * and answers a shared default for a number out of range. Presetting a file first clears the older
 * marks, then flags its own marker as given.
 */
#include "exec/parm_lists.h"

#include <algorithm>
#include <utility>

#include "core/text_basics.h"

namespace vyx {
namespace {

const marker_value no_marker_value{};

}  // namespace

bool typed_parm_is_null(const std::string& value) {
    return iequals(value, "NULL") || iequals(value, "(null)");
}

statement_parm_values::statement_parm_values(const std::vector<std::string>& values) {
    // Index 0 of this vector is marker 1, unlike set_texts, where index 0 is passed over.
    for (std::size_t i = 0; i < values.size(); ++i) set(static_cast<int>(i) + 1, values[i]);
}

marker_value& statement_parm_values::at(int n) {
    // A number below 1 is taken as 1. With two markers held, at(5) makes five, leaving 3 and 4 at
    // their defaults.
    const auto i = static_cast<std::size_t>(std::max(n, 1));
    if (markers_.size() < i) markers_.resize(i);
    return markers_[i - 1];
}

const marker_value& statement_parm_values::operator[](int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > markers_.size()) return no_marker_value;
    return markers_[static_cast<std::size_t>(n) - 1];
}

void statement_parm_values::set(int n, std::string value, bool is_null) {
    marker_value& m = at(n);
    m.value = std::move(value);
    m.is_null = is_null;
}

void statement_parm_values::set_typed(int n, const std::string& value) {
    set(n, value, typed_parm_is_null(value));
}

std::vector<std::string> statement_parm_values::texts(int count) const {
    std::vector<std::string> out(static_cast<std::size_t>(std::max(count, 0)) + 1);
    for (int n = 1; n <= count; ++n) out[static_cast<std::size_t>(n)] = (*this)[n].value;
    return out;
}

void statement_parm_values::set_texts(const std::vector<std::string>& texts) {
    for (std::size_t i = 1; i < texts.size(); ++i) set(static_cast<int>(i), texts[i]);
}

void statement_parm_values::begin_preset(bool file_marks) {
    // Only the first preset clears the marks; clearing again would wipe what an earlier
    // preset_file had flagged.
    if (preset_) return;
    for (marker_value& m : markers_) {
        m.given = false;
        m.dir = parm_dir::in;
        m.type.clear();
        if (file_marks) m.from_file = false;
    }
    preset_ = true;
}

void statement_parm_values::preset_file(int n, const std::string& path) {
    if (n < 1) return;
    // Must come before the assignments, since it can clear given and from_file on every marker
    // held.
    begin_preset(true);
    marker_value& m = at(n);
    m.value = path;
    m.is_null = false;
    m.from_file = true;
    m.given = true;
}

void statement_parm_values::clear_file_marks() {
    for (marker_value& m : markers_) m.from_file = false;
}

}  // namespace vyx
