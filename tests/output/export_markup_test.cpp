// The HTML, XML and INSERT forms of the export writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/dirs.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/options.h"
#include "core/state.h"
#include "export_fixture.h"
#include "output/export_options.h"
#include "output/markup_text.h"
#include "platform/xml_tree.h"
#include "sqltext/sql_literals.h"

namespace vyx {
namespace {

using test::list_source;

// The author line of an HTML page carries os_user, so the fixture pins that name once the base
// set-up has run. The whole-page comparison in html_page expects "tester" there and would
// otherwise depend on who runs the tests.
class export_markup : public test::export_test {
  protected:
    void SetUp() override {
        export_test::SetUp();
        os_user = "tester";
    }
};

// The lines of a text ended by CR LF.
std::vector<std::string> lines_of(const std::string& text) {
    // A lone LF does not end a line here. The XML tests depend on that: the CDATA value with a raw
    // line feed in xml_dataset_layout stays one element of the result.
    std::vector<std::string> lines;
    size_t pos = 0;
    for (size_t cut; (cut = text.find("\r\n", pos)) != std::string::npos; pos = cut + 2)
        lines.push_back(text.substr(pos, cut - pos));
    // Text after the last CR LF is kept as a line of its own, while a text that ends in CR LF
    // leaves pos equal to the size and adds no empty last line. An empty text gives an empty list.
    if (pos < text.size()) lines.push_back(text.substr(pos));
    return lines;
}

// The page is compared as a whole, so a change of order, spacing or line ending shows. Both the
// first heading and the first value hold markup characters, because headings and cells must each
// come out with entities.
TEST_F(export_markup, html_page) {
    spec("type=html,title=T");
    std::vector<export_column> cols = {{"<b>", 12, 20, 0, true, ""}, {"url", 12, 50, 0, true, ""}};
    list_source src(cols, {{"a<b & c", "x"}});
    run(src);
    // BODY and the odd rows share these rules; the even rows differ from them in the background
    // alone. The colour options are numbers with red in the lowest byte: the even-row default
    // 12582911 is hex BFFFFF and comes out as #FFFFBF, and the heading default 16745090 is hex
    // FF8282 and comes out as #8282FF.
    const std::string block =
        "     font-family: Arial;\r\n     font-size: 9pt ;\r\n     text-align: Left;\r\n"
        "     background-color: #FFFFFF;\r\n     color: #000000;\r\n }\r\n";
    EXPECT_EQ(out(),
              "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">\r\n"
              "<html>\r\n<head>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
              "<meta name=\"Author\" content=\"tester\">\r\n"
              "<style type=\"text/css\">\r\n"
              "BODY {\r\n" +
                  block +
                  "TH {\r\n     font-family: Arial;\r\n     font-size: 11pt ;\r\n"
                  "     text-align: Center;\r\n     background-color: #8282FF;\r\n"
                  "     color: #FFFFFF;\r\n }\r\n"
                  ".oddrows {\r\n" +
                  block +
                  ".evenrows {\r\n     font-family: Arial;\r\n     font-size: 9pt ;\r\n"
                  "     text-align: Left;\r\n     background-color: #FFFFBF;\r\n"
                  "     color: #000000;\r\n }\r\n"
                  "\r\n</style>\r\n"
                  "<title>T</title>\r\n</head>\r\n<body>\r\n"
                  "<p><b><font size=+2>T</font></b></p>\r\n"
                  "<table border=2 cellpadding=2 cellspacing=1>\r\n<tr>\r\n"
                  "<th>&lt;b&gt;</th>\r\n<th>url</th>\r\n</tr>\r\n"
                  "<tr>\r\n<td class=oddrows>a&lt;b &amp; c</td>\r\n<td class=oddrows>x</td>\r\n"
                  "</tr>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

// Values beginning "http://" and link paths used to go into the page as
// they were, so database content could add markup or script.
TEST_F(export_markup, html_values_and_links_are_escaped) {
    spec("type=html,showlobs=y,lobdir=files");
    std::vector<export_column> cols = {{"v", 12, 50, 0, true, ""}};
    // Row classes alternate starting with odd, so these five rows are odd, even, odd, even, odd.
    // The expected lines below tell the rows apart by that class.
    list_source src(cols, {{"http://x/?a=1&b=\"><script>"},
                           {""},
                           {"   "},
                           {std::nullopt},
                           {"<vyxfile>/tmp/lob/p&q <1>.jpg"}});
    run(src);
    std::vector<std::string> l = lines_of(out());
    // The match is on a complete line, so a cell with extra or unescaped text around the expected
    // part does not count as found.
    auto has = [&l](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
    EXPECT_TRUE(
        has("<td class=oddrows><A HREF=\"http://x/?a=1&amp;b=&quot;&gt;&lt;script&gt;\">"
            "http://x/?a=1&amp;b=&quot;&gt;&lt;script&gt;</A></td>"));
    EXPECT_TRUE(has("<td class=evenrows>&nbsp;</td>"));
    // This line can come from the third row alone, since the other odd rows hold links. A value of
    // nothing but blanks thus gives an empty cell and not the &nbsp; of the even rows.
    EXPECT_TRUE(has("<td class=oddrows></td>"));
    EXPECT_TRUE(has("<td class=evenrows>&nbsp;</td>"));
    // The same file name is written in two ways. In the link it is percent-encoded, so & becomes
    // %26 and a blank %20; in the visible text it is escaped as HTML. The folder /tmp/lob is
    // dropped and lobdir takes its place.
    EXPECT_TRUE(has(
        "<td class=oddrows><A HREF=\"files/p%26q%20%3C1%3E.jpg\">p&amp;q &lt;1&gt;.jpg</A></td>"));
}

// A grid cell that holds a value kept in a file: the file is copied into
// the LOB directory beside the page, and the cell links to the copy.
TEST_F(export_markup, html_grid_files_are_copied_beside_the_page) {
    spec("type=html,showlobs=y,lobdir=files,lobtype=png,header=no");
    const std::string cell1 = lob_owner_dir(5) + "/cell1";
    // The owner's folder has to exist before a file can be written into it.
    make_directory(lob_owner_dir(5));
    test::write_file_bytes(cell1, "image bytes");
    std::vector<export_column> cols = {{"pic", -4, 0, 0, true, "image"}};
    // The last argument makes the list act as a grid, the kind of source whose file values are
    // copied when showlobs is on.
    list_source src(cols, {{"<vyxfile>" + cell1}, {std::nullopt}}, true);
    run(src);
    // The stored file has no ending, so the copy takes it from lobtype: cell1 becomes cell1.png.
    // lobdir is relative and is resolved against the folder of the page.
    EXPECT_EQ(out("files/cell1.png"), "image bytes");
    std::string page = out();
    EXPECT_NE(page.find("<td class=oddrows><A HREF=\"files/cell1.png\">cell1.png</A></td>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<td class=evenrows>&nbsp;</td>"), std::string::npos);
}

// An error in the row loop used to leave a page cut short in place of the
// old one; now the old page stays and the message says how far it got.
TEST_F(export_markup, an_error_in_the_row_loop_leaves_the_old_page) {
    spec("type=html,showlobs=y,lobdir=files,header=no,filemode=replace");
    test::write_file_bytes(path(), "old page");
    std::vector<export_column> cols = {{"pic", -4, 0, 0, true, "image"}};
    // The second row names a file inside the long-value folder that was never created, so copying
    // it fails after one row has been written. The third row shows that the loop stops there: the
    // message counts 1 row.
    list_source src(cols, {{"x"}, {"<vyxfile>" + lob_owner_dir(5) + "/gone"}, {"y"}}, true);
    std::string msg = run(src);
    // Comparing rfind from position 0 with 0 tests how the text begins. The middle of the message
    // is left open, and its end is checked separately below.
    EXPECT_EQ(msg.rfind("Error exporting data to file " + path() + " (line 7) ", 0), 0u) << msg;
    const std::string note =
        "\r\nExport incomplete: 1 row written before the error; " + path() + " was not changed";
    ASSERT_GT(msg.size(), note.size());
    EXPECT_EQ(msg.substr(msg.size() - note.size()), note);
    EXPECT_FALSE(call_.success);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0].rfind("Processing error at export_data at line 7", 0), 0u);
    // filemode=replace does not weaken the rule: the old page gives way to a finished export, not
    // to one that failed.
    EXPECT_EQ(out(), "old page");
}

// A "<vyxfile>" text comes from the database or a saved results file. It
// used to be trusted as a path: the XML form read any file named into the
// document, the export deleted it afterwards, and "show LOBs" copied it.
// Only files in the long-value folder are files now; other such text is text.
TEST_F(export_markup, a_vyxfile_text_outside_the_long_value_folder_is_text) {
    // This file lies in the test's output folder, outside the long-value folder, whereas "inside"
    // below belongs to an owner's folder. Both are named in the same way, so the location is what
    // separates them.
    const std::string secret = path("secret");
    test::write_file_bytes(secret, "secret");
    make_directory(lob_owner_dir(6));
    const std::string inside = lob_owner_dir(6) + "/v1.bin";
    test::write_file_bytes(inside, "abc");
    spec("type=xml");
    std::vector<export_column> cols = {{"pic", -4, 0, 0, true, ""}};
    list_source src(cols, {{"<vyxfile>" + secret}, {"<vyxfile>" + inside}});
    run(src);
    const std::string page = out();
    // For the outside path the bytes encoded are those of the text itself, prefix included. For
    // the inside path they are the content of the file: "abc" becomes YWJj.
    EXPECT_NE(page.find("pic=\"" + Base64Encode("<vyxfile>" + secret) + "\""), std::string::npos)
        << page;
    EXPECT_NE(page.find("pic=\"YWJj\""), std::string::npos) << page;
    EXPECT_EQ(test::read_file_bytes(secret), "secret");
    // A long-value file is used up by the XML export and is gone afterwards, while the outside
    // file must still be there with its content.
    EXPECT_FALSE(std::filesystem::exists(inside));

    spec("type=html,showlobs=y,lobdir=files,lobtype=png,header=no");
    std::vector<export_column> grid_cols = {{"pic", -4, 0, 0, true, "image"}};
    list_source grid(grid_cols, {{"<vyxfile>" + secret}}, true);
    run(grid);
    // If the path were taken as a file, the copy would have this name, built as in the test for
    // grid files: base name plus the ending from lobtype.
    EXPECT_FALSE(std::filesystem::exists(path("files/secret.png")));
    EXPECT_EQ(test::read_file_bytes(secret), "secret");
}

TEST_F(export_markup, html_style_file) {
    spec("type=html,styletype=1,stylefile=" + path("vyx.css") + ",header=no");
    list_source src(test::sample_columns(), {});
    run(src);
    // With styletype=1 the export writes the style rules to the named file, and the page links to
    // it by its bare name because both lie in the same folder. With styletype=2 it links to a
    // given absolute path through a file URL.
    EXPECT_NE(out().find("<link type=\"text/css\" rel=stylesheet href=\"vyx.css\">\r\n"),
              std::string::npos);
    EXPECT_EQ(out("vyx.css").substr(0, 8), "BODY {\r\n");
    spec("type=html,styletype=2,stylefile=/elsewhere/my.css");
    list_source again(test::sample_columns(), {});
    // Exports of one series to the same file append to it. Setting the series to zero makes the
    // next export the first of a new one.
    exports_.series = 0;
    run(again);
    EXPECT_NE(out().find("href=\"file://localhost/elsewhere/my.css\">"), std::string::npos);
}

std::vector<export_column> xml_columns() {
    // The names cover the cases of cleaning: blanks and brackets go, "a b" and "ab" both end up as
    // "ab", and a leading digit gets an underscore. The first column alone has false as its fifth
    // field, which makes it #REQUIRED in the DTD.
    return {{"Order Total [EUR]", 12, 20, 0, false, ""},
            {"a b", 12, 20, 0, true, ""},
            {"ab", 12, 20, 0, true, ""},
            {"9lives", 4, 10, 0, true, ""},
            {"bin", -3, 10, 0, true, ""}};
}

// Names that were not XML names, control characters, "]]>" inside CDATA
// and non-ASCII text used to make documents that no parser reads.
TEST_F(export_markup, xml_flat_layout) {
    spec("type=xml,dtdname=out.dtd");
    call_.query_name = "my query";
    // The setting is given a value here and compared after the run, because binary values are
    // written as Base64 whatever it says and the export must leave it as it was.
    bin_display = 1;
    list_source src(xml_columns(), {{"It's <b>", "line1\nline2", std::nullopt, "1", "\x01\x02\xff"},
                                    {"é\t\x01 ", "x]]>y", "z", std::nullopt, std::nullopt}});
    run(src);
    EXPECT_EQ(call_.query_name, "myquery");
    EXPECT_EQ(bin_display, 1);
    std::vector<std::string> l = lines_of(out());
    // Three lines of head and thirteen of data make 16. The line feed inside "line1, line2" is
    // written as &#10; and so adds no line.
    ASSERT_EQ(l.size(), 16u) << out();
    EXPECT_EQ(l[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The first 37 characters are the constant part of the comment; the rest of the line is left
    // unchecked.
    EXPECT_EQ(l[1].substr(0, 37), "<!-- FlatXMLDataset created by VYX on");
    EXPECT_EQ(l[2], "<!DOCTYPE dataset SYSTEM \"out.dtd\">");
    std::vector<std::string> rows(l.begin() + 3, l.end());
    // A null leaves its attribute out, so the first row has no ab_2 and the second neither _9lives
    // nor bin. The bytes 01 02 FF become AQL/, and a control character that XML does not allow
    // becomes &#65533;.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "<dataset>", "<myquery", "OrderTotalEUR=\"It&apos;s &lt;b&gt;\"",
                        "ab=\"line1&#10;line2\"", "_9lives=\"1\"", "bin=\"AQL/\"", "/>", "<myquery",
                        "OrderTotalEUR=\"&#233;&#9;&#65533; \"", "ab=\"x]]&gt;y\"", "ab_2=\"z\"",
                        "/>", "</dataset>"}));
    platform::xml_node root;
    std::string err;
    ASSERT_TRUE(platform::parse_xml(out(), root, err)) << err;
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[1].attr_or("ab_2", "?"), "z");
    EXPECT_EQ(out("out.dtd"),
              "<!ELEMENT dataset (myquery*)>\r\n<!ELEMENT myquery EMPTY>\r\n"
              "<!ATTLIST myquery\r\nOrderTotalEUR CDATA #REQUIRED\r\nab CDATA #IMPLIED\r\n"
              "ab_2 CDATA #IMPLIED\r\n_9lives CDATA #IMPLIED\r\nbin CDATA #IMPLIED\r\n>\r\n");
}

TEST(clean_xml_name, identifier_quotes_go_like_brackets) {
    const std::pair<std::string, std::string> cases[] = {
        {"\"order\"", "order"},
        {"`order`", "order"},
        {"[order]", "order"},
        {"\"Price List\"", "PriceList"},
        {"\"sales\".\"order\"", "sales.order"},
        {"my query", "myquery"},
        {"\"\"", "_"},
    };
    // Quotes of the three styles vanish, but the dot between two quoted parts stays, as XML allows
    // it inside a name. When nothing is left the result is "_", since a name cannot be empty.
    for (const auto& [name, expected] : cases) EXPECT_EQ(clean_xml_name(name), expected) << name;
}

TEST_F(export_markup, xml_dataset_layout) {
    spec("type=xml,xmlformat=XmlDataSet");
    call_.query_name = "";
    list_source src(xml_columns(), {{"a]]>b\nc\x02", "<x>", std::nullopt, "7", std::nullopt}});
    run(src);
    std::vector<std::string> l = lines_of(out());
    // The declaration and the comment line are skipped. No DOCTYPE follows them, because the spec
    // names no DTD.
    std::vector<std::string> body(l.begin() + 2, l.end());
    // The sequence that would end a CDATA section is split over two sections, so a parser joins it
    // again. Column names are element text here and may repeat, which is why the second "ab" gets
    // no suffix as it does in the flat layout.
    EXPECT_EQ(body, (std::vector<std::string>{
                        "<dataset>", "<table name=\"_\">", "<column>OrderTotalEUR</column>",
                        "<column>ab</column>", "<column>ab</column>", "<column>_9lives</column>",
                        "<column>bin</column>", "<row>",
                        "<value><![CDATA[a]]]]><![CDATA[>b\nc\xEF\xBF\xBD]]></value>",
                        "<value>&lt;x&gt;</value>", "<null/>", "<value>7</value>", "<null/>",
                        "</row>", "</table>", "</dataset>"}));
    platform::xml_node root;
    std::string err;
    ASSERT_TRUE(platform::parse_xml(out(), root, err)) << err;
    // Child 0 of the root is the table. Its children 0 to 4 are the five columns, so child 5 is
    // the row, and that row's child 0 is the first value.
    EXPECT_EQ(root.children[0].children[5].children[0].text, "a]]>b\nc\xEF\xBF\xBD");
}

TEST_F(export_markup, insert_statements) {
    spec("type=insert,insert_tab=employees_table,isrtcols=y,maxlen=40,uniwrite=n");
    list_source src(test::sample_columns(),
                    {{"1", "O'Neil", std::nullopt}, {"2", "NULL", std::nullopt}});
    run(src);
    // The first line has 38 characters; adding " day)" would make 43 and pass maxlen=40, so the
    // break falls before it and the blank opens the next line. A real null is bare, while the text
    // NULL is quoted.
    EXPECT_EQ(out(),
              "Insert into employees_table (id, name,\r\n"
              " day) values(1, 'O''Neil', NULL);\r\n"
              "Insert into employees_table (id, name,\r\n"
              " day) values(2, 'NULL', NULL);\r\n");

    spec("type=insert,insert_tab=t,maxlen=0,insert_delim=go,uniwrite=n", "go.sql");
    list_source go(test::sample_columns(), {{"3", "x", "2024-01-02"}});
    run(go);
    // insert_delim replaces the closing semicolon with a line of its own. The date is built with
    // get_sql_literal, so the test does not fix its form.
    EXPECT_EQ(out("go.sql"), "Insert into t values(3, 'x', " +
                                 get_sql_literal(0, "2024-01-02", 9, 0, false, false) +
                                 ")\r\ngo\r\n");
}

// Directive lines used to fall between the lines of a wrapped statement,
// and a path with a comma broke the directive.
TEST_F(export_markup, insert_directives_stand_before_their_statement) {
    spec("type=insert,insert_tab=t,maxlen=20,uniwrite=n");
    std::vector<export_column> cols = {
        {"id", 4, 10, 0, true, ""}, {"pic", -4, 0, 0, true, ""}, {"doc", -1, 0, 0, true, ""}};
    list_source src(cols, {{"1", "<vyxfile>/x/a,1.bin", "<vyxfile>/x/b.txt"}});
    run(src);
    // parmno counts the question marks, not the columns: pic is the second column but parameter 1.
    // The path with a comma is quoted so that it stays one item. "Insert into t values(" already
    // has 21 characters, so the values move to the next line under maxlen=20.
    EXPECT_EQ(out(),
              "--vyx parms,parmno=1,value=\"<vyxfile>/x/a,1.bin\"\r\n"
              "--vyx parms,parmno=2,value=<vyxfile>/x/b.txt\r\n"
              "Insert into t values(\r\n"
              "1, ?, ?);\r\n");
}

}  // namespace
}  // namespace vyx
