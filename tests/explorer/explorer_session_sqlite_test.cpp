// The explorer's engine on a real SQLite file signed on with the shipped
// profile: lists with their status and filter, the display history, the
// details, the close question in manual-commit mode, the idle disconnect
// and the database switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_hooks.h"
#include "catalog/sysq_run.h"
#include "connect/inifiles.h"
#include "connect/session.h"
#include "connect/sign_on.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "exec/do_sql.h"
#include "explorer/explorer_session.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "profile_walk.h"
#include "window_kit/grid_helpers.h"

namespace vyx {
namespace {

// Drives explorer_session on connection 1, signed on to a SQLite file that SetUp fills with a few
// objects. A typical test chooses a node and fills grid_ with a list, then selects a row, asks for
// its details and fills a second grid or a text viewer. Options, connection state and profile
// queries live in global tables that the tests alter to provoke failures, so a step that needs the
// normal profile again must put the old value back first. The tests at the end cover closing, idle
// time, database switches and saved lists.
class explorer_sqlite : public test::catalog_test {
  protected:
    void SetUp() override {
        catalog_test::SetUp();
        // A failed sign-on leaves SetUp at once, and googletest then does not run the test body.
        ASSERT_EQ(
            test::sign_on_with_profile(1, test::sqlite_conn_str(dir_.file("shop.db")), "shop"), "");
        // Four tables and one view: the list of everything has 5 rows and the list of tables 4,
        // the counts the tests expect.
        exec(1,
             "create table dept (dept_id integer primary key, dname text);"
             "create table emp (emp_id integer primary key, dept_id integer references dept);"
             "create table abc_1 (a integer);"
             "create table xabc (a integer);"
             "create view emp_v as select emp_id from emp;"
             "insert into dept values (1, 'Sales')");
    }
    // Chooses node 1 (Tables and Views) and shows list item.
    explorer_session::list_outcome show(explorer_session& s, int item,
                                        const std::string& filter = "", bool refresh = false) {
        // The node is chosen anew each time, so a test that went to another node, as the history
        // test does with node 4, comes back to these lists.
        s.choose_node(1, "", "");
        return s.fill_list(grid_, item, filter, refresh, "T1", {});
    }
    platform::grid_model grid_;
};

TEST_F(explorer_sqlite, lists_give_their_status_under_a_filter) {
    explorer_session s(1);
    ASSERT_FALSE(s.lists_schemas(1));  // SQLite has no schemas
    auto out = show(s, 1);
    EXPECT_FALSE(out.failed) << out.status;
    EXPECT_EQ(out.caption, "shop - Tables and Views within Database");
    EXPECT_EQ(out.status, "5 objects displayed");
    struct row {
        const char* filter;
        const char* status;
    };
    // The names are dept, emp, abc_1, xabc and emp_v. "abc" occurs in two of them, ".abc" only at
    // the start of abc_1, "-abc" leaves the other three, and "-.e" drops emp and emp_v. Each
    // filter works on the whole list and not on what the one before left, or the count could not
    // rise from 1 to 3.
    for (const row r :
         {row{"abc", "5 objects (2 displayed)"}, row{".abc", "5 objects (1 displayed)"},
          row{"-abc", "5 objects (3 displayed)"}, row{"-.e", "5 objects (3 displayed)"},
          row{"", "5 objects displayed"}}) {
        SCOPED_TRACE(r.filter);
        EXPECT_EQ(explorer_session::apply_filter(grid_, r.filter), r.status);
    }
    // A list that fails keeps the message.
    prof_queries[s.dbgroup][12].sql = "select nothing from nowhere";
    // Without history slots no earlier display can stand in, so item 3 has to run query 12, just
    // broken.
    s.history.init(0);
    out = show(s, 3);
    EXPECT_TRUE(out.failed);
    // rfind with position 0 tests only the start of the text; what follows is the driver's own
    // message.
    EXPECT_EQ(out.status.rfind("Query failed with: ", 0), 0u) << out.status;
}

// A list tells how its own query went: another window's statement that
// fails, or succeeds, while the list fills (the windows run every few dozen
// rows) leaves the list's status alone.
TEST_F(explorer_sqlite, a_list_keeps_its_status_while_another_window_runs) {
    // The 70 tables join the 5 objects from SetUp, which gives the 75 expected below and a list
    // long enough for events to be pumped while it fills.
    std::string tables;
    for (int i = 1; i <= 70; ++i)
        tables += (i > 1 ? ";" : "") + std::string("create table many_") + std::to_string(i) +
                  " (a integer)";
    exec(1, tables);
    class meanwhile_host : public test_host {
      public:
        std::function<void()> meanwhile;
        void pump_events() override {
            test_host::pump_events();
            // The callback is cleared before it is called, so it runs once per host, and a
            // pump_events call from inside its own do_sql cannot start it again.
            if (meanwhile) std::exchange(meanwhile, nullptr)();
        }
    };
    for (const char* other : {"select nothing from nowhere", "select 1"}) {
        explorer_session s(1);
        meanwhile_host h;
        bool ran = false;
        h.meanwhile = [&] {
            platform::grid_model g;
            sql_call c = new_sql_call(1, other, "Y", max_rows);
            // The other statement uses the same connection but a grid of its own, so the rows of
            // the list are not overwritten.
            c.grid = &g;
            do_sql(c);
            ran = true;
        };
        explorer_session::list_outcome out;
        {
            scoped_host installed(h);
            out = show(s, 1, "", true);
        }
        // Proves that the other statement really ran during the fill; without this the status
        // checks could pass with nothing having interfered.
        EXPECT_TRUE(ran) << other;
        EXPECT_FALSE(out.failed) << other << ": " << out.status;
        EXPECT_EQ(out.status, "75 objects displayed") << other;
    }
}

TEST_F(explorer_sqlite, history_of_three_restores_without_a_query) {
    explorer_session s(1);
    // Three slots for four displays: storing D pushes out A, the oldest, and leaves B, C and D.
    s.history.init(3);
    show(s, 1);  // A
    show(s, 2);  // B
    std::vector<std::string> listed;
    // The cells are copied into strings now because C and D will fill the same grid before the
    // comparison.
    for (std::int32_t r = 1; r <= grid_.row_count(); ++r)
        for (std::int32_t c = 1; c <= grid_.col_count(); ++c) listed.emplace_back(grid_.cell(r, c));
    show(s, 3);                // C
    s.choose_node(4, "", "");  // D: the system tables
    s.fill_list(grid_, 1, "", false, "T4", {});
    EXPECT_EQ(s.history.find(1, "", ""), 0);  // A went
    // B again: from the buffer, without running its query.
    prof_queries[s.dbgroup][11].sql = "select broken";
    // The status line says where the list comes from while it is restored.
    struct said_texts : status_text {
        // Keeps each text in order, so the check can tell that exactly one was set, not just which
        // came last.
        std::vector<std::string> said;
        void set_text(const std::string& t) override { said.push_back(t); }
        std::string text() const override { return said.empty() ? "" : said.back(); }
    } status;
    s.choose_node(1, "", "");
    auto out = s.fill_list(grid_, 2, "", false, "T1", {&status, nullptr});
    EXPECT_EQ(status.said, std::vector<std::string>{"Retrieving display from History buffer..."});
    EXPECT_TRUE(out.from_history);
    EXPECT_EQ(out.status,
              "4 objects loaded from History buffer. Hit F5 if you need to refresh the data ");
    // The four tables; the view belongs to the other lists.
    EXPECT_EQ(grid_.row_count(), 4);
    std::vector<std::string> restored;
    for (std::int32_t r = 1; r <= grid_.row_count(); ++r)
        for (std::int32_t c = 1; c <= grid_.col_count(); ++c)
            restored.emplace_back(grid_.cell(r, c));
    EXPECT_EQ(restored, listed);
    // The row key carries the object type and has to return with the text, since the picture of
    // the name is looked up by it.
    EXPECT_EQ(std::string(grid_.row_key(1)), "T");
    // Each name keeps its picture, and the names' column fits them (the
    // grid was last set up for another list, with narrow columns).
    EXPECT_EQ(std::string(grid_.cell_style(1, 1)), grid_get_style(grid_, s.dbgroup, "T"));
    EXPECT_GT(grid_.column(1).width, 500);
    const int slot = s.history.find(11, "", "");
    // A restore counts as use: B moves to the front although it was stored before C and D.
    EXPECT_EQ(s.history.newest_first().front(), slot);
    // F5 runs it again, into the same slot.
    out = show(s, 2, "", true);
    EXPECT_TRUE(out.failed);  // the broken query ran
    // Query 11 works again, so the next refresh can store its result. The slot must be the one B
    // had before the failed run.
    prof_queries[s.dbgroup][11].sql =
        "select name, 'TABLE', tbl_name from sqlite_schema where type = 'table' order by name";
    out = show(s, 2, "", true);
    EXPECT_FALSE(out.from_history);
    EXPECT_EQ(s.history.find(11, "", ""), slot);
}

// A table dropped through a statement the user runs: going back to the
// list reads it again instead of showing the dropped table from the buffer.
TEST_F(explorer_sqlite, a_list_read_before_a_drop_is_not_restored_from_the_buffer) {
    // The statement kinds as the program's start-up sets them.
    stmt_kind_table = {{"SELEC", "SEL"}, {"INSER", "INS"}, {"UPDAT", "UPD"}, {"DELET", "DEL"},
                       {"WITH", "SEL"},  {"CREAT", "CRE"}, {"DROP", "DRO"},  {"ALTER", "ALT"}};
    explorer_session s(1);
    s.history.init(3);
    EXPECT_EQ(show(s, 1).status, "5 objects displayed");
    // Another list comes in between, so the next call for item 1 is a return to a display already
    // in the buffer.
    show(s, 2);
    sql_call c = new_sql_call(1, "drop table xabc", "Y");
    do_sql(c);
    ASSERT_TRUE(c.ok) << c.msg;
    const auto out = show(s, 1);
    EXPECT_FALSE(out.from_history);
    EXPECT_EQ(out.status, "4 objects displayed");
    for (std::int32_t r = 1; r <= grid_.row_count(); ++r)
        EXPECT_EQ(trim(std::string(grid_.cell(r, 1))).find("xabc"), std::string::npos);
    // A query changes no object: the list comes back from the buffer.
    sql_call q = new_sql_call(1, "select * from dept", "Y");
    do_sql(q);
    // The new reading of list 1 was stored after the drop, so this time going away and back may
    // use it.
    show(s, 2);
    EXPECT_TRUE(show(s, 1).from_history);
}

TEST_F(explorer_sqlite, details_of_the_selected_object) {
    explorer_session s(1);
    show(s, 1);
    // Grid rows count from 1, so 0 means not found. The names in the list are padded with blanks
    // and must be trimmed before they are compared.
    std::int32_t dept = 0, view = 0;
    for (std::int32_t r = 1; r <= grid_.row_count(); ++r) {
        if (trim_blanks(std::string(grid_.cell(r, 1))) == "dept") dept = r;
        if (trim_blanks(std::string(grid_.cell(r, 1))) == "emp_v") view = r;
    }
    ASSERT_GT(dept, 0);
    // The order matters: select_row sets the name and object type, details picks the menu set for
    // that type and records it in menu3_set, and fill_detail then takes its entry number within
    // that set.
    s.select_row(grid_, dept);
    EXPECT_EQ(s.Tname, "dept");
    EXPECT_EQ(s.sel_objtype, "T");
    const auto details = s.details(s.sel_objtype);
    ASSERT_GE(details.size(), 6u);
    EXPECT_EQ(s.menu3_set, 1);
    platform::grid_model right;
    test::memory_viewer viewer;
    auto out = s.fill_detail(right, viewer, 2, {});  // Contents
    EXPECT_EQ(out.caption, "Sample contents of dept");
    EXPECT_EQ(out.status, "1 row displayed");
    EXPECT_EQ(right.row_count(), 1);
    // A list of details counts what it shows.
    out = s.fill_detail(right, viewer, 1, {});  // Columns
    EXPECT_FALSE(out.failed) << out.status;
    // The two columns of dept, dept_id and dname.
    EXPECT_EQ(out.status, "2 objects displayed");
    // An entry without a query is a fault of the profile, said as such.
    const std::string kept = prof_menu3[s.dbgroup][s.menu3_set].queries[3];
    // A query of "0" marks an entry that has none; the status then names the set, 1, and the
    // entry, 3.
    prof_menu3[s.dbgroup][s.menu3_set].queries[3] = "0";
    out = s.fill_detail(right, viewer, 3, {});
    EXPECT_TRUE(out.no_query);
    EXPECT_EQ(out.status,
              "No query defined for menu=1 selection=3. Probable error in system setup.");
    // Put back before the next block, which counts the entries of the intact set first.
    prof_menu3[s.dbgroup][s.menu3_set].queries[3] = kept;
    // Faults of a set are told and their entries left out, the rest kept.
    {
        // A reference into the global profile table, so the edits below reach the session at once
        // and the saved copy has to be assigned back.
        prof_menu3_block& set = prof_menu3[s.dbgroup][s.menu3_set];
        const prof_menu3_block saved = set;
        const auto faults = [&] {
            std::vector<std::string> problems;
            const auto offered = s.details(s.sel_objtype, &problems);
            return std::make_pair(offered.size(), problems);
        };
        const std::size_t all = faults().first;
        set.queries[1] = "0";
        set.queries[4] = "199";
        const auto told = faults();
        // Entry 1 has no query and entry 4 names one that is not defined, so two entries go, each
        // with its own message, in menu order.
        EXPECT_EQ(told.first, all - 2);
        EXPECT_EQ(told.second, (std::vector<std::string>{
                                   "No query defined for \"" + set.title +
                                       "\" menu. Probable error in system setup.",
                                   "Error in system setup: query 199 not defined or invalid."}));
        set = saved;
        EXPECT_TRUE(faults().second.empty());
    }
    {
        prof_menu2_block& set = prof_menu2[s.dbgroup][s.menu2_show];
        const prof_menu2_block saved = set;
        // Menu items count from 1. Pointing each used item at an undefined query leaves no list to
        // offer, which adds the closing message to those of the single items.
        for (int i = 1; i <= max_menu2_items; ++i)
            if (set.queries[i] > 0) set.queries[i] = 198;
        std::vector<std::string> problems;
        EXPECT_TRUE(s.lists(&problems).empty());
        // Fatal on purpose: front and back must not be called on an empty vector.
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front(), "Error in system setup: query 198 not defined or invalid.");
        EXPECT_EQ(problems.back(), "Error: no menu2 entries defined");
        set = saved;
        problems.clear();
        EXPECT_FALSE(s.lists(&problems).empty());
        EXPECT_TRUE(problems.empty());
    }
    // Makes entry 2 the last choice in set 1, after the trials with entry 3. The view then
    // switches to set 2, and the return to dept at the end must find 2 again.
    s.fill_detail(right, viewer, 2, {});
    s.select_row(grid_, view);
    s.details(s.sel_objtype);
    EXPECT_EQ(s.menu3_set, 2);
    out = s.fill_detail(right, viewer, 5, {});  // View Definition
    EXPECT_TRUE(out.text);
    EXPECT_EQ(viewer.text, "CREATE VIEW emp_v as select emp_id from emp");
    // An object without a menu: the entry chosen last in a set comes back.
    s.select_row(grid_, dept);
    s.details(s.sel_objtype);
    EXPECT_EQ(s.menu3_sel, 2);
}

TEST_F(explorer_sqlite, contents_status_counts_the_rows_of_a_short_sample) {
    // abc_1 grows from 29 to 31 rows; xabc stays empty.
    std::string values;
    // Builds "(1),(2)" and so on up to "(29)", so a single insert adds all 29 rows.
    for (int i = 1; i <= 29; ++i) values += (i > 1 ? ",(" : "(") + std::to_string(i) + ")";
    exec(1, "insert into abc_1 values " + values);
    struct row {
        const char* table;
        int extra;
        const char* status;
    };
    // The cases build on each other and must stay in this order: abc_1 has 29 rows, then 30, then
    // 31. The sample stops at 30, so exactly 30 rows already read as "First 30 rows displayed",
    // the same as 31.
    for (const row r :
         {row{"xabc", 0, "No rows displayed"}, row{"abc_1", 0, "29 rows displayed"},
          row{"abc_1", 1, "First 30 rows displayed"}, row{"abc_1", 1, "First 30 rows displayed"}}) {
        SCOPED_TRACE(std::string(r.table) + " +" + std::to_string(r.extra));
        if (r.extra > 0) exec(1, "insert into abc_1 values (0)");
        // A new session for each case, so no display kept by the one before can hide the added
        // row.
        explorer_session s(1);
        show(s, 1);
        std::int32_t at = 0;
        for (std::int32_t i = 1; i <= grid_.row_count(); ++i)
            if (trim_blanks(std::string(grid_.cell(i, 1))) == r.table) at = i;
        ASSERT_GT(at, 0);
        s.select_row(grid_, at);
        s.details(s.sel_objtype);
        platform::grid_model right;
        test::memory_viewer viewer;
        const auto out = s.fill_detail(right, viewer, 2, {});  // Contents
        EXPECT_EQ(out.caption, std::string("Sample contents of ") + r.table);
        EXPECT_EQ(out.status, r.status);
    }
}

TEST_F(explorer_sqlite, closing_with_pending_work_asks_and_rolls_back_on_no) {
    explorer_session s(1);
    ASSERT_EQ(set_tran_mode(1, "ON", false), "");
    ASSERT_EQ(execute_direct(1, "insert into dept values (2, 'B')", false, false, false), "");
    ASSERT_EQ(execute_direct(1, "insert into dept values (3, 'C')", false, false, false), "");
    // The counters are set by hand and the question is worded from them: it says 5 rows although
    // the two inserts added only 2.
    conns[1].txn_stmts = 2;
    conns[1].txn_rows = 5;
    // Answers are queued beforehand because query_close asks and waits within the call. Cancel
    // refuses the close and leaves the transaction open for the second attempt.
    host_.answers.push_back(msg_answer::cancel);
    EXPECT_FALSE(s.query_close());
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back().rfind("You have 2 database updates (involving 5 rows)", 0),
              0u);
    host_.answers.push_back(msg_answer::no);
    EXPECT_TRUE(s.query_close());
    EXPECT_FALSE(conns[1].txn_mode);
    sysq_rows rows;
    std::string outcome;
    sysq_ui ui;
    ui.outcome = &outcome;
    ASSERT_TRUE(sysq_to_array(1, "select count(*) from dept", {}, ui, true, "", rows)) << outcome;
    // Only the Sales row from SetUp is left.
    EXPECT_EQ(rows.at(1, 1), "1");  // rolled back, not left to the disconnect
}

TEST_F(explorer_sqlite, ddl_alone_still_asks_before_closing) {
    explorer_session s(1);
    ASSERT_EQ(set_tran_mode(1, "ON", false), "");
    ASSERT_EQ(execute_direct(1, "create table t9 (a integer)", false, false, false), "");
    conns[1].txn_stmts = 1;
    // With one statement and no rows counted, the question must depend on the statement count; a
    // test on rows alone would close without asking.
    conns[1].txn_rows = 0;
    host_.answers.push_back(msg_answer::yes);
    const size_t before = host_.messages().size();
    EXPECT_TRUE(s.query_close());
    EXPECT_EQ(host_.messages().size(), before + 1);  // the commit question
    EXPECT_FALSE(conns[1].txn_mode);
}

TEST_F(explorer_sqlite, idle_disconnect_with_an_injected_clock) {
    explorer_session s(1);
    auto t = std::chrono::steady_clock::now();
    // The clock reads t by reference, so adding to t moves the session's time without waiting.
    s.set_clock([&t] { return t; });
    s.note_use();
    EXPECT_EQ(s.idle_tick(5), "");
    t += std::chrono::minutes(4);
    EXPECT_EQ(s.idle_tick(5), "");
    // Uncommitted work keeps the connection open.
    ASSERT_EQ(set_tran_mode(1, "ON", false), "");
    conns[1].txn_stmts = 1;
    t += std::chrono::minutes(2);
    // Six minutes have passed since note_use, more than the limit of 5, so only the pending
    // statement holds the connection.
    EXPECT_EQ(s.idle_tick(5), "");
    EXPECT_FALSE(conns[1].idle_closed);
    conns[1].txn_stmts = 0;
    EXPECT_EQ(s.idle_tick(0), "");  // switched off
    // The time is still six minutes; clearing the counter and giving a limit other than 0 is
    // enough to disconnect.
    EXPECT_EQ(s.idle_tick(5),
              "Disconnected from database (idle period exceeded). Use File > Reconnect to "
              "reconnect.");
    EXPECT_TRUE(conns[1].idle_closed);
    // Manual-commit mode was still on, and the disconnect ends it as well.
    EXPECT_FALSE(conns[1].txn_mode);
    EXPECT_EQ(s.idle_tick(5), "");  // closed already
    do_reconnect(1, {});
    EXPECT_FALSE(conns[1].idle_closed);
    sysq_rows rows;
    // A query has to work again; the cleared flag alone would not prove that the connection is
    // back.
    EXPECT_TRUE(sysq_to_array(1, "select 1", {}, {}, true, "", rows));
}

TEST_F(explorer_sqlite, a_refused_database_switch_changes_nothing) {
    explorer_session s(1);
    // Copies, to compare with after the refused switch.
    const std::string name = conns[1].conn_name, database = conns[1].database;
    s.history.init(3);
    show(s, 1);
    // An empty result means success and any other text is the error, so a refusal must leave the
    // names, the chosen node and the history as they were.
    EXPECT_NE(s.switch_database("other"), "");  // SQLite has no "use"
    EXPECT_EQ(s.switchdb, "");
    EXPECT_EQ(conns[1].conn_name, name);
    EXPECT_EQ(conns[1].database, database);
    EXPECT_EQ(s.menu1_sel, 1);
    EXPECT_NE(s.history.find(1, "", ""), 0);
    EXPECT_EQ(s.switch_database("(default database)"), "");
    EXPECT_EQ(s.switchdb, "");
}

TEST(database_switch, statements_by_dbms_type) {
    // The name arrives already quoted and goes into the statement unchanged. An empty statement
    // stands for a type that has none for switching.
    const std::pair<const char*, const char*> cases[] = {
        {"M", "use [sales]"},      {"Y", "use [sales]"},         {"?", "use [sales]"},
        {"I", "database [sales]"}, {"H", "set catalog [sales]"}, {"N", ""},
    };
    for (const auto& [type, statement] : cases)
        EXPECT_EQ(database_switch_statement(type, "[sales]"), statement) << type;
    // The last CATALOG entry wins, it may end the string without a semicolon, and a string without
    // one gives an empty name.
    EXPECT_EQ(catalog_from_conn_str("DSN=x;CATALOG=OLD;UID=a;CATALOG=CAT1;PWD=b"), "CAT1");
    EXPECT_EQ(catalog_from_conn_str("DSN=x;CATALOG=CAT1"), "CAT1");
    EXPECT_EQ(catalog_from_conn_str("DSN=x"), "");
}

TEST_F(explorer_sqlite, a_refused_informix_switch_keeps_the_procedure_catalog) {
    // SQLite refuses Informix's "database" statement as a server would
    // refuse an unknown database.
    explorer_session s(1);
    const std::string type = conns[1].dbms_type;
    // Only the type letter changes, which makes the session build the "database" statement while
    // the connection remains SQLite.
    conns[1].dbms_type = "I";
    conns[1].proc_catalog = "main";
    EXPECT_NE(s.switch_database("other"), "");
    // The catalog may change only once the server has accepted the switch.
    EXPECT_EQ(conns[1].proc_catalog, "main");
    EXPECT_EQ(s.switchdb, "");
    conns[1].dbms_type = type;
}

TEST_F(explorer_sqlite, closing_writes_the_shared_lists) {
    recent_queries[1] = "/q/one.sql";
    find_history = {"needle", "pin"};
    explorer_mid_grid = true;
    save_shared_lists(1);
    EXPECT_EQ(Get_Setting(app_name, "Save", "query1", ""), "/q/one.sql");
    // Only the start is compared: the newest entries come first, each followed by a tab.
    EXPECT_EQ(Get_Setting(app_name, "Save", "find", "").rfind("needle\tpin\t", 0), 0u);
    EXPECT_EQ(Get_Setting(app_name, "Options", "List3", ""), "NYNNN");
    // A second explorer closing within the second writes nothing again.
    recent_queries[1] = "/q/two.sql";
    save_shared_lists(1);
    EXPECT_EQ(Get_Setting(app_name, "Save", "query1", ""), "/q/one.sql");
}

}  // namespace
}  // namespace vyx
