#pragma once
// Compact storage of one column of texts: the cells of 16 consecutive rows
// form a block of length-prefixed bytes, blocks live in 64 KiB pages, and one
// 64-bit start is kept per block. A cell costs its text plus about 1.5 bytes,
// so a million rows of short texts take little more than the text itself.
//
// Writing row after row (appending, or filling rows made empty by resize),
// or rewriting the cells of the block written last, is O(1); rewriting an older block moves it to
// the end of the arena, and the arena is compacted when more than half of it is left behind.
//
// The bytes of a shared page past its used bytes are always zero, so that
// a fill appending to the block at the end of the page need not write the
// empty cells after the one it writes.
//
// Not thread-safe. Views returned by get() stay valid until the column
// changes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace vyx::platform {

class text_column {
  public:
    static constexpr std::size_t block_rows = 16;

    std::size_t size() const { return rows_; }
    // Grows with empty cells or drops the cells at the end.
    void resize(std::size_t rows);
    void clear();

    std::string_view get(std::size_t row) const;
    void set(std::size_t row, std::string_view text);
    void push_back(std::string_view text);

    // Keeps only the rows listed, in that order (rows may repeat).
    void reorder(const std::vector<std::uint32_t>& rows);

    // Calls f(row, text) for every row in order: faster than get() per row.
    template <typename F>
    void for_each(F&& f) const {
        for_each(0, rows_, f);
    }
    // The same for the rows first..end-1 (end is cut to size()).
    template <typename F>
    void for_each(std::size_t first, std::size_t end, F&& f) const {
        end = std::min(end, rows_);
        for (std::size_t b = first / block_rows; b * block_rows < end; ++b) {
            const std::size_t from = b * block_rows;
            const std::size_t n = std::min(block_rows, end - from);
            const std::size_t skip = first > from ? first - from : 0;
            if (starts_[b] == empty_block) {
                for (std::size_t i = skip; i < n; ++i) f(from + i, std::string_view());
                continue;
            }
            const unsigned char* p = at(starts_[b]);
            for (std::size_t i = 0; i < n; ++i) {
                std::size_t len = read_len(p);
                if (i >= skip) f(from + i, std::string_view(reinterpret_cast<const char*>(p), len));
                p += len;
            }
        }
    }

    // Bytes held (pages and block starts), for memory accounting.
    std::size_t memory_bytes() const;

  private:
    static constexpr std::uint64_t empty_block = ~std::uint64_t(0);
    static constexpr std::size_t no_block = ~std::size_t(0);
    static constexpr std::size_t page_bytes = 64 * 1024;
    // Blocks larger than this get a page of their own, freed when they move.
    static constexpr std::size_t big_block = page_bytes / 4;

    struct free_bytes {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    struct page {
        // Mapped in and cleared when made (zeroed_bytes).
        std::unique_ptr<unsigned char[], free_bytes> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
        bool dedicated = false;
    };

    static std::size_t read_len(const unsigned char*& p) {
        std::size_t len = 0;
        int shift = 0;
        for (;;) {
            unsigned char c = *p++;
            len |= static_cast<std::size_t>(c & 0x7f) << shift;
            if (!(c & 0x80)) return len;
            shift += 7;
        }
    }
    const unsigned char* at(std::uint64_t start) const {
        return pages_[start >> 32].data.get() + (start & 0xffffffffu);
    }
    std::size_t rows_in_block(std::size_t b) const;
    // The cells of block b as owned strings.
    void decode_block(std::size_t b, std::vector<std::string>& out) const;
    std::size_t block_bytes(std::size_t b) const;
    // Room for n bytes: a page of its own for a big block, else the end of
    // the current page (a new one when it is full). Returns the page.
    std::size_t reserve(std::size_t n);
    // Writes the cells as block b at the end of the arena.
    void write_block(std::size_t b, const std::vector<std::string>& cells);
    // The block's bytes are no longer used.
    void release_block(std::size_t b);
    bool is_tail(std::size_t b) const { return b == tail_block_; }
    void maybe_compact();
    // Writes cell k of block b at the cursor when the fill goes down the
    // rows; false when the block is not in that state.
    bool append_at_cursor(std::size_t b, std::size_t k, std::string_view text);

    std::vector<page> pages_;
    std::vector<std::uint64_t> starts_;
    std::size_t rows_ = 0;
    std::size_t cur_page_ = no_block;    // where small blocks are appended
    std::size_t tail_block_ = no_block;  // the block that ends the current page
    std::size_t garbage_ = 0;            // bytes of abandoned blocks in shared pages
    std::size_t live_ = 0;
    // Where cell cursor_cell_ of the tail block cursor_block_ starts in the
    // current page, after the last cell written in place.
    std::size_t cursor_block_ = no_block;
    std::size_t cursor_cell_ = 0;
    std::size_t cursor_off_ = 0;
};

}  // namespace vyx::platform
