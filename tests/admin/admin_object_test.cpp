// The object window's rules without a display: the key column pickers on
// grid models, and the compilation errors mapped to lines of the text.
#include <gtest/gtest.h>

#include "admin/admin_object_rules.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

void key_grid(platform::grid_model& key) {
    key.add_column("1", "col");
    key.add_column("2", "second");
}

TEST(admin_object_keys, add_remove_and_pair) {
    platform::grid_model avail, key, ref;
    adm_set_name_list(avail, {"a", "b", "c", "b"});
    adm_set_name_list(ref, {"r1", "r2"});
    key_grid(key);
    avail.set_current(2, 1);
    ASSERT_TRUE(adm_key_add(avail, key, "fk", nullptr, &ref));  // b
    EXPECT_TRUE(avail.row_hidden(2));
    EXPECT_EQ(avail.current_row(), 3);
    ASSERT_TRUE(adm_key_add(avail, key, "fk", nullptr, &ref));  // c
    avail.set_current(1, 1);
    ASSERT_TRUE(adm_key_add(avail, key, "fk", nullptr, &ref));  // a: past the key's end
    EXPECT_EQ(key.cell(1, 2), "r1");
    EXPECT_EQ(key.cell(2, 2), "r2");
    EXPECT_EQ(key.cell(3, 2), "");
    avail.set_current(2, 1);
    EXPECT_FALSE(adm_key_add(avail, key, "fk", nullptr, &ref));  // hidden
    // "<" on the first row shows the first "b" again; the others keep their pairs.
    key.set_current(1, 1);
    ASSERT_TRUE(adm_key_remove(avail, key));
    EXPECT_FALSE(avail.row_hidden(2));
    EXPECT_FALSE(avail.row_hidden(4));
    EXPECT_EQ(key.cell(1, 1), "c");
    EXPECT_EQ(key.cell(1, 2), "r2");
    adm_fk_pair(key, ref);
    EXPECT_EQ(key.cell(1, 2), "r1");
    EXPECT_EQ(key.cell(2, 2), "r2");
    // An index row takes its sort order.
    platform::grid_model idx;
    key_grid(idx);
    avail.set_current(2, 1);
    ASSERT_TRUE(adm_key_add(avail, idx, "index", nullptr, nullptr));
    EXPECT_EQ(idx.cell(1, 2), "Asc");
    platform::grid_model chosen;
    key_grid(chosen);
    chosen.set_row_count(1);
    chosen.set_cell(1, 1, "b");
    adm_set_name_list(avail, {"a", "b", "c", "b"});
    adm_hide_chosen(avail, chosen);
    EXPECT_TRUE(avail.row_hidden(2));
    EXPECT_FALSE(avail.row_hidden(4));
    EXPECT_EQ(adm_linked_columns(std::string("id\x02name\x02")),
              (std::vector<std::string>{"id", "name"}));
}

TEST(admin_object_compile, errors_name_their_lines) {
    const std::vector<adm_compile_error> rows = {{"3", "5", "bad token"}, {"7", "1", "missing ;"}};
    struct {
        const char* mode;
        int param_rows;
        std::string text;
        int line, pos, param_row;
    } cases[] = {
        {"alt", 2, "failed\r\nLine 2 position 5: bad token\r\nLine 6 position 1: missing ;", 1, 4,
         0},
        // Create: the first error past the parameter rows is mapped into the text.
        {"new", 1, "failed\r\nLine 0 position 5: bad token\r\nLine 6 position 1: missing ;", -1, -1,
         0},
        {"new", 2, "failed\r\nError with parameter 2: bad token\r\nLine 6 position 1: missing ;",
         -1, -1, 2},
    };
    for (const auto& c : cases) {
        const adm_compile_report r = adm_compile_errors("failed", rows, c.mode, c.param_rows, 10);
        EXPECT_EQ(r.text, c.text) << c.mode << c.param_rows;
        EXPECT_EQ(r.first_line, c.line) << c.mode << c.param_rows;
        EXPECT_EQ(r.first_pos, c.pos) << c.mode << c.param_rows;
        EXPECT_EQ(r.param_row, c.param_row) << c.mode << c.param_rows;
    }
}

}  // namespace
}  // namespace vyx
