// A MariaDB session whose sql_mode is lenient (no STRICT_* mode) stores a
// value its column cannot take clipped, zeroed or set to the column's
// limit, with only a warning. Grid edits (edit mode's UPDATE and INSERT)
// and the row editor's INSERT and UPDATE (run at once or from its Preview
// SQL window) refuse such a value with the
// server's own error: the user is told the row was not changed, the
// mariadb client finds nothing written, and the session keeps its own mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "datawin/apply_changes.h"
#include "datawin/grid_changes.h"
#include "datawin/preview_sql_window.h"
#include "datawin/row_columns.h"
#include "datawin/row_stmts.h"
#include "exec/do_sql.h"
#include "odbc/result_buffers.h"
#include "support/clipped_values.h"
#include "support/native_client.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

class lenient_session_edits : public data_window_db,
                              public ::testing::WithParamInterface<clipped_value> {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!maria) GTEST_SKIP() << "a lenient sql_mode is MariaDB's";
        run("drop table if exists lx");
        run(std::string("create table lx (id int primary key, c ") + GetParam().type + ")");
        run("insert into lx values (1, null)");
        run("set session sql_mode = ''");
        grid_ = std::make_unique<platform::grid_model>();
        sql_call c = new_sql_call(1, "select id, c from lx", "Y", max_rows, fetch_rows);
        c.grid = grid_.get();
        do_sql(c);
        ASSERT_TRUE(c.ok) << c.msg;
        cols_ = c.columns;
        key_.dbnum = 1;
        key_.upd_table = {"", "", "lx"};
        key_.key_is_db = true;
        key_.key_count = 1;
        key_.key_col_names[1] = "id";
        std::string missing;
        ASSERT_TRUE(find_key_columns(key_, *grid_, missing)) << missing;
    }
    void TearDown() override {
        if (maria && conn_in_use(1)) {
            // Nothing was written, and the session has its own mode still.
            EXPECT_EQ(native_query(native_connection(), "select id, c is null from lx"), "1|1\n");
            EXPECT_EQ(select_rows("select concat('mode=', @@session.sql_mode)"),
                      (std::vector<std::vector<std::string>>{{"mode="}}));
        }
        data_window_db::TearDown();
    }
    edit_source src() const { return {key_, *grid_, cols_}; }
    // The grid edit's statement applied as the window applies it; the
    // message the user was shown ("" for none).
    bool apply(const std::string& sql, const std::string& type, const std::string& count_sql,
               std::string& told) {
        change_request r;
        r.dbnum = 1;
        r.sql = sql;
        r.updtype = type;
        r.count_sql = count_sql;
        r.key_is_db = true;
        r.status = &status_;
        const std::size_t before = host_.messages().size();
        const bool ok = apply_changes(r);
        told = host_.messages().size() > before ? host_.messages().back() : "";
        return ok;
    }
    // The row editor's items of grid row 1 in the mode.
    std::vector<row_item> row_items(row_mode mode) {
        std::vector<row_column> columns;
        for (std::int32_t g = 1; g <= grid_->col_count(); ++g) {
            const auto& gc = grid_->column(g);
            columns.push_back(describe_row_column(1, conns[1].profile_group, "lx", g, gc.caption,
                                                  gc.key, cols_, gc.caption));
        }
        ctx_.dbnum = 1;
        ctx_.table = {"", "", "lx"};
        row_snapshot s = load_row_items(1, *grid_, 1, columns, mode, ctx_);
        set_default_ticks(s.items, mode, true);
        return s.items;
    }
    // The row editor's INSERT of a row id with the typed value.
    void build_insert(const std::string& id, row_statement& st) {
        std::vector<row_item> items = row_items(row_mode::insert_dup);
        ASSERT_EQ(items.size(), 2u);
        items[0].value = id;
        items[1].value = GetParam().clipped;
        std::string err;
        ASSERT_TRUE(build_row_insert(ctx_, items, st, err)) << err;
    }
    void expect_refused(const std::string& told, const std::string& head) {
        EXPECT_EQ(told.rfind(head, 0), 0u) << told;
        EXPECT_NE(told.find(GetParam().error), std::string::npos) << told;
    }

    std::unique_ptr<platform::grid_model> grid_;
    std::vector<result_col> cols_;
    edit_key key_;
    row_context ctx_;
};

TEST_P(lenient_session_edits, an_edit_mode_update_is_refused) {
    const std::string where = gen_where(src(), 1);
    grid_->set_cell(1, 2, GetParam().clipped);
    grid_->set_cell_null(1, 2, false);
    std::string count, told;
    host_.answers.push_back(msg_answer::ok);  // correct the data
    EXPECT_FALSE(apply(gen_update(src(), 1, {2}, where, count), "update", count, told));
    expect_refused(told, "Error updating row\r\n");
}

TEST_P(lenient_session_edits, an_edit_mode_insert_is_refused) {
    const std::int32_t r = grid_->add_row();
    grid_->set_cell(r, 1, "2");
    grid_->set_cell(r, 2, GetParam().clipped);
    std::string told;
    EXPECT_FALSE(apply(gen_insert(src(), r), "insert", "", told));
    expect_refused(told, "Error inserting row\r\n");
}

// A command that inserts many rows (a paste, Apply new rows) runs their
// statements ahead in batches; each row is still refused.
TEST_P(lenient_session_edits, rows_inserted_together_are_refused) {
    std::vector<std::int32_t> rows;
    for (int id : {5, 6}) {
        rows.push_back(grid_->add_row());
        grid_->set_cell(rows.back(), 1, std::to_string(id));
        grid_->set_cell(rows.back(), 2, GetParam().clipped);
    }
    const auto request = [&](std::size_t k) {
        change_request r;
        r.dbnum = 1;
        r.sql = gen_insert(src(), rows[k]);
        r.updtype = "insert";
        r.key_is_db = true;
        r.status = &status_;
        return r;
    };
    changes_ahead ahead(2, request);
    for (std::size_t k = 0; k < 2; ++k) {
        change_request r = request(k);
        r.ahead = ahead.before(k);
        const std::size_t before = host_.messages().size();
        EXPECT_FALSE(apply_changes(r)) << r.sql;
        ASSERT_GT(host_.messages().size(), before);
        expect_refused(host_.messages().back(), "Error inserting row\r\n");
    }
}

TEST_P(lenient_session_edits, a_row_details_insert_is_refused) {
    row_statement st;
    ASSERT_NO_FATAL_FAILURE(build_insert("3", st));
    const row_run_result r = run_row_statement(1, st, row_mode::insert_dup, &status_, {});
    EXPECT_FALSE(r.ok) << st.sql;
    EXPECT_NE(r.msg.find(GetParam().error), std::string::npos) << r.msg;
}

TEST_P(lenient_session_edits, a_row_details_update_is_refused) {
    std::vector<row_item> items = row_items(row_mode::update);
    ASSERT_EQ(items.size(), 2u);
    items[0].tick = true;
    items[1].tick = false;
    items[1].value = GetParam().clipped;
    items[1].upd = true;
    row_statement st;
    std::string err;
    ASSERT_TRUE(build_row_update(ctx_, items, st, err)) << err;
    const row_run_result r = run_row_statement(1, st, row_mode::update, &status_, {});
    EXPECT_FALSE(r.ok) << st.sql;
    EXPECT_NE(r.msg.find(GetParam().error), std::string::npos) << r.msg;
}

TEST_P(lenient_session_edits, a_row_details_insert_run_from_its_preview_is_refused) {
    row_statement st;
    ASSERT_NO_FATAL_FAILURE(build_insert("4", st));
    bool ran_ok = false;
    preview_sql_window preview(1, "lx", st, [&ran_ok] { ran_ok = true; });
    preview.menrun();
    EXPECT_FALSE(ran_ok);
    EXPECT_NE(preview.status_text().find(GetParam().error), std::string::npos)
        << preview.status_text();
}

INSTANTIATE_TEST_SUITE_P(types, lenient_session_edits, ::testing::ValuesIn(clipped_values),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vyx::test
