#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text_column.h"

namespace vyx::platform {
namespace {

// Random writes checked against a plain vector: fill order, rewrites of old
// blocks, long cells that need a page of their own, growth and shrinking.
TEST(text_column, random_writes_match_a_plain_vector) {
    std::mt19937 rng(7);
    text_column col;
    std::vector<std::string> ref;
    auto value = [&](int n) {
        std::string s;
        int len = rng() % 6 == 0 ? static_cast<int>(rng() % 200) : static_cast<int>(rng() % 12);
        if (n % 997 == 0) len = 70000;  // longer than a page
        for (int i = 0; i < len; ++i) s += static_cast<char>('a' + (n + i) % 26);
        return s;
    };
    for (int i = 0; i < 5000; ++i) {
        ref.push_back(value(i));
        col.push_back(ref.back());
    }
    for (int i = 0; i < 20000; ++i) {
        std::size_t row = rng() % (ref.size() + 40);
        if (row >= ref.size()) ref.resize(row + 1);
        ref[row] = value(i + 1);
        col.set(row, ref[row]);
    }
    col.resize(3001);
    ref.resize(3001);
    col.resize(3100);
    ref.resize(3100);
    ASSERT_EQ(col.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(col.get(i), ref[i]) << "row " << i;
    std::size_t seen = 0;
    col.for_each([&](std::size_t row, std::string_view v) {
        EXPECT_EQ(v, ref[row]);
        ++seen;
    });
    EXPECT_EQ(seen, ref.size());
    // Ranges: inside a block, across blocks, past the end, empty.
    struct range {
        std::size_t first, end;
    };
    for (const range r : {range{5, 37}, range{16, 32}, range{17, 18}, range{3095, 5000},
                          range{40, 40}, range{0, 3100}}) {
        std::size_t next = r.first;
        col.for_each(r.first, r.end, [&](std::size_t row, std::string_view v) {
            ASSERT_EQ(row, next++);
            EXPECT_EQ(v, ref[row]);
        });
        EXPECT_EQ(next, std::max(r.first, std::min(r.end, ref.size()))) << r.first << "-" << r.end;
    }
}

TEST(text_column, filling_a_presized_column_row_by_row_stays_compact) {
    text_column col;
    col.resize(100000);
    std::size_t text = 0;
    for (std::size_t i = 0; i < 100000; ++i) {
        std::string v = "v" + std::to_string(i);
        text += v.size();
        col.set(i, v);
    }
    EXPECT_EQ(col.get(99999), "v99999");
    EXPECT_EQ(col.get(0), "v0");
    // Text plus a length byte per cell and the block starts.
    EXPECT_LT(col.memory_bytes(), text + 100000 * 2 + 128 * 1024);
}

// A fill down the rows that now and then rewrites its last cells shorter or
// longer, and cuts the column back and grows it again: the cells written
// after each of these read back whole, with no byte of an earlier cell.
TEST(text_column, a_fill_that_goes_back_over_its_last_rows_reads_back) {
    std::mt19937 rng(11);
    text_column col;
    std::vector<std::string> ref(3000);
    col.resize(ref.size());
    auto value = [&rng](std::size_t n) {
        return std::string(rng() % 5 == 0 ? 0 : 1 + rng() % 20, static_cast<char>('a' + n % 26));
    };
    std::size_t last_cut_at = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ref[i] = value(i);
        col.set(i, ref[i]);
        if (i % 7 == 3) {
            const std::size_t back = i - rng() % std::min<std::size_t>(i + 1, 3);
            ref[back] = value(back + 1);
            col.set(back, ref[back]);
        }
        if (i % 50 == 49 && i > last_cut_at) {
            last_cut_at = i;
            const std::size_t cut = i + 1 - rng() % 10;
            col.resize(cut);
            std::fill(ref.begin() + static_cast<std::ptrdiff_t>(cut), ref.end(), std::string());
            col.resize(ref.size());
            i = cut - 1;
        }
    }
    for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(col.get(i), ref[i]) << "row " << i;
}

TEST(text_column, reorder_keeps_the_listed_rows) {
    text_column col;
    for (const char* v : {"a", "b", "c", "d"}) col.push_back(v);
    col.reorder({3, 1, 1});
    ASSERT_EQ(col.size(), 3u);
    EXPECT_EQ(col.get(0), "d");
    EXPECT_EQ(col.get(1), "b");
    EXPECT_EQ(col.get(2), "b");
    EXPECT_EQ(col.get(3), "");
}

}  // namespace
}  // namespace vyx::platform
