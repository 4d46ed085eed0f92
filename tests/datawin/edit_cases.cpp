// Writing edits back: the change statements built from a fetched grid and
// apply_changes running them, on SQLite and PostgreSQL alike.
#include <QApplication>

#include "core/history_entry.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "datawin/apply_changes.h"
#include "datawin/grid_changes.h"
#include "datawin/row_columns.h"
#include "odbc/result_buffers.h"
#include "support/native_client.h"
#include "support/test_env.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

class grid_edits : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char* t : {"ed", "nokey"}) run(std::string("drop table if exists ") + t);
        run("create table ed(id integer primary key, code varchar(10), name varchar(20), "
            "amount numeric(10,2))");
        run("insert into ed values (5, null, 'NULL', 1.50)");
        run("insert into ed values (6, 'b', 'six', null)");
        run("create table nokey(grp integer, name varchar(20))");
        run("insert into nokey values (1, 'a')");
        run("insert into nokey values (1, 'b')");
        run("insert into nokey values (2, 'c')");
    }
    void TearDown() override {
        edit_check_unique = false;
        data_window_db::TearDown();
    }
    // The rows of a query fetched as the window fetches them.
    void fetch(const std::string& sql) {
        grid_ = std::make_unique<platform::grid_model>();
        sql_call c = new_sql_call(1, sql, "Y", max_rows, fetch_rows);
        c.grid = grid_.get();
        do_sql(c);
        ASSERT_TRUE(c.ok) << c.msg;
        cols_ = c.columns;
    }
    void use_key(const std::string& table, std::vector<std::string> names, bool from_db) {
        key_ = edit_key{};
        key_.dbnum = 1;
        key_.upd_table = {"", "", table};
        key_.key_is_db = from_db;
        for (const auto& n : names)
            key_.key_col_names[static_cast<std::size_t>(++key_.key_count)] = n;
        std::string missing;
        ASSERT_TRUE(find_key_columns(key_, *grid_, missing)) << missing;
    }
    edit_source src() const { return {key_, *grid_, cols_}; }
    bool apply(const std::string& sql, const std::string& type, const std::string& count_sql,
               bool* bypassed = nullptr) {
        change_request r;
        r.dbnum = 1;
        r.sql = sql;
        r.updtype = type;
        r.count_sql = count_sql;
        r.key_is_db = key_.key_is_db;
        r.status = &status_;
        r.bypass = [bypassed] {
            if (bypassed) *bypassed = true;
        };
        return apply_changes(r);
    }
    std::unique_ptr<platform::grid_model> grid_;
    std::vector<result_col> cols_;
    edit_key key_;
};

TEST_F(grid_edits, statements_follow_the_key_and_the_null_marks) {
    fetch("select id, code, name, amount from ed order by id");
    use_key("ed", {"id", "code"}, true);
    EXPECT_EQ(gen_where(src(), 1), "id = 5 AND code is null ");
    // A fetched text "NULL" is a value; a typed null text becomes a NULL.
    std::string count;
    EXPECT_EQ(gen_update(src(), 1, {3}, gen_where(src(), 1), count),
              "UPDATE ed SET name='NULL' WHERE id = 5 AND code is null ");
    EXPECT_EQ(count, "select count(*) from ed WHERE id = 5 AND code is null ");
    grid_->set_cell(2, 4, "(null)");
    grid_->set_cell_null(2, 4, typed_null("(null)"));
    EXPECT_EQ(gen_update(src(), 2, {4}, gen_where(src(), 2), count),
              "UPDATE ed SET amount=Null WHERE id = 6 AND code = 'b'");
    // An insert leaves out empty and "(auto)" cells.
    const std::int32_t r = grid_->add_row();
    grid_->set_cell(r, 1, "(auto)");
    grid_->set_cell(r, 3, "it's");
    EXPECT_EQ(gen_insert(src(), r), "INSERT INTO ed(name) VALUES ('it''s')");
    EXPECT_EQ(gen_insert(src(), grid_->add_row()), "");
}

TEST_F(grid_edits, an_update_writes_the_changed_cells_by_the_old_key) {
    fetch("select id, code, name from ed order by id");
    use_key("ed", {"id"}, true);
    const std::string where = gen_where(src(), 2);
    grid_->set_cell(2, 1, "7");  // the key itself changes
    grid_->set_cell(2, 3, "seven");
    std::string count;
    const std::string sql = gen_update(src(), 2, {1, 3}, where, count);
    EXPECT_EQ(sql, "UPDATE ed SET id=7, name='seven' WHERE id = 6");
    EXPECT_TRUE(apply(sql, "update", count));
    EXPECT_EQ(status_.text(), "Row updated OK");
    EXPECT_EQ(cur_hist_entry.run_from, "Inline Edit");
    EXPECT_EQ(select_rows("select id, code, name from ed where id = 7"),
              (std::vector<std::vector<std::string>>{{"7", "b", "seven"}}));
    // The row is gone now: nothing changes, and the grid is told so.
    EXPECT_FALSE(apply(sql, "update", count));
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back(),
              "Warning - row could not be updated as could not be found. No row was changed.");
}

// A row set to the values it holds is still the row the key found: MariaDB
// counts it as no row changed, which must not read as a row gone.
TEST_F(grid_edits, an_update_to_the_values_the_row_holds_finds_its_row) {
    fetch("select id, code, name from ed order by id");
    use_key("ed", {"id"}, true);
    std::string count;
    const std::string sql = gen_update(src(), 2, {3}, gen_where(src(), 2), count);
    const std::size_t told = host_.messages().size();
    EXPECT_TRUE(apply(sql, "update", count));
    EXPECT_EQ(status_.text(), "Row updated OK");
    EXPECT_EQ(host_.messages().size(), told);
    run("delete from ed where id = 6");
    EXPECT_FALSE(apply(sql, "update", count));
    EXPECT_EQ(status_.text(), "No row was updated");
}

// Keys whose texts read as the words for NULL or the empty string: each
// row is found by the text it holds, and no other row is touched.
TEST_F(grid_edits, a_key_that_reads_as_a_null_or_blank_word_finds_its_own_row) {
    run("drop table if exists wk");
    run("create table wk(k varchar(10) primary key, name varchar(10))");
    for (const char* k : {"", "(blank)", "NULL", "(null)"})
        run(std::string("insert into wk values ('") + k + "', 'old')");
    fetch("select k, name from wk order by k");
    use_key("wk", {"k"}, true);
    for (std::int32_t row = 1; row <= grid_->row_count(); ++row) {
        const std::string k(grid_->cell(row, 1));
        if (k.empty()) continue;
        const std::string where = gen_where(src(), row);
        grid_->set_cell(row, 2, "new");
        std::string count;
        EXPECT_TRUE(apply(gen_update(src(), row, {2}, where, count), "update", count)) << k;
        EXPECT_EQ(status_.text(), "Row updated OK") << k;
    }
    const std::string cs = pg      ? pg_connection_string()
                           : maria ? mariadb_connection_string()
                                   : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    EXPECT_EQ(native_query(cs, "select k, name from wk order by name, k"),
              "(blank)|new\n(null)|new\nNULL|new\n|old\n");
}

// A table without a key, its rows found by all their columns, floats
// among them: the grid shows a double to 15 digits and a single to 7, and
// two rows differ only past them. Each update and delete reaches its own
// row and no other, also where a unique index of the database guarantees
// the key (its condition, not the key, is what finds the rows). SQLite's
// driver hands over 15 digits of a REAL, which the rows "a" and "b" share:
// the grid holds every digit.
TEST_F(grid_edits, rows_found_by_floating_point_values_are_their_own) {
    for (const bool from_db : {false, true}) {
        SCOPED_TRACE(from_db ? "a key the database guarantees" : "the user's key");
        make_floating_point_rows("fk");
        if (from_db) run("create unique index fk_key on fk (s, d)");
        fetch("select s, d, name from fk order by name");
        use_key("fk", {"s", "d"}, from_db);
        std::string count;
        for (std::int32_t row = 1; row <= 4; ++row) {
            const std::string where = gen_where(src(), row);
            grid_->set_cell(row, 3, std::string(grid_->cell(row, 3)) + "x");
            EXPECT_TRUE(apply(gen_update(src(), row, {3}, where, count), "update", count)) << where;
            EXPECT_EQ(status_.text(), "Row updated OK") << where;
        }
        EXPECT_TRUE(apply(gen_delete(src(), gen_where(src(), 2), count), "delete", count));
        const std::string cs = native_connection();
        EXPECT_EQ(native_query(cs, "select name from fk order by name"), "ax\ncx\ndx\n");
    }
}

// SQLite's values by their storage class (make_sqlite_class_rows): each
// row inserted into an empty copy as the new-row line writes a row copied
// into it, then found by the REAL primary key the database guarantees, and
// by the user's key of the key, the INTEGER column and the untyped one.
// sqlite3 reads every value back with its class, and each change touched
// its own row alone.
TEST_F(grid_edits, sqlite_values_of_every_storage_class_are_found_and_copied) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    make_sqlite_class_rows("sq");
    run("drop table if exists sq_copy");
    run("create table sq_copy(k real primary key, i integer, u, name text) without rowid");
    fetch("select k, i, u, name from sq order by k");
    use_key("sq_copy", {"k"}, true);
    for (std::int32_t row = 1; row <= grid_->row_count(); ++row)
        EXPECT_TRUE(apply(gen_insert(src(), row), "insert", "")) << gen_insert(src(), row);
    for (const bool from_db : {true, false}) {
        SCOPED_TRACE(from_db ? "the database's key" : "the user's key");
        use_key("sq",
                from_db ? std::vector<std::string>{"k"} : std::vector<std::string>{"k", "i", "u"},
                from_db);
        for (std::int32_t row = 1; row <= grid_->row_count(); ++row) {
            const std::string where = gen_where(src(), row);
            grid_->set_cell(row, 4, std::string(grid_->cell(row, 4)) + (from_db ? "x" : "y"));
            std::string count;
            EXPECT_TRUE(apply(gen_update(src(), row, {4}, where, count), "update", count)) << where;
            EXPECT_EQ(status_.text(), "Row updated OK") << where;
        }
    }
    const std::string cs = native_connection();
    // An empty cell is left to the database.
    EXPECT_EQ(native_query(cs, sqlite_class_rows_shown("sq_copy", "1")),
              replace_all(sqlite_class_rows_held(""), "'12x'|''|text", "'12x'|NULL|null"));
    EXPECT_EQ(native_query(cs, sqlite_class_rows_shown("sq", "1")), sqlite_class_rows_held("xy"));
}

TEST_F(grid_edits, a_key_that_is_not_unique_changes_nothing) {
    fetch("select grp, name from nokey order by name");
    use_key("nokey", {"grp"}, false);
    for (bool check : {false, true}) {
        edit_check_unique = check;
        std::string count;
        grid_->set_cell(1, 2, "z");
        const std::string sql = gen_update(src(), 1, {2}, gen_where(src(), 1), count);
        bool bypassed = false;
        EXPECT_FALSE(apply(sql, "update", count, &bypassed)) << check;
        EXPECT_TRUE(bypassed);
        EXPECT_EQ(host_.messages().back(),
                  "Error: this will change 2 rows. Your key is not unique. Change aborted.");
        EXPECT_EQ(select_rows("select name from nokey where grp = 1 order by name"),
                  (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
    }
}

// The user began a transaction with a BEGIN of their own in the SQL window,
// then edits a row by a key they named, which the edit runs inside a
// transaction of its own: the session's rows so far are committed as it
// begins, the edit is made, and the user's COMMIT ends the rest. SQLite's
// driver had sent a BEGIN of its own inside the user's, and the edit
// failed.
TEST_F(grid_edits, an_edit_inside_the_users_own_transaction_is_made) {
    const std::string cs = pg      ? pg_connection_string()
                           : maria ? mariadb_connection_string()
                                   : "Driver=SQLite3;Database=" + dir_.file("test1.db");
    EXPECT_TRUE(user_call(maria ? "start transaction" : "begin").ok);
    EXPECT_TRUE(user_call("insert into ed values (8, 'own', 'mine', null)").ok);
    fetch("select id, code, name from ed order by id");
    use_key("ed", {"id"}, false);
    grid_->set_cell(2, 3, "seven");
    std::string count;
    const std::string sql = gen_update(src(), 2, {3}, gen_where(src(), 2), count);
    EXPECT_TRUE(apply(sql, "update", count));
    EXPECT_EQ(status_.text(), "Row updated OK");
    EXPECT_TRUE(user_call("commit").ok);
    EXPECT_EQ(native_query(cs, "select id, name from ed order by id"), "5|NULL\n6|seven\n8|mine\n");
}

TEST_F(grid_edits, a_value_the_database_refuses_is_reported_and_not_made) {
    fetch("select id, name from ed order by id");
    use_key("ed", {"id"}, true);
    host_.answers.push_back(msg_answer::ok);  // correct the data
    std::string count;
    const std::string where = gen_where(src(), 1);
    grid_->set_cell(1, 1, "6");  // a duplicate key
    const std::string sql = gen_update(src(), 1, {1}, where, count);
    bool bypassed = false;
    EXPECT_FALSE(apply(sql, "update", count, &bypassed));
    EXPECT_FALSE(bypassed);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back().rfind("Error updating row\r\n", 0), 0u);
    EXPECT_EQ(select_rows("select count(*) from ed where id = 5"),
              (std::vector<std::vector<std::string>>{{"1"}}));
    // Deleting by the key, and an insert with a NULL cell.
    EXPECT_TRUE(apply(gen_delete(src(), gen_where(src(), 2), count), "delete", count));
    EXPECT_EQ(status_.text(), "Row deleted OK");
    EXPECT_TRUE(apply("INSERT INTO ed(id, name) VALUES (9, Null)", "insert", ""));
    EXPECT_EQ(select_rows("select id from ed order by id"),
              (std::vector<std::vector<std::string>>{{"5"}, {"9"}}));
}

// Columns named by reserved words: the table's key found for a name without
// its schema, and the change statement quoting every name.
TEST_F(grid_edits, a_row_of_a_table_whose_columns_are_reserved_words_is_updated) {
    run("drop table if exists rw");
    run("create table rw(" + q("user") + " integer primary key, " + q("select") + " varchar(10), " +
        q("order") + " integer)");
    run("insert into rw values (1, 'a', 2)");
    fetch("select * from rw");
    const std::vector<std::string> key = find_table_key(1, {"", "", "rw"}).cols;
    ASSERT_EQ(key, std::vector<std::string>{"user"});
    use_key("rw", key, true);
    grid_->set_cell(1, 2, "b");
    grid_->set_cell(1, 3, "3");
    std::string count;
    const std::string sql = gen_update(src(), 1, {2, 3}, gen_where(src(), 1), count);
    EXPECT_TRUE(apply(sql, "update", count)) << sql;
    EXPECT_EQ(
        select_rows("select " + q("user") + ", " + q("select") + ", " + q("order") + " from rw"),
        (std::vector<std::vector<std::string>>{{"1", "b", "3"}}));
}

}  // namespace
}  // namespace vyx::test
