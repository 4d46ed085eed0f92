// The PostgreSQL admin definitions against the test server: a schema with
// a table of several column types, keys, an index, a check, a trigger, a
// view, a sequence, a function, a role and grants. Properties read every
// value; the DDL recreates everything in the emptied schema; Alter, Create
// and authority changes give the exact statements.
#include <gtest/gtest.h>

#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "admin_fixture.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "exec/query_runners.h"
#include "odbc/prepare.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// Checks the admin definitions against a live PostgreSQL schema, adm_t, that is built anew from
// the statements below. The order of these statements matters: dept precedes the foreign key to
// it, and touch() precedes its trigger. A test first calls start(), then loads an object with
// properties() or create(), edits its values or grids, and has the generators turn it into
// statements. Those statements are compared as text and then run, and the catalog is queried for
// their effect. Everything goes through connection 1 and the definition tables of its profile
// group, so a test that reloads definitions changes what later calls for that group see.
const char* const adm_setup[] = {
    "drop schema if exists adm_t cascade",
    "create schema adm_t",
    "create table adm_t.dept (dept_id integer primary key, dname varchar(30) not null)",
    "create table adm_t.items (id integer not null, dept_id integer, "
    "name varchar(40) default 'x', price numeric(10,2), note text, made date default current_date, "
    "constraint items_pk primary key (id), "
    "constraint items_dept_fk foreign key (dept_id) references adm_t.dept (dept_id) on delete "
    "cascade, "
    "constraint price_pos check (price > 0))",
    "comment on table adm_t.items is 'It''s; the items'",
    "comment on column adm_t.items.note is 'note $fn(lookupm,a,b,c,1) {x} <name>'",
    "create index items_name on adm_t.items (name desc, dept_id)",
    "create function adm_t.touch() returns trigger language plpgsql as $$ begin "
    "new.note := coalesce(new.note, ''); return new; end $$",
    "create trigger items_touch before insert on adm_t.items for each row execute function "
    "adm_t.touch()",
    "create view adm_t.items_v as select id, name from adm_t.items",
    "create sequence adm_t.item_seq start with 5 increment by 2 minvalue 1 maxvalue 1000 cache 3 "
    "cycle",
    "grant select, insert on adm_t.items to pg_monitor",
    "grant update on adm_t.items to pg_monitor with grant option",
    "grant select on adm_t.items to public",
    "grant usage on schema adm_t to pg_monitor",
};

// The test server's user may not make roles: grants go to a predefined one.
// What the catalog says about the schema, as one text.
const char* const fingerprint[] = {
    "select c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || ' ' || "
    "a.attnotnull || ' ' || coalesce(pg_get_expr(d.adbin, d.adrelid), '') || ' ' || "
    "coalesce(col_description(a.attrelid, a.attnum), '') from pg_attribute a join pg_class c on "
    "c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace left join pg_attrdef d on "
    "d.adrelid = a.attrelid and d.adnum = a.attnum where n.nspname = 'adm_t' and a.attnum > 0 "
    "and not a.attisdropped and c.relkind in ('r', 'v') order by 1",
    "select conname || ' ' || pg_get_constraintdef(oid) from pg_constraint where connamespace = "
    "'adm_t'::regnamespace order by 1",
    "select pg_get_indexdef(indexrelid) from pg_index i join pg_class c on c.oid = i.indexrelid "
    "where c.relnamespace = 'adm_t'::regnamespace order by 1",
    "select pg_get_triggerdef(oid) from pg_trigger where not tgisinternal order by 1",
    "select c.relname || ' ' || coalesce(obj_description(c.oid, 'pg_class'), '') || ' ' || "
    "coalesce((select string_agg(x::text, ',' order by x::text) from unnest(c.relacl) x), '') "
    "from pg_class c where c.relnamespace = 'adm_t'::regnamespace "
    "and c.relkind in ('r', 'v', 'S') order by 1",
    "select pg_get_viewdef('adm_t.items_v'::regclass)",
    "select start_value || ' ' || increment_by || ' ' || min_value || ' ' || max_value || ' ' || "
    "cache_size || ' ' || cycle from pg_sequences where schemaname = 'adm_t'",
    "select pg_get_functiondef('adm_t.touch'::regproc)",
};

// Rebuilding adm_t per test lets a test alter or drop it freely. Objects made outside adm_t are
// not covered by TearDown and must be dropped by the test that makes them.
class adm_pg : public test::admin_db_test {
  protected:
    // A false result makes the calling test skip instead of fail, so nothing that needs connection
    // 1 may come before this call.
    bool start() {
        if (!start_pg_admin(adm_setup)) return false;
        return true;
    }
    void TearDown() override {
        // A skipped test still reaches TearDown, possibly without a connection, hence the check.
        if (conn_in_use(1)) {
            execute_direct(1, "drop schema if exists adm_t cascade", false, false, false);
        }
        // The base class comes last because the drop above still needs connection 1.
        admin_db_test::TearDown();
    }
    // Joins the results of the fingerprint queries, one after another, into one string, so two
    // states of the schema compare with a single equality. Queries that can give several rows sort
    // them, which keeps catalog order out of the comparison. Columns are sorted by their text and
    // not by attnum, so a change of column position alone does not show.
    std::string snapshot() {
        std::string out;
        for (const char* q : fingerprint) out += column(1, q) + "\n";
        return out;
    }
    // Generates the DDL of one object. At most four pass values are copied and any further ones
    // are dropped; for a table they are schema and name. Grants are requested in each call,
    // because snapshot() compares relacl too.
    std::string ddl(const std::string& type, const std::vector<std::string>& pass, bool related) {
        adm_ddl_request r;
        r.dbnum = 1;
        r.dbgroup = conns[1].profile_group;
        r.objtype = type;
        for (size_t i = 0; i < pass.size() && i < 4; ++i) r.pass[i] = pass[i];
        r.all_related = related;
        r.with_auth = true;
        return adm_gen_ddl_obj(r).text;
    }
    // Builds the object of a create action, with its defaults.
    std::unique_ptr<admobj> create(const std::string& caption) {
        const int g = conns[1].profile_group;
        int a = 0;
        // Looks the action up by its caption, since its number depends on the loaded definitions.
        // With two equal captions the last one would win.
        for (int n : adm_get_new_actions(g, 1, 50))
            if (adm_entry(g, n).action_name == caption) a = n;
        // An ASSERT macro cannot be used in a function that returns a value, so a missing caption
        // is recorded here and the code runs on with action 0.
        EXPECT_NE(a, 0) << caption;
        auto o = open(1, a, {"adm_t"});
        adm_get_obj_def(user_naming_rules(), 1, o.get(), false);
        for (auto& p : o->Parameters) p->is_displayed = true;
        return o;
    }
    // Does what remains after the values are filled in: names the object, checks the mandatory
    // values, generates the statements and runs them. The caller must have set "name" and o.Schema
    // beforehand, because the qualified name is built from both. With schema adm_t and name s2
    // that is adm_t.s2.
    void create_run(admobj& o) {
        o.Tname = value(o, "name");
        o.fullname = qualify_name(user_naming_rules(), 1, o.Schema, o.Tname, true);
        int pos = 0;
        // An empty text means that no mandatory value is missing.
        EXPECT_EQ(check_mand(&o, pos), "");
        std::vector<genned_sql> stmts;
        adm_gen_ddl_fromgrid(user_naming_rules(), stmts, 1, conns[1].profile_group, &o, false,
                             false, false, "new", nullptr, "p", 0, 0, 0, false, false);
        run_list(1, stmts);
    }
};

// Loads each action by number, runs each main query, then saves the definitions to a file and
// loads them back to see that nothing is lost on the way. Action and query numbers start at 1, so
// the loops include their upper bound.
TEST_F(adm_pg, every_action_builds_and_every_query_runs) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    const int g = conns[1].profile_group;
    const adm_group_tables& t = adm_tables(g);
    ASSERT_GT(t.action_count, 40);
    // Clears earlier messages, so that the check after the loop sees just what loading the actions
    // reported.
    host_.transcript.clear();
    for (int n = 1; n <= t.action_count; ++n) {
        admobj o;
        EXPECT_TRUE(o.get_parms(g, 1, n)) << adm_entry(g, n).action_name;
    }
    EXPECT_TRUE(messages().empty());
    for (int n = 1; n <= t.max_query; ++n) {
        const std::string& q = t.main_queries[static_cast<size_t>(n)];
        // Query numbers may have gaps; an unused number holds an empty text.
        if (q.empty()) continue;
        // The same value fills all four parameters, as the test asks whether a query is accepted
        // by the server and not which rows it finds.
        std::vector<std::string> parms(4, "adm_t");
        const adm_result r = adm_run_query(1, q, parms);
        EXPECT_TRUE(r.ok) << n << ": " << r.error;
    }
    // The file written back reads back as the same tables.
    const std::string copy = dir_.file("again_adm.cfg");
    EXPECT_EQ(adm_save_info(g, copy, false), "");
    // This must be a copy: t refers to the live tables of the group, which the load below
    // replaces. With a reference the comparisons would set the tables against themselves.
    const adm_group_tables before = t;
    adm_load_info(g, copy, 1, false);
    for (int n = 1; n <= t.action_count; ++n) EXPECT_TRUE(adm_action_same(g, n, n, true));
    EXPECT_EQ(t.action_count, before.action_count);
    EXPECT_EQ(t.main_queries, before.main_queries);
    for (int n = 1; n <= t.action_count; ++n)
        EXPECT_EQ(t.actions[static_cast<size_t>(n)].lines,
                  before.actions[static_cast<size_t>(n)].lines);
}

// Reads the table in depth, then one telling value of each other kind of object, then the row
// counts of the table's related lists.
TEST_F(adm_pg, properties_read_every_value) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    auto t = properties(1, "table", {"adm_t", "items"});
    EXPECT_EQ(t->fullname, "adm_t.items");
    EXPECT_EQ(value(*t, "comment"), "It's; the items");
    const auto cols = adm_rows(t->SubObjects[0]->flattened_object);
    ASSERT_EQ(cols.size(), 6u);
    // The fields are name, type, length, scale, nullable, default and comment. Rows and fields
    // count from 0 here, so cols[2] is the third column, name. The default shows the cast
    // PostgreSQL adds when it prints the stored expression.
    EXPECT_EQ(adm_row_fields(cols[2], 7),
              (std::vector<std::string>{"name", "character varying(40)", "40", "", "Y",
                                        "'x'::character varying", ""}));
    EXPECT_EQ(adm_row_fields(cols[3], 7)[1], "numeric(10,2)");
    EXPECT_EQ(adm_row_fields(cols[3], 7)[3], "2");
    EXPECT_EQ(adm_row_fields(cols[0], 7)[4], "N");
    // The comment contains text shaped like the definitions' own constructs. It has to arrive as
    // stored, with no function called and no <name> replaced.
    EXPECT_EQ(adm_row_fields(cols[4], 7)[6], "note $fn(lookupm,a,b,c,1) {x} <name>");
    struct rel {
        const char* type;
        std::vector<std::string> pass;
        const char* id;
        const char* expect;
    };
    // The values passed depend on the kind: a key, index or check needs schema, table and own
    // name, while a role belongs to no schema and leaves the first place empty. The expected check
    // and view texts are the server's rendering of the stored definition, so they differ from the
    // wording in adm_setup.
    const rel rels[] = {
        {"key", {"adm_t", "items", "items_pk"}, "name", "items_pk"},
        {"index", {"adm_t", "items", "items_name"}, "uniq", "N"},
        {"fk", {"adm_t", "items", "items_dept_fk"}, "delrule", "CASCADE"},
        {"check", {"adm_t", "items", "price_pos"}, "text", "CHECK ((price > (0)::numeric))"},
        // As the explorer passes a trigger: its name, and its table in the id.
        {"trigger", {"adm_t", "items_touch", "", "", "items"}, "name", "items_touch"},
        {"view",
         {"adm_t", "items_v"},
         "text",
         " SELECT items.id,\n    items.name\n   FROM adm_t.items"},
        {"sequence", {"adm_t", "item_seq"}, "increment", "2"},
        {"function", {"adm_t", "touch"}, "result", "trigger"},
        {"schema", {"adm_t"}, "name", "adm_t"},
        {"role", {"", "pg_monitor"}, "connlimit", "-1"},
    };
    for (const rel& r : rels) {
        auto o = properties(1, r.type, r.pass);
        EXPECT_EQ(value(*o, r.id), r.expect) << r.type;
    }
    auto ix = properties(1, "index", {"adm_t", "items", "items_name"});
    // In the flattened form \x03 separates fields and \x04 ends a row. The literal is split after
    // each escape because a hex escape takes in all hex digits that follow: "\x03DESC" in one
    // piece would swallow D and E as well.
    EXPECT_EQ(ix->SubObjects[0]->flattened_object,
              "name\x03"
              "DESC\x04"
              "dept_id\x03"
              "ASC\x04");
    // The related lists of the table.
    long rows = 0;
    int ncols = 0;
    std::vector<long> counts;
    // The comma expression makes the call for its effect on rows and then yields rows, so counts
    // gets one number per list in the order of RelObjects. The index list is expected to hold 1,
    // although the table also has the index behind items_pk.
    for (auto& r : t->RelObjects)
        counts.push_back(
            (adm_get_relobject_list2_obj(user_catalog_rules(), 1, conns[1].profile_group, t.get(),
                                         r.get(), rows, ncols, nullptr),
             rows));
    // pk, unique keys (none), index, fk, check, view, trigger.
    EXPECT_EQ(counts, (std::vector<long>{1, 0, 1, 1, 1, 1, 1}));
}

// Takes a snapshot, generates the script, empties the schema, runs the script and expects an equal
// snapshot.
TEST_F(adm_pg, ddl_recreates_the_schema) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    const std::string before = snapshot();
    // The order follows the dependencies: the trigger of items needs touch(), and its foreign key
    // needs dept. The view is not asked for by name; it has to come with the related objects of
    // items, or the snapshots would differ.
    std::string script = ddl("function", {"adm_t", "touch"}, false) + "\r\n" +
                         ddl("sequence", {"adm_t", "item_seq"}, false) + "\r\n" +
                         ddl("table", {"adm_t", "dept"}, true) + "\r\n" +
                         ddl("table", {"adm_t", "items"}, true) + "\r\n";
    // No statement of the DDL holds what a value held as a construct.
    EXPECT_NE(
        script.find("comment on column adm_t.items.note is 'note $fn(lookupm,a,b,c,1) {x} <name>'"),
        std::string::npos)
        << script;
    // The quote must be doubled, and the semicolon inside the literal must not end the statement
    // when the script is run.
    EXPECT_NE(script.find("is 'It''s; the items'"), std::string::npos);
    EXPECT_NE(script.find("grant update on table adm_t.items to pg_monitor with grant option;"),
              std::string::npos)
        << script;
    run(1, "drop schema adm_t cascade");
    // The script holds no DDL for the schema itself, so the schema and its usage grant are
    // restored by hand before it runs.
    run(1, "create schema adm_t");
    run(1, "grant usage on schema adm_t to pg_monitor");
    run_script(1, script);
    EXPECT_EQ(snapshot(), before);
}

// Edits the table as a user would in the window, through a grid whose row and cell tags mark the
// changes, and compares the statements with the exact expected ones.
TEST_F(adm_pg, alter_gives_the_statements_of_the_changes) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    auto t = properties(1, "table", {"adm_t", "items"});
    admobj* cols = t->SubObjects[0]->subobj.get();
    platform::grid_model grid;
    grid.set_col_count(cols->parm_count());
    // The object only borrows the grid. The pointer is reset further down because the grid is
    // destroyed before t.
    t->SubObjects[0]->sg = &grid;
    adm_popsub(user_naming_rules(), 1, t.get(), "alt");
    ASSERT_EQ(grid.row_count(), 6);
    // A new column, a dropped one, a changed default and comment.
    const int r = grid.add_row();
    // Grid columns count from 1, one more than the field index: 1 is the name, 2 the type, 5
    // nullable and 6 the default. The new row thus stands for "extra integer default 0 not null".
    for (auto [c, v] :
         std::vector<std::pair<int, std::string>>{{1, "extra"}, {2, "integer"}, {5, "N"}, {6, "0"}})
        grid.set_cell(r, c, v);
    grid.set_row_tag(r, "new");
    // Rows count from 1 as well, so note, the fifth column of the table, is row 5.
    grid.set_row_tag(5, "deleted");  // note
    // A default is an SQL expression, so its quotes are part of the value. The table comment set
    // below is plain text and gets its quotes from the generator.
    grid.set_cell(3, 6, "'y'");
    grid.set_cell_tag(3, 6, "alt");
    grid.set_row_tag(3, "alt");
    set(*t, "comment", "new; comment");
    std::vector<genned_sql> stmts;
    adm_gen_ddl_fg_alt(user_naming_rules(), stmts, 1, conns[1].profile_group, t.get(), false, false,
                       nullptr);
    std::vector<std::string> got;
    for (const auto& e : stmts) got.push_back(e.kind + ":" + e.text);
    // "p" marks the statement from the table's own value, "s" those from the column grid. The
    // latter follow the grid rows: 3 is altered, 5 dropped and 7 added.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "p:comment on table adm_t.items is 'new; comment'",
                       "s:alter table adm_t.items alter column name set default 'y'",
                       "s:alter table adm_t.items drop column note",
                       "s:alter table adm_t.items add column extra integer default 0 not null"}));
    run_list(1, stmts);
    // PostgreSQL keeps the pg_attribute row of a dropped column and flags it, so the query has to
    // filter on attisdropped.
    EXPECT_EQ(column(1,
                     "select string_agg(attname, ',' order by attnum) from pg_attribute where "
                     "attrelid = 'adm_t.items'::regclass and attnum > 0 and not attisdropped"),
              "id,dept_id,name,price,made,extra");
    EXPECT_EQ(column(1, "select obj_description('adm_t.items'::regclass, 'pg_class')"),
              "new; comment");
    t->SubObjects[0]->sg = nullptr;
    // Nothing changed: no statement.
    auto again = properties(1, "table", {"adm_t", "items"});
    // stmts still holds the four statements from before, so the check below also requires the
    // generator to empty the list it is given.
    adm_gen_ddl_fg_alt(user_naming_rules(), stmts, 1, conns[1].profile_group, again.get(), false,
                       false, nullptr);
    EXPECT_TRUE(stmts.empty());
}

// For each kind, fills in a new object by parameter id, runs its statements and asks the catalog
// for the result.
TEST_F(adm_pg, create_of_each_kind_runs) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    struct kind {
        const char* action;
        std::vector<std::pair<const char*, const char*>> values;
        const char* check;
    };
    const kind kinds[] = {
        {"Create Sequence",
         {{"name", "s2"}, {"start", "10"}, {"cycle", "Y"}},
         "select start_value || ' ' || cycle from pg_sequences where sequencename = 's2'"},
        {"Create View",
         {{"name", "v2"}, {"text", "select 1 as one"}},
         "select count(*) from pg_views where viewname = 'v2'"},
        {"Create Index",
         {{"table", "dept"}, {"name", "dept_name"}, {"uniq", "Y"}},
         "select indexdef from pg_indexes where indexname = 'dept_name'"},
        {"Create Function",
         {{"name", "f2"},
          {"args", "a integer"},
          {"result", "integer"},
          {"language", "sql"},
          {"body", "select a + 1"}},
         "select adm_t.f2(1)"},
        {"Create Role",
         {{"name", "adm_r2"}, {"login", "N"}, {"connlimit", "2"}},
         "select rolconnlimit from pg_roles where rolname = 'adm_r2'"},
        {"Create Schema",
         {{"name", "adm_t2"}},
         "select count(*) from pg_namespace where nspname = 'adm_t2'"},
    };
    // Runs parallel to kinds, so both lists must keep the same order. "10 true" has the server's
    // own text for a boolean joined to a string, whereas a boolean column read directly arrives as
    // "1", as in the role check below. f2(1) returns 1 + 1, hence "2".
    const char* expected[] = {
        "10 true", "1", "CREATE UNIQUE INDEX dept_name ON adm_t.dept USING btree (dname)",
        "2",       "2", "1"};
    // Roles are made only where the test user may make them.
    const bool may_create_roles =
        column(1, "select rolcreaterole from pg_roles where rolname = current_user") == "1";
    int i = 0;
    for (const kind& k : kinds) {
        if (std::string(k.action) == "Create Role" && !may_create_roles) {
            // A skipped kind must still use up its expected value, or the kinds after it would be
            // compared with the wrong one.
            ++i;
            continue;
        }
        auto o = create(k.action);
        for (auto [id, v] : k.values) set(*o, id, v);
        // Has to be set before create_run, which builds the qualified name from it.
        o->Schema = "adm_t";
        if (std::string(k.action) == "Create Index") {
            platform::grid_model g;
            // One grid column for the key column and one for its direction. The direction stays
            // empty, which gives the plain "(dname)" in the expected index.
            g.set_col_count(2);
            g.set_cell(g.add_row(), 1, "dname");
            o->SubObjects[0]->sg = &g;
            create_run(*o);
            // o outlives g, so the pointer must not remain after this block.
            o->SubObjects[0]->sg = nullptr;
        } else {
            create_run(*o);
        }
        EXPECT_EQ(column(1, k.check), expected[i++]) << k.action;
    }
    // The role and the second schema lie outside adm_t, so the drop in TearDown would leave them
    // behind. "if exists" covers the case where the role was not made.
    execute_direct(1, "drop role if exists adm_r2", false, false, false);
    execute_direct(1, "drop schema if exists adm_t2", false, false, false);
}

// Fills the grant grid from the catalog, checks that an untouched grid gives no statement, then
// changes four privileges of one grantee, one for each kind of transition.
TEST_F(adm_pg, authority_changes_give_grant_and_revoke) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    auto t = properties(1, "table", {"adm_t", "items"});
    admobj* auth = t->Auth_ObjId.get();
    ASSERT_TRUE(auth);
    // The table's templates for the authority object are expanded with the table's values and
    // become that object's parameters. This must precede filling the grid, which reads the grants
    // by them.
    for (int k = 1; k <= 4; ++k)
        auth->ObjParms.set(k, adm_gen(user_naming_rules(), 1, t->Auth_Parms.get(k), t.get()));
    platform::grid_model grid;
    grid.set_col_count(auth->parm_count());
    adm_pop_grid_auth(user_naming_rules(), 1, conns[1].profile_group, &grid, auth, nullptr);
    // One row per grantee of adm_setup; the owner gets none. Column 1 is the grantee, and 2 to 5
    // are select, insert, update and delete.
    ASSERT_EQ(grid.row_count(), 2);
    EXPECT_EQ(std::string(grid.cell(1, 1)), "PUBLIC");
    EXPECT_EQ(std::string(grid.cell(2, 1)), "pg_monitor");
    EXPECT_EQ(std::string(grid.cell(2, 2)), "Y");
    // "G" means held with grant option, "Y" held without it and "N" not held.
    EXPECT_EQ(std::string(grid.cell(2, 4)), "G");
    host_.transcript.clear();
    EXPECT_TRUE(adm_gen_auth_sql(user_naming_rules(), 1, &grid, auth, 0, "", auth->sql[0]->sql,
                                 auth->sql[1]->sql, nullptr)
                    .empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"Nothing changed"});
    grid.set_cell(2, 2, "G");  // select: Y to G
    grid.set_cell(2, 3, "N");  // insert: Y to N
    grid.set_cell(2, 4, "Y");  // update: G to Y
    grid.set_cell(2, 5, "Y");  // delete: N to Y
    grid.set_row_tag(2, "alt");
    const std::vector<genned_sql> stmts = adm_gen_auth_sql(
        user_naming_rules(), 1, &grid, auth, 0, "", auth->sql[0]->sql, auth->sql[1]->sql, nullptr);
    std::vector<std::string> got;
    for (const auto& e : stmts) got.push_back(e.kind + ":" + e.text);
    // Going from G to Y takes two statements, since a plain grant does not take an existing grant
    // option away: update is revoked first and then granted again. Y to G needs one grant, because
    // it adds the option to a privilege already held.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "g:grant select on table adm_t.items to pg_monitor with grant option",
                       "r:revoke insert on table adm_t.items from pg_monitor",
                       "r:revoke update on table adm_t.items from pg_monitor",
                       "g:grant update on table adm_t.items to pg_monitor",
                       "g:grant delete on table adm_t.items to pg_monitor"}));
    run_list(1, stmts);
    // INSERT has to be absent, and SELECT is now the one privilege that can be passed on. column()
    // joins the rows with "|".
    EXPECT_EQ(column(1,
                     "select privilege_type || ':' || is_grantable from "
                     "information_schema.role_table_grants where grantee = 'pg_monitor' "
                     "order by 1"),
              "DELETE:NO|SELECT:YES|UPDATE:NO");
}

// Every row of a sub-object query is read (no cut at 1,000), and a key
// parameter after an authority-name parameter keeps its own values.
TEST_F(adm_pg, reads_every_row_and_assigns_keys_per_parameter) {
    if (!start()) GTEST_SKIP() << "no PostgreSQL server";
    const int g = conns[1].profile_group;
    // Adds three actions and two queries to the group. bigobj reads its sub-object bigsub from
    // query 90, which gives 1,200 rows. anauth uses query 23, which is not in this text and so has
    // to be among the definitions loaded before.
    adm_load_info(g,
                  write("extra_adm_usr.cfg",
                        "action;obj;bigsub;none;x;;;(n=g,s=<Q1.g>);Q1=90;\r\n"
                        "action;obj;bigobj;none;x;;;(n=name,stype=n,s=<$1>);SUBOBJ=(bigsub);\r\n"
                        "action;obj;anauth;auth;auth;;;AUTHF=alt45;(n=authname,stype=an);"
                        "(n=grantee,stype=u,s=<Q1.grantee>);(n=select,stype=a);(n=insert,stype=a);"
                        "Q1=23(<$1>,<$2>);SQL=grant <auth> on table <$3> to <grantee:*>;\r\n"
                        "query;90;select g from generate_series(1, 1200) g;\r\n"
                        "query;91;select 'v' || g, g from generate_series(1, 250) g union all "
                        "select '$fn(lookupm,a,b,c,1) <name>', 0 order by 2;\r\n"),
                  1, true);
    admobj big;
    ASSERT_TRUE(big.get_parms(g, 1, adm_get_act_for_obj(1, g, "bigobj")));
    adm_get_object_values_obj(user_catalog_rules(), g, 1, &big, nullptr);
    const auto rows = adm_rows(big.SubObjects[0]->flattened_object);
    ASSERT_EQ(rows.size(), 1200u);
    // The last value shows that the rows were read through to the end, in order.
    EXPECT_EQ(rows.back(), "1200");

    // A drop-down gets every row, its values as they stand.
    std::vector<std::string> items, behind;
    // The target writes into items through references, so items must outlive it.
    list_target list{[&items] { items.clear(); },
                     [&items](const std::string& i) { items.push_back(i); }};
    adm_load_combo(user_naming_rules(), 1, g, list, "<Q91>", nullptr, &big, nullptr, &behind, "g");
    // 250 generated rows plus the one with the construct-like text. That row has sort value 0 and
    // comes first; its text must stay unexpanded. items and behind run in parallel: entry 250
    // shows "v250" and carries "250".
    ASSERT_EQ(items.size(), 251u);
    EXPECT_EQ(items[0], "$fn(lookupm,a,b,c,1) <name>");
    EXPECT_EQ(items[250], "v250");
    EXPECT_EQ(behind[250], "250");

    admobj auth;
    ASSERT_TRUE(auth.get_parms(g, 1, adm_get_act_for_obj(1, g, "anauth")));
    auth.ObjParms.set(1, "adm_t");
    auth.ObjParms.set(2, "items");
    // The first two parameters feed the query, the third is the table name that the grant text
    // uses as <$3>.
    auth.ObjParms.set(3, "adm_t.items");
    platform::grid_model grid;
    grid.set_col_count(4);
    adm_pop_grid_auth(user_naming_rules(), 1, g, &grid, &auth, nullptr);
    ASSERT_EQ(grid.row_count(), 2);
    // authname has no source and stays empty. It takes column 1, so the grantee moves to column 2
    // and select to column 3.
    EXPECT_EQ(std::string(grid.cell(2, 1)), "");
    EXPECT_EQ(std::string(grid.cell(2, 2)), "pg_monitor");
    EXPECT_EQ(std::string(grid.cell(2, 3)), "Y");
    // Without a grid the same call returns the grants as text, one statement per grantee, each
    // ended by \x01. The update grant of pg_monitor does not appear because anauth defines just
    // select and insert.
    EXPECT_EQ(adm_pop_grid_auth(user_naming_rules(), 1, g, nullptr, &auth, nullptr),
              "grant select on table adm_t.items to PUBLIC\x01"
              "grant select,insert on table adm_t.items to pg_monitor\x01");
}

}  // namespace
}  // namespace vyx
