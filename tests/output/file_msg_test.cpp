// The end of an export run: the questions of file_msg and what they open.
#include <gtest/gtest.h>

#include "core/hooks.h"
#include "core/state.h"
#include "export_fixture.h"
#include "output/export_done.h"
#include "output/export_options.h"

namespace vyx {
namespace {

// Hands file_msg a finished one-row export and checks which messages it shows and what it opens
// afterwards. The hooks are replaced by recorders that fill opened, shown and recent, while host_
// supplies the scripted answers and keeps the messages. The options are copied into exports_
// during setup, so the tests vary exports_.options and not the global export_opts.
class file_msg_test : public test::export_test {
  protected:
    void SetUp() override {
        export_test::SetUp();
        hooks().open_document = [this](const std::string& p) {
            opened.push_back(p);
            return true;
        };
        hooks().show_text = [this](const std::string& text, const std::string& caption,
                                   bool fixed) {
            // Caption, text and the fixed flag are folded into one string, so a single comparison
            // covers all three.
            shown.push_back(caption + "|" + text + (fixed ? "|fixed" : ""));
        };
        hooks().recent_query_add = [this](const std::string& p) { recent.push_back(p); };
        exports_.last_file = path();
        // The file has to exist with known bytes, because the sample shown is read back from it.
        test::write_file_bytes(path(), "a,b\r\n");
        exports_.rows = 1;
        exports_.confirmed = true;
        // The options of the export the message is about.
        exports_.options = export_opts;
    }
    void TearDown() override {
        // The recorders capture this fixture, so the global hooks must let go of them before it is
        // destroyed.
        hooks().open_document = nullptr;
        hooks().show_text = nullptr;
        hooks().recent_query_add = nullptr;
        export_test::TearDown();
    }
    std::vector<std::string> opened, shown, recent;
};

TEST_F(file_msg_test, offers_a_sample_of_the_file) {
    host_.answers = {msg_answer::yes};
    file_msg(exports_);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0], "1 row of data written to " + path() +
                                       ".\r\nDo you wish to view a sample of the file?");
    EXPECT_EQ(shown, std::vector<std::string>{path() + "|a,b\r\n"});
}

TEST_F(file_msg_test, the_questions_by_export_type) {
    exports_.options.delim = " ";
    exports_.options.genctl = true;
    // The control file is the data file itself, so viewing it shows the same "a,b" bytes. The
    // first answer declines the sample, which leaves one entry in shown.
    exports_.options.ctlfile = path();
    exports_.options.filemode_append = true;
    host_.answers = {msg_answer::no, msg_answer::yes};
    file_msg(exports_);
    ASSERT_EQ(host_.messages().size(), 2u);
    EXPECT_NE(host_.messages()[0].find("Note: as you have specified APPEND"), std::string::npos);
    EXPECT_EQ(host_.messages()[1], "Do you wish to view the Control file?");
    EXPECT_EQ(shown, std::vector<std::string>{path() + "|a,b\r\n|fixed"});

    // Messages pile up across calls; clearing the transcript makes index 0 the first message of
    // the next call.
    host_.transcript.clear();
    exports_.options.delim = "H";
    host_.answers = {msg_answer::yes};
    file_msg(exports_);
    EXPECT_EQ(host_.messages()[0], "1 row of data written to " + path() +
                                       ".\r\nDo you wish to view the file in your web browser?");
    // An HTML file goes to open_document, not to show_text.
    EXPECT_EQ(opened, std::vector<std::string>{path()});

    host_.transcript.clear();
    exports_.options.delim = "M";
    file_msg(exports_);
    EXPECT_NE(host_.messages()[0].find("Do you wish to view the file in your XML viewer?"),
              std::string::npos);
}

TEST_F(file_msg_test, failures_aborts_and_no_prompt) {
    // A plain failure text replaces the row count and no question follows it.
    exports_.failure = "Error exporting data";
    file_msg(exports_);
    EXPECT_EQ(host_.messages(), std::vector<std::string>{"Error exporting data"});

    host_.transcript.clear();
    // An aborted export has still written rows, so its message goes on to offer the sample.
    exports_.failure = "Export aborted after writing 1 row to x";
    file_msg(exports_);
    EXPECT_NE(host_.messages()[0].find("Do you wish to view a sample"), std::string::npos);

    host_.transcript.clear();
    // The failure text is still set here, yet with prompt off nothing is said.
    exports_.options.prompt = false;
    file_msg(exports_);
    EXPECT_TRUE(host_.messages().empty());

    exports_.options.prompt = true;
    // An unconfirmed export stays silent even with prompt on, but its insert script is still added
    // to the recent queries. That is the single entry after four calls, so the earlier
    // comma-delimited ones added none.
    exports_.confirmed = false;
    exports_.options.delim = "I";
    file_msg(exports_);
    EXPECT_TRUE(host_.messages().empty());
    EXPECT_EQ(recent, std::vector<std::string>{path()});
}

TEST_F(file_msg_test, a_workbook_is_opened_when_prompting) {
    exports_.options.delim = "X";
    // A pending workbook is opened without a question. Its name is then cleared, so another call
    // does not open it again.
    exports_.workbook = path("b.xlsx");
    file_msg(exports_);
    EXPECT_TRUE(host_.messages().empty());
    EXPECT_EQ(opened, std::vector<std::string>{path("b.xlsx")});
    EXPECT_EQ(exports_.workbook, "");
    EXPECT_TRUE(xl_recheck);

    // With prompt off the workbook is not opened, as the count stays at 1, but its name is cleared
    // all the same.
    exports_.options.prompt = false;
    exports_.workbook = path("b.xlsx");
    file_msg(exports_);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(exports_.workbook, "");
}

}  // namespace
}  // namespace vyx
