#pragma once
// The grid pivot engine: turns the rows of a result grid into a cross-tab
// in a second grid, without the database. The choices come from pivot_opts
// (pivot/pivot_options.h), checked by the caller beforehand.
//
// UI thread only (it lets window events run every 100 rows).
#include <cstdint>
#include <string>
#include <vector>

#include "pivot/pivot_values.h"
#include "platform/grid_model.h"

namespace vyx {

class status_text;

// The rows of a grid model as the pivot headings read them: row r is the
// model's display row r + 1 and column c its column c + 1; group rows count
// as hidden. Row tags are kept here, beside the model: the window's own row
// tags stay as they are. With pump, the windows run every 100 rows read, so
// the headings pass over a long grid leaves the program responsive.
class grid_pivot_rows : public pivot_rows {
  public:
    explicit grid_pivot_rows(const platform::grid_model& grid, bool pump = false)
        : grid_(grid), pump_(pump) {}
    std::int32_t row_count() const override { return grid_.row_count(); }
    bool row_hidden(std::int32_t row) const override;
    std::string cell_text(std::int32_t row, std::int16_t col) const override;
    void set_row_tag(std::int32_t row, std::int32_t tag) override;
    // The tag of row r (0 when it has none).
    std::int32_t row_tag(std::int32_t row) const;

  private:
    const platform::grid_model& grid_;
    bool pump_;
    std::vector<std::int32_t> tags_;
};

// Rows the preview reads at most.
constexpr std::int32_t pivot_preview_rows = 1000;

// What one run did, beside the pivot grid and the status text.
struct pivot_outcome {
    bool completed = false;  // ran to its end (not stopped, nothing refused)
    // Non-empty analysis values (and numeric or date pivot values in slot
    // mode) that are not numbers (dates): they added nothing.
    std::int64_t not_numbers = 0;
};

// Fills target with the pivot of source: the group columns (frozen), one
// column per pivot value or slot, and, unless tabulating, a Total column and
// a last row "Total" in the style "total". Column keys are positions ("1"
// first); a group column's tag is its source column's number, a value or
// Total column's tag the analysis column's number ("0" without one).
//
// source is sorted in place by the group columns. Numbers are read as the grids show them
// (display_number) and summed on their digits, exactly; with floating (an
// analysis column of FLOAT, REAL or DOUBLE) in doubles. Totals are
// rounded to 8 decimal places. With preview only the first pivot_preview_rows source
// rows are read. abort_flag, checked before every row, stops the run with
// "Pivot display aborted after n rows" (the caller clears it first).
// status (may be null) shows progress every 100 rows and the outcome.
// Failures go to report_error as "pivot".
pivot_outcome pivot(platform::grid_model& source, platform::grid_model& target, status_text* status,
                    bool preview, bool floating = false);

}  // namespace vyx
