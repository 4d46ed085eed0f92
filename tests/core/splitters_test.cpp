/*
 * Checks how a text is cut into parts at a delimiter and how a line is recognised as a comment or
 * a --vyx directive. split_simple fills the caller's list, counted from 1, and returns the number
 * of items; splitup_line returns a vector counted from 0; get_line walks the text through a
 * position and an end flag that the caller keeps between calls. A split can let the windows run
 * through the installed host, so some tests install a host whose pump_events sets abort_flag or
 * starts a second split.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/splitters.h"
#include "core/state.h"
#include "helpers_fixture.h"

namespace vyx {
namespace {

class splitters : public test::helpers_test {};

// Fields stand in the order split_simple takes them; the list and the flag that clears the rest
// are supplied by the loop.
struct split_row {
    std::string text, delim;
    int max_items;
    bool trim, skip_quotes, skip_parens;
    std::string quote;
    bool skip_brackets, ignore_case;
    std::vector<std::string> items;  // the expected items; the count is their number
};

TEST_F(splitters, split_simple_cases) {
    // A run of blanks counts as one cut when the delimiter is a blank, while "a,,b" keeps an empty
    // middle item. With no skip option " and " also cuts at " AND "; with skip_quotes the case
    // must match unless ignore_case is set. skip_parens protects quoted text too, as in 'x,y',z.
    // Items past max_items are dropped: "a,b,c" with 2 gives a and b.
    const split_row rows[] = {
        {"", ",", 10, false, false, false, "", false, false, {}},
        {"a,b,", ",", 10, false, false, false, "", false, false, {"a", "b"}},
        {"a,,b", ",", 10, false, false, false, "", false, false, {"a", "", "b"}},
        {",", ",", 10, false, false, false, "", false, false, {""}},
        {"a, ", ",", 10, true, false, false, "", false, false, {"a"}},
        {"a  b   c", " ", 10, false, false, false, "", false, false, {"a", "b", "c"}},
        {"a b  ", " ", 10, false, false, false, "", false, false, {"a", "b"}},
        {"a,b,c", ",", 2, false, false, false, "", false, false, {"a", "b"}},
        {"f(a,b),c", ",", 10, false, false, false, "", false, false, {"f(a", "b)", "c"}},
        {"f(a,b),c", ",", 10, false, false, true, "", false, false, {"f(a,b)", "c"}},
        {"'x,y',z", ",", 10, false, false, true, "", false, false, {"'x,y'", "z"}},
        {"[a,b],c", ",", 10, false, false, false, "", true, false, {"[a,b]", "c"}},
        {"a AND b", " and ", 10, false, false, false, "", false, false, {"a", "b"}},
        {"a AND b", " and ", 10, false, true, false, "", false, false, {"a AND b"}},
        {"a AND b", " and ", 10, false, true, false, "", false, true, {"a", "b"}},
        {"a|x,y|,b", ",", 10, false, false, false, "|", false, false, {"a|x,y|", "b"}},
        {"x;'a;b';y", ";", 10, false, true, false, "", false, false, {"x", "'a;b'", "y"}},
    };
    for (const split_row& r : rows) {
        SCOPED_TRACE("[" + r.text + "] at [" + r.delim + "]");
        // Ten items need eleven slots because slot 0 holds no item; the old text shows which slots
        // were really written.
        std::vector<std::string> list(11, "old");
        const int n = split_simple(r.text, r.delim, r.max_items, list, r.trim, false, r.skip_quotes,
                                   r.skip_parens, r.quote, r.skip_brackets, r.ignore_case);
        ASSERT_EQ(n, static_cast<int>(r.items.size()));
        for (std::size_t i = 0; i < r.items.size(); ++i) EXPECT_EQ(list[i + 1], r.items[i]);
    }
}

TEST_F(splitters, split_simple_clears_the_rest_and_grows_a_short_list) {
    std::vector<std::string> list(6, "old");
    EXPECT_EQ(split_simple("", ",", 5, list), 0);
    EXPECT_EQ(list[1], "");  // item 1 is set empty even for an empty text
    EXPECT_EQ(list[2], "old");
    // The sixth argument clears the slots behind the last item: slot 5 goes from old to empty,
    // where the call above left slot 2 alone.
    EXPECT_EQ(split_simple("a", ",", 5, list, false, true), 1);
    EXPECT_EQ(list[5], "");
    // An empty list is enlarged to slot 0 plus three items, hence a size of 4.
    std::vector<std::string> small;
    EXPECT_EQ(split_simple("a,b,c", ",", 3, small), 3);
    EXPECT_EQ(small.size(), 4u);
}

TEST_F(splitters, split_simple_resets_the_abort_flag_and_stops_on_it) {
    // A flag left set by an earlier Abort must not end a new split, so both items are found and
    // the flag is down afterwards.
    abort_flag = true;
    std::vector<std::string> list;
    EXPECT_EQ(split_simple("a,b", ",", 5, list), 2);
    EXPECT_FALSE(abort_flag);

    // An Abort pressed while the windows run (every tenth item) ends the
    // split: the rest of the text becomes the last item.
    struct aborting_host : test_host {
        void pump_events() override { abort_flag = true; }
    } h;
    scoped_host scope(h);
    std::string text;
    for (int i = 1; i <= 15; ++i) text += std::to_string(i) + ",";
    // Items 1 to 10 are cut normally, then the windows run and the flag goes up. Item 11 takes all
    // that is left, its commas included, so nothing of the text is lost, unlike a split that
    // reaches max_items.
    EXPECT_EQ(split_simple(text, ",", 50, list), 11);
    EXPECT_EQ(list[11], "11,12,13,14,15,");
}

TEST_F(splitters, splitup_line_returns_the_parts) {
    using parts = std::vector<std::string>;
    // Parts keep their blanks, and a delimiter at the very end adds no empty part. The two flags
    // protect quoted and bracketed text, so the ";" inside f(a;b) and 'c;d' does not cut.
    EXPECT_EQ(splitup_line("a , b", ",", false, false), (parts{"a ", "b"}));
    EXPECT_EQ(splitup_line("a , b ,", ",", false, false), (parts{"a ", "b "}));
    EXPECT_TRUE(splitup_line("", ",", false, false).empty());
    EXPECT_EQ(splitup_line("  x;f(a;b);'c;d'", ";", true, true), (parts{"  x", "f(a;b)", "'c;d'"}));
    // exact case without flags
    EXPECT_EQ(splitup_line("a AND b", "and", false, false), (parts{"a AND b"}));

    // The text holds 1005 parts, more than are returned: the result stops at max_split_parts.
    std::string many;
    for (int i = 0; i < 1005; ++i) many += "x,";
    EXPECT_EQ(splitup_line(many, ",", false, false).size(), max_split_parts);
}

// Runs another window's command the first time the windows run while a
// split is under way, as a click during a long split would.
class command_while_splitting_host : public test_host {
  public:
    std::function<void()> command;
    void pump_events() override {
        test_host::pump_events();
        // The command is taken out before it runs, because its own split may let the windows run
        // again and would otherwise start it a second time.
        if (auto run = std::exchange(command, nullptr)) run();
    }
};

// A split made by a command that ran while another split let the windows
// run used to overwrite the parts the first split had found.
TEST_F(splitters, a_split_keeps_its_parts_when_another_command_splits_meanwhile) {
    command_while_splitting_host h;
    scoped_host scope(h);
    std::vector<std::string> other;
    h.command = [&] { other = splitup_line("x;y", ";", false, false); };
    EXPECT_EQ(splitup_line("a,b,c", ",", true, true), (std::vector<std::string>{"a", "b", "c"}));
    // Shows that the command did run during the first split; without this the check above could
    // pass with no second split at all.
    EXPECT_EQ(other, (std::vector<std::string>{"x", "y"}));
}

TEST_F(splitters, get_line_walks_a_text_piece_by_piece) {
    // Positions count from 1, yet an empty text with position 0 is accepted and is at its end at
    // once.
    std::size_t pos = 0;
    bool at_end = false;
    EXPECT_EQ(get_line("", "\r\n", pos, at_end), "");
    EXPECT_TRUE(at_end);

    pos = 1;
    EXPECT_EQ(get_line("a\r\n", "\r\n", pos, at_end), "a");
    EXPECT_TRUE(at_end);

    // The delimiter that closes the text starts no further piece. After "a" the position is behind
    // the first line break and one empty piece is still to come, which is also the last.
    const std::string two = "a\r\n\r\n";
    pos = 1;
    EXPECT_EQ(get_line(two, "\r\n", pos, at_end), "a");
    EXPECT_FALSE(at_end);
    EXPECT_EQ(get_line(two, "\r\n", pos, at_end), "");
    EXPECT_TRUE(at_end);

    // The first call stops at the comma in column 4 and leaves the position at 5; the second finds
    // no comma and returns the trimmed rest.
    pos = 1;
    EXPECT_EQ(get_line(" x , y", ",", pos, at_end, true), "x");
    EXPECT_EQ(get_line(" x , y", ",", pos, at_end, true), "y");
    EXPECT_TRUE(at_end);
    EXPECT_EQ(pos, 5u);  // not found: the position stays

    pos = 1;
    EXPECT_EQ(get_line("f(a,b),c", ",", pos, at_end, false, false, true), "f(a,b)");
}

TEST_F(splitters, comment_and_directive_tests) {
    conns[1].conn_name = "ora";
    conns[1].dbms_type = "O";
    conns[2].conn_name = "pg";
    conns[2].dbms_type = "P";
    struct row {
        int dbnum;
        std::string line;
        bool comment, directive;
    };
    // A "--" counts as a comment only in the first column, whereas REM may be indented and in any
    // case. REM and "@" lines are comments only on the connection of dbms_type O, and REM must be
    // a whole word, so REMARK is not one.
    const row rows[] = {
        {0, "-- note", true, false},       {0, "  -- note", false, false},
        {0, "--VYX connect", false, true}, {1, "rem x", true, false},
        {1, "  REM x", true, false},       {1, "REMARK", false, false},
        {2, "REM x", false, false},        {1, "@script.sql", true, false},
        {0, "@script.sql", false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        // Starts as true so that a call which fails to reset it is noticed.
        bool directive = true;
        EXPECT_EQ(iscomment(r.dbnum, r.line, directive), r.comment);
        EXPECT_EQ(directive, r.directive);
    }
    bool directive = false;
    EXPECT_FALSE(iscomment(21, "x", directive));
    EXPECT_EQ(host_.messages().size(), 1u);  // reported as a processing error

    // The action word must end the line or be followed by a comma: "connect,dbs=x" passes,
    // "connect dbs=x" does not.
    EXPECT_TRUE(is_vyx_action_line("--vyx connect,dbs=x"));
    EXPECT_TRUE(is_vyx_action_line("--VYX  Use"));
    EXPECT_FALSE(is_vyx_action_line("--vyx connect dbs=x"));
    EXPECT_FALSE(is_vyx_action_line("--vyx OUTPUT,file=a"));
    EXPECT_TRUE(is_vyxfile("<VYXFILE>/tmp/a.txt"));
    EXPECT_FALSE(is_vyxfile("<vyxfil"));
}

}  // namespace
}  // namespace vyx
