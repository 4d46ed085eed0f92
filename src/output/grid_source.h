#pragma once
// The rows of a result grid as a row source, for the Data Display window's
// export: the grid's columns in their order with the hidden ones left out,
// each row's cell texts (a binary value the grid shows cut, whole); group
// heading and total rows and hidden rows are read but not exported. A cell
// is NULL where the grid says so: a text that reads like null_text is text.
//
// UI thread only. The grid must not change while the export reads it.
#include <string>
#include <vector>

#include "output/row_source.h"
#include "platform/grid_model.h"

namespace vyx {

class grid_source : public row_source {
  public:
    // described: one entry per grid column (1 to col_count, in that order)
    // with the SQL type, size and digits of the result the window shows; the
    // export names each column by its caption.
    // time_zone: the zone the grid's MariaDB TIMESTAMPs were read in ("" for
    // none), which the INSERT form's script sets first.
    grid_source(const platform::grid_model& grid, const std::vector<export_column>& described,
                std::string time_zone = "");

    const std::vector<export_column>& columns() const override { return cols_; }
    bool is_query() const override { return false; }
    std::string read_time_zone() const override { return time_zone_; }
    source_status next(std::vector<export_cell>& cells, std::string& message) override;

  private:
    const platform::grid_model& grid_;
    std::vector<export_column> cols_;
    std::vector<std::int32_t> map_;  // grid column of each export column
    std::int32_t row_ = 0;
    std::string time_zone_;
};

}  // namespace vyx
