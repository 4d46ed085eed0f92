/*
 * Runs real SQL through ODBC for the export tests. SetUp loads the options and signs slot 1 on;
 * after that exec and run_script change the database, query reads rows back as plain texts, and
 * export_sql sends a query through the exporter. The statements run on connection 1, so
 * connect_database has to come first.
 */
#include "db_fixture.h"

#include <sqlext.h>

#include "connect/sign_on.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/wait.h"
#include "output/export_query.h"
#include "sqltext/stmt_splitter.h"

namespace vyx::test {

void db_export::SetUp() {
    connect_test::SetUp();
    load_export_options(dir_.path());
    folder_ = dir_.path();
    sql_delim = ";";
    connect_database();
}

void db_export::exec(const std::string& sql) {
    // A failed ASSERT leaves exec alone, so run_script still goes on to the next statement.
    ASSERT_EQ(execute_direct(1, sql, false, false, false), "") << sql;
}

db_rows db_export::query(const std::string& sql) {
    db_rows rows;
    stmt_ptr st;
    std::string text = sql;
    std::string err = prepare_sql(1, 0, st, text, 0, false, nullptr, false, false, true, false);
    int cols = 0;
    bool files = false;
    if (err.empty()) err = describe_result(1, *st, cols);
    if (err.empty())
        err = bind_columns(1, 0, *st, cols, "test", 1000, false, files, false, true,
                           user_fetch_options());
    EXPECT_EQ(err, "") << sql;
    fetch_options o = user_fetch_options();
    o.sql_form = true;
    o.whole_values = true;
    while (err.empty() && fetch_next_row(1, *st, cols, err, nullptr, o) == fetch_row) {
        std::vector<std::string> r;
        for (int i = 1; i <= cols; ++i) {
            const column_binding& b = st->cols[static_cast<size_t>(i)];
            // A bound column has an ODBC indicator that tells NULL from text; for unbound and file
            // columns the value itself is compared with null_text.
            bool bound = b.kind != col_kind::unbound && b.kind != col_kind::file;
            const std::string& v = st->result.value(i);
            bool null = bound ? b.ind == SQL_NULL_DATA : v == null_text;
            r.push_back(null ? "<NULL>" : v);
        }
        rows.push_back(r);
    }
    EXPECT_EQ(err, "") << sql;
    // Reached after errors too, since the checks above are EXPECTs, which do not return.
    finish_statement(1, st, "test", false);
    return rows;
}

std::string db_export::export_sql(const std::string& sql) {
    call_.dbnum = 1;
    call_.run_mode = "F";
    call_.text.clear();
    call_.options = export_opts;
    call_.sequence = &exports_;
    return export_query(call_, sql);
}

void db_export::run_script(const std::string& script) {
    stmt_cursor cursor;
    cursor.dbnum = 1;
    cursor.text = script;
    while (cursor.more()) {
        std::string stmt = trim_blanks(get_next_sql_stmt(cursor));
        // "insert ...;\r\n" loses its line end and semicolon here; a lone ";" becomes empty and is
        // not run.
        while (!stmt.empty() && (stmt.back() == ';' || stmt.back() == '\n' || stmt.back() == '\r'))
            stmt.pop_back();
        if (!stmt.empty()) exec(stmt);
    }
}

}  // namespace vyx::test
