// The stored print settings and the footer's date pictures.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "output/pdf_pages.h"
#include "output/print_settings.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Checks that print options survive a trip through the stored settings, and that footers, margins,
// page plans and PDF output follow from given values. The stored-form tests share the global
// print_settings: they fill it or save texts, then call init_print_options to read the store back,
// so the order of save, clear and load matters. The other tests pass their own structs, grids and
// files straight to the functions.
class print_options : public test::settings_test {};

TEST_F(print_options, defaults_and_the_stored_forms) {
    print_settings = {};
    init_print_options();
    const print_settings_t& s = print_settings;
    EXPECT_EQ(s.margin_left, 900);
    EXPECT_EQ(s.margin_top, 900);
    EXPECT_TRUE(s.header.bold);
    EXPECT_FALSE(s.footer.italic);
    EXPECT_EQ(s.footer.size_plus, 2);
    EXPECT_EQ(s.header.align, 5);
    EXPECT_EQ(s.orientation, 1);
    EXPECT_TRUE(s.repeat_frozen);
    EXPECT_EQ(s.max_hpages, 1);
    EXPECT_EQ(s.footer.text, default_print_footer);
    EXPECT_EQ(print_margins_text(s), "0900090009000900");
    EXPECT_EQ(print_band_text(s.header), "0900YNN2");
    EXPECT_EQ(print_misc_text(s), "1YY1");

    print_settings.margin_left = 1440;
    print_settings.orientation = 2;
    print_settings.footer.italic = true;
    print_settings.footer.text = "Page {page}";
    save_print_options();
    // The left margin is the second group of four digits: 1440 lands there while the other three
    // stay at 0900, an order that the equal defaults cannot show.
    EXPECT_EQ(Get_Setting(app_name, "Print", "Margins", ""), "0900144009000900");
    EXPECT_EQ(Get_Setting(app_name, "Print", "Footer", ""), "0900YYN2");
    EXPECT_EQ(Get_Setting(app_name, "Print", "Misc", ""), "2YY1");
    // Clearing the struct first proves that the values below come from the store and not from the
    // assignments above.
    print_settings = {};
    init_print_options();
    EXPECT_EQ(print_settings.margin_left, 1440);
    EXPECT_EQ(print_settings.orientation, 2);
    EXPECT_EQ(print_settings.footer.text, "Page {page}");
}

// Only an upper-case "Y" is on; numbers are their leading digits.
TEST_F(print_options, stored_texts_are_read_leniently) {
    // The fields are height, bold, italic, one more flag and size: 0012 reads as 12, y is off, Y
    // is on, and 3 is the size increase.
    Save_Setting(app_name, "Print", "Header", "0012yYN3");
    // Text without leading digits gives 0, not the default of 900.
    Save_Setting(app_name, "Print", "Margins", "abc");
    init_print_options();
    EXPECT_EQ(print_settings.header.height, 12);
    EXPECT_FALSE(print_settings.header.bold);
    EXPECT_TRUE(print_settings.header.italic);
    EXPECT_EQ(print_settings.header.size_plus, 3);
    EXPECT_EQ(print_settings.margin_left, 0);
}

TEST_F(print_options, footer_pictures_and_margin_checks) {
    date_parts d;
    d.year = 2024;
    d.month = 3;
    d.day = 5;
    d.hour = 14;
    d.minute = 7;
    EXPECT_EQ(expand_print_footer(default_print_footer, d),
              "Printed by VYX at 14:07 on 05-Mar-2024. Page {page} of {pagecount}");
    EXPECT_EQ(expand_print_footer("a [yyyy] b [open", d), "a 2024 b [open");

    print_settings_t s;
    s.margin_left = s.margin_right = s.margin_top = s.margin_bottom = 900;
    s.header.height = s.footer.height = 900;
    EXPECT_EQ(check_print_margins(s, 11906, 16838), "");
    // 6000 + 6000 is 12000, more than the page width of 11906.
    s.margin_left = 6000;
    s.margin_right = 6000;
    EXPECT_EQ(check_print_margins(s, 11906, 16838),
              "The margins leave no room to print on the page");
    // The sum of -1 and 6000 still fits the width, so it is the sign that gets this rejected.
    s.margin_left = -1;
    EXPECT_EQ(check_print_margins(s, 11906, 16838), "Margins cannot be negative");
}

// Pages run across, then down; the frozen column starts every page.
TEST_F(print_options, pages_repeat_the_frozen_columns) {
    platform::grid_model g;
    for (const char* h : {"id", "a", "b", "c"}) g.add_column(h, h);
    g.edit_column(1).frozen = true;
    for (std::int32_t c = 1; c <= 4; ++c) g.edit_column(c).width = 1000;
    g.set_row_count(5);
    // A hidden row takes no place on a page: rows 1, 3, 4 and 5 remain, two to a page.
    g.set_row_hidden(2, true);
    // Beside the frozen 1000, a width of 2500 has room for one more column, so columns 2, 3 and 4
    // need a page each; with two groups of rows that makes 6.
    const std::vector<print_page> pages = plan_print_pages(g, 2, 2500, true);
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_EQ(pages[0].cols, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(pages[1].cols, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(pages[2].cols, (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(pages[0].rows, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(pages[3].rows, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(plan_print_pages(g, 2, 2500, false)[0].cols, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(plan_print_pages(g, 2, 2500, false)[1].cols, (std::vector<std::int32_t>{3, 4}));
}

// A printout to a PDF file was written over the old file as it went: one
// that the file size limit (or a full disk) cut short left neither, the
// half-written file removed, and said "Cannot write to file" without why.
TEST_F(print_options, a_pdf_cut_short_leaves_the_old_file_whole_and_names_the_cause) {
    std::array<pdf_widths, 4> widths{};
    for (pdf_widths& w : widths) w.fill(500);
    const std::string file = dir_.file("print.pdf");
    test::write_file_bytes(file, "old");
    std::string err;
    {
        // Leaving this block destroys out and then limited, so the checks below see what the
        // failed writer leaves behind.
        const test::file_size_limit limited(8192, true);
        ASSERT_TRUE(limited.set());
        pdf_pages out(widths);
        err = out.open(file);
        for (int page = 0; err.empty() && page < 40; ++page) {
            out.begin_page(12240, 15840);
            for (int row = 0; row < 60; ++row)
                out.text(pdf_face::regular, 10, 720, 720 + 240 * row,
                         "row " + std::to_string(page * 1000 + row * 37 % 991) + " of page " +
                             std::to_string(page));
            out.end_page();
        }
        // The write may fail while pages are added or only here; finish is skipped once an error
        // is known.
        if (err.empty()) err = out.finish();
    }
    EXPECT_EQ(err, "PDF file " + file +
                       " cannot be written: the file size limit (ulimit -f) does not let the "
                       "file grow larger");
    EXPECT_EQ(test::read_file_bytes(file), "old");
    // Searching with rfind from position 0 is a prefix test: no leftover whose name begins with
    // .print.pdf may remain.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_NE(e.path().filename().string().rfind(".print.pdf", 0), 0u) << e.path();
}

// Only printable Latin-1 goes into a PDF of standard fonts; anything else
// (controls, C1 codes, other scripts, broken UTF-8) is refused.
TEST(pdf_text, latin1_or_refused) {
    const struct {
        const char* utf8;
        bool latin1;
        const char* bytes;
    } cases[] = {
        {"Ab (1)", true, "Ab (1)"},
        {"M\u00fcller \u00a0\u00ff", true, "M\xfcller \xa0\xff"},
        {"", true, ""},
        {"a\tb", false, ""},
        {"\xc2\x85", false, ""},  // U+0085, a C1 control
        {"\u20ac", false, ""},    // the euro sign
        {"\u65e5", false, ""},
        {"ab\xc3", false, ""},    // cut short
        {"\xc3\x28", false, ""},  // no continuation byte
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(pdf_latin1(c.utf8, out), c.latin1) << c.utf8;
        // For refused input only the result is checked, so the empty bytes in those rows are never
        // compared.
        if (c.latin1) {
            EXPECT_EQ(out, c.bytes);
        }
    }
}

}  // namespace
}  // namespace vyx
