// The Administration Configuration editor's rules on the shipped PostgreSQL
// definitions: the rows its grids show, edits written back (parameters
// through their rebuilt line), ";" refused naming the entry, and the two
// generated files reloading to the same tables.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "admin/admin_config.h"
#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin_unit_fixture.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// Runs the editor calls on group 1's tables, which SetUp fills from the PostgreSQL definitions
// under the folder VYX_DATA names. Tests find an entry by its action name, read its rows and
// parameters through adm_config_entries and adm_config_object_of, write through the
// adm_config_set_ calls, then check the stored text through adm_entry or adm_tables. An empty
// string from a load, set or generate call means success, and other text is the error. Entry
// numbers start at 1 and stay valid while the tables are not reloaded.
class adm_config_rules : public test::admin_unit_test {
  protected:
    void SetUp() override {
        admin_unit_test::SetUp();
        const char* data = std::getenv("VYX_DATA");
        // Must come before the path is built, since a std::string made from a null pointer is
        // undefined. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(data);
        ASSERT_EQ(adm_load_info(1, std::string(data) + "/cfg/postgresql_adm.cfg", 1, false), "");
    }
    // Walks the grid rows and returns the entry number of the first one whose second field is the
    // name. 0 means no such entry.
    int entry_named(const std::string& name) {
        for (const adm_config_entry& e : adm_config_entries(1))
            if (e.fields[1] == name) return e.entry;
        return 0;
    }
};

TEST_F(adm_config_rules, grids_show_entries_and_parameters_by_their_names) {
    const int relauth = entry_named("relauth");
    // With 0 the index below would wrap round to a huge size_t, so the test has to stop here.
    ASSERT_GT(relauth, 0);
    const auto entries = adm_config_entries(1);
    const adm_config_entry& e = entries[static_cast<size_t>(relauth - 1)];
    EXPECT_EQ(e.fields[0], "obj");
    EXPECT_EQ(e.fields[2], "auth");
    EXPECT_FALSE(e.user);
    const adm_config_object o = adm_config_object_of(1, 1, relauth);
    ASSERT_GE(o.parms.size(), 2u);
    EXPECT_EQ(o.parms[0].fields[0], "Grantee");
    EXPECT_EQ(o.parms[0].fields[14], "auth-user");
    EXPECT_EQ(o.parms[1].fields[14], "auth");
    EXPECT_EQ(adm_special_type_code("auth-usertype"), "t");
    EXPECT_EQ(adm_special_type_name("an"), "auth-name");

    // Rebuilding unchanged parameters keeps what they say.
    const int table = entry_named("table");
    const adm_config_object t = adm_config_object_of(1, 1, table);
    // Each parameter goes through parsing and rebuilding of its line. The comparison is against
    // the first reading, t, so a part lost in the rebuild shows up in again.
    for (const adm_config_parm& p : t.parms) EXPECT_EQ(adm_config_set_parm(1, table, p), "");
    const adm_config_object again = adm_config_object_of(1, 1, table);
    ASSERT_EQ(again.parms.size(), t.parms.size());
    for (size_t i = 0; i < t.parms.size(); ++i)
        EXPECT_EQ(again.parms[i].fields, t.parms[i].fields) << i;
    // An edited one is written through the parameter line.
    adm_config_parm p = o.parms[1];
    // p is a copy, so nothing is stored until adm_config_set_parm writes it to the line p.line
    // names.
    p.fields[10] = "May read, rows";
    EXPECT_EQ(adm_config_set_parm(1, relauth, p), "");
    // Commas separate the parts of a parameter line, so the one in the description is stored as
    // <c>. The grid's "auth" goes back to its code, stype=a.
    EXPECT_EQ(adm_entry(1, relauth).line(p.line), "(n=Select,desc=May read<c> rows,stype=a)");
}

// A parameter's name is the label of its control and the heading of its
// grid column; what the templates use is its id.
TEST_F(adm_config_rules, shipped_definitions_label_every_parameter_with_a_caption) {
    const char* data = std::getenv("VYX_DATA");
    for (const char* file : {"postgresql_adm.cfg", "default_adm.cfg"}) {
        ASSERT_EQ(adm_load_info(1, std::string(data) + "/cfg/" + file, 1, false), "");
        int parms = 0;
        for (const adm_config_entry& e : adm_config_entries(1))
            for (const adm_config_parm& p : adm_config_object_of(1, 1, e.entry).parms) {
                const std::string& label = p.fields[0];
                ++parms;
                // An empty label has to be caught here: its first character reads as the null
                // character, which is not lower case and would pass the next check.
                ASSERT_FALSE(label.empty()) << file << " " << e.fields[1];
                EXPECT_FALSE(std::islower(static_cast<unsigned char>(label[0])))
                    << file << " " << e.fields[1] << ": " << label;
            }
        // Keeps the loops from passing just because few or no parameters were read.
        EXPECT_GT(parms, 40) << file;
    }
    // The captions keep the names the statements are built from.
    ASSERT_EQ(adm_load_info(1, std::string(data) + "/cfg/postgresql_adm.cfg", 1, false), "");
    const adm_config_object index = adm_config_object_of(1, 1, entry_named("index"));
    ASSERT_GE(index.parms.size(), 4u);
    // The caption "Unique" and the id "uniq" stand side by side in the line, so relabelling a
    // parameter need not touch the templates that use its id.
    EXPECT_EQ(adm_entry(1, entry_named("index")).line(index.parms[3].line),
              "(n=Unique,id=uniq,s=<Q1.uniq>,t=k,v=(Yes:Y:Y,No:N:N),def=N,desc=Unique)");
}

TEST_F(adm_config_rules, a_semicolon_is_refused_naming_the_entry) {
    const int relauth = entry_named("relauth");
    const std::string caption = adm_entry(1, relauth).line(1);
    // A definition file splits its records at ";", so this text would come back as two lines,
    // "CAPTION=a" and "b".
    const std::string err = adm_config_set_line(1, relauth, 1, "CAPTION=a;b");
    EXPECT_NE(err.find("action " + std::to_string(relauth) + " (relauth) line 1"),
              std::string::npos)
        << err;
    EXPECT_EQ(adm_entry(1, relauth).line(1), caption);
    EXPECT_NE(adm_config_set_field(1, relauth, adm_config_field::name, "x;y"), "");
    EXPECT_EQ(adm_entry(1, relauth).action_name, "relauth");
    EXPECT_NE(adm_config_set_query(1, 3, false, "select 1; select 2"), "");
    EXPECT_NE(adm_config_set_ddl(1, 2, "a;b"), "");
}

TEST_F(adm_config_rules, generated_files_reload_to_the_same_tables) {
    const int relauth = entry_named("relauth");
    ASSERT_EQ(adm_config_set_field(1, relauth, adm_config_field::image, "lock"), "");
    ASSERT_EQ(adm_config_set_query(1, 44, false, "select rolname from pg_roles where true"), "");
    ASSERT_EQ(adm_config_set_ddl(1, 7, "create x"), "");
    // A user entry besides.
    adm_group_tables& t = adm_tables(1);
    // The new entry takes the number after the last one. The count is raised once the copy is in
    // place, and the later steps reach the entry by that number.
    const int mine = t.action_count + 1;
    adm_copy_action(1, relauth, mine);
    t.action_count = mine;
    adm_entry(1, mine).from_user_file = true;
    ASSERT_EQ(adm_config_set_field(1, mine, adm_config_field::name, "mine"), "");
    // A copy by value: t refers to the live tables, which the reset and reload below replace.
    const adm_group_tables before = t;

    const std::string main = dir_.file("pg_adm.cfg"), user = dir_.file("pg_adm_usr.cfg");
    ASSERT_EQ(adm_config_generate(1, main, user), "");
    adm_reset_state();
    adm_load_info(1, main, 1, false);
    // The user file is loaded second and appended, so the main entries keep their numbers and
    // "mine" is again the last one.
    adm_load_info(1, user, 1, true);
    const adm_group_tables& after = adm_tables(1);
    ASSERT_EQ(after.action_count, before.action_count);
    for (int i = 1; i <= after.action_count; ++i) {
        EXPECT_EQ(after.actions[i].action_name, before.actions[i].action_name) << i;
        EXPECT_EQ(after.actions[i].lines, before.actions[i].lines) << i;
        EXPECT_EQ(after.actions[i].image, before.actions[i].image) << i;
        EXPECT_EQ(after.actions[i].from_user_file, before.actions[i].from_user_file) << i;
    }
    EXPECT_EQ(after.main_queries, before.main_queries);
    EXPECT_EQ(after.ddl, before.ddl);

    // A write that fails leaves both earlier files whole.
    const std::string old_main = test::read_file_bytes(main),
                      old_user = test::read_file_bytes(user);
    host_.transcript.clear();
    // The main path lies in a folder that does not exist while the user path is writable, so this
    // fails if the user file is replaced before the main one is known to be written.
    EXPECT_NE(adm_config_generate(1, dir_.file("missing/pg_adm.cfg"), user), "");
    EXPECT_EQ(test::read_file_bytes(user), old_user);
    EXPECT_EQ(test::read_file_bytes(main), old_main);
}

}  // namespace
}  // namespace vyx
