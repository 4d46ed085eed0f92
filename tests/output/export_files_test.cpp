/*
 * Checks what surrounds the writing of an export file: whether an existing target may be
 * overwritten, how placeholders in file names and texts are filled in, and how a path becomes a
 * file URL. The tests change the global export_opts directly, so the fixture puts it back to its
 * defaults before each one.
 */
#include <gtest/gtest.h>

#include "core/host.h"
#include "core/state.h"
#include "output/export_files.h"
#include "output/export_options.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class export_files : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        query_dir = dir_.path();
        export_defaults();
    }
    test_host host_;
    // Declared after host_, so it is destroyed first and never outlives the host it refers to.
    scoped_host scope_{host_};
};

TEST_F(export_files, output_file_check) {
    const std::string exists =
        "Output file " + export_opts.file +
        " already exists. Use a different file, or specify a FILEMODE of APPEND, REPLACE or NEW";
    EXPECT_EQ(check_export_file(true), "");
    test::write_file_bytes(export_opts.file, "old");
    EXPECT_EQ(check_export_file(false), exists);
    // The answers are used in order: "no" returns the error text, "yes" lets the export go on.
    // Calls with false ask nothing, which is why two messages are expected.
    host_.answers = {msg_answer::no, msg_answer::yes};
    EXPECT_EQ(check_export_file(true), exists);
    EXPECT_EQ(check_export_file(true), "");
    EXPECT_EQ(host_.messages().size(), 2u);
    EXPECT_EQ(host_.messages()[0], "Overwrite contents of " + export_opts.file + "?");

    export_opts.delim = "X";  // a workbook is checked by the Excel export itself
    EXPECT_EQ(check_export_file(false), "");

    export_opts.file = dir_.file("<Table>.csv");
    EXPECT_EQ(check_export_file(false),
              "When your file name contains <schema> or <table>, you must specify either Replace "
              "or Append");
    export_opts.filemode_new = true;
    EXPECT_EQ(check_export_file(false), "");
}

TEST_F(export_files, placeholders) {
    std::string n = expand_file_placeholders("<schema>.<table>_<time>.<TABLE>", "hr", "emp");
    // "hr.emp_" is 7 characters and the time 14 digits, so the rest starts at 21. "<TABLE>" stays,
    // as placeholders in capitals are not replaced here.
    ASSERT_EQ(n.size(), std::string("hr.emp_.<TABLE>").size() + 14);
    EXPECT_EQ(n.substr(0, 7), "hr.emp_");
    EXPECT_EQ(n.substr(21), ".<TABLE>");
    EXPECT_EQ(n.substr(7, 14).find_first_not_of("0123456789"), std::string::npos);

    export_opts.sql = "select a,\r\n\t  'x  y'\nfrom t";
    EXPECT_EQ(expand_text_placeholders("<blank>", 3), "");
    EXPECT_EQ(expand_text_placeholders("Rows: <numrows>, <numrows>", 12), "Rows: 12, 12");
    EXPECT_EQ(expand_text_placeholders("<sql>", 0), export_opts.sql);
    // <sqlc> folds line breaks and tabs into one blank but keeps both blanks inside the quotes.
    EXPECT_EQ(expand_text_placeholders("-- <sqlc>", 0), "-- select a, 'x  y' from t");

    EXPECT_EQ(file_url("/home/u/out.html"), "file://localhost/home/u/out.html");
    EXPECT_EQ(file_url("files\\a.jpg"), "file://localhost/files/a.jpg");
}

}  // namespace
}  // namespace vyx
