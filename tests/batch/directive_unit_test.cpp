// The directive interpreter and the directives that need no database:
// the table's texts, option and run-control values, parameter directives,
// script variables, and the column helpers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "catalog/catalog_state.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "exec/parm_lists.h"
#include "exec/statement_answers.h"
#include "exec/user_parms.h"
#include "loader/load_spec.h"
#include "odbc/odbc_state.h"
#include "output/export_options.h"
#include "script/batch_runner.h"
#include "script/batch_state.h"
#include "script/column_helpers.h"
#include "script/directive_handlers.h"
#include "script/directive_interp.h"
#include "script/directive_table.h"
#include "script/script_hooks.h"
#include "script/script_vars.h"

namespace vyx::test {
namespace {

// Runs directive lines through vyxcomm inside the test process and checks what comes back: the
// result text (empty on success), the message, the outcome record and the global state a directive
// changes, such as user_parms, the delimiters and the formats. Most tests go through
// directive_test::run; the compare and load tests also call the spec readers and answer functions
// directly, with hand-made results, so they need no database. Global state and the fixture's
// parameter presets carry over from one run call to the next, so the order of lines within a test
// matters, and mode flags such as batch_mode must be set before the line that depends on them.
const std::string functions =
    "OUTPUT,CONNECT,QUERYINFO,PARMS,USE,COMPSCHEMA,STARTUP,OPTIONS,INCLUDE,QUERYPARM,SETPARM,"
    "LOAD,DATACOMP,EXPORT,TRAN,DISCONNECT,CLOSEXL,LAYOUT,RENAMEBUTT,CLOSEXLFILE";

// Adds a recording host to the batch fixture, so a test can read the messages a directive shows
// through host_.messages(). The host is installed after the base set-up and taken off before the
// base tear-down, the reverse order.
class directive_test : public batch_test {
  protected:
    void SetUp() override {
        batch_test::SetUp();
        installed_ = std::make_unique<scoped_host>(host_);
    }
    void TearDown() override {
        installed_.reset();
        batch_test::TearDown();
    }
    // Runs one directive on connection dbnum, as a script that holds
    // presets (presets) runs it; the result text.
    std::string run(const std::string& line, int dbnum = 0) {
        std::string text = line;
        msg.clear();
        // Starting dbnum_out at the given connection lets a test see whether the directive moved
        // to another one: a refused CONNECT on connection 5 must leave it at 5.
        dbnum_out = dbnum;
        // A fresh outcome for each line means that whatever a test finds in it was put there by
        // that line. The presets belong to the fixture and are only pointed to, so several PARMS
        // lines add up as they do before one statement.
        outcome = directive_outcome{};
        outcome.parm_presets = &presets;
        return vyxcomm(text, dbnum, dbnum_out, msg, nullptr, {}, &outcome);
    }
    // What the last line run handed back.
    directive_outcome outcome;
    std::string msg;
    int dbnum_out = 0;
    // Outlives the single run call on purpose; clearing it there would lose the markers set by
    // earlier PARMS lines.
    statement_parm_values presets;
    test_host host_;
    std::unique_ptr<scoped_host> installed_;
};

struct text_case {
    std::string line;
    std::string result;
};

// Each message is compared whole, so the table also fixes how names are echoed: function and
// parameter names in upper case, with a blank before the comma or equals sign kept. "use ,dbs=x"
// therefore looks up "USE " and gives two blanks in "Function USE  not found". The lines share one
// fixture and run from top to bottom.
TEST_F(directive_test, interpreter_and_handler_texts) {
    // The OUTPUT case needs a file that is already there, since only then is a line without a
    // FILEMODE refused.
    const std::string existing = dir_.file("exists.csv");
    write_file_bytes(existing, "x");
    const text_case cases[] = {
        {"--vyx", "Function  not found. Specify one of: " + functions},
        {"--vyx frobnicate,a=1", "Function FROBNICATE not found. Specify one of: " + functions},
        {"--vyx use ,dbs=x", "Function USE  not found. Specify one of: " + functions},
        {"--vyx use,dbs =x", "Parameter DBS  of function USE is invalid. Specify one of: DBS"},
        {"--vyx use,db=x", "Parameter DB of function USE is invalid. Specify one of: DBS"},
        {"--vyx closexl,now=y", "Parameter NOW of function CLOSEXL is invalid. Specify one of: "},
        {"--vyx setparm,parm=a", "Parameter VALUE of function SETPARM is mandatory, but not given"},
        {"--vyx compschema,dbs1=a,dbs2=b",
         "Parameter FILE of function COMPSCHEMA is mandatory, but not given"},
        // A function with mandatory parameters and none given is refused
        // rather than reported as done.
        {"--vyx tran", "Parameter MODE of function TRAN is mandatory, but not given"},
        {"--vyx use,dbs=", "***ERROR: Dbs name is missing"},
        {"--VYX Use,DBS=nowhere;", "***ERROR: Dbs nowhere not found"},
        {"--vyx disconnect,dbs=nowhere", "***ERROR: Database nowhere not currently connected"},
        {"--vyx tran,mode=maybe", "***ERROR: Tran mode MAYBE invalid. Specify one of: ON,OFF"},
        {"--vyx tran,mode=on", "***ERROR: Error: no database connection"},
        {"--vyx connect,user=a", "***ERROR: Must specify either CONN or DBS"},
        {"--vyx connect,dbs=x,prompt=sometimes",
         "***ERROR: Prompt SOMETIMES invalid. Specify one of: NONE,MISSING,ALWAYS"},
        {"--vyx connect,dbs=x,epwd=@@not-a-password", "***ERROR: Password invalid"},
        {"--vyx options,stoponerror=Y", "***ERROR: STOPONERROR is invalid. Specify one of: YES,NO"},
        {"--vyx options,setexitcode=maybe",
         "***ERROR: SETEXITCODE is invalid. Specify one of: YES,NO"},
        {"--vyx options,ur=yes", "***ERROR: Error: no database connection"},
        {"--vyx options,ur=perhaps", "***ERROR: UR is invalid. Specify one of: YES,NO"},
        {"--vyx options,lobdir=/no/such/folder",
         "***ERROR: Directory /no/such/folder does not exist"},
        {"--vyx options,timeformat=hh:nn", "***ERROR: Time format must have: hh, nn and ss"},
        {"--vyx startup,mode=later",
         "***ERROR: Startup mode LATER invalid. Specify one of: BATCH,ONLINE,LINK,CONVERSE"},
        {"--vyx layout,file=/no/such.layout",
         "***ERROR: Layout file /no/such.layout does not exist"},
        {"--vyx parms,parmno=1,ptype=inout", "***ERROR: VALUE must be specified for parameter 1"},
        {"--vyx parms,parmno=1,value=4,ptype=sideways",
         "***ERROR: PTYPE sideways is not valid. Must be one of in,inout,out"},
        {"--vyx compschema,dbs1=left,dbs2=right,file=r.txt", "***ERROR: Dbs left not found"},
        {"--vyx load,tab=t,source=query,tabcols_lens=(10,12),tabcols_types=(int,int)",
         "***ERROR: You must specify a database"},
        {"--vyx datacomp,tab1=a,maxrows=3000000000,tab2=b",
         "Invalid value for maxrows: 3000000000"},
        // A spec reader's error stands as it is; the handler's has the prefix.
        {"--vyx export,file=x.csv,colour=red", "Unknown parameter: colour"},
        {"--vyx output,file=" + existing,
         "***ERROR: Output file " + existing +
             " already exists. Use a different file, or specify a FILEMODE of APPEND, REPLACE or "
             "NEW"},
        {"--vyx queryinfo,name=whatever", ""},
        {"--vyx closexl", ""},
        {"--vyx closexlfile,file=/tmp/book.xlsx", ""},
        {"--vyx parms,parmno=2,ptype=out", ""},
    };
    for (const text_case& c : cases) EXPECT_EQ(run(c.line), c.result) << c.line;
    // CLOSEXL is run once more because run clears msg for each line, and after the loop msg
    // belongs to the last case. Success shows as an empty result together with this message.
    EXPECT_EQ(run("--vyx closexl"), "");
    EXPECT_EQ(msg, "Command Processed OK");
}

// The shipped help explains every directive, in a section of its own, with
// every key it takes.
TEST(directive_help, names_every_directive_and_its_keys) {
    // VYX_DATA must be set to the data folder before this test runs, as the help page is read from
    // there.
    const std::string page =
        read_file_bytes(std::string(std::getenv("VYX_DATA")) + "/help/batch.html");
    // Finds a whole word, case-sensitively: a letter or digit on either side rules a hit out, so
    // DBS is not found in "DBS1" alone. An underscore counts as a boundary. After a rejected hit
    // the search goes on one character further, so a later proper use is still found.
    const auto has_word = [](const std::string& text, const std::string& word) {
        const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)); };
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            if ((at == 0 || !is_word(text[at - 1])) &&
                (at + word.size() == text.size() || !is_word(text[at + word.size()])))
                return true;
        return false;
    };
    for (const directive_def& d : directive_table) {
        const std::string name = d.name;
        // OUTPUT and EXPORT share one section.
        std::string id = name == "EXPORT" ? "output" : name;
        // The page's section ids are in lower case while the directive names are not, so the id is
        // lowered before the search; the name itself is then looked for as the table spells it.
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto start = page.find("<h3 id=\"" + id + "\">");
        ASSERT_NE(start, std::string::npos) << name;
        // A section ends at the next h3 heading. For the last section find returns npos, and npos
        // - start is still longer than the rest of the page, so substr takes everything to its
        // end.
        const std::string section = page.substr(start, page.find("<h3", start + 1) - start);
        EXPECT_TRUE(has_word(section, name)) << name;
        std::vector<std::string> keys;
        split_simple(d.parms, ",", 25, keys);
        // The loop starts at 1 because the split list is read from slot 1, like the other 1-based
        // lists in these tests.
        for (std::size_t k = 1; k < keys.size(); ++k)
            if (!keys[k].empty()) {
                EXPECT_TRUE(has_word(section, keys[k])) << name << " " << keys[k];
            }
    }
}

TEST_F(directive_test, connect_at_the_connection_limit_fails) {
    // Takes every slot from 1 to max_connections, so that CONNECT finds none free. The expected
    // text spells out 20, so a change of max_connections has to be made there too.
    for (int d = 1; d <= max_connections; ++d) conns[d].conn_name = "busy" + std::to_string(d);
    EXPECT_EQ(run("--vyx connect,dbs=another", 5),
              "***ERROR: Limit of 20 opened databases has been reached");
    EXPECT_EQ(dbnum_out, 5);
    // conns is global: the made-up names would otherwise still count as open connections after
    // this test.
    reset_conn_table();
}

TEST_F(directive_test, compschema_checks_its_values_and_reads_the_whole_request) {
    conns[1].conn_name = "left";
    // Only the left connection gets a schema term. That makes SCHEMA1 mandatory for it, while the
    // right one counts as a DBMS without schemas, whose SCHEMA2 is dropped from the request.
    conns[1].schema_term = "schema";
    conns[2].conn_name = "right";
    const std::string head = "--vyx compschema,dbs1=left,dbs2=right,file=r.txt";
    const text_case cases[] = {
        {"--vyx compschema,dbs1=left,dbs2=nowhere,file=r.txt", "***ERROR: Dbs nowhere not found"},
        {head + ",schema1=s,method=quick",
         "***ERROR: Compare method QUICK invalid. Specify one of: FAST,FULL"},
        {head + ",schema1=s,colmethod=pos",
         "***ERROR: Column compare method pos invalid. Specify one of: COLNO,NAME"},
        {head + ",schema1=s,filemode=over",
         "***ERROR: File mode over invalid. Specify one of: APPEND,REPLACE"},
        {head + ",schema1=s,report=some",
         "***ERROR: Reporte some invalid. Specify one of: ALL,DIFF"},
        {head, "***ERROR:  Parameter SCHEMA1 must be given"},
    };
    for (const text_case& c : cases) EXPECT_EQ(run(c.line), c.result) << c.line;
    // The request is compared whole, so that a field added to it is checked
    // too. (A compare that fails failing the directive is run on a real
    // database in the schema compare's batch tests.)
    std::string line = head +
                       ",schema1=s,schema2=ignored,object1=t,method=FULL,colmethod=name,"
                       "filemode=replace,report=diff";
    // Does by hand the steps before a compare: the text after the first comma is split into pairs,
    // and the pairs are then read into a request. Going through run would start the compare
    // itself.
    directive_call call;
    call.fn = directive_fn::compschema;
    ASSERT_EQ(
        read_directive_pairs(call.fn, "COMPSCHEMA", line.substr(line.find(',') + 1), call.pairs),
        "");
    schema_compare_request q;
    ASSERT_EQ(read_compschema_request(call, q), "");
    schema_compare_request expected;
    // The first field is the connection's index in conns, found from the DBS1 and DBS2 names.
    // OBJECT1 was the only object given, so both sides carry "t".
    expected.side1 = {1, "t", "s", "", ""};
    expected.side2 = {2, "t", "", "", ""};  // a DBMS without schemas
    expected.full = true;
    expected.by_col_number = false;
    expected.report_file = "r.txt";
    expected.replace = true;
    expected.report_all = false;
    EXPECT_EQ(q, expected);
    reset_conn_table();
}

// Works on a hand-made outcome, so no compare takes place. The script files are real because an
// empty one must go unnamed, while the report /r/rep.txt is not written by the test: its line
// depends on the options and the return code.
TEST_F(directive_test, datacomp_names_its_files_only_after_success) {
    const std::string sync = dir_.file("sync.sql"), empty = dir_.file("empty.sql");
    write_file_bytes(sync, "delete from a where id=1;");
    write_file_bytes(empty, "");
    const std::string line = "--vyx datacomp,tab1=a,tab2=b,rptfile=/r/rep.txt,genscript=1,genfile=";
    struct one_case {
        std::string spec;
        std::int16_t rc;
        std::string text;
    };
    const one_case cases[] = {
        // A failed compare claims no file.
        {line + sync, 12, "3 rows differ"},
        {line + sync + ",rpt=n", 0, "3 rows differ\r\nResync script has been written to " + sync},
        // An empty script is not named.
        {line + empty, 0, "3 rows differ\r\nCompare report has been written to /r/rep.txt"},
    };
    // With return code 12 only the compare's own text is left. With 0, rpt=n drops the report line
    // and leaves the script line, and the empty script drops the script line and leaves the report
    // line.
    for (const one_case& c : cases) {
        const datacomp_spec_reading read = read_datacomp_spec(c.spec);
        ASSERT_EQ(read.message, "") << c.spec;
        dc_outcome run;
        run.text = "3 rows differ";
        run.rc = c.rc;
        EXPECT_EQ(datacomp_directive_text(read.options, run), c.text) << c.spec;
    }
}

// The same error appears in two forms: the directive's result has the "***ERROR: " prefix and the
// log entry has not. Comparing the whole log shows that the error was written once, not again by
// each layer it passed through.
TEST_F(directive_test, a_datacomp_that_fails_fails_the_directive_with_one_log_entry) {
    batch_mode = true;
    // No script is run here to choose a log, so the test names one itself and passes the same path
    // to log_lines.
    batch_log_file = dir_.file("batch.log");
    const std::string result = run("--vyx datacomp,dbs1=nowhere,tab1=a,dbs2=nowhere,tab2=b");
    EXPECT_EQ(result, "***ERROR: You are not signed onto database nowhere");
    EXPECT_EQ(log_lines(batch_log_file),
              (std::vector<std::string>{"You are not signed onto database nowhere"}));
}

TEST_F(directive_test, load_reads_the_target_columns_types_and_lengths) {
    const load_options o = read_load_spec(
                               "--vyx load,tab=t,source=query,tabcols_types=(int,varchar(10)),"
                               "tabcols_lens=(4,10,99)",
                               load_options{})
                               .options;
    // Both lists are 1-based, with a filler in slot 0. The types decide the count: two types with
    // lengths 4, 10 and 99 give two columns, and the 99 is dropped. The parentheses of varchar(10)
    // do not end the type list.
    EXPECT_EQ(load_directive_columns(o),
              (load_target_columns{{0, 4, 10}, {"", "int", "varchar(10)"}}));
}

TEST_F(directive_test, load_fails_unless_the_load_ran) {
    struct one_case {
        load_result run;
        std::string result;
    };
    const one_case cases[] = {
        {{"3 rows loaded", true, msg_icon::information}, ""},
        {{"Table t not found", true, msg_icon::error}, "Table t not found"},
        {{"", false, msg_icon::none}, "Error during load"},
    };
    // The result decides whether the directive fails, and shown is the message for the user. A
    // load that ran with an error icon returns its own message, one that did not run returns the
    // general text, and shown is set to the load's message in each case, success included.
    for (const one_case& c : cases) {
        std::string shown;
        EXPECT_EQ(load_directive_answer(c.run, shown), c.result) << c.run.message;
        EXPECT_EQ(shown, c.run.message);
    }
    // Through the interpreter: a load without a database never starts.
    EXPECT_EQ(run("--vyx load,tab=t,source=query,querytext=select 1"),
              "***ERROR: You must specify a database");
}

TEST_F(directive_test, unexpected_handler_errors_are_processing_errors) {
    // Outside batch mode SETPARM and QUERYPARM may be refused earlier, because parameters are not
    // enabled, and the handler errors meant here would not be reached.
    batch_mode = true;
    for (const char* line : {"--vyx setparm,value=1,parm=a", "--vyx parms,parmno=0,value=1",
                             "--vyx parms,parmno=abc", "--vyx queryparm,desc=x,parm=a",
                             "--vyx load,tabcols_types=(int,int),tabcols_lens=(10,ten)"}) {
        const std::string r = run(line);
        // rfind with position 0 is a starts-with test. Only the prefix is fixed, so the detail
        // that follows may differ from line to line.
        EXPECT_EQ(r.rfind("***ERROR: Processing error: ", 0), 0u) << line << " gave " << r;
    }
}

TEST_F(directive_test, pairs_keep_quoted_and_parenthesised_commas_and_stop_at_25) {
    batch_mode = true;
    ASSERT_EQ(run("--vyx setparm,parm=a,value=\"x,y\""), "");
    ASSERT_EQ(run("--vyx setparm,parm=b,value=(1, 2)"), "");
    ASSERT_EQ(run("--vyx setparm,parm=a,value=\"last wins\",parm=c,value=3"), "");
    // Setting "a" a second time replaces its value in place, so three names make three entries,
    // numbered from 1 in the order they first appeared. Quotes round a value are removed,
    // parentheses are kept.
    ASSERT_EQ(user_parm_count, 3);
    EXPECT_EQ(user_parms[1].value, "last wins");
    EXPECT_EQ(user_parms[2].value, "(1, 2)");
    EXPECT_EQ(user_parms[3].value, "3");
    // 25 pairs are read; a 26th is dropped without a message.
    std::string line = "--vyx options";
    for (int i = 0; i < 25; ++i) line += ",sdelim=;";
    // The 26th pair has a value that OPTIONS would refuse, so the empty result proves that it was
    // not read.
    EXPECT_EQ(run(line + ",stoponerror=bogus"), "");
}

TEST_F(directive_test, options_set_delimiters_flags_and_formats) {
    // The format in force is remembered rather than written out, so the later check holds whatever
    // the default is.
    const std::string before_date = date_format;
    ASSERT_EQ(run("--vyx options,sdelim=GO"), "");
    EXPECT_TRUE(delim_go);
    ASSERT_EQ(run("--vyx options,sdelim=/"), "");
    EXPECT_TRUE(delim_slash);
    EXPECT_FALSE(delim_go);
    ASSERT_EQ(run("--vyx options,sdelim=|"), "");
    EXPECT_EQ(sql_delim, "|");
    // The two flags and the plain delimiter exclude each other: choosing "|" has to switch off
    // what GO and "/" set before, or the old separator would stay in force.
    EXPECT_FALSE(delim_slash || delim_go);
    ASSERT_EQ(run("--vyx options,stoponerror=yes,setexitcode=No,lobdir=" + dir_.path()), "");
    EXPECT_TRUE(stop_on_error);
    EXPECT_FALSE(set_exit_code);
    EXPECT_EQ(lob_dir, dir_.path());
    // A format without its parts fails the directive, keeps the old format
    // and does not stop the later pairs.
    EXPECT_EQ(run("--vyx options,dateformat=dd/mm,timeformat=hh.nn.ss"),
              "***ERROR: Date format must have: yyyy, mm (or mmm) and dd");
    EXPECT_EQ(date_format, before_date);
    EXPECT_EQ(time_format, "hh.nn.ss");
    ASSERT_EQ(run("--vyx options,dateformat=yyyy/mm/dd"), "");
    EXPECT_EQ(date_format, "yyyy/mm/dd");
    // Failed options come back as the directive's result and are not shown through the host as
    // well.
    EXPECT_TRUE(host_.messages().empty());
}

TEST_F(directive_test, startup_modes_and_link_files) {
    bool started = false;
    // Replaces the start of the interactive program with a flag. The lambda holds a reference to
    // the local started, so it must not be called once this test has returned.
    script_hooks().start_interactive = [&started] { started = true; };
    batch_mode = true;
    ASSERT_EQ(run("--vyx startup,mode=batch,returnapp=caller,infile=in.txt,outfile=out.txt"), "");
    EXPECT_EQ(startup_mode, 1);
    EXPECT_TRUE(batch_mode);
    EXPECT_EQ(return_app, "caller");
    EXPECT_EQ(startup_infile, "in.txt");
    EXPECT_EQ(link_out_file, "out.txt");
    // A second STARTUP clears the return application and the out file only.
    batch_script_file = dir_.file("script.sql");
    // Going online does two things: it switches batch_mode off and calls the start_interactive
    // hook. The mode word is accepted in mixed case.
    ASSERT_EQ(run("--vyx startup,mode=Online"), "");
    EXPECT_EQ(startup_mode, 2);
    EXPECT_FALSE(batch_mode);
    EXPECT_TRUE(started);
    EXPECT_EQ(return_app, "");
    EXPECT_EQ(link_out_file, "");
    EXPECT_EQ(startup_infile, "in.txt");
}

TEST_F(directive_test, include_outside_a_command_line_script_runs_nothing) {
    write_file_bytes(dir_.file("inc.sql"), "select 1;");
    std::string text = "--vyx include,file=" + dir_.file("inc.sql");
    directive_outcome outcome;
    // Calls vyxcomm directly with an outcome of its own that has no presets. The result is empty,
    // so the ignored INCLUDE does not count as a failure; the only sign of it is the host's
    // message.
    EXPECT_EQ(vyxcomm(text, 0, dbnum_out, msg, nullptr, {}, &outcome), "");
    EXPECT_EQ(outcome.include_file, "");
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0], "INCLUDE statement ignored unless you are running in batch");
}

TEST_F(directive_test, layout_found_in_query_folder_and_cleared_when_missing) {
    write_file_bytes(query_dir + "/wide.layout", "x");
    // Blanks round the file name are trimmed, and a bare name is looked up in query_dir.
    ASSERT_EQ(run("--vyx layout,file= wide.layout "), "");
    EXPECT_EQ(outcome.layout_file, query_dir + "/wide.layout");
    EXPECT_NE(run("--vyx layout,file=narrow.layout"), "");
    // The layout field has three states: a path sets a layout, an empty text clears it, and
    // nullopt says the line had nothing to do with layouts. As run starts with a fresh outcome,
    // the empty text here comes from the failed LAYOUT itself.
    EXPECT_EQ(outcome.layout_file, "");
    ASSERT_EQ(run("--vyx queryinfo"), "");
    EXPECT_EQ(outcome.layout_file, std::nullopt);
}

TEST_F(directive_test, export_batchonly_outside_batch_sets_up_nothing) {
    const std::string file = dir_.file("out.csv");
    directive_outcome set_up;
    std::string text = "--vyx export,file=" + file + ",batchonly=Y";
    ASSERT_EQ(vyxcomm(text, 0, dbnum_out, msg, nullptr, {}, &set_up), "");
    // The line succeeds but sets nothing up. The same set_up is passed to the next call, so this
    // check must come first.
    EXPECT_FALSE(set_up.export_set_up);
    text = "--vyx export,file=" + file;
    ASSERT_EQ(vyxcomm(text, 0, dbnum_out, msg, nullptr, {}, &set_up), "");
    ASSERT_TRUE(set_up.export_set_up);
    EXPECT_EQ(set_up.export_set_up->file, file);
    // They become the user's export options too, as a LOAD's become the
    // Data Loader's.
    EXPECT_EQ(export_opts.file, file);
}

TEST_F(directive_test, parms_presets_for_the_next_statement) {
    ASSERT_EQ(run("--vyx parms,parmno=1,value=abc,dtype=\"VARCHAR(10)\""), "");
    ASSERT_EQ(run("--vyx parms,parmno=2,ptype=OUT"), "");
    // An escaped value (as the procedure-call generator writes one) is read
    // back exactly.
    ASSERT_EQ(run("--vyx parms,parmno=3,value=<vyxesc>a%2Cb%29"), "");
    // The three PARMS lines before this wrote to one set of presets, which now counts as waiting
    // for the next statement.
    EXPECT_TRUE(presets.preset());
    EXPECT_EQ(presets[1].value, "abc");
    EXPECT_EQ(presets[1].type, "VARCHAR(10)");
    EXPECT_EQ(presets[2].dir, parm_dir::out);
    EXPECT_TRUE(presets[2].given);
    EXPECT_EQ(presets[3].value, "a,b)");
    // A marker beyond those held is added, keeping what they hold.
    ASSERT_EQ(run("--vyx parms,parmno=45,value=x"), "");
    EXPECT_GE(presets.size(), 45);
    EXPECT_EQ(presets[45].value, "x");
    EXPECT_EQ(presets[1].value, "abc");
    // The first PARMS after the presets were used starts afresh.
    presets.end_preset();
    ASSERT_EQ(run("--vyx parms,parmno=1,value=z"), "");
    // Marker 2 was an OUT parameter before end_preset. After the fresh start it is back to its
    // defaults, not given and direction in, so nothing leaks from one statement into the next.
    EXPECT_FALSE(presets[2].given);
    EXPECT_EQ(presets[2].dir, parm_dir::in);
}

TEST_F(directive_test, user_parameter_directives_outside_batch_need_the_option) {
    batch_mode = false;
    parms_on = false;
    const std::string off =
        "***ERROR: Parameters have not been enabled. Click on Tools > Parameters (in the Run SQL "
        "window) to do this";
    EXPECT_EQ(run("--vyx setparm,parm=a,value=1"), off);
    EXPECT_EQ(run("--vyx queryparm,parm=a"), off);
    parms_on = true;
    // The dialog answers for QUERYPARM: values copied back, or Cancel.
    parms_answer answer = parms_answer::run;
    std::vector<std::string> shown;
    // Stands in for the dialog: it notes each row it is shown, then returns the rows with the
    // first value changed and with whatever answer the test has set at that moment. It holds
    // references to locals, so it is valid only during this test.
    exec_hooks().parms_dialog = [&answer, &shown](const parms_request& asked) {
        EXPECT_FALSE(asked.from_pipeline);
        for (const parm_row& row : asked.rows)
            shown.push_back(row.caption + "=" + row.value + "/" + row.kind);
        parms_reply reply{answer, asked.rows};
        if (!reply.rows.empty()) reply.rows[0].value = "typed";
        return reply;
    };
    ASSERT_EQ(run("--vyx queryparm,parm=a,desc=First,value=given,parm=b,pwd=y"), "");
    // Rows are noted as caption=value/kind. The caption is the DESC when there is one ("First")
    // and otherwise the parameter's name ("b"); a PWD parameter has the kind "pwd".
    EXPECT_EQ(shown, (std::vector<std::string>{"First=given/", "b=/pwd"}));
    EXPECT_EQ(user_parms[1].value, "typed");
    EXPECT_TRUE(user_parms[2].pwd);
    answer = parms_answer::cancelled;
    EXPECT_EQ(run("--vyx queryparm,parm=a"), "***ERROR: Cancel was selected on parameter query");
    EXPECT_EQ(user_parms[1].value, "typed");
}

TEST_F(directive_test, batch_parameter_lines_mask_passwords) {
    batch_mode = true;
    batch_log_file = dir_.file("batch.log");
    ::setenv("VYX_BATCH_TEST_SECRET", "s3cret-value", 1);
    ::setenv("VYX_BATCH_TEST_PLAIN", "plain\tvalue", 1);
    // The environment value contains a tab. The log line shows it as a blank, while the stored
    // parameter keeps it, as the check of the "Running : " text below shows.
    ASSERT_EQ(run("--vyx setparm,parm=plain,value=[$env(VYX_BATCH_TEST_PLAIN)]"), "");
    // The PWD pair after the VALUE still masks it.
    ASSERT_EQ(run("--vyx queryparm,parm=secret,value=$ENV(VYX_BATCH_TEST_SECRET),pwd=yes"), "");
    // This line has no PWD pair, yet its log line is masked too: the parameter was marked as a
    // password by the QUERYPARM before it and stays one.
    ASSERT_EQ(run("--vyx setparm,parm=secret,value=$env(VYX_BATCH_TEST_SECRET)"), "");
    // Without a value and with nobody to ask, QUERYPARM fails.
    EXPECT_EQ(run("--vyx queryparm,parm=empty"),
              "***ERROR: Parameter empty has no value, and batch mode cannot ask for one");
    EXPECT_EQ(user_parms[2].value, "s3cret-value");
    const std::vector<std::string> expected = {
        "Parameter plain set to: [plain value]",
        "Parameter secret set to: ******",
        "Parameter query not shown in batch mode: the values given are used",
        "Parameter secret set to: ******",
    };
    // Four lines come from four directives: the first QUERYPARM writes two, and the failing one
    // for "empty" adds none to the log.
    EXPECT_EQ(log_lines(batch_log_file), expected);
    // "Running : " shows a password parameter's value masked.
    EXPECT_EQ(batch_log_statement("select '$secret',\n  '$plain'"),
              "select '******', '[plain\tvalue]'");
    // Batch mode never writes the parameters file.
    EXPECT_FALSE(std::filesystem::exists(user_parms_file));
}

TEST_F(directive_test, debug_trace_masks_passwords) {
    ASSERT_EQ(run("--vyx options,debug=yes"), "");
    // The results of both connects are ignored, as only the trace matters. A password can arrive
    // in a PWD pair or inside a connection string, and both ways have to be masked.
    run("--vyx connect,dbs=nosuch-dsn,user=u,pwd=topsecret1,epwd=");
    run("--vyx connect,conn=Driver=Nothing;PWD=topsecret2;UID=u");
    debug_on = false;
    const std::string trace = read_file_bytes(debug_file);
    // Makes sure the trace holds something; without it, the search for the passwords would also
    // pass on an empty file.
    EXPECT_NE(trace.find("vyxcomm"), std::string::npos);
    EXPECT_EQ(trace.find("topsecret"), std::string::npos) << trace;
}

TEST_F(directive_test, script_variables) {
    bool replaced = false;
    statement_answers answers;
    ::setenv("VYX_BATCH_TEST_VAR", "middle", 1);
    ::unsetenv("VYX_BATCH_TEST_UNSET");
    // The name $Env is matched in any case, and the blanks at the end of the text are cut off.
    EXPECT_EQ(subst_script_vars(0, answers, "a $Env(VYX_BATCH_TEST_VAR) b  ", replaced),
              "a middle b");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(subst_script_vars(0, answers, "[$env(VYX_BATCH_TEST_UNSET)]", replaced), "[]");
    EXPECT_EQ(subst_script_vars(0, answers, "plain", replaced), "plain");
    // The flag is set anew by each call: it was true after the earlier lines and must be false for
    // a text without references.
    EXPECT_FALSE(replaced);
    // A "<" that names no variable stays, but counts as met.
    EXPECT_EQ(subst_script_vars(0, answers, "a<b>c", replaced), "a<b>c");
    EXPECT_TRUE(replaced);
    // An unclosed reference takes the rest of the text.
    EXPECT_EQ(subst_script_vars(0, answers, "x$env(VYX_BATCH_TEST_VAR", replaced), "x");
    script_path = "/data/jobs/nightly.load.sql";
    // The name loses its folder and only its last extension, so "nightly.load.sql" gives
    // "nightly.load". The path comes without a trailing slash, which the script has to write
    // itself.
    EXPECT_EQ(subst_script_vars(0, answers, "<SCRIPTNAME>", replaced), "nightly.load");
    EXPECT_EQ(subst_script_vars(0, answers, "<scriptpath>/x", replaced), "/data/jobs/x");
    const std::string year = subst_script_vars(0, answers, "<date(yyyy)>", replaced);
    EXPECT_EQ(year.size(), 4u);
    // Unlike SCRIPTNAME, the date variable is recognised only in lower case; in upper case the
    // text stays as written.
    EXPECT_EQ(subst_script_vars(0, answers, "<DATE(yyyy)>", replaced), "<DATE(yyyy)>");
    // Result columns count from 1, so two columns need three slots, with slot 0 left unused.
    answers.last_row.assign(3, "");
    cache_size = 2;
    answers.last_row[2] = "second";
    // Column 3 is beyond the row. After a reference that was replaced it stays in the text,
    // whereas alone, as in the next check, it gives an empty text.
    EXPECT_EQ(subst_script_vars(0, answers, "$result(2)/$result(3)", replaced),
              "second/$result(3)");
    EXPECT_EQ(subst_script_vars(0, answers, "$result(3)", replaced), "");
    // Without a connection a select cannot run: the text stays.
    EXPECT_EQ(subst_script_vars(0, answers, "(select 1)", replaced), "(select 1)");
}

TEST_F(directive_test, column_helpers_show_name_type_and_description) {
    // Column lists are 1-based: entry 0 is a filler, and the helpers treat index 0 as no column.
    std::vector<col_info> cols(3);
    cols[1].col_name = "amount";
    cols[1].col_type = "decimal";
    cols[1].col_len = 10;
    cols[1].col_scale = 2;
    cols[1].col_remarks = "money";
    cols[2].col_name = "code";
    cols[2].col_type = "varchar";
    cols[2].col_len = 8;
    // Keeps the last text set. The tests below use this to see whether a helper wrote to a field
    // or left it alone.
    struct recorder : status_text {
        void set_text(const std::string& t) override { value = t; }
        std::string text() const override { return value; }
        std::string value = "untouched";
    } p1, p2, p3, label;
    show_col_status({&p1, &p2, &p3}, cols, 1);
    EXPECT_EQ(p1.value, "amount");
    // The type is shown in upper case with its length, and with a scale for the decimal; the
    // varchar below has its length only.
    EXPECT_EQ(p2.value, "DECIMAL(10,2)");
    EXPECT_EQ(p3.value, "money");
    show_col_text(label, cols, 2);
    // Name, type and description are joined by blanks. This column has no description, so the text
    // ends with a blank.
    EXPECT_EQ(label.value, "code VARCHAR(8) ");
    // An empty list or index 0 must leave the fields as they were, so the texts of the earlier
    // calls are still there afterwards.
    show_col_text(label, {}, 2);
    show_col_status({&p1, &p2, &p3}, cols, 0);
    EXPECT_EQ(label.value, "code VARCHAR(8) ");
    EXPECT_EQ(p1.value, "amount");
    EXPECT_EQ(get_coltype_text_chk(cols, 0), "");
}

}  // namespace
}  // namespace vyx::test
