// What the Export Options window does to the export options.
#include <gtest/gtest.h>

#include "export_fixture.h"
#include "output/export_window.h"

namespace vyx {
namespace {

// Drives the logic behind Export Options without opening a window. Opening derives names from the
// table and returns a base name, a format switch turns that base into a file path, and the run
// checks and confirmation settle the options before an export. These steps read and write the
// global export_opts, so each call in a test starts from what the call before it left there.
class export_window : public test::export_test {};

TEST_F(export_window, an_opening_derives_the_names_from_the_table) {
    export_opts.file = path("output.txt");
    export_opts.delim = ",";
    export_opts.xlpwd = "secret";
    // The schema and the quotes are dropped and the rest is lower-cased. The returned base and the
    // LOB prefix take an underscore for the blank, while the sheet name keeps the blank.
    const std::string remembered =
        export_window_open(0, "select 1", "SALES.\"Order Items\"", "q1", {"a", "b"});
    EXPECT_EQ(remembered, "order_items");
    EXPECT_EQ(export_opts.sheet, "order items");
    EXPECT_EQ(export_opts.lobpref, "order_items");
    EXPECT_EQ(export_opts.title, "q1");
    EXPECT_EQ(export_opts.xlpwd, "");
    // The base returned by the opening replaces the old name but not the folder: output.txt
    // becomes order_items.csv beside it.
    EXPECT_EQ(export_apply_format(*find_export_format("del"), remembered, true),
              path("order_items.csv"));

    EXPECT_EQ(export_base_name(0, "(select 1) x"), "subselect");
    // The name as the DBMS reads it, not its quoted form.
    EXPECT_EQ(export_base_name(0, "\"x\"\"y\""), "x\"y");
    // A dot inside quotes does not separate schema from table, so the result is a.b and not b.
    EXPECT_EQ(export_base_name(0, "s.\"a.B\""), "a.b");
    EXPECT_EQ(export_base_name(0, ""), "results");
    // With batchonly set, an opening leaves the derived names alone: the sheet still comes from
    // the first table, not from "other".
    export_opts.batchonly = true;
    export_window_open(0, "select 1", "other", "q1", {"a", "b"});
    EXPECT_EQ(export_opts.sheet, "order items");
}

// Custom column lists stay for the same statement and columns only.
TEST_F(export_window, a_new_statement_or_column_list_clears_custom_names) {
    export_window_open(0, "select 1", "t", "q", {"a", "b"});
    export_opts.colheader = "x,y";
    export_opts.colnames = "a,b";
    export_window_open(0, "select 1", "t", "q", {"a", "b"});
    EXPECT_EQ(export_opts.colheader, "x,y");
    // The statement is the same and only the second column differs, b against c; that is enough to
    // drop both lists.
    export_window_open(0, "select 1", "t", "q", {"a", "c"});
    EXPECT_EQ(export_opts.colheader, "");
    EXPECT_EQ(export_opts.colnames, "");
}

TEST_F(export_window, format_switches_and_derived_names) {
    export_opts.file = "/out/data.txt";
    export_opts.xls_file = "book.xlsx";
    export_opts.nulls = "(null)";
    export_opts.filemode_append = true;
    // The workbook has a name of its own: the folder comes from file and the name from xls_file.
    // The later switch to insert builds on "data" again, not on "book".
    EXPECT_EQ(export_apply_format(*find_export_format("excel"), "data", false), "/out/book.xlsx");
    EXPECT_EQ(export_opts.delim, "X");
    EXPECT_EQ(export_opts.nulls, "");
    EXPECT_EQ(export_apply_format(*find_export_format("insert"), "data", false), "/out/data.sql");
    EXPECT_EQ(export_opts.nulls, "NULL");
    EXPECT_TRUE(export_opts.filemode_append);
    // Append mode survived the switches to excel and insert, but html turns it off.
    export_apply_format(*find_export_format("html"), "data", false);
    EXPECT_FALSE(export_opts.filemode_append);

    // The control file keeps the folder of the data file, whereas the DTD name is bare.
    EXPECT_EQ(derived_ctl_file("/out/data.txt"), "/out/data_ctl.txt");
    EXPECT_EQ(derived_dtd_name("/out/data.txt"), "data.dtd");
    EXPECT_EQ(set_filetype("noext", "csv"), "noext.csv");
    EXPECT_EQ(join_column_list({"a", "b,c", "d"}), "a,(b,c),d");
    for (auto [delim, key] : {std::pair{",", "del"},
                              {"\t", "del"},
                              {";", "del"},
                              {" ", "fixed"},
                              {"H", "html"},
                              {"I", "insert"},
                              {"X", "excel"},
                              {"M", "xml"}})
        EXPECT_EQ(export_format_key(delim), key) << delim;
}

TEST_F(export_window, column_lists_travel_as_one_text) {
    const std::vector<std::string> names = split_column_list("a,(b,c),d");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b,c", "d"}));
    EXPECT_EQ(join_column_list(names), "a,(b,c),d");
    EXPECT_EQ(split_column_list(""), std::vector<std::string>{});
    // Quotes protect a comma as parentheses do, but they stay part of the name. Joining such a
    // name therefore wraps it in parentheses as well.
    EXPECT_EQ(split_column_list("x, \"p,q\""), (std::vector<std::string>{"x", "\"p,q\""}));
    EXPECT_EQ(join_column_list({"\"p,q\""}), "(\"p,q\")");
    EXPECT_EQ(blank_column_name(2), "Col2");
}

TEST_F(export_window, run_checks) {
    export_opts.file = "";
    EXPECT_EQ(export_check_info(true), "Enter a file name");
    export_opts.file = path("a.csv");
    export_opts.delim = "";
    EXPECT_EQ(export_check_info(true), "Enter a Delimiter");
    // The argument decides whether an empty delimiter is an error; with false the same options
    // pass.
    EXPECT_EQ(export_check_info(false), "");
    export_opts.delim = "X";
    export_opts.file = path("b.xlsx");
    export_opts.batchonly = true;
    export_opts.prompt = false;
    // Confirming an Excel export stores the bare file name in xls_file, the form a later format
    // switch joins to the folder.
    export_run_confirmed();
    EXPECT_EQ(export_opts.xls_file, "b.xlsx");
    EXPECT_FALSE(export_opts.batchonly);
    EXPECT_TRUE(export_opts.prompt);
    // The caller's sequence starts afresh on the confirmed answer.
    export_sequence exports;
    // A nonzero series makes the reset visible.
    exports.series = 3;
    exports.start_confirmed(export_opts);
    EXPECT_TRUE(exports.confirmed);
    EXPECT_EQ(exports.series, 0);
}

}  // namespace
}  // namespace vyx
