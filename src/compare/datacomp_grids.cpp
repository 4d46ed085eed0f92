/*
 * Fills the two result grids so that a row in one and its partner in the other show the same
 * compare step. begin empties both grids, builds their columns and stops redrawing; add_step
 * appends a pair, update_step rewrites or removes one, and end turns redrawing on again. The
 * column pairs kept by begin tell fill which cells to mark as different. The code of a step is
 * stored as the row style, which gives the row its colour and is what row_status and
 * next_difference_row read back.
 */
#include "compare/datacomp_grids.h"

#include "core/grid_columns.h"

namespace vyx {

using platform::grid_colour;
using platform::grid_model;
using platform::grid_style;

// The names "ok", "notok", "tab1" and "tab2" are step codes that fill uses directly as row styles,
// so a code and its style must be renamed together.
void define_compare_styles(grid_model& grid) {
    auto back = [&](const char* name, int r, int g, int b) {
        grid.edit_style(name).back = grid_colour::rgb(r, g, b);
    };
    back("ok", 255, 255, 255);
    back("notok", 255, 255, 204);
    back("tab1", 204, 255, 204);
    back("tab2", 204, 229, 255);
    back("notcomp", 230, 230, 230);
    grid.edit_style("celldiff").back = grid_colour::rgb(255, 153, 153);
    grid.edit_style("celldiff").font.bold = true;
    grid_style& frozen = grid.edit_style(platform::style_name::frozen);
    // begin merges this style into key columns, so it needs a background; one already set is kept.
    if (!frozen.back.is_set()) frozen.back = grid_colour::sys(platform::system_colour::button_face);
}

void datacomp_grids::begin(const std::vector<dc_column>& cols1, const std::vector<dc_column>& cols2,
                           const std::vector<dc_position>& positions, const std::vector<int>& keys1,
                           const std::vector<int>& keys2, const std::string& desc1,
                           const std::string& desc2) {
    positions_ = positions;
    for (grid_model* g : {&g1_, &g2_}) {
        g->set_redraw(false);
        g->set_row_count(0);
        g->remove_all_columns();
        define_compare_styles(*g);
    }
    // Wide enough for its longest text, "Row not in table 2".
    g1_.edit_column(g1_.add_column("status", "OK?")).width = 1900;
    auto add_cols = [&](grid_model& g, const std::vector<dc_column>& cols,
                        const std::vector<int>& keys, int side) {
        // Entry 0 of cols is skipped, as columns are numbered from 1.
        for (std::size_t c = 1; c < cols.size(); ++c) {
            const std::int32_t col = g.add_column(cols[c].name, cols[c].name);
            std::string tag;
            for (std::size_t p = 0; p < positions.size(); ++p) {
                const int pc = side == 1 ? positions[p].col1 : positions[p].col2;
                const int other = side == 1 ? positions[p].col2 : positions[p].col1;
                // The tag is the pair's number from 1. If the first position joins column 2 to
                // column 3, both get tag "1"; a column without a partner keeps an empty tag and is
                // greyed.
                if (pc == static_cast<int>(c) && other > 0) tag = std::to_string(p + 1);
            }
            // Numbers align as the result grids align them.
            grid_set_col_type(g, col, std::string(1, cols[c].type_class));
            platform::grid_column& gc = g.edit_column(col);
            gc.tag = tag;
            if (tag.empty()) gc.style.back = grid_colour::rgb(230, 230, 230);
            // Key columns keep their place (grid 1's status column stays
            // first, so both grids' columns line up) and take the look of
            // frozen columns.
            for (int k : keys)
                if (k == static_cast<int>(c))
                    gc.style.merge_from(*g.style(platform::style_name::frozen));
        }
    };
    add_cols(g1_, cols1, keys1, 1);
    add_cols(g2_, cols2, keys2, 2);
    g1_.edit_appearance().caption = desc1;
    g2_.edit_appearance().caption = desc2;
}

void datacomp_grids::fill(std::int32_t row1, std::int32_t row2, const dc_step& step,
                          bool clear_marks) {
    auto put = [&](grid_model& g, std::int32_t row, bool has, const dc_row* values, int first,
                   bool side1) {
        if (row <= 0) return;
        for (std::int32_t c = first; c <= g.col_count(); ++c) {
            // Grid 1 starts its data at column 2, after the status, and grid 2 at column 1; both
            // map to value 1. A side without a row gets blank cells, overwriting old text.
            const auto i = static_cast<std::size_t>(c - first + 1);
            std::string text;
            bool file = false;
            if (has && values && i < values->size()) {
                const dc_value& v = (*values)[i];
                text = v.null ? "(null)" : v.text();
                file = v.file;
            }
            g.set_cell(row, c, text);
            // The window deletes the long-value files it was left.
            g.set_cell_tag(row, c, file ? "file" : "");
        }
        for (std::size_t p = 0; p < positions_.size(); ++p) {
            const int col = side1 ? positions_[p].col1 : positions_[p].col2;
            if (col <= 0) continue;
            // Data column 3 is grid column 4 in grid 1 and 3 in grid 2.
            const std::int32_t gc = col + first - 1;
            // differs is indexed by column pair, not by column. A null or too short list means no
            // difference.
            const bool diff = step.differs && p < step.differs->size() && (*step.differs)[p];
            if (diff)
                g.set_cell_style(row, gc, "celldiff");
            else if (clear_marks && g.cell_style(row, gc) == "celldiff")
                g.set_cell_style(row, gc, "");
        }
        g.set_row_style(row, step.code);
    };
    put(g1_, row1, step.has1, step.row1, 2, true);
    put(g2_, row2, step.has2, step.row2, 1, false);
    if (row1 > 0) g1_.set_cell(row1, 1, status_caption(step.code));
}

std::string status_caption(const std::string& code) {
    if (code == "ok") return "OK";
    if (code == "notok") return "Rows are different";
    if (code == "tab1") return "Row not in table 2";
    if (code == "tab2") return "Row not in table 1";
    return code;
}

std::int32_t datacomp_grids::add_step(const dc_step& step) {
    const std::int32_t r1 = g1_.add_row();
    const std::int32_t r2 = g2_.add_row();
    fill(r1, r2, step, false);
    // The id is grid 1's data id plus one, and update_step uses it for both grids, so rows must be
    // added to them in step.
    return g1_.data_id(r1) + 1;
}

void datacomp_grids::update_step(std::int32_t id, const dc_step& step) {
    // Rows are found by data id because removing earlier pairs changes row numbers.
    const std::int32_t r1 = g1_.row_of_data_id(id - 1), r2 = g2_.row_of_data_id(id - 1);
    // A pair that turns out equal is dropped when showdiff_ is set, and "none" drops it
    // regardless.
    if (step.code == "none" || (step.code == "ok" && showdiff_)) {
        if (r1 > 0) g1_.remove_rows(r1, 1);
        if (r2 > 0) g2_.remove_rows(r2, 1);
        return;
    }
    fill(r1, r2, step, true);
}

void datacomp_grids::end() {
    for (grid_model* g : {&g1_, &g2_}) g->set_redraw(true);
}

std::int32_t next_difference_row(const grid_model& grid1, std::int32_t from_row) {
    // The search starts after from_row and does not wrap. For ok, notok, ok, tab1, starting from 2
    // gives 4, and from 4 gives 0.
    for (std::int32_t r = from_row + 1; r <= grid1.row_count(); ++r)
        if (row_status(grid1, r) != "ok") return r;
    return 0;
}

std::string row_status(const grid_model& grid1, std::int32_t row) {
    if (row < 1 || row > grid1.row_count()) return "";
    return std::string(grid1.row_style(row));
}

}  // namespace vyx
