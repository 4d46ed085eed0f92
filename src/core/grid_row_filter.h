#pragma once
// The row filter of list windows: the text typed in a filter box applied to
// a grid, with the count of rows left in the status text.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "core/status_text.h"
#include "platform/grid_model.h"

namespace vyx {

// Applies filter_text to the grid's rows: a leading "-" keeps the rows that
// do not match; then a leading "." keeps values that begin with the rest
// (after blanks; "*" stands for itself), otherwise values that contain the
// text. column -1 tests every column, else that column. shown gets the rows
// left visible; the status (may be null) reads "12 objects displayed" for an
// empty text, else "12 objects (3 displayed)". Errors are reported as
// "do_filter"; the status is written all the same.
void do_filter(const std::string& filter_text, platform::grid_model& grid, status_text* status,
               std::int16_t column, std::int32_t& shown);

// A filter text in its parts (the Specify Filter dialog), and back:
// compose_filter(parse_filter(t)) gives t again.
struct filter_spec {
    bool negate = false;      // "Show entries that do NOT match this condition"
    bool start_only = false;  // "Start of Entry"
    std::string text;
};
filter_spec parse_filter(const std::string& filter);
std::string compose_filter(const filter_spec& spec);

}  // namespace vyx
