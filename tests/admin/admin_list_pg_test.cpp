// The multi-object list, the authorities grid and the DDL script against
// PostgreSQL with the shipped definitions: ticks cleared only where the
// statement ran, grants for awkward names quoted as identifiers, cells
// accepted after a run, and a script of two tables that recreates them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "admin/admin_authorities.h"
#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_list_rules.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "admin/generate_ddl_script.h"
#include "admin_fixture.h"
#include "core/conn_table.h"
#include "core/text_basics.h"
#include "exec/query_runners.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "support/driver_trace.h"

namespace vyx {
namespace {

// The lines of a text, CR LF or LF ended.
std::vector<std::string> split_lines(const std::string& text) {
    // CR is dropped wherever it stands, and blank lines between others are kept: "a\r\n\r\nb"
    // gives "a", "" and "b".
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // A last line without LF still counts, but a text ending in LF adds no empty line: "a\nb"
    // gives two lines, "a\n" gives one.
    if (!line.empty()) out.push_back(line);
    return out;
}

// Every test works on connection 1 in the schema adm_m, which start() makes afresh and TearDown
// drops. Each test must call start() first and skip when it returns false, because g and the
// connection are set only there.
class adm_multi_pg : public test::admin_db_test {
  protected:
    // The schema is dropped before it is created, so tables left by a run that was cut short
    // cannot disturb the names, counts and listings the tests compare.
    bool start() {
        static const char* const setup[] = {"drop schema if exists adm_m cascade",
                                            "create schema adm_m"};
        if (!start_pg_admin(setup)) return false;
        // The group comes from the connection's entry, so it can be read only after the sign-on
        // has worked. Without a server g stays 0.
        g = conns[1].profile_group;
        return true;
    }
    void TearDown() override {
        // TearDown also runs after a skipped test, when connection 1 may never have been signed
        // on. The drop needs the connection, so it comes before the base class cleans up; its
        // result is ignored so that a failed drop does not fail the test.
        if (conn_in_use(1))
            execute_direct(1, "drop schema if exists adm_m cascade", false, false, false);
        admin_db_test::TearDown();
    }
    // The outcome of running each statement: "Y" or "N".
    std::string run_all(const std::vector<genned_sql>& stmts) {
        // A failing statement does not end the loop. The result holds one letter per statement in
        // the order of stmts, which is how admin_list_process_results matches an outcome to its
        // row.
        std::string out;
        for (const auto& s : stmts)
            out += execute_direct(1, s.text, false, false, false).empty() ? "Y" : "N";
        return out;
    }
    // The request only borrows obj, so the caller must keep the object alive for as long as the
    // request is used. Objects, selected parts and terminator are left for the test to fill in.
    adm_ddl_script_request table_script(admobj* obj) const {
        adm_ddl_script_request r;
        r.dbnum = 1;
        r.dbgroup = g;
        r.objtype = "table";
        r.obj = obj;
        return r;
    }
    // The Generate DDL script of tables of adm_m, ";" ending its statements,
    // with the parts of a table keep takes; obj receives the object the
    // request refers to.
    adm_ddl_script_request table_ddl(std::unique_ptr<admobj>& obj,
                                     const std::function<bool(const adm_ddl_part&)>& keep) {
        const int a = action(1, "table", "Generate DDL");
        EXPECT_NE(a, 0);
        // The request returned below keeps a plain pointer to this object, so ownership goes to
        // the caller through obj. Filling the same obj a second time would destroy the object an
        // earlier request still points to.
        obj = open(1, a, {"adm_m"});
        adm_ddl_script_request r = table_script(obj.get());
        r.terminator = ";";
        // The parts keep the order in which adm_ddl_parts lists them; keep only decides which are
        // taken.
        for (const adm_ddl_part& p : adm_ddl_parts(obj.get()))
            if (keep(p)) r.selected.push_back(p);
        return r;
    }
    int g = 0;
};

// All five tables are ticked and dropped, two of the drops are refused by the server, and the grid
// must end up with ticks on just those two. A user can then correct the cause and run the rest
// again.
TEST_F(adm_multi_pg, ticks_stay_on_the_objects_whose_statement_failed) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    for (const char* t : {"t1", "t2", "t3", "t4", "t5"})
        run(1, std::string("create table adm_m.") + t + " (id integer)");
    // A dependent view stops a plain drop of t2 and t4.
    run(1, "create view adm_m.v2 as select id from adm_m.t2");
    run(1, "create view adm_m.v4 as select id from adm_m.t4");
    const int a = action(1, "DB", "Tables");
    ASSERT_NE(a, 0);
    auto obj = open(1, a, {"adm_m"});
    platform::grid_model grid;
    // The return value is the number of the tick column. It is displayed first, yet the cells for
    // schema and name keep the numbers 1 and 2, so code must go by column number and not by
    // position on the screen.
    const int tick = adm_set_gr_mult(g, grid, obj.get(), true);
    ASSERT_GT(tick, 0);
    EXPECT_EQ(grid.display_columns().front(), tick);
    const adm_list_query q = admin_list_fill_query(user_naming_rules(), 1, g, a, obj.get());
    // Five rows are expected, one per table; the views v2 and v4 must not be listed among them.
    ASSERT_EQ(
        adm_pop_grid_mult(user_naming_rules(), 1, g, grid, obj.get(), q, "t3", "", nullptr, true),
        5);
    EXPECT_EQ(std::string(grid.cell(1, 1)), "adm_m");
    EXPECT_EQ(std::string(grid.cell(5, 2)), "t5");
    EXPECT_TRUE(adm_row_ticked(grid, 3));  // the name handed over is ticked
    EXPECT_FALSE(adm_row_ticked(grid, 1));
    for (int r = 1; r <= 5; ++r) adm_set_tick(grid, r, true);

    const auto choices = admin_list_choices(1, g, "table");
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].caption, "Drop Table");
    // The statement template comes from the chosen action's own object, while the names put into
    // it come from the ticked grid rows. That is why drop and obj are two separate objects.
    admobj drop;
    ASSERT_TRUE(drop.get_parms(g, 1, choices[0].action));
    const auto stmts = admin_list_statements(user_naming_rules(), 1, grid, obj.get(), drop.DelSQL);
    ASSERT_EQ(stmts.size(), 5u);
    EXPECT_EQ(stmts[0].text, "drop table adm_m.t1");
    // PostgreSQL refuses a drop without cascade while a view depends on the table, so statements 2
    // and 4 fail: "YNYNY".
    const std::string outcomes = run_all(stmts);
    EXPECT_EQ(outcomes, "YNYNY");
    // The return value counts the rows that ran: three letters Y, three ticks cleared.
    EXPECT_EQ(admin_list_process_results(grid, stmts, outcomes), 3);
    std::string ticked;
    for (int r = 1; r <= 5; ++r)
        if (adm_row_ticked(grid, r)) ticked += std::string(grid.cell(r, 2)) + " ";
    EXPECT_EQ(ticked, "t2 t4 ");
    // The server must agree with the grid: the tables still there are those still ticked. The
    // table_type condition is needed because information_schema.tables lists views as well.
    EXPECT_EQ(column(1,
                     "select table_name from information_schema.tables where table_schema = "
                     "'adm_m' and table_type = 'BASE TABLE' order by 1"),
              "t2|t4");
}

// The test follows one set of edits through the whole path: cells are changed, statements
// generated and run, and the results handed back to the grid. One statement fails on purpose, so
// accepted and pending cells can be told apart.
TEST_F(adm_multi_pg, grants_quote_awkward_names_and_a_run_accepts_the_cells) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // Inside a quoted identifier a quote is written twice, so the table's real name is: odd "name"
    // t.
    run(1, "create table adm_m.\"odd \"\"name\"\" t\" (id integer)");
    run(1, "grant select on adm_m.\"odd \"\"name\"\" t\" to pg_monitor");
    // The name is passed bare, without outer quotes or doubling; putting it into identifier form
    // is left to the generated SQL.
    auto t = properties(1, "table", {"adm_m", "odd \"name\" t"});
    // auth points into the table's object, so t has to live until the last use of auth.
    admobj* auth = t->Auth_ObjId.get();
    ASSERT_TRUE(auth);
    // The authorities object needs its values before the grid is filled. Each one is generated
    // from a template of the table's object, with that object supplying the values.
    for (int k = 1; k <= 4; ++k)
        auth->ObjParms.set(k, adm_gen(user_naming_rules(), 1, t->Auth_Parms.get(k), t.get()));
    platform::grid_model grid;
    adm_set_gr_auth(g, grid, auth);
    adm_pop_grid_auth(user_naming_rules(), 1, g, &grid, auth, nullptr);
    // Only the grantee is expected. PostgreSQL also records the owner's own rights in the access
    // list at the first grant, but the owner gets no row here.
    ASSERT_EQ(grid.row_count(), 1);
    EXPECT_EQ(std::string(grid.cell(1, 1)), "pg_monitor");
    EXPECT_TRUE(grid.column(1).read_only);
    EXPECT_FALSE(grid.column(2).read_only);

    // A grantee with quotes and blanks, added from the users query, and one
    // typed: both reach the statements quoted.
    const std::string users = adm_users_query(user_naming_rules(), 1, g, auth->ActionNo);
    ASSERT_FALSE(users.empty());
    EXPECT_GT(adm_populate_users(1, grid, users, auth, nullptr), 0);
    // Reading the same users again must add nothing, since a grantee already in the grid is not
    // listed twice.
    const int before = grid.row_count();
    EXPECT_EQ(adm_populate_users(1, grid, users, auth, nullptr), 0);
    EXPECT_EQ(grid.row_count(), before);
    const int odd = grid.add_row();
    grid.set_cell(odd, 1, "we \"x\" y");

    // The row is looked up only now because the users just added may have changed the row numbers.
    // The tag in column 2 is filled where authorities were read from the database, so a row that
    // merely carries the same name is not taken; mon stays 0 when nothing matches.
    int mon = 0;
    for (int r = 1; r <= grid.row_count(); ++r)
        if (grid.cell(r, 1) == "pg_monitor" && !grid.cell_tag(r, 2).empty()) mon = r;
    ASSERT_GT(mon, 0);
    // Setting the cell alone marks nothing. adm_auth_cell_edited has to follow each change: it
    // checks the value, turns "g" into "G" and gives the cell and its row the mark "alt" for a
    // pending change.
    grid.set_cell(mon, 2, "N");  // select: Y to N
    EXPECT_TRUE(adm_auth_cell_edited(grid, auth, mon, 2));
    grid.set_cell(mon, 3, "g");  // insert: N to G
    EXPECT_TRUE(adm_auth_cell_edited(grid, auth, mon, 3));
    EXPECT_EQ(std::string(grid.cell(mon, 3)), "G");
    EXPECT_EQ(std::string(grid.cell_style(mon, 3)), "alt");
    EXPECT_EQ(std::string(grid.row_tag(mon)), "alt");
    grid.set_cell(odd, 4, "Y");
    EXPECT_TRUE(adm_auth_cell_edited(grid, auth, odd, 4));
    grid.set_cell(odd, 5, "x");  // not an authority value: refused
    EXPECT_FALSE(adm_auth_cell_edited(grid, auth, odd, 5));
    // A refused value is replaced by what stood there before, which is empty in a row typed by
    // hand.
    EXPECT_EQ(std::string(grid.cell(odd, 5)), "");

    // With mode 0 only cells that differ from their accepted value yield statements, so the three
    // accepted edits must give three statements and the refused one none.
    const std::vector<genned_sql> stmts = adm_gen_auth_sql(
        user_naming_rules(), 1, &grid, auth, 0, "", auth->sql[0]->sql, auth->sql[1]->sql, nullptr);
    std::vector<std::string> got;
    for (const auto& e : stmts) got.push_back(e.kind + ":" + e.text);
    const std::string obj = "adm_m.\"odd \"\"name\"\" t\"";
    // Y to N gives a revoke, N to G a grant with grant option, and a new Y a plain grant. The
    // revoke comes first. The grantee we "x" y is written as an identifier with its quotes
    // doubled, while pg_monitor needs no quotes.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "r:revoke select on table " + obj + " from pg_monitor",
                       "g:grant insert on table " + obj + " to pg_monitor with grant option",
                       "g:grant update on table " + obj + " to \"we \"\"x\"\" y\""}));
    // The role does not exist: the third fails and keeps its mark.
    std::vector<std::string> results;
    for (const auto& s : stmts)
        results.push_back(execute_direct(1, s.text, false, false, false).empty() ? "OK" : "failed");
    EXPECT_EQ(results, (std::vector<std::string>{"OK", "OK", "failed"}));
    // Results are matched to statements by position. Where one succeeded, the new value becomes
    // the cell's tag, here "G", and the style returns to "Normal"; the row loses its mark once no
    // cell in it is pending. The failed grant leaves both marks in place, so it can be run again.
    adm_auth_process_results(grid, stmts, results);
    EXPECT_EQ(std::string(grid.cell_style(mon, 2)), "Normal");
    EXPECT_EQ(std::string(grid.cell_style(mon, 3)), "Normal");
    EXPECT_EQ(std::string(grid.cell_tag(mon, 3)), "G");
    EXPECT_EQ(std::string(grid.row_tag(mon)), "");
    EXPECT_EQ(std::string(grid.cell_style(odd, 4)), "alt");
    EXPECT_EQ(std::string(grid.row_tag(odd)), "alt");
    // Nothing left to change for pg_monitor.
    grid.set_row_hidden(odd, true);
    host_.transcript.clear();
    EXPECT_TRUE(adm_gen_auth_sql(user_naming_rules(), 1, &grid, auth, 0, "", auth->sql[0]->sql,
                                 auth->sql[1]->sql, nullptr)
                    .empty());
    // The server confirms the run: select is gone, and insert is there with the right to pass it
    // on.
    EXPECT_EQ(column(1,
                     "select privilege_type || ':' || is_grantable from "
                     "information_schema.role_table_grants where grantee = 'pg_monitor' "
                     "and table_schema = 'adm_m' order by 1"),
              "INSERT:YES");
}

// The rows are built from lists of names and a hand-made object, so no table is needed in the
// database.
TEST_F(adm_multi_pg, objects_rows_are_added_once_per_schema_and_name) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    admobj auth;
    // The parameters stand for the grid columns in order: "s" receives the schema in column 1, "n"
    // the name in column 2, and "a" is an authority column.
    auto s = std::make_unique<admparm>();
    s->Special_Type = "s";
    auto n = std::make_unique<admparm>();
    n->Special_Type = "n";
    auto a = std::make_unique<admparm>();
    a->Special_Type = "a";
    auth.Parameters.push_back(std::move(s));
    auth.Parameters.push_back(std::move(n));
    auth.Parameters.push_back(std::move(a));
    platform::grid_model grid;
    grid.set_col_count(3);
    // Each name ends with the character 1. The literals are split because a hex escape takes in
    // all hex digits that follow: "\x01a" in one piece would be the single character 0x1a. Two new
    // names give 2.
    EXPECT_EQ(adm_populate_tables(grid, "s1",
                                  std::string("b\x01"
                                              "a\x01"),
                                  &auth),
              2);
    // s1.a is already in the grid, so only s1.c counts as added.
    EXPECT_EQ(adm_populate_tables(grid, "s1",
                                  std::string("a\x01"
                                              "c\x01"),
                                  &auth),
              1);
    // The same name in another schema is a different object and gets its own row.
    EXPECT_EQ(adm_populate_tables(grid, "s0", std::string("a\x01"), &auth), 1);
    std::string rows;
    for (int r = 1; r <= grid.row_count(); ++r)
        rows += std::string(grid.cell(r, 1)) + "." + std::string(grid.cell(r, 2)) + " ";
    // The row of s0 stands before those of s1, while inside s1 the names keep their order of
    // arrival: b, a, then c.
    EXPECT_EQ(rows, "s0.a s1.b s1.a s1.c ");
}

// The proof is a round trip: describe the schema from the catalog, generate the script, drop
// everything, run the script and describe the schema again.
TEST_F(adm_multi_pg, a_script_of_two_tables_recreates_them) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    run(1, "create table adm_m.dept (dept_id integer primary key, dname varchar(30))");
    // The default is long and full of blanks, so a line breaker that ignored quotes would split it
    // and change its value.
    run(1,
        "create table adm_m.emp (id integer primary key, dept_id integer references "
        "adm_m.dept (dept_id), note_with_a_long_name varchar(200) default 'a default text that "
        "must "
        "not be cut in two anywhere')");
    run(1, "create index emp_dept on adm_m.emp (dept_id)");
    run(1, "create view adm_m.emp_v as select id, note_with_a_long_name from adm_m.emp");
    // The query describes columns with type and default, constraints, and indexes as sorted text,
    // so the order of creation does not matter. Columns of views are included because pg_attribute
    // holds them too; system columns (attnum below 1) and dropped columns are left out.
    const std::string fingerprint =
        "select c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || "
        "coalesce(pg_get_expr(d.adbin, d.adrelid), '') from pg_attribute a join pg_class c on "
        "c.oid = a.attrelid left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = "
        "a.attnum where c.relnamespace = 'adm_m'::regnamespace and a.attnum > 0 and not "
        "a.attisdropped union all select conname || pg_get_constraintdef(oid) from pg_constraint "
        "where connamespace = 'adm_m'::regnamespace union all select pg_get_indexdef(indexrelid) "
        "from pg_index i join pg_class c on c.oid = i.indexrelid where c.relnamespace = "
        "'adm_m'::regnamespace order by 1";
    const std::string before = column(1, fingerprint);

    const int a = action(1, "table", "Generate DDL");
    ASSERT_NE(a, 0);
    auto obj = open(1, a, {"adm_m"});
    adm_ddl_script_request r = table_script(obj.get());
    r.terminator = adm_ddl_terminator("go");
    const std::vector<std::string> wanted = {"Table", "Primary Key", "Index", "Foreign Key",
                                             "View"};
    for (const adm_ddl_part& p : adm_ddl_parts(obj.get()))
        if (std::find(wanted.begin(), wanted.end(), p.caption) != wanted.end())
            r.selected.push_back(p);
    // Fails when a caption is missing from the definitions or occurs twice, which would otherwise
    // only show up as a puzzling difference at the end.
    EXPECT_EQ(r.selected.size(), wanted.size());
    // emp is deliberately listed before dept although its foreign key refers to dept. The script
    // can run in this order only because foreign keys are moved to the end.
    r.objects = {{"adm_m", "emp", "adm_m.emp"}, {"adm_m", "dept", "adm_m.dept"}};
    r.fk_at_end = r.view_at_end = true;
    r.with_drop = true;
    r.short_lines = true;
    const adm_ddl_script_result s = adm_ddl_script(r);
    EXPECT_EQ(s.done, 2);
    const std::string& text = s.text;
    // The commented-out DROP keeps its terminator line commented out too.
    EXPECT_NE(text.find("--drop table adm_m.emp\r\n--go\r\n"), std::string::npos) << text;
    // The foreign key and the view come after both tables.
    const auto fk = text.find("foreign key");
    const auto view = text.find("create view");
    ASSERT_NE(fk, std::string::npos) << text;
    ASSERT_NE(view, std::string::npos) << text;
    // dept is the second table of the script, so a position after its create statement is after
    // both tables.
    EXPECT_GT(fk, text.find("create table adm_m.dept"));
    EXPECT_GT(view, fk);
    // 72 is the limit that short_lines is expected to keep; split_lines has already removed the CR
    // LF, so only the text itself is measured.
    for (const std::string& line : split_lines(text)) EXPECT_LE(line.size(), 72u) << line;
    EXPECT_NE(text.find("'a default text that must not be cut in two anywhere'"), std::string::npos)
        << text;

    // The schema must be empty here: with the old tables in place the create statements would
    // fail, because the script's own drops are only comments.
    run(1, "drop schema adm_m cascade");
    run(1, "create schema adm_m");
    // The script in its own terms: "go" lines end statements.
    std::string stmt;
    // Only a line that is exactly "go" ends a statement. The commented-out "--go" is skipped with
    // the other comment lines, so a commented drop neither runs nor cuts the next statement short.
    for (const std::string& line : split_lines(text)) {
        if (line == "go") {
            // Two "go" lines in a row, or only comments between them, leave nothing to send.
            if (!trim_blanks(stmt).empty()) run(1, stmt);
            stmt.clear();
        } else if (line.rfind("--", 0) != 0) {
            stmt += line + "\n";
        }
    }
    EXPECT_EQ(column(1, fingerprint), before);
}

// The DDL of many tables of a schema reads each query of the definitions
// once for the schema: the script of six tables sends as many statements
// as that of three, and says what the script of each table read on its
// own says. Before, every table cost a dozen catalog queries, each planned
// anew by the server (most of the script's time at a thousand tables).
TEST_F(adm_multi_pg, the_ddl_of_many_tables_reads_each_query_once_for_the_schema) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    // The names need quotes because of the capital and the blank, and "order" is a reserved word.
    // Reading a whole schema at once must still give each table its own columns, index and
    // self-referring foreign key.
    for (int i = 1; i <= 6; ++i) {
        const std::string t = "adm_m.\"T " + std::to_string(i) + "\"";
        run(1, "create table " + t + " (id integer primary key, up integer references " + t +
                   ", note varchar(20) default 'x', \"order\" numeric(8,2))");
        run(1, "create index \"T " + std::to_string(i) + " note\" on " + t + " (note)");
    }
    std::unique_ptr<admobj> obj;
    adm_ddl_script_request r = table_ddl(obj, [](const adm_ddl_part& p) { return !p.authorities; });
    r.fk_at_end = true;
    // Each entry holds the schema, the bare name and the quoted full name, for example adm_m, T 1
    // and adm_m."T 1".
    auto tables = [](int n) {
        std::vector<std::vector<std::string>> out;
        for (int i = 1; i <= n; ++i) {
            const std::string t = "T " + std::to_string(i);
            out.push_back({"adm_m", t, "adm_m.\"" + t + "\""});
        }
        return out;
    };
    const std::string trace = dir_.file("ddl_trace.log");
    std::string whole;
    int sent[2] = {};
    for (int k = 0; k < 2; ++k) {
        // The first pass takes 3 tables, the second 6. whole is overwritten each time, so it ends
        // up holding the script of all six.
        r.objects = tables(3 * (k + 1));
        sent[k] = test::traced_driver_calls(trace, {"SQLExecute.c", "SQLExecDirect"},
                                            [&] { whole = adm_ddl_script(r).text; });
    }
    // Without this check a trace that recorded nothing would let the comparison below succeed as 0
    // equals 0.
    EXPECT_GT(sent[0], 0);
    EXPECT_EQ(sent[1], sent[0]);
    // The same tables chosen from a long list are read one by one.
    r.listed = 1000;
    const std::string one_by_one = adm_ddl_script(r).text;
    // r.objects still holds the six tables of the last pass, so both ways of reading must produce
    // the same text, character for character.
    EXPECT_EQ(whole, one_by_one);
    for (int i = 1; i <= 6; ++i) {
        const std::string t = "adm_m.\"T " + std::to_string(i) + "\"";
        EXPECT_NE(whole.find("create table " + t), std::string::npos) << whole;
        EXPECT_NE(whole.find("CREATE INDEX \"T " + std::to_string(i) + " note\" ON " + t),
                  std::string::npos)
            << whole;
    }
    EXPECT_NE(whole.find("foreign key"), std::string::npos) << whole;
}

// A unique index that another table's foreign key refers to is an index
// of its table like any other: before, the index list left out every index
// some constraint of the database used, and the script lost it.
TEST_F(adm_multi_pg, an_index_a_foreign_key_refers_to_is_generated_with_its_table) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    run(1, "create table adm_m.parts (id integer primary key, code varchar(10) not null)");
    // PostgreSQL accepts a plain unique index as the target of a foreign key. The constraint then
    // belongs to orders but names parts_code as the index it uses, although parts has no
    // constraint of that name.
    run(1, "create unique index parts_code on adm_m.parts (code)");
    run(1,
        "create table adm_m.orders (id integer primary key, part varchar(10) references "
        "adm_m.parts (code))");
    std::unique_ptr<admobj> obj;
    adm_ddl_script_request r = table_ddl(obj, [](const adm_ddl_part& p) {
        return p.relobj == 0 || p.caption == "Primary Key" || p.caption == "Index";
    });
    r.objects = {{"adm_m", "parts", "adm_m.parts"}};
    const std::string text = adm_ddl_script(r).text;
    EXPECT_NE(text.find("CREATE UNIQUE INDEX parts_code ON adm_m.parts USING btree (code);"),
              std::string::npos)
        << text;
    // The index behind the primary key already comes with the constraint; listing it again would
    // create it twice.
    EXPECT_EQ(text.find("parts_pkey ON"), std::string::npos) << text;
}

TEST_F(adm_multi_pg, abort_stops_before_the_next_object) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    run(1, "create table adm_m.a1 (id integer)");
    run(1, "create table adm_m.a2 (id integer)");
    const int a = action(1, "table", "Generate DDL");
    auto obj = open(1, a, {"adm_m"});
    adm_ddl_script_request r = table_script(obj.get());
    r.selected = {adm_ddl_parts(obj.get()).front()};
    // Only schema and name are given, without the full name the other tests add; the create
    // statement must still read adm_m.a2.
    r.objects = {{"adm_m", "a1"}, {"adm_m", "a2"}};
    // Abort pressed while the first object is under way.
    bool stop = false;
    // The script reports its progress through set_text, so the first report acts as the press of
    // Abort. press and r.stop share the one flag: one side sets it, the other reads it.
    struct abort_status : status_text {
        bool* stop = nullptr;
        void set_text(const std::string&) override { *stop = true; }
        std::string text() const override { return ""; }
    } press;
    press.stop = &stop;
    r.status = &press;
    r.stop = &stop;
    const adm_ddl_script_result s = adm_ddl_script(r);
    EXPECT_TRUE(s.stopped);
    // The object under way when the stop came is not counted, and no part of its text is returned.
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(s.text, "");
    // stop is still true from the first run and r.stop still points to it. That both objects are
    // done now means a run must clear an old flag at its start. It must also manage without a
    // status line.
    r.status = nullptr;
    const adm_ddl_script_result again = adm_ddl_script(r);
    EXPECT_EQ(again.done, 2);
    EXPECT_NE(again.text.find("create table adm_m.a2"), std::string::npos);
}

}  // namespace
}  // namespace vyx
