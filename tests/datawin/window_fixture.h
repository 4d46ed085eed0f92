#pragma once
// Window tests of the Data Display window: a main window (not loaded), the
// window factory installed, a connection signed on through do_conn (SQLite,
// PostgreSQL or MariaDB by the test binary's data_window_db::SetUp), and results
// run through do_sql into windows the main window hands out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datawin/data_display_window.h"
#include "exec/exec_fixture.h"
#include "output/export_options.h"
#include "shell/main_window.h"
#include "support/type_tables.h"

namespace vyx::test {

class data_window_test : public exec_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A statement run as a user's query (mode "S", a window from the main
    // window); the window that received the rows, or null.
    data_display_window* query(const std::string& sql, int dbnum = 1);
    // A statement without rows run as the SQL window runs one (mode "N"),
    // which must succeed.
    void run_as_sql_window(const std::string& sql, int dbnum = 1);
    // The statements still allocated beyond those open before the test.
    int open_statements() const;
    // The binary's DBMS, and a name quoted as it quotes identifiers.
    dbms kind() const { return pg ? dbms::pg : maria ? dbms::mariadb : dbms::sqlite; }
    std::string q(const std::string& name) const { return quoted_name(kind(), name); }
    // Export Results' options dialog, answered as a user fills it in: the
    // shipped export options, then fill's; the columns it offers go to
    // offered when given. It answers so until the test ends.
    void answer_export_dialog(std::function<void(export_options&)> fill,
                              std::vector<std::string>* offered = nullptr);

    std::unique_ptr<main_window> mdi_;
    sql_call last;
    int base_handles_ = 0;
};

// Each binary signs on its own database in SetUp.
class data_window_db : public data_window_test {
  protected:
    void SetUp() override;
    // Signs connection 1 on (again) to the binary's database.
    void sign_on_db();
    // A table docs of n rows (orders' ids and names as bodies) whose text
    // bodies the results keep in files, in the test's folder "lobs".
    void make_docs(int n);
    // A table (s single, d double, name) of four rows found by their
    // floating-point values: "a" and "b" differ only past a double's 15th
    // digit, "c" and "d" only past a single's 7th.
    void make_floating_point_rows(const std::string& table);
    // SQLite: a table (k real primary key, i integer, u of no declared
    // type, name text) WITHOUT ROWID whose rows hold values of every storage
    // class where the column's type would read them otherwise: a text in
    // the INTEGER column, a text, a blob, an integer and a REAL in the
    // untyped one, two keys that share the 15 digits SQLite's driver gives
    // of a REAL ("d" and "e"), a REAL of 17 digits in the key and in u
    // ("f"), a blob in u that the grid shows cut ("g"). Rows "a" to "g" in
    // the key's order: e, d, f, a, b, c, g.
    void make_sqlite_class_rows(const std::string& table);
    // The query sqlite3 reads the rows where cond holds with (with the key
    // when with_key), and the rows it should read: each value by quote()
    // and typeof(), the names ending in suffix.
    static std::string sqlite_class_rows_shown(const std::string& table, const std::string& cond,
                                               bool with_key = true);
    static std::string sqlite_class_rows_held(const std::string& suffix, bool with_key = true);
    // SQLite: the table af of sqlite_affinity_table(), its columns but the
    // name, and the query sqlite3 reads the values of its rows with where
    // cond holds (each value by quote() and typeof()).
    void make_sqlite_affinity_rows();
    static std::string sqlite_affinity_rows_shown(const std::string& cond);
    static const std::vector<std::string>& sqlite_affinity_columns();
    // SQLite: a table tv (id integer primary key, c of the declared type)
    // whose row i holds the old value of typed_value_cases()[i - 1] where
    // that case has the declared type and an old value (its new rows are
    // left to the test), and the rows sqlite3 reads of it ("id|typeof|quote")
    // once each case's text is typed into its row's c or, for a new row,
    // inserted as row i.
    void make_typed_value_rows(const std::string& declared);
    static std::string typed_value_rows_held(const std::string& declared);
    // Connection 1's relationship file, holding one relationship from
    // from_table.from_col to to_table.to_col (tables of the schema public on
    // PostgreSQL) described as description.
    void write_relationship(const std::string& from_table, const std::string& from_col,
                            const std::string& to_table, const std::string& to_col,
                            const std::string& description);
    // The connection string of the binary's database, for its own client.
    std::string native_connection() const;
};

// A text typed into a SQLite column that keeps the class of each value it
// is given (declared of no type or BLOB), in a cell of an old value (an SQL
// literal: an integer, a REAL, a text, a blob, NULL) or of a new row (old
// nullptr), and the value it becomes, as sqlite3 reads it: typeof|quote.
struct typed_value_case {
    const char* declared;
    const char* old;
    const char* typed;
    const char* held;
};
const std::vector<typed_value_case>& typed_value_cases();

// A binary value of n bytes 01, 02, 03 ... as hexadecimal digits, and as a
// literal of the binary's database.
std::string counting_bytes_hex(int n);
std::string binary_literal_of(const std::string& hex, bool pg);

}  // namespace vyx::test
