// The grid's row filter: named conditions on one column or on every column,
// all of which a row must pass. Passing rows take the style "FilteredRow";
// with the hiding action the others are hidden until the filter is removed.
#include "platform/grid_group_row.h"
#include "platform/grid_model.h"
#include "platform/grid_pattern.h"

namespace vyx::platform {

// Only stores the condition: rows change when apply_filter runs, and conditions add up until
// remove_filter clears them.
void grid_model::add_filter_condition(filter_condition condition) {
    conditions_.push_back(std::move(condition));
}

// Tests the stored rows by id, whatever their place on screen, and returns how many passed.
// Without conditions every row passes.
std::int32_t grid_model::apply_filter(filter_action action) {
    auto stored = static_cast<std::size_t>(stored_rows_);
    std::vector<std::uint8_t> pass(stored, 1);
    std::vector<std::uint8_t> hit;
    for (const filter_condition& cond : conditions_) {
        hit.assign(stored, 0);
        std::vector<std::int32_t> cols;
        if (cond.col_key.empty()) {
            for (std::int32_t c = 1; c <= col_count(); ++c) cols.push_back(c);
        } else if (std::int32_t c = find_column(cond.col_key); c > 0) {
            // A key that names no column leaves cols empty, so nothing is hit: the condition then
            // fails every row, or none when negated.
            cols.push_back(c);
        }
        auto matches = [&cond](std::string_view v) {
            switch (cond.op) {
                case filter_op::contains:
                    return contains_text(v, cond.value);
                case filter_op::like:
                    return pattern_matches(cond.value, v);
                case filter_op::custom:
                    return cond.test != nullptr && cond.test->test(v, cond.tag);
            }
            return false;
        };
        for (std::int32_t c : cols)
            cells_[static_cast<std::size_t>(c - 1)].for_each(
                [&](std::size_t id, std::string_view v) {
                    // The cheap tests come first, so matches runs only for rows still in play and
                    // stops after a row's first matching column.
                    if (!hit[id] && pass[id] && matches(v)) hit[id] = 1;
                });
        // A row fails when hit equals negate: no match on a plain condition, or a match on a
        // negated one. pass is only ever lowered, which joins the conditions by "and".
        for (std::size_t id = 0; id < stored; ++id)
            if ((hit[id] != 0) == cond.negate) pass[id] = 0;
    }
    std::int32_t passed = 0;
    for (std::size_t id = 0; id < stored; ++id) {
        auto& f = flags_[id];
        // Both bits are cleared first, so that a repeated call leaves nothing of the previous
        // result.
        f &= static_cast<std::uint8_t>(~(flag_filtered_out | flag_filter_mark));
        if (pass[id]) {
            f |= flag_filter_mark;
            ++passed;
        } else if (action == filter_action::hide_failing) {
            f |= flag_filtered_out;
        }
    }
    filter_applied_ = true;
    // Group counts and calculations skip filtered rows, so they are worked out again once the
    // flags are set.
    if (grouped_) rebuild_display();
    touch_reset();
    return passed;
}

void grid_model::remove_filter() {
    conditions_.clear();
    for (auto& f : flags_) f &= static_cast<std::uint8_t>(~(flag_filtered_out | flag_filter_mark));
    filter_applied_ = false;
    if (grouped_) rebuild_display();
    touch_reset();
}

}  // namespace vyx::platform
