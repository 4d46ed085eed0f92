// Get More Rows after a SQL window's query: the Data Display window that
// takes a result cut at the row limit fetches the next rows of the same
// statement, on SQLite (the ui tests) and on PostgreSQL (the pg tests).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "core/options.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_ui.h"
#include "exec/exec_hooks.h"
#include "sqlwin_fixture.h"
#include "window_kit/forms.h"

namespace vyx::test {
namespace {

class sqlwin_more_rows : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
#ifdef VYX_MORE_ROWS_PG
        VYX_REQUIRE_PG(cs);
        pg = true;
        sign_on(cs, "pgtest");
#else
        sign_on_sqlite();
#endif
        make_rows("many", 200);
        register_data_windows();
        data_.reset(qobject_cast<data_display_window*>(get_form_factory("dbadata")()));
        exec_hooks().getform = [this](bool, const std::string&, const std::string&,
                                      const std::string&) {
            return static_cast<data_window*>(data_.get());
        };
    }
    void TearDown() override {
        exec_hooks().getform = nullptr;
        if (data_) {
            data_->setAttribute(Qt::WA_DeleteOnClose, false);
            form_unloaded(data_.get());
            data_.reset();
        }
        set_form_factory("dbadata", nullptr);
        sqlwin_test::TearDown();
    }
    std::unique_ptr<data_display_window> data_;
};

// Whatever the Get More Rows and limit clause options, a result cut at the
// row limit in a Data Display window goes on from the row after the last one
// shown until the statement has no more rows.
TEST_F(sqlwin_more_rows, get_more_rows_brings_the_next_rows_of_a_sql_window_query) {
    const struct {
        bool option, limit_clause;
    } cases[] = {{true, false}, {false, false}, {false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("Get More Rows option ") + (k.option ? "on" : "off") +
                     ", limit clause option " + (k.limit_clause ? "on" : "off"));
        get_more_rows = k.option;
        add_limit_clause = k.limit_clause;
        max_rows = 50;
        get_more_append = true;
        data_->grid().set_row_count(0);
        sql_window* w = open("select id, name from many order by id");
        w->run_command();
        data_display_window& d = *data_;
        ASSERT_EQ(d.grid().row_count(), 50);
        ASSERT_TRUE(d.more_rows) << d.status_bar().text();
        // Ctrl+M in the window, as the user asks for them.
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(&d, Qt::Key_M, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(d.grid().row_count(), 100) << d.status_bar().text();
        EXPECT_EQ(d.grid().cell(51, 1), "51");
        EXPECT_EQ(d.grid().cell(100, 2), "name 100");
        EXPECT_EQ(d.status_bar().text().rfind("Rows 51 to 100 retrieved", 0), 0u)
            << d.status_bar().text();
        // The texts that count the rows follow the rows fetched: the SQL
        // window said "First 50 rows displayed" still.
        EXPECT_EQ(d.status_panel(3), "100 rows");
        EXPECT_EQ(status(w).rfind("Rows 51 to 100 retrieved", 0), 0u) << status(w);
        for (int k = 0; k < 5 && d.more_rows; ++k) d.get_more_rows();
        EXPECT_FALSE(d.more_rows);
        EXPECT_EQ(d.grid().row_count(), 200);
        EXPECT_EQ(d.grid().cell(200, 1), "200");
        // The connection is free for the next statement.
        w->set_text("select count(*) from many");
        w->run_command();
        EXPECT_EQ(d.grid().cell(1, 1), "200");
    }
}

// "Edit SQL in SQL Window" hands the Data Display window's statement back to
// the SQL window it came from; a connection no longer active is named.
TEST_F(sqlwin_more_rows, edit_sql_in_sql_window_hands_the_statement_back) {
    sql_window* w = open("select id from many where id < 3");
    w->run_command();
    data_display_window& d = *data_;
    ASSERT_EQ(d.grid().row_count(), 2);
    w->set_text("something else");
    d.run_command("sqla");
    EXPECT_EQ(w->get_text(0), "select id from many where id < 3");
    d.data_display_window_dbsactive = false;
    d.run_command("sqla");
    EXPECT_EQ(host_.messages().back(), "Note: cannot switch to database " +
                                           d.data_display_window_dbname +
                                           " as this is no longer active");
}

}  // namespace
}  // namespace vyx::test
