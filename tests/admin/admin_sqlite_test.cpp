// The default admin definitions on SQLite: a table's columns, key, indexes
// and foreign keys read through the ODBC catalog, its DDL recreating it in
// another file, and the actions a database without schemas is not offered.
#include <gtest/gtest.h>

#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_list_rules.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_table.h"
#include "admin/admin_values.h"
#include "admin/generate_ddl_script.h"
#include "admin_fixture.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/status_text.h"
#include "platform/grid_model.h"
#include "support/native_client.h"

namespace vyx {
namespace {

class adm_sqlite : public test::admin_db_test {
  protected:
    void SetUp() override {
        admin_db_test::SetUp();
        connect_sqlite(1, "lite");
        exec(1,
             "create table dept (dept_id integer primary key, dname varchar(30) not null);"
             "create table emp (emp_id integer not null, dept_id integer, "
             "ename varchar(40) default 'x', salary numeric(10,2), primary key (emp_id), "
             "foreign key (dept_id) references dept (dept_id));"
             "create unique index emp_name on emp (ename desc, dept_id)");
        load_shipped(1, "default_adm.cfg");
    }
    // The tables' own DDL, as the Generate DDL window of the object asks
    // for it (the objects left to the caller).
    static adm_ddl_script_request own_ddl_of(admobj* obj) {
        adm_ddl_script_request r;
        r.dbnum = 1;
        r.dbgroup = conns[1].profile_group;
        r.objtype = "table";
        r.obj = obj;
        r.selected = {adm_ddl_parts(obj).front()};
        return r;
    }
};

TEST_F(adm_sqlite, reads_and_recreates_a_table) {
    auto t = properties(1, "table", {"", "emp"});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->fullname, "emp");
    const auto cols = adm_rows(t->SubObjects[0]->flattened_object);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(adm_row_fields(cols[0], 10)[0], "emp_id");
    EXPECT_EQ(adm_row_fields(cols[2], 10)[0], "ename");
    EXPECT_EQ(adm_rows(t->SubObjects[1]->flattened_object), std::vector<std::string>{"emp_id"});
    const auto fks = adm_rows(t->SubObjects[2]->flattened_object);
    ASSERT_EQ(fks.size(), 1u);
    EXPECT_EQ(adm_row_fields(fks[0], 4)[1], "dept_id");
    EXPECT_EQ(adm_row_fields(fks[0], 4)[3], "dept");

    // The DDL, with the indexes, recreates the table in another file.
    adm_ddl_request r;
    r.dbnum = 1;
    r.dbgroup = conns[1].profile_group;
    r.objtype = "table";
    r.pass[1] = "emp";
    r.all_related = true;
    const std::string ddl = adm_gen_ddl_obj(r).text;
    EXPECT_NE(ddl.find("create unique index emp_name on emp (ename, dept_id)"), std::string::npos)
        << ddl;
    connect_sqlite(2, "copy");
    run(2, "create table dept (dept_id integer primary key, dname varchar(30) not null)");
    run_script(2, ddl);
    const std::string shape =
        "select name || ':' || lower(substr(type, 1, 4)) || ':' || \"notnull\" || ':' || "
        "coalesce(dflt_value, '') || ':' || pk "
        "from pragma_table_info('emp')";
    EXPECT_EQ(column(2, shape), column(1, shape));
    EXPECT_EQ(column(2,
                     "select \"from\" || '>' || \"table\" || '.' || \"to\" from "
                     "pragma_foreign_key_list('emp')"),
              "dept_id>dept.dept_id");
    EXPECT_EQ(
        column(2,
               "select name || ':' || \"unique\" from pragma_index_list('emp') where origin = 'c'"),
        "emp_name:1");
    EXPECT_EQ(column(2, "select name from pragma_index_info('emp_name')"), "ename|dept_id");
}

TEST_F(adm_sqlite, reads_keys_and_indexes_as_objects) {
    const int g = conns[1].profile_group;
    auto pk = properties(1, "key", {"", "emp", ""});
    EXPECT_EQ(adm_rows(pk->SubObjects[0]->flattened_object), std::vector<std::string>{"emp_id"});
    // As the explorer passes an index: its name, and its table in the id.
    auto ix = properties(1, "index", {"", "emp_name", "", "", "emp"});
    EXPECT_EQ(value(*ix, "uniq"), "Unique");
    const auto cols = adm_rows(ix->SubObjects[0]->flattened_object);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(adm_row_fields(cols[0], 2)[0], "ename");
    // Sequences, roles and grants need schemas: not offered here.
    EXPECT_EQ(adm_get_act_for_obj(1, g, "sequence"), 0);
    EXPECT_EQ(adm_get_act_for_obj(1, g, "role"), 0);
    EXPECT_EQ(action(1, "table", "Grant/Revoke"), 0);
    EXPECT_TRUE(adm_get_actions_for_type(g, 1, "sequence", 50).empty());
    for (int n : adm_get_new_actions(g, 1, 50)) {
        EXPECT_NE(adm_entry(g, n).action_name, "Create Sequence");
        EXPECT_NE(adm_entry(g, n).action_name, "Create Role");
    }
}

// Generate DDL lists the table the explorer handed over, ticked, and its
// script recreates it.
TEST_F(adm_sqlite, generate_ddl_lists_the_object_handed_over) {
    const int g = conns[1].profile_group;
    const int a = action(1, "table", "Generate DDL");
    ASSERT_NE(a, 0);
    auto obj = open(1, a, {"", "dept"});
    platform::grid_model grid;
    adm_set_gr_mult(g, grid, obj.get(), true);
    ASSERT_EQ(admin_list_passed_row(user_naming_rules(), 1, grid, obj.get()), 1);
    EXPECT_EQ(std::string(grid.cell(1, 2)), "dept");
    EXPECT_TRUE(adm_row_ticked(grid, 1));
    adm_ddl_script_request r = own_ddl_of(obj.get());
    r.objects = {{std::string(grid.cell(1, 1)), std::string(grid.cell(1, 2))}};
    const adm_ddl_script_result s = adm_ddl_script(r);
    EXPECT_EQ(s.done, 1);
    EXPECT_NE(s.text.find("create table dept (dept_id"), std::string::npos) << s.text;
    obj->ObjParms.set(2, "");
    EXPECT_EQ(admin_list_passed_row(user_naming_rules(), 1, grid, obj.get()), 0);
    EXPECT_EQ(grid.row_count(), 0);
}

// The status line of a Generate DDL run, which turns Always Quote on (the
// user's OK in Options while the windows run) once the second object is
// under way.
struct quote_on_second_object : status_text {
    std::string shown;
    bool changed = false;
    void set_text(const std::string& t) override {
        shown = t;
        if (!changed && t.rfind("(2/2)", 0) == 0) {
            changed = true;
            quote_names = 1;
        }
    }
    std::string text() const override { return shown; }
};

TEST_F(adm_sqlite, generate_ddl_names_every_object_by_the_options_it_started_with) {
    const int a = action(1, "table", "Generate DDL");
    ASSERT_NE(a, 0);
    auto obj = open(1, a, {"", "dept"});
    const int saved_quote = quote_names;
    const auto script = [&](bool change_on_the_way) {
        quote_names = 0;
        quote_on_second_object status;
        status.changed = !change_on_the_way;
        adm_ddl_script_request r = own_ddl_of(obj.get());
        r.objects = {{"", "dept"}, {"", "emp"}};
        r.status = &status;
        const adm_ddl_script_result s = adm_ddl_script(r);
        EXPECT_TRUE(status.changed);
        EXPECT_EQ(s.done, 2);
        return s.text;
    };
    const std::string as_begun = script(false);
    const std::string text = script(true);
    quote_names = saved_quote;
    EXPECT_EQ(text, as_begun);
    EXPECT_NE(text.find("create table dept (dept_id"), std::string::npos) << text;
    EXPECT_NE(text.find("create table emp (emp_id"), std::string::npos) << text;
    EXPECT_EQ(text.find('"'), std::string::npos) << text;
    // The database's own client recreates both tables from the saved file.
    const std::string file = dir_.file("ddl.sql");
    ASSERT_EQ(adm_ddl_save(file, text), "");
    const std::string copy = "Driver=SQLite3;Database=" + dir_.file("copy.db");
    (void)test::native_apply(copy, file);
    EXPECT_EQ(test::native_query(copy,
                                 "select name from sqlite_master where type = 'table' "
                                 "order by name"),
              "dept\nemp\n");
}

// A grid column's drop-down: a fixed list, every row of its query with the
// values as read (a function call stays text), the group's data types for
// "coltype" and nothing for that word in another case. A failing query is
// shown and leaves the list empty.
TEST_F(adm_sqlite, grid_drop_downs_fill_from_their_value_lists) {
    const int g = conns[1].profile_group;
    exec(1,
         "create table lst (v varchar(40));"
         "insert into lst values ('$fn(lookupm,emp)'), ('b''c')");
    adm_tables(g).user_queries[120] = "select v from lst order by v";
    adm_tables(g).user_queries[119] = "select v from no_such_table";
    admobj obj;
    admparm& p = *obj.Parameters.emplace_back(std::make_unique<admparm>());
    p.parmname = "v";
    const std::vector<std::string> types = [&] {
        std::vector<std::string> out;
        for (int t = 1; t <= prof_type_count[g]; ++t) out.push_back(prof_types[g][t].ddl_name);
        return out;
    }();
    ASSERT_FALSE(types.empty());
    struct list_case {
        std::string spec;
        std::vector<std::string> items;
    };
    const list_case cases[] = {
        {"<Q120>", {"$fn(lookupm,emp)", "b'c"}},
        {"coltype", types},
        {"COLTYPE", {}},
        {"<Q119>", {}},
    };
    for (const list_case& c : cases) {
        host_.transcript.clear();
        p.DataVals = c.spec;
        platform::grid_column col;
        EXPECT_EQ(adm_set_gr_combo(user_naming_rules(), 1, g, &obj, &p, col, nullptr),
                  !c.items.empty())
            << c.spec;
        EXPECT_EQ(col.dropdown, c.items) << c.spec;
        EXPECT_EQ(messages().empty(), c.spec != "<Q119>") << c.spec;
    }
    // In a sub-object grid the query list waits until it is opened.
    p.DataVals = "<Q120>";
    platform::grid_model grid;
    adm_setup_subgrid(g, grid, &obj, "new", false);
    EXPECT_TRUE(grid.column(1).has_dropdown);
    EXPECT_TRUE(grid.column(1).dropdown.empty());
}

// The warning that the admin component works from its default definitions
// speaks once while the program runs, and never for a database with its own.
TEST_F(adm_sqlite, the_default_definitions_warning_speaks_once) {
    const int g = conns[1].profile_group;
    const auto warnings = [this] {
        int n = 0;
        for (const std::string& m : messages())
            if (m.find("has not been configured for your database") != std::string::npos) ++n;
        return n;
    };
    host_.transcript.clear();
    adm_tables(g).uses_default_file = false;
    adm_default_warning(1);
    EXPECT_EQ(warnings(), 0);
    adm_tables(g).uses_default_file = true;
    adm_default_warning(1);
    adm_default_warning(1);
    EXPECT_EQ(warnings(), 1);
}

}  // namespace
}  // namespace vyx
