/*
 * Turns the rows of one grid into a cross table in another: one output row per run of equal group
 * values, one column per heading, with sums, counts or plain texts in the cells. pivot calls fill,
 * which finds the columns, sorts the source by its groups, collects the headings, builds the
 * target's columns and then reads the source through pivot_run. The choices come from the shared
 * pivot_opts. Grid rows and columns count from 1, those of grid_pivot_rows from 0. Events are let
 * in while reading, so the source's rows_revision is compared and a detected change ends the run.
 */
#include "pivot/grid_pivot.h"

#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/arrays.h"
#include "core/date_format.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/text_helpers.h"
#include "pivot/pivot_numbers.h"
#include "pivot/pivot_options.h"
#include "platform/grid_value.h"
#include "platform/number_sum.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

using platform::grid_model;

// Group rows count as hidden. With pump_ set, each hundredth row lets events in, so the grid may
// change in the middle of a scan; fill compares rows_revision afterwards.
bool grid_pivot_rows::row_hidden(std::int32_t row) const {
    if (pump_ && row > 0 && row % 100 == 0) current_host().pump_events();
    return grid_.row_hidden(row + 1) || grid_.is_group_row(row + 1);
}

std::string grid_pivot_rows::cell_text(std::int32_t row, std::int16_t col) const {
    return std::string(grid_.cell(row + 1, col + 1));
}

// The tag list takes its size from the row count at the first call; a row beyond that size makes
// at() throw instead of growing the list.
void grid_pivot_rows::set_row_tag(std::int32_t row, std::int32_t tag) {
    if (tags_.empty()) tags_.resize(static_cast<std::size_t>(grid_.row_count()), 0);
    tags_.at(static_cast<std::size_t>(row)) = tag;
}

std::int32_t grid_pivot_rows::row_tag(std::int32_t row) const {
    const auto i = static_cast<std::size_t>(row);
    return i < tags_.size() ? tags_[i] : 0;
}

namespace {

// Totals are shown rounded to this many decimal places.
constexpr int total_decimals = 8;

// The source columns of a run; 0 for a column not found (already said).
struct pivot_columns {
    // anal also stays 0 when no analysis column is chosen; each row then counts as 1.
    std::int32_t pivot = 0, anal = 0;
    std::vector<std::int32_t> groups;
};

bool find_columns(const grid_model& source, pivot_columns& cols) {
    const pivot_options& o = pivot_opts;
    cols.pivot = grid_find_col(source, o.pivot_col, true);
    if (cols.pivot == 0) return false;
    if (!o.anal_col.empty()) {
        cols.anal = grid_find_col(source, o.anal_col, true);
        if (cols.anal == 0) return false;
    }
    for (int i = 1; i <= o.group_count; ++i) {
        std::int32_t c = grid_find_col(source, o.group_cols[static_cast<std::size_t>(i)], true);
        if (c == 0) return false;
        cols.groups.push_back(c);
    }
    return true;
}

// Orders the rows by the group columns, the first one first. The grid sorts
// by its sorted columns in display order: when the group columns stand in
// the chosen order that is one sort, else one stable sort per column, the
// last group column first.
void sort_by_groups(grid_model& source, const std::vector<std::int32_t>& groups) {
    bool in_order = true;
    for (std::size_t i = 1; i < groups.size(); ++i)
        in_order =
            in_order && source.column(groups[i - 1]).position < source.column(groups[i]).position;
    if (!in_order) {
        // Stability makes this order work: with groups A and B, sorting by B and then by A keeps
        // rows of equal A in B order.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it)
            source.sort_by_column(*it, platform::sort_order::ascending);
        return;
    }
    // Earlier sort marks must go first: a marked column standing left of the groups would become
    // the leading key and tear equal groups apart.
    for (std::int32_t c = 1; c <= source.col_count(); ++c)
        source.edit_column(c).order = platform::sort_order::none;
    for (std::int32_t c : groups) source.edit_column(c).order = platform::sort_order::ascending;
    source.resort();
}

// Display position (1-based) of each heading index (1-based).
std::vector<std::int32_t> display_positions(const std::vector<std::string>& headings,
                                            bool value_mode) {
    // index[p] is the heading shown at position p, and the last loop inverts it. For the headings
    // 30, 100, 4 sorted as numbers, index becomes 3, 1, 2 and position 2, 3, 1. Slot headings are
    // not sorted, because slot_of returns their positions directly without going through this
    // table.
    const std::size_t n = headings.size();
    std::vector<std::size_t> index(n + 1);
    for (std::size_t i = 1; i <= n; ++i) index[i] = i;
    if (value_mode && pivot_opts.sort_values) {
        const bool numeric = pivot_opts.pivot_coltype == "N";
        // Numbers are compared by their value as the grid shows them.
        std::vector<std::string> keys(n + 1);
        for (std::size_t i = 1; i <= n; ++i) {
            const std::string& h = headings[i - 1];
            auto number = numeric ? display_number(h) : std::nullopt;
            keys[i] = number ? platform::number_text(*number) : h;
        }
        sort_index(n, keys, index, numeric);
    }
    std::vector<std::int32_t> position(n + 1, 0);
    for (std::size_t p = 1; p <= n; ++p) position[index[p]] = static_cast<std::int32_t>(p);
    return position;
}

// The layout is fixed here and relied on by flush_row and finish_totals: the group columns, then
// heading p at group_count + p, then the total after the last heading. Tabulation has no total
// column. Each tag holds the number of the source column the values come from.
void make_columns(grid_model& target, const grid_model& source, const pivot_columns& cols,
                  const std::vector<std::string>& headings,
                  const std::vector<std::int32_t>& position) {
    const pivot_options& o = pivot_opts;
    target.set_row_count(0);
    target.remove_all_columns();
    const std::string anal_tag = std::to_string(cols.anal);
    auto add = [&](const std::string& caption, const std::string& tag) {
        std::int32_t c = target.add_column(std::to_string(target.col_count() + 1), caption);
        target.edit_column(c).tag = tag;
        return c;
    };
    for (int i = 1; i <= o.group_count; ++i) {
        std::int32_t c = add(o.group_cols[static_cast<std::size_t>(i)],
                             std::to_string(cols.groups[static_cast<std::size_t>(i - 1)]));
        target.edit_column(c).frozen = true;
        // A number stands at the right as in the grid it comes from.
        target.edit_column(c).style.alignment =
            source.column(cols.groups[static_cast<std::size_t>(i - 1)]).style.alignment;
    }
    std::vector<std::string> by_position(headings.size());
    for (std::size_t i = 1; i <= headings.size(); ++i)
        by_position[static_cast<std::size_t>(position[i] - 1)] = headings[i - 1];
    const int alignment =
        cols.anal ? source.column(cols.anal).style.alignment : platform::align::left;
    for (const std::string& h : by_position) {
        std::int32_t c = add(h, anal_tag);
        target.edit_column(c).sort = platform::sort_type::numeric;
        target.edit_column(c).style.alignment = alignment;
    }
    // A "total" style the target already has is kept as it stands. The Total column below
    // dereferences style("total") unchecked, so this block must come first.
    if (!target.has_style("total")) {
        platform::grid_style& s = target.edit_style("total");
        s.back = platform::grid_colour::rgb(224, 224, 224);
        s.font.bold = true;
        s.alignment = alignment;
    }
    if (!o.tabulation) {
        std::int32_t c = add("Total", anal_tag);
        target.edit_column(c).sort = platform::sort_type::numeric;
        target.edit_column(c).style = *target.style("total");
    }
}

// The slot bounds of the run, as numbers or as dates.
struct slot_bounds {
    // Only one list is filled: numbers for the column type N, dates otherwise. Entry k is the
    // upper bound of slot k + 1.
    std::vector<double> numbers;
    std::vector<std::tuple<int, int, int, int, int, int>> dates;
};

std::tuple<int, int, int, int, int, int> date_key(const date_parts& d) {
    return {d.year, d.month, d.day, d.hour, d.minute, d.second};
}

// The bounds must be given in ascending order, since slot_of stops at the first one not below the
// value and nothing here sorts them. A decimal comma is replaced in pivot_opts itself, so the
// change outlasts the run. An invalid date throws, and pivot shows the message in the status text.
slot_bounds read_bounds() {
    pivot_options& o = pivot_opts;
    slot_bounds b;
    for (int k = 1; k <= o.slot_count && static_cast<std::size_t>(k) < o.slots.size(); ++k) {
        std::string& bound = o.slots[static_cast<std::size_t>(k)];
        if (o.pivot_coltype == "N") {
            // A bound typed with a decimal comma is kept with a point.
            if (decimal_comma)
                for (char& ch : bound) ch = ch == ',' ? '.' : ch;
            b.numbers.push_back(plain_number(bound));
        } else {
            auto d = parse_date_text(bound);
            if (!d) throw std::runtime_error("Slot value " + bound + " is not a valid date");
            b.dates.push_back(date_key(*d));
        }
    }
    return b;
}

// The run's state while the source rows are read.
class pivot_run {
  public:
    pivot_run(grid_model& source, grid_model& target, const grid_pivot_rows& rows,
              const pivot_columns& cols, std::int32_t heading_count,
              std::vector<std::int32_t> position, bool floating)
        : source_(source),
          target_(target),
          rows_(rows),
          cols_(cols),
          headings_(heading_count),
          position_(std::move(position)),
          slot_mode_((pivot_opts.pivot_coltype == "D" || pivot_opts.pivot_coltype == "N") &&
                     pivot_opts.use_slots),
          zero_(floating),
          col_totals_(static_cast<std::size_t>(heading_count) + 1, zero_),
          row_total_(zero_),
          cells_(static_cast<std::size_t>(heading_count) + 1),
          touched_(static_cast<std::size_t>(heading_count) + 1, false),
          source_revision_(source.rows_revision()) {
        if (slot_mode_) bounds_ = read_bounds();
    }

    // Reads the rows; false when stopped.
    bool run(std::int32_t row_limit, status_text* status);
    void finish_totals();
    std::int64_t not_numbers() const { return not_numbers_; }

  private:
    std::int32_t slot_of(const std::string& text);
    std::int32_t position_of(std::int32_t row);
    bool same_group(std::int32_t row) const;
    void start_row(std::int32_t row);
    // Writes the current row's cells, and its total unless stopped.
    void flush_row(bool with_total = true);
    void add_value(std::int32_t row, std::int32_t p);

    grid_model& source_;
    grid_model& target_;
    // This reference and cols_ point at locals of fill, so a pivot_run must not outlive that call.
    const grid_pivot_rows& rows_;
    const pivot_columns& cols_;
    std::int32_t headings_;
    std::vector<std::int32_t> position_;
    bool slot_mode_;
    slot_bounds bounds_;
    // An empty sum of the analysis column's kind: exact, or in doubles.
    platform::number_sum zero_;
    // Must stay declared after zero_: members are initialised in declaration order, and this list
    // is filled with copies of zero_.
    std::vector<platform::number_sum> col_totals_;
    platform::number_sum row_total_;
    // The current pivot row: its cells (sums or texts), which are filled.
    std::int32_t current_ = 0;
    std::int32_t last_source_row_ = 0;
    // Used in tabulation only, while sums_ serves the other case. Old texts are not cleared
    // between pivot rows; touched_ tells which belong to the current one.
    std::vector<std::string> cells_;
    std::vector<platform::number_sum> sums_;
    std::vector<bool> touched_;
    std::int64_t not_numbers_ = 0;
    // The source's rows as the run found them: events let in between rows
    // may change them (a refresh, a sort, an edit), which stops the run.
    std::uint64_t source_revision_;
};

// Returns the heading position, or 0 to leave the row out. Upper bounds are inclusive: with the
// bounds 10 and 20, the value 10 gives slot 1, 10.5 gives slot 2, and 25 gives slot 3 with inc_end
// or 0 without it.
std::int32_t pivot_run::slot_of(const std::string& text) {
    const pivot_options& o = pivot_opts;
    // Relies on the NULL heading being the last one. The test must precede the parsing below,
    // which would treat a NULL as 0 or leave it out.
    if (o.inc_null && is_null_text(text)) return headings_;
    std::size_t k = 0;
    if (o.pivot_coltype == "N") {
        // With the NULL slot off a NULL counts as 0.
        auto v = is_null_text(text) ? std::optional<double>(0) : display_number(text);
        if (!v) {
            ++not_numbers_;
            return 0;
        }
        while (k < bounds_.numbers.size() && bounds_.numbers[k] < *v) ++k;
    } else {
        auto d = parse_date_text(text);
        if (!d) {
            if (!text.empty() && !is_null_text(text)) ++not_numbers_;
            return 0;
        }
        while (k < bounds_.dates.size() && bounds_.dates[k] < date_key(*d)) ++k;
    }
    if (k < static_cast<std::size_t>(o.slot_count)) return static_cast<std::int32_t>(k) + 1;
    return o.inc_end ? o.slot_count + 1 : 0;
}

std::int32_t pivot_run::position_of(std::int32_t row) {
    if (slot_mode_) return slot_of(std::string(source_.cell(row, cols_.pivot)));
    // The tag is the heading index that was set while the headings were collected. An untagged row
    // reads as 0, which is no valid index and ends the run with an error.
    const std::int32_t index = rows_.row_tag(row - 1);
    if (index < 1 || index > headings_)
        throw std::runtime_error("Entry not found for tag=" + std::to_string(index) +
                                 " row=" + std::to_string(row));
    return position_[static_cast<std::size_t>(index)];
}

// Compares with the last row that was pivoted, so only neighbouring rows join and the source must
// already be sorted by the groups. Without group columns the answer is always true, and everything
// lands in one pivot row.
bool pivot_run::same_group(std::int32_t row) const {
    for (std::int32_t c : cols_.groups)
        if (source_.cell(row, c) != source_.cell(last_source_row_, c)) return false;
    return true;
}

// Does nothing before the first pivot row. Cells no source row reached are not written, so they
// differ from a sum of 0. A stopped run passes false, because the total of a half-read group would
// mislead.
void pivot_run::flush_row(bool with_total) {
    if (current_ == 0) return;
    const std::int32_t first = pivot_opts.group_count;
    for (std::size_t p = 1; p < touched_.size(); ++p) {
        if (!touched_[p]) continue;
        target_.set_cell(current_, first + static_cast<std::int32_t>(p),
                         pivot_opts.tabulation ? cells_[p] : sums_[p].text());
    }
    if (with_total && !pivot_opts.tabulation)
        target_.set_cell(current_, first + headings_ + 1, row_total_.text(total_decimals));
}

// The previous row must be written before its sums are reset. sums_ gets its size here, so
// add_value needs a started row.
void pivot_run::start_row(std::int32_t row) {
    flush_row();
    row_total_ = zero_;
    sums_.assign(touched_.size(), zero_);
    std::fill(touched_.begin(), touched_.end(), false);
    current_ = target_.add_row();
    for (std::size_t i = 0; i < cols_.groups.size(); ++i)
        target_.copy_cell(current_, static_cast<std::int32_t>(i) + 1, source_, source_.data_id(row),
                          cols_.groups[i]);
}

void pivot_run::add_value(std::int32_t row, std::int32_t p) {
    const auto i = static_cast<std::size_t>(p);
    touched_[i] = true;
    if (pivot_opts.tabulation) {
        // Tabulation does not add up: when several rows meet in one cell, the last one read wins.
        cells_[i] = cols_.anal ? std::string(source_.cell(row, cols_.anal)) : "1";
        return;
    }
    // The value read once, then added to the cell and both totals.
    platform::number_sum v = zero_;
    if (cols_.anal) {
        const std::string_view text = source_.cell(row, cols_.anal);
        // Empty and NULL texts add nothing and are not counted as bad values. The values 5, abc
        // and NULL in one cell give the sum 5 and raise not_numbers_ by 1.
        if (!add_display_number(v, text) && !text.empty() && !is_null_text(std::string(text)))
            ++not_numbers_;
    } else {
        v.add("1");
    }
    row_total_.add(v);
    col_totals_[i].add(v);
    sums_[i].add(v);
}

bool pivot_run::run(std::int32_t row_limit, status_text* status) {
    for (std::int32_t row = 1; row <= source_.row_count() && row <= row_limit; ++row) {
        // Tested before any cell of the row is read, because the event pump at the end of an
        // earlier turn may have changed the rows that the tags and last_source_row_ refer to.
        const bool changed = source_.rows_revision() != source_revision_;
        if (abort_flag || changed) {
            if (status)
                status->set_text("Pivot display aborted after " + std::to_string(row - 1) +
                                 " rows" +
                                 (changed ? ": the rows of the source window changed" : ""));
            flush_row(false);
            return false;
        }
        if (!source_.row_hidden(row) && !source_.is_group_row(row)) {
            // A row outside the slots is dropped before start_row, so a group with no other rows
            // gets no pivot row.
            if (std::int32_t p = position_of(row); p > 0) {
                if (current_ == 0 || !same_group(row)) start_row(row);
                last_source_row_ = row;
                add_value(row, p);
            }
        }
        if (row % 100 == 0) {
            if (status)
                status->set_text("Calculating Pivot information. Rows processed so far: " +
                                 std::to_string(row) + ". Hit Esc to cancel");
            current_host().pump_events();
        }
    }
    // No later start_row follows the last group, so its row is written here.
    flush_row();
    return true;
}

// The grand total adds the unrounded column totals and is rounded once, so it can differ slightly
// from the sum of the figures shown.
void pivot_run::finish_totals() {
    const std::int32_t r = target_.add_row();
    target_.set_cell(r, 1, "Total");
    platform::number_sum grand = zero_;
    for (std::int32_t p = 1; p <= headings_; ++p) {
        const platform::number_sum& t = col_totals_[static_cast<std::size_t>(p)];
        grand.add(t);
        target_.set_cell(r, pivot_opts.group_count + p, t.text(total_decimals));
    }
    target_.set_cell(r, pivot_opts.group_count + headings_ + 1, grand.text(total_decimals));
    target_.set_row_style(r, "total");
}

std::string outcome_text(const pivot_outcome& out) {
    std::string text = "Pivot display completed";
    if (out.not_numbers > 0)
        text += ". " + std::to_string(out.not_numbers) +
                (out.not_numbers == 1 ? " value was" : " values were") +
                " not a number and added nothing";
    return text;
}

// Reads the source into the prepared target; the outcome of the run.
pivot_outcome fill(grid_model& source, grid_model& target, status_text* status, bool preview,
                   bool floating) {
    pivot_outcome out;
    const pivot_options& o = pivot_opts;
    std::int32_t row_limit = source.row_count();
    // The limit counts source rows after the sort, hidden ones included, so a preview may use
    // fewer rows than the limit.
    if (preview && row_limit > pivot_preview_rows) row_limit = pivot_preview_rows;
    pivot_columns cols;
    if (!find_columns(source, cols)) return out;
    // Sorting comes before the revision is read and the rows are tagged, because tags belong to
    // row numbers and a later sort would attach them to other rows.
    sort_by_groups(source, cols.groups);
    const std::uint64_t revision = source.rows_revision();
    grid_pivot_rows rows(source, true);
    std::vector<std::string> headings;
    if (get_pivot_values(rows, row_limit, static_cast<std::int16_t>(cols.pivot - 1), headings,
                         true) == -1)
        return out;
    // The headings were read with events let in between rows.
    if (source.rows_revision() != revision) {
        if (status)
            status->set_text(
                "Pivot display aborted after 0 rows: the rows of the source window changed");
        return out;
    }
    // The opposite of pivot_run's slot_mode_; both conditions must change together, or positions
    // and headings no longer match.
    const bool value_mode = !((o.pivot_coltype == "D" || o.pivot_coltype == "N") && o.use_slots);
    if (value_mode && headings.empty()) throw std::runtime_error("There are no rows to pivot");
    if (!(data_font_name == default_font_name && data_font_size == default_font_size))
        grid_set_font(target, data_font_name, static_cast<std::int16_t>(data_font_size), false,
                      false);
    // Redraw is not switched on again in this function; every return and every standard exception
    // leads to grid_finish_fill in pivot.
    target.set_redraw(false);
    auto position = display_positions(headings, value_mode);
    make_columns(target, source, cols, headings, position);
    pivot_run run(source, target, rows, cols, static_cast<std::int32_t>(headings.size()),
                  std::move(position), floating);
    const bool whole = run.run(row_limit, status);
    // Read before the check below, so a stopped run reports its count as well.
    out.not_numbers = run.not_numbers();
    if (!whole) return out;
    if (!o.tabulation) run.finish_totals();
    target.edit_appearance().group_box_visible = false;
    out.completed = true;
    if (status) status->set_text(outcome_text(out));
    return out;
}

}  // namespace

// Standard exceptions do not reach the caller: they are reported, and one from fill also becomes
// the status text, with the outcome left at its defaults. The finishing steps have their own try
// block, so they run on a partly filled target too.
pivot_outcome pivot(grid_model& source, grid_model& target, status_text* status, bool preview,
                    bool floating) {
    pivot_outcome out;
    try {
        out = fill(source, target, status, preview, floating);
    } catch (const std::exception& e) {
        report_error("pivot", e);
        if (status) status->set_text(e.what());
    }
    try {
        if (target.col_count() > 1) target.edit_appearance().max_col_width = max_col_width;
        grid_finish_fill(target, true, target.row_count() > 0 ? 1 : 0);
    } catch (const std::exception& e) {
        report_error("pivot", e);
    }
    return out;
}

}  // namespace vyx
