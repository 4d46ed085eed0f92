// The object picker's engine on a real SQLite file signed on with the
// shipped profile: modes and results, the type filter, the limit of 20, the
// marking of the caller's tables, another connection, the favourites view.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/startup.h"
#include "favorites/favorites_store.h"
#include "picker/picker_session.h"
#include "picker_fixture.h"
#include "sqltext/udr_lines.h"

namespace vyx {
namespace {

// The tests call the session as a window would: open() builds the lists, p.ok() gets the chosen
// row numbers, and p.answer() and p.status hold the outcome. One session serves a whole test, so
// opening it again checks what is carried over and what is reset.
class picker_sqlite : public test::picker_sqlite_test {
  protected:
    // Opens the picker on connection 1 in single mode (or the mode given).
    void open(bool single = true, bool schemas = false, const std::string& objtype = "",
              pick_request in = {}) {
        // The three mode arguments overwrite whatever the request holds, so a test has to pass
        // them here and not set them in its own request. A dbnum of 0 becomes 1.
        in.single = single;
        in.schemas = schemas;
        in.objtype = objtype;
        if (in.dbnum == 0) in.dbnum = 1;
        p.open(in, false);
        p.show_view(false, {});
    }
    std::int32_t row_of(const std::string& name) const {
        // This overload hides the fixture's row_of, so the base class has to be named to reach it.
        return test::picker_sqlite_test::row_of(p.list, name);
    }
    // Gives the names left after filtering, in list order. row_of, by contrast, does not look at
    // whether a row is hidden.
    std::vector<std::string> visible() const {
        std::vector<std::string> out;
        for (std::int32_t r = 1; r <= p.list.row_count(); ++r)
            if (!p.list.row_hidden(r)) out.push_back(trim(std::string(p.list.cell(r, 1))));
        return out;
    }
    static pick_request inputs() {
        pick_request in;
        in.dbnum = 1;
        return in;
    }
    picker_session p;
};

TEST_F(picker_sqlite, single_mode_returns_the_chosen_table) {
    open();
    ASSERT_GE(p.tree.size(), 2u);
    EXPECT_EQ(p.tree[0].key, "db");
    std::int32_t emp = row_of("emp");
    ASSERT_GT(emp, 0) << p.status;
    p.row_changed(emp);
    EXPECT_EQ(p.status, "Selected table: emp");
    ASSERT_TRUE(p.ok({emp}));
    EXPECT_EQ(p.answer().name, "emp");
    EXPECT_EQ(p.answer().objname, "emp");
    EXPECT_EQ(p.answer().dbnum, 1);
    EXPECT_EQ(p.answer().count(), 1);
    EXPECT_EQ(p.answer().objtype, "T");
    EXPECT_FALSE(p.answer().typetitle.empty());
    // A table whose name needs quotes has them in p.answer().name2 only.
    ASSERT_TRUE(p.ok({row_of("it's")}));
    EXPECT_EQ(p.answer().name, "it's");
    EXPECT_NE(p.answer().name2, "it's");
}

TEST_F(picker_sqlite, nothing_chosen_keeps_the_picker_open_and_old_results_go) {
    open();
    ASSERT_TRUE(p.ok({row_of("dept")}));
    EXPECT_EQ(p.answer().name, "dept");
    // The next use: an earlier result and an earlier caller's word are gone.
    pick_request in;
    // This word replaces "table" in the message for an empty choice. The open after it leaves
    // objname unset, and the second message says "table" again.
    in.objname = "thing";
    open(true, false, "", in);
    EXPECT_EQ(p.answer().name, "");
    EXPECT_FALSE(p.ok({}));
    open();
    EXPECT_FALSE(p.ok({}));
    EXPECT_EQ(host_.messages(), (std::vector<std::string>{"You have not selected a thing",
                                                          "You have not selected a table"}));
    // The result is filled first so that the cancel has something to clear.
    p.ok({row_of("dept")});
    p.cancel();
    EXPECT_EQ(p.answer().name, "");
}

TEST_F(picker_sqlite, the_type_filter_keeps_view_and_mixed_nodes) {
    open(true, false, "V");
    std::vector<std::string> tags;
    for (const auto& n : p.tree)
        if (n.key != "db") tags.push_back(n.tag);
    ASSERT_FALSE(tags.empty());
    // The root is left out above because it carries no object type of its own to compare.
    for (const auto& t : tags) EXPECT_TRUE(t == "V" || t == "Z") << t;
    // The mixed list shows only the views.
    EXPECT_EQ(visible(), (std::vector<std::string>{"emp_v"}));
    // The text matches the table emp as well as emp_v, so this shows that a name filter narrows
    // the type filter and does not replace it.
    p.set_filter("emp");
    EXPECT_EQ(visible(), (std::vector<std::string>{"emp_v"}));
    // The leading star is dropped when the request is taken in, leaving plain T in the session's
    // inputs.
    open(true, false, "*T");
    EXPECT_EQ(p.inputs().objtype, "T");
}

TEST_F(picker_sqlite, schema_mode_without_schemas_gives_a_blank) {
    open(false, true);
    // No schema has to be chosen here, unlike on PostgreSQL where the same call is refused. The
    // answer is one space, not an empty name, which is what a cancelled pick leaves.
    ASSERT_TRUE(p.ok({}));
    EXPECT_EQ(p.answer().name, " ");
    EXPECT_EQ(p.answer().dbnum, 1);
}

TEST_F(picker_sqlite, at_most_twenty_rows_are_taken) {
    std::string sql;
    // Makes t100 to t124. The numbers start at 100 so that they have equal length and sort by name
    // in the order they were made.
    for (int i = 0; i < 25; ++i)
        sql += "create table t" + std::to_string(100 + i) + " (a integer);";
    sql.pop_back();
    exec(1, sql);
    open(false, false);
    std::vector<std::int32_t> rows;
    for (int i = 0; i < 25; ++i) rows.push_back(row_of("t" + std::to_string(100 + i)));
    ASSERT_TRUE(p.ok(rows));
    EXPECT_EQ(p.answer().count(), 20);
    // The rows are taken in the order given, so index 19 holds 100 + 19 = t119, and t120 to t124
    // are dropped. Going over the limit shortens the pick and sets the status, but the pick still
    // succeeds.
    EXPECT_EQ(p.answer().list[19].name, "t119");
    EXPECT_EQ(p.status, "A maximum of 20 tables can be selected");
    EXPECT_TRUE(p.answer().ok);
}

TEST_F(picker_sqlite, the_callers_tables_are_marked_ignoring_case) {
    pick_request in;
    // Each table is three fields, name, alias and table number, each ended by \x01. The literals
    // are split because a hex escape takes in every hex digit after it: "\x01" followed directly
    // by "e" or "1" would be read as one larger number.
    in.table_list = std::string(
        "EMP\x01"
        "e\x01"
        "1\x01"
        "my_tab\x01\x01"
        "0\x01");
    open(true, false, "", in);
    // rfind with position 0 tests whether the style name starts with "sel", so any ending after it
    // is accepted. EMP in the caller's list has to mark emp.
    EXPECT_EQ(std::string(p.list.cell_style(row_of("emp"), 1)).rfind("sel", 0), 0u);
    EXPECT_EQ(std::string(p.list.cell_style(row_of("my_tab"), 1)).rfind("sel", 0), 0u);
    EXPECT_NE(std::string(p.list.cell_style(row_of("dept"), 1)).rfind("sel", 0), 0u);
    EXPECT_EQ(p.status, "Note: highlighted table(s) already in query");
}

TEST_F(picker_sqlite, another_connection_comes_back_in_the_answer) {
    ASSERT_EQ(test::sign_on_with_profile(2, test::sqlite_conn_str(dir_.file("other.db")), "other"),
              "");
    exec(2, "create table far_away (a integer)");
    pick_request in;
    // The request names connection 1 but allows another one, and the answer must report the
    // connection the table was really picked on.
    in.allow_diffdb = true;
    open(true, false, "", in);
    ASSERT_TRUE(p.choose_connection(2));
    // The view is shown again after the switch so that the list is read from connection 2 before a
    // row is looked up in it.
    p.show_view(false, {});
    ASSERT_TRUE(p.ok({row_of("far_away")})) << p.status;
    EXPECT_EQ(p.answer().name, "far_away");
    EXPECT_EQ(p.answer().dbnum, 2);
}

TEST_F(picker_sqlite, the_favourites_view_follows_the_database) {
    const std::string file = dir_.file("favlite.txt");
    conns[1].fav_file = file;
    ASSERT_EQ(fav_add_folder(file, "main", "db\\Mine"), "");
    ASSERT_EQ(fav_add_folder(file, "other", "db\\Theirs"), "");
    ASSERT_EQ(fav_add_entry(file, "db\\Mine", "main", "emp", "T", "people", "", "emp", ""), "");
    // An entry of type F in the same folder as emp: it must stay out of the list, which offers
    // tables to pick.
    ASSERT_EQ(fav_add_entry(file, "db\\Mine", "main", "f1", "F", "", "", "f1", ""), "");
    p.open(inputs(), true);
    ASSERT_TRUE(p.fav_view());
    // Choosing main leaves out the folder stored for the database other, so the tree holds the
    // root and one folder.
    p.choose_database("main", "");
    p.show_view(true, {});
    std::vector<std::string> folders;
    for (const auto& n : p.fav_tree) folders.push_back(n.key);
    EXPECT_EQ(folders, (std::vector<std::string>{"db", "db\\Mine"}));
    p.click_fav_folder("db\\Mine");
    EXPECT_EQ(visible(), (std::vector<std::string>{"emp"}));
    // The first three columns are shown and those after them hidden.
    for (std::int32_t c = 1; c <= p.list.col_count(); ++c)
        EXPECT_EQ(p.list.column(c).hidden, c > 3) << p.list.column(c).caption;
    ASSERT_TRUE(p.ok({1}));
    EXPECT_EQ(p.answer().name, "main.emp");  // qualified by the chosen database
    EXPECT_EQ(p.answer().objname, "emp");
    EXPECT_EQ(p.answer().objid, "emp");
    // Schema mode and a pick for the favourites open on the objects.
    pick_request for_favourite = inputs();
    for_favourite.fav_add = true;
    p.open(for_favourite, true);
    EXPECT_FALSE(p.fav_view());
}

// Acts as a query that already has one table and records the calls made on it. Table numbers
// therefore start at 2 for the first table added, and the tests compare these numbers with the
// ones the picker passes on.
struct test_query : pick_query {
    std::vector<std::string> added;
    std::string joined;
    int add_table(const std::string& name, int) override {
        added.push_back(name);
        // The size is read after the push, so the first table gives 1 + 1 = 2 and the second 3.
        return static_cast<int>(added.size()) + 1;
    }
    int table_count() const override { return static_cast<int>(added.size()) + 1; }
    void join_new_table(const std::string& list, int tabno) override {
        // List and number are kept in one string, so a single comparison checks both, and an empty
        // string means the join dialog was not asked for.
        joined = list + "#" + std::to_string(tabno);
    }
    // The related-tables tab: each query table knows one relationship, to
    // "rel<table number>" on column id.
    int fk_reads = 0;
    std::vector<std::pair<std::string, int>> joins_made;  // related table, table number
    void read_foreign_keys() override { ++fk_reads; }
    std::vector<join_entry> known_joins_for_table(int tabno,
                                                  const std::vector<join_entry>&) override {
        join_entry e;
        e.table_no = static_cast<std::int16_t>(tabno);
        e.related_table = "rel" + std::to_string(tabno);
        // Column pairs are filled from index 1, and num_cols tells how many of them count.
        e.from_cols[1] = "id";
        e.from_cols[2] = "kind";
        e.to_cols[1] = "id";
        e.to_cols[2] = "kind";
        e.num_cols = 2;
        // Table 1 gets a relationship from the database with no join type, the others one from the
        // relationship file with a left join, so both kinds appear in one list.
        e.source = tabno == 1 ? "dbs" : "udr";
        e.join_type = tabno == 1 ? "" : "Left";
        return {e};
    }
    bool add_join_from_list(const join_entry& e, int tabno) override {
        joins_made.emplace_back(e.related_table, tabno);
        return true;
    }
    // Tables named "rel..." have a relationship to the query's tables.
    std::vector<int> known_joined;
    bool join_by_known_relationship(int tabno) override {
        // Turns a table number back into an index: table 2 is added[0]. A number below 2 or past
        // the last added table makes at() throw, which fails the test.
        if (added.at(static_cast<std::size_t>(tabno - 2)).rfind("rel", 0) != 0) return false;
        known_joined.push_back(tabno);
        return true;
    }
};

TEST_F(picker_sqlite, multi_mode_adds_tables_to_the_query) {
    test_query q;
    pick_request in;
    in.fgui = &q;
    in.table_list = std::string(
        "dept\x01"
        "d\x01"
        "1\x01");
    in.caller = "T";
    open(false, false, "", in);
    ASSERT_TRUE(p.ok({row_of("emp")}));
    EXPECT_EQ(q.added, (std::vector<std::string>{"emp"}));
    EXPECT_EQ(p.answer().list[0].tabno, 2);
    // The caller's list is passed on with the new table at its end. Its alias is empty and no
    // table number follows; the number comes as the separate argument, 2.
    EXPECT_EQ(q.joined, std::string("dept\x01"
                                    "d\x01"
                                    "1\x01"
                                    "emp\x01\x01#2"));
    EXPECT_TRUE(p.answer().ok);
    p.cancel();
    EXPECT_FALSE(p.answer().ok);
}

// Tables picked together are joined by the relationships known between
// them; the join dialog comes only for one table that has none.
TEST_F(picker_sqlite, tables_with_known_relationships_are_joined_without_the_dialog) {
    exec(1, "create table rel2 (id integer); create table rel3 (id integer)");
    test_query q;
    pick_request in;
    in.fgui = &q;
    in.table_list = std::string("dept\x01d\x011\x01");
    in.caller = "T";
    open(false, false, "", in);
    // The three become tables 2, 3 and 4, and those named rel, 2 and 4, are joined. emp has no
    // relationship, yet no dialog comes because it was not picked alone.
    ASSERT_TRUE(p.ok({row_of("rel2"), row_of("emp"), row_of("rel3")}));
    EXPECT_EQ(q.added.size(), 3u);
    EXPECT_EQ(q.known_joined.size(), 2u);
    EXPECT_EQ(q.joined, "");
    // A fresh recorder, so that the numbers start at 2 again and the calls of the first half do
    // not count.
    q = test_query{};
    in.fgui = &q;
    in.caller = "T";
    open(false, false, "", in);
    ASSERT_TRUE(p.ok({row_of("rel2")}));
    EXPECT_EQ(q.known_joined, (std::vector<int>{2}));
    EXPECT_EQ(q.joined, "");
}

TEST_F(picker_sqlite, ticked_relationships_add_their_tables_with_joins) {
    test_query q;
    pick_request in;
    in.fgui = &q;
    // emp has number 3, not 2, so the related table rel3 shows that the number in the list is used
    // and not the position.
    in.table_list = std::string(
        "dept\x01"
        "d\x01"
        "1\x01"
        "emp\x01\x01"
        "3\x01");
    in.caller = "I";
    open(false, false, "", in);
    p.related_tab_shown(true);
    EXPECT_EQ(q.fk_reads, 1);
    ASSERT_EQ(p.related.row_count(), 2);
    EXPECT_EQ(p.status, "2 relationships found");
    const auto row = [&](std::int32_t r) {
        std::vector<std::string> out;
        for (int c = 1; c <= p.related.col_count(); ++c) out.emplace_back(p.related.cell(r, c));
        return out;
    };
    using v = std::vector<std::string>;
    EXPECT_EQ(row(1),
              (v{"0", "dept d", "rel1", "id,kind", "id,kind", "Inner", "", "2", "1", "dbs", ""}));
    // With no alias the blank after the table name stays. The ninth cell counts the relationships,
    // so it is 2 here although the table number is 3. The empty join type of the first row is
    // shown as Inner.
    EXPECT_EQ(row(2),
              (v{"0", "emp ", "rel3", "id,kind", "id,kind", "Left", "", "2", "2", "udr", ""}));
    EXPECT_TRUE(p.related.column(8).hidden);
    // Nothing chosen on the tab; then both relationships ticked.
    EXPECT_FALSE(p.ok({}));
    EXPECT_EQ(messages().back(), "You have not selected a Related Table");
    p.related_row_changed(2);
    EXPECT_EQ(p.status, "Selected relationship: emp  to rel3");
    // Column 1 holds the tick as "1" or "0". Moving to a row, as above, changes the status but
    // ticks nothing.
    p.related.set_cell(1, 1, "1");
    p.related.set_cell(2, 1, "1");
    ASSERT_TRUE(p.ok({}));
    EXPECT_EQ(q.added, (std::vector<std::string>{"rel1", "rel3"}));
    // Each join is made with the number add_table returned for its related table, 2 and then 3,
    // not with the number of the query table it starts from.
    EXPECT_EQ(q.joins_made, (std::vector<std::pair<std::string, int>>{{"rel1", 2}, {"rel3", 3}}));
    EXPECT_EQ(p.answer().count(), 2);
    EXPECT_EQ(p.answer().list[1].name, "rel3");
    EXPECT_TRUE(p.answer().ok);

    // With only the relationship file asked for, no foreign key is read;
    // a query without tables has none.
    udr_only = true;
    in.table_list.clear();
    open(false, false, "", in);
    p.related_tab_shown(true);
    // Put back before the checks, because the flag lies outside the fixture and would otherwise
    // reach later tests.
    udr_only = false;
    // Still 1 from the first showing of the tab, so this showing read no foreign keys.
    EXPECT_EQ(q.fk_reads, 1);
    EXPECT_EQ(p.related.row_count(), 0);
    EXPECT_EQ(p.status, "No relationships found");
}

}  // namespace
}  // namespace vyx
