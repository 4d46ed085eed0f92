/*
 * Checks the helpers that stand between the program's options and a grid_model: column set-up, the
 * row filter, list sorting, .grd headers, icons, fonts, result grids and small text functions. The
 * tests on the grid_helpers fixture share its empty grid and a test host in which the helpers'
 * messages land. Options are plain variables that a test assigns before the call that reads them,
 * so moving an assignment past its call changes what is tested. Windows and status texts are
 * replaced by small recorders that the test reads back.
 */
#include <gtest/gtest.h>

#include "core/grid_columns.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/list_sort.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/profile_objects.h"
#include "core/result_grids.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/text_pointers.h"
#include "support/test_env.h"

namespace vyx {
namespace {

using namespace platform;

class grid_helpers : public test::settings_test {
  protected:
    test_host host_;
    // Must stay below host_: it takes host_ by reference, and members are built in order and
    // destroyed in reverse, so host_ outlives it.
    scoped_host installed_{host_};
    grid_model g;
};

class recorded_status : public status_text {
  public:
    void set_text(const std::string& t) override { text_ = t; }
    std::string text() const override { return text_; }
    std::string text_;
};

TEST_F(grid_helpers, grid_set_columns_takes_headings_widths_and_keys) {
    grid_set_columns(g, "Time, Database ,Procedure", "600,,2200", true);
    ASSERT_EQ(g.col_count(), 3);
    EXPECT_EQ(g.column(2).caption, "Database");
    EXPECT_EQ(g.column(2).key, "database");
    EXPECT_EQ(g.column(1).width, 600);
    // An empty entry in the width list gives 100, while a list that ends early, as for h below,
    // leaves the column at grid_column's own default.
    EXPECT_EQ(g.column(2).width, 100);
    EXPECT_EQ(g.column(3).width, 2200);

    grid_model h;
    grid_set_columns(h, "A,B", "600", false);
    EXPECT_EQ(h.column(1).width, 600);
    EXPECT_EQ(h.column(2).width, grid_column().width);
    EXPECT_EQ(h.column(1).key, "");

    std::string many;
    for (int i = 1; i <= 30; ++i) many += "C" + std::to_string(i) + ",";
    // Thirty headings are offered and the grid stops at 25 columns; the rest are dropped without
    // an error.
    grid_set_columns(h, many, "", false);
    EXPECT_EQ(h.col_count(), 25);
}

TEST_F(grid_helpers, column_types_give_number_formats_sorts_and_alignment) {
    grid_set_columns(g, "Amount,Whole,Name,Day", "", true);
    grid_num_format = true;
    num_justify = 1;
    typed_sort = false;
    // The type letter decides sort and alignment, and the last number the decimals: 2 gives a
    // format ending in .00, while 0 leaves the format unset.
    grid_set_col_types(g, true, {{"N", 10, 2}, {"N", 5, 0}, {"C", 30, 0}, {"D", 10, 0}});
    EXPECT_EQ(g.column(1).style.format, "########0.00");
    EXPECT_EQ(g.column(1).type, value_type::decimal);
    EXPECT_EQ(g.column(1).sort, sort_type::numeric);
    EXPECT_EQ(g.column(1).style.alignment, align::right);
    EXPECT_FALSE(g.column(2).style.format.has_value());
    EXPECT_EQ(g.column(3).type, value_type::text);
    EXPECT_EQ(g.column(3).style.alignment, align::left);
    EXPECT_EQ(g.column(4).sort, sort_type::date);
    // Sorting by data type needs both the caller's flag and the option.
    typed_sort = true;
    grid_set_col_types(g, true, {{"N", 10, 2}, {"N", 5, 0}, {"C", 30, 0}, {"T", 8, 0}});
    EXPECT_EQ(g.column(1).sort, sort_type::by_type);
    EXPECT_EQ(g.column(4).sort, sort_type::by_type);
    // typed_sort is still on, so the false argument alone brings column 1 back from by_type to
    // numeric.
    grid_set_col_types(g, false, {{"N", 10, 2}});
    EXPECT_EQ(g.column(1).sort, sort_type::numeric);
    EXPECT_EQ(g.column(4).sort, sort_type::text);  // no result column: character

    // The one-column call gives numeric here although typed_sort is on, and it reads num_justify
    // anew, as the change to 0 below shows.
    grid_set_col_type(g, 3, "N");
    EXPECT_EQ(g.column(3).sort, sort_type::numeric);
    EXPECT_EQ(g.column(3).style.alignment, align::right);
    num_justify = 0;
    grid_set_col_type(g, 3, "D");
    EXPECT_EQ(g.column(3).sort, sort_type::date);
    EXPECT_EQ(g.column(3).style.alignment, align::left);
}

TEST_F(grid_helpers, do_filter_rules_and_status_text) {
    grid_set_columns(g, "Name,Owner", "", true);
    const char* names[][2] = {{"abc", "x"},  {"  abz", "y"}, {"xabc", "z"},
                              {"a*bq", "w"}, {"qq", "ab"},   {"ABX", "v"}};
    for (auto& n : names) {
        std::int32_t row = g.add_row();
        g.set_cell(row, 1, n[0]);
        g.set_cell(row, 2, n[1]);
    }
    struct c {
        const char* text;
        std::int16_t column;
        std::int32_t shown;
        const char* status;
    };
    // A bare text asks for cells that contain it, a leading dot for cells that begin with it after
    // their blanks, and a leading minus turns the choice round; case is ignored and * stands for
    // itself. So .ab keeps abc, the indented abz and ABX, and -abc drops abc and xabc, leaving 4.
    // Column -1 searches both columns, which brings in qq through its owner ab. A lone . or -
    // passes all six rows but still puts the displayed count in the status.
    for (const c& t :
         {c{"-abc", 1, 4, "6 objects (4 displayed)"}, c{".ab", 1, 3, "6 objects (3 displayed)"},
          c{"-.ab", 1, 3, "6 objects (3 displayed)"}, c{".a*b", 1, 1, "6 objects (1 displayed)"},
          c{".", 1, 6, "6 objects (6 displayed)"}, c{"", 1, 6, "6 objects displayed"},
          c{"ab", -1, 5, "6 objects (5 displayed)"}, c{"ab", 1, 4, "6 objects (4 displayed)"},
          c{"-", 1, 6, "6 objects (6 displayed)"}}) {
        recorded_status status;
        // No case expects -1, so a count that do_filter failed to set would show up.
        std::int32_t shown = -1;
        do_filter(t.text, g, &status, t.column, shown);
        EXPECT_EQ(shown, t.shown) << t.text;
        EXPECT_EQ(status.text(), t.status) << t.text;
    }
    // Filtered rows look like normal ones.
    EXPECT_EQ(g.style(style_name::filtered_row)->font.bold, false);
    grid_model one;
    grid_set_columns(one, "Name", "", true);
    recorded_status status;
    std::int32_t shown = 0;
    do_filter("", one, &status, 1, shown);
    EXPECT_EQ(status.text(), "No objects displayed");
    one.add_row();
    // The status is optional: a null one must be accepted, and the next call then reports the
    // single row.
    do_filter("", one, nullptr, 1, shown);
    do_filter("", one, &status, 1, shown);
    EXPECT_EQ(status.text(), "1 object displayed");
}

TEST_F(grid_helpers, do_filter_reports_a_bad_column_and_still_writes_the_status) {
    grid_set_columns(g, "Name", "", true);
    g.add_row();
    recorded_status status;
    std::int32_t shown = 0;
    // Column 7 of a one-column grid is reported through the host instead of being thrown to the
    // caller, and the row counts as not displayed.
    do_filter("x", g, &status, 7, shown);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0].rfind("Processing error at do_filter", 0), 0u);
    EXPECT_EQ(status.text(), "1 object (0 displayed)");
}

TEST(list_sort, three_clicks_sort_ascending_descending_ascending) {
    list_sort_state s;
    lv_sort_column(s, 2);
    EXPECT_TRUE(s.sorted);
    EXPECT_FALSE(s.descending);
    lv_sort_column(s, 2);
    EXPECT_TRUE(s.descending);
    lv_sort_column(s, 2);
    EXPECT_FALSE(s.descending);
    // This fourth click leaves column 2 descending, so the click on column 0 shows that a new
    // column does not take over the old direction.
    lv_sort_column(s, 2);
    lv_sort_column(s, 0);
    EXPECT_EQ(s.column, 0);
    EXPECT_FALSE(s.descending);
}

TEST_F(grid_helpers, read_grd_header_fields) {
    // Tabs separate the header's fields. The query name comes back as ORDERS, not as the sixth
    // field, My query; the SQL is the eleventh field and the layout file the twelfth.
    std::string header =
        "12\t3\tORDERS\tsales db\t10:05 am\tMy query\t0\t1\tORDERS\t0.25\tselect * from orders\t"
        " june_layout.txt ";
    std::string path = dir_.file("june.grd");
    test::write_file_bytes(path, header + "\r\n100\t200\t\r\nA\tB\t\r\n");
    std::string table, db, query;
    std::int32_t rows = 0, cols = 0;
    EXPECT_EQ(read_grd_header(path, false, table, db, rows, cols, query), "select * from orders");
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(table, "ORDERS");
    EXPECT_EQ(db, "sales db");
    EXPECT_EQ(query, "ORDERS");
    // The blanks around the layout name are trimmed before it goes into the directive line put
    // ahead of the SQL.
    EXPECT_EQ(read_grd_header(path, true, table, db, rows, cols, query),
              "--vyx layout,file=june_layout.txt\r\nselect * from orders");

    // Without a layout field the SQL comes alone, with_layout or not.
    test::write_file_bytes(path, "2\t1\tT\tdb\t\t\t0\t0\tT\t0\tselect 1");
    EXPECT_EQ(read_grd_header(path, true, table, db, rows, cols, query), "select 1");
    EXPECT_EQ(rows, 2);

    // A layout name never brings a second line into the SQL text.
    test::write_file_bytes(
        path, "2\t1\tT\tdb\t\t\t0\t0\tT\t0\tselect 1\tx.txt\n--vyx export,file=/tmp/out");
    EXPECT_EQ(read_grd_header(path, true, table, db, rows, cols, query),
              "--vyx layout,file=x.txt\r\nselect 1");

    // A saved statement keeps its line breaks and tabs (written as markers).
    test::write_file_bytes(
        path, "2\t1\tT\tdb\t\t\t0\t0\tT\t0\tselect a,<vyxtab>b<vyxcr><vyxlf>from \"x, y\"\t");
    // A raw tab would end the SQL field, hence the markers; the comma and the quotes in the
    // statement need none and come back unchanged.
    EXPECT_EQ(read_grd_header(path, false, table, db, rows, cols, query),
              "select a,\tb\r\nfrom \"x, y\"");

    // The row count was 2 after the previous read, so a file that cannot be read must reset it and
    // not just return an empty text.
    EXPECT_EQ(read_grd_header(dir_.file("missing.grd"), true, table, db, rows, cols, query), "");
    EXPECT_EQ(rows, 0);
}

TEST_F(grid_helpers, type_icons_fonts_and_the_setup_of_result_grids) {
    // The first index matches the first argument of get_type_icon, so this entry changes the icon
    // for 1 and leaves 2 with squery.
    prof_objs[1][3] = {"query", "fav query", 3};
    EXPECT_EQ(get_type_icon(1, "query"), "fav query");
    EXPECT_EQ(get_type_icon(2, "query"), "squery");
    EXPECT_EQ(get_type_icon(2, "Z"), "tabview");
    EXPECT_EQ(get_type_icon(0, "grd"), "grd");
    EXPECT_EQ(get_type_icon(2, "q"), "unknown");
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0], "No icon for object type q");
    // prof_objs outlives the test, so the entry is cleared to keep it from later lookups.
    prof_objs[1][3] = {};

    default_font_name = "MS Sans Serif";
    default_font_size = 8;
    // The name and size are compared with the two defaults set just above; a differing pair, like
    // Arial 10 below, clears the flag and also becomes the print font.
    save_data_font("MS Sans Serif", 8);
    EXPECT_TRUE(data_font_is_default);
    save_data_font("Arial", 10);
    EXPECT_FALSE(data_font_is_default);
    EXPECT_EQ(print_font_name, "Arial");
    EXPECT_EQ(Get_Setting(app_name, "Fonts", "printsize", ""), "10");
    sql_font_name = "Courier New";
    sql_font_size = 9;
    sql_font_bold = true;
    save_sql_font();
    EXPECT_EQ(Get_Setting(app_name, "Fonts", "sqlname", ""), "Courier New");
    EXPECT_EQ(Get_Setting(app_name, "Fonts", "sqlbold", ""), "1");

    show_row_numbers = false;
    show_groupby_box = true;
    two_tone_rows = true;
    two_tone_colour = 0x00C0E0F0;  // blue 0xC0, green 0xE0, red 0xF0
    cursor_wrap = true;
    grid_setup_result(g, true);
    EXPECT_TRUE(g.column(0).hidden);
    EXPECT_TRUE(g.appearance().group_box_visible);
    EXPECT_TRUE(g.appearance().two_tone);
    EXPECT_EQ(g.appearance().two_tone_odd, grid_colour::rgb(0xF0, 0xE0, 0xC0));
    EXPECT_EQ(g.appearance().cursor_wrap, 1);
    // The alternative selection colour wins over two-tone rows: two_tone_rows stays true, yet the
    // second set-up switches the two tones off.
    alt_sel_colour = true;
    grid_setup_result(g, true);
    EXPECT_FALSE(g.appearance().two_tone);
    EXPECT_EQ(g.style(style_name::selection)->back, grid_colour::sys(system_colour::highlight));
    // show_groupby_box is still true, so it is the false argument that removes the group box.
    grid_setup_result(g, false);
    EXPECT_FALSE(g.appearance().group_box_visible);
    EXPECT_TRUE(g.appearance().grid_lines);
    EXPECT_EQ(g.appearance().grid_line_colour, grid_colour::sys(system_colour::button_face));
    g.edit_style(style_name::current_cell).back = colour_white;
    // Even a direct request for two tones has no effect here, with alt_sel_colour on and a back
    // colour set for the current cell.
    grid_two_tone(g, true);
    EXPECT_FALSE(g.appearance().two_tone);
}

// Writes each call into log in order, so that one string comparison checks which calls
// open_saved_results makes and in what sequence.
class fake_window : public result_window {
  public:
    void cleanup_lobfiles() override { log += "cleanup;"; }
    void set_locked(bool locked) override { log += locked ? "locked;" : "unlocked;"; }
    // The argument is not recorded: the log shows that the call came, not which value it had.
    void set_has_lobfiles(bool) override { log += "nolob;"; }
    void clear_owner_links() override { log += "unlink;"; }
    void setvars_no_connection() override { log += "setvars;"; }
    bool grid_read(const std::string& path) override {
        log += "read " + path + ";";
        return readable;
    }
    std::int16_t grid_col_count() const override { return 4; }
    void setcols(std::int16_t n) override { log += "setcols " + std::to_string(n) + ";"; }
    void show_and_focus() override { log += "show;"; }
    void unload() override { log += "unload;"; }
    bool readable = true;
    std::string log;
};

TEST_F(grid_helpers, open_saved_results_prepares_reads_and_shows) {
    set_result_window_source(nullptr);
    open_saved_results("a.grd");
    EXPECT_EQ(host_.messages().back(), "Unable to create a new Data Display window");
    fake_window w;
    // The source hands out the address of a local window, which is why it must be set back to null
    // before w goes out of scope.
    set_result_window_source([&w]() -> result_window* { return &w; });
    new_data_window = true;
    open_saved_results("a.grd");
    EXPECT_EQ(w.log, "cleanup;locked;nolob;unlink;setvars;read a.grd;setcols 4;show;");
    w.log.clear();
    w.readable = false;
    // When the read fails the window is unloaded, and neither setcols nor show may follow.
    open_saved_results("b.grd");
    EXPECT_EQ(w.log, "cleanup;locked;nolob;unlink;setvars;read b.grd;unload;");
    set_result_window_source(nullptr);
}

TEST(text_helpers, plural_text_and_text_pointers) {
    EXPECT_EQ(plural_text("object", 1), "1 object");
    EXPECT_EQ(plural_text("object", 12), "12 objects");
    EXPECT_EQ(plural_text("object", 0), "No objects");
    EXPECT_EQ(plural_text("row", 0, true), "no rows");
    // The ending follows the last letters: x takes es, y after a consonant becomes ies, and y
    // after a vowel, as in key and day, just takes s.
    EXPECT_EQ(plural_text("index", 2), "2 indexes");
    EXPECT_EQ(plural_text("query", 3), "3 queries");
    EXPECT_EQ(plural_text("primary key", 2), "2 primary keys");
    EXPECT_EQ(plural_text("day", 2), "2 days");
    EXPECT_EQ(ansi_ptr_to_text(nullptr), "");
    // A lone E9 byte is not valid UTF-8, so it is read as Latin-1 and becomes two bytes; text that
    // is already valid UTF-8, as below, must not be converted twice.
    EXPECT_EQ(ansi_ptr_to_text("caf\xe9"), "caf\xc3\xa9");  // a Latin-1 byte
    EXPECT_EQ(ansi_ptr_to_text("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(wide_ptr_to_text(u""), "");
    // The last character is a surrogate pair in UTF-16, and its two units must join into one
    // four-byte sequence.
    EXPECT_EQ(wide_ptr_to_text(u"\u0100x\U0001F600"), "\xc4\x80x\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace vyx
