/*
 * Checks how a load column spec is expanded against one input row, and how mode words and
 * delimiter names map to values.
 */
#include <gtest/gtest.h>

#include "loader/load_column_spec.h"
#include "loader/load_options.h"

namespace vyx {
namespace {

TEST(load_column_spec, expansion) {
    const std::vector<std::string> row{"", "abc", "b<2>", "c"};
    struct row_case {
        const char* spec;
        const char* value;
    };
    // Field numbers index row directly: <1> is "abc" and <3> is "c". Functions chain, so abc
    // through ucase and left(2) gives AB, and an unclosed < stays plain text.
    const row_case cases[] = {
        {"<3>", "c"},         {"<1:ucase>", "ABC"},     {"< 1 : ucase : left(2) >", "AB"},
        {"<1>-<3>", "abc-c"}, {"constant", "constant"}, {"<0>x<9><abc>", "x"},
        {"a<1", "a<1"},       {"<2>", "b<2>"},  // text put in is not expanded again
    };
    for (const row_case& c : cases) {
        column_value v = expand_load_spec(c.spec, row);
        EXPECT_TRUE(v.ok()) << c.spec << ": " << v.error;
        EXPECT_EQ(v.value, c.value) << c.spec;
    }
}

TEST(load_column_spec, a_failing_function_refuses_the_row) {
    // <3> alone would expand; the bad count in left fails the whole spec.
    column_value v = expand_load_spec("<3>-<1:left(x)>", {"", "abc", "b", "c"});
    EXPECT_FALSE(v.ok());
    EXPECT_FALSE(v.error.empty());
}

TEST(load_column_spec, mode_words_and_delimiters) {
    EXPECT_EQ(load_mode_name(1), "load-update");
    EXPECT_EQ(load_mode_name(3), "");
    // Upper case is accepted, and an unknown word gives 0.
    EXPECT_EQ(load_mode_code("UPDATE"), 2);
    EXPECT_EQ(load_mode_code("merge"), 0);
    EXPECT_EQ(load_delim_char("Tab"), "\t");
    EXPECT_EQ(load_delim_char("|"), "|");
}

}  // namespace
}  // namespace vyx
