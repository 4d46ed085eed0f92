// Keyword files, token colours and the SQL window's keyword lists, with a
// private settings and data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sql_colour.h"
#include "sqlwin/sql_lists.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

// Tests keyword files, token styles and the scanner that colours SQL, inside a settings folder
// made for the test. sv_init_syntax makes the keyword files and loads the styles, so file and
// style tests call it first, and a second call stands for a restart. The keyword lists of the SQL
// window come from their own file, with global built-in lists as the fallback. colour_sql needs no
// files: it takes a keyword_lists object and a sql_lex_state that carries open comments from one
// line to the next.
class keywords : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        appdata_dir = dir_.file("data");
    }
    std::string data(const std::string& name) { return dir_.file("data/" + name); }
};

TEST_F(keywords, first_start_makes_the_files_once) {
    sv_init_syntax();
    EXPECT_TRUE(keywords_file_ok && keywords2_file_ok && keywords3_file_ok);
    std::vector<std::string> words = read_keyword_words(keywords_file);
    EXPECT_NE(std::find(words.begin(), words.end(), "SELECT"), words.end());
    write_file_bytes(keywords_file, "MYWORD\r\n");
    sv_init_syntax();
    EXPECT_EQ(read_file_bytes(keywords_file), "MYWORD\r\n") << "a later start leaves them alone";
}

TEST_F(keywords, old_ini_file_is_converted) {
    sv_init_syntax();
    // "junk" stands before any section and is dropped, "  ABC  " is trimmed and the blank line
    // vanishes. "[Other]" does not end the section: it goes into the file as a line like the rest.
    write_file_bytes(dir_.file("vyx.ini"),
                     "junk\r\n[Keywords2]\r\n  ABC  \r\n\r\n[Other]\r\nDEF\r\n");
    read_keyword_file(dir_.file("vyx.ini"));
    // The first start had put the default words here, so the conversion replaces a file's content
    // even when it has nothing to put in.
    EXPECT_EQ(read_file_bytes(keywords_file), "") << "made even without a [Keywords] section";
    EXPECT_EQ(read_file_bytes(keywords2_file), "ABC\r\n[Other]\r\nDEF\r\n");
}

TEST_F(keywords, styles_default_and_stored) {
    sv_init_syntax();
    EXPECT_EQ(sv_get_style(token_class::comment).fore, 0x009900u);
    EXPECT_TRUE(sv_get_style(token_class::comment).italic);
    token_style s = sv_get_style(token_class::comment);
    s.bold = false;
    sv_save_color(token_class::comment, s);
    sv_init_syntax();
    EXPECT_FALSE(sv_get_style(token_class::comment).bold) << "a restart keeps the stored style";
    EXPECT_EQ(sv_get_style(token_class::string).back, 0xCCFFFFu);
    // A colour stored as a text is not a 32-bit value: the default holds.
    Save_Setting(app_name, "SyntaxSyntax", "Number_ForeColor", "12");
    EXPECT_EQ(sv_get_style(token_class::number).fore, 0u);
}

TEST_F(keywords, sql_window_lists) {
    // Only slot 1 is filled, and the loaded list must hold that word alone: unset slots add no
    // empty words.
    sql_keyword_list[1] = "WHERE";
    sql_operator_list[1] = "=";
    sql_word_lists builtin = load_sql_word_lists();
    EXPECT_EQ(builtin.keywords, std::vector<std::string>{"WHERE"}) << "no file: built-in lists";
    std::filesystem::create_directories(dir_.file("data"));
    // The "<opslist>" line sends the lines after it to the operators. As it comes first, no
    // keywords are left.
    write_file_bytes(sql_keywords_path(), "<opslist>\r\n = \r\nLIKE\r\n");
    sql_word_lists ops = load_sql_word_lists();
    EXPECT_TRUE(ops.keywords.empty());
    EXPECT_EQ(ops.operators, (std::vector<std::string>{"=", "LIKE"}));
    std::string many;
    for (int i = 1; i <= 1500; ++i) many += "K" + std::to_string(i) + "\r\n";
    write_file_bytes(sql_keywords_path(), many);
    EXPECT_EQ(load_sql_word_lists().keywords.size(), 1000u);
    EXPECT_EQ(operator_text("<newline>"), "\r\n");
}

TEST(sql_colour, tokens_of_the_scanner) {
    keyword_lists k;
    k.set(1, {"SELECT", "ORDER BY", "FROM"});
    k.set(2, {"count"});
    sql_lex_state state;
    const std::string text = "select count(*), 'x -- y', 1.5 from t -- done";
    std::vector<colour_span> spans = colour_sql(text, sql_dialect{}, k, state);
    // Gives the colour at the first character of the first match, or normal where no span covers
    // it. The piece must occur in the text, since a missing one also reads as normal. "-- done" is
    // used because a bare "--" would be found inside the string first.
    auto class_at = [&](const std::string& piece) {
        const std::size_t at = text.find(piece);
        for (const colour_span& s : spans)
            if (s.begin <= at && at < s.end) return s.colour;
        return token_class::normal;
    };
    EXPECT_EQ(class_at("select"), token_class::keyword);
    EXPECT_EQ(class_at("count"), token_class::keyword2);
    EXPECT_EQ(class_at("'x -- y'"), token_class::string);
    EXPECT_EQ(class_at("1.5"), token_class::number);
    EXPECT_EQ(class_at(".5"), token_class::number);
    EXPECT_EQ(class_at("t --"), token_class::normal);
    EXPECT_EQ(class_at("-- done"), token_class::comment);
    // A block comment runs on to the next line.
    spans = colour_sql("select /* a", sql_dialect{}, k, state);
    EXPECT_EQ(state.open, sql_token::block_comment);
    spans = colour_sql("b */ from", sql_dialect{}, k, state);
    EXPECT_EQ(spans.front().colour, token_class::comment);
    EXPECT_EQ(spans.back().colour, token_class::keyword);
    // PostgreSQL's dollar quotes.
    sql_dialect pg;
    pg.dollar_quotes = true;
    // A fresh state keeps the earlier scans out of this one.
    state = {};
    spans = colour_sql("$$ select ; $$", pg, k, state);
    EXPECT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].colour, token_class::string);
}

}  // namespace
}  // namespace vyx::test
