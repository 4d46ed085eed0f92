// The System Monitor's engine against the PostgreSQL test server: the
// shipped monitor entries, a test entry with thresholds, new rows after a
// refresh, a failing query, an action button cancelling a sleeping backend,
// and Customize Display saving and reverting a user entry.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin_fixture.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/text_basics.h"
#include "monitor/monitor.h"
#include "monitor/monitor_action.h"
#include "monitor/monitor_custom.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"

namespace vyx {
namespace {

// Runs the monitor engine end to end: each test calls start() to connect, build a small table and
// load the shipped entries, and is skipped when start() returns false. It then finds an action
// number by name with entry(), turns it into an object with build() and passes that to
// mon_fill_grid, whose grid is checked for text, styles and row order. Connection 1, the profile
// group and schema mon_t are shared by the helpers, so nothing else may run before start(). The
// later tests go on from a filled grid or built object to run a button's command or save an edited
// entry.
const char* const test_entry =
    "action;mon;Test Values;mon;test;;;\r\n"
    "\tTITLE=Test values;\r\n"
    "\t(n=Key,id=k,s=<Q1.k>,m=n);\r\n"
    "\t(n=Number,id=n,s=<Q1.n>,m=n,d=n,warn=\">=80\",crit=\">=90\");\r\n"
    "\t(n=Ratio,id=p,s=<Q1.p>,m=n,d=p,warn=\">0.8\");\r\n"
    "\t(n=State,id=s,s=<Q1.s>,m=n,warn=\"=LOCKED,*WAIT\",crit=\"=N/A\");\r\n"
    "\tQ1=100;\r\n"
    "query;100;select k, n, p, s from mon_t.vals order by k;\r\n";

class mon_pg : public test::admin_db_test {
  protected:
    // Returns false before any connection is opened when there is no connection string; callers
    // must then skip, since group is still 0 and conns[1] is not set up.
    bool start() {
        const std::string pg = test::pg_connection_string();
        if (pg.empty()) return false;
        connect_pg(1, pg);
        // Dropping the schema first clears what an interrupted run may have left, so the create
        // statements cannot collide with it.
        for (const char* s :
             {"drop schema if exists mon_t cascade", "create schema mon_t",
              "create table mon_t.vals (k varchar(10), n integer, p numeric(5,2), s varchar(20))",
              "insert into mon_t.vals values ('a', 95, 0.85, 'LOCK WAIT'), ('b', 85, 0.5, "
              "'RUNNING'), ('c', 50, 0.95, 'n/a')"})
            run(1, s);
        load_shipped(1, "postgresql_adm.cfg");
        group = conns[1].profile_group;
        // write() supplies a path in the test's own folder and the file is then removed, so the
        // path is usable but nothing exists there. The customize test depends on this when it
        // takes the file's existence as proof of a save.
        conns[1].usr_cfg_file = write("postgresql_adm_usr.cfg", "");
        std::filesystem::remove(conns[1].usr_cfg_file);
        return true;
    }
    void TearDown() override {
        // A skipped test has no connection to clean up. The drop comes before the base class's
        // TearDown, while connection 1 is still there to run it.
        if (conn_in_use(1))
            execute_direct(1, "drop schema if exists mon_t cascade", false, false, false);
        admin_db_test::TearDown();
    }
    // Needs start() first, because the entry is loaded into group. An empty string from
    // adm_load_info means success.
    void add_test_entry() {
        EXPECT_EQ(adm_load_info(group, write("test_adm.cfg", test_entry), 1, true), "");
    }
    // Looks the name up in the groups the toolbar would show; names and entries are parallel, so
    // index i serves both. Returns 0 when the name is absent. After a customized save the same
    // name leads to another number, which is how the tests see which entry is in force.
    int entry(const std::string& name) {
        for (const auto& g : mon_entry_groups(1))
            for (size_t i = 0; i < g.names.size(); ++i)
                if (g.names[i] == name) return g.entries[i];
        return 0;
    }
    // EXPECT is used because a gtest ASSERT cannot return from a function that gives a value; the
    // object is returned even when get_parms fails, with the action number in the message.
    std::unique_ptr<admobj> build(int action_no) {
        auto o = std::make_unique<admobj>();
        EXPECT_TRUE(o->get_parms(group, 1, action_no)) << action_no;
        return o;
    }
    // Grid columns count from 1 and the vector from 0, so column 1 lands in v[0], the value that
    // <1> takes in a command template.
    static std::vector<std::string> row_of(const platform::grid_model& g, int r) {
        std::vector<std::string> v;
        for (int c = 1; c <= g.col_count(); ++c) v.emplace_back(g.cell(r, c));
        return v;
    }
    int group = 0;
};

TEST_F(mon_pg, shipped_entries_open_and_fill) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    const auto groups = mon_entry_groups(1);
    std::vector<std::string> captions;
    for (const auto& g : groups) captions.push_back(g.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Activity", "Locks", "Storage", "Server"}));
    for (const auto& g : groups)
        for (int a : g.entries) {
            auto o = build(a);
            platform::grid_model grid;
            // A first section of style "sing" is shown as name and value rows, so the grid has a
            // Parameter column and one row for each value instead of one wide row.
            const bool sing = o->sections[0]->style == "sing";
            EXPECT_EQ(mon_fill_grid(1, group, *o, grid, sing, true), "") << o->title;
            if (sing) {
                EXPECT_EQ(grid.column(1).caption, "Parameter");
                EXPECT_EQ(grid.row_count(), 4);
                EXPECT_EQ(grid.cell(1, 1), "Version");
                EXPECT_NE(std::string(grid.cell(1, 2)).find("PostgreSQL"), std::string::npos);
            }
            for (const auto& m : o->MonObjs) {
                // Some pane entries carry no object of their own, so there is no pane grid to fill
                // for them.
                if (!m->monobj) continue;
                // The pane objects take the selected row's first value.
                if (grid.row_count() > 0) m->monobj->ObjParms.set(1, std::string(grid.cell(1, 1)));
                platform::grid_model pane;
                EXPECT_EQ(mon_fill_grid(1, group, *m->monobj, pane, true, true), "") << m->Caption;
            }
        }
}

TEST_F(mon_pg, thresholds_new_rows_and_a_failing_query) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    add_test_entry();
    auto o = build(entry("Test Values"));
    platform::grid_model g;
    // The recent styles must be in the grid before mon_mark_new_rows is used on it further down.
    mon_add_recent_styles(g);
    ASSERT_EQ(mon_fill_grid(1, group, *o, g, false, true), "");
    ASSERT_EQ(g.row_count(), 3);
    // Row a: 95 meets both >=80 and >=90, and crit wins; 0.85 is over 0.8 in a "p" column, hence
    // warnp; LOCK WAIT fits *WAIT. Row c: n/a matches =N/A although the case differs. Percent
    // cells keep the "p" suffix even when normal.
    const char* const expect[3][4] = {{"Normal", "crit", "warnp", "warn"},
                                      {"Normal", "warn", "Normalp", "Normal"},
                                      {"Normal", "Normal", "warnp", "crit"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(g.cell_style(r, c), expect[r - 1][c - 1]) << r << "," << c;
    EXPECT_EQ(g.style("warnp")->format.value_or(""), "Percent");
    EXPECT_EQ(g.display_text(1, 3), "85.00%");

    // A refresh: the selected row is kept by its key; new rows are marked.
    const std::vector<std::string> before = mon_row_keys(g);
    run(1, "insert into mon_t.vals values ('aa', 1, 0.1, 'x')");
    // The last argument is true for the first fill of a grid and false when the same grid is
    // refreshed.
    ASSERT_EQ(mon_fill_grid(1, group, *o, g, false, false), "");
    // Ordered by k the rows are now a, aa, b, c, so b has moved from row 2 to row 3 and must be
    // found by key, not by its old position.
    EXPECT_EQ(mon_find_key_row(g, "b"), 3);
    EXPECT_EQ(mon_mark_new_rows(g, before), 1);
    EXPECT_EQ(g.cell(2, 1), "aa");
    EXPECT_EQ(g.cell_style(2, 1), "recent");
    EXPECT_EQ(g.cell_style(2, 3), "recentp");
    EXPECT_EQ(g.cell_style(2, 4), "recent");
    EXPECT_EQ(g.cell_style(4, 4), "crit");

    // A pane's Where text narrows the query before its "order by".
    platform::grid_model narrowed;
    // Four rows less 'a' leaves aa, b and c. Had the text been put after "order by", the statement
    // would not parse.
    ASSERT_EQ(mon_fill_grid(1, group, *o, narrowed, false, true, "where k <> 'a'"), "");
    EXPECT_EQ(narrowed.row_count(), 3);
    EXPECT_EQ(narrowed.cell(1, 1), "aa");

    // A failing query leaves the rows and gives the error.
    run(1, "drop table mon_t.vals");
    const std::string err = mon_fill_grid(1, group, *o, g, false, false);
    EXPECT_NE(err.find("mon_t.vals"), std::string::npos) << err;
    EXPECT_EQ(g.row_count(), 4);
}

TEST_F(mon_pg, an_action_button_cancels_a_sleeping_backend) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    // child is the psql process on this machine, waited for at the end; backend is the server's
    // process id for the same session, which is what the grid lists and the command needs.
    const pid_t child = test::start_pg_sleeper("mon_sleeper");
    ASSERT_GT(child, 0) << "psql cannot be started";
    const std::string backend = sleeper_pid(1, "mon_sleeper");
    ASSERT_FALSE(backend.empty());

    auto o = build(entry("Connections"));
    platform::grid_model g;
    ASSERT_EQ(mon_fill_grid(1, group, *o, g, false, true), "");
    // Rows count from 1, so 0 stands for not found.
    int r = 0;
    for (int i = 1; i <= g.row_count(); ++i)
        if (g.cell(i, 1) == backend) r = i;
    ASSERT_GT(r, 0);
    // Points into an object owned by o, so it is valid only while o lives.
    const admmonobj* cancel = nullptr;
    for (const auto& m : o->MonObjs)
        if (m->montype == "butt" && m->Caption == "Cancel") cancel = m.get();
    ASSERT_TRUE(cancel);
    // This call also stores the row's values in o's parameters, so it has to come before
    // mon_confirm_text, which is given o->parm(1).value. The null answer means that nothing was
    // typed for <0>.
    const mon_command cmd = mon_build_command(1, *o, cancel->Query, row_of(g, r), nullptr);
    EXPECT_EQ(cmd.text, "select pg_cancel_backend('" + backend + "')");
    EXPECT_EQ(mon_confirm_text(cancel->Caption, o->parm(1).value, cmd),
              "Do you really want to cancel " + backend + "?\r\n\r\n" + cmd.text);
    EXPECT_EQ(mon_run_command(1, cmd, nullptr), "Command run OK");
    EXPECT_EQ(test::wait_for_child(child, 20), 1);  // psql reports the cancelled statement
    EXPECT_EQ(sleeper_pid(1, "mon_sleeper", 1), "");
}

TEST_F(mon_pg, customize_saves_a_user_entry_and_revert_brings_the_standard_back) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";
    const std::string usr = conns[1].usr_cfg_file;
    // Taken before any save, since the same lookup gives the user entry afterwards.
    const int standard = entry("Database Sizes");
    auto o = build(standard);
    mon_cust_edit e = mon_cust_load(1, group, *o, false);
    ASSERT_EQ(e.rows.size(), 3u);
    EXPECT_EQ(e.rows[1].query_col, "bytes");
    EXPECT_EQ(e.query_ref, "31");
    // Starts as true so that the false checked below can only come from mon_cust_save.
    bool saved = true;
    // No edits: nothing is written.
    EXPECT_EQ(mon_cust_save(1, group, *o, e, saved), "");
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(usr));

    // A threshold that does not parse is named, and nothing is stored.
    e.rows[1].warn = ">=lots";
    EXPECT_NE(mon_cust_save(1, group, *o, e, saved).find(">=lots"), std::string::npos);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(usr));

    e.rows[1].caption = "Size in bytes";
    e.rows[1].warn = ">=1";
    // The column names stay datname, bytes and size, so the edited rows still refer to real
    // columns. The where clause gives exactly one row, and a database of at least 1 byte meets the
    // new >=1 threshold.
    e.query_text =
        "select datname, pg_database_size(datname) as bytes, 'big' as size from "
        "pg_database where datname = current_database()";
    EXPECT_EQ(mon_cust_save(1, group, *o, e, saved), "");
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(usr));
    const int user = entry("Database Sizes");
    EXPECT_NE(user, standard);
    EXPECT_TRUE(mon_cust_is_custom(group, user, "31"));

    // The monitor shows the change.
    auto changed = build(user);
    platform::grid_model g;
    ASSERT_EQ(mon_fill_grid(1, group, *changed, g, false, true), "");
    EXPECT_EQ(g.column(2).caption, "Size in bytes");
    EXPECT_EQ(g.row_count(), 1);
    EXPECT_EQ(g.cell(1, 3), "big");
    EXPECT_EQ(g.cell_style(1, 2), "warn");

    // Revert: the window shows the standard entry; nothing changes before Save.
    const int def = mon_cust_default_action(group, user);
    EXPECT_EQ(def, standard);
    auto std_obj = build(def);
    // The edit is filled from the standard entry but is saved against the changed user object
    // below; shown_sql is given the custom query that the user entry still holds.
    mon_cust_edit r = mon_cust_load(1, group, *std_obj, true);
    r.shown_sql = mon_cust_load(1, group, *changed, false).query_text;
    EXPECT_TRUE(mon_cust_is_custom(group, user, "31"));
    EXPECT_EQ(mon_cust_save(1, group, *changed, r, saved), "");
    EXPECT_TRUE(saved);
    EXPECT_FALSE(mon_cust_is_custom(group, changed->ActionNo, "31"));
    EXPECT_EQ(entry("Database Sizes"), standard);
    EXPECT_FALSE(std::filesystem::exists(usr));  // nothing user-made is left
}

}  // namespace
}  // namespace vyx
