/*
 * Translates between the dialog's ticks, the two formulas and a grid's group levels.
 * load_calc_rows reads the first level into rows and a plan, build_calc_plan makes a new plan from
 * changed rows, check_formula tests formulas the user may have edited, and apply_calc_plan writes
 * the plan to the levels. The link between them is position: the calculation at index i of calcs
 * is GroupCalc(i + 1) in both formulas, so calcs must not be reordered without rebuilding the
 * formulas.
 */
#include "datawin/group_calcs.h"

#include <stdexcept>

#include "core/host.h"
#include "core/text_basics.h"
#include "platform/grid_value.h"

namespace vyx {

using namespace platform;

namespace {

int tick_of(calc_type t) {
    for (int i = 0; i < calc_tick_count; ++i)
        if (calc_tick_types[static_cast<std::size_t>(i)] == t) return i;
    // No tick stands for this type; load_calc_rows then leaves the row's ticks alone.
    return -1;
}

}  // namespace

std::vector<calc_row> load_calc_rows(const grid_model& grid, calc_plan& current) {
    std::vector<calc_row> rows;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        const grid_column& col = grid.column(c);
        calc_row r;
        r.key = col.key;
        r.caption = col.caption;
        r.numeric = col.type == value_type::decimal;
        rows.push_back(r);
    }
    current = calc_plan{};
    // An ungrouped grid still gives its rows, all unticked, with an empty plan.
    if (grid.groups().empty()) return rows;
    const group_level& level = grid.groups().front();
    // Copied whole, including calculations without a tick, so a plan applied unchanged keeps them.
    current.calcs = level.calcs;
    if (level.header_source == text_source::formula) current.header = level.header_formula;
    if (level.footer_source == text_source::formula) current.footer = level.footer_formula;
    const std::string header = to_lower(level.header_formula);
    for (std::size_t i = 0; i < level.calcs.size(); ++i) {
        int found = -1;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].key == level.calcs[i].col_key) found = static_cast<int>(r);
        // The calculation's column is not in the grid, so there is no row to tick.
        if (found < 0) continue;
        calc_row& row = rows[static_cast<std::size_t>(found)];
        int tick = tick_of(level.calcs[i].type);
        if (tick >= 0) row.ticks[static_cast<std::size_t>(tick)] = true;
        // The closing parenthesis is part of the search, so calculation 1 is not found in
        // "GroupCalc(12)".
        if (header.find("calc(" + std::to_string(i + 1) + ")") != std::string::npos)
            row.in_header = true;
    }
    return rows;
}

int count_calc_ticks(const std::vector<calc_row>& rows) {
    int n = 0;
    for (const calc_row& r : rows)
        for (bool t : r.ticks) n += t ? 1 : 0;
    return n;
}

calc_plan build_calc_plan(const std::vector<calc_row>& rows) {
    calc_plan plan;
    for (const calc_row& r : rows) {
        for (int t = 0; t < calc_tick_count; ++t) {
            if (!r.ticks[static_cast<std::size_t>(t)]) continue;
            // Stops before adding, so the formulas name exactly the calculations already in the
            // plan.
            if (static_cast<int>(plan.calcs.size()) >= max_group_calcs) return plan;
            const calc_type type = calc_tick_types[static_cast<std::size_t>(t)];
            plan.calcs.push_back({type, r.key});
            // The piece starts inside a quoted text that the code below opens. Its number is the
            // size after push_back, so the first calculation is 1. A column Price ticked first for
            // the footer gives '... of Price is ' & GroupCalc(1), and a second tick is joined with
            // & and a new quote.
            const std::string piece = std::string(calc_word(type)) + " of " + r.caption + " is " +
                                      "' & GroupCalc(" + std::to_string(plan.calcs.size()) + ") ";
            if (r.in_header)
                plan.header = plan.header.empty()
                                  ? "GroupColCaption & ': ' & GroupingValue & ': " + piece
                                  : plan.header + " & ' " + piece;
            else
                plan.footer = plan.footer.empty() ? "'" + piece : plan.footer + " & ' " + piece;
        }
    }
    return plan;
}

bool check_formula(const std::string& formula, int count) {
    const std::string lower = to_lower(formula);
    std::size_t pos = 0;
    while (true) {
        // The word is looked up in the lower-case copy but the parentheses in the original, so
        // to_lower must keep every position.
        std::size_t word = lower.find("groupcalc", pos);
        if (word == std::string::npos) return true;
        std::size_t open = formula.find('(', word);
        if (open == std::string::npos) return true;
        std::size_t close = formula.find(')', open);
        if (close == std::string::npos)
            throw std::runtime_error("GroupCalc( at position " + std::to_string(open + 1) +
                                     " has no closing )");
        auto n = parse_number(formula.substr(open + 1, close - open - 1));
        // The range is tested before the cast, so the cast cannot overflow. With count 3, "4" and
        // "0" fail the range and "1.5" fails the last test, as 1.5 is not 1. With count 0 every
        // number is refused.
        if (!n || *n < 1 || *n > count || *n != static_cast<double>(static_cast<int>(*n))) {
            msgbox("Formula contains an invalid GroupCalc");
            return false;
        }
        pos = open + 1;
    }
}

void apply_calc_plan(grid_model& grid, const calc_plan& plan) {
    for (group_level& level : grid.edit_groups()) {
        level.calcs = plan.calcs;
        level.header_source = plan.header.empty() ? text_source::standard : text_source::formula;
        level.header_formula = plan.header;
        level.footer_source = plan.footer.empty() ? text_source::standard : text_source::formula;
        level.footer_formula = plan.footer;
        level.footer_shown = !plan.footer.empty();
    }
    // Runs once after all levels are set, so groups are not rebuilt from a half-applied plan.
    grid.refresh_groups();
}

}  // namespace vyx
