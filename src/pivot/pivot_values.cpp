/*
 * Produces the headings that become the pivot's columns. The options in pivot_opts choose between
 * two ways: slot headings are written from the bounds alone, while value headings come from one
 * pass over the visible rows. In that pass a map from text to heading number finds repeated
 * values, and the same number can be left on the row as its tag. The order of the headings matters
 * to callers, which refer to them by position.
 */
#include "pivot/pivot_values.h"

#include <chrono>
#include <unordered_map>

#include "core/host.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "pivot/pivot_options.h"

namespace vyx {

namespace {

// The day after a yyyy-mm-dd date; a bound that is no date stays as it is.
std::string next_day(const std::string& date) {
    using namespace std::chrono;
    // The parts are taken by position, counting from 1: year at 1, month at 6, day at 9.
    year_month_day d{year{static_cast<int>(val_int(mid(date, 1, 4)))},
                     month{static_cast<unsigned>(val_int(mid(date, 6, 2)))},
                     day{static_cast<unsigned>(val_int(mid(date, 9, 2)))}};
    // The calendar check must come before the step to the next day, which needs a real date.
    if (date.size() != 10 || !d.ok()) return date;
    // Going through sys_days carries over months and years: 2023-12-31 gives 2024-01-01.
    year_month_day n{sys_days{d} + days{1}};
    return zero_pad(static_cast<int>(n.year()), 4) + "-" +
           zero_pad(static_cast<unsigned>(n.month()), 2) + "-" +
           zero_pad(static_cast<unsigned>(n.day()), 2);
}

// Slots 10 and 20 of type "N" with both extra slots give "<=10", ">10 to 20", ">20" and "Null".
// Dates move the lower bound on by a day because a heading without ">" reads as including it.
void slot_headings(std::vector<std::string>& headings) {
    const pivot_options& o = pivot_opts;
    auto slot = [&](int i) {
        // A slot_count larger than the list gives empty bounds instead of reading past its end.
        return static_cast<size_t>(i) < o.slots.size() ? o.slots[static_cast<size_t>(i)] : "";
    };
    for (int i = 1; i <= o.slot_count; ++i) {
        if (i == 1)
            headings.push_back("<=" + slot(1));
        else if (o.pivot_coltype == "N")
            headings.push_back(">" + slot(i - 1) + " to " + slot(i));
        else
            headings.push_back(next_day(slot(i - 1)) + " to " + slot(i));
    }
    if (o.inc_end) headings.push_back(">" + slot(o.slot_count));
    if (o.inc_null) headings.push_back("Null");
}

std::int16_t value_headings(pivot_rows& rows, std::int32_t row_limit, std::int16_t pivot_col,
                            std::vector<std::string>& headings, bool tag_rows) {
    std::unordered_map<std::string, std::int32_t> index;
    std::int32_t handled = 0;
    for (std::int32_t r = 0; r < rows.row_count(); ++r) {
        if (rows.row_hidden(r)) continue;
        std::string text = rows.cell_text(r, pivot_col);
        auto found = index.find(text);
        if (found == index.end()) {
            // Checked before the new value is added, so exactly cache_size values still pass. On
            // failure the headings found and the tags set so far stay.
            if (static_cast<std::int64_t>(headings.size()) >= cache_size) {
                msgbox("Pivot column " + pivot_opts.pivot_col + " takes more than " +
                           std::to_string(cache_size) + " values. \r\n" +
                           "Use a different Pivot column or increase maximum columns with "
                           "Options > Technical Parameters > Maximum Query Columns",
                       msg_icon::warning);
                return -1;
            }
            headings.push_back(text);
            // The size after the push is the heading's number from 1: texts X, Y, X give tags 1,
            // 2, 1.
            found = index.emplace(text, static_cast<std::int32_t>(headings.size())).first;
        }
        if (tag_rows) rows.set_row_tag(r, found->second);
        // Hidden rows were skipped above and do not use up the limit. A limit of 0 never matches,
        // as handled is at least 1 here, so all rows are read.
        if (++handled == row_limit) break;
    }
    return 0;
}

}  // namespace

std::int16_t get_pivot_values(pivot_rows& rows, std::int32_t row_limit, std::int16_t pivot_col,
                              std::vector<std::string>& headings, bool tag_rows) {
    headings.clear();
    const pivot_options& o = pivot_opts;
    if ((o.pivot_coltype == "D" || o.pivot_coltype == "N") && o.use_slots) {
        slot_headings(headings);
        return 0;
    }
    return value_headings(rows, row_limit, pivot_col, headings, tag_rows);
}

}  // namespace vyx
