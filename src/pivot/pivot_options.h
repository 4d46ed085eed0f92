#pragma once
// The pivot options: one record that describes one pivot of a result (group
// columns, pivot column, analysis column, value slots), with its one-line
// text form, the pivot spec ("--vyx pivot,..."). Columns are named by their
// caption in the result grid. The spec file is the core's pivot_spec_file.
//
// UI thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The record has a member named slots, which Qt defines as a keyword: the
// header may follow a Qt header.
#pragma push_macro("slots")
#undef slots

namespace vyx {

constexpr std::int16_t max_pivot_groups = 10;

struct pivot_options {
    std::int16_t group_count = 0;
    // Captions 1 to group_count (index 0 unused); entries above are stale.
    std::array<std::string, max_pivot_groups + 1> group_cols;
    std::string pivot_col;
    // "" means that cells count rows.
    std::string anal_col;
    bool sort_values = false;
    // Set by the dialog's OK; the pivot is built only while it is set.
    bool accepted = false;
    bool no_anal = false;
    // "N" numeric, "D" date, "C" anything else.
    std::string pivot_coltype;
    bool use_slots = false;
    std::int16_t slot_count = 0;
    // Upper bounds 1 to slot_count (index 0 unused), ascending; dates as yyyy-mm-dd.
    std::vector<std::string> slots;
    bool inc_null = false, inc_end = false;
    // Cells show the analysis value itself; never part of a spec.
    bool tabulation = false;
};

inline pivot_options pivot_opts;

inline const std::string not_a_pivot_spec = "Not an VYX pivot spec";

// Sorting on, no analysis column, no slots, no group columns, type "C",
// end slot on, NULL slot off. pivot_col, the group captions, the slot list,
// tabulation and accepted keep their values.
void pivot_defaults();
// The starting state: numbers 0, texts and group entries empty, flags false.
void reset_pivot_state();

// The spec of pivot_opts (one line).
std::string build_pivot_spec();
// Reads a spec into pivot_opts after pivot_defaults (a text that does not
// begin "--vyx pivot" changes nothing). Returns "", not_a_pivot_spec, or
// "Unknown parameter: " + the last unknown key (the others are applied).
std::string pivot_load_options(const std::string& spec);

}  // namespace vyx

#pragma pop_macro("slots")
