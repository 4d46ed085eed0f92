/*
 * Builds the main window, tables and connection settings that data window tests run against, and
 * supplies the results they compare with. A test's SQL goes through do_sql, either kept in the
 * shared call record so its window can be driven, or as a one-off that must succeed. The SQLite
 * helpers come in sets: one creates the rows, another builds the select that prints them or the
 * text expected back. Those sets depend on matching row order, ids and number formats, so a change
 * to one half needs the same change in the other.
 */
#include "window_fixture.h"

#include <QApplication>
#include <utility>

#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/state.h"
#include "datawin/datawin_ui.h"
#include "exec/exec_hooks.h"
#include "odbc/statement.h"
#include "sqltext/udr_lines.h"
#include "support/test_env.h"
#include "support/type_tables.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"

namespace vyx::test {

void data_window_test::SetUp() {
    exec_test::SetUp();
    mdi_ = std::make_unique<main_window>();  // installs the pipeline's getform
    register_form(mdi_.get(), "dbamdi");
    mdi_->tb()->add_tool(1, "x", "", 106, "vyx");
    mdi_->resize(1100, 760);
    mdi_->show();
    register_data_windows();
    new_data_window = false;
    link_sql_data = false;
    // Taken last, so that handles opened during the setup above are not counted by
    // open_statements.
    base_handles_ = statement::open_handles();
}

// The statement held by the last query is released before the main window goes, and the base
// teardown runs only after the remaining forms are unregistered.
void data_window_test::TearDown() {
    last.stmt.reset();
    mdi_.reset();
    for (QWidget* f : loaded_forms()) form_unloaded(f);
    exec_test::TearDown();
}

// The defaults are set once, here, while fill runs each time the hook is called, on whatever
// export_opts holds by then. The hook keeps offered as a plain pointer, so that vector must
// outlive the last export; null means the column names are not wanted.
void data_window_test::answer_export_dialog(std::function<void(export_options&)> fill,
                                            std::vector<std::string>* offered) {
    export_defaults();
    exec_hooks().export_options_window = [fill = std::move(fill), offered](
                                             int, const std::string&, const std::string&,
                                             const std::string&,
                                             const std::vector<std::string>& columns) {
        if (offered) *offered = columns;
        fill(export_opts);
        return true;
    };
}

// The call record stays in a member, so its statement remains reachable after the return. Pending
// events are processed first, so the caller sees a window that has handled them. The result is
// null when the call left no window or one of another type.
data_display_window* data_window_test::query(const std::string& sql, int dbnum) {
    last = new_sql_call(dbnum, sql, "S", max_rows, fetch_rows);
    last.keep_open_allowed = true;
    last.lob_files = true;
    last.show_progress = true;
    do_sql(last);
    QApplication::processEvents();
    return dynamic_cast<data_display_window*>(last.window);
}

// A failed ASSERT_TRUE leaves only this function; the calling test carries on unless it checks for
// the failure itself.
void data_window_test::run_as_sql_window(const std::string& sql, int dbnum) {
    sql_call c = new_sql_call(dbnum, sql, "N", max_rows, fetch_rows);
    do_sql(c);
    ASSERT_TRUE(c.ok) << sql << ": " << c.msg;
}

int data_window_test::open_statements() const {
    return statement::open_handles() - base_handles_;
}

// Describes a join on one column pair. The column arrays are filled from index 1, in step with
// num_cols = 1. On PostgreSQL the tables carry their schema, so orders becomes public.orders.
void data_window_db::write_relationship(const std::string& from_table, const std::string& from_col,
                                        const std::string& to_table, const std::string& to_col,
                                        const std::string& description) {
    join_rec rec;
    rec.from_table = (pg ? "public." : "") + from_table;
    rec.to_table = (pg ? "public." : "") + to_table;
    rec.num_cols = 1;
    rec.from_cols[1] = from_col;
    rec.to_cols[1] = to_col;
    rec.description = description;
    conns[1].udr_file = dir_.file("conn.udr");
    write_file_bytes(conns[1].udr_file, udr_format_line(rec) + "\r\n");
}

void data_window_db::make_floating_point_rows(const std::string& table) {
    run("drop table if exists " + table);
    // MariaDB's float and PostgreSQL's real are single precision, while SQLite stores both columns
    // as 8-byte doubles.
    run("create table " + table + "(s " + (maria ? "float" : "real") + ", d " +
        (pg      ? "double precision"
         : maria ? "double"
                 : "real") +
        ", name varchar(10))");
    // Rows a and b share s and differ only in the last digits of d; c and d share d, and their s
    // values fall on neighbouring single-precision numbers. Telling the rows of a pair apart by
    // value therefore needs full precision.
    for (const char* row :
         {"0.1, 0.30000000000000004, 'a'", "0.1, 0.3, 'b'", "1.2345678, 1.2345678901234567, 'c'",
          "1.2345679, 1.2345678901234567, 'd'"})
        run("insert into " + table + " values (" + row + ")");
}

void data_window_db::make_sqlite_class_rows(const std::string& table) {
    run("drop table if exists " + table);
    // Column u has no declared type, so each value keeps its own class. The integer column still
    // stores 'abc' and '12x' as text, because neither converts to a number. The keys 0.1 + 0.2 and
    // 0.3 are different doubles, so both rows fit under the primary key.
    run("create table " + table + "(k real primary key, i integer, u, name text) without rowid");
    for (const char* row : {"1.5, 'abc', 'some text', 'a'", "2.0, '12x', '', 'b'",
                            "3.25, 7, 'NULL', 'c'", "0.1 + 0.2, 8, x'00ff41', 'd'",
                            "0.3, 9, 42, 'e'", "1.2345678901234567, 10, 1.2345678901234567, 'f'"})
        run("insert into " + table + " values (" + row + ")");
    run("insert into " + table + " values (4.5, 11, x'" + counting_bytes_hex(60) + "', 'g')");
}

// quote() prints values as SQL literals, which keeps the text 'NULL' distinct from a null and the
// empty text visible.
std::string data_window_db::sqlite_class_rows_shown(const std::string& table,
                                                    const std::string& cond, bool with_key) {
    return std::string("select ") + (with_key ? "quote(k), " : "") +
           "quote(i), quote(u), typeof(u), name from " + table + " where " + cond + " order by k";
}

// Lists the rows by ascending k, matching the order by of the select, not the order of insertion.
// The sum 0.1 + 0.2 appears in its long form, just after 0.3. The suffix follows the name on every
// line, and row g is added separately because its blob text is computed.
std::string data_window_db::sqlite_class_rows_held(const std::string& suffix, bool with_key) {
    const char* const rows[][2] = {
        {"0.3|", "9|42|integer|e"},
        {"3.00000000000000044408e-01|", "8|X'00FF41'|blob|d"},
        {"1.23456789012345669043e+00|", "10|1.23456789012345669043e+00|real|f"},
        {"1.5|", "'abc'|'some text'|text|a"},
        {"2.0|", "'12x'|''|text|b"},
        {"3.25|", "7|'NULL'|text|c"}};
    std::string out;
    for (const auto& r : rows) out += (with_key ? r[0] : "") + std::string(r[1]) + suffix + "\n";
    return out + (with_key ? "4.5|" : "") + "11|X'" + counting_bytes_hex(60) + "'|blob|g" + suffix +
           "\n";
}

const std::vector<std::string>& data_window_db::sqlite_affinity_columns() {
    static const std::vector<std::string> cols = [] {
        std::vector<std::string> out;
        for (const typed_column& c : sqlite_affinity_table().columns)
            if (c.name != "name") out.push_back(c.name);
        return out;
    }();
    return cols;
}

void data_window_db::make_sqlite_affinity_rows() {
    for (const std::string& sql :
         type_table_statements(sqlite_affinity_table(), dbms::sqlite, "af", true))
        run(sql);
}

// Columns a and b would give "select quote(a), typeof(a), quote(b), typeof(b) from af ...". The
// where is always written, so cond must not be empty.
std::string data_window_db::sqlite_affinity_rows_shown(const std::string& cond) {
    std::string select;
    for (const std::string& c : sqlite_affinity_columns())
        select += (select.empty() ? "select quote(" : ", quote(") + c + "), typeof(" + c + ")";
    return select + " from af where " + cond + " order by id";
}

// Eight old values times five texts make 40 cases, grouped by old value. A case's position plus
// one is its row id in tv, so inserting or reordering entries renumbers the rows.
const std::vector<typed_value_case>& typed_value_cases() {
    // Each text typed into a cell of each old value: a cell keeps its class
    // where the text is a value of it (an integer as SQLite writes one, a
    // number a REAL keeps, any text for a text or a blob's bytes); a NULL
    // cell and a new row take the class SQLite gives the text as a literal
    // where SQLite writes that value so, else the text (a BLOB column's
    // own: its bytes).
    static const std::vector<typed_value_case> cases = [] {
        const char* const texts[] = {"42", "007", "1.5", "1e5", "3"};
        struct old_class {
            const char* declared;
            const char* old;
            const char* held[5];
        };
        // Each held entry pairs with the text at the same index. Typing 1e5 over 2.5 gives real
        // 100000.0, but over 41 it stays text; over a blob, 42 becomes the bytes 34 32, its
        // character codes.
        const old_class olds[] = {
            {"", "41", {"integer|42", "text|'007'", "real|1.5", "text|'1e5'", "integer|3"}},
            {"", "2.5", {"real|42.0", "text|'007'", "real|1.5", "real|100000.0", "real|3.0"}},
            {"", "'old'", {"text|'42'", "text|'007'", "text|'1.5'", "text|'1e5'", "text|'3'"}},
            {"",
             "x'0102'",
             {"blob|X'3432'", "blob|X'303037'", "blob|X'312E35'", "blob|X'316535'", "blob|X'33'"}},
            {"", "NULL", {"integer|42", "text|'007'", "real|1.5", "text|'1e5'", "integer|3"}},
            {"", nullptr, {"integer|42", "text|'007'", "real|1.5", "text|'1e5'", "integer|3"}},
            {"BLOB",
             "NULL",
             {"integer|42", "blob|X'303037'", "real|1.5", "blob|X'316535'", "integer|3"}},
            {"BLOB",
             nullptr,
             {"integer|42", "blob|X'303037'", "real|1.5", "blob|X'316535'", "integer|3"}},
        };
        std::vector<typed_value_case> out;
        for (const old_class& o : olds)
            for (std::size_t t = 0; t < std::size(texts); ++t)
                out.push_back({o.declared, o.old, texts[t], o.held[t]});
        return out;
    }();
    return cases;
}

// Cases with a null old value get no row, but their ids stay reserved: for an empty declared type,
// ids 1 to 25 are inserted and 26 to 30 are left for the test to add.
void data_window_db::make_typed_value_rows(const std::string& declared) {
    run("drop table if exists tv");
    run("create table tv(id integer primary key, c " + declared + ")");
    const std::vector<typed_value_case>& cases = typed_value_cases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].declared == declared && cases[i].old)
            run("insert into tv values (" + std::to_string(i + 1) + ", " + cases[i].old + ")");
}

// Includes the cases that started without a row, so new rows must be in place, under their
// reserved ids, before comparing. Case 8, 1.5 typed over 2.5, reads "8|real|1.5".
std::string data_window_db::typed_value_rows_held(const std::string& declared) {
    std::string out;
    const std::vector<typed_value_case>& cases = typed_value_cases();
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].declared == declared)
            out += std::to_string(i + 1) + "|" + cases[i].held + "\n";
    return out;
}

std::string data_window_db::native_connection() const {
    return pg      ? pg_connection_string()
           : maria ? mariadb_connection_string()
                   : "Driver=SQLite3;Database=" + dir_.file("test1.db");
}

// The orders table must be filled first, since docs copies its ids and names. The lob settings
// stay in force after this returns.
void data_window_db::make_docs(int n) {
    make_rows("orders", n);
    run("drop table if exists docs");
    run("create table docs (id integer, body text)");
    run("insert into docs select id, name from orders");
    lob_mode = 1;
    lob_files_text = true;
    lob_temp_dir = dir_.file("lobs");
}

// Writes the bytes 1 to n as two upper-case digits each, the case quote() uses for blobs: 26 gives
// 1A and 60 gives 3C. Values wrap at 256, and n below 1 gives an empty string.
std::string counting_bytes_hex(int n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 1; i <= n; ++i) {
        hex += digits[(i / 16) % 16];
        hex += digits[i % 16];
    }
    return hex;
}

// For 01FF this gives '\x01FF'::bytea on PostgreSQL and X'01FF' elsewhere.
std::string binary_literal_of(const std::string& hex, bool pg) {
    return pg ? "'\\x" + hex + "'::bytea" : "X'" + hex + "'";
}

}  // namespace vyx::test
