// The value viewers' engine: hex rows, the viewer's grid cell and status
// line, Select Date literals, the converter's files, View As copies and the
// Customize View As rows, and Find and Replace on an editor.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/files.h"
#include "core/host.h"
#include "platform/grid_model.h"
#include "sqltext/view_as.h"
#include "support/test_env.h"
#include "viewers/date_pick.h"
#include "viewers/editor_find.h"
#include "viewers/file_convert.h"
#include "viewers/hex_view.h"
#include "viewers/sendto_rows.h"
#include "viewers/value_cell.h"
#include "viewers/view_as_run.h"
#include "window_kit/text_editor.h"

namespace vyx {
namespace {

using test::read_file_bytes;
using test::write_file_bytes;

// Runs the viewers' engine without windows: a scoped_host puts host_ in place for the length of a
// test, and host_.answers scripts the replies to questions. lob_file makes long-value files under
// lob_owner_dir(3), a folder load_cell reads from, and made_ lists them for removal when the
// fixture is destroyed.
class viewers_engine : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        scope_ = std::make_unique<scoped_host>(host_);
    }
    void TearDown() override {
        // The host goes before the base fixture clears up, the reverse of SetUp. host_ is declared
        // before scope_ for the same reason: members are destroyed last to first, so the scope
        // ends while its host still exists.
        scope_.reset();
        settings_test::TearDown();
    }
    // A long-value file of a result, where the fetch keeps them.
    std::string lob_file(const std::string& name, const std::string& bytes) {
        const std::string dir = lob_owner_dir(3);
        make_directory(dir);
        const std::string path = dir + "/" + name;
        write_file_bytes(path, bytes);
        made_.push_back(path);
        return path;
    }
    // Runs after TearDown. Removing a path that is already gone is no error here, so a test may
    // delete a listed file itself.
    ~viewers_engine() override {
        for (const std::string& p : made_) std::filesystem::remove(p);
    }
    test_host host_;
    std::unique_ptr<scoped_host> scope_;
    std::vector<std::string> made_;
};

TEST_F(viewers_engine, hex_rows_hold_twenty_codes_each) {
    std::vector<hex_row> rows = hex_rows("AB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].range, "1-20");
    EXPECT_EQ(rows[0].codes[0], "41");
    EXPECT_EQ(rows[0].codes[1], "42");
    EXPECT_EQ(rows[0].chars[1], "B");
    EXPECT_EQ(rows[0].codes[2], "");

    // 45 characters fill two rows of 20 and leave 5: the last code is codes[4] of the third row,
    // and the cells after it stay empty. The range still names the full row, 41-60, not 41-45.
    rows = hex_rows(std::string(45, 'x'));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].range, "21-40");
    EXPECT_EQ(rows[2].range, "41-60");
    EXPECT_EQ(rows[2].codes[4], "78");
    EXPECT_EQ(rows[2].codes[5], "");

    // The bytes are read as UTF-8 and a cell holds one character: E2 82 AC becomes the single code
    // 20AC. Tab gives two digits, while the codes above FF give four, so U+0100 shows as 0100.
    rows = hex_rows("\t\xE2\x82\xAC\xEF\xBF\xBE\xC4\x80");  // tab, euro, U+FFFE, U+0100
    EXPECT_EQ(rows[0].codes[0], "09");
    EXPECT_EQ(rows[0].codes[1], "20AC");
    EXPECT_EQ(rows[0].codes[2], "FFFE");
    EXPECT_EQ(rows[0].codes[3], "0100");
    EXPECT_TRUE(hex_rows("").empty());
}

TEST_F(viewers_engine, grid_moves_and_the_status_line) {
    platform::grid_model g;
    g.add_column("a", "NAME");
    g.add_column("b", "CITY");
    for (int i = 0; i < 3; ++i) g.add_row();
    // Rows and columns count from 1, so this is the top left cell, where moves up and left are
    // refused.
    g.set_current(1, 1);
    grid_moves m = grid_move_state(g);
    EXPECT_TRUE(m.down);
    EXPECT_FALSE(m.up);
    EXPECT_FALSE(m.left);
    EXPECT_TRUE(m.right);
    grid_move(g, "up");  // at the edge: stays
    EXPECT_EQ(g.current_row(), 1);
    // Two steps reach row 3 of 3; the third is one too many and must leave the row where it is.
    grid_move(g, "down");
    grid_move(g, "down");
    grid_move(g, "down");
    EXPECT_EQ(g.current_row(), 3);
    EXPECT_FALSE(grid_move_state(g).down);
    // The number passed in is printed as the length when the flag is true and left out when it is
    // false. Without a grid the line has no row part.
    EXPECT_EQ(msg_status_line(&g, true, 12), "Row 3 of NAME. Text length is 12 bytes");
    grid_move(g, "right");
    EXPECT_EQ(msg_status_line(&g, false, 12), "Row 3 of CITY");
    EXPECT_EQ(msg_status_line(nullptr, true, 0), "Text length is No bytes");
    EXPECT_EQ(msg_status_line(nullptr, true, 1), "Text length is 1 byte");
    // 100000 is also the size load_cell cuts a sample to, so a text of that length is reported as
    // a beginning and not as a whole value.
    EXPECT_EQ(msg_status_line(nullptr, true, 100000), "First 100000 bytes shown");
}

TEST_F(viewers_engine, a_cell_in_a_long_value_file_shows_a_sample) {
    const std::string big = lob_file("x1.bin", std::string(250000, 'a'));
    // The marker is accepted in either case: capitals here, small letters below. The text is cut
    // to 100000 bytes, but the status gives the file's full 250000.
    cell_view v = load_cell("<VYXFILE>" + big);
    EXPECT_EQ(v.value_file, big);
    EXPECT_EQ(v.text.size(), 100000u);
    EXPECT_EQ(v.status, "Sample of file " + big + " shown. File size is 250000 bytes");

    // This path lies in the right folder but the file is not made, so the message takes the place
    // of both the text and the status.
    const std::string gone = lob_owner_dir(3) + "/gone.bin";
    v = load_cell("<vyxfile>" + gone);
    EXPECT_EQ(v.text, "File " + gone + " does not exist");
    EXPECT_EQ(v.status, v.text);
}

// Cell texts come from the database and from saved results: a "<vyxfile>"
// text naming a file elsewhere is shown as text, and that file is not read.
TEST_F(viewers_engine, a_vyxfile_text_outside_the_long_value_folder_is_plain_text) {
    // The file really exists, so a load_cell that followed the marker would show its content
    // instead of the cell's text. The second path below starts with the long-value folder and
    // climbs out by "..", so comparing the start of the path is not enough to refuse it.
    write_file_bytes(dir_.file("secret"), "secret");
    for (const std::string& cell :
         {"<vyxfile>" + dir_.file("secret"), "<vyxfile>" + lob_root_dir() + "/../../secret",
          std::string("<vyxfile>/etc/passwd")}) {
        cell_view v = load_cell(cell);
        EXPECT_EQ(v.text, cell);
        EXPECT_EQ(v.value_file, "");
        EXPECT_EQ(v.status, "");
    }
}

TEST_F(viewers_engine, text_popup_length_message) {
    EXPECT_EQ(detail_length_text("abc"), "Text length: 3 characters");
    // Two bytes of UTF-8 that make one character: the popup counts characters, where the status
    // line of the viewer counts bytes.
    EXPECT_EQ(detail_length_text("\xC3\xA9"), "Text length: 1 character");
    EXPECT_EQ(detail_length_text(""), "Text length: no characters");
}

TEST_F(viewers_engine, select_date_literals) {
    // The literals are built from the formats of the connection whose number is passed, so they
    // are set here rather than left to defaults.
    conns[1].date_fmt = "yyyy-mm-dd";
    conns[1].time_fmt = "hh:nn:ss";
    conns[1].datetime_sep = " ";
    const date_parts day{2024, 3, 5, 14, 7, 9, 0};
    const date_parts midnight{2024, 3, 5, 0, 0, 0, 0};
    struct row {
        std::string kind;
        date_parts d;
        bool time_on, frac_on;
        std::string frac, expected;
    };
    // The fraction is added as typed after a dot. The third row shows that a fraction brings the
    // time with it: at midnight with the time off, "5" still gives 00:00:00.5, where the second
    // row, without a fraction, ends after the date. A kind that is not known hands back the last
    // argument, "kept".
    for (const row& r : std::vector<row>{{"s", day, true, true, "123", "2024-03-05 14:07:09.123"},
                                         {"S", midnight, true, false, "", "2024-03-05"},
                                         {"s", midnight, false, true, "5", "2024-03-05 00:00:00.5"},
                                         {"d", day, false, false, "", "2024-03-05"},
                                         {"t", day, true, false, "", "14:07:09"},
                                         {"x", day, true, false, "", "kept"}})
        EXPECT_EQ(date_pick_format(r.kind, 1, r.d, r.time_on, r.frac_on, r.frac, "kept"),
                  r.expected)
            << r.kind;
}

TEST_F(viewers_engine, select_date_opens_on_the_value_it_is_given) {
    // The separator between date and time is the same sign that parts the date, so the value must
    // be split after the day: 2024-03-05, then 14.07.09, then the fraction, which stays text with
    // its six digits.
    conns[2].datetime_sep = "-";
    date_pick_start s = date_pick_open("s", "2024-03-05-14.07.09.123456", 2);
    EXPECT_TRUE(s.from_indate);
    EXPECT_EQ(s.frac, "123456");
    EXPECT_EQ(s.value.year, 2024);
    EXPECT_EQ(s.value.day, 5);
    EXPECT_EQ(s.value.hour, 14);
    EXPECT_EQ(s.value.second, 9);
    EXPECT_TRUE(s.date_on && s.time_on && s.frac_on);

    // For this connection type an empty value opens with the fraction both off and disabled.
    conns[2].dbms_type = "O";
    s = date_pick_open("s", "", 2);
    EXPECT_FALSE(s.frac_on);
    EXPECT_FALSE(s.frac_enabled);

    // Text that cannot be read as a date is not an error. The kind "d" still decides which parts
    // are offered, so the time is disabled.
    s = date_pick_open("d", "no date at all", 2);
    EXPECT_FALSE(s.from_indate);  // opens on today
    EXPECT_TRUE(s.date_on);
    EXPECT_FALSE(s.time_enabled);
}

TEST_F(viewers_engine, converter_files_are_bytes) {
    // All 256 byte values, then a line end, a NUL and FF. The length 4 is needed because a plain C
    // string would stop at the NUL.
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    binary += std::string("\r\n\0\xFF", 4);
    const std::string in = dir_.file("data.bin"), enc = dir_.file("data.enc"),
                      out = dir_.file("data.out");
    write_file_bytes(in, binary);
    std::vector<std::string> said;
    auto status = [&said](const std::string& s) { said.push_back(s); };
    // An empty result means success; a failure comes back as the message to show. The encoded file
    // ends in CR LF, which the decoder has to skip for the round trip to give the same bytes.
    EXPECT_EQ(convert_file(file_conversion::base64_encode, in, enc, status), "");
    const std::string encoded = read_file_bytes(enc);
    EXPECT_EQ(encoded.substr(encoded.size() - 2), "\r\n");
    EXPECT_EQ(said.back(), "encoding complete");
    EXPECT_EQ(convert_file(file_conversion::base64_decode, enc, out, status), "");
    EXPECT_EQ(read_file_bytes(out), binary);

    // An existing output stays when the answer is No.
    host_.answers = {msg_answer::no};
    // The file is rewritten first so that a decode that went ahead would be seen: it would put the
    // binary data in place of "keep".
    write_file_bytes(out, "keep");
    convert_file(file_conversion::base64_decode, enc, out, status);
    EXPECT_EQ(read_file_bytes(out), "keep");

    EXPECT_EQ(convert_file(file_conversion::to_ebcdic, "", out, status), "File names are blank");
    const std::string missing = dir_.file("missing.txt");
    EXPECT_EQ(convert_file(file_conversion::to_ebcdic, missing, out, status),
              "File " + missing + " does not exist");
    // The flag chooses the ending, enc or txt. In the second path the dot belongs to the folder,
    // so the ending is added to the name and nothing is cut off.
    EXPECT_EQ(propose_converter_file("/x/data.txt", true), "/x/data.enc");
    EXPECT_EQ(propose_converter_file("/x.d/data", false), "/x.d/data.txt");
}

TEST_F(viewers_engine, customize_view_as_rows) {
    // A row is description, file type, program and default flag. The blank row and the one without
    // a description are dropped without a complaint, and a "+" after the type marks the default.
    sendto_check c = sendto_build({{"Text", "txt", "", false},
                                   {"", "", "", false},
                                   {"", "bmp", "viewer", false},
                                   {"Image", "jpg", "/usr/bin/eog", true}});
    EXPECT_EQ(c.bad_row, -1);
    EXPECT_EQ(c.setting, "Text,txt,;Image,jpg+,/usr/bin/eog;");
    sendto_save(c.setting);
    // view_as_list counts from 1, so the two rows that were kept are entries 1 and 2.
    EXPECT_EQ(view_as_list[2].desc, "Image");
    EXPECT_TRUE(view_as_list[2].is_default);
    EXPECT_EQ(view_as_list[1].prog, "");

    // A type of blanks counts as missing. bad_row counts from 0, so 1 is the second row, and -1
    // above means none.
    c = sendto_build({{"Text", "txt", "", false}, {"Notes", " ", "prog", false}});
    EXPECT_EQ(c.bad_row, 1);
    EXPECT_TRUE(c.bad_type);
    EXPECT_EQ(c.message, "A File Type must be entered");
    // The semicolon ends a row in the saved setting, so a description holding one would be split
    // in two when read back.
    c = sendto_build({{"A;B", "txt", "", false}});
    EXPECT_EQ(c.bad_row, 0);
    EXPECT_NE(c.message, "");
}

TEST_F(viewers_engine, view_as_copies_the_value_and_deletes_nothing) {
    // Notes has no file type here and is read as txt, which decides the name of its copy below.
    sendto_parse("Notes,;Image,jpg,/usr/bin/my viewer;");
    const std::string value = lob_file("lob7.tmp", "picture bytes");
    // This is the name the copy would get if it were made beside the value, so the test can tell
    // that a file already there is not overwritten.
    const std::string neighbour = lob_owner_dir(3) + "/lob7.jpg";
    write_file_bytes(neighbour, "other");
    made_.push_back(neighbour);

    view_as_target t = view_as_prepare(2, value, "");
    EXPECT_EQ(t.error, "");
    EXPECT_EQ(std::filesystem::path(t.path).filename(), "lob7.jpg");
    EXPECT_NE(t.path, neighbour);
    EXPECT_EQ(read_file_bytes(t.path), "picture bytes");
    EXPECT_EQ(read_file_bytes(neighbour), "other");
    EXPECT_EQ(read_file_bytes(value), "picture bytes");
    // The program's path holds a blank and must stay one argument, not be split into two.
    EXPECT_EQ(view_as_arguments(t), (std::vector<std::string>{"/usr/bin/my viewer", t.path}));

    t = view_as_prepare(1, "", "some text");
    EXPECT_EQ(view_as_list[1].ftype, "txt");
    EXPECT_EQ(std::filesystem::path(t.path).filename(), "vyx.txt");
    EXPECT_EQ(read_file_bytes(t.path), "some text");
    EXPECT_EQ(t.program, "");
    // A second copy gets a path of its own, so a program still showing the first one keeps its
    // text.
    view_as_target again = view_as_prepare(1, "", "other text");
    EXPECT_NE(again.path, t.path);
    EXPECT_EQ(read_file_bytes(t.path), "some text");
}

TEST_F(viewers_engine, find_and_replace_on_an_editor) {
    memory_editor ed;
    ed.set_text("select abc, ABC\nfrom abcd where abc = 1");
    find_options o;
    ASSERT_TRUE(editor_find(ed, "abc", o));
    int sc, sl, ec, el;
    ed.get_selection(sc, sl, ec, el);
    // Columns and lines count from 0 and the end column is the one after the match: "abc" follows
    // "select " at 7 and ends at 10.
    EXPECT_EQ((std::vector<int>{sc, sl, ec, el}), (std::vector<int>{7, 0, 10, 0}));
    editor_find(ed, "abc", o);
    ed.get_selection(sc, sl, ec, el);
    EXPECT_EQ(sc, 12);  // any case
    // From ABC at column 12 the search now passes over abcd at column 5 of the next line and stops
    // at the abc at 16.
    o.match_case = true;
    o.whole_word = true;
    editor_find(ed, "abc", o);
    ed.get_selection(sc, sl, ec, el);
    EXPECT_EQ((std::vector<int>{sc, sl}), (std::vector<int>{16, 1}));  // not abcd
    editor_find(ed, "abc", o);                                         // wraps
    ed.get_selection(sc, sl, ec, el);
    EXPECT_EQ((std::vector<int>{sc, sl}), (std::vector<int>{7, 0}));
    o.down = false;
    editor_find(ed, "abc", o);  // up, wrapping to the end
    ed.get_selection(sc, sl, ec, el);
    EXPECT_EQ((std::vector<int>{sc, sl}), (std::vector<int>{16, 1}));
    EXPECT_FALSE(editor_find(ed, "zzz", o));

    o.down = true;
    EXPECT_TRUE(editor_replace(ed, "abc", "x", o));  // the selection is a match
    EXPECT_EQ(ed.line(1), "from abcd where x = 1");
    // One match is left, at column 7: ABC differs in case and abcd is a longer word. With both
    // options off below, those two match as well, and abcd becomes Qd.
    EXPECT_EQ(editor_replace_all(ed, "abc", "yy", o), 1);  // case and whole word
    EXPECT_EQ(ed.text(), "select yy, ABC\nfrom abcd where x = 1");
    o.match_case = o.whole_word = false;
    EXPECT_EQ(editor_replace_all(ed, "abc", "Q", o), 2);
    EXPECT_EQ(ed.text(), "select yy, Q\nfrom Qd where x = 1");
}

TEST_F(viewers_engine, recent_lists_keep_ten_newest_first_without_duplicates) {
    std::vector<std::string> list;
    recent_list_add(list, "abc");
    recent_list_add(list, "Abc");
    EXPECT_EQ(list, (std::vector<std::string>{"Abc", "abc"}));
    // Names differing in case are separate entries; adding one again moves it to the front, and an
    // empty text is ignored.
    recent_list_add(list, "abc");
    EXPECT_EQ(list, (std::vector<std::string>{"abc", "Abc"}));
    recent_list_add(list, "");
    EXPECT_EQ(list.size(), 2u);
    // Eleven more on top of two make 13, so the three oldest fall off: Abc, abc and t0.
    for (int i = 0; i < 11; ++i) recent_list_add(list, "t" + std::to_string(i));
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "t10");
    EXPECT_EQ(list.back(), "t1");
}

}  // namespace
}  // namespace vyx
