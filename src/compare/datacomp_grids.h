#pragma once
// The data compare's two result grids on the display-free grid model: grid
// 1 shows side 1 behind a status column, grid 2 shows side 2; row r of both
// holds the same merge step; each grid's caption names its side. Row styles
// carry the step's status ("ok", "notok", "tab1", "tab2"), changed cells the
// style "celldiff", columns that are not compared "notcomp", key columns the
// grid's "Frozen" style. The windows show the models; tests read them
// headless.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "compare/data_compare.h"
#include "platform/grid_model.h"

namespace vyx {

class datacomp_grids : public dc_grid_sink {
  public:
    datacomp_grids(platform::grid_model& grid1, platform::grid_model& grid2, bool showdiff)
        : g1_(grid1), g2_(grid2), showdiff_(showdiff) {}

    void begin(const std::vector<dc_column>& cols1, const std::vector<dc_column>& cols2,
               const std::vector<dc_position>& positions, const std::vector<int>& keys1,
               const std::vector<int>& keys2, const std::string& desc1,
               const std::string& desc2) override;
    std::int32_t add_step(const dc_step& step) override;
    void update_step(std::int32_t id, const dc_step& step) override;
    void end() override;

  private:
    void fill(std::int32_t row1, std::int32_t row2, const dc_step& step, bool clear_marks);

    platform::grid_model& g1_;
    platform::grid_model& g2_;
    bool showdiff_;
    std::vector<dc_position> positions_;
};

// Defines the compare's styles on a grid (colours of the statuses, and the
// "Frozen" look of key columns).
void define_compare_styles(platform::grid_model& grid);

// The first row after from_row whose status is not "ok" (0 when none).
std::int32_t next_difference_row(const platform::grid_model& grid1, std::int32_t from_row);

// What the status column of grid 1 shows for a status code.
std::string status_caption(const std::string& code);

// The status of a row of grid 1 ("ok", "notok", "tab1", "tab2"; "" for none).
std::string row_status(const platform::grid_model& grid1, std::int32_t row);

}  // namespace vyx
