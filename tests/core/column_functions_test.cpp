/*
 * Table-driven checks of the functions a load applies to a column value. load_apply_function takes
 * the value, the text of one call and a source value, and its result carries either the new value
 * or an error text. The first two tests run it over rows of expected values and expected errors;
 * the last one calls the call parser, the bracketed-word expansion and the character translation
 * directly.
 */
#include <gtest/gtest.h>

#include "core/column_functions.h"
#include "helpers_fixture.h"

namespace vyx {
namespace {

class column_functions : public test::helpers_test {};

TEST_F(column_functions, the_function_table) {
    // A row names source only where it matters: nis turns x into (null) when the source is one
    // blank, and leaves x alone when it is src.
    struct row {
        std::string value, call, expected;
        std::string source = "src";
    };
    // An unknown name (upper) or too many arguments (mid with three) leave the value as it was. In
    // mask, letters pick input positions: ba-% over 123456 gives 2, 1, the dash, then the rest
    // from position 4, so the 3 is lost. trans applies its pairs one after the other: ab becomes
    // bb by a to b, then aa by b to a.
    const row rows[] = {
        {"abcdef", "left(3)", "abc"},
        {"abcdef", "left()", "abcdef"},
        {"abcdef", "LEFT(2)", "ab"},
        {"äbcdef", "left(2)", "äb"},
        {"abcdef", "mid(2)", "bcdef"},
        {"abcdef", "mid(2,3)", "bcd"},
        {"abcdef", "mid(1,2,3)", "abcdef"},
        {"abcdef", "right(2)", "ef"},
        {"AbC", "lcase", "abc"},
        {"AbC", "ucase", "ABC"},
        {"my sql table", "scase", "My SQL Table"},
        {"123456", "mask(ba-%)", "21-456"},
        {"abc", "mask(z)", ""},
        {"a,b", "rep([comma],[semi])", "a;b"},
        {"a x b", "rep(\" x \",-)", "a-b"},
        {"ab", "trans(ab,ba)", "aa"},
        {"abc", "trans(abc,x)", "x"},
        {"NULL", "ifnull(0)", "0"},
        {"(null)", "ifnull(0)", "0"},
        {"", "ifnull(0)", ""},
        {"  ", "ifblank(n/a)", "n/a"},
        {"  ", "ifempty(n/a)", "  "},
        {"", "ifempty(\" \")", " "},
        {"000120", "ltrim(0)", "120"},
        {"ab  ", "rtrim", "ab"},
        {"x--", "rtrim(-)", "x"},
        {"  ab  ", "ltrim", "ab  "},
        {"  ab  ", "trim", "ab"},
        {"", "nib", "(null)"},
        {"x", "nis", "(null)", " "},
        {"x", "nis", "x"},
        {"(a)", "debrak", "a"},
        {"abc", "upper", "abc"},
        {"2024-01-31-12.30.45.123456", "date", "2024-01-31 12:30:45"},
        {"2024-01-31 12:30:45.123456", "date(yyyy-mm-dd hh:nn:ss.000)", "2024-01-31 12:30:45.123"},
        {"31 Jan 2024", "date(dd/mm/yyyy)", "31/01/2024"},
        {"2024-01-31", "date(mmm d yyyy)", "Jan 31 2024"},
        {"", "date", "(null)"},
        {"null", "date(yyyy)", "(null)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.value + " | " + r.call);
        const column_value v = load_apply_function(r.value, r.call, r.source);
        EXPECT_TRUE(v.ok()) << v.error;
        EXPECT_EQ(v.value, r.expected);
    }
}

// A failing function returned its error text as if it were the value, so
// the loader wrote "Type mismatch" into the target column.
TEST_F(column_functions, a_failing_function_returns_an_error_not_a_value) {
    struct row {
        std::string value, call, error;
    };
    const row rows[] = {
        {"abcdef", "left(x)", "Type mismatch"},
        {"abcdef", "mid(0)", "Invalid procedure call or argument"},
        {"abcdef", "right(-1)", "Invalid procedure call or argument"},
        {"abc", "date(yyyy)", "Invalid date value: abc"},
        {"2024-02-30", "date", "Invalid date value: 2024-02-30"},
        {"2024-01-31 xx:30:45", "date(yyyy-mm-dd hh:nn:ss)",
         "Invalid date value: 2024-01-31 xx:30:45"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.call);
        const column_value v = load_apply_function(r.value, r.call, r.value);
        EXPECT_FALSE(v.ok());
        EXPECT_EQ(v.error, r.error);
        // A failed call hands its input back in value, so a caller has to test ok() before using
        // it.
        EXPECT_EQ(v.value, r.value);
    }
}

TEST_F(column_functions, call_parsing_and_bracketed_words) {
    std::string name;
    int count = 0;
    // Arguments are stored from index 1, so a limit of 4 needs five elements.
    std::vector<std::string> args(5);
    parse_func_call("Rep( a , b ,c)", name, count, args, 4);
    EXPECT_EQ(name, "rep");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(args[1], "a");
    EXPECT_EQ(args[3], "c");
    parse_func_call("trim", name, count, args, 4);
    EXPECT_EQ(name, "trim");
    EXPECT_EQ(count, 0);
    // The fifth argument is not counted: count stops at the limit.
    parse_func_call("f(a,b,c,d,e)", name, count, args, 4);
    EXPECT_EQ(count, 4);

    EXPECT_EQ(expand_delim_words("[tab]x[comma]"), "\tx,");
    // [none] expands to nothing, and an unknown word loses only its brackets. A bracket that is
    // never closed stays in the text.
    EXPECT_EQ(expand_delim_words("[none]a[other]"), "aother");
    EXPECT_EQ(expand_delim_words("[crlf][lbrak"), "\r\n[lbrak");
    EXPECT_EQ(translate_chars("a b&c", " &", "_"), "a_bc");
}

}  // namespace
}  // namespace vyx
