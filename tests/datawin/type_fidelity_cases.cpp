// The row editor of the Data Display window (Row Details) on a table of
// every common type with edge values: a row inserted as a copy of a shown
// row, and a row updated to a shown row's values, are read back by the
// DBMS's own client and compared value by value with the source. Where the
// grid shows a value in another form than the database holds it, the case
// names the columns it leaves out and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/options.h"
#include "core/text_helpers.h"
#include "datawin/apply_changes.h"
#include "datawin/data_display_window.h"
#include "datawin/grid_changes.h"
#include "datawin/row_stmts.h"
#include "exec/do_sql.h"
#include "exec/exec_hooks.h"
#include "exec/query_runners.h"
#include "odbc/result_buffers.h"
#include "output/export_options.h"
#include "support/native_client.h"
#include "support/odbc_raw.h"
#include "support/test_env.h"
#include "support/type_tables.h"
#include "window_fixture.h"

namespace vyx::test {
namespace {

// Columns left out on a driver, and why.
struct shown_difference {
    dbms on;
    std::vector<std::string> columns;
    std::string why;
};

// A grid cell keeps a text to the most characters a value keeps (the
// option "Max Length of Text"): a longer text is written cut. A binary
// value whose NUL bytes stand alone (the single byte 00) is shown by the
// smart binary display as characters, its NUL as a blank that the cell's
// trimming cuts: the row editor still writes the bytes.
const std::vector<shown_difference> shown_differences = {
    {dbms::pg, {"tx"}, "long texts cut"},
    {dbms::sqlite, {"t"}, "long texts cut"},
    {dbms::mariadb, {"lt"}, "long texts cut"},
};

class row_editor_fidelity : public data_window_db {
  protected:
    void SetUp() override {
        data_window_db::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const std::string& type = conns[1].dbms_type;
        db_ = type == "P" ? dbms::pg : type == "Y" ? dbms::mariadb : dbms::sqlite;
        conn_ = db_ == dbms::pg        ? pg_connection_string()
                : db_ == dbms::mariadb ? mariadb_connection_string()
                                       : "Driver=SQLite3;Database=" + dir_.file("test1.db");
        table_ = type_table_for(db_);
        raw_connection c(conn_);
        for (const std::string& s : type_table_statements(table_, db_, "tf", true)) c.exec(s);
        for (const std::string& s : type_table_statements(table_, db_, "tf_copy", false)) c.exec(s);
    }

    // The rows of a query as a Data Display window shows them, and the row
    // editor's columns of the table.
    void fetch(const std::string& sql, const std::string& table,
               std::unique_ptr<platform::grid_model>& grid, std::vector<row_column>& columns,
               std::vector<result_col>* result = nullptr) {
        grid = std::make_unique<platform::grid_model>();
        sql_call c = new_sql_call(1, sql, "Y", max_rows, fetch_rows);
        c.grid = grid.get();
        do_sql(c);
        ASSERT_TRUE(c.ok) << c.msg;
        const std::vector<result_col> cols = c.columns;
        if (result) *result = cols;
        columns.clear();
        for (std::int32_t g = 1; g <= grid->col_count(); ++g) {
            const auto& gc = grid->column(g);
            columns.push_back(describe_row_column(1, conns[1].profile_group, table, g, gc.caption,
                                                  gc.key, cols, gc.caption));
        }
    }

    std::string select_all(const std::string& table) const {
        return "select * from " + quoted_name(db_, table) + " order by id";
    }

    std::vector<std::string> skipped() const {
        std::vector<std::string> skip;
        for (const shown_difference& d : shown_differences)
            if (d.on == db_) skip.insert(skip.end(), d.columns.begin(), d.columns.end());
        return skip;
    }
    bool left_out(const std::string& column) const {
        const std::vector<std::string> skip = skipped();
        return std::find(skip.begin(), skip.end(), column) != skip.end();
    }

    // Expects the copy to hold the source's values, but in the cells of
    // masked ("id|column") where the case leaves them out.
    void expect_copy_holds_the_source(const std::vector<std::string>& masked = {}) {
        const std::vector<std::string> skip = skipped();
        std::vector<std::string> copy =
            lines_of(native_query(conn_, shown_values_query(table_, db_, "tf_copy", skip)));
        std::vector<std::string> source =
            lines_of(native_query(conn_, shown_values_query(table_, db_, "tf", skip)));
        std::vector<std::string> names = {"id"};
        for (const typed_column& col : table_.columns)
            if (!left_out(col.name)) names.push_back(col.name);
        for (std::vector<std::string>* rows : {&copy, &source})
            for (std::string& row : *rows) row = mask(row, names, masked);
        expect_same_values(table_, copy, source, skip);
    }

    // The row's values with the masked cells made "<left out>".
    static std::string mask(const std::string& row, const std::vector<std::string>& names,
                            const std::vector<std::string>& masked) {
        const std::vector<std::string> cells = shown_cells(row);
        std::string out;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const bool hidden =
                c < names.size() &&
                std::find(masked.begin(), masked.end(), cells[0] + "|" + names[c]) != masked.end();
            out += (c ? "|" : "") + (hidden ? std::string("<left out>") : cells[c]);
        }
        return out;
    }

    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
            out.push_back(text.substr(start, at - start));
        if (start < text.size()) out.push_back(text.substr(start));
        return out;
    }

    dbms db_ = dbms::sqlite;
    std::string conn_;
    type_table table_;
    row_context ctx_;
};

// Insert (duplicate) mode: each shown row written into the empty copy.
TEST_F(row_editor_fidelity, a_row_inserted_from_a_shown_row_holds_its_values) {
    std::unique_ptr<platform::grid_model> grid;
    std::vector<row_column> columns;
    fetch(select_all("tf"), "tf", grid, columns);
    ctx_.dbnum = 1;
    ctx_.table = {"", "", "tf_copy"};
    ASSERT_EQ(grid->row_count(), static_cast<std::int32_t>(table_.rows.size()));
    for (std::int32_t row = 1; row <= grid->row_count(); ++row) {
        row_snapshot s = load_row_items(1, *grid, row, columns, row_mode::insert_dup, ctx_);
        set_default_ticks(s.items, row_mode::insert_dup, true);
        for (row_item& item : s.items)
            if (left_out(item.col.caption)) item.tick = false;
        row_statement st;
        std::string err;
        ASSERT_TRUE(build_row_insert(ctx_, s.items, st, err)) << err;
        const row_run_result r = run_row_statement(1, st, row_mode::insert_dup, nullptr, {});
        EXPECT_TRUE(r.ok) << r.msg << "\n" << st.sql.substr(0, 2000);
    }
    expect_copy_holds_the_source();
}

// Update mode: each row of the copy, holding only its key, set to the
// values the source's row shows.
TEST_F(row_editor_fidelity, a_row_updated_to_a_shown_rows_values_holds_them) {
    {
        raw_connection c(conn_);
        for (std::size_t i = 0; i < table_.rows.size(); ++i) {
            const std::string& r = table_.rows[i];
            c.exec("insert into " + quoted_name(db_, "tf_copy") + " (id) values (" +
                   r.substr(0, r.find(',')) + ")");
        }
    }
    std::unique_ptr<platform::grid_model> source, target;
    std::vector<row_column> source_cols, target_cols;
    fetch(select_all("tf"), "tf", source, source_cols);
    fetch(select_all("tf_copy"), "tf_copy", target, target_cols);
    ctx_.dbnum = 1;
    ctx_.table = {"", "", "tf_copy"};
    // The row editor reads a typed NULL or (null) as NULL and (blank) as
    // the empty text: a source text that reads so is not typed.
    std::vector<std::string> masked;
    ASSERT_EQ(target->row_count(), source->row_count());
    for (std::int32_t row = 1; row <= target->row_count(); ++row) {
        row_snapshot s = load_row_items(1, *target, row, target_cols, row_mode::update, ctx_);
        set_default_ticks(s.items, row_mode::update, true);
        bool any = false;
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            row_item& item = s.items[i];
            const auto col = static_cast<std::int32_t>(i + 1);
            // The row is found by its key, as the user ticks it under Where.
            if (item.col.caption == "id") item.tick = true;
            if (item.col.caption == "id" || source->cell_null(row, col) ||
                left_out(item.col.caption))
                continue;
            // The user types the shown value, or loads it whole from the
            // value viewer where the cell shows it cut.
            const std::string_view whole = source->cell_whole_value(row, col);
            item.value = std::string(whole.empty() ? source->cell(row, col) : whole);
            if (is_null_text(item.value) || item.value == "(blank)") {
                masked.push_back(std::string(source->cell(row, 1)) + "|" + item.col.caption);
                continue;
            }
            item.upd = any = true;
        }
        if (!any) continue;
        row_statement st;
        std::string err;
        ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
        const row_run_result r = run_row_statement(1, st, row_mode::update, nullptr, {});
        EXPECT_TRUE(r.ok) << r.msg << "\n" << st.sql.substr(0, 2000);
    }
    expect_copy_holds_the_source(masked);
}

// Every shown value as part of a key: the condition the row editor and
// the grid's edit mode build from it, beside the row's id, finds its row.
TEST_F(row_editor_fidelity, each_shown_value_in_a_key_finds_its_row) {
    std::unique_ptr<platform::grid_model> grid;
    std::vector<row_column> columns;
    std::vector<result_col> cols;
    fetch(select_all("tf"), "tf", grid, columns, &cols);
    ctx_.dbnum = 1;
    ctx_.table = {"", "", "tf"};
    std::vector<std::string> not_found;
    for (std::int32_t row = 1; row <= grid->row_count(); ++row) {
        for (std::size_t i = 1; i < columns.size(); ++i) {
            const std::string& caption = columns[i].caption;
            const auto col = static_cast<std::int32_t>(i + 1);
            if (left_out(caption) || grid->cell_null(row, col)) continue;
            const std::string id(grid->cell(row, 1));
            row_snapshot s = load_row_items(1, *grid, row, columns, row_mode::update, ctx_);
            set_default_ticks(s.items, row_mode::update, true);
            s.items[0].tick = s.items[i].tick = true;
            const std::string told = row_count_check(ctx_, s.items, nullptr, {});
            if (told != "1 row will be affected by this statement")
                not_found.push_back(id + "|" + caption + " (row editor): " + told);
            edit_key key;
            key.dbnum = 1;
            key.upd_table = {"", "", "tf"};
            key.key_count = 2;
            key.key_col_names[1] = "id";
            key.key_col_names[2] = caption;
            std::string missing;
            ASSERT_TRUE(find_key_columns(key, *grid, missing)) << missing;
            const query_answer n =
                disp_colinfo_array(1,
                                   "select count(*) from " + quoted_name(db_, "tf") + " where " +
                                       gen_where({key, *grid, cols}, row),
                                   nullptr, {}, true);
            if (!n.has_first() || n.cell(1, 1) != "1")
                not_found.push_back(id + "|" + caption +
                                    " (edit mode): " + (n.has_first() ? n.cell(1, 1) : n.error));
        }
    }
    EXPECT_EQ(not_found, std::vector<std::string>{});
}

// A copy of the table: each value of its first row set to NULL through
// the row editor, one statement a value, and its second row deleted, found
// by all its values as a row of a table without a key is. The client sees
// the first row as the all-NULL row, the second gone and the rest as they
// were.
TEST_F(row_editor_fidelity, values_set_to_null_and_a_row_deleted_change_that_alone) {
    native_query(conn_, "insert into " + quoted_name(db_, "tf_copy") + " select * from " +
                            quoted_name(db_, "tf"));
    std::unique_ptr<platform::grid_model> grid;
    std::vector<row_column> columns;
    fetch(select_all("tf_copy"), "tf_copy", grid, columns);
    ctx_.dbnum = 1;
    ctx_.table = {"", "", "tf_copy"};
    row_statement st;
    std::string err;
    for (std::size_t i = 1; i < columns.size(); ++i) {
        if (left_out(columns[i].caption) || grid->cell_null(1, columns[i].grid_col)) continue;
        row_snapshot s = load_row_items(1, *grid, 1, columns, row_mode::update, ctx_);
        set_default_ticks(s.items, row_mode::update, true);
        s.items[0].tick = true;
        s.items[i].value = "NULL";
        s.items[i].upd = true;
        ASSERT_TRUE(build_row_update(ctx_, s.items, st, err)) << err;
        const row_run_result r = run_row_statement(1, st, row_mode::update, nullptr, {});
        EXPECT_TRUE(r.ok) << r.msg << "\n" << st.sql.substr(0, 2000);
    }
    row_snapshot gone = load_row_items(1, *grid, 2, columns, row_mode::del, ctx_);
    for (row_item& item : gone.items) item.tick = !left_out(item.col.caption);
    ASSERT_TRUE(build_row_delete(ctx_, gone.items, st, err)) << err;
    const row_run_result r = run_row_statement(1, st, row_mode::del, nullptr, {});
    EXPECT_TRUE(r.ok) << r.msg << "\n" << st.sql.substr(0, 4000);
    const std::vector<std::string> skip = skipped();
    std::vector<std::string> source =
        lines_of(native_query(conn_, shown_values_query(table_, db_, "tf", skip)));
    const std::vector<std::string> copy =
        lines_of(native_query(conn_, shown_values_query(table_, db_, "tf_copy", skip)));
    ASSERT_GE(source.size(), 3u);
    // The first row as the all-NULL third row shows, with its own id.
    source[0] = source[0].substr(0, source[0].find('|')) + source[2].substr(source[2].find('|'));
    source.erase(source.begin() + 1);
    EXPECT_EQ(copy, source);
}

// The grid's edit mode: each shown row inserted into the empty copy as the
// new-row line writes a row copied into it. An empty cell is left to the
// database, and "(blank)" is the empty text, as the user types them.
TEST_F(row_editor_fidelity, a_row_the_grid_editor_inserts_from_a_shown_row_holds_its_values) {
    std::unique_ptr<platform::grid_model> grid;
    std::vector<row_column> columns;
    std::vector<result_col> cols;
    fetch(select_all("tf"), "tf", grid, columns, &cols);
    edit_key key;
    key.dbnum = 1;
    key.upd_table = {"", "", "tf_copy"};
    key.key_count = 1;
    key.key_col_names[1] = "id";
    std::string missing;
    ASSERT_TRUE(find_key_columns(key, *grid, missing)) << missing;
    std::vector<std::string> masked;
    for (std::int32_t row = 1; row <= grid->row_count(); ++row) {
        for (std::int32_t c = 1; c <= grid->col_count(); ++c) {
            const std::string caption = grid->column(c).caption;
            const std::string text(grid->cell(row, c));
            if (left_out(caption)) grid->set_cell(row, c, "");
            if (!grid->cell_null(row, c) && (text.empty() || text == "(blank)"))
                masked.push_back(std::string(grid->cell(row, 1)) + "|" + caption);
        }
        change_request r;
        r.dbnum = 1;
        r.sql = gen_insert({key, *grid, cols}, row);
        r.updtype = "insert";
        EXPECT_TRUE(apply_changes(r)) << r.sql.substr(0, 2000);
    }
    expect_copy_holds_the_source(masked);
}

// The grid's INSERT export (Export, SQL INSERT form), run by the DBMS's
// own client into the empty copy: each shown value arrives as the source
// holds it, written by the literals of a statement's INSERT export (a word
// in a date column stays that text, never the session's clock; exact
// numbers quoted; a text with a backslash or a CR in the form every client
// reads alike). The window's MariaDB session is five hours east of the
// client's: its TIMESTAMPs, shown in its zone, keep their instants. The
// columns the grid shows in another form are hidden.
TEST_F(row_editor_fidelity, a_grids_insert_export_gives_back_its_shown_values) {
    // Words a date column holds, which a bare literal would make the
    // session's clock or refuse: SQLite keeps them as texts, PostgreSQL
    // has its infinities.
    const std::string words = db_ == dbms::sqlite ? "(7, 'CURRENT_TIMESTAMP', 'now', 'today')"
                              : db_ == dbms::pg   ? "(7, 'infinity', '-infinity', 'infinity')"
                                                  : "";
    if (!words.empty())
        native_query(conn_, "insert into tf (id, " +
                                std::string(db_ == dbms::pg ? "dt, ts, tstz" : "d, ts, dtm") +
                                ") values " + words);
    if (db_ == dbms::mariadb) run("set time_zone = '+05:00'");
    data_display_window* w = query(select_all("tf"));
    ASSERT_NE(w, nullptr);
    for (std::int32_t c = 1; c <= w->grid().col_count(); ++c)
        if (left_out(w->grid().column(c).caption)) w->grid().edit_column(c).hidden = true;
    const std::string out = dir_.file("tf.sql");
    answer_export_dialog([&](export_options& o) {
        o.file = out;
        o.delim = "I";
        o.insert_tab = "tf_copy";
        o.isrtcols = true;
    });
    w->run_command("export");
    ASSERT_NE(w->message_text().find("written to " + out), std::string::npos) << w->message_text();
    try {
        native_apply(conn_, out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << read_file_bytes(out).substr(0, 4000);
    }
    // SQLite's blob of the single byte 00 is shown as a blank, which the
    // grid's trimming cuts: the cell no longer holds the byte.
    expect_copy_holds_the_source(db_ == dbms::sqlite ? std::vector<std::string>{"4|b"}
                                                     : std::vector<std::string>{});
}

}  // namespace
}  // namespace vyx::test
