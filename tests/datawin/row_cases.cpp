// The row editor's statements: one row of a fetched result turned into an
// UPDATE, DELETE or INSERT and run, on SQLite and PostgreSQL alike.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "datawin/row_stmts.h"
#include "exec/history_file.h"
#include "exec/parm_lists.h"
#include "odbc/result_buffers.h"
#include "platform/grid_model.h"
#include "support/native_client.h"
#include "support/test_env.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

class row_statements : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char* t : {"rw", "rwdup", "rwnew", "rwfile"})
            run(std::string("drop table if exists ") + t);
        run("create table rw(id integer primary key, name varchar(10), amount numeric(10,2))");
        run("insert into rw values (1, 'Smith', 1.50)");
        run("insert into rw values (2, 'Jones', null)");
        run("create table rwdup(grp integer, name varchar(10))");
        run("insert into rwdup values (1, 'a')");
        run("insert into rwdup values (1, 'a')");
        run(pg ? "create table rwnew(id serial primary key, n integer, d date, b boolean, "
                 "t varchar(10) default 'abc')"
               : "create table rwnew(id integer primary key, n integer, d date, b bit, "
                 "t varchar(10) default 'abc')");
        run(pg ? "create table rwfile(id integer primary key, body text)"
               : "create table rwfile(id integer primary key, body text)");
        run("insert into rwfile values (1, 'old')");
    }
    // The rows of a query as the Data Display window fetches them, and the
    // row editor's columns of the table.
    void fetch(const std::string& sql, const std::string& table) {
        grid_ = std::make_unique<platform::grid_model>();
        sql_call c = new_sql_call(1, sql, "Y", max_rows, fetch_rows);
        c.grid = grid_.get();
        do_sql(c);
        ASSERT_TRUE(c.ok) << c.msg;
        const std::vector<result_col> cols = c.columns;
        columns_.clear();
        for (std::int32_t g = 1; g <= grid_->col_count(); ++g) {
            const auto& gc = grid_->column(g);
            columns_.push_back(describe_row_column(1, conns[1].profile_group, table, g, gc.caption,
                                                   gc.key, cols, gc.caption));
        }
        ctx_ = row_context{};
        ctx_.dbnum = 1;
        ctx_.table = {"", "", table};
    }
    row_snapshot load(std::int32_t row, row_mode mode) {
        row_snapshot s = load_row_items(1, *grid_, row, columns_, mode, ctx_);
        set_default_ticks(s.items, mode, true);
        return s;
    }
    row_item& item(row_snapshot& s, const std::string& caption) {
        for (row_item& i : s.items)
            if (i.col.caption == caption) return i;
        ADD_FAILURE() << caption;
        return s.items.front();
    }
    std::string value_of(const std::string& sql) {
        auto rows = select_rows(sql);
        return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
    }
    std::unique_ptr<platform::grid_model> grid_;
    std::vector<row_column> columns_;
    row_context ctx_;
};

TEST_F(row_statements, update_addresses_the_row_as_loaded_and_quotes_the_value) {
    fetch("select id, name, amount from rw order by id", "rw");
    row_snapshot s = load(1, row_mode::update);
    item(s, "id").tick = true;
    item(s, "name").value = "O'Brien";
    item(s, "name").upd = true;
    // The window's grid changes under the row editor (a sort, a refresh):
    // the statement still addresses the row that was loaded.
    grid_->sort_by_column(1, 2);
    grid_->set_cell(1, 1, "2");
    row_statement st;
    std::string err;
    ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
    EXPECT_EQ(st.sql, "Update rw Set name='O''Brien' where id=1");
    EXPECT_EQ(row_count_check(ctx_, s.items, &status_, {}),
              "1 row will be affected by this statement");
    row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
    EXPECT_TRUE(r.ok) << r.msg;
    EXPECT_EQ(value_of("select name from rw where id = 1"), "O'Brien");
    EXPECT_EQ(value_of("select name from rw where id = 2"), "Jones");

    // A NULL as loaded is a condition "is Null"; a row gone changes nothing.
    fetch("select id, name, amount from rw order by id", "rw");
    row_snapshot two = load(2, row_mode::update);
    item(two, "amount").tick = true;
    item(two, "id").tick = true;
    item(two, "name").upd = true;
    ASSERT_TRUE(build_row_update(ctx_, two.items, st, err));
    EXPECT_EQ(st.sql, "Update rw Set name='Jones' where id=2 AND amount is Null");
    run("delete from rw where id = 2");
    EXPECT_EQ(row_count_check(ctx_, two.items, &status_, {}),
              "0 rows will be affected by this statement");
    r = run_row_statement(1, st, row_mode::update, &status_, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.msg,
              "Warning - row could not be updated as could not be found. No row was changed.");
}

// The row editor's statements go to the SQL history while its option
// ("Row Update") says so, labelled as its own; they were recorded whatever
// the option said.
TEST_F(row_statements, row_updates_go_to_the_history_as_their_option_says) {
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded);
        hist_from_row_update = recorded;
        row_statement st;
        st.sql = std::string("Update rw Set name='") + (recorded ? "On" : "Off") + "' where id=1";
        const row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
        EXPECT_TRUE(r.ok) << r.msg;
    }
    hist_from_row_update = false;
    platform::grid_model history;
    history_read_grid(hist_file, history);
    ASSERT_EQ(history.row_count(), 1);
    EXPECT_EQ(history.cell(1, 3), "Update rw Set name='On' where id=1");
    EXPECT_EQ(history.cell(1, 13), "Row Update");
}

TEST_F(row_statements, an_update_to_the_values_the_row_holds_finds_its_row) {
    fetch("select id, name, amount from rw order by id", "rw");
    row_snapshot s = load(1, row_mode::update);
    item(s, "id").tick = true;
    item(s, "name").upd = true;  // "Smith", as it is
    row_statement st;
    std::string err;
    ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
    row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
    EXPECT_TRUE(r.ok) << r.msg;
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(value_of("select name from rw where id = 1"), "Smith");
}

TEST_F(row_statements, a_change_that_hits_more_than_one_row_is_undone) {
    fetch("select grp, name from rwdup", "rwdup");
    for (row_mode mode : {row_mode::update, row_mode::del}) {
        row_snapshot s = load(1, mode);
        item(s, "grp").tick = true;
        item(s, "name").value = "z";
        item(s, "name").upd = true;
        row_statement st;
        std::string err;
        ASSERT_TRUE(mode == row_mode::update ? build_row_update(ctx_, s.items, st, err)
                                             : build_row_delete(ctx_, s.items, st, err));
        row_run_result r = run_row_statement(1, st, mode, &status_, {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.msg, "Error: this will change 2 rows. Your key is not unique. Change aborted.");
        EXPECT_EQ(value_of("select count(*) from rwdup where name = 'a'"), "2");
    }
}

// Rows found by floating-point values that differ only past the digits
// the grid shows (15 for a double, 7 for a single): each update and delete
// reaches its own row, and a copy of a row holds its values. SQLite's
// driver hands over 15 digits of a REAL, which the rows "a" and "b" share:
// the grid holds every digit.
TEST_F(row_statements, rows_found_by_floating_point_values_are_their_own) {
    make_floating_point_rows("rwf");
    fetch("select s, d, name from rwf order by name", "rwf");
    row_statement st;
    std::string err;
    for (std::int32_t row = 1; row <= 4; ++row) {
        row_snapshot s = load(row, row_mode::update);
        item(s, "s").tick = true;
        item(s, "d").tick = true;
        item(s, "name").value += "x";
        item(s, "name").upd = true;
        ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
        const row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
        EXPECT_TRUE(r.ok) << st.sql << ": " << r.msg;
    }
    row_snapshot copy = load(3, row_mode::insert_dup);
    item(copy, "name").value = "e";
    ASSERT_TRUE(build_row_insert(ctx_, copy.items, st, err)) << err;
    EXPECT_TRUE(run_row_statement(1, st, row_mode::insert_dup, &status_, {}).ok) << st.sql;
    row_snapshot gone = load(2, row_mode::del);
    item(gone, "s").tick = true;
    item(gone, "d").tick = true;
    ASSERT_TRUE(build_row_delete(ctx_, gone.items, st, err)) << err;
    EXPECT_TRUE(run_row_statement(1, st, row_mode::del, &status_, {}).ok) << st.sql;
    const std::string cs = native_connection();
    EXPECT_EQ(native_query(cs,
                           "select name from rwf where s = (select s from rwf where name "
                           "= 'cx') and d = (select d from rwf where name = 'cx') order "
                           "by name"),
              "cx\ne\n");
    EXPECT_EQ(native_query(cs, "select name from rwf order by name"), "ax\ncx\ndx\ne\n");
}

// SQLite keeps a text in an INTEGER column, and a column of no declared
// type takes what it is given (a text, a blob, an integer, a REAL); a table
// WITHOUT ROWID keyed by a REAL, two of whose keys share the 15 digits the
// driver gives. Each row is found by those values, and a copy of it holds
// them, class and all, as sqlite3 reads them back.
TEST_F(row_statements, sqlite_texts_in_typed_and_untyped_columns_are_found_and_copied) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    make_sqlite_class_rows("sq");
    fetch("select k, i, u, name from sq order by k", "sq");
    row_statement st;
    std::string err;
    for (std::int32_t row = 1; row <= grid_->row_count(); ++row) {
        row_snapshot s = load(row, row_mode::update);
        for (const char* c : {"k", "i", "u"}) item(s, c).tick = true;
        item(s, "name").value += "x";
        item(s, "name").upd = true;
        ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
        const row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
        EXPECT_TRUE(r.ok) << st.sql << ": " << r.msg;
        row_snapshot copy = load(row, row_mode::insert_dup);
        item(copy, "k").value = std::to_string(10 + row);
        ASSERT_TRUE(build_row_insert(ctx_, copy.items, st, err)) << err;
        EXPECT_TRUE(run_row_statement(1, st, row_mode::insert_dup, &status_, {}).ok) << st.sql;
    }
    const std::string cs = native_connection();
    EXPECT_EQ(native_query(cs, sqlite_class_rows_shown("sq", "k < 10")),
              sqlite_class_rows_held("x"));
    EXPECT_EQ(native_query(cs, sqlite_class_rows_shown("sq", "k > 10", false)),
              sqlite_class_rows_held("", false));
}

// Texts typed in Row Details into a SQLite column of no declared type or
// of BLOB affinity (typed_value_cases): each row updated with its case's
// text, each new row inserted; sqlite3 reads back each value's class.
TEST_F(row_statements, a_value_typed_into_a_sqlite_column_without_affinity_keeps_its_class) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    const std::vector<typed_value_case>& cases = typed_value_cases();
    for (const std::string declared : {"", "BLOB"}) {
        SCOPED_TRACE(declared.empty() ? "no declared type" : declared);
        make_typed_value_rows(declared);
        fetch("select id, c from tv order by id", "tv");
        row_statement st;
        std::string err;
        for (std::int32_t row = 1; row <= grid_->row_count(); ++row) {
            row_snapshot s = load(row, row_mode::update);
            item(s, "id").tick = true;
            item(s, "c").value = cases[std::stoul(std::string(grid_->cell(row, 1))) - 1].typed;
            item(s, "c").upd = true;
            ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
            EXPECT_TRUE(run_row_statement(1, st, row_mode::update, &status_, {}).ok) << st.sql;
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].declared != declared || cases[i].old) continue;
            row_snapshot s = load(1, row_mode::insert_new);
            item(s, "id").value = std::to_string(i + 1);
            item(s, "c").value = cases[i].typed;
            for (row_item& it : s.items) it.tick = true;
            ASSERT_TRUE(build_row_insert(ctx_, s.items, st, err)) << err;
            EXPECT_TRUE(run_row_statement(1, st, row_mode::insert_new, &status_, {}).ok) << st.sql;
        }
        EXPECT_EQ(
            native_query(native_connection(), "select id, typeof(c), quote(c) from tv order by id"),
            typed_value_rows_held(declared));
    }
}

// SQLite keeps a value of any class in a column declared BLOB, BOOLEAN,
// DATE, DATETIME, NUMERIC, DECIMAL or INTEGER, a text or a blob in one
// declared REAL and a blob in one declared TEXT or CHAR (make_sqlite_affinity_rows).
// Each row is written back in Row Details with every such value as loaded,
// found by all of them as its key, and copied as a new row: sqlite3 reads
// back every value of its class, only the names changed.
TEST_F(row_statements, sqlite_values_of_another_class_than_their_column_are_kept) {
    if (pg || maria) GTEST_SKIP() << "SQLite's own typing";
    make_sqlite_affinity_rows();
    const std::string cs = native_connection();
    const std::string before = native_query(cs, sqlite_affinity_rows_shown("id < 100"));
    fetch("select * from af order by id", "af");
    row_statement st;
    std::string err;
    std::string names;
    for (std::int32_t row = 1; row <= grid_->row_count(); ++row) {
        row_snapshot s = load(row, row_mode::update);
        for (const std::string& c : sqlite_affinity_columns()) {
            item(s, c).tick = true;
            item(s, c).upd = true;
        }
        item(s, "name").value += "x";
        item(s, "name").upd = true;
        names += item(s, "name").value + "\n";
        ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
        const row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
        EXPECT_TRUE(r.ok) << st.sql << ": " << r.msg;
        row_snapshot copy = load(row, row_mode::insert_dup);
        item(copy, "id").value = std::to_string(100 + row);
        ASSERT_TRUE(build_row_insert(ctx_, copy.items, st, err)) << err;
        EXPECT_TRUE(run_row_statement(1, st, row_mode::insert_dup, &status_, {}).ok) << st.sql;
    }
    EXPECT_EQ(native_query(cs, "select name from af where id < 100 order by id"), names);
    EXPECT_EQ(native_query(cs, sqlite_affinity_rows_shown("id < 100")), before);
    EXPECT_EQ(native_query(cs, sqlite_affinity_rows_shown("id > 100")), before);
}

TEST_F(row_statements, bad_requests_say_what_is_missing_and_build_nothing) {
    fetch("select id, name, amount from rw order by id", "rw");
    row_snapshot s = load(1, row_mode::update);
    row_statement st;
    std::string err;
    EXPECT_FALSE(build_row_update(ctx_, s.items, st, err));
    EXPECT_EQ(err, "You must specify at least one row to update");
    item(s, "name").upd = true;
    EXPECT_FALSE(build_row_update(ctx_, s.items, st, err));
    EXPECT_EQ(err, "You must specify at least one Where column");
    EXPECT_FALSE(build_row_delete(ctx_, s.items, st, err));
    EXPECT_EQ(err, "You must specify at least one Where column");
    for (row_item& i : s.items) i.tick = false;
    EXPECT_FALSE(build_row_insert(ctx_, s.items, st, err));
    EXPECT_EQ(err, "You must specify at least one column to insert");
    EXPECT_TRUE(st.sql.empty());

    // A value the driver refuses: the error comes back, the row stays.
    row_snapshot d = load(1, row_mode::insert_dup);
    item(d, "name").value = "far too long for ten";
    EXPECT_EQ(value_warning(item(d, "name"), item(d, "name").value, false),
              ". Warning: value is too long.");
    EXPECT_EQ(value_warning(item(d, "amount"), "abc", false), ". Warning: value is not numeric");
    item(d, "amount").value = "abc";
    ASSERT_TRUE(build_row_insert(ctx_, d.items, st, err));
    row_run_result r = run_row_statement(1, st, row_mode::insert_dup, &status_, {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.msg.empty());
    EXPECT_EQ(value_of("select count(*) from rw"), "2");
}

TEST_F(row_statements, a_binary_value_shown_cut_is_inserted_whole) {
    const std::string hex = counting_bytes_hex(200);
    const std::string literal = binary_literal_of(hex, pg);
    run("drop table if exists rwblob");
    run(std::string("create table rwblob(id integer primary key, b ") + (pg ? "bytea" : "blob") +
        ")");
    run("insert into rwblob values (1, " + literal + ")");
    const int saved_display = bin_display;
    const std::int32_t saved_limit = col_len_limit;
    bin_display = 2;
    col_len_limit = 1000;
    fetch("select id, b from rwblob", "rwblob");
    bin_display = saved_display;
    col_len_limit = saved_limit;
    ASSERT_EQ(grid_->cell(1, 2), "0x" + hex.substr(0, 100));
    row_snapshot d = load(1, row_mode::insert_dup);
    item(d, "id").value = "2";
    row_statement st;
    std::string err;
    ASSERT_TRUE(build_row_insert(ctx_, d.items, st, err)) << err;
    row_run_result r = run_row_statement(1, st, row_mode::insert_dup, &status_, {});
    ASSERT_TRUE(r.ok) << r.msg;
    EXPECT_EQ(value_of("select count(*) from rwblob where b = " + literal), "2");
    run("drop table rwblob");
}

TEST_F(row_statements, a_new_row_starts_with_the_defaults_and_is_inserted) {
    fetch("select id, n, d, b, t from rwnew", "rwnew");
    row_snapshot s = load(0, row_mode::insert_new);
    EXPECT_EQ(item(s, "n").value, "0");
    EXPECT_EQ(item(s, "t").value, "abc");
    // MariaDB's BIT is a bit string, shown as its digits.
    EXPECT_EQ(item(s, "b").value, maria ? "0" : "FALSE");
    EXPECT_FALSE(item(s, "d").value.empty());
    if (pg) {
        EXPECT_EQ(item(s, "id").value, auto_value_text);
        EXPECT_FALSE(item(s, "id").tick);
    } else {
        item(s, "id").value = "7";
    }
    row_statement st;
    std::string err;
    ASSERT_TRUE(build_row_insert(ctx_, s.items, st, err)) << err;
    row_run_result r = run_row_statement(1, st, row_mode::insert_new, &status_, {});
    ASSERT_TRUE(r.ok) << r.msg << "\n" << st.sql;
    EXPECT_EQ(value_of("select t from rwnew"), "abc");
    EXPECT_EQ(value_of("select count(*) from rwnew where n = 0"), "1");
}

TEST_F(row_statements, a_value_from_a_file_is_sent_as_the_file) {
    // A path holding "," and "=" still reads back from its parameter line
    // (a folder of this process's own: the programs of each DBMS run side
    // by side).
    const std::string dir =
        std::filesystem::temp_directory_path() / ("vyx row,a=b " + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/value.txt";
    std::ofstream(path, std::ios::binary) << "from the file, with = and 'quotes'";
    fetch("select id, body from rwfile", "rwfile");
    row_snapshot s = load(1, row_mode::update);
    item(s, "id").tick = true;
    item(s, "body").file = path;
    item(s, "body").value = "<vyxfile>" + path;
    item(s, "body").upd = true;
    row_statement st;
    std::string err;
    ASSERT_TRUE(build_row_update(ctx_, s.items, st, err));
    EXPECT_EQ(st.sql, "Update rwfile Set body=? where id=1");
    ASSERT_EQ(st.files.size(), 1U);
    const std::string line = st.files[0].line;
    EXPECT_EQ(st.parms_lines, line + "\r\n");
    // The directive's pairs are cut at ",": the path's own "," and "=" are
    // escaped.
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 2) << line;
    const std::string written = line.substr(line.find(",value=") + 7);
    EXPECT_EQ(decode_parms_value(written), "<vyxfile>" + path);
    row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
    EXPECT_TRUE(r.ok) << r.msg;
    EXPECT_EQ(value_of("select body from rwfile"), "from the file, with = and 'quotes'");

    EXPECT_EQ(value_file_problem(dir + "/missing.txt"),
              "File " + dir + "/missing.txt does not exist");
    EXPECT_EQ(value_file_problem(dir), "File " + dir + " is not a regular file");
    std::filesystem::remove_all(dir);
}

}  // namespace

TEST(row_values, show_quotes_forms_paste_and_row_numbers) {
    row_item date;
    date.col.sql_type = 9;
    row_item bit;
    bit.col.sql_type = -7;
    row_item text;
    text.col.sql_type = 12;
    text.col.type_class = 'C';
    text.col.length = 10;
    row_context ctx;
    EXPECT_EQ(quote_value(ctx, bit, "True"), "1");
    EXPECT_EQ(unquote_value(ctx, bit, "1"), "TRUE");
    EXPECT_EQ(quote_value(ctx, text, "O'Brien"), "'O''Brien'");
    EXPECT_EQ(unquote_value(ctx, text, "'O''Brien'"), "O'Brien");
    EXPECT_EQ(quote_value(ctx, text, "(blank)"), "''");
    EXPECT_EQ(unquote_value(ctx, date, "'2024-03-01'"), "2024-03-01");
    EXPECT_EQ(value_warning(text, "'abcdefghij'", true), "");
    EXPECT_EQ(value_warning(text, "abcdefghijk", false), ". Warning: value is too long.");
    EXPECT_EQ(split_paste_values("a\tb\tc\r\n"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(split_paste_values("x\r\ny\r\nz"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(split_paste_values(""), (std::vector<std::string>{""}));
    for (const char* bad : {"0", "abc", "11", "-1", "1e99"})
        EXPECT_EQ(parse_row_number(bad, 10), 0);
    EXPECT_EQ(parse_row_number(" 3 ", 10), 3);
    // Catalog defaults as the value they give.
    const std::pair<const char*, const char*> defaults[] = {{"'abc'", "abc"},
                                                            {"'it''s'::text", "it's"},
                                                            {"42", "42"},
                                                            {"NULL", ""},
                                                            {"'a'||'b'", "'a'||'b'"}};
    for (const auto& [def, shown] : defaults) {
        row_column c;
        c.sql_type = 12;
        c.default_value = def;
        EXPECT_EQ(new_row_value(0, c, ctx), shown) << def;
    }
}

TEST(row_values, oracle_rows_take_to_date_and_the_raw_hint) {
    // A connection record of an Oracle database (no server needed).
    conn_info& c = conns[5];
    const conn_info saved = c;
    c.dbms_type = "O";
    c.date_fmt = "yyyy-mm-dd";
    c.time_fmt = "hh:nn:ss";
    row_item raw;
    raw.col.sql_type = -3;
    raw.col.type_text = "RAW(16)";
    row_item lob;
    lob.col.sql_type = -4;
    lob.col.type_text = "BLOB";
    lob.col.type_name = "BLOB";
    row_item ts;
    ts.col.sql_type = 11;
    ts.col.table_col = "SEEN";
    ts.col.type_text = "TIMESTAMP";
    const std::string hint = "Enter a string value or binary value in form 0x303132";
    struct entry_case {
        int dbnum;
        row_item* item;
        row_mode mode;
        bool load_file, select_date;
        std::string hint;
    };
    const entry_case cases[] = {
        {5, &raw, row_mode::update, false, false, hint},
        {5, &raw, row_mode::insert_new, false, false, hint},
        {5, &raw, row_mode::display, false, false, ""},
        {0, &raw, row_mode::update, false, false, ""},  // not Oracle
        {5, &lob, row_mode::update, true, false, ""},
        {5, &lob, row_mode::del, false, false, ""},
        {5, &ts, row_mode::insert_dup, false, true, ""},
    };
    for (const entry_case& k : cases) {
        const row_entry_rules r = row_entry(k.dbnum, *k.item, k.mode);
        EXPECT_EQ(r.load_file, k.load_file) << k.item->col.type_text;
        EXPECT_EQ(r.select_date, k.select_date) << k.item->col.type_text;
        EXPECT_EQ(r.hint, k.hint) << k.item->col.type_text << static_cast<int>(k.mode);
    }
    EXPECT_EQ(row_entry(5, ts, row_mode::update).date_caption, "Sel Timestamp");

    // "Add to_date": the typed and the fetched timestamp go into TO_DATE.
    row_context ctx;
    ctx.dbnum = 5;
    ctx.table = {"", "", "T"};
    ctx.to_date = true;
    ts.value = "2024-03-01 10:00:00";
    ts.fetched = "2024-02-01 09:00:00";
    ts.tick = true;
    ts.upd = true;
    row_statement st;
    std::string err;
    ASSERT_TRUE(build_row_update(ctx, {ts}, st, err)) << err;
    EXPECT_EQ(st.sql,
              "Update T Set SEEN=TO_DATE('2024-03-01 10:00:00','yyyy-mm-dd hh24:mi:ss') where "
              "SEEN=TO_DATE('2024-02-01 09:00:00','yyyy-mm-dd hh24:mi:ss')");
    // With Show Quotes the box turns the value into TO_DATE and back.
    const std::string quoted = quote_value(ctx, ts, ts.value);
    EXPECT_EQ(quoted, "TO_DATE('2024-03-01 10:00:00','yyyy-mm-dd hh24:mi:ss')");
    EXPECT_EQ(unquote_value(ctx, ts, quoted), ts.value);
    c = saved;
}

}  // namespace vyx::test
