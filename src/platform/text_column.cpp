#include "platform/text_column.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace vyx::platform {
namespace {

std::size_t len_size(std::size_t len) {
    std::size_t n = 1;
    while (len >= 0x80) {
        len >>= 7;
        ++n;
    }
    return n;
}

// Sets n bytes to zero with plain stores: the library's memset costs more
// than the few bytes of a block's empty cells.
void zero_bytes(unsigned char* p, std::size_t n) {
    const std::uint64_t zero = 0;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) std::memcpy(p + i, &zero, 8);
        std::memcpy(p + n - 8, &zero, 8);
    } else if (n >= 4) {
        std::memcpy(p, &zero, 4);
        std::memcpy(p + n - 4, &zero, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) p[i] = 0;
    }
}

// Copies n bytes; a short text with two overlapping moves of a word or
// half a word.
void copy_bytes(unsigned char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<unsigned char>(from[i]);
    } else {
        std::memcpy(to, from, n);
    }
}

unsigned char* zeroed_bytes(std::size_t n) {
    void* p = std::malloc(n);
    if (!p) throw std::bad_alloc();
    // The page is written soon and whole: its memory pages are mapped in one
    // call rather than one fault each (a kernel without the call faults
    // them in as before). This comes before the bytes are cleared: calloc
    // clears memory the heap had used before with a plain write, which
    // faults every memory page in on its own, and on a virtual machine
    // each fault costs far more than clearing the page (a fill of a
    // million rows spent a tenth of its own time there).
    static const std::uintptr_t sys_page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(p) + sys_page - 1) & ~(sys_page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(sys_page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    std::memset(p, 0, n);
    return static_cast<unsigned char*>(p);
}

unsigned char* write_cell(unsigned char* p, std::string_view text) {
    std::size_t len = text.size();
    while (len >= 0x80) {
        *p++ = static_cast<unsigned char>((len & 0x7f) | 0x80);
        len >>= 7;
    }
    *p++ = static_cast<unsigned char>(len);
    copy_bytes(p, text.data(), text.size());
    return p + text.size();
}

}  // namespace

std::size_t text_column::rows_in_block(std::size_t b) const {
    return std::min(block_rows, rows_ - b * block_rows);
}

std::size_t text_column::block_bytes(std::size_t b) const {
    if (starts_[b] == empty_block) return 0;
    const unsigned char* begin = at(starts_[b]);
    const unsigned char* p = begin;
    for (std::size_t i = 0, n = rows_in_block(b); i < n; ++i) p += read_len(p);
    return static_cast<std::size_t>(p - begin);
}

void text_column::decode_block(std::size_t b, std::vector<std::string>& out) const {
    std::size_t n = rows_in_block(b);
    out.assign(n, std::string());
    if (starts_[b] == empty_block) return;
    const unsigned char* p = at(starts_[b]);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t len = read_len(p);
        out[i].assign(reinterpret_cast<const char*>(p), len);
        p += len;
    }
}

std::size_t text_column::reserve(std::size_t n) {
    if (n > big_block) {
        page p;
        p.capacity = n;
        p.dedicated = true;
        p.data.reset(zeroed_bytes(n));
        pages_.push_back(std::move(p));
        return pages_.size() - 1;
    }
    if (cur_page_ == no_block || pages_[cur_page_].capacity - pages_[cur_page_].used < n) {
        if (cur_page_ != no_block) garbage_ += pages_[cur_page_].capacity - pages_[cur_page_].used;
        tail_block_ = no_block;
        page p;
        p.capacity = page_bytes;
        p.data.reset(zeroed_bytes(page_bytes));  // zero: see text_column.h
        pages_.push_back(std::move(p));
        cur_page_ = pages_.size() - 1;
    }
    return cur_page_;
}

void text_column::write_block(std::size_t b, const std::vector<std::string>& cells) {
    std::size_t n = 0;
    for (const auto& c : cells) n += len_size(c.size()) + c.size();
    std::size_t pg = reserve(n);
    page& p = pages_[pg];
    starts_[b] = (static_cast<std::uint64_t>(pg) << 32) | p.used;
    unsigned char* w = p.data.get() + p.used;
    for (const auto& c : cells) w = write_cell(w, c);
    p.used += n;
    live_ += n;
    tail_block_ = p.dedicated ? no_block : b;
    cursor_block_ = no_block;
}

void text_column::release_block(std::size_t b) {
    cursor_block_ = no_block;
    if (starts_[b] == empty_block) return;
    std::size_t bytes = block_bytes(b);
    page& p = pages_[starts_[b] >> 32];
    live_ -= bytes;
    if (p.dedicated) {
        p.data.reset();
        p.capacity = p.used = 0;
    } else if (is_tail(b)) {
        p.used -= bytes;
        std::memset(p.data.get() + p.used, 0, bytes);
        tail_block_ = no_block;
    } else {
        garbage_ += bytes;
    }
    starts_[b] = empty_block;
}

void text_column::clear() {
    pages_.clear();
    starts_.clear();
    rows_ = 0;
    cur_page_ = tail_block_ = cursor_block_ = no_block;
    garbage_ = live_ = 0;
}

void text_column::resize(std::size_t rows) {
    if (rows == rows_) return;
    if (rows == 0) {
        clear();
        return;
    }
    if (rows < rows_) {
        cursor_block_ = no_block;
        std::size_t blocks = (rows + block_rows - 1) / block_rows;
        for (std::size_t b = blocks; b < starts_.size(); ++b) release_block(b);
        starts_.resize(blocks);
        std::size_t last = blocks - 1;
        if (is_tail(last)) {
            // Cut the cells past the new end off the block that ends the page.
            std::size_t before = block_bytes(last);
            rows_ = rows;
            std::size_t after = block_bytes(last);
            page& p = pages_[cur_page_];
            p.used -= before - after;
            std::memset(p.data.get() + p.used, 0, before - after);
            live_ -= before - after;
        }
        // Elsewhere cells past the end stay in their block, unread, until the
        // block is written again.
        rows_ = rows;
        maybe_compact();
        return;
    }
    if (rows_ % block_rows != 0) {
        std::size_t b = rows_ / block_rows;
        std::size_t room = std::min(rows, (b + 1) * block_rows) - rows_;
        if (starts_[b] != empty_block) {
            page* p = is_tail(b) ? &pages_[cur_page_] : nullptr;
            if (p && p->capacity - p->used >= room) {
                std::memset(p->data.get() + p->used, 0, room);
                p->used += room;
                live_ += room;
            } else {
                std::vector<std::string> cells;
                decode_block(b, cells);
                release_block(b);
                cells.resize(cells.size() + room);
                rows_ += room;
                write_block(b, cells);
                rows_ -= room;
            }
        }
    }
    rows_ = rows;
    starts_.resize((rows + block_rows - 1) / block_rows, empty_block);
}

std::string_view text_column::get(std::size_t row) const {
    if (row >= rows_) return {};
    std::size_t b = row / block_rows;
    if (starts_[b] == empty_block) return {};
    const unsigned char* p = at(starts_[b]);
    for (std::size_t i = row % block_rows; i > 0; --i) p += read_len(p);
    std::size_t len = read_len(p);
    return {reinterpret_cast<const char*>(p), len};
}

void text_column::set(std::size_t row, std::string_view text) {
    if (row >= rows_) resize(row + 1);
    std::size_t b = row / block_rows;
    std::size_t k = row % block_rows;
    if (cursor_block_ == b && cursor_cell_ == k && append_at_cursor(b, k, text)) return;
    if (starts_[b] == empty_block) {
        // The first text of an empty block (a fill going down the rows):
        // the block is written at the end of the arena, its other cells
        // empty, without building it first.
        if (text.empty()) return;
        const std::size_t cells = rows_in_block(b);
        const std::size_t cell_len = len_size(text.size()) + text.size();
        const std::size_t need = cell_len + cells - 1;
        if (need <= big_block) {
            const std::size_t pg = reserve(need);
            page& p = pages_[pg];
            starts_[b] = (static_cast<std::uint64_t>(pg) << 32) | p.used;
            unsigned char* w = p.data.get() + p.used;
            std::memset(w, 0, k);
            w = write_cell(w + k, text);
            std::memset(w, 0, cells - 1 - k);
            cursor_block_ = b;
            cursor_cell_ = k + 1;
            cursor_off_ = p.used + k + cell_len;
            p.used += need;
            live_ += need;
            tail_block_ = b;
            return;
        }
    }
    if (is_tail(b)) {
        // The block ends the current page: the cells after this one move to
        // make room, in place. Filling a block cell after cell finds the
        // cell at the cursor without walking the block.
        page& pg = pages_[cur_page_];
        unsigned char* base = pg.data.get();
        std::size_t block_start = starts_[b] & 0xffffffffu;
        std::size_t cell_start = cursor_off_;
        if (cursor_block_ != b || cursor_cell_ != k) {
            const unsigned char* p = base + block_start;
            for (std::size_t i = 0; i < k; ++i) p += read_len(p);
            cell_start = static_cast<std::size_t>(p - base);
        }
        const unsigned char* p = base + cell_start;
        p += read_len(p);
        std::size_t rest_start = static_cast<std::size_t>(p - base);
        std::size_t rest_len = pg.used - rest_start;
        std::size_t cell_len = len_size(text.size()) + text.size();
        std::size_t need = cell_len + rest_len;
        if (pg.capacity - cell_start >= need && cell_start - block_start + need <= big_block) {
            // A cell takes one byte only when it is empty: when the rest of
            // the block is one byte a cell, it is written anew rather than
            // moved (the common case of a fill going down the rows).
            const bool rest_empty = rest_len == rows_in_block(b) - k - 1;
            if (rest_empty) {
                unsigned char* w = write_cell(base + cell_start, text);
                zero_bytes(w, rest_len);
            } else {
                if (rest_len)
                    std::memmove(base + cell_start + cell_len, base + rest_start, rest_len);
                write_cell(base + cell_start, text);
            }
            live_ = live_ - (pg.used - cell_start) + need;
            // A shorter cell leaves bytes past the new end: they become zero.
            if (cell_start + need < pg.used)
                std::memset(base + cell_start + need, 0, pg.used - cell_start - need);
            pg.used = cell_start + need;
            cursor_block_ = b;
            cursor_cell_ = k + 1;
            cursor_off_ = cell_start + cell_len;
            return;
        }
    }
    std::vector<std::string> cells;
    decode_block(b, cells);
    if (starts_[b] != empty_block && cells[k] == text) return;
    release_block(b);
    cells[k].assign(text);
    write_block(b, cells);
    maybe_compact();
}

bool text_column::append_at_cursor(std::size_t b, std::size_t k, std::string_view text) {
    // The next cell of a fill going down the rows: the cell at the cursor
    // and every cell after it in the block are empty (a byte each), and the
    // block ends the current page.
    if (!is_tail(b)) return false;
    page& pg = pages_[cur_page_];
    unsigned char* base = pg.data.get();
    const std::size_t rest = rows_in_block(b) - k - 1;  // the empty cells after this one
    if (pg.used - cursor_off_ != rest + 1 || base[cursor_off_] != 0) return false;
    const std::size_t cell_len = len_size(text.size()) + text.size();
    const std::size_t block_start = starts_[b] & 0xffffffffu;
    const std::size_t end = cursor_off_ + cell_len + rest;
    if (end > pg.capacity || end - block_start > big_block) return false;
    // The empty cells after this one move up by the cell's length: the
    // bytes they then take were zero already, either as the empty cells'
    // own bytes or as the page's unused bytes.
    write_cell(base + cursor_off_, text);
    live_ += end - pg.used;
    pg.used = end;
    cursor_cell_ = k + 1;
    cursor_off_ += cell_len;
    return true;
}

void text_column::push_back(std::string_view text) {
    std::size_t row = rows_;
    if (row % block_rows == 0) {
        ++rows_;
        starts_.push_back(empty_block);
        std::size_t n = len_size(text.size()) + text.size();
        std::size_t pg = reserve(n);
        page& p = pages_[pg];
        starts_.back() = (static_cast<std::uint64_t>(pg) << 32) | p.used;
        write_cell(p.data.get() + p.used, text);
        p.used += n;
        live_ += n;
        tail_block_ = p.dedicated ? no_block : starts_.size() - 1;
        return;
    }
    resize(rows_ + 1);
    set(row, text);
}

void text_column::reorder(const std::vector<std::uint32_t>& rows) {
    text_column fresh;
    fresh.starts_.reserve((rows.size() + block_rows - 1) / block_rows);
    for (std::uint32_t r : rows) fresh.push_back(get(r));
    *this = std::move(fresh);
}

void text_column::maybe_compact() {
    if (garbage_ < (1u << 20) || garbage_ < live_) return;
    // Copy every block's bytes, in order, into fresh pages.
    text_column fresh;
    fresh.rows_ = rows_;
    fresh.starts_.assign(starts_.size(), empty_block);
    for (std::size_t b = 0; b < starts_.size(); ++b) {
        std::size_t n = block_bytes(b);
        if (n == 0) continue;
        std::size_t pg = fresh.reserve(n);
        page& p = fresh.pages_[pg];
        fresh.starts_[b] = (static_cast<std::uint64_t>(pg) << 32) | p.used;
        std::memcpy(p.data.get() + p.used, at(starts_[b]), n);
        p.used += n;
        fresh.live_ += n;
        fresh.tail_block_ = p.dedicated ? no_block : b;
    }
    *this = std::move(fresh);
}

std::size_t text_column::memory_bytes() const {
    std::size_t n = starts_.capacity() * sizeof(std::uint64_t) + pages_.capacity() * sizeof(page);
    for (const auto& p : pages_) n += p.capacity;
    return n;
}

}  // namespace vyx::platform
