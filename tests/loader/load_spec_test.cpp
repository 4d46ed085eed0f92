/*
 * Checks the one-line load spec in both directions: load_set_options reads it into the global
 * load_opts and returns an error text, empty on success, and build_load_spec writes load_opts back
 * as a spec. The tests share that global, so the fixture applies the defaults before each one.
 * They cover the value forms each item accepts, what a spec resets or keeps, how a bad value ends
 * the reading, and round trips from options to spec and back. The last test runs the start-up
 * path, which takes a stored spec or the defaults.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/wiring.h"
#include "core/host.h"
#include "core/settings.h"
#include "core/state.h"
#include "loader/load_options.h"
#include "loader/load_spec.h"
#include "shell/main_load.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class load_spec : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        // Set before load_defaults, which builds default file paths such as /d/load_dups.csv from
        // it.
        def_dir = "/d";
        load_defaults();
    }
    test_host host_;
    // Declared after host_, so it is constructed after the host it refers to and destroyed before
    // it.
    scoped_host scope_{host_};
};

TEST_F(load_spec, defaults_and_their_spec) {
    load_opts.dbs = "DB";
    load_opts.tab = "T";
    EXPECT_EQ(load_opts.dupfile, "/d/load_dups.csv");
    EXPECT_EQ(load_opts.commitrows, 1);
    EXPECT_TRUE(load_opts.tabprompt && load_opts.dupcont && load_opts.describe_query);
    // Options at their defaults, such as commitrows=1, are left out, but source, filename and
    // delim are written even so. The delimiter goes as a word because a bare comma separates
    // items.
    EXPECT_EQ(build_load_spec(load_opts),
              "--vyx load,dbs=DB,tab=T,source=file,filename=,delim=comma");
}

TEST_F(load_spec, reading_items) {
    struct row {
        const char* spec;
        const char* result;
        std::function<bool(const load_options&)> check;
    };
    // Keys are case-sensitive, an unknown key is reported while the reading goes on, and the last
    // of two equal keys wins. An empty dupfile gives the default path. In querytext a doubled
    // quote stays two and &dquote. adds one, so x ends up between three quotes on each side.
    const row rows[] = {
        {"--vyx load,TAB=x", "Unknown parameter: TAB", [](auto& o) { return o.tab.empty(); }},
        {"--vyx load,source=File", "", [](auto& o) { return o.source == "F"; }},
        {"--vyx load,source=query", "", [](auto& o) { return o.source == "Q"; }},
        {"--vyx load,nullifblank=,fileheader=yes,ident=yes,tabcreate=Y", "",
         [](auto& o) { return o.nullifblank && !o.fileheader && o.ident && o.tabcreate; }},
        {"--vyx load,todate=N,delim=TAB,sdelim=none", "",
         [](auto& o) { return !o.todate && o.delim == "\t" && o.sdelim.empty(); }},
        {"--vyx load,dupfile=,errorfile=/e.csv", "",
         [](auto& o) { return o.dupfile == "/d/load_dups.csv" && o.errorfile == "/e.csv"; }},
        {"--vyx load,dupcont=False,dupcommit=0,errcommit=true", "",
         [](auto& o) { return !o.dupcont && !o.dupcommit && o.errcommit; }},
        {"--vyx load,errcont=-1,startrow=2.5,numrows=3.5,xl_scol=7", "",
         [](auto& o) {
             // Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
             return o.errcont == -1 && o.startrow == 2 && o.numrows == 4 && o.xl_scol == 7;
         }},
        {"--vyx load,tabcols=(a,b),pk=(id),mode=LOAD-update", "",
         [](auto& o) { return o.tabcols == "a,b" && o.pk == "id" && o.mode == 1; }},
        {"--vyx load,querytext=\"select \"\"&dquote.x&dquote.\"\" from t\"", "",
         [](auto& o) { return o.querytext == "select \"\"\"x\"\"\" from t"; }},
        {"--vyx load, tab=x,foo,tab=y", "Unknown parameter: foo",
         [](auto& o) { return o.tab == "y"; }},
    };
    // Nothing is reset between rows; each relies on load_set_options starting from the defaults.
    for (const row& r : rows) {
        SCOPED_TRACE(r.spec);
        EXPECT_EQ(load_set_options(r.spec), r.result);
        EXPECT_TRUE(r.check(load_opts));
    }
}

TEST_F(load_spec, a_spec_resets_what_it_does_not_name_but_keeps_the_window_values) {
    load_opts.loadcols_names = "a,b";
    load_opts.xl_srow = 4;
    load_opts.script = true;
    load_opts.ignoreblank = true;
    load_opts.delim = ";";
    EXPECT_EQ(load_set_options("--vyx load,source=excel,sheet=S"), "");
    EXPECT_EQ(load_opts.source, "X");
    EXPECT_FALSE(load_opts.ignoreblank);
    EXPECT_EQ(load_opts.delim, ",");
    EXPECT_EQ(load_opts.loadcols_names, "a,b");
    EXPECT_EQ(load_opts.xl_srow, 4);
    EXPECT_TRUE(load_opts.script);
}

TEST_F(load_spec, a_text_that_is_not_a_spec_changes_nothing) {
    load_opts.tab = "keep";
    // The prefix must match in case, and it is checked before any option is reset, so tab
    // survives.
    EXPECT_EQ(load_set_options("--VYX LOAD,tab=x"), "Not an VYX load spec");
    EXPECT_EQ(load_set_options(""), "Not an VYX load spec");
    EXPECT_EQ(load_opts.tab, "keep");
}

// The reading ends with an error that names the item, so that no load runs
// with the keys not reached at their defaults.
TEST_F(load_spec, a_value_that_cannot_be_converted_ends_the_reading_with_an_error) {
    EXPECT_EQ(load_set_options("--vyx load,tab=a,dupcont=n,dbs=b"),
              "Invalid value for load parameter: dupcont=n");
    // Items before the bad one are already applied; dbs, after it, is never reached.
    EXPECT_EQ(load_opts.tab, "a");
    EXPECT_TRUE(load_opts.dbs.empty());
    EXPECT_EQ(load_set_options("--vyx load,startrow=1e12,tab=b"),
              "Invalid value for load parameter: startrow=1e12");
    // The reset came before the failure, so the earlier "a" is gone.
    EXPECT_EQ(load_opts.tab, "");
    EXPECT_EQ(load_set_options("--vyx load,errcont="),
              "Invalid value for load parameter: errcont=");
    // An unknown key before a bad value: the bad value is what stops it.
    EXPECT_EQ(load_set_options("--vyx load,colour=red,errcont=x"),
              "Invalid value for load parameter: errcont=x");
    // One message for each failed conversion; the unknown key adds none.
    ASSERT_EQ(host_.messages().size(), 4u);
    EXPECT_EQ(host_.messages()[0], "Processing error at load_set_options\r\nType mismatch");
    EXPECT_EQ(host_.messages()[1], "Processing error at load_set_options\r\nOverflow");
}

// Compares specs, not fields, so an option the spec omits would go unnoticed; callers check
// important fields themselves. A failed ASSERT leaves only this helper, and the calling test runs
// on.
void expect_round_trip() {
    std::string spec = build_load_spec(load_opts);
    ASSERT_EQ(load_set_options(spec), "") << spec;
    EXPECT_EQ(build_load_spec(load_opts), spec);
}

TEST_F(load_spec, records_round_trip) {
    // A reference to the global, so it also shows what load_defaults and load_set_options change.
    load_options& o = load_opts;
    o.dbs = "prod";
    o.tab = "hr.emp";
    o.tabcols = "a,b";
    o.tabcols_types = "int,varchar";
    o.nullifblank = false;
    o.filename = "/data/in, old.csv";  // a comma used to cut the name
    o.fileheader = o.ignoreblank = true;
    o.delim = "\t";
    o.sdelim = "'";
    o.loadcols = "<1>^<2:ucase>";
    o.startrow = 2;
    o.numrows = 10;
    o.commitrows = 0;
    o.dupfile = "/x/dups.csv";
    o.dupcont = o.dupcommit = o.errcommit = false;
    o.errcont = -1;
    o.dupstopafter = 5;
    o.tabcreate = o.tabdrop = true;
    o.tabprompt = false;
    o.tabspace = "ts1";
    o.imode = o.script = o.del = o.ident = true;
    o.mode = 2;
    o.pk = "id";
    expect_round_trip();
    EXPECT_EQ(o.filename, "/data/in, old.csv");
    EXPECT_EQ(o.delim, "\t");
    EXPECT_EQ(o.mode, 2);

    load_defaults();
    o.source = "X";
    o.sheet = "Sheet (1)";
    o.xl_srow = 2;
    o.xl_ecol = 9;
    expect_round_trip();
    EXPECT_EQ(o.sheet, "Sheet (1)");

    load_defaults();
    o.source = "Q";
    o.fromdbs = "src";
    o.querytext = "select \"a,b\"\r\n\tfrom (t)";
    expect_round_trip();
    // CR, LF and tab each became one blank when the spec was written, which keeps it on one line;
    // the query's text is therefore not restored exactly.
    EXPECT_EQ(o.querytext, "select \"a,b\"   from (t)");
}

TEST_F(load_spec, start_up_reads_the_stored_options_or_applies_the_defaults) {
    install_engine_services();
    main_load_settings({});
    EXPECT_EQ(load_opts.source, "F");
    EXPECT_EQ(load_opts.reportfile, def_dir + "/load_report.csv");

    // commitrows=0 differs from the default 1, so the check below can pass only if the stored spec
    // was read.
    Save_Setting(app_name, "Settings", "Loadopts", "--vyx load,dbs=x,tab=t,commitrows=0");
    main_load_settings({});
    EXPECT_EQ(load_opts.tab, "t");
    EXPECT_EQ(load_opts.commitrows, 0);
}

}  // namespace
}  // namespace vyx
