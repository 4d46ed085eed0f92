#pragma once
// The cell-by-cell compare of two result grids (a Data Display window's
// grid against another window's, or against a saved results file read into
// a grid): rows paired by position, columns by position, values compared as
// shown without trailing blanks. A side with fewer rows or columns is
// reported, never taken as "no differences".
//
// UI thread only (window events run every row through the host).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

struct result_diff {
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::string heading, value1, value2;
};

// The part of the two grids compared: the smaller of each size.
struct result_sizes {
    std::int32_t rows1 = 0, cols1 = 0, rows2 = 0, cols2 = 0;
    std::int32_t rows() const { return rows1 < rows2 ? rows1 : rows2; }
    std::int32_t cols() const { return cols1 < cols2 ? cols1 : cols2; }
    // "" when both sides have the same size, else what differs.
    std::string size_note() const;
};

result_sizes result_sizes_of(const platform::grid_model& g1, const platform::grid_model& g2);

// "Comparing n rows and c columns" and the excluded columns.
std::string result_caption(const result_sizes& sizes, const std::vector<char>& excluded);

struct result_compare_outcome {
    std::int32_t rows = 0, values = 0, differences = 0;
    bool stopped = false;
    std::string text;  // the result line, with the size note when the sizes differ
};

// Compares rows 1..rows() and the columns not excluded (excluded[c], c from
// 1) of 1..cols(); each difference goes to diffs. stop is asked before
// every row.
result_compare_outcome compare_result_grids(const platform::grid_model& g1,
                                            const platform::grid_model& g2,
                                            const std::vector<char>& excluded,
                                            std::vector<result_diff>& diffs,
                                            const std::function<bool()>& stop);

// The status text of one difference: the two lengths and the first
// differing position.
std::string result_value_text(const std::string& v1, const std::string& v2);

}  // namespace vyx
