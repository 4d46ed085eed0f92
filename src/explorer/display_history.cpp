/*
 * Keeps recent grid displays in a fixed ring of slots and turns a grid into text and back. Storing
 * first looks for an entry with the same identity and only otherwise advances the ring. Two orders
 * live side by side: the slot position decides what is overwritten next, while the rising sequence
 * number decides what is listed as newest. The text functions are a pair and must agree on
 * separators and on column-first order.
 */
#include "explorer/display_history.h"

#include <algorithm>

namespace vyx {
namespace {

// Import splits at each of these characters, so cell text must not contain them.
constexpr char cell_sep = '\x01';
constexpr char col_sep = '\x02';

}  // namespace

void display_history::init(int size) {
    size = std::clamp(size, 0, 100);
    // Slot 0 is a spare, so slots count from 1 and 0 can mean "none"; a size of 0 leaves only the
    // spare and turns the ring off.
    entries_.assign(static_cast<size_t>(size) + 1, hist_entry{});
    last_ = 0;
    oldest_ = 0;
}

int display_history::find(int queryno, const std::string& creator,
                          const std::string& creator_id) const {
    if (oldest_ <= 0) return 0;
    for (int k = 1; k <= size(); ++k) {
        const hist_entry& e = entries_[static_cast<size_t>(k)];
        if (e.seq > 0 && e.queryno == queryno && e.creator == creator && e.creator_id == creator_id)
            return k;
    }
    return 0;
}

// Moves to the next slot, wrapping after the last, and pushes the oldest mark on when its slot is
// taken. With size 3, stores fill 1, 2, 3; the fourth returns to 1 and the oldest becomes 2.
int display_history::next_free() {
    last_ = last_ + 1 > size() ? 1 : last_ + 1;
    if (last_ == oldest_) oldest_ = oldest_ + 1 > size() ? 1 : oldest_ + 1;
    if (oldest_ == 0) oldest_ = 1;
    return last_;
}

int display_history::store(hist_entry e) {
    if (size() <= 0) return 0;
    int slot = find(e.queryno, e.creator, e.creator_id);
    // A refresh reuses its slot and leaves the ring position alone, so no other entry is lost.
    if (slot == 0) slot = next_free();
    e.seq = ++seq_;
    entries_[static_cast<size_t>(slot)] = std::move(e);
    return slot;
}

const hist_entry* display_history::entry(int slot) const {
    if (slot < 1 || slot > size() || entries_[static_cast<size_t>(slot)].seq == 0) return nullptr;
    return &entries_[static_cast<size_t>(slot)];
}

void display_history::touch(int slot) {
    // Only the sequence number changes; the slot keeps its turn to be overwritten.
    if (entry(slot)) entries_[static_cast<size_t>(slot)].seq = ++seq_;
}

std::vector<int> display_history::newest_first() const {
    std::vector<int> slots;
    for (int k = 1; k <= size(); ++k) {
        const hist_entry& e = entries_[static_cast<size_t>(k)];
        if (e.seq > 0 && !e.caption.empty() && !e.node.empty()) slots.push_back(k);
    }
    std::sort(slots.begin(), slots.end(), [this](int a, int b) {
        return entries_[static_cast<size_t>(a)].seq > entries_[static_cast<size_t>(b)].seq;
    });
    return slots;
}

std::string grid_history_text(const platform::grid_model& grid) {
    std::size_t bytes = 0;
    // A first pass adds up the sizes, with one byte per cell for a separator, so the text is built
    // without growing.
    for (std::int32_t c = 1; c <= grid.col_count(); ++c)
        grid.for_each_cell(c,
                           [&bytes](std::int32_t, std::string_view v) { bytes += v.size() + 1; });
    std::string out;
    out.reserve(bytes);
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
        if (c > 1) out += col_sep;
        // A flag is needed because an empty first cell leaves no trace in the text.
        bool first = true;
        grid.for_each_cell(c, [&out, &first](std::int32_t, std::string_view v) {
            if (!first) out += cell_sep;
            first = false;
            out += v;
        });
    }
    return out;
}

std::string grid_row_tags(const platform::grid_model& grid) {
    std::string out;
    for (std::int32_t r = 1; r <= grid.row_count(); ++r) {
        if (r > 1) out += ',';
        out += grid.row_key(r);
    }
    return out;
}

void import_grid_text(platform::grid_model& grid, const std::string& data, const std::string& tags,
                      std::int32_t rows) {
    grid.set_row_count(rows);
    const std::string_view text = data;
    std::size_t pos = 0;
    // The test is <= so that an empty last column, which starts exactly at the end of the text, is
    // still read. The cell loop does the same: "a", separator, nothing gives "a" and an empty
    // second cell.
    for (std::int32_t c = 1; c <= grid.col_count() && pos <= text.size(); ++c) {
        std::size_t end = text.find(col_sep, pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view column = text.substr(pos, end - pos);
        std::size_t cell = 0;
        for (std::int32_t r = 1; r <= rows && cell <= column.size(); ++r) {
            std::size_t stop = column.find(cell_sep, cell);
            if (stop == std::string_view::npos) stop = column.size();
            grid.set_cell(r, c, column.substr(cell, stop - cell));
            cell = stop + 1;
        }
        pos = end + 1;
    }
    std::size_t tag_pos = 0;
    for (std::int32_t r = 1; r <= rows && tag_pos <= tags.size(); ++r) {
        std::size_t tag_end = tags.find(',', tag_pos);
        if (tag_end == std::string::npos) tag_end = tags.size();
        grid.set_row_key(r, std::string_view(tags).substr(tag_pos, tag_end - tag_pos));
        tag_pos = tag_end + 1;
    }
}

}  // namespace vyx
