// The Simple DDL Generator as the user runs it from a Database Explorer on
// the shipped profile: the objects chosen in the explorer's list, written
// to a file that the database's own client runs on the database after the
// objects were dropped; what it made is read back by that client. One body
// for SQLite, PostgreSQL and MariaDB (the program's data_window_db).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/conn_table.h"
#include "core/files.h"
#include "explorer/simple_ddl.h"
#include "explorer/simple_ddl_window.h"
#include "explorer_window_db.h"

namespace vyx::test {
namespace {

class simple_ddl_run : public explorer_window_db {
  protected:
    void TearDown() override {
        if (ddl_) {
            ddl_->optto[0]->click();
            ddl_->close();
            QApplication::processEvents();
        }
        explorer_window_db::TearDown();
    }
    // The window opened by the explorer's menu on the selected object, set
    // to write tables (or views) to a file for the target connection of
    // that name (the explorer's own when empty); the text it wrote.
    std::string generate_for(const std::string& name, bool views, const std::string& target = "") {
        if (w_)
            w_->refresh_middle();  // F5: the list shows the tables made since
        else
            open_explorer();
        select(name);
        ddl_ = show_simple_ddl(w_);
        if (!target.empty()) ddl_->cmbdbs->setCurrentText(to_q(target));
        ddl_->opttab[views ? 1 : 0]->click();
        ddl_->optto[1]->click();
        ddl_->txtfname->setText(to_q(file_));
        std::filesystem::remove(file_);
        host_.answers.push_back(msg_answer::no);  // no sample of the file
        return ddl_->generate();
    }
    // The client runs the text as a script file (a text too long for its
    // command line); lenient: past the statements that fail (objects a run
    // before left).
    void native_file(const std::string& sql, bool lenient = false) {
        const std::string path = dir_.file("script.sql");
        ASSERT_EQ(write_file(path, sql, new_file_for::user), "");
        if (lenient)
            (void)native_script(conn_, path);
        else
            ASSERT_NO_THROW(native_apply(conn_, path));
    }
    void native_lenient(const std::string& sql) { native_file(sql, true); }
    std::string file_ = dir_.file("ddl.sql");
    simple_ddl_window* ddl_ = nullptr;
};

// A view's DDL is the view: run on the database after the view was dropped,
// the file makes a view again (not a table of the view's columns) that
// shows what the view showed.
TEST_F(simple_ddl_run, a_view_is_written_as_the_view_it_is) {
    native_lenient("drop view ddl_v; drop table ddl_v; drop table ddl_src;");
    native(
        "create table ddl_src (id integer, label varchar(20));"
        "insert into ddl_src values (1, 'a'); insert into ddl_src values (2, 'b');"
        "create view ddl_v as select id, label from ddl_src where id > 1");
    const std::string text = generate_for("ddl_v", true);
    EXPECT_EQ(text.find("Create Table"), std::string::npos) << text;
    EXPECT_EQ(to_lower(text).find("create table"), std::string::npos) << text;
    native("drop view ddl_v");
    ASSERT_NO_THROW(native_apply(conn_, file_)) << text;
    const std::string kind_sql =
        pg || maria ? "select table_type from information_schema.tables where table_name = "
                      "'ddl_v' and table_schema = " +
                          std::string(pg ? "current_schema()" : "database()")
                    : "select type from sqlite_schema where name = 'ddl_v'";
    EXPECT_EQ(native(kind_sql), pg || maria ? "VIEW\n" : "view\n") << text;
    EXPECT_EQ(native("select id, label from ddl_v"), "2|b\n");
    native_lenient("drop view ddl_v; drop table ddl_v; drop table ddl_src;");
}

// Each choice of Objects lists what it generates: with everything listed
// ticked, Tables writes every listed table and Views every listed view (a
// materialized one too), nothing listed is left out. The database's client
// runs the Tables file, then the Views file, after the objects were
// dropped, and finds what each listed again, of its kind.
TEST_F(simple_ddl_run, every_object_listed_for_a_choice_is_written) {
    const std::string drops = std::string(pg ? "drop materialized view ddl_all_m;" : "") +
                              "drop view ddl_all_v; drop table ddl_all_t";
    native_lenient(drops + ";");
    native(
        "create table ddl_all_t (id integer, label varchar(20));"
        "create view ddl_all_v as select id, label from ddl_all_t" +
        std::string(pg ? "; create materialized view ddl_all_m as select id from ddl_all_t" : ""));
    if (w_)
        w_->refresh_middle();
    else
        open_explorer();
    w_->txtfilter->setText("ddl_all");
    select("ddl_all_t");
    ddl_ = show_simple_ddl(w_);
    QPushButton* select_all = nullptr;
    for (QPushButton* b : ddl_->findChildren<QPushButton*>())
        if (b->text() == "Select All") select_all = b;
    ASSERT_NE(select_all, nullptr);
    // What the client finds of the objects: name and kind, one a line.
    const std::string found_sql =
        pg      ? "select relname, relkind from pg_class where relnamespace = "
                  "current_schema()::regnamespace and relname like 'ddl_all_%' order by 1"
        : maria ? "select table_name, table_type from information_schema.tables where "
                  "table_schema = database() and table_name like 'ddl_all_%' order by 1"
                : "select name, type from sqlite_schema where name like 'ddl_all_%' order by 1";
    const std::string table = pg ? "r" : maria ? "BASE TABLE" : "table";
    const std::string view = pg ? "v" : maria ? "VIEW" : "view";
    const std::string all = native(found_sql);
    EXPECT_EQ(all, std::string(pg ? "ddl_all_m|m\n" : "") + "ddl_all_t|" + table + "\nddl_all_v|" +
                       view + "\n");
    std::string files[2];
    std::string listed[2];
    for (int views = 0; views < 2; ++views) {
        ddl_->opttab[views]->click();
        select_all->click();
        const platform::grid_model& g = ddl_->sgsel->model();
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (g.row_visible(r)) listed[views] += std::string(g.cell(r, 2)) + "\n";
        ddl_->optto[1]->click();
        files[views] = dir_.file(views ? "views.sql" : "tables.sql");
        ddl_->txtfname->setText(to_q(files[views]));
        std::filesystem::remove(files[views]);
        host_.answers.push_back(msg_answer::no);  // no sample of the file
        const std::string text = ddl_->generate();
        for (std::int32_t r = 1; r <= g.row_count(); ++r) {
            if (g.row_visible(r)) {
                EXPECT_NE(text.find(std::string(g.cell(r, 2))), std::string::npos)
                    << std::string(g.cell(r, 2)) << " is listed but not written:\n"
                    << text;
            }
        }
    }
    EXPECT_EQ(listed[0], "ddl_all_t\n");
    EXPECT_EQ(listed[1], std::string(pg ? "ddl_all_m\n" : "") + "ddl_all_v\n");
    native(drops);
    ASSERT_NO_THROW(native_apply(conn_, files[0]));
    EXPECT_EQ(native(found_sql), "ddl_all_t|" + table + "\n");
    ASSERT_NO_THROW(native_apply(conn_, files[1]));
    EXPECT_EQ(native(found_sql), all);
    native_lenient(drops + ";");
}

// A text column of no declared length (or one the driver sizes by a
// default) is written without one, as the target DBMS spells it: on the
// same DBMS, and from PostgreSQL, whose varchar needs no length, for SQLite
// (a varchar again) and MariaDB (whose varchar needs one: its long text).
// The table the target's own client makes from the file takes a value
// longer than any default length, which that client reads back whole.
TEST_F(simple_ddl_run, a_text_of_no_declared_length_is_written_without_one) {
    enum class target { same, sqlite, mariadb };
    struct wide_case {
        dbms on;
        const char* columns;  // the table's columns; the text columns are v and t
        target to;
    };
    const wide_case cases[] = {
        {dbms::sqlite, "id integer, v varchar, t text", target::same},
        {dbms::pg, "id integer, v varchar, t text, c character varying, b bytea", target::same},
        {dbms::mariadb, "id integer, v mediumtext, t longtext", target::same},
        {dbms::pg, "id integer, v varchar, t text", target::sqlite},
        {dbms::pg, "id integer, v varchar, t text", target::mariadb},
    };
    const std::string value(70000, 'x');
    const std::string source = conn_;
    int dbnum = 1, number = 0;
    for (const wide_case& c : cases) {
        if (c.on != kind()) continue;
        // A table of its own for each case: the column lookups remember a
        // table by its name.
        const std::string table = "ddl_wide" + std::to_string(++number);
        SCOPED_TRACE(std::string(c.columns) + (c.to == target::same ? "" : " for another DBMS"));
        std::string target_name, target_conn = source;
        if (c.to != target::same) {
            target_conn = c.to == target::sqlite
                              ? "Driver=SQLite3;Database=" + dir_.file("target.db")
                              : mariadb_connection_string();
            if (target_conn.empty()) {
                if (getenv("VYX_MARIADB_REQUIRED") && *getenv("VYX_MARIADB_REQUIRED"))
                    ADD_FAILURE() << "VYX_TEST_MARIADB is not set";
                continue;
            }
            sign_on(target_conn, c.to == target::sqlite ? "SQLite" : "MariaDB", ++dbnum);
            target_name = conns[dbnum].conn_name;
        }
        conn_ = source;
        native_lenient("drop table " + table + ";");
        native("create table " + table + " (" + c.columns + ")");
        const std::string text = generate_for(table, false, target_name);
        native("drop table " + table);
        conn_ = target_conn;
        if (c.to != target::same) native_lenient("drop table " + table + ";");
        EXPECT_NO_THROW(native_apply(conn_, file_)) << text;
        native_file("insert into " + table + " (id, v, t) values (1, '" + value + "', '" + value +
                    "');");
        EXPECT_EQ(native("select length(v), length(t) from " + table), "70000|70000\n") << text;
        native_lenient("drop table " + table + ";");
    }
    conn_ = source;
}

}  // namespace
}  // namespace vyx::test
