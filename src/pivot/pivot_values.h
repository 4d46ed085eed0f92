#pragma once
// The column headings of a pivot: the value ranges of the slots, or the
// distinct values of the pivot column in a result grid.
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

// The rows of a result grid as the pivot reads them. Rows and columns are
// counted from 0; hidden rows are those that a filter left out.
class pivot_rows {
  public:
    virtual ~pivot_rows() = default;
    virtual std::int32_t row_count() const = 0;
    virtual bool row_hidden(std::int32_t row) const = 0;
    virtual std::string cell_text(std::int32_t row, std::int16_t col) const = 0;
    // Per-row scratch value: the 1-based number of the row's heading.
    virtual void set_row_tag(std::int32_t row, std::int32_t tag) = 0;
};

// Fills headings from pivot_opts. Slot mode (type "D" or "N" with slots on)
// reads no row: "<=" first bound, "> a to b" (dates: the day after a, "to
// b"), ">" last bound with the end slot, "Null" with the NULL slot. Value
// mode takes the distinct texts of column pivot_col of the visible rows, in
// order of first appearance, up to row_limit visible rows (0: all), and
// with tag_rows tags each row with its heading's number. Returns 0, or -1
// after a warning when there are more than cache_size distinct values.
std::int16_t get_pivot_values(pivot_rows& rows, std::int32_t row_limit, std::int16_t pivot_col,
                              std::vector<std::string>& headings, bool tag_rows);

}  // namespace vyx
