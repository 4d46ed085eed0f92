#pragma once
// The grid control's data model: every result and list grid of the program
// keeps its columns, rows, cells, styles, filter, grouping, sort and layout
// here, without any display. Windows show it through grid_widget
// (platform/grid_widget.h); all code that fills, filters, groups, sorts and
// reads grids works on this class and is tested headless.
//
// Numbering: rows 1..row_count() in display order (group header and footer
// rows included), row 0 is the heading row; columns 1..col_count() in the
// column collection, column 0 is the row-header column that shows row
// numbers. Cells hold UTF-8 text. A data row keeps its key, tag, style,
// hidden state and cells through sorting, grouping and filtering; the data
// store order (data_row_ids) is the order in which rows were added.
//
// Storage is column-wise and compact (platform/text_column.h): a million rows
// of ten short texts cost little more than the texts themselves.
//
// Threads: one thread at a time (the UI thread when a view shows it). The
// model owns its data; observers and condition tests are not owned.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/grid_types.h"
#include "platform/text_column.h"

namespace vyx::platform {

// Told of every change while painting is on; while it is off the model only
// notes that something changed and sends one reset when painting resumes.
class grid_observer {
  public:
    virtual ~grid_observer() = default;
    // Rows, columns, order or grouping changed: read everything again.
    virtual void grid_reset() = 0;
    virtual void grid_rows_inserted(std::int32_t first_row, std::int32_t count) = 0;
    virtual void grid_rows_removed(std::int32_t first_row, std::int32_t count) = 0;
    // Cell values, row styles or row states of rows first..last changed.
    virtual void grid_cells_changed(std::int32_t first_row, std::int32_t last_row) = 0;
    // Column definitions, styles or display switches changed (may come
    // before the caller has finished editing them: read them later).
    virtual void grid_appearance_changed() = 0;
    // Code moved the current cell, the top row, the left column or the
    // selection.
    virtual void grid_position_changed() = 0;
};

// A condition test that a window implements for its row filter: called with
// the value of each cell examined and the condition's tag.
class grid_condition_test {
  public:
    virtual ~grid_condition_test() = default;
    virtual bool test(std::string_view value, int tag) = 0;
};

enum class filter_op : std::uint8_t {
    contains = 1,  // the value contains the text (letter case ignored)
    like = 2,      // the value matches the pattern (see grid_pattern.h)
    custom = 10,   // the condition's test object decides
};

enum class filter_action : std::uint8_t {
    style_passing = 4,  // rows that pass take the style "FilteredRow"
    hide_failing = 16,  // rows that fail are hidden (and passing rows styled)
};

struct filter_condition {
    std::string name;
    std::string col_key;  // empty: every column of the row
    filter_op op = filter_op::contains;
    std::string value;
    bool negate = false;
    int tag = 0;
    grid_condition_test* test = nullptr;  // for filter_op::custom
};

struct group_calc {
    calc_type type = calc_type::sum;
    std::string col_key;
    bool operator==(const group_calc&) const = default;
};

// One level of grouping. Header and footer formulas use the grid's formula
// language: 'text' literals joined by &, GroupColCaption, GroupingValue,
// GroupRowCount and GroupCalc(n) (the n-th calculation, from 1).
struct group_level {
    std::string col_key;
    int order = sort_order::ascending;
    std::vector<group_calc> calcs;
    text_source header_source = text_source::standard;
    std::string header_formula;
    text_source footer_source = text_source::standard;
    std::string footer_formula;
    bool footer_shown = false;
    bool operator==(const group_level&) const = default;
};

// Display switches and sizes of the whole grid.
struct grid_appearance {
    bool heading_visible = true;
    twips heading_height = 0;  // 0: the default height
    bool group_box_visible = false;
    bool two_tone = false;
    grid_colour two_tone_even = colour_white, two_tone_odd;
    bool grid_lines = true;
    grid_colour grid_line_colour, back_colour;
    int cursor_wrap = 0;       // 1: arrows wrap from the last column to the next row
    bool editable = false;     // the user may edit cells
    int enter_key = 2;         // 2: Enter moves to the next cell; 0: inserts a line break
    int tab_key = 2;           // 2: Tab moves to the next cell
    bool heading_sort = true;  // a click on a heading sorts by that column
    bool uniform_row_height = true;
    twips row_height = 255;                        // the default (uniform) row height
    twips min_row_height = 0, max_row_height = 0;  // 0: no limit
    twips min_col_width = 0, max_col_width = 0;    // 0: no limit
    std::string caption;  // the caption bar above the grid (hidden when empty)
    std::int32_t frozen_rows = 0;
    bool word_wrap = false;
    bool row_drag = false;      // the user may drag data rows to another place
    bool allow_delete = false;  // the Delete key removes the selected rows
    bool visible = true;
    std::string tag;
};

// Measures text for fitting column widths and row heights. The view installs
// one that uses its fonts; without it the model estimates.
class grid_measurer {
  public:
    virtual ~grid_measurer() = default;
    virtual twips text_width(std::string_view text, const grid_style& style) const = 0;
    virtual twips line_height(const grid_style& style) const = 0;
    // The room a cell's picture takes before its text (24 pixels).
    virtual twips picture_width() const { return 360; }
};

class grid_model {
  public:
    grid_model();
    ~grid_model();
    grid_model(const grid_model&) = delete;
    grid_model& operator=(const grid_model&) = delete;

    void set_observer(grid_observer* observer) { observer_ = observer; }
    // Painting: while off, changes are not announced one by one. Turned on
    // again, rows added at the end and cells changed are announced as such
    // (a view keeps its place); any other change resets the view.
    void set_redraw(bool on);
    bool redraw() const { return redraw_; }
    // Tells the observer that everything may have changed.
    void refresh();
    // Changes with every change of the rows: their number, order, grouping,
    // filtering or values (not their looks, heights, tags or the current
    // cell). A reader that lets events in between its reads knows the rows
    // held still while it stays the same.
    std::uint64_t rows_revision() const { return rows_revision_; }

    // ---- Columns ----
    std::int32_t col_count() const { return static_cast<std::int32_t>(columns_.size()) - 1; }
    // Adds columns with empty keys, or removes the last ones.
    void set_col_count(std::int32_t n);
    void remove_all_columns();
    // Adds a column at the end; returns its number.
    std::int32_t add_column(const std::string& key, const std::string& caption);
    void remove_column(std::int32_t col);
    const grid_column& column(std::int32_t col) const;
    // A column to change; the view is told after the caller's change.
    grid_column& edit_column(std::int32_t col);
    // The first column with the key, or 0.
    std::int32_t find_column(std::string_view key) const;
    // Data columns that show, in display order (frozen ones first).
    std::vector<std::int32_t> display_columns() const;
    // Makes the positions 1..n again, keeping their order.
    void normalise_positions();

    // ---- Rows ----
    std::int32_t row_count() const;
    std::int32_t data_row_count() const { return static_cast<std::int32_t>(order_.size()); }
    // Sets the number of data rows: new rows are empty; rows beyond are dropped.
    void set_row_count(std::int32_t n);
    // Appends one data row and returns its row number.
    std::int32_t add_row();
    // Inserts empty data rows before row (row_count()+1 appends).
    void insert_rows(std::int32_t before_row, std::int32_t count);
    // Removes the data rows in first..first+count-1 (group rows are kept).
    void remove_rows(std::int32_t first_row, std::int32_t count);
    // Moves a data row to another place (both display rows).
    void move_row(std::int32_t from_row, std::int32_t to_row);

    row_type type_of_row(std::int32_t row) const;
    bool is_group_row(std::int32_t row) const { return type_of_row(row) != row_type::data; }
    // Hidden by code or by the filter.
    bool row_hidden(std::int32_t row) const;
    void set_row_hidden(std::int32_t row, bool hidden);
    // Shown in the view: not hidden and not inside a collapsed group.
    bool row_visible(std::int32_t row) const;
    // The row passed the applied filter (it takes the style "FilteredRow").
    bool row_filter_marked(std::int32_t row) const;
    std::string_view row_key(std::int32_t row) const;
    void set_row_key(std::int32_t row, std::string_view key);
    std::string_view row_tag(std::int32_t row) const;
    void set_row_tag(std::int32_t row, std::string_view tag);
    std::string_view row_style(std::int32_t row) const;
    void set_row_style(std::int32_t row, std::string_view style);
    // Row height in twips; 0 is the grid's row height.
    twips row_height(std::int32_t row) const;
    void set_row_height(std::int32_t row, twips height);
    // The first row with the key, or 0.
    std::int32_t find_row(std::string_view key) const;

    // A data row's place in the data store, -1 for group rows; and back (0
    // when no row has it). Sorting, grouping and filtering keep it, but the
    // rows after a removed row take the next lower ids: an id names its row
    // only until rows go (hold a row_uid past that).
    std::int32_t data_id(std::int32_t row) const;
    std::int32_t row_of_data_id(std::int32_t id) const;
    // The ids of all data rows in data-store order.
    std::vector<std::int32_t> data_row_ids() const;

    // A data row's identity for as long as the row lives: kept through
    // sorting, grouping, filtering and the removal of other rows, and never
    // given to another row of this grid, not even after the grid is emptied
    // and filled again. 0 for group rows and rows that do not exist. Anything
    // that keeps a row past one call (the row being edited, the row a window
    // shows, rows noted for a later command) keeps it by this.
    std::uint64_t row_uid(std::int32_t row) const;
    // The row that has the identity now, 0 when the row is gone.
    std::int32_t row_of_uid(std::uint64_t uid) const;

    // ---- Cells ----
    std::string_view cell(std::int32_t row, std::int32_t col) const;
    void set_cell(std::int32_t row, std::int32_t col, std::string_view text);
    // Sets columns 1..count of the row at once, as set_cell does each: the
    // fetch's way to store a row.
    void set_row_cells(std::int32_t row, const std::string_view* texts, std::int32_t count);
    std::string_view cell_by_id(std::int32_t id, std::int32_t col) const;
    // Calls f(row, text) for the data rows first_row..last_row (-1: to the
    // end) of column col in display order, group rows left out: much faster
    // than cell() row by row. The grid must not change meanwhile.
    template <typename F>
    void for_each_cell(std::int32_t col, F&& f, std::int32_t first_row = 1,
                       std::int32_t last_row = -1) const;
    // The text shown: the value in the cell's format (group rows: their text
    // in the first column).
    std::string display_text(std::int32_t row, std::int32_t col) const;
    std::string_view cell_style(std::int32_t row, std::int32_t col) const;
    void set_cell_style(std::int32_t row, std::int32_t col, std::string_view style);
    // A text kept with one cell (the admin grids keep a cell's loaded value
    // or its change mark there); empty until set.
    std::string_view cell_tag(std::int32_t row, std::int32_t col) const;
    void set_cell_tag(std::int32_t row, std::int32_t col, std::string_view tag);
    // The cell holds SQL NULL (whatever text it shows). Set by the fetch and
    // by edits; set_cell clears it.
    bool cell_null(std::int32_t row, std::int32_t col) const;
    void set_cell_null(std::int32_t row, std::int32_t col, bool null);
    // The whole value behind a cell whose text shows only its start (a
    // binary value the fetch cut for display); "" when the text is the whole
    // value. set_cell drops it.
    std::string_view cell_whole_value(std::int32_t row, std::int32_t col) const;
    void set_cell_whole_value(std::int32_t row, std::int32_t col, std::string_view value);
    // The SQL type of the value behind a cell where it is not its column's:
    // a value SQLite keeps by its own storage class in a column the driver
    // reads as text (an integer, a REAL, a blob); 0 where the column's type
    // is the value's. set_cell drops it.
    std::int16_t cell_value_type(std::int32_t row, std::int32_t col) const;
    void set_cell_value_type(std::int32_t row, std::int32_t col, std::int16_t type);
    // Sets the cell to the value of source's cell of data row source_id
    // (data_id; shown or not) in column source_col, whole: its text, NULL
    // mark, whole value and value type. Every copy of a value from one
    // cell to another goes through here, so that none keeps the text alone.
    void copy_cell(std::int32_t row, std::int32_t col, const grid_model& source,
                   std::int32_t source_id, std::int32_t source_col);
    bool cell_read_only(std::int32_t row, std::int32_t col) const;
    void set_cell_read_only(std::int32_t row, std::int32_t col, bool read_only);
    // The cell's style merged from "Normal", column, row, filter and cell.
    grid_style effective_style(std::int32_t row, std::int32_t col) const;

    // ---- Named styles ----
    bool has_style(std::string_view name) const;
    const grid_style* style(std::string_view name) const;
    // The style to change (created when missing).
    grid_style& edit_style(std::string_view name);
    std::vector<std::string> style_names() const;

    // ---- Display switches ----
    const grid_appearance& appearance() const { return look_; }
    grid_appearance& edit_appearance();

    // ---- Current cell, scrolling and selection ----
    std::int32_t current_row() const { return current_row_; }
    std::int32_t current_col() const { return current_col_; }
    void set_current(std::int32_t row, std::int32_t col);
    std::int32_t top_row() const { return top_row_; }
    void set_top_row(std::int32_t row);
    std::int32_t left_col() const { return left_col_; }
    void set_left_col(std::int32_t col);
    const std::vector<grid_range>& selection() const { return selection_; }
    void set_selection(std::vector<grid_range> ranges);
    void clear_selection();
    // Selects whole columns first..last over every data row.
    void select_columns(std::int32_t first_col, std::int32_t last_col);
    // Widens the first selected range (or the current cell) to whole columns,
    // whichever way the range was drawn; nothing without a column.
    void select_columns_of_selection();
    // The selected cells as text: the values of each selected row joined by
    // tabs, rows ended by CR LF (the current cell when nothing is selected).
    std::string selected_text() const;
    // Sets the selection and current cell from the view without telling it.
    void sync_from_view(std::int32_t row, std::int32_t col, std::vector<grid_range> ranges,
                        std::int32_t top_row, std::int32_t left_col);

    // ---- Sorting ----
    // Sorts by one column (the other columns lose their sort order).
    void sort_by_column(std::int32_t col, int order);
    // A heading click: ascending first, then the other way on each click.
    void sort_by_heading(std::int32_t col);
    // Sorts by every column whose sort order is set, in display order of
    // precedence (groups first).
    void resort();
    // Sort type by_type by a key computed once per row: typed_key gives, for
    // a column, the function that reads one of its values as a number, or as
    // nothing (sorts after every value in ascending order). Without it the
    // value type rules.
    using key_fn = std::function<std::optional<double>(std::string_view value)>;
    using typed_key_fn = std::function<key_fn(std::int32_t col)>;
    void set_typed_key(typed_key_fn fn) { typed_key_ = std::move(fn); }

    // ---- Filter ----
    void add_filter_condition(filter_condition condition);
    // Removes the conditions, leaving row states as they are.
    void clear_filter_conditions() { conditions_.clear(); }
    const std::vector<filter_condition>& filter_conditions() const { return conditions_; }
    // Tests every data row; returns the number of rows that pass.
    std::int32_t apply_filter(filter_action action = filter_action::hide_failing);
    // Removes the conditions and shows every row again.
    void remove_filter();
    bool filter_applied() const { return filter_applied_; }

    // ---- Grouping ----
    const std::vector<group_level>& groups() const { return groups_; }
    // Changes take effect with refresh_groups().
    std::vector<group_level>& edit_groups() { return groups_; }
    void add_group(const std::string& col_key, std::int32_t at = -1);
    void remove_group(std::int32_t index);
    void clear_groups();
    // Regroups the rows and recomputes header, footer and calculations.
    void refresh_groups();
    void expand_all();
    void collapse_all();
    bool group_expanded(std::int32_t row) const;
    void set_group_expanded(std::int32_t row, bool expanded);
    // The header or footer text of a group row; empty for data rows.
    std::string group_row_text(std::int32_t row) const;
    // Group level (0 = outermost) of a group row; -1 for data rows.
    std::int32_t group_row_level(std::int32_t row) const;
    // Result n (from 1) of the calculations of the group that row heads.
    std::string group_calc_result(std::int32_t row, std::int32_t n) const;
    // The grouping definition as text, and back (empty: no grouping).
    std::string grouping_text() const;
    void set_grouping_text(const std::string& text);

    // ---- Layout document ----
    // Our own XML of the grid's layout: columns, styles, grouping, sort,
    // frozen, row numbers, two colours, heights. Written by the model and
    // read by load_layout_xml, which never changes the number of rows.
    std::string layout_xml() const;
    // False with a reason when the text is not a layout document.
    bool load_layout_xml(const std::string& xml, std::string& error);

    // ---- Fitting ----
    void set_measurer(const grid_measurer* measurer) { measurer_ = measurer; }
    // Sizes columns to their captions and contents (sampling at most
    // fit_sample_rows rows), times factor, within the width limits.
    void autosize_columns(double factor, std::int32_t first_col = 1, std::int32_t last_col = -1);
    // Sizes rows first..last to their lines of text within the height limits.
    void fit_row_heights(std::int32_t first_row, std::int32_t last_row);
    static constexpr std::int32_t fit_sample_rows = 2000;

    // Bytes held by the model's stores.
    std::size_t memory_bytes() const;

  private:
    struct group_row;
    static constexpr std::uint32_t group_bit = 0x80000000u;
    static constexpr std::uint32_t footer_bit = 0x40000000u;
    enum row_flag : std::uint8_t {
        flag_hidden = 1,
        flag_filtered_out = 2,
        flag_filter_mark = 4,
        flag_collapsed = 8,
    };

    std::uint32_t entry(std::int32_t row) const;
    bool valid_row(std::int32_t row) const { return row >= 1 && row <= row_count(); }
    std::int32_t id_of(std::int32_t row) const;
    // The data id of a row to change: -1 for group rows; out_of_range for a
    // row that does not exist.
    std::int32_t writable_id(std::int32_t row) const;
    // Stores a value in a per-row vector that is only made when a row first
    // gets a value other than 0.
    template <typename T, typename V>
    void set_lazy(std::vector<T>& v, std::int32_t id, V value) {
        if (v.empty()) {
            if (value == 0) return;
            v.resize(static_cast<std::size_t>(stored_rows_), 0);
        }
        v[static_cast<std::size_t>(id)] = static_cast<T>(value);
    }
    std::uint32_t intern(std::string_view text);
    std::string_view interned(std::uint32_t index) const;
    void touch_rows(std::int32_t first, std::int32_t last);
    void touch_appearance();
    void touch_reset();
    void touch_position();
    void check_cell(std::int32_t row, std::int32_t col) const;
    // The interned cell style of data row id in column col (valid), or 0.
    std::uint32_t cell_style_of(std::int32_t id, std::int32_t col) const;
    // The display lists every data row in store order: not grouped, and not
    // sorted or moved away from it.
    bool in_store_order() const;
    // Adds count rows to the data store; returns the first new id.
    std::uint32_t new_ids(std::uint32_t count);
    // Removes data rows from the store (ids ascending) and renumbers the rest.
    void drop_ids(const std::vector<std::uint32_t>& ids);
    // Drops the data rows from id kept on when they are the last rows shown,
    // in store order (a fill that grew the grid past its rows); false else.
    bool truncate_ids(std::uint32_t kept);
    // Sorts order_ by the group levels, then by the columns' sort orders.
    void sort_all();
    // Builds the group rows and the display list from order_ (no sorting).
    void rebuild_display();
    void build_level(std::int32_t level, std::uint32_t first, std::uint32_t last,
                     const std::string& path, bool collapsed,
                     const std::unordered_map<std::string, bool>& expanded);
    void compute_results(group_row& g);
    std::string standard_text(const group_row& g) const;
    std::string formula_text(const group_row& g, const std::string& formula) const;

    grid_observer* observer_ = nullptr;
    const grid_measurer* measurer_ = nullptr;
    std::uint64_t rows_revision_ = 0;
    bool redraw_ = true;
    bool pending_reset_ = false;
    // While drawing is off: the rows the view knew (-1 when drawing is on),
    // whether rows were added at the end, the range of its rows changed.
    std::int32_t rows_at_off_ = -1;
    bool pending_append_ = false;
    std::int32_t pending_first_ = 0, pending_last_ = -1;
    void note_rows_appended();

    std::vector<grid_column> columns_;  // [0] is the row-header column
    std::vector<text_column> cells_;    // [c-1] holds column c
    std::int32_t stored_rows_ = 0;      // rows in the data store
    // Row identities (row_uid): per data id, ascending. Made only once rows
    // have gone from the middle of the store; until then the row of data id
    // i has uid_base_ + i. next_uid_ is the next identity to give,
    // uid_handed_ one past the highest one row_uid has handed out.
    std::vector<std::uint64_t> uids_;
    std::uint64_t uid_base_ = 1, next_uid_ = 1;
    mutable std::uint64_t uid_handed_ = 1;
    std::uint64_t uid_of_id(std::int32_t id) const;
    // The data id of an identity, -1 when no row has it.
    std::int32_t id_of_uid(std::uint64_t uid) const;
    void make_uids();
    // The identities after the rows 0..kept-1 of the store go.
    void drop_tail_uids(std::uint32_t kept);
    std::vector<std::uint32_t> order_;       // data ids in display order
    std::vector<std::uint8_t> flags_;        // per data id
    std::vector<std::uint32_t> keys_;        // per data id, interned (lazy)
    std::vector<std::uint32_t> row_styles_;  // per data id, interned (lazy)
    std::vector<std::uint16_t> heights_;     // per data id (lazy)
    text_column tags_;                       // per data id (lazy)
    // [c-1]: per data id, interned (lazy per column: a list styles a whole
    // column as a rule, and a column with one styled cell costs 4 bytes a row)
    std::vector<std::vector<std::uint32_t>> cell_styles_;
    std::unordered_set<std::uint64_t> read_only_cells_;
    std::unordered_set<std::uint64_t> null_cells_;
    std::unordered_map<std::uint64_t, std::string> cell_tags_;  // lazy
    std::unordered_map<std::uint64_t, std::string> whole_values_;
    // One past the highest data id that was given a NULL mark or a whole
    // value: the rows past it have none. Rows only ever take the next new
    // id or a lower one, so the mark stays above every id that has one; a
    // row filled anew past it has nothing to clear.
    std::uint32_t marked_ids_ = 0;
    // The data id may have a NULL mark or a whole value.
    bool holds_marks(std::int32_t id) const {
        return static_cast<std::uint32_t>(id) < marked_ids_ &&
               (!null_cells_.empty() || !whole_values_.empty());
    }
    // [c-1]: per data id, the value's own SQL type (lazy per column, as
    // the cell styles: only a column of values typed one by one has them)
    std::vector<std::vector<std::int16_t>> value_types_;
    std::vector<std::string> pool_;
    std::unordered_map<std::string, std::uint32_t> pool_index_;

    std::vector<std::pair<std::string, grid_style>> styles_;
    grid_appearance look_;

    std::int32_t current_row_ = 0, current_col_ = 0, top_row_ = 1, left_col_ = 1;
    std::vector<grid_range> selection_;

    typed_key_fn typed_key_;
    std::vector<filter_condition> conditions_;
    bool filter_applied_ = false;

    std::vector<group_level> groups_;
    bool grouped_ = false;          // display_ holds the grouped rows
    bool regroup_pending_ = false;  // rows were added to a grouped grid
    std::vector<group_row> group_rows_;
    std::vector<std::uint32_t> display_;  // when grouped: entries in display order
};

template <typename F>
void grid_model::for_each_cell(std::int32_t col, F&& f, std::int32_t first_row,
                               std::int32_t last_row) const {
    if (col < 1 || col > col_count()) return;
    if (last_row < 0 || last_row > row_count()) last_row = row_count();
    first_row = std::max(first_row, 1);
    if (first_row > last_row) return;
    const text_column& cells = cells_[static_cast<std::size_t>(col - 1)];
    if (in_store_order()) {
        cells.for_each(static_cast<std::size_t>(first_row - 1), static_cast<std::size_t>(last_row),
                       [&f](std::size_t id, std::string_view text) {
                           f(static_cast<std::int32_t>(id) + 1, text);
                       });
        return;
    }
    for (std::int32_t row = first_row; row <= last_row; ++row)
        if (const std::int32_t id = id_of(row); id >= 0)
            f(row, cells.get(static_cast<std::size_t>(id)));
}

}  // namespace vyx::platform
