/*
 * Checks how export options travel between the global export_opts and the one-line "--vyx export"
 * text. export_set_options reads such a text into the record and returns a complaint or an empty
 * string, and build_export_spec writes the record back out, either with all keys or with the ones
 * that matter for the current type. The round-trip tests chain the two, and the last test goes
 * through the stored setting that is read at start-up. The options, the password hooks and the
 * settings behind the defaults are global, so the fixture sets them before a test and clears the
 * hooks again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/wiring.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "output/export_options.h"
#include "output/export_spec.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Pins the globals that the defaults are derived from, so that expected paths begin with /q and
// the heading size is 9 + 2 = 11.
class export_spec : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        query_dir = "/q";
        data_font_name = "Arial";
        data_font_size = 9;
        // An empty pair of hooks means that passwords can be neither written nor read in encrypted
        // form. Clearing it here and in TearDown keeps the fake hooks of the password test out of
        // other tests.
        export_password() = {};
    }
    void TearDown() override {
        export_password() = {};
        settings_test::TearDown();
    }
    test_host host_;
    // scope_ refers to host_, so it has to be declared after it: members are built in this order
    // and destroyed in reverse.
    scoped_host scope_{host_};
};

TEST_F(export_spec, defaults_and_their_spec) {
    export_opts.sql = "select 1";
    export_defaults();
    const export_options& o = export_opts;
    // The query text survives the reset to defaults, although the fields checked below are set
    // afresh.
    EXPECT_EQ(o.sql, "select 1");
    EXPECT_EQ(o.delim, ",");
    EXPECT_EQ(o.ctlfile, "/q/output_ctl.txt");
    EXPECT_EQ(o.maxlen, 1000);
    EXPECT_TRUE(o.bulkmode && o.todate && o.remdel && o.prompt);
    EXPECT_EQ(o.stylefile, "/q/vyx.css");
    EXPECT_EQ(o.styles[style_body].font, "Arial");
    EXPECT_EQ(o.styles[style_th].size, 11);
    EXPECT_EQ(o.styles[style_th].backcolor, 16745090);
    EXPECT_EQ(o.styles[style_odd].backcolor, 16777215);
    EXPECT_EQ(o.styles[style_even].backcolor, 12582911);
    // With false as the second argument the writer leaves out much that equals its default; maxlen
    // and the styles, for example, do not appear.
    EXPECT_EQ(build_export_spec(0, false),
              "--vyx export,file=\"/q/output.txt\",type=csv,nulls=(null),prompt=yes,header=yes");
}

TEST_F(export_spec, reading_items) {
    // One case: the text to read, the message expected back, and a test on the record afterwards.
    // An empty message means that nothing was objected to.
    struct row {
        const char* spec;
        const char* result;
        std::function<bool(const export_options&)> check;
    };
    // Items take effect from left to right, and type resets what depends on it: delim=semi before
    // type=delim is lost, and nulls=blank before type=insert turns into NULL. An unknown or empty
    // item is reported and reading goes on, with the last one named, whereas a bad NULLS value
    // ends it, so the remdel=no after it has no effect. Commas inside quotes or parentheses do not
    // split an item.
    const row rows[] = {
        {"--VYX Export,file=a.csv", "", [](auto& o) { return o.file == "/q/a.csv"; }},
        {"vyx output file=a.csv", "", [](auto& o) { return o.file == "/q/a.csv"; }},
        {"--vyx export", "Unknown parameter: ", [](auto& o) { return o.file == "/q/output.txt"; }},
        {"--vyx export,file=x,,header=no",
         "Unknown parameter: ", [](auto& o) { return !o.header; }},
        {"--vyx export,file=", "File name not specified", [](auto&) { return true; }},
        {"--vyx export,file=/d/x.csv", "", [](auto& o) { return o.file == "/d/x.csv"; }},
        {"--vyx export,type=|", "", [](auto& o) { return o.delim == "|"; }},
        {"--vyx export,type=delim,delim=semi", "", [](auto& o) { return o.delim == ";"; }},
        {"--vyx export,delim=semi,type=delim", "", [](auto& o) { return o.delim.empty(); }},
        {"--vyx export,type=insert,nulls=blank", "", [](auto& o) { return o.nulls.empty(); }},
        {"--vyx export,nulls=blank,type=insert", "", [](auto& o) { return o.nulls == "NULL"; }},
        {"--vyx export,header=no,nulls=none,remdel=no",
         "NULLS invalid, must be NULL, (null) or blank",
         [](auto& o) { return !o.header && o.remdel; }},
        {"--vyx export,filemode=bogus", "FILEMODE invalid, must be APPEND, REPLACE or NEW",
         [](auto&) { return true; }},
        {"--vyx export,filemode=append,filemode=NEW", "",
         [](auto& o) { return o.filemode_append && o.filemode_new && !o.filemode_replace; }},
        {"--vyx export,colnames=(a,b,c)", "",
         [](auto& o) { return o.isrtcols && o.colnames == "a,b,c"; }},
        {"--vyx export,stext=\"a,b\"", "", [](auto& o) { return o.stext == "a,b"; }},
        {"--vyx export,style=(5,Courier,10,y,n,Left,0,0)", "",
         [](auto& o) { return o.styles[1].font == "Arial"; }},
        {"--vyx export,style=(1,Courier,12,y,n,Center,255,65280)", "",
         [](auto& o) {
             // The numbers are index, font, size, two switches, alignment and two colours in that
             // order. The case before this one uses index 5, which is ignored without a message.
             const html_style& s = o.styles[1];
             return s.font == "Courier" && s.size == 12 && s.bold && !s.italic &&
                    s.align == "Center" && s.color == 255 && s.backcolor == 65280;
         }},
        {"--vyx export,border=03,padding=x,spacing=1.5", "",
         [](auto& o) { return o.border == "3" && o.padding == "0" && o.spacing == "1.5"; }},
        {"--vyx export,maxrows=2.5,startcol=3.5", "",
         [](auto& o) { return o.maxrows == 2 && o.startcol == 4 && o.start_given; }},
        {"--vyx export,sdelim=none", "", [](auto& o) { return !o.quote_strings; }},
        {"--vyx export,foo=1,file=x.csv,Bar=2", "Unknown parameter: Bar",
         [](auto& o) { return o.file == "/q/x.csv"; }},
        {"--vyx export,xlpwd=plain", "", [](auto& o) { return o.xlpwd == "plain"; }},
    };
    // The record is not reset by the loop, because a recognised spec starts from the defaults
    // itself: the third case finds /q/output.txt again after two cases that set a.csv. Fractions
    // are rounded, with a half going to the even number, so maxrows=2.5 gives 2 and startcol=3.5
    // gives 4.
    for (const row& r : rows) {
        SCOPED_TRACE(r.spec);
        EXPECT_EQ(export_set_options(r.spec), r.result);
        EXPECT_TRUE(r.check(export_opts));
    }
}

TEST_F(export_spec, a_text_that_is_not_a_spec_changes_nothing) {
    // The default is true, so a false that survives shows that neither the defaults nor any item
    // were applied.
    export_opts.header = false;
    EXPECT_EQ(export_set_options("--vyx exprt,file=a"), "Not an VYX export spec");
    EXPECT_EQ(export_set_options("vyx"), "Not an VYX export spec");
    EXPECT_FALSE(export_opts.header);
}

TEST_F(export_spec, a_number_too_large_is_reported_and_ends_the_reading) {
    // The overflow goes to the host as a message, while the return value still holds the earlier
    // complaint about foo. What was read before it stays, so header is off; remdel=no comes after
    // it and is not reached.
    EXPECT_EQ(export_set_options("--vyx export,foo=1,header=no,maxrows=99999999999,remdel=no"),
              "Unknown parameter: foo");
    EXPECT_FALSE(export_opts.header);
    EXPECT_TRUE(export_opts.remdel);
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0], "Processing error at export_set_options\r\nOverflow");
}

TEST_F(export_spec, a_relative_file_lies_in_the_current_directory_in_batch_mode) {
    batch_mode = true;
    export_set_options("--vyx export,file=out.csv");
    // Outside batch mode the same name would be placed in query_dir.
    EXPECT_EQ(export_opts.file, std::filesystem::current_path().string() + "/out.csv");
}

// Reading the spec written with all keys gives the same record again.
void expect_round_trip(int dbnum = 0) {
    // Texts are compared, not records, so a field that the writer never writes would go unnoticed.
    // That is why the callers also check single fields afterwards.
    std::string spec = build_export_spec(dbnum, true);
    ASSERT_EQ(export_set_options(spec), "") << spec;
    EXPECT_EQ(build_export_spec(dbnum, true), spec);
}

TEST_F(export_spec, defaults_round_trip) {
    export_defaults();
    expect_round_trip();
    EXPECT_EQ(export_opts.ctlfile, "/q/output_ctl.txt");
}

TEST_F(export_spec, a_full_record_round_trips) {
    export_defaults();
    // A reference to the global record, so the checks after the round trip see the values that
    // were read back, not the ones assigned here.
    export_options& o = export_opts;
    o.delim = "|";
    o.maxrows = 50;
    o.filemode_replace = true;
    o.nulls = "";
    o.header = true;
    o.colheader = "A|B";
    o.sheet = "S1";
    o.start_given = true;
    o.startrow = 3;
    o.startcol = 2;
    o.quote_strings = true;
    o.sdelim = "'";
    o.remlf = false;
    o.incblank = o.genctl = true;
    o.userdate = true;
    o.insert_tab = "emp";
    o.maxlen = 200;
    o.isrtcols = true;
    o.colnames = "a,b";
    o.insert_delim = "/";
    o.uniwrite = true;
    o.border = "3";
    o.styletype = 1;
    o.title = "T";
    o.styles[2].bold = true;
    o.xmlformat = "DataSet";
    o.gendtd = true;
    o.dtdname = "x.dtd";
    expect_round_trip();
    EXPECT_EQ(o.delim, "|");
    EXPECT_EQ(o.sdelim, "'");
    EXPECT_EQ(o.colnames, "a,b");
    EXPECT_TRUE(o.styles[2].bold);
}

// Values holding commas, quotes or parentheses, and the off state of the
// options that default to on, used to be lost by a written spec.
TEST_F(export_spec, awkward_values_and_off_switches_survive_a_written_spec) {
    export_defaults();
    export_options& o = export_opts;
    // Read without quoting, this value would open a group and swallow the items after it.
    o.delim = "(";
    o.stext = "it's, (almost) done";
    o.etext = " padded ";
    o.sheet = "Bob's";
    // Both switches are on by default. A writer that simply left out an off switch would turn it
    // on again at the next reading.
    o.bulkmode = false;
    o.todate = false;
    expect_round_trip();
    EXPECT_EQ(o.delim, "(");
    EXPECT_EQ(o.stext, "it's, (almost) done");
    EXPECT_EQ(o.etext, " padded ");
    EXPECT_EQ(o.sheet, "Bob's");
    EXPECT_FALSE(o.bulkmode);
    EXPECT_FALSE(o.todate);
}

TEST_F(export_spec, keys_of_the_current_type_only) {
    conns[3].dbms_type = "O";
    export_set_options("--vyx export,file=/x.sql,type=insert,insert_tab=emp,maxlen=1000");
    // maxlen=1000 was given but equals the default, so it is not written. The nulls value was not
    // given and comes from the type.
    EXPECT_EQ(build_export_spec(3, false),
              "--vyx export,file=\"/x.sql\",type=insert,nulls=NULL,prompt=yes,insert_tab=emp,"
              "todate=yes");
    export_set_options("--vyx export,file=/x.html,type=html,styletype=2,title=say \"hi\"");
    // The title is enclosed in double quotes, so the ones inside it become single quotes.
    EXPECT_EQ(build_export_spec(0, false),
              "--vyx export,file=\"/x.html\",type=html,nulls=blank,prompt=yes,header=yes,"
              "border=2,padding=2,spacing=1,styletype=2,stylefile=\"/q/vyx.css\","
              "title=\"say 'hi'\"");
    export_set_options("--vyx export,file=/x.xml,type=xml,showlobs=y,lobpref=");
    // An empty lobpref falls back to vyx.
    EXPECT_EQ(build_export_spec(0, false),
              "--vyx export,file=\"/x.xml\",type=xml,nulls=NULL,prompt=yes,header=yes,"
              "xmlformat=FlatXMLDataset,showlobs=y,lobtype=jpg,lobdir=files,lobpref=vyx");
}

TEST_F(export_spec, the_excel_password_is_written_only_encrypted) {
    export_defaults();
    export_opts.xlpwd = "secret";
    // Without an encrypt hook the password is left out altogether, even when all keys are asked
    // for.
    EXPECT_EQ(build_export_spec(0, true).find("xlpwd"), std::string::npos);

    export_password().encrypt = [](const std::string& p, int scheme) {
        return scheme == 0 ? "$" + std::string(p.rbegin(), p.rend()) : "";
    };
    export_password().decrypt = [](const std::string& s) -> std::optional<std::string> {
        // Reversing up to one short of the end drops the leading "$", which undoes the hook above.
        return std::string(s.rbegin(), s.rend() - 1);
    };
    std::string spec = build_export_spec(0, true);
    EXPECT_NE(spec.find(",xlpwd=$terces"), std::string::npos);
    EXPECT_EQ(spec.find("secret"), std::string::npos);
    export_set_options(spec);
    EXPECT_EQ(export_opts.xlpwd, "secret");
}

TEST_F(export_spec, start_up_reads_the_stored_options_or_applies_the_defaults) {
    install_engine_services();
    main_load_settings({});
    // Nothing is stored yet, so these are the defaults, derived from the fixture's folder and font
    // size.
    EXPECT_EQ(export_opts.file, query_dir + "/output.txt");
    EXPECT_EQ(export_opts.styles[style_th].size, data_font_size + 2);

    Save_Setting(app_name, "Settings", "Exportopts", "--vyx export,file=/s.txt,type=tab");
    main_load_settings({});
    EXPECT_EQ(export_opts.file, "/s.txt");
    EXPECT_EQ(export_opts.delim, "\t");

    // A damaged setting gives the defaults, not an empty record.
    Save_Setting(app_name, "Settings", "Exportopts", "garbage");
    // The text is not a spec and export_set_options alone would change nothing, leaving the tab
    // from the load before. The comma shows that the defaults were applied.
    main_load_settings({});
    EXPECT_EQ(export_opts.delim, ",");
    EXPECT_EQ(export_opts.nulls, "(null)");
}

}  // namespace
}  // namespace vyx
