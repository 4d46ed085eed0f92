// The driver and the plain-text forms: delimited, fixed width with its
// control file, the text for a SQL window, file modes, the Unicode
// channel, abort and failure endings.
#include <gtest/gtest.h>

#include <regex>

#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "export_fixture.h"
#include "output/export_options.h"
#include "output/grid_source.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

using test::list_source;

class export_text : public test::export_test {};

// Three rows that between them cover a plain value, nulls in two columns, and a value holding both
// the string delimiter and the field delimiter.
list_source sample() {
    return list_source(test::sample_columns(), {{"1", "Smith", "2024-01-02"},
                                                {"2", std::nullopt, std::nullopt},
                                                {"3", "O\"Brien, Jr", "2024-03-04"}});
}

bool is_end_message(const std::string& msg, const std::string& count, const std::string& target) {
    // The path holds dots and perhaps other characters with a meaning in a pattern, so each of
    // them gets a backslash first; in the replacement $& stands for the character found. The rate
    // differs from run to run and is matched as digits.
    std::regex re(std::regex_replace(count + " written to " + target,
                                     std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                  R"( \(\d+ rows/sec\))");
    return std::regex_match(msg, re);
}

TEST_F(export_text, csv_with_the_defaults) {
    spec("type=csv");
    list_source src = sample();
    std::string msg = run(src);
    EXPECT_TRUE(is_end_message(msg, "3 rows", path())) << msg;
    EXPECT_TRUE(call_.success);
    // Numbers and nulls go out bare and other values quoted. The quotes keep the comma in the last
    // name from splitting the field, and the quote inside it is doubled.
    EXPECT_EQ(out(),
              "id,name,day\r\n"
              "1,\"Smith\",\"2024-01-02\"\r\n"
              "2,(null),(null)\r\n"
              "3,\"O\"\"Brien, Jr\",\"2024-03-04\"\r\n");
    // The series record is filled along with the file, so that later exports can tell which file
    // was written last and how many rows it got.
    EXPECT_EQ(exports_.last_file, path());
    EXPECT_EQ(exports_.rows, 3);
    EXPECT_TRUE(exports_.confirmed);
    EXPECT_EQ(exports_.failure, "");
}

// The string delimiter inside a value used to go out as it was, so the
// line no longer split into its fields.
TEST_F(export_text, a_string_delimiter_inside_a_value_is_doubled) {
    spec("type=csv,remdel=no,nulls=blank");
    list_source src = sample();
    run(src);
    // With nulls=blank a null leaves nothing between its delimiters, not even a pair of quotes, so
    // it stays distinct from a quoted value.
    EXPECT_EQ(out(),
              "id,name,day\r\n"
              "1,\"Smith\",\"2024-01-02\"\r\n"
              "2,,\r\n"
              "3,\"O\"\"Brien, Jr\",\"2024-03-04\"\r\n");
}

TEST_F(export_text, delimiter_texts_headings_and_line_breaks) {
    spec(
        "type=delim,delim=semi,sdelim=none,colheader=\"(A),B,C\","
        "stext=top <numrows><cr><blank>,etext=<numrows> rows");
    list_source src(test::sample_columns(), {{"1", "two\r\nlines  ", "2024-01-02"}});
    run(src);
    // <numrows> is 0 in the opening text because that is written before the first row, and 1 in
    // the closing text. The CR and the LF in the value become one blank each, and its trailing
    // blanks are dropped. The parentheses around A in colheader do not reach the heading.
    EXPECT_EQ(out(), "top 0\r\n\r\nA;B;C\r\n1;two  lines;2024-01-02\r\n1 rows\r\n");
}

TEST_F(export_text, empty_result_and_row_limit) {
    spec("type=tab,header=no");
    list_source none(test::sample_columns(), {});
    EXPECT_TRUE(is_end_message(run(none), "No rows", path()));
    // With no rows and no heading the file is still created, but empty.
    EXPECT_EQ(out(), "");

    spec("type=tab,maxrows=2,filemode=replace");
    list_source src = sample();
    // The source holds three rows; maxrows ends the export after two, and the message counts the
    // rows written.
    EXPECT_TRUE(is_end_message(run(src), "2 rows", path()));
    EXPECT_EQ(out(), "id\tname\tday\r\n1\t\"Smith\"\t\"2024-01-02\"\r\n2\t(null)\t(null)\r\n");
}

TEST_F(export_text, text_for_a_sql_window) {
    spec("type=csv");
    list_source src = sample();
    // The target "W" sends the result to call_.text in place of a file, without a heading line.
    std::string msg = run(src, "W");
    // The text is never quoted: the double quote in O"Brien became a blank,
    // and the message says so.
    const std::string note =
        "\r\nNote: 1 value had the string delimiter made blanks by the "
        "export option remdel (Remove delimiter character from strings)";
    ASSERT_GT(msg.size(), note.size()) << msg;
    EXPECT_EQ(msg.substr(msg.size() - note.size()), note) << msg;
    // The note comes after the usual ending, so it has to be cut off before that ending can be
    // matched as a whole.
    EXPECT_TRUE(is_end_message(msg.substr(0, msg.size() - note.size()), "3 rows", "SQL Window"))
        << msg;
    EXPECT_EQ(call_.text, "1,Smith,2024-01-02\r\n2,(null),(null)\r\n3,O Brien, Jr,2024-03-04\r\n");
}

TEST_F(export_text, grid_values_and_nulls) {
    spec("type=csv");
    std::vector<export_column> cols = {{"flag", -7, 1, 0, true, ""}, {"n", 12, 10, 0, true, ""}};
    // The last argument makes the list act as a grid, and the first column then writes 1 and 0 as
    // True and False, unquoted.
    list_source src(cols, {{"1", std::nullopt}, {"0", "x"}}, true);
    run(src);
    EXPECT_EQ(out(), "flag,n\r\nTrue,(null)\r\nFalse,\"x\"\r\n");
}

TEST_F(export_text, a_grid_exports_its_shown_columns_and_data_rows) {
    platform::grid_model grid;
    grid.add_column("a", "Name");
    grid.add_column("b", "Secret");
    grid.add_column("c", "Day");
    // Column numbers start at 1, so this hides "Secret".
    grid.edit_column(2).hidden = true;
    for (const char* v : {"x", "y", "z"}) {
        std::int32_t r = grid.add_row();
        grid.set_cell(r, 1, v);
        grid.set_cell(r, 2, "hidden");
        // In a grid a null is stored as this text. It goes out unquoted in the Day column, as a
        // null from a query does.
        grid.set_cell(r, 3, "(null)");
    }
    grid.set_row_hidden(2, true);
    // The descriptions carry no names, since the headings come from the grid. There is one for
    // each grid column, the hidden one included.
    grid_source src(
        grid, {{"", 12, 10, 0, true, ""}, {"", 12, 10, 0, true, ""}, {"", 9, 10, 0, true, ""}});
    // The hidden row must not use up the limit: if it were counted, the export would end before
    // "z".
    spec("type=csv,maxrows=2");
    std::string msg = run(src);
    EXPECT_TRUE(is_end_message(msg, "2 rows", path())) << msg;
    EXPECT_EQ(out(), "Name,Day\r\n\"x\",(null)\r\n\"z\",(null)\r\n");
    EXPECT_EQ(exports_.rows, 2);
}

TEST_F(export_text, fixed_width_layout_and_control_file) {
    spec("type=fixed,incblank=yes,nulls=blank,header=no,genctl=yes,ctlfile=" + path("ctl.txt"));
    std::vector<export_column> cols = {{"a", 12, 10, 0, true, "VARCHAR"},
                                       {"bee", 3, 5, 2, true, "DECIMAL"}};
    list_source src(cols, {{"ABCDEFGHIJKL", "1.5"}, {"a", "123456789"}, {std::nullopt, "-2"}});
    run(src);
    // a: 1 to 10, separator 11, bee (5 + 2 for sign and point): 12 to 18.
    EXPECT_EQ(out(),
              "ABCDEFGHIJK1.5    \r\n"
              "a          1234567\r\n"
              "           -2     \r\n");
    // The fields of the control file are 34, 15, 10, 10 and 11 characters wide, which adds up to
    // the 80 checked below. The data lines follow the same columns but end right after their last
    // number.
    std::string head = "COLUMN" + std::string(28, ' ') + "TYPE" + std::string(11, ' ') + "START" +
                       std::string(5, ' ') + "LENGTH" + std::string(4, ' ') + "END" +
                       std::string(8, ' ');
    ASSERT_EQ(head.size(), 80u);
    EXPECT_EQ(out("ctl.txt"), head + "\r\n" + "a" + std::string(33, ' ') + "VARCHAR(10)" +
                                  std::string(4, ' ') + "1" + std::string(9, ' ') + "10" +
                                  std::string(8, ' ') + "10\r\n" + "bee" + std::string(31, ' ') +
                                  "DECIMAL(5,2)" + std::string(3, ' ') + "12" +
                                  std::string(8, ' ') + "7" + std::string(9, ' ') + "18\r\n");
}

TEST_F(export_text, fixed_width_headings_widen_columns) {
    spec("type=fixed");
    std::vector<export_column> cols = {{"a_long_heading", 12, 2, 0, true, ""},
                                       {"b", 12, 3, 0, true, ""}};
    list_source src(cols, {{"x", std::nullopt}});
    // The first column is declared 2 wide but gets the 14 characters of its heading.
    run(src);
    // "(null)" makes b six wide; the heading line loses its trailing blanks.
    EXPECT_EQ(out(), "a_long_headingb\r\nx             (null)\r\n");
}

TEST_F(export_text, a_fixed_width_row_stays_one_line) {
    spec("type=fixed,header=no");
    std::vector<export_column> cols = {{"a", 12, 8, 0, true, ""}, {"b", 12, 2, 0, true, ""}};
    list_source src(cols, {{"x\r\ny\nz", "ok"}, {"a\rb", "c\nd"}});
    // Each CR and each LF becomes one blank, so the length of a value does not change and the
    // columns stay aligned: the first value has six characters and is padded to eight.
    run(src);
    // Widths 8 and 6 ("(null)").
    EXPECT_EQ(out(), "x  y z  ok    \r\na b     c d   \r\n");
}

TEST_F(export_text, file_modes) {
    spec("type=csv,header=no,filemode=new");
    test::write_file_bytes(path(), "old\r\n");
    list_source a = sample();
    run(a);
    // The plain name is taken, so the export moves to the first free numbered one, and the file
    // already there is not touched.
    EXPECT_EQ(exports_.last_file, path("out_0001.txt"));
    // Starts a new run. The next export then looks for a free name again and finds 0001 taken.
    exports_.series = 0;
    list_source b = sample();
    run(b);
    EXPECT_EQ(exports_.last_file, path("out_0002.txt"));
    EXPECT_EQ(out(), "old\r\n");

    spec("type=csv,header=no,filemode=append");
    list_source c(test::sample_columns(), {{"9", "z", "2024-01-01"}});
    run(c);
    EXPECT_EQ(out(), "old\r\n9,\"z\",\"2024-01-01\"\r\n");

    // Within one run the second export to the same file appends, even with replace.
    spec("type=csv,header=no,filemode=replace");
    exports_.series = 0;
    list_source d(test::sample_columns(), {{"1", "a", "2024-01-01"}});
    // The first export of a run replaces what the file held; the one after it adds to the file.
    // The expected text therefore has both new rows and none of the old ones.
    run(d);
    list_source e(test::sample_columns(), {{"2", "b", "2024-01-01"}});
    run(e);
    EXPECT_EQ(out(), "1,\"a\",\"2024-01-01\"\r\n2,\"b\",\"2024-01-01\"\r\n");
}

// With file mode new and every numbered name taken, the last name used to
// be overwritten.
TEST_F(export_text, file_mode_new_refuses_when_no_free_name_is_left) {
    spec("type=csv,filemode=new");
    test::write_file_bytes(path(), "keep");
    // Fills the whole range of numbered names, 0001 to 1000, so the search has nothing left to
    // return.
    for (int n = 1; n <= 1000; ++n)
        test::write_file_bytes(path("out_" + zero_pad(n, 4) + ".txt"), "keep");
    list_source src = sample();
    std::string msg = run(src);
    EXPECT_FALSE(call_.success);
    // The message names both ends of the range, and the same text is kept as the failure of the
    // series.
    EXPECT_EQ(msg, "Every file name from " + path("out_0001.txt") + " to " + path("out_1000.txt") +
                       " exists already. Remove some of them or use another name");
    EXPECT_EQ(out("out_1000.txt"), "keep");
    EXPECT_EQ(exports_.failure, msg);
}

// With the Unicode option and uniwrite on, the file was UTF-16LE with a mark,
// which nothing on this platform reads: it is UTF-8 like every other file.
TEST_F(export_text, the_unicode_option_still_writes_utf8) {
    unicode_on = true;
    spec("type=csv,uniwrite=y,header=no");
    list_source src(test::sample_columns(), {{"1", "Zoë", "2024-01-02"}, {"2", "€", std::nullopt}});
    run(src);
    EXPECT_EQ(out(), "1,\"Zoë\",\"2024-01-02\"\r\n2,\"€\",(null)\r\n");
    list_source more(test::sample_columns(), {{"3", "x", "2024-01-03"}});
    run(more);  // the second export of the run appends
    EXPECT_EQ(out(), "1,\"Zoë\",\"2024-01-02\"\r\n2,\"€\",(null)\r\n3,\"x\",\"2024-01-03\"\r\n");
    // The option is global and would reach later tests. The checks above do not leave the test
    // when they fail, so this line is still run.
    unicode_on = false;
}

TEST_F(export_text, progress_texts) {
    spec("type=csv");
    // 205 rows are enough for two progress texts, one per hundred rows. With the opening and the
    // closing text that makes the four expected below.
    std::vector<list_source::row> rows(205, {"1", "a", "2024-01-01"});
    list_source src(test::sample_columns(), rows);
    test::status_recorder status;
    call_.status = &status;
    run(src);
    ASSERT_GE(status.texts.size(), 4u);
    EXPECT_EQ(status.texts[0], "Fetching data");
    EXPECT_TRUE(std::regex_match(
        status.texts[1],
        std::regex(
            R"(Fetching data\. 100 rows processed so far \(\d+ secs, \d+ rows/sec\)\. Limit=none)")))
        << status.texts[1];
    EXPECT_EQ(status.texts.back().substr(0, 10), "205 rows w");
    // Events are pumped once per ten rows, which gives 20 times for 205 rows.
    EXPECT_GE(host_.pumps, 20);
}

class aborting_host : public test_host {
  public:
    void pump_events() override {
        // The flag is raised at the first pump alone, so once the export has cleared it nothing
        // sets it again.
        if (++pumps == 1) abort_flag = true;
    }
};

TEST_F(export_text, abort_ends_the_export_with_what_was_written) {
    aborting_host h;
    // Takes the place of the fixture's host until the end of this test.
    scoped_host scope(h);
    spec("type=html,etext=after");
    std::vector<list_source::row> rows(25, {"1", "a", "2024-01-01"});
    list_source src(test::sample_columns(), rows);
    std::string msg = run(src);
    // The first pump comes after ten rows, so the export stops there although 25 are waiting.
    EXPECT_TRUE(std::regex_match(msg, std::regex("Export aborted after writing 10 rows to " +
                                                 path() + R"( \(\d+ rows/sec\))")))
        << msg;
    EXPECT_FALSE(call_.success);
    // The export clears the flag itself; otherwise the next one would be aborted at once.
    EXPECT_FALSE(abort_flag);
    std::string page = out();
    // An aborted page is still finished: the table is closed, the closing text is written and the
    // end tags follow. This differs from an error, where the file is left as it was.
    const std::string tail = "</td>\r\n</tr>\r\n</table>\r\nafter\r\n</body>\r\n</html>\r\n";
    ASSERT_GT(page.size(), tail.size());
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
    size_t written = 0;
    // The heading row holds th cells, so looking for a td right after the row start counts data
    // rows alone.
    for (size_t p = page.find("<tr>\r\n<td"); p != std::string::npos;
         p = page.find("<tr>\r\n<td", p + 1))
        ++written;
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(exports_.failure, msg);
}

// A source that failed after two rows used to leave those rows in place
// of the old file.
TEST_F(export_text, a_failing_source_keeps_its_message_and_the_old_file) {
    spec("type=csv,header=no");
    test::write_file_bytes(path(), "old");
    list_source src = sample();
    // The source gives two rows and then fails with its own message, which stays at the front of
    // the result with the note on the unfinished export behind it.
    src.fail_after = 2;
    const std::string msg = "fetch failed\r\nExport incomplete: 2 rows written before the error; " +
                            path() + " was not changed";
    EXPECT_EQ(run(src), msg);
    EXPECT_FALSE(call_.success);
    EXPECT_EQ(exports_.failure, msg);
    EXPECT_EQ(out(), "old");
}

TEST_F(export_text, an_unwritable_file_is_reported_and_an_old_file_kept) {
    // The folder "missing" is never created, so the file cannot be opened.
    spec("type=csv", "missing/out.txt");
    list_source src = sample();
    std::string msg = run(src);
    EXPECT_FALSE(call_.success);
    EXPECT_EQ(msg.rfind("Error exporting data to file " + path("missing/out.txt") +
                            " (line 3) Unable to create file",
                        0),
              0u)
        << msg;
    ASSERT_EQ(host_.messages().size(), 1u);
    // The first 54 characters end at the colon; what follows is left unchecked.
    EXPECT_EQ(host_.messages()[0].substr(0, 54),
              "Processing error at export_data. Cannot write to file:");

    batch_mode = true;
    // In batch mode a file has to be named, so an empty name ends the run with a message that
    // points to the command.
    export_opts.file.clear();
    EXPECT_EQ(run(src), "Must specify an export file with '--vyx export' command");
}

}  // namespace
}  // namespace vyx
