/*
 * Compares two result grids cell by cell and words the outcome. compare_result_grids takes its
 * bounds from result_sizes, walks the rows and columns both grids have, appends each difference to
 * the caller's list and builds the result line, to which size_note adds a warning when the sizes
 * differ. The other functions word the extent of a compare and a single difference.
 */
#include "compare/result_compare.h"

#include "compare/datacomp_values.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {

std::string result_sizes::size_note() const {
    if (rows1 == rows2 && cols1 == cols2) return "";
    return "The results differ in size: " + std::to_string(rows1) + " rows and " +
           std::to_string(cols1) + " columns against " + std::to_string(rows2) + " rows and " +
           std::to_string(cols2) + " columns; only the first " + std::to_string(rows()) +
           " rows and " + std::to_string(cols()) + " columns were compared";
}

result_sizes result_sizes_of(const platform::grid_model& g1, const platform::grid_model& g2) {
    return result_sizes{g1.data_row_count(), g1.col_count(), g2.data_row_count(), g2.col_count()};
}

std::string result_caption(const result_sizes& sizes, const std::vector<char>& excluded) {
    int k = 0;
    // excluded is indexed by column number, so element 0 is unused; a column past its end counts
    // as included.
    for (std::int32_t c = 1; c <= sizes.cols(); ++c)
        if (static_cast<std::size_t>(c) < excluded.size() && excluded[static_cast<std::size_t>(c)])
            ++k;
    std::string text = "Comparing " + std::to_string(sizes.rows()) + " rows and " +
                       std::to_string(sizes.cols()) + " columns";
    if (k > 0) text += " (" + plural_text("col", k) + " excluded)";
    return text;
}

result_compare_outcome compare_result_grids(const platform::grid_model& g1,
                                            const platform::grid_model& g2,
                                            const std::vector<char>& excluded,
                                            std::vector<result_diff>& diffs,
                                            const std::function<bool()>& stop) {
    result_compare_outcome out;
    const result_sizes sizes = result_sizes_of(g1, g2);
    const std::vector<std::int32_t> ids1 = g1.data_row_ids(), ids2 = g2.data_row_ids();
    for (std::int32_t p = 1; p <= sizes.rows(); ++p) {
        if (stop && stop()) {
            out.stopped = true;
            break;
        }
        // The id lists count from 0, positions from 1. Each id is turned into a row number only at
        // its turn, because events are pumped between rows.
        const std::int32_t r1 = g1.row_of_data_id(ids1[static_cast<std::size_t>(p - 1)]);
        const std::int32_t r2 = g2.row_of_data_id(ids2[static_cast<std::size_t>(p - 1)]);
        for (std::int32_t c = 1; c <= sizes.cols(); ++c) {
            if (static_cast<std::size_t>(c) < excluded.size() &&
                excluded[static_cast<std::size_t>(c)])
                continue;
            ++out.values;
            const std::string v1(g1.cell(r1, c)), v2(g2.cell(r2, c));
            // Trailing blanks are dropped for the test only; the recorded difference keeps both
            // values in full.
            if (rtrim_blanks(v1) == rtrim_blanks(v2)) continue;
            ++out.differences;
            diffs.push_back(result_diff{p, c, g1.column(c).caption, v1, v2});
        }
        // Counts rows read to their end, so a stopped run reports just what it compared.
        ++out.rows;
        current_host().pump_events();
    }
    out.text = "Compared " + std::to_string(out.rows) + " rows (" + std::to_string(out.values) +
               " values). Number of differences=" + std::to_string(out.differences);
    const std::string note = sizes.size_note();
    if (!note.empty()) out.text += ". " + note;
    return out;
}

std::string result_value_text(const std::string& v1, const std::string& v2) {
    // The texts say bytes; the lengths and the place count characters.
    const std::size_t n1 = char_count(v1), n2 = char_count(v2);
    std::string text =
        "VALUE1 is " + std::to_string(n1) + " bytes. VALUE2 is " + std::to_string(n2) + " bytes.";
    const std::int32_t at = first_diff_pos(v1, v2, true);
    // A place is given only if it lies inside both values. For "abc" and "abcd" the lengths alone
    // tell the difference.
    if (at > 0 && static_cast<std::size_t>(at) <= std::min(n1, n2))
        text += " These values are different at  byte " + std::to_string(at);
    return text;
}

}  // namespace vyx
