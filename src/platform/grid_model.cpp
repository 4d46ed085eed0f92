/*
 * Stores a grid's rows, cells, styles and position apart from the view that draws them. Each
 * stored row has an id, its index in the per-column and per-row arrays; order_ lists the ids in
 * row order, and while grouped display_ takes its place with header and footer entries mixed in.
 * Methods take rows counted from 1 and go through id_of() to reach the data. Changes reach
 * observer_ through the touch functions, or are gathered while redraw is off and told by
 * set_redraw(true). Removing rows renumbers ids, so everything indexed or keyed by id must be
 * changed together.
 */
#include "platform/grid_model.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "platform/grid_group_row.h"
#include "platform/grid_value.h"

namespace vyx::platform {
namespace {

// Packs the id above the low 16 bits, which hold the column: id 3, column 2 gives 3 * 65536 + 2 =
// 196610. Other methods take keys apart with the same shift and mask, and remove_column() steps a
// key down by 1 to reach the column before, so the layout must change in all of them at once.
std::uint64_t cell_key(std::uint32_t id, std::int32_t col) {
    return (static_cast<std::uint64_t>(id) << 16) | static_cast<std::uint16_t>(col);
}

// Rebuilds a set or map keyed by cell: fn gives the new key, or nothing to
// drop the entry.
template <typename Container, typename Fn>
void rekey(Container& container, Fn fn) {
    // Keys inside a set or map cannot be changed in place, so the entries move to a new container.
    // Should fn give one key twice, the first entry would stay; the mappings used here are one to
    // one.
    Container kept;
    for (const auto& e : container) {
        // Map entries have a first member, whereas the entries of a set are the keys themselves.
        if constexpr (requires { e.first; }) {
            if (auto k = fn(e.first)) kept.emplace(*k, e.second);
        } else {
            if (auto k = fn(e)) kept.insert(*k);
        }
    }
    container.swap(kept);
}

// Folds only the letters A to Z, by adding 32 ('A' is 65, 'a' is 97). Other bytes must match
// exactly, so accented letters differ by case.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// Lays o over this style: what o sets wins, the rest stays. General alignment and a size of 0
// count as not set, so a later layer cannot bring general alignment back once an earlier one has
// chosen another.
void grid_style::merge_from(const grid_style& o) {
    if (o.back.is_set()) back = o.back;
    if (o.fore.is_set()) fore = o.fore;
    if (!o.font.name.empty()) font.name = o.font.name;
    if (o.font.size > 0) font.size = o.font.size;
    if (o.font.bold) font.bold = o.font.bold;
    if (o.font.italic) font.italic = o.font.italic;
    if (o.font.strikethrough) font.strikethrough = o.font.strikethrough;
    if (o.alignment != align::general) alignment = o.alignment;
    // Tests whether a format is present, not whether it has text: an empty one replaces the format
    // beneath and so switches it off.
    if (o.format) format = o.format;
    if (!o.picture.empty()) picture = o.picture;
}

grid_model::grid_model() {
    // Element 0 stays for the life of the grid, so data columns count from 1 and 0 is free to mean
    // "no column" in find_column().
    columns_.resize(1);  // the row-header column
    columns_[0].width = 600;
    // Index 0 is the empty text. The per-row arrays can therefore be filled with zeros to mean no
    // key and no style.
    pool_.push_back("");
    pool_index_.emplace("", 0);
    edit_style(style_name::normal);
}

// Defined here, where group_row is a complete type, which destroying the group rows needs.
grid_model::~grid_model() = default;

// ---- Notifications ----

void grid_model::set_redraw(bool on) {
    if (!on && redraw_) {
        // From here rows added at the end and cells changed are collected
        // and told to the view as such when drawing resumes.
        rows_at_off_ = row_count();
        pending_append_ = false;
        // First 0 and last -1 is the empty range; touch_rows() sees last below first and starts a
        // new one.
        pending_first_ = 0;
        pending_last_ = -1;
    }
    redraw_ = on;
    if (!on) return;
    // Regrouping put off during the fill is done before the view is told anything, so the notices
    // below describe the final rows.
    if (regroup_pending_) refresh_groups();
    const std::int32_t known = rows_at_off_;
    // -1 says that no row count was noted. A second call with true then stops at the test below
    // instead of telling the same changes twice.
    rows_at_off_ = -1;
    // A reset makes the view read everything again, so the narrower notices are dropped with it.
    if (pending_reset_) {
        pending_reset_ = false;
        if (observer_) observer_->grid_reset();
        return;
    }
    // With 10 rows known at the start and 15 now, the view is told of 5 rows inserted at row 11.
    // Changed cells are told just for the rows it knew, as the new ones are read anyway.
    if (!observer_ || known < 0) return;
    if (pending_append_ && row_count() > known)
        observer_->grid_rows_inserted(known + 1, row_count() - known);
    if (pending_last_ >= pending_first_)
        observer_->grid_cells_changed(pending_first_, std::min(pending_last_, known));
}

void grid_model::note_rows_appended() {
    // The short notice needs a noted row count and a plain list. In a grouped grid a new row may
    // end up anywhere, so a reset is asked for instead.
    if (rows_at_off_ < 0 || grouped_)
        pending_reset_ = true;
    else
        pending_append_ = true;
}

void grid_model::refresh() {
    touch_reset();
}

void grid_model::touch_reset() {
    // Counted up even while redraw is off, because the revision follows the data and not what the
    // view has been told.
    ++rows_revision_;
    if (!redraw_) {
        pending_reset_ = true;
        return;
    }
    if (observer_) observer_->grid_reset();
}

// While redraw is off, changes grow into one span and not a list: rows 5 and 90 are later told as
// 5 to 90. With 100 rows known, a change to row 250 adds nothing.
void grid_model::touch_rows(std::int32_t first, std::int32_t last) {
    if (!redraw_) {
        if (rows_at_off_ < 0 || grouped_) {
            pending_reset_ = true;
        } else if (first <= rows_at_off_) {
            // Rows past those the view knows come with the rows added.
            pending_first_ =
                pending_last_ < pending_first_ ? first : std::min(pending_first_, first);
            pending_last_ = std::max(pending_last_, std::min(last, rows_at_off_));
        }
        return;
    }
    if (observer_) observer_->grid_cells_changed(first, last);
}

void grid_model::touch_appearance() {
    // No separate note is kept for appearance or position changes while redraw is off; either one
    // costs a full reset when it resumes.
    if (!redraw_) {
        pending_reset_ = true;
        return;
    }
    if (observer_) observer_->grid_appearance_changed();
}

void grid_model::touch_position() {
    if (!redraw_) {
        pending_reset_ = true;
        return;
    }
    if (observer_) observer_->grid_position_changed();
}

// ---- Interned texts ----

std::uint32_t grid_model::intern(std::string_view text) {
    // A grid holds a few styles and row keys as a rule, which a fill sets
    // for every row: those are found without making a key string.
    constexpr std::size_t looked_through = 16;
    // The index of a text must stay the same once a row holds it, so a known text always returns
    // the index it got first.
    for (std::size_t i = 0; i < pool_.size() && i < looked_through; ++i)
        if (pool_[i] == text) return static_cast<std::uint32_t>(i);
    // A pool of 16 texts or fewer has just been searched in full, so the map is asked only for
    // larger ones.
    if (pool_.size() > looked_through) {
        auto it = pool_index_.find(std::string(text));
        if (it != pool_index_.end()) return it->second;
    }
    auto index = static_cast<std::uint32_t>(pool_.size());
    pool_.emplace_back(text);
    pool_index_.emplace(std::string(text), index);
    return index;
}

std::string_view grid_model::interned(std::uint32_t index) const {
    // Gives a view of the pooled string, not a copy. An index past the end gives an empty view.
    return index < pool_.size() ? std::string_view(pool_[index]) : std::string_view();
}

// ---- Columns ----

void grid_model::set_col_count(std::int32_t n) {
    // Columns are added and removed at the right end by index, whatever their position on screen.
    // The ones added have an empty key, which find_column() does not look for.
    if (n < 0) n = 0;
    while (col_count() < n) add_column("", "");
    while (col_count() > n) remove_column(col_count());
}

void grid_model::remove_all_columns() {
    // Only the row header stays. The stored rows and their ids remain, while everything held per
    // cell goes with the columns that its arrays and keys refer to.
    columns_.resize(1);
    cells_.clear();
    cell_styles_.clear();
    value_types_.clear();
    read_only_cells_.clear();
    null_cells_.clear();
    cell_tags_.clear();
    whole_values_.clear();
    current_col_ = 0;
    left_col_ = 1;
    selection_.clear();
    touch_reset();
}

std::int32_t grid_model::add_column(const std::string& key, const std::string& caption) {
    grid_column c;
    c.key = key;
    c.caption = caption;
    std::int32_t last = 0;
    for (std::size_t i = 1; i < columns_.size(); ++i) last = std::max(last, columns_[i].position);
    // One past the largest position, so positions 1, 2 and 7 are followed by 8 and the column
    // shows last in its frozen or unfrozen part.
    c.position = last + 1;
    columns_.push_back(std::move(c));
    cells_.emplace_back();
    // Cells are read by row id without a further check, so the new column needs room for every
    // stored row at once.
    cells_.back().resize(static_cast<std::size_t>(stored_rows_));
    // These two start as empty arrays, which stand for 0 in every row and cost nothing until a
    // value is set. The outer entry is still needed, since the lists run parallel to cells_.
    cell_styles_.emplace_back();
    value_types_.emplace_back();
    touch_reset();
    return col_count();
}

void grid_model::remove_column(std::int32_t col) {
    if (col < 1 || col > col_count()) throw std::out_of_range("grid column " + std::to_string(col));
    // columns_ has the row header in front, so it is indexed by col; the parallel lists have no
    // such element and use col - 1.
    columns_.erase(columns_.begin() + col);
    cells_.erase(cells_.begin() + (col - 1));
    cell_styles_.erase(cell_styles_.begin() + (col - 1));
    value_types_.erase(value_types_.begin() + (col - 1));
    // Removing column 2 drops its keys and turns those of column 3 into column 2. The column sits
    // in the low bits and is above 1 here, so subtracting 1 leaves the row id untouched.
    auto shift = [col](std::uint64_t key) -> std::optional<std::uint64_t> {
        auto c = static_cast<std::int32_t>(key & 0xffff);
        if (c == col) return std::nullopt;
        return c > col ? key - 1 : key;
    };
    rekey(read_only_cells_, shift);
    rekey(null_cells_, shift);
    rekey(cell_tags_, shift);
    rekey(whole_values_, shift);
    // Closes the gap that the removed column left in the positions.
    normalise_positions();
    if (current_col_ > col_count()) current_col_ = col_count();
    touch_reset();
}

const grid_column& grid_model::column(std::int32_t col) const {
    // Column 0 is allowed, since the row header has settings too; check_cell() refuses it because
    // it has no cells.
    if (col < 0 || col > col_count()) throw std::out_of_range("grid column " + std::to_string(col));
    return columns_[static_cast<std::size_t>(col)];
}

// Gives out a reference into columns_, so do not hold it while columns are added or removed.
// Merely asking for it tells the view of a change; use column() for reading.
grid_column& grid_model::edit_column(std::int32_t col) {
    if (col < 0 || col > col_count()) throw std::out_of_range("grid column " + std::to_string(col));
    touch_appearance();
    return columns_[static_cast<std::size_t>(col)];
}

// Returns 0 for an empty or unknown key. Unlike style names, keys are compared with case, and the
// first of several equal keys wins.
std::int32_t grid_model::find_column(std::string_view key) const {
    if (key.empty()) return 0;
    for (std::size_t i = 1; i < columns_.size(); ++i)
        if (columns_[i].key == key) return static_cast<std::int32_t>(i);
    return 0;
}

std::vector<std::int32_t> grid_model::display_columns() const {
    std::vector<std::int32_t> cols;
    for (std::int32_t c = 1; c <= col_count(); ++c)
        if (!columns_[static_cast<std::size_t>(c)].hidden) cols.push_back(c);
    // Frozen columns come first, then the rest, each part by position. With positions 1, 2, 3 and
    // column 3 frozen the result is 3, 1, 2. The sort is stable, so equal positions fall back to
    // index order.
    std::stable_sort(cols.begin(), cols.end(), [this](std::int32_t a, std::int32_t b) {
        const auto& x = columns_[static_cast<std::size_t>(a)];
        const auto& y = columns_[static_cast<std::size_t>(b)];
        if (x.frozen != y.frozen) return x.frozen;
        return x.position < y.position;
    });
    return cols;
}

// Renumbers the positions from 1 without gaps while keeping their order: 1, 4, 4 becomes 1, 2, 3.
// Hidden columns are counted too, so they return to their place when shown.
void grid_model::normalise_positions() {
    std::vector<std::int32_t> cols;
    for (std::int32_t c = 1; c <= col_count(); ++c) cols.push_back(c);
    std::stable_sort(cols.begin(), cols.end(), [this](std::int32_t a, std::int32_t b) {
        return columns_[static_cast<std::size_t>(a)].position <
               columns_[static_cast<std::size_t>(b)].position;
    });
    for (std::size_t i = 0; i < cols.size(); ++i)
        columns_[static_cast<std::size_t>(cols[i])].position = static_cast<std::int32_t>(i + 1);
    touch_appearance();
}

// ---- Rows ----

std::int32_t grid_model::row_count() const {
    // While grouped this includes the header and footer rows; data_row_count() is the one that
    // set_row_count() measures against.
    return static_cast<std::int32_t>(grouped_ ? display_.size() : order_.size());
}

// Does not check the row, so callers must do so first. The result is a row id or, with group_bit
// set, a place in group_rows_.
std::uint32_t grid_model::entry(std::int32_t row) const {
    return grouped_ ? display_[static_cast<std::size_t>(row - 1)]
                    : order_[static_cast<std::size_t>(row - 1)];
}

// -1 covers both a row out of range and a group row. Readers that should not throw rely on this;
// writers use writable_id() or check_cell(), which throw for a bad row and leave -1 to mean a
// group row.
std::int32_t grid_model::id_of(std::int32_t row) const {
    if (!valid_row(row)) return -1;
    std::uint32_t e = entry(row);
    return (e & group_bit) ? -1 : static_cast<std::int32_t>(e);
}

std::int32_t grid_model::writable_id(std::int32_t row) const {
    if (!valid_row(row)) throw std::out_of_range("grid row " + std::to_string(row));
    return id_of(row);
}

// True when row and id differ just by the 1 that rows start from, for the whole grid. It takes a
// scan of all rows.
bool grid_model::in_store_order() const {
    if (grouped_ || order_.size() != static_cast<std::size_t>(stored_rows_)) return false;
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (order_[i] != i) return false;
    return true;
}

std::uint32_t grid_model::cell_style_of(std::int32_t id, std::int32_t col) const {
    const auto& v = cell_styles_[static_cast<std::size_t>(col - 1)];
    // An empty array means that no cell of the column has a style, and index 0 is the empty name.
    return v.empty() ? 0 : v[static_cast<std::size_t>(id)];
}

void grid_model::check_cell(std::int32_t row, std::int32_t col) const {
    if (!valid_row(row)) throw std::out_of_range("grid row " + std::to_string(row));
    if (col < 1 || col > col_count()) throw std::out_of_range("grid column " + std::to_string(col));
}

// As long as the identities run without gaps they follow from the id and take no memory. Only when
// that rule breaks does make_uids() write them out in uids_.
std::uint64_t grid_model::uid_of_id(std::int32_t id) const {
    return uids_.empty() ? uid_base_ + static_cast<std::uint64_t>(id)
                         : uids_[static_cast<std::size_t>(id)];
}

std::int32_t grid_model::id_of_uid(std::uint64_t uid) const {
    if (uids_.empty())
        return uid >= uid_base_ && uid < uid_base_ + static_cast<std::uint64_t>(stored_rows_)
                   ? static_cast<std::int32_t>(uid - uid_base_)
                   : -1;
    // The binary search needs uids_ in rising order. That holds because new identities are
    // appended from next_uid_ and removal keeps the order of the rest.
    auto it = std::lower_bound(uids_.begin(), uids_.end(), uid);
    return it != uids_.end() && *it == uid ? static_cast<std::int32_t>(it - uids_.begin()) : -1;
}

void grid_model::make_uids() {
    // Writes out the identities that the rule gives now, so it must run before ids are renumbered
    // or added.
    uids_.resize(static_cast<std::size_t>(stored_rows_));
    std::iota(uids_.begin(), uids_.end(), uid_base_);
}

// Makes room for new rows at the end of the store and returns the first new id. The rows have no
// place in the grid until the caller adds their ids to order_, and to display_ while grouped.
std::uint32_t grid_model::new_ids(std::uint32_t count) {
    auto first = static_cast<std::uint32_t>(stored_rows_);
    // With no rows left, the short rule can start again from the next unused identity.
    if (stored_rows_ == 0) {
        uids_.clear();
        uid_base_ = next_uid_;
    } else if (uids_.empty() && next_uid_ != uid_base_ + first) {
        make_uids();  // the rows after these had identities that stay given
    }
    if (!uids_.empty())
        for (std::uint32_t i = 0; i < count; ++i) uids_.push_back(next_uid_ + i);
    next_uid_ += count;
    stored_rows_ += static_cast<std::int32_t>(count);
    auto n = static_cast<std::size_t>(stored_rows_);
    // Every array indexed by id grows together. The optional ones that are still empty stay so, as
    // empty means 0 for all rows.
    for (auto& c : cells_) c.resize(n);
    for (auto& v : cell_styles_)
        if (!v.empty()) v.resize(n, 0);
    for (auto& v : value_types_)
        if (!v.empty()) v.resize(n, 0);
    flags_.resize(n, 0);
    if (!keys_.empty()) keys_.resize(n, 0);
    if (!row_styles_.empty()) row_styles_.resize(n, 0);
    if (!heights_.empty()) heights_.resize(n, 0);
    if (tags_.size()) tags_.resize(n);
    return first;
}

// Called when the last rows go. If none of their identities was given out by row_uid(), next_uid_
// steps back: base 100 with 6 rows kept gives 106, and new rows follow without a written list.
// Otherwise it stays, and new_ids() sees the gap.
void grid_model::drop_tail_uids(std::uint32_t kept) {
    if (!uids_.empty())
        uids_.resize(kept);
    else if (uid_handed_ <= uid_base_ + kept)
        next_uid_ = uid_base_ + kept;  // nothing can hold the identities of the rows gone
}

// The quick way to cut rows off the end, without renumbering. It returns false before changing
// anything when the grid is grouped, nothing is to go, or the last rows shown are not the last
// ones stored; the caller then takes the general way.
bool grid_model::truncate_ids(std::uint32_t kept) {
    const auto stored = static_cast<std::uint32_t>(stored_rows_);
    if (grouped_ || kept >= stored || order_.size() != stored) return false;
    // Only the tail has to be in place. The rows before it may be sorted among themselves, as
    // their ids do not change.
    for (std::uint32_t i = kept; i < stored; ++i)
        if (order_[i] != i) return false;
    for (auto& c : cells_) c.resize(kept);
    if (tags_.size()) tags_.resize(kept);
    for (auto* v : {&keys_, &row_styles_})
        if (!v->empty()) v->resize(kept);
    for (auto& v : cell_styles_)
        if (!v.empty()) v.resize(kept);
    for (auto& v : value_types_)
        if (!v.empty()) v.resize(kept);
    flags_.resize(kept);
    if (!heights_.empty()) heights_.resize(kept);
    drop_tail_uids(kept);
    // The cells of the rows kept keep their keys: only the others go.
    const auto gone = [kept](std::uint64_t key) { return (key >> 16) >= kept; };
    std::erase_if(read_only_cells_, gone);
    std::erase_if(null_cells_, gone);
    std::erase_if(cell_tags_, [&gone](const auto& e) { return gone(e.first); });
    std::erase_if(whole_values_, [&gone](const auto& e) { return gone(e.first); });
    order_.resize(kept);
    stored_rows_ = static_cast<std::int32_t>(kept);
    return true;
}

// Removes stored rows and closes the gaps. From 5 rows, dropping 1 and 3 keeps 0, 2, 4, which
// become 0, 1, 2. The ids must be valid and distinct. display_ is not touched, so a grouped grid
// needs rebuild_display() afterwards.
void grid_model::drop_ids(const std::vector<std::uint32_t>& ids) {
    if (ids.empty()) return;
    auto stored = static_cast<std::uint32_t>(stored_rows_);
    std::vector<std::uint32_t> remap(stored, 0);
    std::vector<std::uint8_t> gone(stored, 0);
    for (std::uint32_t id : ids) gone[id] = 1;
    std::vector<std::uint32_t> keep;
    keep.reserve(stored - ids.size());
    for (std::uint32_t id = 0; id < stored; ++id) {
        remap[id] = static_cast<std::uint32_t>(keep.size());
        if (!gone[id]) keep.push_back(id);
    }
    auto kept = static_cast<std::size_t>(keep.size());
    // The kept ids rise, so if the last one equals their count less 1 they are exactly 0, 1, 2 and
    // so on. Only the end is cut then, and no value has to move.
    bool tail_only = keep.empty() || keep.back() == kept - 1;
    auto compact = [&](auto& v) {
        if (v.empty()) return;
        if (!tail_only)
            for (std::size_t i = 0; i < kept; ++i) v[i] = v[keep[i]];
        v.resize(kept);
    };
    for (auto& c : cells_) {
        if (tail_only)
            c.resize(kept);
        else
            c.reorder(keep);
    }
    if (tags_.size()) {
        if (tail_only)
            tags_.resize(kept);
        else
            tags_.reorder(keep);
    }
    // Removing from the middle breaks the rule of base plus id, so the identities are written out
    // first, while stored_rows_ still has the old count. compact() then drops those of the rows
    // that went.
    if (tail_only)
        drop_tail_uids(static_cast<std::uint32_t>(kept));
    else if (uids_.empty())
        make_uids();
    compact(uids_);
    compact(flags_);
    compact(keys_);
    compact(row_styles_);
    compact(heights_);
    for (auto& v : cell_styles_) compact(v);
    for (auto& v : value_types_) compact(v);
    // Keys contain the row id, so the per-cell sets and maps must follow the renumbering, or marks
    // would turn up on other rows.
    auto move_cell = [&](std::uint64_t key) -> std::optional<std::uint64_t> {
        auto id = static_cast<std::uint32_t>(key >> 16);
        if (id >= stored || gone[id]) return std::nullopt;
        return cell_key(remap[id], static_cast<std::int32_t>(key & 0xffff));
    };
    rekey(read_only_cells_, move_cell);
    rekey(null_cells_, move_cell);
    rekey(cell_tags_, move_cell);
    rekey(whole_values_, move_cell);
    std::vector<std::uint32_t> order;
    order.reserve(kept);
    // Keeps the rows in their present sequence and only swaps the old ids for the new.
    for (std::uint32_t id : order_)
        if (!gone[id]) order.push_back(remap[id]);
    order_.swap(order);
    stored_rows_ = static_cast<std::int32_t>(kept);
}

void grid_model::set_row_count(std::int32_t n) {
    if (n < 0) n = 0;
    // n counts data rows; header and footer rows are left out, unlike in row_count().
    std::int32_t have = data_row_count();
    if (n != have) ++rows_revision_;
    if (n > have) {
        const std::uint32_t first = new_ids(static_cast<std::uint32_t>(n - have));
        const auto end = static_cast<std::uint32_t>(stored_rows_);
        order_.resize(order_.size() + (end - first));
        std::iota(order_.end() - (end - first), order_.end(), first);
        // Until the next regrouping the new rows stand below everything, so that they can be
        // reached by row number straight away.
        if (grouped_)
            for (auto id = first; id < end; ++id) display_.push_back(id);
        if (grouped_) {
            regroup_pending_ = true;
            touch_reset();
        } else if (redraw_ && observer_) {
            observer_->grid_rows_inserted(have + 1, n - have);
        } else if (!redraw_) {
            note_rows_appended();
        }
        return;
    }
    if (n == have) return;
    std::int32_t rows_before = row_count();
    // Tried first, as it avoids the renumbering in drop_ids(). It covers a grid whose last rows
    // are also the last stored.
    if (truncate_ids(static_cast<std::uint32_t>(n))) {
        if (redraw_ && observer_)
            observer_->grid_rows_removed(n + 1, rows_before - n);
        else
            pending_reset_ = pending_reset_ || !redraw_;
        if (current_row_ > row_count()) current_row_ = row_count();
        return;
    }
    // Drop the data rows at the end of the display.
    std::vector<std::uint32_t> ids;
    // Walks up from the bottom and passes over group rows, whose id is -1. Going from 10 data rows
    // to 7, it stops once 3 ids are collected, however many footers lie between.
    for (std::int32_t row = row_count();
         row >= 1 && data_row_count() - static_cast<std::int32_t>(ids.size()) > n; --row) {
        std::int32_t id = id_of(row);
        if (id >= 0) ids.push_back(static_cast<std::uint32_t>(id));
    }
    std::sort(ids.begin(), ids.end());
    drop_ids(ids);
    if (grouped_) {
        // The old display_ still holds ids from before the renumbering, so it must be made anew
        // before row_count() is used below.
        rebuild_display();
        touch_reset();
    } else if (redraw_ && observer_) {
        observer_->grid_rows_removed(n + 1, rows_before - n);
    } else {
        pending_reset_ = pending_reset_ || !redraw_;
    }
    if (current_row_ > row_count()) current_row_ = row_count();
}

std::int32_t grid_model::add_row() {
    ++rows_revision_;
    std::uint32_t id = new_ids(1);
    order_.push_back(id);
    if (grouped_) {
        display_.push_back(id);
        regroup_pending_ = true;
        touch_reset();
    } else if (redraw_ && observer_) {
        observer_->grid_rows_inserted(row_count(), 1);
    } else if (!redraw_) {
        note_rows_appended();
    }
    // The new row is last in either list, so the count is also its row number. While grouped that
    // holds until the rows are regrouped.
    return row_count();
}

void grid_model::insert_rows(std::int32_t before_row, std::int32_t count) {
    ++rows_revision_;
    if (count <= 0) return;
    // One past the last row is allowed and means adding at the end.
    if (before_row < 1 || before_row > row_count() + 1)
        throw std::out_of_range("grid row " + std::to_string(before_row));
    // New rows are always stored last; only the order lists decide where they show. Inserting one
    // row before row 2 of 3 gives id 3 and the order 0, 3, 1, 2.
    std::uint32_t first = new_ids(static_cast<std::uint32_t>(count));
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(count); ++i) ids.push_back(first + i);
    if (grouped_) {
        // Added at the end of order_, because group rows refer to ranges of it that an insertion
        // in the middle would shift. Only display_ gets the place asked for.
        order_.insert(order_.end(), ids.begin(), ids.end());
        display_.insert(display_.begin() + (before_row - 1), ids.begin(), ids.end());
        regroup_pending_ = true;
        touch_reset();
        return;
    }
    order_.insert(order_.begin() + (before_row - 1), ids.begin(), ids.end());
    if (redraw_ && observer_)
        observer_->grid_rows_inserted(before_row, count);
    else if (!redraw_)
        pending_reset_ = true;
}

void grid_model::remove_rows(std::int32_t first_row, std::int32_t count) {
    ++rows_revision_;
    if (count <= 0) return;
    if (first_row < 1 || first_row + count - 1 > row_count())
        throw std::out_of_range("grid row " + std::to_string(first_row));
    std::vector<std::uint32_t> ids;
    for (std::int32_t row = first_row; row < first_row + count; ++row) {
        std::int32_t id = id_of(row);
        // Group rows in the range are passed over: removing a header row does not remove the rows
        // under it.
        if (id >= 0) ids.push_back(static_cast<std::uint32_t>(id));
    }
    std::sort(ids.begin(), ids.end());
    drop_ids(ids);
    if (grouped_) {
        rebuild_display();
        touch_reset();
    } else if (redraw_ && observer_) {
        observer_->grid_rows_removed(first_row, count);
    } else if (!redraw_) {
        pending_reset_ = true;
    }
    if (current_row_ > row_count()) current_row_ = row_count();
}

// Changes order_ alone, so ids and cell data stay where they are. A grouped grid is left as it is,
// as its row numbers are not places in order_.
void grid_model::move_row(std::int32_t from_row, std::int32_t to_row) {
    if (grouped_ || from_row == to_row) return;
    if (!valid_row(from_row) || !valid_row(to_row))
        throw std::out_of_range("grid row " +
                                std::to_string(!valid_row(from_row) ? from_row : to_row));
    std::uint32_t id = order_[static_cast<std::size_t>(from_row - 1)];
    order_.erase(order_.begin() + (from_row - 1));
    // to_row is the final place, counted after the row was taken out: moving row 1 of A B C D to 3
    // gives B C A D.
    order_.insert(order_.begin() + (to_row - 1), id);
    touch_reset();
}

row_type grid_model::type_of_row(std::int32_t row) const {
    if (!valid_row(row)) throw std::out_of_range("grid row " + std::to_string(row));
    std::uint32_t e = entry(row);
    if (!(e & group_bit)) return row_type::data;
    return (e & footer_bit) ? row_type::group_footer : row_type::group_header;
}

bool grid_model::row_hidden(std::int32_t row) const {
    std::int32_t id = writable_id(row);
    if (id < 0) return false;
    // Covers rows hidden directly or by a filter, but not those inside a collapsed group;
    // row_visible() takes those into account.
    return (flags_[static_cast<std::size_t>(id)] & (flag_hidden | flag_filtered_out)) != 0;
}

void grid_model::set_row_hidden(std::int32_t row, bool hidden) {
    std::int32_t id = writable_id(row);
    if (id < 0) return;
    auto& f = flags_[static_cast<std::size_t>(id)];
    std::uint8_t was = f;
    if (hidden)
        f |= flag_hidden;
    else
        f &= static_cast<std::uint8_t>(~(flag_hidden | flag_filtered_out));
    if (f != was) touch_reset();
}

bool grid_model::row_visible(std::int32_t row) const {
    if (!valid_row(row)) throw std::out_of_range("grid row " + std::to_string(row));
    std::uint32_t e = entry(row);
    if (e & group_bit) {
        // Without its two marker bits the entry is an index into group_rows_.
        const group_row& g = group_rows_[e & ~(group_bit | footer_bit)];
        if (g.inside_collapsed) return false;
        // A collapsed group still shows its header, so that it can be opened again, but not its
        // footer. Inside a collapsed outer group both are gone.
        return !(e & footer_bit) || g.expanded;
    }
    return (flags_[e] & (flag_hidden | flag_filtered_out | flag_collapsed)) == 0;
}

bool grid_model::row_filter_marked(std::int32_t row) const {
    std::int32_t id = id_of(row);
    return id >= 0 && (flags_[static_cast<std::size_t>(id)] & flag_filter_mark);
}

std::string_view grid_model::row_key(std::int32_t row) const {
    std::int32_t id = id_of(row);
    if (id < 0 || keys_.empty()) return {};
    return interned(keys_[static_cast<std::size_t>(id)]);
}

void grid_model::set_row_key(std::int32_t row, std::string_view key) {
    std::int32_t id = writable_id(row);
    // The empty key is stored as 0 without a look at the pool, the same value as a row that never
    // had a key.
    if (id >= 0) set_lazy(keys_, id, key.empty() ? 0 : intern(key));
}

std::string_view grid_model::row_tag(std::int32_t row) const {
    std::int32_t id = id_of(row);
    if (id < 0) return {};
    return tags_.get(static_cast<std::size_t>(id));
}

void grid_model::set_row_tag(std::int32_t row, std::string_view tag) {
    std::int32_t id = writable_id(row);
    // Tag storage is made with the first tag that has text, so clearing tags in a grid without
    // them allocates nothing.
    if (id < 0 || (tag.empty() && !tags_.size())) return;
    if (!tags_.size()) tags_.resize(static_cast<std::size_t>(stored_rows_));
    tags_.set(static_cast<std::size_t>(id), tag);
}

std::string_view grid_model::row_style(std::int32_t row) const {
    std::int32_t id = id_of(row);
    if (id < 0 || row_styles_.empty()) return {};
    return interned(row_styles_[static_cast<std::size_t>(id)]);
}

void grid_model::set_row_style(std::int32_t row, std::string_view style) {
    std::int32_t id = writable_id(row);
    if (id < 0) return;
    set_lazy(row_styles_, id, style.empty() ? 0 : intern(style));
    touch_rows(row, row);
}

twips grid_model::row_height(std::int32_t row) const {
    std::int32_t id = id_of(row);
    // 0 means that the row has no height of its own.
    if (id < 0 || heights_.empty()) return 0;
    return heights_[static_cast<std::size_t>(id)];
}

void grid_model::set_row_height(std::int32_t row, twips height) {
    std::int32_t id = writable_id(row);
    if (id < 0) return;
    // Heights are kept in 16 bits, so they are clamped first: 70000 is stored as 65535 and a
    // negative height as 0. A bare cast would wrap round.
    set_lazy(heights_, id, static_cast<std::uint16_t>(std::clamp(height, 0, 65535)));
    touch_rows(row, row);
}

std::int32_t grid_model::find_row(std::string_view key) const {
    for (std::int32_t row = 1; row <= row_count(); ++row)
        if (id_of(row) >= 0 && row_key(row) == key) return row;
    return 0;
}

std::int32_t grid_model::data_id(std::int32_t row) const {
    // The id holds only until rows are removed, as that renumbers the ones after; row_uid() gives
    // an identity that lasts.
    return id_of(row);
}

std::int32_t grid_model::row_of_data_id(std::int32_t id) const {
    const auto& list = grouped_ ? display_ : order_;
    // Rows in the order they were added (not sorted or grouped) stand at
    // their own place: found without a scan, so that a walk over every
    // stored row (a compare, a save) is not quadratic.
    const auto at = static_cast<std::size_t>(id);
    if (!grouped_ && id >= 0 && at < list.size() && list[at] == static_cast<std::uint32_t>(id))
        return id + 1;
    // Group entries carry group_bit and so do not match a row id.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == static_cast<std::uint32_t>(id)) return static_cast<std::int32_t>(i + 1);
    return 0;
}

std::uint64_t grid_model::row_uid(std::int32_t row) const {
    const std::int32_t id = id_of(row);
    if (id < 0) return 0;
    const std::uint64_t uid = uid_of_id(id);
    // Notes that this identity is now known outside, so drop_tail_uids() will not give it to
    // another row. This is why a reading method changes a member.
    uid_handed_ = std::max(uid_handed_, uid + 1);
    return uid;
}

std::int32_t grid_model::row_of_uid(std::uint64_t uid) const {
    const std::int32_t id = id_of_uid(uid);
    if (id < 0) return 0;
    const auto at = static_cast<std::size_t>(id);
    // Tries the row's own place first, which is right for a grid that was never sorted and saves
    // the scan.
    if (!grouped_ && at < order_.size() && order_[at] == static_cast<std::uint32_t>(id))
        return id + 1;
    return row_of_data_id(id);
}

std::vector<std::int32_t> grid_model::data_row_ids() const {
    // Lists the ids in stored order, whatever the present sorting or grouping.
    std::vector<std::int32_t> ids(static_cast<std::size_t>(stored_rows_));
    for (std::int32_t i = 0; i < stored_rows_; ++i) ids[static_cast<std::size_t>(i)] = i;
    return ids;
}

// ---- Cells ----

std::string_view grid_model::cell(std::int32_t row, std::int32_t col) const {
    // A bad row or column throws, whereas a group row gives empty text. The view points into the
    // column's storage, so copy it before writing to the grid.
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) return {};
    return cells_[static_cast<std::size_t>(col - 1)].get(static_cast<std::size_t>(id));
}

void grid_model::set_cell(std::int32_t row, std::int32_t col, std::string_view text) {
    ++rows_revision_;
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) return;
    cells_[static_cast<std::size_t>(col - 1)].set(static_cast<std::size_t>(id), text);
    // The null mark, the whole value and the value type describe the old text and go with it.
    // Whoever sets them must do so after the text, as copy_cell() does.
    if (holds_marks(id)) {
        null_cells_.erase(cell_key(static_cast<std::uint32_t>(id), col));
        whole_values_.erase(cell_key(static_cast<std::uint32_t>(id), col));
    }
    if (auto& types = value_types_[static_cast<std::size_t>(col - 1)]; !types.empty())
        types[static_cast<std::size_t>(id)] = 0;
    touch_rows(row, row);
}

void grid_model::set_row_cells(std::int32_t row, const std::string_view* texts,
                               std::int32_t count) {
    ++rows_revision_;
    if (count < 1) return;
    // Columns 1 to count are written, so checking the last one covers them all.
    check_cell(row, count);
    const std::int32_t id = id_of(row);
    if (id < 0) return;
    const auto at = static_cast<std::size_t>(id);
    for (std::int32_t col = 1; col <= count; ++col)
        cells_[static_cast<std::size_t>(col - 1)].set(at, texts[col - 1]);
    if (holds_marks(id))
        for (std::int32_t col = 1; col <= count; ++col) {
            null_cells_.erase(cell_key(static_cast<std::uint32_t>(id), col));
            whole_values_.erase(cell_key(static_cast<std::uint32_t>(id), col));
        }
    for (std::int32_t col = 1; col <= count; ++col)
        if (auto& types = value_types_[static_cast<std::size_t>(col - 1)]; !types.empty())
            types[at] = 0;
    // One notice for the whole row, where a set_cell() for each column would send count of them.
    touch_rows(row, row);
}

bool grid_model::cell_null(std::int32_t row, std::int32_t col) const {
    std::int32_t id = id_of(row);
    // Out of range gives false here, whereas set_cell_null() throws.
    if (id < 0 || col < 1 || col > col_count() || null_cells_.empty()) return false;
    return null_cells_.count(cell_key(static_cast<std::uint32_t>(id), col)) != 0;
}

void grid_model::set_cell_null(std::int32_t row, std::int32_t col, bool null) {
    ++rows_revision_;
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) return;
    std::uint64_t key = cell_key(static_cast<std::uint32_t>(id), col);
    if (null) {
        null_cells_.insert(key);
        // Keeps one past the highest id that has been given a mark: marking id 7 makes it at least
        // 8. set_cell_whole_value() raises it in the same way.
        marked_ids_ = std::max(marked_ids_, static_cast<std::uint32_t>(id) + 1);
    } else if (holds_marks(id)) {
        null_cells_.erase(key);
    }
}

std::string_view grid_model::cell_by_id(std::int32_t id, std::int32_t col) const {
    // Goes by id and not by row, so sorting and grouping do not matter, and bad arguments give
    // empty text.
    if (id < 0 || id >= stored_rows_ || col < 1 || col > col_count()) return {};
    return cells_[static_cast<std::size_t>(col - 1)].get(static_cast<std::size_t>(id));
}

std::string grid_model::display_text(std::int32_t row, std::int32_t col) const {
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) {
        auto cols = display_columns();
        // A group row has one text for its whole width; it is given to the first column on screen,
        // and the others are empty.
        return !cols.empty() && cols.front() == col ? group_row_text(row) : std::string();
    }
    const grid_column& c = columns_[static_cast<std::size_t>(col)];
    std::string_view value =
        cells_[static_cast<std::size_t>(col - 1)].get(static_cast<std::size_t>(id));
    // A check box keeps its raw value, since a format could turn it into text that no longer tells
    // its state.
    if (c.kind == cell_kind::check_box) return std::string(value);
    // The first format found wins, from the closest to the most general: cell style, row style,
    // column, then the normal style. A style without a format is passed over, so a cell style that
    // sets just a colour keeps the column's format.
    const std::string* format = nullptr;
    if (const std::uint32_t cs = cell_style_of(id, col))
        if (const grid_style* s = style(interned(cs)); s && s->format) format = &*s->format;
    if (!format && !row_styles_.empty())
        if (const grid_style* s = style(interned(row_styles_[static_cast<std::size_t>(id)]));
            s && s->format)
            format = &*s->format;
    if (!format && c.style.format) format = &*c.style.format;
    if (!format)
        if (const grid_style* s = style(style_name::normal); s && s->format) format = &*s->format;
    return format ? format_value(value, *format) : std::string(value);
}

std::string_view grid_model::cell_style(std::int32_t row, std::int32_t col) const {
    std::int32_t id = id_of(row);
    if (id < 0) return {};
    if (col < 1 || col > col_count()) return {};
    return interned(cell_style_of(id, col));
}

void grid_model::set_cell_style(std::int32_t row, std::int32_t col, std::string_view style) {
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) return;
    // Only the name is stored, and it need not exist yet: readers look it up each time, so a later
    // change to the style shows in all cells that use it.
    set_lazy(cell_styles_[static_cast<std::size_t>(col - 1)], id,
             style.empty() ? 0 : intern(style));
    touch_rows(row, row);
}

std::string_view grid_model::cell_tag(std::int32_t row, std::int32_t col) const {
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0 || cell_tags_.empty()) return {};
    auto it = cell_tags_.find(cell_key(static_cast<std::uint32_t>(id), col));
    return it == cell_tags_.end() ? std::string_view() : std::string_view(it->second);
}

void grid_model::set_cell_tag(std::int32_t row, std::int32_t col, std::string_view tag) {
    check_cell(row, col);
    std::int32_t id = writable_id(row);
    if (id < 0) return;
    std::uint64_t key = cell_key(static_cast<std::uint32_t>(id), col);
    // An empty tag and no tag read the same, so the entry is removed rather than kept empty.
    if (tag.empty())
        cell_tags_.erase(key);
    else
        cell_tags_[key] = std::string(tag);
}

std::string_view grid_model::cell_whole_value(std::int32_t row, std::int32_t col) const {
    std::int32_t id = id_of(row);
    if (id < 0 || col < 1 || col > col_count() || whole_values_.empty()) return {};
    auto it = whole_values_.find(cell_key(static_cast<std::uint32_t>(id), col));
    return it == whole_values_.end() ? std::string_view() : std::string_view(it->second);
}

void grid_model::set_cell_whole_value(std::int32_t row, std::int32_t col, std::string_view value) {
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) return;
    std::uint64_t key = cell_key(static_cast<std::uint32_t>(id), col);
    if (value.empty()) {
        if (holds_marks(id)) whole_values_.erase(key);
    } else {
        whole_values_[key] = std::string(value);
        marked_ids_ = std::max(marked_ids_, static_cast<std::uint32_t>(id) + 1);
    }
}

std::int16_t grid_model::cell_value_type(std::int32_t row, std::int32_t col) const {
    std::int32_t id = id_of(row);
    if (id < 0 || col < 1 || col > col_count()) return 0;
    const auto& v = value_types_[static_cast<std::size_t>(col - 1)];
    return v.empty() ? std::int16_t{0} : v[static_cast<std::size_t>(id)];
}

void grid_model::set_cell_value_type(std::int32_t row, std::int32_t col, std::int16_t type) {
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) return;
    set_lazy(value_types_[static_cast<std::size_t>(col - 1)], id, type);
}

void grid_model::copy_cell(std::int32_t row, std::int32_t col, const grid_model& source,
                           std::int32_t source_id, std::int32_t source_col) {
    check_cell(row, col);
    if (id_of(row) < 0) return;
    // A source cell that does not exist empties the target instead of throwing. source_id is a row
    // id, not a row number.
    if (source_id < 0 || source_id >= source.stored_rows_ || source_col < 1 ||
        source_col > source.col_count()) {
        set_cell(row, col, {});
        return;
    }
    // Taken first: the source may be this grid, whose storage the text
    // set next may move.
    const std::uint64_t from = cell_key(static_cast<std::uint32_t>(source_id), source_col);
    const std::string text(source.cell_by_id(source_id, source_col));
    const bool null = source.null_cells_.count(from) != 0;
    const auto whole = source.whole_values_.find(from);
    std::string whole_value = whole == source.whole_values_.end() ? std::string() : whole->second;
    const auto& types = source.value_types_[static_cast<std::size_t>(source_col - 1)];
    const std::int16_t type =
        types.empty() ? std::int16_t{0} : types[static_cast<std::size_t>(source_id)];
    // The text goes first, because set_cell() clears the three marks that follow. Styles, tags and
    // the read-only mark are not copied.
    set_cell(row, col, text);
    if (null) set_cell_null(row, col, true);
    if (!whole_value.empty()) set_cell_whole_value(row, col, whole_value);
    if (type != 0) set_cell_value_type(row, col, type);
}

bool grid_model::cell_read_only(std::int32_t row, std::int32_t col) const {
    check_cell(row, col);
    std::int32_t id = id_of(row);
    // Group rows cannot be edited, and a read-only column wins over its cells: clearing the mark
    // of one cell does not open it.
    if (id < 0 || columns_[static_cast<std::size_t>(col)].read_only) return true;
    return read_only_cells_.count(cell_key(static_cast<std::uint32_t>(id), col)) != 0;
}

void grid_model::set_cell_read_only(std::int32_t row, std::int32_t col, bool read_only) {
    check_cell(row, col);
    std::int32_t id = id_of(row);
    if (id < 0) return;
    std::uint64_t key = cell_key(static_cast<std::uint32_t>(id), col);
    if (read_only)
        read_only_cells_.insert(key);
    else
        read_only_cells_.erase(key);
}

// Lays the styles over each other, later ones winning: normal, column, filter mark, row, cell. A
// normal style of size 9, a bold column and a red cell give red bold text of size 9.
grid_style grid_model::effective_style(std::int32_t row, std::int32_t col) const {
    grid_style s;
    if (const grid_style* n = style(style_name::normal)) s = *n;
    if (col >= 0 && col <= col_count()) s.merge_from(columns_[static_cast<std::size_t>(col)].style);
    // A row out of range still gets the style of its column instead of an exception.
    if (!valid_row(row)) return s;
    row_type t = type_of_row(row);
    if (t != row_type::data) {
        const std::string& name =
            t == row_type::group_header ? style_name::group_header : style_name::group_footer;
        if (const grid_style* g = style(name)) s.merge_from(*g);
        // Group rows stop here, as they have no row or cell style of their own.
        return s;
    }
    if (row_filter_marked(row))
        if (const grid_style* f = style(style_name::filtered_row)) s.merge_from(*f);
    if (std::string_view rs = row_style(row); !rs.empty())
        if (const grid_style* r = style(rs)) s.merge_from(*r);
    // Column 0 has no cells, so the row header ends with the row style.
    if (col >= 1 && col <= col_count())
        if (std::string_view cs = cell_style(row, col); !cs.empty())
            if (const grid_style* c = style(cs)) s.merge_from(*c);
    return s;
}

// ---- Named styles ----

bool grid_model::has_style(std::string_view name) const {
    return style(name) != nullptr;
}

// Names are compared without regard to case, and nullptr means there is none. The pointer leads
// into styles_, so do not keep it across edit_style(), which may add an entry.
const grid_style* grid_model::style(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const auto& [n, s] : styles_)
        if (same_name(n, name)) return &s;
    return nullptr;
}

// Never fails: an unknown name is added with nothing set, which changes no cell until it is filled
// in. Use style() to look without adding or telling the view.
grid_style& grid_model::edit_style(std::string_view name) {
    touch_appearance();
    for (auto& [n, s] : styles_)
        if (same_name(n, name)) return s;
    styles_.emplace_back(std::string(name), grid_style());
    return styles_.back().second;
}

std::vector<std::string> grid_model::style_names() const {
    std::vector<std::string> names;
    for (const auto& e : styles_) names.push_back(e.first);
    return names;
}

grid_appearance& grid_model::edit_appearance() {
    touch_appearance();
    return look_;
}

// ---- Current cell, scrolling and selection ----

void grid_model::set_current(std::int32_t row, std::int32_t col) {
    // 0 means no current row or column. Numbers out of range are moved to the nearest end and not
    // refused.
    current_row_ = std::clamp(row, 0, row_count());
    current_col_ = std::clamp(col, 0, col_count());
    touch_position();
}

void grid_model::set_top_row(std::int32_t row) {
    // Stays at 1 in an empty grid, unlike the current row, since there is always a first row to
    // scroll to.
    top_row_ = std::max(1, std::min(row, std::max(1, row_count())));
    touch_position();
}

void grid_model::set_left_col(std::int32_t col) {
    left_col_ = std::max(1, std::min(col, std::max(1, col_count())));
    touch_position();
}

void grid_model::set_selection(std::vector<grid_range> ranges) {
    selection_ = std::move(ranges);
    touch_position();
}

void grid_model::clear_selection() {
    set_selection({});
}

void grid_model::select_columns(std::int32_t first_col, std::int32_t last_col) {
    // Without rows or columns the range would run backwards from 1 to 0, so the selection is
    // cleared instead.
    if (row_count() == 0 || col_count() == 0) {
        clear_selection();
        return;
    }
    set_selection({{1, row_count(), std::max(1, first_col), std::min(col_count(), last_col)}});
}

void grid_model::select_columns_of_selection() {
    std::int32_t first = current_col_, last = current_col_;
    if (!selection_.empty()) {
        // Looks at the first range only. Its ends may be in either order, depending on which way
        // it was drawn, hence the minimum and maximum.
        first = std::min(selection_.front().first_col, selection_.front().last_col);
        last = std::max(selection_.front().first_col, selection_.front().last_col);
    }
    first = std::max(first, 1);
    last = std::min(last, col_count());
    // Reached with nothing to select when the grid has no columns; the old selection then stays.
    if (first > last) return;
    clear_selection();
    select_columns(first, last);
}

std::string grid_model::selected_text() const {
    std::vector<grid_range> ranges = selection_;
    // Without a selection the current cell is taken, if there is a valid one.
    if (ranges.empty() && valid_row(current_row_) && current_col_ >= 1 &&
        current_col_ <= col_count())
        ranges.push_back({current_row_, current_row_, current_col_, current_col_});
    std::string out;
    for (const auto& r : ranges) {
        for (std::int32_t row = std::max(1, r.first_row); row <= std::min(r.last_row, row_count());
             ++row) {
            // Group rows and hidden rows are left out, and hidden columns below. What goes out is
            // the stored text, not the formatted one.
            if (id_of(row) < 0 || row_hidden(row)) continue;
            bool first = true;
            for (std::int32_t col = std::max(1, r.first_col);
                 col <= std::min(r.last_col, col_count()); ++col) {
                if (columns_[static_cast<std::size_t>(col)].hidden) continue;
                // Goes by the first column written and not by its number, so a hidden first column
                // leaves no tab at the start of the line.
                if (!first) out += '\t';
                out += cell(row, col);
                first = false;
            }
            out += "\r\n";
        }
    }
    return out;
}

void grid_model::sync_from_view(std::int32_t row, std::int32_t col, std::vector<grid_range> ranges,
                                std::int32_t top_row, std::int32_t left_col) {
    // Takes over what the view already shows, as it stands and without a notice: telling the view
    // would send its own change back to it.
    current_row_ = row;
    current_col_ = col;
    selection_ = std::move(ranges);
    top_row_ = top_row;
    left_col_ = left_col;
}

std::size_t grid_model::memory_bytes() const {
    std::size_t n = sizeof(*this);
    for (const auto& c : cells_) n += c.memory_bytes();
    n += tags_.memory_bytes();
    n += order_.capacity() * 4 + flags_.capacity() + keys_.capacity() * 4 +
         row_styles_.capacity() * 4 + heights_.capacity() * 2 + display_.capacity() * 4 +
         uids_.capacity() * 8;
    for (const auto& v : cell_styles_) n += v.capacity() * 4;
    // An estimate: sets and maps do not tell their memory, so a fixed cost is assumed for each
    // entry, while the arrays count by capacity, including room not in use.
    n += (read_only_cells_.size() + null_cells_.size()) * 24;
    for (const auto& t : cell_tags_) n += 48 + t.second.capacity();
    for (const auto& t : whole_values_) n += 48 + t.second.capacity();
    for (const auto& v : value_types_) n += v.capacity() * 2;
    return n;
}

}  // namespace vyx::platform
