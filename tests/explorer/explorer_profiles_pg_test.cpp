// The shipped PostgreSQL profile against the test server: every node, list
// and detail it offers runs and shows what the database holds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/sysq_displays.h"
#include "catalog/system_query.h"
#include "connect/inifiles.h"
#include "connect/profile_tables.h"
#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "exec/stmt_parms.h"
#include "explorer/simple_ddl.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "proctools/proc_run.h"
#include "profile_walk.h"
#include "support/native_client.h"
#include "support/statement_events.h"

namespace vyx {
namespace {

// Checks what the explorer displays for a PostgreSQL connection against objects each test creates
// in schemas of its own. The first test walks the whole profile and compares its lists, details
// and rebuilt DDL; the second reads column comments through get_colinfo. The last lets a second
// window's command run in the middle of a system query, using the helpers above it to read rows
// and to start that command. The tests share the global conns, prof_hdr and prof_queries tables,
// so a test that edits a profile entry must put it back.
class pg_profile : public test::catalog_test {};

TEST_F(pg_profile, every_list_and_detail_runs) {
    VYX_REQUIRE_PG(pg);
    const std::string server = test::pg_connection_string();
    // Signed on with the profile, not the ODBC catalog.
    ASSERT_EQ(test::sign_on_with_profile(2, server, "pgprofile"), "");
    ASSERT_FALSE(conns[2].use_odbc_catalog);
    // Dropping first clears what a run that stopped at a failed ASSERT left behind, as the drop at
    // the end of the test is not reached then.
    exec(2,
         "drop schema if exists xshop cascade;"
         "drop schema if exists xstore cascade;"
         "create schema xshop;"
         "create schema xstore;"
         "create table xshop.dept (dept_id integer primary key, dname varchar(30) not null);"
         "create table xshop.emp (dept_id integer references xshop.dept (dept_id) on delete "
         "cascade, emp_no integer constraint emp_no_pos check (emp_no > 0), ename varchar(40) "
         "default 'n/a', primary key (dept_id, emp_no), constraint emp_uq unique (emp_no, "
         "ename));"
         "create unique index emp_name on xshop.emp (ename);"
         "create view xshop.emp_v as select ename from xshop.emp;"
         "create sequence xshop.emp_seq;"
         "create table xstore.item (id integer)");
    // The quoted body holds semicolons of its own, so the function goes as one statement, apart
    // from the semicolon-separated batches given to exec. An empty result means success; the
    // trigger created next needs this function.
    ASSERT_EQ(execute_direct(2,
                             "create function xshop.touch() returns trigger language plpgsql as "
                             "'begin return new; end'",
                             false, false, false),
              "");
    exec(2,
         "create trigger emp_t before insert on xshop.emp for each row execute function "
         "xshop.touch();"
         "insert into xshop.dept values (1, 'Sales')");
    // The result is keyed by path: listed by node and list, shown by object and detail. Reading
    // with at() throws on a missing key, so a list or detail the walk did not reach fails the test
    // instead of passing as empty.
    const test::profile_walk w = test::walk_profile(2, "xshop", {"emp"});
    for (const std::string& f : w.failures) ADD_FAILURE() << f;
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(test::has(w.schemas, "Tables and Views/xstore"));
    // The catalog schema must appear under System Tables and nowhere under Tables and Views, so
    // the two nodes are checked as a pair.
    EXPECT_FALSE(test::has(w.schemas, "Tables and Views/pg_catalog"));
    EXPECT_TRUE(test::has(w.schemas, "System Tables/pg_catalog"));
    EXPECT_TRUE(test::has(w.listed.at("System Tables/Table Names"), "pg_class"));
    const auto& tables = w.listed.at("Tables and Views/Tables and Views");
    // Whole-vector equality fixes the order and rules out extras: item, which lives in xstore,
    // would make this fail if the list ignored the schema.
    EXPECT_EQ(tables, (std::vector<std::string>{"dept", "emp", "emp_v"}));
    EXPECT_EQ(w.listed.at("Sequences/Sequences"), std::vector<std::string>{"emp_seq"});
    EXPECT_EQ(w.listed.at("Functions and Procedures/Functions and Procedures"),
              std::vector<std::string>{"touch"});
    // PostgreSQL enforces the foreign key on emp with internal triggers of its own; the exact
    // match shows that these stay out of the list.
    EXPECT_EQ(w.listed.at("Triggers/Triggers"), std::vector<std::string>{"emp_t"});
    EXPECT_EQ(w.shown.at("dept/Contents (first 30 rows)"), "Sample contents of xshop.dept");
    // The key is (dept_id, emp_no), but the text compared covers its first column alone.
    EXPECT_EQ(w.shown.at("emp/Primary Key"), "dept_id|dept_id");
    // NO ACTION is the update rule, which the table leaves at its default. The delete rule is
    // CASCADE and is checked in the DDL below.
    EXPECT_EQ(w.shown.at("emp/Referenced Tables (foreign keys)"), "xshop|NO ACTION");
    EXPECT_EQ(w.shown.at("emp/Indexes"),
              "emp_name|CREATE UNIQUE INDEX emp_name ON xshop.emp USING btree (ename)");
    // The text follows the server's catalog, not the statement typed above: the inline reference
    // becomes the named constraint emp_dept_id_fkey, the key columns gain NOT NULL, and
    // varchar(40) reads character varying(40). The separate index emp_name is not part of it.
    EXPECT_EQ(w.shown.at("emp/DDL"),
              "CREATE TABLE xshop.emp (dept_id integer NOT NULL, emp_no integer NOT NULL, ename "
              "character varying(40) DEFAULT 'n/a'::character varying, CONSTRAINT emp_pkey "
              "PRIMARY KEY (dept_id, emp_no), CONSTRAINT emp_uq UNIQUE (emp_no, ename), "
              "CONSTRAINT emp_dept_id_fkey FOREIGN KEY (dept_id) REFERENCES xshop.dept(dept_id) "
              "ON DELETE CASCADE, CONSTRAINT emp_no_pos CHECK ((emp_no > 0)))");
    EXPECT_EQ(w.shown.at("emp_t/Trigger Definition"),
              "CREATE TRIGGER emp_t BEFORE INSERT ON xshop.emp FOR EACH ROW EXECUTE FUNCTION "
              "xshop.touch()");
    EXPECT_EQ(w.shown.at("emp_seq/Sequence Details"), "data_type|bigint");
    EXPECT_NE(w.shown.at("emp_v/View Definition").find("FROM xshop.emp"), std::string::npos);
    EXPECT_NE(w.shown.at("touch/Source").find("CREATE OR REPLACE FUNCTION xshop.touch()"),
              std::string::npos);
    // The DDL makes the same table again, as psql sees it.
    const char* const catalog =
        "select conname, contype::text, pg_get_constraintdef(oid) from pg_constraint where "
        "conrelid = "
        "'xshop.emp'::regclass union all select attname, format_type(atttypid, atttypmod), "
        "attnotnull || ' ' || coalesce(pg_get_expr(adbin, adrelid), '') from pg_attribute left "
        "join pg_attrdef on adrelid = attrelid and adnum = attnum where attrelid = "
        "'xshop.emp'::regclass and attnum > 0 order by 1";
    // Taken before the drop. The query selects names and definitions but no oids, which change
    // when the table is made again, and sorts by name so that both runs compare as plain text.
    const std::string before = test::native_query(server, catalog);
    // The cascade also takes the view emp_v, which depends on the table. The DDL does not bring it
    // back, and the catalog query does not look at it.
    exec(2, "drop table xshop.emp cascade");
    ASSERT_EQ(execute_direct(2, w.shown.at("emp/DDL"), false, false, false), "");
    EXPECT_EQ(test::native_query(server, catalog), before);
    exec(2, "drop schema xshop cascade; drop schema xstore cascade");
}

// psqlODBC gives no column comments: the column list reads them from the
// catalog, for a table of a named schema and one the search path finds.
TEST_F(pg_profile, column_comments_show_in_the_column_list) {
    VYX_REQUIRE_PG(pg);
    ASSERT_EQ(test::sign_on_with_profile(2, test::pg_connection_string(), "pgprofile"), "");
    // In each table only the second column has a comment, so a remark attached to the wrong column
    // shows up. The doubled quote stores a single one: what's known.
    exec(2,
         "drop schema if exists cshop cascade;"
         "create schema cshop;"
         "create table cshop.emp (id integer, note text);"
         "comment on column cshop.emp.note is 'what''s known';"
         "drop table if exists public.cmt_plain;"
         "create table public.cmt_plain (a integer, b integer);"
         "comment on column public.cmt_plain.b is 'the b'");
    // An empty schema name leaves cmt_plain to be found through the search path, where it sits in
    // public.
    const std::vector<std::pair<std::string, std::string>> tables = {{"cshop", "emp"},
                                                                     {"", "cmt_plain"}};
    const std::vector<std::vector<std::string>> remarks = {{"", "what's known"}, {"", "the b"}};
    for (std::size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(tables[t].second);
        std::string cat;
        const table_columns columns = get_colinfo(2, "", tables[t].first, tables[t].second, cat, "",
                                                  "", {}, true, false, false, "");
        // Must hold before the loop, which reads two entries of cols by index.
        ASSERT_EQ(columns.count(), 2);
        // Columns count from 1 and the expected remarks from 0: c = 1 compares cols[2], the
        // commented column, with remarks[t][1].
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ(columns.cols[c + 1].col_remarks, remarks[t][c]);
    }
    exec(2, "drop schema cshop cascade; drop table public.cmt_plain");
}

// The profile's query of a given type and title on connection dbnum; 0 none.
int query_titled(int dbnum, const std::string& kind, const std::string& title) {
    const int group = conns[dbnum].profile_group;
    // Slots run from 1 to max_prof_queries inclusive, which leaves 0 free to mean not found. The
    // first match wins.
    for (int q = 1; q <= max_prof_queries; ++q)
        if (prof_queries[group][q].kind == kind && prof_queries[group][q].title == title) return q;
    return 0;
}

// The detail of one object (a property list) as the explorer's right grid
// shows it: its rows, columns 1 and 2 joined by "|".
std::vector<std::string> detail_rows(int dbnum, int q, const std::string& schema,
                                     const std::string& name, status_text* stat) {
    platform::grid_model grid;
    setup_system_grid(grid, q, conns[dbnum].profile_group);
    sysinfo_request r;
    r.grid = &grid;
    r.mode = sysq_mode::right_grid;
    r.queryno = q;
    r.dbnum = dbnum;
    r.dbgroup = conns[dbnum].profile_group;
    r.creator = schema;
    r.name = name;
    // A role belongs to no schema and is read with an empty one, which turns the prefix off.
    r.show_prefix = !schema.empty();
    // The caller's status line is the same object other_window_host watches, which is how that
    // host learns that this query is under way.
    r.ui.stat = stat;
    std::string status;
    // The returned title and the status are not examined here; a query that fails shows up as rows
    // that differ from the expected ones.
    GetSystemInfo(r, status);
    std::vector<std::string> rows;
    // The value comes from the last column, which is column 2 in a two-column property list.
    for (std::int32_t i = 1; i <= grid.row_count(); ++i)
        rows.push_back(std::string(grid.cell(i, 1)) + "|" +
                       std::string(grid.cell(i, grid.col_count())));
    return rows;
}

// The parameters a Run Procedure window opened on connection 1 lists: name,
// Parm Type word and type, joined by "|".
std::vector<std::string> parameter_rows(const std::string& schema, const std::string& name,
                                        status_text* stat) {
    // Without this, a repeated read could be answered from the cache, and no query would run for
    // the other window to interrupt.
    clear_proc_cache();
    const proc_info info = get_proc_info(1, schema, name, stat, {});
    std::vector<std::string> rows;
    // Parameters are stored from index 1.
    for (int i = 1; i <= parm_count(info.parms); ++i) {
        const proc_parm_rec& p = info.parms[static_cast<std::size_t>(i)];
        rows.push_back(p.name + "|" + proc_parm_type_name(p.io_type) + "|" + p.type_text);
    }
    return rows;
}

// Runs another window's command the first time the windows run once the
// status line says a system query is under way.
class other_window_host : public test_host {
  public:
    std::function<void()> command;
    const status_text* stat = nullptr;
    bool ran = false;
    void pump_events() override {
        test_host::pump_events();
        // Acts only while the watched status line holds exactly this text, so a change to the
        // wording of that message would keep the command from running.
        if (ran || !command || !stat || stat->text() != "Processing query - please wait") return;
        // Set before the call, because the command runs statements itself and may pump events
        // again; set afterwards, it could start a second time inside itself.
        ran = true;
        command();
    }
};

// What the system query's rows show is the rows of its own query: the
// Simple DDL of a view (whose text comes from a query of its own) run by
// another window while a detail or a Run Procedure window's parameter
// query (the profile's, where the profile names one) waits leaves each its
// own rows, and the DDL its own text. The cancel window, shown at each
// statement by default, lets the windows run as the statement starts.
TEST_F(pg_profile, system_query_rows_stay_with_their_query_while_another_window_reads_a_view_text) {
    VYX_REQUIRE_PG(pg);
    const std::string server = test::pg_connection_string();
    ASSERT_EQ(test::sign_on_with_profile(1, server, "pgdetail"), "");
    ASSERT_EQ(test::sign_on_with_profile(2, server, "pgddl"), "");
    // Start 5 and increment 3 differ from the default of 1, so the expected rows can only come
    // from this sequence's own definition.
    exec(1,
         "drop schema if exists qshop cascade;"
         "create schema qshop;"
         "create sequence qshop.ord_seq start with 5 increment by 3;"
         "create table qshop.item (id integer, label varchar(20));"
         "create view qshop.item_v as select id, label from qshop.item;"
         "create function qshop.pay(p_id integer, p_qty bigint) returns integer language "
         "sql as 'select p_id'");
    const int sequence = query_titled(1, "S", "Sequence");
    const int role = query_titled(1, "S", "Role");
    ASSERT_GT(sequence, 0);
    ASSERT_GT(role, 0);
    // The profile's parameter query, in a slot the profile leaves free.
    const int group = conns[1].profile_group;
    // The profile tables are global, so the header and the slot are copied here and written back
    // at the end of the test.
    const prof_header kept_hdr = prof_hdr[group];
    int parms_query = 1;
    // Stops at the first slot with no SQL, or at the last slot if none is free.
    while (parms_query < max_prof_queries && !prof_queries[group][parms_query].sql.empty())
        ++parms_query;
    const prof_query kept_query = prof_queries[group][parms_query];
    // The two markers take the schema and the routine name, in that order. The join goes through
    // specific_name because the parameters view does not carry the plain routine name, and
    // coalesce turns a missing length or scale into 0. Sorting by position keeps p_id ahead of
    // p_qty.
    prof_queries[group][parms_query].sql =
        "select p.parameter_name, p.parameter_mode, p.data_type, "
        "coalesce(p.character_maximum_length, 0), coalesce(p.numeric_scale, 0) from "
        "information_schema.parameters p join information_schema.routines r on "
        "r.specific_schema = p.specific_schema and r.specific_name = p.specific_name where "
        "r.routine_schema = ? and r.routine_name = ? order by p.ordinal_position";
    // The slot alone is not enough: the header must also say that a parameter query is used and
    // give its number.
    prof_queries[group][parms_query].kind = "P";
    prof_hdr[group].use_proc_query = true;
    prof_hdr[group].proc_query = static_cast<std::int16_t>(parms_query);
    ddl_options o;
    o.source_dbnum = o.target_dbnum = 2;
    o.creator = "qshop";
    o.tables = false;
    const ddl_object view{"item_v", "V", "", ""};
    struct rows_case {
        const char* what;
        std::function<std::vector<std::string>(status_text*)> read;
        std::vector<std::string> shown;
    };
    // Each case pairs a way to read rows with the rows expected. For the sequence, min_value 1 and
    // the bigint maximum 9223372036854775807 are the server's defaults, while 5 and 3 come from
    // the statement above.
    const std::vector<rows_case> cases = {
        {"sequence detail",
         [&](status_text* st) { return detail_rows(1, sequence, "qshop", "ord_seq", st); },
         {"data_type|bigint", "start_value|5", "increment|3", "min_value|1",
          "max_value|9223372036854775807", "cycles|0"}},
        {"role detail",
         [&](status_text* st) { return detail_rows(1, role, "", "vyx", st); },
         {"rolname|vyx", "rolsuper|0", "rolinherit|1", "rolcreaterole|1", "rolcreatedb|1",
          "rolcanlogin|1", "rolconnlimit|-1", "rolvaliduntil|"}},
        {"procedure parameters",
         [](status_text* st) { return parameter_rows("qshop", "pay", st); },
         {"p_id|IN|INTEGER", "p_qty|IN|BIGINT"}},
    };
    // The text made with nothing else running is the yardstick for the interleaved runs. The check
    // below keeps an empty or failed result from serving as one.
    const std::string ddl_alone = simple_ddl_object(o, view, {});
    ASSERT_NE(ddl_alone.find("item_v"), std::string::npos) << ddl_alone;
    const test::events_at_each_statement statement_events;
    for (const rows_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::memory_status alone_status;
        // Reading once undisturbed first separates a wrong expectation from interference: if only
        // the later comparison fails, the other window caused it.
        EXPECT_EQ(c.read(&alone_status), c.shown);
        std::string ddl;
        test::memory_status stat;
        // A new host for each case, so ran starts false and the command runs once per case.
        other_window_host h;
        h.stat = &stat;
        h.command = [&] { ddl = simple_ddl_object(o, view, {}); };
        std::vector<std::string> shown;
        {
            // The host is in place only for this read and is taken out before the checks.
            scoped_host installed(h);
            shown = c.read(&stat);
        }
        // Proves that the two queries did overlap; without it, the comparisons below could pass
        // with no interleaving at all.
        EXPECT_TRUE(h.ran);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(ddl, ddl_alone);
    }
    prof_hdr[group] = kept_hdr;
    prof_queries[group][parms_query] = kept_query;
    exec(1, "drop schema qshop cascade");
}

}  // namespace
}  // namespace vyx
