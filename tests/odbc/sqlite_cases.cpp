// Statement-layer behaviour that only SQLite's driver shows.
#include <gtest/gtest.h>
#include <sqlext.h>

#include "core/options.h"
#include "core/state.h"
#include "driver_layer.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/proc_cols.h"

namespace vyx::test {
namespace {

// "Continue on fetch error" used to hand the error text to every caller as
// an ordinary row.
TEST_F(driver_layer, a_passed_over_fetch_error_is_not_an_ordinary_row) {
    fresh_table("f", "id integer");
    insert_series("f", 5);
    fetch_err_continue = true;
    stmt_ptr st;
    std::string sql =
        "select case when id = 3 then abs(-9223372036854775807 - 1) else id end from f";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, true, false), "");
    int cols = 0;
    bool files = false;
    ASSERT_EQ(describe_result(1, *st, cols), "");
    ASSERT_EQ(bind_columns(1, 0, *st, cols, "test", 200, false, files, false, false,
                           user_fetch_options()),
              "");
    std::string err;
    EXPECT_EQ(fetch_next_row(1, *st, cols, err, nullptr, user_fetch_options()), fetch_row);
    EXPECT_EQ(fetch_next_row(1, *st, cols, err, nullptr, user_fetch_options()), fetch_row);
    EXPECT_EQ(fetch_next_row(1, *st, cols, err, nullptr, user_fetch_options()), fetch_error_row);
    EXPECT_NE(err.find("integer overflow"), std::string::npos) << err;
    EXPECT_EQ(st->result.value(1), err);
    EXPECT_EQ(st->counts.fetch_err_total, 1);
    fetch_err_continue = false;
    EXPECT_NE(fetch_next_row(1, *st, cols, err, nullptr, user_fetch_options()), fetch_row);
    finish_statement(1, st, "test", false);
}

// Integer, real and date columns are read as the text SQLite keeps and shown
// as their types show them. Regression: an integer past 32 bits came back cut.
TEST_F(driver_layer, sqlite_numbers_and_dates_keep_their_values) {
    fresh_table("v", "n integer, r real, d date");
    exec("insert into v values (3000000000, 2.0, '2024-02-29')");
    exec("insert into v values (-7, 2.5, '2024-01-05 10:00:00')");
    exec("insert into v values (0, 1e20, 'soon')");
    exec("insert into v values (12, 0.00001, '2000-01-01')");
    exec("insert into v values (null, -0.0, null)");
    exec("insert into v values (5, 123456.789, '1999-12-31')");
    stmt_ptr st;
    std::string sql = "select n, r, d from v";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, true, false), "");
    int cols = 0;
    bool files = false;
    ASSERT_EQ(describe_result(1, *st, cols), "");
    ASSERT_EQ(bind_columns(1, 0, *st, cols, "test", 200, false, files, false, false,
                           user_fetch_options()),
              "");
    const char* expected[][3] = {{"3000000000", "2", "2024-02-29"},
                                 {"-7", "2.5", "2024-01-05"},
                                 {"0", "1E+20", "soon"},
                                 {"12", "1E-05", "2000-01-01"},
                                 {null_text.c_str(), "0", null_text.c_str()},
                                 {"5", "123456.789", "1999-12-31"}};
    std::string err;
    for (const auto& row : expected) {
        ASSERT_EQ(fetch_next_row(1, *st, cols, err, nullptr, user_fetch_options()), fetch_row)
            << err;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(st->result.value(c + 1), row[c]) << row[0];
    }
    finish_statement(1, st, "test", false);
}

// SQLite's driver, streaming, describes every column that no table column
// stands behind as VARCHAR: since streaming became the default, count(*),
// 7 and id*2 were exported as the texts "3","7","6" where sqlite3 writes
// 3,7,6. Such a column takes the type of its first value, and that row
// still comes first. In SQL form (exports) a REAL keeps SQLite's own text
// (3.0, as sqlite3 writes it); a grid shows it as its type shows it.
TEST_F(driver_layer, sqlite_expression_columns_take_the_type_of_their_first_value) {
    fresh_table("v", "id integer, r real, w");
    exec("insert into v values (1, 3.0, '7')");
    exec("insert into v values (2, 1e20, 'x')");
    exec("insert into v values (3, null, 8)");
    stmt_ptr st;
    std::string sql =
        "select count(*), 7, id*2, r*2, 'x' || id, x'00ff', null, r, w from v group by id "
        "order by id";
    ASSERT_EQ(prepare_sql(1, 0, st, sql, 0, false, nullptr, false, false, true, false), "");
    int cols = 0;
    bool files = false;
    ASSERT_EQ(describe_result(1, *st, cols), "");
    ASSERT_EQ(bind_columns(1, 0, *st, cols, "test", 200, false, files, false, false,
                           user_fetch_options()),
              "");
    peek_first_row(1, *st, nullptr);
    const int types[] = {SQL_BIGINT,  SQL_BIGINT,  SQL_BIGINT, SQL_DOUBLE, SQL_VARCHAR,
                         SQL_VARCHAR, SQL_VARCHAR, SQL_DOUBLE, SQL_VARCHAR};
    for (int c = 1; c <= cols; ++c)
        EXPECT_EQ(st->result.cols[static_cast<std::size_t>(c)].sql_type, types[c - 1]) << c;
    fetch_options sql_form = user_fetch_options();
    sql_form.sql_form = true;
    const std::vector<std::vector<std::string>> expected = {
        {"1", "7", "2", "6.0", "x1", "X'00FF'", null_text, "3.0", "7"},
        {"1", "7", "4", "2.0e+20", "x2", "X'00FF'", null_text, "1.0e+20", "x"},
        {"1", "7", "6", null_text, "x3", "X'00FF'", null_text, null_text, "8"}};
    std::string err;
    for (const auto& row : expected) {
        ASSERT_EQ(fetch_next_row(1, *st, cols, err, nullptr, sql_form), fetch_row) << err;
        for (int c = 0; c < cols; ++c)
            EXPECT_EQ(st->result.value(c + 1), row[c]) << row[0] << " " << c;
    }
    EXPECT_EQ(fetch_next_row(1, *st, cols, err, nullptr, sql_form), fetch_end);
    finish_statement(1, st, "test", false);
}

TEST_F(driver_layer, sqlite_knows_no_procedure_columns) {
    const proc_columns found = getODBCProcCols(1, "", "anything", "");
    EXPECT_EQ(found.count(), 0);
    EXPECT_EQ(found.error, "");
    EXPECT_TRUE(host_.messages().empty());
}

}  // namespace
}  // namespace vyx::test
