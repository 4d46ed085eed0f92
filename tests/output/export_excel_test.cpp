// Workbooks: the .xlsx writer and reader, and the workbook form of the
// export writer read back through the reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <utility>

#include "core/startup.h"
#include "core/state.h"
#include "export_fixture.h"
#include "output/export_done.h"
#include "output/export_options.h"
#include "platform/xlsx_read.h"
#include "platform/xlsx_write.h"
#include "support/scoped_change.h"
#include "support/workbook_parts.h"

namespace vyx {
namespace {

using platform::xlsx_book;
using platform::xlsx_cell;
using platform::xlsx_sheet;
using platform::xlsx_type;
using test::list_source;

// ASSERT needs a void function, so a failed read is recorded with EXPECT and the book is returned
// all the same. Callers that index its sheets should check their number first.
xlsx_book read_book(const std::string& path) {
    xlsx_book book;
    std::string err;
    EXPECT_TRUE(platform::read_xlsx(path, book, err)) << err;
    return book;
}

std::vector<std::string> sheet_names(const xlsx_book& b) {
    std::vector<std::string> names;
    for (const xlsx_sheet& s : b.sheets) names.push_back(s.name);
    return names;
}

class xlsx : public test::export_test {};

TEST_F(xlsx, a_workbook_reads_back_as_written) {
    xlsx_book book;
    book.sheets.resize(2);
    book.sheets[0].name = "Données";
    book.sheets[1].name = "Other";
    // A reference into the vector: sheets must have its final size before this line, as a later
    // resize could move the sheet away.
    xlsx_sheet& s = book.sheets[0];
    platform::xlsx_style st;
    st.num_format = "yyyy-mm-dd";
    st.bold = true;
    st.has_fill = true;
    st.fill = 0xFFFF99;
    st.border = true;
    st.font_name = "Arial";
    st.font_size = 9;
    st.valign_top = true;
    // Each cell is filled before the next at() call, so the test does not rely on a cell reference
    // surviving the growth of the sheet.
    xlsx_cell& a = s.at(0, 0);
    a.type = xlsx_type::text;
    a.text = "Zoë <&>";
    xlsx_cell& b = s.at(0, 1);
    b.type = xlsx_type::number;
    b.number = platform::xlsx_serial(2024, 1, 2, 0, 0, 0);
    b.style = s.style_id(st);
    xlsx_cell& c = s.at(2, 3);
    c.type = xlsx_type::text;
    c.text = "site";
    c.link = "http://example.com/?a=1&b=2";
    xlsx_cell& d = s.at(3, 0);
    d.type = xlsx_type::text;
    d.text = "a.jpg";
    d.link = "file://localhost/tmp/lob/a.jpg";
    s.at(4, 0).type = xlsx_type::boolean;
    s.at(4, 0).number = 1;
    s.col_widths[1] = 12.5;
    s.is_protected = true;
    s.password = "pw";
    // Counted from 0, so the second sheet, "Other", is the one shown on opening.
    book.active = 1;
    std::string path = dir_.file("b.xlsx");
    ASSERT_EQ(platform::write_xlsx(book, path), "");

    xlsx_book r = read_book(path);
    EXPECT_EQ(sheet_names(r), (std::vector<std::string>{"Données", "Other"}));
    EXPECT_EQ(r.active, 1);
    const xlsx_sheet& rs = r.sheets[0];
    // The last filled row is 4, counted from 0, and the empty row 1 counts as well: 5 rows.
    EXPECT_EQ(rs.used_rows(), 5);
    EXPECT_EQ(rs.find(0, 0)->text, "Zoë <&>");
    EXPECT_EQ(rs.find(0, 1)->type, xlsx_type::number);
    EXPECT_DOUBLE_EQ(rs.find(0, 1)->number, 45293);
    // Styles are compared by content through the index the reader gave, so the writer stays free
    // to number them in its own way.
    EXPECT_EQ(rs.styles[rs.find(0, 1)->style], st);
    EXPECT_EQ(rs.find(2, 3)->link, "http://example.com/?a=1&b=2");
    EXPECT_EQ(rs.find(2, 3)->text, "site");
    // Written with the host "localhost", read back with an empty host: both forms name the same
    // local file.
    EXPECT_EQ(rs.find(3, 0)->link, "file:///tmp/lob/a.jpg");
    EXPECT_EQ(rs.find(4, 0)->type, xlsx_type::boolean);
    // A width need not come back exactly; one unit either way is accepted.
    EXPECT_NEAR(rs.col_widths.at(1), 12.5, 1.0);
    EXPECT_TRUE(rs.is_protected);
    EXPECT_FALSE(r.sheets[1].is_protected);

    std::string err;
    EXPECT_FALSE(platform::read_xlsx(dir_.file("missing.xlsx"), r, err));
    test::write_file_bytes(dir_.file("not.xlsx"), "plain text");
    EXPECT_FALSE(platform::read_xlsx(dir_.file("not.xlsx"), r, err));
    EXPECT_EQ(platform::check_sheet_name("a/b"),
              "A worksheet name cannot hold any of [ ] : * ? / \\: a/b");
    // 32 is one character over the limit. The first 38 characters of the message are compared,
    // which leaves its ending open.
    EXPECT_EQ(platform::check_sheet_name(std::string(32, 'x')).substr(0, 38),
              "A worksheet name has at most 31 charac");
}

// Texts that XML cannot carry as they are, and texts that read like the
// workbook's escapes for them: a carriage return came back as "_x000D_".
TEST_F(xlsx, texts_with_control_characters_read_back_as_written) {
    // Besides raw control characters, the list holds typed text shaped like an escape: "_x0041_"
    // must not turn into "A", "_x005F_" must not shrink to an underscore, and the unfinished
    // "_x00" must stay as it is. The last text puts a four-byte UTF-8 character before a plain
    // underscore.
    const std::vector<std::string> texts = {
        "a\r\nb",  "cr\ronly", "\x01\x1F",          "_x0041_ as typed",
        "_x005F_", "_x00",     "\xF0\x9F\x98\x80 _"};
    xlsx_book book;
    book.sheets.resize(1);
    book.sheets[0].name = "S";
    for (size_t k = 0; k < texts.size(); ++k) {
        xlsx_cell& c = book.sheets[0].at(static_cast<std::int32_t>(k), 0);
        c.type = xlsx_type::text;
        c.text = texts[k];
    }
    const std::string path = dir_.file("ctl.xlsx");
    ASSERT_EQ(platform::write_xlsx(book, path), "");
    xlsx_book r = read_book(path);
    ASSERT_EQ(r.sheets.size(), 1u);
    for (size_t k = 0; k < texts.size(); ++k) {
        const xlsx_cell* c = r.sheets[0].find(static_cast<std::int32_t>(k), 0);
        // find gives a null pointer for a cell that is not there, so the test stops before reading
        // through it.
        ASSERT_NE(c, nullptr) << k;
        EXPECT_EQ(c->text, texts[k]);
    }
}

// Five values per row, in the order of sample_cols. The second row covers NULL in a text, a date
// and a file column, and a link column whose text is no address. A value starting with <vyxfile>
// names a file on disk, which the workbook shows as a link.
std::vector<list_source::row> sample_rows() {
    return {{"1", "Smith", "2024-01-02", "http://x.org/?q=1", "<vyxfile>/tmp/lob/a.jpg"},
            {"2.5", std::nullopt, std::nullopt, "plain", std::nullopt}};
}

std::vector<export_column> sample_cols() {
    std::vector<export_column> c = test::sample_columns();
    c.push_back({"link", 12, 50, 0, true, "VARCHAR"});
    c.push_back({"pic", 12, 50, 0, true, "VARCHAR"});
    return c;
}

TEST_F(xlsx, export_to_a_new_workbook) {
    spec("type=excel,sheet=Data,xlpwd=secret", "book.xlsx");
    list_source src(sample_cols(), sample_rows());
    std::string msg = run(src);
    // The message counts data rows without the header, hence 2. The rate depends on the machine,
    // so any digits will do.
    EXPECT_TRUE(std::regex_match(msg, std::regex("2 rows written to " + path("book.xlsx") +
                                                 R"( \(Worksheet "Data"\) \(\d+ rows/sec\))")))
        << msg;
    EXPECT_EQ(exports_.workbook, path("book.xlsx"));
    xlsx_book b = read_book(path("book.xlsx"));
    ASSERT_EQ(sheet_names(b), std::vector<std::string>{"Data"});
    const xlsx_sheet& s = b.sheets[0];
    EXPECT_TRUE(s.is_protected);
    // The header takes row 0, so data row k, counted from 0, is found in sheet row k + 1.
    const xlsx_cell* h = s.find(0, 0);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text, "id");
    EXPECT_TRUE(s.styles[h->style].bold && s.styles[h->style].border);
    EXPECT_EQ(s.styles[h->style].fill, 0xFFFF99u);
    EXPECT_EQ(s.styles[h->style].font_name, "Arial");
    EXPECT_EQ(s.find(1, 0)->type, xlsx_type::number);
    EXPECT_DOUBLE_EQ(s.find(1, 0)->number, 1);
    EXPECT_DOUBLE_EQ(s.find(2, 0)->number, 2.5);
    EXPECT_EQ(s.find(1, 1)->type, xlsx_type::text);
    // "@" is the text format of a spreadsheet; it keeps a text that looks like a number from being
    // taken for one when the cell is edited.
    EXPECT_EQ(s.styles[s.find(1, 1)->style].num_format, "@");
    EXPECT_EQ(s.find(1, 2)->type, xlsx_type::number);
    // The date text "2024-01-02" is stored as its day serial, 45293, and the date format makes it
    // readable.
    EXPECT_DOUBLE_EQ(s.find(1, 2)->number, 45293);
    EXPECT_EQ(s.styles[s.find(1, 2)->style].num_format, "yyyy-mm-dd");
    EXPECT_EQ(s.find(1, 3)->link, "http://x.org/?q=1");
    EXPECT_EQ(s.find(1, 4)->link, "file:///tmp/lob/a.jpg");
    // The cell shows the bare file name while the link keeps the full path.
    EXPECT_EQ(s.find(1, 4)->text, "a.jpg");
    EXPECT_EQ(s.find(2, 3)->link, "");
    // A NULL may be left out or written as a blank cell; both look empty.
    EXPECT_TRUE(s.find(2, 1) == nullptr || s.find(2, 1)->type == xlsx_type::blank);
}

// The options an export reads are those of its start: a change made in
// Options while its rows are read (here after the first row) holds from
// the next export. The workbook's formats and font, and the numbers of a
// text file, are alike for every row.
TEST_F(xlsx, options_changed_during_an_export_hold_from_the_next_one) {
    const std::string date_before = date_format, font_before = data_font_name;
    const int size_before = data_font_size;
    auto change_options = [](size_t row) {
        // before_row gets row numbers from 0, so 1 means the first row has already been handed out
        // and the second has not.
        if (row != 1) return;
        date_format = "dd/mm/yyyy";
        time_format = "hh:nn";
        data_font_name = "Courier New";
        data_font_size = 14;
        decimal_comma = true;
    };
    const test::scoped_change<bool> comma(decimal_comma, false);
    {
        spec("type=excel,sheet=Data", "book.xlsx");
        list_source src(sample_cols(),
                        {{"1", "a", "2024-01-02", "x", "y"}, {"2.5", "b", "2024-01-03", "x", "y"}});
        src.before_row = change_options;
        run(src);
        xlsx_book b = read_book(path("book.xlsx"));
        ASSERT_EQ(b.sheets.size(), 1u);
        const xlsx_sheet& s = b.sheets[0];
        // Sheet row 1 was handed out before the change and row 2 after it; equal formats in both
        // show that the change did not reach the running export.
        for (std::int32_t row : {1, 2}) {
            SCOPED_TRACE(row);
            ASSERT_TRUE(s.find(row, 2));
            const platform::xlsx_style& day = s.styles[s.find(row, 2)->style];
            EXPECT_EQ(day.num_format, date_before);
            EXPECT_EQ(day.font_name, font_before);
            EXPECT_EQ(day.font_size, size_before);
        }
        // decimal_comma was already true when this row came, yet "2.5" is still read with a
        // decimal point.
        EXPECT_DOUBLE_EQ(s.find(2, 0)->number, 2.5);
    }
    // The first export left the changed values behind. They are set back before spec, so the
    // second export starts with a decimal point and meets the same change at its second row.
    date_format = date_before;
    decimal_comma = false;
    spec("type=csv,header=no", "out.csv");
    list_source src(test::sample_columns(),
                    {{"1.5", "a", std::nullopt}, {"2.5", "b", std::nullopt}});
    src.before_row = change_options;
    run(src);
    EXPECT_EQ(out("out.csv"), "1.5,\"a\",(null)\r\n2.5,\"b\",(null)\r\n");
}

TEST_F(xlsx, sheets_of_an_existing_workbook) {
    xlsx_book start;
    start.sheets.resize(2);
    start.sheets[0].name = "Data";
    start.sheets[1].name = "Other";
    // One cell in row 19 makes the sheet 20 rows long, so appended rows must start at row 20.
    start.sheets[0].at(19, 0).type = xlsx_type::text;
    start.sheets[0].at(19, 0).text = "last";
    ASSERT_EQ(platform::write_xlsx(start, path("w.xlsx")), "");

    spec("type=excel,sheet=Data", "w.xlsx");
    list_source refused(sample_cols(), sample_rows());
    EXPECT_EQ(run(refused), "Excel Worksheet Data already exists. Specify APPEND or REPLACE");
    EXPECT_EQ(host_.messages().back(),
              "Excel Worksheet Data already exists. Specify APPEND or REPLACE");
    // A refused export leaves the sheet at its 20 rows.
    EXPECT_EQ(read_book(path("w.xlsx")).sheets[0].used_rows(), 20);

    spec("type=excel,sheet=Data,filemode=append", "w.xlsx");
    list_source appended(sample_cols(), sample_rows());
    run(appended);
    xlsx_book b = read_book(path("w.xlsx"));
    // Appending writes the header again, directly below the old last row, which stays in place.
    EXPECT_EQ(b.sheets[0].find(20, 0)->text, "id");
    EXPECT_EQ(b.sheets[0].find(19, 0)->text, "last");

    // "Data" is taken, so the first pass adds "Data_0001" and the second, finding that taken too,
    // "Data_0002". Both are put behind "Data" and its copies, which moves "Other" to index 3.
    spec("type=excel,sheet=Data,filemode=new", "w.xlsx");
    for (int i = 0; i < 2; ++i) {
        list_source more(sample_cols(), sample_rows());
        run(more);
    }
    EXPECT_EQ(sheet_names(read_book(path("w.xlsx"))),
              (std::vector<std::string>{"Data", "Data_0001", "Data_0002", "Other"}));

    spec("type=excel,sheet=Other,filemode=replace,startrow=5,startcol=3", "w.xlsx");
    list_source placed(sample_cols(), sample_rows());
    run(placed);
    // Kept in a variable because the reference o points into it.
    const xlsx_book placed_book = read_book(path("w.xlsx"));
    const xlsx_sheet& o = placed_book.sheets[3];
    EXPECT_EQ(o.name, "Other");
    // startrow and startcol count from 1: row 5, column 3 is cell (4, 2) here, and the first data
    // row follows at (5, 2).
    EXPECT_EQ(o.find(4, 2)->text, "id");
    EXPECT_DOUBLE_EQ(o.find(5, 2)->number, 1);
}

TEST_F(xlsx, an_xls_name_becomes_xlsx_and_a_bad_sheet_name_is_reported) {
    spec("type=excel", "old.xls");
    list_source src(sample_cols(), sample_rows());
    std::string msg = run(src);
    // With no sheet option the name is "Sheet1", and the message already carries the changed
    // extension.
    EXPECT_NE(msg.find(path("old.xlsx") + " (Worksheet \"Sheet1\")"), std::string::npos) << msg;
    EXPECT_EQ(exports_.last_file, path("old.xlsx"));

    // The colon is not allowed in a sheet name. The export fails with a message to the host as
    // well as in its result, and leaves no file behind.
    spec("type=excel,sheet=a:b", "bad.xlsx");
    list_source bad(sample_cols(), sample_rows());
    msg = run(bad);
    EXPECT_EQ(msg.rfind("Error exporting data to file " + path("bad.xlsx"), 0), 0u) << msg;
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_NE(host_.messages().back().find("This error can happen if your Start Cell is invalid"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("bad.xlsx")));
}

// A workbook of one sheet "A" whose members hold the given XML.
void write_parts(const std::string& path, const std::string& rows_xml) {
    test::write_workbook_parts(path, test::sheet_part(rows_xml), "", "A");
}

TEST_F(xlsx, row_numbers_out_of_range_leave_their_cells_out) {
    // The first row number is below the range. 2147483647 is the largest 32-bit value, so counting
    // on from it for the unnumbered rows must not wrap round to a valid row. In the last row the
    // reference B3 outranks r="2": 7 lands at (2, 1), and 8, with no reference, in the next column
    // at (2, 2).
    write_parts(path("rows.xlsx"),
                R"(<row r="-2147483648"><c><v>1</v></c></row><row r="2147483647"/><row/>)"
                R"(<row><c><v>2</v></c></row><row r="x"><c><v>3</v></c></row>)"
                R"(<row r="2"><c r="B3"><v>7</v></c><c><v>8</v></c></row>)");
    const xlsx_book book = read_book(path("rows.xlsx"));
    ASSERT_EQ(book.sheets.size(), 1u);
    const xlsx_sheet& s = book.sheets[0];
    EXPECT_EQ(s.used_rows(), 3);
    EXPECT_DOUBLE_EQ(s.find(2, 1)->number, 7);
    EXPECT_DOUBLE_EQ(s.find(2, 2)->number, 8);
    EXPECT_EQ(s.find(0, 0), nullptr);
}

// The model holds each row up to its last cell: a sheet of a few cells far
// apart is read within a budget of cells, and refused beyond it.
TEST_F(xlsx, cells_far_apart_are_read_within_a_budget) {
    // XFD is the last column a sheet can have, index 16383. Forty such rows make the model hold 40
    // x 16384 = 655,360 cells, which the budget allows.
    std::string few = R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)";
    for (int r = 2; r <= 40; ++r)
        few += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>" +
               std::to_string(r) + "</v></c></row>";
    write_parts(path("few.xlsx"), few);
    const xlsx_book book = read_book(path("few.xlsx"));
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_DOUBLE_EQ(book.sheets[0].find(39, 16383)->number, 40);

    std::string many;
    // 3000 rows up to XFD would need 3000 x 16384 = 49,152,000 cells. The cells have no value, so
    // the refusal depends on their positions and not on their content.
    for (int r = 1; r <= 3000; ++r) many += "<c r=\"XFD" + std::to_string(r) + "\"/>";
    write_parts(path("many.xlsx"), many);
    xlsx_book refused;
    std::string err;
    EXPECT_FALSE(platform::read_xlsx(path("many.xlsx"), refused, err));
    EXPECT_EQ(err, "Worksheet A is too large to read: its cells are too many or too far apart");
}

// A member whose directory entry claims 4 GB in an archive of 200 bytes: the
// reader reads what is there and reports the damage.
TEST_F(xlsx, a_member_claiming_more_than_it_holds_is_reported) {
    // VYX_FIXTURES must be set for this test: getenv gives null otherwise, and a std::string
    // cannot be built from that.
    const std::string fixture =
        std::string(std::getenv("VYX_FIXTURES")) + "/fuzz/xlsx/claimed_size_4gb.xlsx";
    xlsx_book book;
    std::string err;
    EXPECT_FALSE(platform::read_xlsx(fixture, book, err));
    // rfind with position 0 tests for a prefix, so the wording of the cause stays open.
    EXPECT_EQ(err.rfind("Unable to read xl/workbook.xml from the workbook: ", 0), 0u) << err;
}

}  // namespace
}  // namespace vyx
