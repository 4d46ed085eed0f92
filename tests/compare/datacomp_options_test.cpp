/*
 * Checks how a datacomp line is read into the global datacomp_opts, how that record is written
 * back as a line, and which defaults it starts from. datacomp_set_options reads text and returns
 * "" or an error, build_datacomp_spec goes the other way, and datacomp_read_spec_file takes the
 * line from a file. The tests share the one record, so the fixture puts the defaults back before
 * each.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/wiring.h"
#include "compare/data_compare.h"
#include "compare/datacomp_options.h"
#include "core/host.h"
#include "core/startup.h"
#include "core/state.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class datacomp : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        // The paths come before datacomp_defaults, which derives the file names from them:
        // /q/datacomp_script.sql gives /q/datacomp_scriptU.sql for updates.
        datacomp_script_file = "/q/datacomp_script.sql";
        datacomp_report_file = "/q/datacomp_report.txt";
        datacomp_diff_file = "/q/datacomp_diff.txt";
        datacomp_defaults();
    }
    test_host host_;
    // Declared after host_ because it refers to it, and so is destroyed first.
    scoped_host scope_{host_};
};

TEST_F(datacomp, defaults_and_the_spec_of_a_simple_compare) {
    datacomp_options& o = datacomp_opts;
    EXPECT_EQ(o.genfile[script_updates], "/q/datacomp_scriptU.sql");
    EXPECT_EQ(o.genfile[script_deletes], "/q/datacomp_scriptD.sql");
    EXPECT_TRUE(o.side[0].is_table && o.side[1].is_table && o.rpt);
    EXPECT_EQ(o.rptfile, datacomp_def_rptfile);
    // The fields in order: is_table, tab, pk, cols, query, dbs, filter, orderby.
    o.side[0] = {true, "EMP", "ID", "", "", "prod", "", ""};
    o.side[1] = {true, "EMP", "ID", "", "", "test", "", ""};
    o.genscript = 2;
    EXPECT_EQ(build_datacomp_spec(datacomp_opts),
              "--vyx datacomp,tab1=EMP,dbs1=prod,pk1=(ID),cols1=(),tab2=EMP,dbs2=test,pk2=(ID),"
              "cols2=(),genscript=2,rpt=y");
}

TEST_F(datacomp, reading_items) {
    struct row {
        const char* spec;
        const char* result;
        std::function<bool(const datacomp_options&)> check;
    };
    // Flags differ in what they take: yes turns append on but leaves rpt and nulls off. Numbers
    // are read from their leading part, so 12abc is 12 and 2.5 is 2. An unknown name does not stop
    // the reading, and the last one is reported: bar, not foo.
    const row rows[] = {
        {"--vyx datacomp", "", [](auto& o) { return o.rpt && o.side[0].tab.empty(); }},
        {"--vyx datacomp,query1=(select a, b from t where c in (1, 2)),tab1=T", "",
         [](auto& o) {
             // Commas inside the parentheses do not end the item, and the outer pair is dropped. A
             // query makes the side no table, even with tab1 after it.
             return o.side[0].query == "select a, b from t where c in (1, 2)" &&
                    !o.side[0].is_table && o.side[0].tab == "T";
         }},
        {"--vyx datacomp,rpt=yes,append=yes", "", [](auto& o) { return !o.rpt && o.append; }},
        {"--vyx datacomp,rpt=Y,case=y,nulls=yes", "",
         [](auto& o) { return o.rpt && o.case_sensitive && !o.nulls; }},
        {"--vyx datacomp,maxrows=12abc,maxdiffs=abc,twopass_delay=2.5", "",
         [](auto& o) { return o.maxrows == 12 && o.maxdiffs == 0 && o.twopass_delay == 2; }},
        {"--vyx datacomp,foo=1,tab1=T,bar=2", "Unknown parameter: bar",
         [](auto& o) { return o.side[0].tab == "T"; }},
        {"--vyx datacomp,tab1=T,,dbs1=x,",
         "Unknown parameter: ", [](auto& o) { return o.side[0].dbs == "x"; }},
        {"--vyx datacomp,tab1= T , pk2 =(a,b),genfileI=/i.sql", "",
         [](auto& o) {
             // Blanks around a name are dropped but those in a plain value stay. One genfileI is
             // enough to turn sep_files on.
             return o.side[0].tab == " T " && o.side[1].pk == "a,b" && o.sep_files &&
                    o.genfile[script_inserts] == "/i.sql";
         }},
        {"--vyx datacomp,rpt=y\r\n", "", [](auto& o) { return !o.rpt; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.spec);
        EXPECT_EQ(datacomp_set_options(r.spec), r.result);
        EXPECT_TRUE(r.check(datacomp_opts));
    }
}

TEST_F(datacomp, wrong_head_and_conversion_errors) {
    // A marker value: a head in the wrong case must be refused before the record is touched.
    datacomp_opts.side[0].tab = "keep";
    EXPECT_EQ(datacomp_set_options("--VYX DATACOMP,tab1=T"), "Not an VYX datacomp spec");
    EXPECT_EQ(datacomp_opts.side[0].tab, "keep");

    // A value that cannot be converted ends the reading with an error that
    // names it (never "" with the defaults for the rest).
    EXPECT_EQ(datacomp_set_options("--vyx datacomp,x=1,tab1=T,genscript=abc,dbs1=d"),
              "Invalid value for genscript: abc");
    // Items before the bad one are kept and dbs1 after it is never read. The conversion error also
    // wins over the unknown x.
    EXPECT_EQ(datacomp_opts.side[0].tab, "T");
    EXPECT_TRUE(datacomp_opts.side[0].dbs.empty());
    EXPECT_EQ(datacomp_set_options("--vyx datacomp,maxrows=3000000000"),
              "Invalid value for maxrows: 3000000000");
    // Three calls but two messages: the wrong head is only returned. 3000000000 is past the 32-bit
    // limit of 2147483647, hence the overflow.
    ASSERT_EQ(host_.messages().size(), 2u);
    EXPECT_EQ(host_.messages()[0], "Processing error at datacomp_set_options\r\nType mismatch");
    EXPECT_EQ(host_.messages()[1], "Processing error at datacomp_set_options\r\nOverflow");
}

TEST_F(datacomp, a_spec_file_ending_with_a_line_end_keeps_its_last_value) {
    const std::string path = dir_.file("spec.txt");
    // Given straight to datacomp_set_options, a value of y with its line end is not taken as y, so
    // the file reader has to drop the line end first.
    test::write_file_bytes(path, "--vyx datacomp,tab1=T,showdiff=y\r\n");
    EXPECT_EQ(datacomp_read_spec_file(path), "");
    EXPECT_TRUE(datacomp_opts.showdiff);
    EXPECT_EQ(datacomp_opts.side[0].tab, "T");
    test::write_file_bytes(path, "--vyx datacomp,maxrows=99999999999\n");
    EXPECT_EQ(datacomp_read_spec_file(path), "Invalid value for maxrows: 99999999999");
}

// Equal texts show only that what the builder writes survives, so callers check single fields as
// well. A failed ASSERT here leaves this helper, not the calling test.
void expect_round_trip() {
    std::string spec = build_datacomp_spec(datacomp_opts);
    ASSERT_EQ(datacomp_set_options(spec), "") << spec;
    EXPECT_EQ(build_datacomp_spec(datacomp_opts), spec);
}

TEST_F(datacomp, records_round_trip) {
    datacomp_options& o = datacomp_opts;
    // The commas in these values would split the line if they were written without quotes or
    // parentheses.
    o.side[0] = {false, "", "id", "a,*b", "select id, a, b from t", "prod, east", "x = 1", "a, b"};
    o.side[1] = {true, "\"My Table\"", "id", "", "", "test", "c in (1, 2)", ""};
    o.genscript = 1;
    o.sep_files = true;
    o.rptfile = "/r/report.txt";
    o.rpt = false;  // used to come back on
    o.rptshow = o.blobs = o.showdiff = o.case_sensitive = o.nulls = o.append = true;
    o.maxrows = 100;
    o.maxdiffs = 5;
    o.twopass = true;
    o.twopass_delay = 3;
    o.gendiff = true;
    o.diff_file = "/r/diff.txt";
    o.ignore_tstamp_scale = true;
    std::string spec = build_datacomp_spec(datacomp_opts);
    EXPECT_NE(spec.find(",query1=(select id, a, b from t)"), std::string::npos);
    EXPECT_NE(spec.find(",filter2=(c in (1, 2))"), std::string::npos);
    // Side 1 is a query, so its filter "x = 1" is left out, while the table on side 2 keeps its
    // own.
    EXPECT_EQ(spec.find("filter1"), std::string::npos);
    EXPECT_NE(spec.find(",orderby1=\"a, b\""), std::string::npos);
    expect_round_trip();
    EXPECT_EQ(o.side[0].dbs, "prod, east");
    EXPECT_EQ(o.side[1].tab, "\"My Table\"");
    EXPECT_EQ(o.side[0].orderby, "a, b");
    EXPECT_FALSE(o.rpt);
    EXPECT_EQ(o.twopass_delay, 3);
}

TEST_F(datacomp, start_up_sets_the_default_files_and_the_defaults) {
    // A value other than the default, so that the 0 below proves start-up reset the record. The
    // /q/ paths of SetUp must likewise give way to query_dir.
    datacomp_opts.maxrows = 7;
    install_engine_services();
    main_load_settings({});
    EXPECT_EQ(datacomp_def_genfile, query_dir + "/datacomp_script.sql");
    EXPECT_EQ(datacomp_opts.genfile[script_all], query_dir + "/datacomp_script.sql");
    EXPECT_EQ(datacomp_opts.diff_file, query_dir + "/datacomp_diff.txt");
    EXPECT_EQ(datacomp_opts.maxrows, 0);
    EXPECT_TRUE(datacomp_opts.rpt);
}

}  // namespace
}  // namespace vyx
