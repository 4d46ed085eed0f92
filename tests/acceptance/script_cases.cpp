// CONNECT, SETPARM and QUERYPARM, TRAN, INCLUDE and the directives that
// steer the run (OPTIONS, PARMS, USE, ...): one body of a script
// run on the sample table, then the table's rows, the file the script
// exported and the exit status; one table of cases per directive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "acceptance/acceptance_fixture.h"

namespace vyx::test {
namespace {

// Runs script bodies against a freshly made sample table and compares what they leave behind with
// what the case expects. A case pairs a script with its expected exit status and, where filled in,
// the table's rows, the text of out.csv and one log line; a single parameterised test works
// through the arrays of cases, one array per group of directives. The scripts and expected rows
// are joined from shared string constants, which are initialised from top to bottom, so a constant
// must stand above the arrays that use it. A fragment ends with its own newline, because the next
// one is appended directly.
struct script_case {
    // Shown as the test's name, so it keeps to letters, digits and underscores, as GoogleTest
    // requires, and must be unique within its array.
    std::string name;
    // Files written into the test's folder first: name and text.
    std::vector<std::pair<std::string, std::string>> files;
    // Goes to run() with its placeholders, such as {CONN}, {DIR} and {Q:order}, still in it, while
    // the texts in files are expanded by the test itself.
    std::string script;
    // The cases expect 0 or 8. An 8 does not mean the run stopped at the error: missing_file
    // expects 8 and still finds the row inserted after the failed include.
    int exit_status;
    // The sample table's rows after the run ("" not checked).
    std::string rows;
    // The file "out.csv" the script exports ("" none).
    std::string out;
    // A line the log must hold ("" none).
    std::string log_line = "";
    // No case below sets it. It and log_line come last and have defaults, so an initialiser may
    // end at out or at log_line.
    pending_mark pending = {};
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const script_case& c, std::ostream* os) { *os << c.name; }
};

// Adds no set-up of its own, so the base fixture's set-up runs before every case. The same class
// serves all the arrays; each is attached by its own INSTANTIATE_TEST_SUITE_P.
class script_test : public acceptance, public ::testing::WithParamInterface<script_case> {};

// The table and the files must exist before run(), and the results are read only after it. The
// checks are EXPECTs, so a wrong exit status does not hide what the rows, the export and the log
// have to say.
TEST_P(script_test, runs_the_directive) {
    const script_case& c = GetParam();
    VYX_SKIP_IF_PENDING(c.pending);
    // The cases count on exactly the ids 1 to 3 being taken here; their own inserts use ids from 4
    // upwards.
    make_sample("order");
    // Paths are relative to the test's folder, which the scripts reach as {DIR}. The text is
    // expanded because it holds placeholders too, such as {DSN_LINES} in odbc.ini or {Q:order} in
    // inc.sql.
    for (const auto& [path, text] : c.files) write_file_bytes(file(path), expand(text));
    EXPECT_EQ(run(c.script), c.exit_status) << log_text();
    // An empty string switches the check off; it does not say that the table is empty.
    if (!c.rows.empty()) {
        EXPECT_EQ(rows(select_all("order")), c.rows) << log_text();
    }
    // Likewise, an empty out does not assert that no file was written.
    if (!c.out.empty()) {
        EXPECT_EQ(bytes("out.csv"), c.out) << log_text();
    }
    if (!c.log_line.empty()) {
        const std::vector<std::string> log = script_log();
        // The expected text must equal a whole log line, not a part of one. It is expanded first,
        // so that {Q:order} or {DIR} matches what this database and folder put into the log.
        EXPECT_NE(std::find(log.begin(), log.end(), expand(c.log_line)), log.end()) << log_text();
    }
}

const std::string connect = "--vyx connect,conn={CONN}\n";
// The expected file is the header and the count, each ended by CR LF: "n\r\n3\r\n" for the three
// sample rows.
const std::string count_out =
    "--vyx export,file={DIR}out.csv,sdelim=none\n"
    "select count(*) as n from {Q:order};\n";
// The literal is split after \x9F because the "e" that follows is a hexadecimal digit: written
// together, \x9Fe would be read as one escape too large for a char. The row is the one insert4
// adds.
const std::string rows_and_4 = sample_rows +
                               "4|Gr\xC3\xBC\xC3\x9F"
                               "e, \"x\"|(null)\n";

// In unknown_driver the connection fails, yet the log must show the select being started, so a
// failed connect does not end the script.
const script_case connect_cases[] = {
    {"connection_string", {}, connect + count_out, 0, "", "n\r\n3\r\n"},
    {"data_source_with_user_and_password",
     {{"odbc.ini", "[acc dsn]\n{DSN_LINES}"}},
     "--vyx connect,dbs=acc dsn,user={UID},pwd={PWD}\n" + count_out,
     0,
     "",
     "n\r\n3\r\n"},
    {"unknown_driver",
     {},
     "--vyx connect,conn=Driver=No Such Driver\n" + count_out,
     8,
     "",
     "",
     "Running : select count(*) as n from {Q:order}"},
    {"neither_connection_string_nor_data_source",
     {},
     "--vyx connect,database=x\n",
     8,
     "",
     "",
     "Finished: ***ERROR: Must specify either CONN or DBS"},
};
// The first argument is a prefix that keeps the instantiations apart, as in
// connect/script_test.runs_the_directive/unknown_driver.
INSTANTIATE_TEST_SUITE_P(connect, script_test, ::testing::ValuesIn(connect_cases),
                         case_name<script_case>);

// The marks around $v belong to the SQL, so the parameter's value becomes the inside of a text
// literal.
const std::string insert_v = "insert into {Q:order} values (4, '$v', NULL);\n";
// With header=n the file holds the value alone, and with sdelim=none it is not wrapped in quotes:
// k=3 gives say "hi" and k=1 gives a,b, comma included.
const std::string key_out =
    "--vyx export,file={DIR}out.csv,sdelim=none,header=n\n"
    "select {Q:User Name} from {Q:order} where id = $k;\n";
// Worked values: max(id) is 3, so setparm_select must export the same name as value=3. The query
// ordered by id ends on row 3, whose second column is the id, so $result(2) is 3 even though
// (select 7) ran in between. With id < 3 the last row is 2, so $result(1) is 2. A last query
// without rows gives an empty value, not that of the query before it; the x in front leaves a
// visible x in the row.
const script_case parm_cases[] = {
    {"setparm_value",
     {},
     connect + "--vyx setparm,parm=k,value=3\n" + key_out,
     0,
     "",
     "say \"hi\"\r\n"},
    {"setparm_select",
     {},
     connect + "--vyx setparm,parm=k,value=(select max(id) from {Q:order})\n" + key_out,
     0,
     "",
     "say \"hi\"\r\n"},
    {"setparm_non_ascii_value_in_a_statement",
     {},
     connect + "--vyx setparm,parm=v,value=M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC\n"
               "--vyx export,file={DIR}out.csv,sdelim=none,header=n\n"
               "select id from {Q:order} where {Q:select} = '$v';\n",
     0,
     "",
     "3\r\n"},
    {"setparm_quoted_value_with_a_comma",
     {},
     connect + "--vyx setparm,parm=v,value=\"Gr\xC3\xBC\xC3\x9F"
               "e, x\"\n"
               "insert into {Q:order} values (4, '$v', NULL);\n",
     0,
     sample_rows + "4|Gr\xC3\xBC\xC3\x9F"
                   "e, x|(null)\n",
     ""},
    {"queryparm_with_a_value",
     {},
     connect + "--vyx queryparm,parm=k,desc=Key,value=1\n" + key_out,
     0,
     "",
     "a,b\r\n"},
    {"queryparm_without_a_value_in_batch_mode",
     {},
     connect + "--vyx queryparm,parm=k,desc=Key\n" + key_out,
     8,
     "",
     "",
     "Finished: ***ERROR: Parameter k has no value, and batch mode cannot ask for one"},
    // $result(n): value n of the last row of the script's last query; the
    // program's own queries (the sign-on's, a "(select ...)" value) leave it.
    {"result_before_any_query_is_empty",
     {},
     connect + "--vyx setparm,parm=v,value=x$result(1)\n" + insert_v,
     0,
     sample_rows + "4|x|(null)\n",
     ""},
    {"result_is_a_value_of_the_last_row_of_the_last_query",
     {},
     connect +
         "select {Q:select}, id from {Q:order} order by id;\n"
         "--vyx setparm,parm=w,value=(select 7)\n"
         "--vyx setparm,parm=v,value=$result(2)\n" +
         insert_v,
     0,
     sample_rows + "4|3|(null)\n",
     ""},
    {"result_of_a_query_exported_to_a_file",
     {},
     connect +
         "--vyx export,file={DIR}out.csv,sdelim=none,header=n\n"
         "select id, {Q:select} from {Q:order} where id < 3 order by id;\n"
         "--vyx setparm,parm=v,value=$result(1)\n" +
         insert_v,
     0,
     sample_rows + "4|2|(null)\n",
     ""},
    {"result_of_a_query_without_rows_is_empty",
     {},
     connect +
         "select id from {Q:order} order by id;\n"
         "select id from {Q:order} where id > 5;\n"
         "--vyx setparm,parm=v,value=x$result(1)\n" +
         insert_v,
     0,
     sample_rows + "4|x|(null)\n",
     ""},
};
INSTANTIATE_TEST_SUITE_P(parms, script_test, ::testing::ValuesIn(parm_cases),
                         case_name<script_case>);

// Carries non-ASCII letters and double quotes through the script, and is split after \x9F for the
// same reason as rows_and_4, its expected result.
const std::string insert4 =
    "insert into {Q:order} values (4, 'Gr\xC3\xBC\xC3\x9F"
    "e, \"x\"', NULL);\n";
const std::string insert5 = "insert into {Q:order} values (5, 'five', NULL);\n";
// Has row 5 but no row 4, so it matches only if insert4 was undone and insert5 was kept.
const std::string rows_and_5 = sample_rows + "5|five|(null)\n";
// The first case needs both ends of a transaction: the rollback removes row 4, and the insert
// after it is kept by the commit. The next two give no commit, so row 4 is there only if mode=off
// or the disconnect commits it. The unknown mode is written in lower case and reported in
// capitals.
const script_case tran_cases[] = {
    {"on_rolls_back_and_commits",
     {},
     connect + "--vyx tran,mode=on\n" + insert4 + "rollback;\n" + insert5 + "commit;\n",
     0,
     rows_and_5,
     ""},
    {"off_commits_the_open_work",
     {},
     connect + "--vyx tran,mode=on\n" + insert4 + "--vyx tran,mode=off\n",
     0,
     rows_and_4,
     ""},
    {"disconnect_commits_the_open_work",
     {},
     connect + "--vyx tran,mode=on\n" + insert4 + "--vyx disconnect,dbs={NAME}\n",
     0,
     rows_and_4,
     ""},
    {"unknown_mode",
     {},
     connect + "--vyx tran,mode=maybe\n",
     8,
     sample_rows,
     "",
     "Finished: ***ERROR: Tran mode MAYBE invalid. Specify one of: ON,OFF"},
};
INSTANTIATE_TEST_SUITE_P(tran, script_test, ::testing::ValuesIn(tran_cases),
                         case_name<script_case>);

// A script's own transaction statements: in auto-commit mode the server
// holds the transaction they begin, and they end it there.
const script_case script_transaction_cases[] = {
    {"script_begin_and_commit",
     {},
     connect + "{BEGIN};\n" + insert4 + "commit;\n",
     0,
     rows_and_4,
     "",
     "Finished: Commit processed OK"},
    {"script_begin_and_rollback",
     {},
     connect + "{BEGIN};\n" + insert4 + "rollback;\n",
     0,
     sample_rows,
     "",
     "Finished: Rollback processed OK"},
    {"rollback_to_a_savepoint_keeps_the_work_before_it",
     {},
     connect + "{BEGIN};\n" + insert4 + "savepoint s1;\n" + insert5 +
         "rollback to savepoint s1;\ncommit;\n",
     0,
     rows_and_4,
     ""},
    {"rollback_to_a_savepoint_in_transaction_mode",
     {},
     connect + "--vyx tran,mode=on\n" + insert4 + "savepoint s1;\n" + insert5 +
         "rollback to savepoint s1;\ncommit;\n",
     0,
     rows_and_4,
     ""},
    // Words the drivers reject before the server sees them: each ends its
    // step with an error and the run goes on (MariaDB's driver once kept its
    // connection locked after refusing a text this short).
    {"rejected_words_end_their_step_and_the_run_goes_on",
     {},
     connect + "foo;\nzz;\n" + insert4,
     8,
     rows_and_4,
     "",
     "Running : zz"},
};
// Both savepoint cases must end with the same rows, whether {BEGIN} or tran,mode=on opened the
// transaction: insert5 comes after s1 and is undone, insert4 comes before it and is committed.
INSTANTIATE_TEST_SUITE_P(script_transaction, script_test,
                         ::testing::ValuesIn(script_transaction_cases), case_name<script_case>);

// An included file shares the script's connection in both directions: its statements run on the
// one already open, and one it opens stays open for the statements after the include. With a
// missing file insert4 runs either way; notfounderror=no only turns the exit status from 8 to 0.
const script_case include_cases[] = {
    {"statements_of_the_file",
     {{"inc.sql", insert4}},
     connect + "--vyx include,file={DIR}inc.sql\n",
     0,
     rows_and_4,
     ""},
    {"export_in_the_file",
     {{"inc.sql", count_out}},
     connect + "--vyx include,file={DIR}inc.sql\n",
     0,
     "",
     "n\r\n3\r\n"},
    {"connection_of_the_file_goes_on",
     {{"inc.sql", connect}},
     "--vyx include,file={DIR}inc.sql\n" + insert4,
     0,
     rows_and_4,
     ""},
    {"missing_file",
     {},
     connect + "--vyx include,file={DIR}none.sql\n" + insert4,
     8,
     rows_and_4,
     ""},
    {"missing_file_allowed",
     {},
     connect + "--vyx include,file={DIR}none.sql,notfounderror=no\n" + insert4,
     0,
     rows_and_4,
     ""},
};
INSTANTIATE_TEST_SUITE_P(include, script_test, ::testing::ValuesIn(include_cases),
                         case_name<script_case>);

// The directives that steer the run itself rather than a statement's data.
const std::string no_table = "select * from no_such_table;\n";
// Builds a script whose single marker takes parameter 1. The value is pasted in unquoted, so the
// directive sees exactly the word under test, such as NULL, nul or (select 'four').
std::string parms_insert(const std::string& value) {
    return connect + "--vyx parms,parmno=1,value=" + value +
           "\ninsert into {Q:order} values (4, ?, NULL);\n";
}
// The first (null) comes from the marker, the second from the NULL written in the statement.
const std::string rows_and_null = sample_rows + "4|(null)|(null)\n";
// The two options cases run the same failing select before insert4: stoponerror=yes leaves the
// sample rows and 8, setexitcode=no lets row 4 in and ends with 0. The cases whose presets wait
// put a query, a compare or a load between parms and the insert; row 4|four|(null) appears only if
// the presets outlast that step. The load case also expects 7|seven|x, which shows that the load
// did its own work.
const script_case run_directive_cases[] = {
    {"options_stoponerror_ends_the_run_at_the_error",
     {},
     connect + "--vyx options,stoponerror=yes\n" + no_table + insert4,
     8,
     sample_rows,
     ""},
    {"options_setexitcode_no_ends_well_after_an_error",
     {},
     connect + "--vyx options,setexitcode=no\n" + no_table + insert4,
     0,
     rows_and_4,
     ""},
    {"options_sdelim_ends_statements_at_its_word",
     {},
     connect + "--vyx options,sdelim=GO\n"
               "insert into {Q:order} values (5, 'five', NULL)\nGO\n"
               "insert into {Q:order} values (6, 'six', NULL)\nGO\n",
     0,
     rows_and_5 + "6|six|(null)\n",
     ""},
    {"parms_give_a_marker_its_value",
     {},
     connect + "--vyx parms,parmno=1,value=3\n"
               "--vyx export,file={DIR}out.csv,sdelim=none,header=n\n"
               "select {Q:User Name} from {Q:order} where id = ?;\n",
     0,
     "",
     "say \"hi\"\r\n"},
    // A NULL word given to a marker sends NULL; any other text is the text.
    {"parms_null_word_sends_null", {}, parms_insert("NULL"), 0, rows_and_null, ""},
    {"parms_null_word_in_lower_case_sends_null", {}, parms_insert("null"), 0, rows_and_null, ""},
    {"parms_null_mark_sends_null", {}, parms_insert("(null)"), 0, rows_and_null, ""},
    {"parms_null_mark_in_capitals_sends_null", {}, parms_insert("(NULL)"), 0, rows_and_null, ""},
    {"parms_nul_is_a_text", {}, parms_insert("nul"), 0, sample_rows + "4|nul|(null)\n", ""},
    {"parms_nulls_is_a_text", {}, parms_insert("NULLS"), 0, sample_rows + "4|NULLS|(null)\n", ""},
    // The presets wait for the script's next statement: the program's own
    // statements on the way (a value read by a query, a compare's and a
    // load's statements) neither take nor change them.
    {"parms_value_read_by_a_query_waits_for_the_statement",
     {},
     parms_insert("(select 'four')"),
     0,
     sample_rows + "4|four|(null)\n",
     ""},
    {"parms_of_two_directives_wait_past_a_value_read_by_a_query",
     {},
     connect + "--vyx parms,parmno=1,value=4\n--vyx parms,parmno=2,value=(select 'four')\n"
               "insert into {Q:order} values (?, ?, NULL);\n",
     0,
     sample_rows + "4|four|(null)\n",
     ""},
    {"parms_wait_past_a_data_compare",
     {},
     connect + "--vyx parms,parmno=1,value=four\n"
               "--vyx datacomp,dbs1={NAME},tab1=order,pk1=(id),dbs2={NAME},tab2=order,pk2=(id),"
               "genscript=2,genfile={DIR}sync.sql\n"
               "insert into {Q:order} values (4, ?, NULL);\n",
     0,
     sample_rows + "4|four|(null)\n",
     ""},
    {"parms_wait_past_a_load",
     {{"in.csv", "7,seven,x\n"}},
     connect + "--vyx parms,parmno=1,value=four\n"
               "--vyx load,dbs={NAME},tab=order,filename={DIR}in.csv\n"
               "insert into {Q:order} values (4, ?, NULL);\n",
     0,
     sample_rows + "4|four|(null)\n7|seven|x\n",
     ""},
    // Both connections have the driver's name; the first keeps it.
    {"use_turns_back_to_the_first_connection",
     {},
     "--vyx connect,conn={CONN}\n--vyx connect,conn={CONN2}\n--vyx use,dbs={NAME}\n" + insert4,
     0,
     rows_and_4,
     ""},
    {"layout_of_a_missing_file_fails_its_step",
     {},
     connect + "--vyx layout,file={DIR}none.layout\n" + insert4,
     8,
     rows_and_4,
     "",
     "Finished: ***ERROR: Layout file {DIR}none.layout does not exist"},
    {"startup_queryinfo_and_the_window_and_workbook_directives_change_nothing",
     {},
     "--vyx startup,mode=batch\n--vyx queryinfo\n--vyx renamebutt,name=Go\n"
     "--vyx closexlfile,file={DIR}book.xlsx\n--vyx closexl\n" +
         connect + count_out,
     0,
     sample_rows,
     "n\r\n3\r\n"},
};
// An array of cases runs only through a line like this one; a new array without it compiles but
// tests nothing.
INSTANTIATE_TEST_SUITE_P(run_directives, script_test, ::testing::ValuesIn(run_directive_cases),
                         case_name<script_case>);

}  // namespace
}  // namespace vyx::test
