// The Build Query window aims at the tables the user named, on SQLite (and,
// built with VYX_QB_TARGETS_PG or VYX_QB_TARGETS_MARIADB, on PostgreSQL or
// MariaDB): one table of table kinds (a plain name, a reserved word, blanks
// and mixed case, odd column names; on PostgreSQL a table of the user's own
// schema that hides one of the same name in public, and a table of a schema
// off the search path), each typed into the SQL as a user writes it, added
// a second time by name, joined to itself on the diagram and with Auto Join
// in Modify Join, and removed again. Every SQL text the window builds is run
// by the database's own client and must give the table's rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>

#include "core/conn_table.h"
#include "odbc/transactions.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "qb_window_fixture.h"
#include "qbuilder/modify_join_dialog.h"
#include "qbuilder/qb_diagram.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/query_builder_window.h"
#include "support/native_client.h"
#include "window_kit/forms.h"

namespace vyx {
namespace {

using test::on_modal;

// One kind of table: how it is made, how a user types its name, and its
// columns as the catalog gives them. q stands for the DBMS's quote.
struct table_kind {
    const char* label;
    const char* create;  // with $q for the quote character
    const char* typed;   // the name as typed into SQL, $q for the quote
    std::vector<std::string> columns;
    const char* rows;          // INSERT ... VALUES list, two rows
    const char* dbms = "SPM";  // where it applies: SQLite, PostgreSQL, MariaDB
};

std::string with_quote(std::string text, const std::string& q) {
    for (std::size_t p = text.find("$q"); p != std::string::npos; p = text.find("$q", p + 1))
        text.replace(p, 2, q);
    return text;
}

const std::vector<table_kind>& kinds() {
    static const std::vector<table_kind> list = {
        {"plain",
         "create table qb_cust (cust_id integer, cname varchar(20), city varchar(20))",
         "qb_cust",
         {"cust_id", "cname", "city"},
         "(1, 'Ann', 'Oslo'), (2, 'Bob', 'Rome')"},
        {"reserved word",
         "create table $qorder$q (order_id integer, note varchar(20))",
         "$qorder$q",
         {"order_id", "note"},
         "(1, 'first'), (2, 'second')"},
        {"blanks and mixed case",
         "create table $qLine Items$q (line_id integer, $qQty$q integer)",
         "$qLine Items$q",
         {"line_id", "Qty"},
         "(1, 10), (2, 20)"},
        {"odd column names",
         "create table qb_odd ($qselect$q integer, $qOdd Col$q varchar(20), $qMixedCase$q integer)",
         "qb_odd",
         {"select", "Odd Col", "MixedCase"},
         "(1, 'a', 5), (2, 'b', 6)"},
        // The ids made of a name's first letters are words of SQL ("not",
        // "use"): they must be quoted.
        {"alias a reserved word",
         "create table notes (note_id integer, body varchar(20))",
         "notes",
         {"note_id", "body"},
         "(1, 'x'), (2, 'y')"},
        {"alias a MariaDB word",
         "create table users (user_id integer, uname varchar(20))",
         "users",
         {"user_id", "uname"},
         "(1, 'x'), (2, 'y')"},
        // Typed in other letters than the catalog's: PostgreSQL folds the
        // name, as psql does.
        {"typed in capitals",
         "create table qb_upper (up_id integer, up_name varchar(20))",
         "QB_Upper",
         {"up_id", "up_name"},
         "(1, 'x'), (2, 'y')",
         "SP"},
        // The user's own schema comes first on the search path: the table
        // there is meant, not the one of the same name in public. (Made
        // last: tables made before it stand in public.)
        {"own schema before public",
         "create table qb_shadow (other_id integer, other_name varchar(9), extra integer);"
         "insert into qb_shadow values (9, 'public', 9);"
         "create schema vyx; create table vyx.qb_shadow (shadow_id integer, tag varchar(9))",
         "qb_shadow",
         {"shadow_id", "tag"},
         "(1, 'own'), (2, 'own')",
         "P"},
        {"schema off the search path",
         "create schema qbx; create table qbx.qb_far (far_id integer, far_name varchar(9))",
         "qbx.qb_far",
         {"far_id", "far_name"},
         "(1, 'x'), (2, 'y')",
         "P"},
    };
    return list;
}

class qb_targets : public test::qb_window_test {
  protected:
    void SetUp() override {
        qb_test::SetUp();
#if defined(VYX_QB_TARGETS_PG)
        conn_ = test::pg_connection_string();
        if (conn_.empty()) return;
        connect_pg(2, conn_);
        db_ = 2;
        kind_ = 'P';
        qualified_ = "vyx.";
        drop_schemas();
#elif defined(VYX_QB_TARGETS_MARIADB)
        conn_ = test::mariadb_connection_string();
        if (conn_.empty()) return;
        connect_pg(2, conn_);
        db_ = 2;
        kind_ = 'M';
        quote_ = "`";
        qualified_ = "vyxtest.";
#else
        conn_ = test::sqlite_conn_str(dir_.file("qb.db"));
#endif
        conns[db_].udr_file = write("targets.udr", "");
        for (const table_kind& k : kinds()) {
            if (!applies(k)) continue;
            const std::string name = with_quote(k.typed, quote_);
            exec(db_, "drop table if exists " + name);
            exec(db_, with_quote(k.create, quote_));
            exec(db_, "insert into " + name + " values " + k.rows);
        }
        EXPECT_EQ(do_commit(db_, false, false), "");
    }
    void TearDown() override {
        close_windows();
        QApplication::processEvents();
#if defined(VYX_QB_TARGETS_PG)
        // A schema named after the user would stay first on the search
        // path of every later program on this server: their unqualified
        // tables and routines would be made there, not in public.
        if (!conn_.empty()) {
            drop_schemas();
            EXPECT_EQ(do_commit(db_, false, false), "");
        }
#endif
        qb_test::TearDown();
    }
    // The PostgreSQL kinds' schemas: the user's own and one off the search
    // path.
    void drop_schemas() {
        exec(db_, "drop schema if exists qbx cascade; drop schema if exists vyx cascade");
    }
    bool applies(const table_kind& k) const {
        return std::strchr(k.dbms, kind_) != nullptr;
    }

    // The number of rows the database's own client gives for sql.
    long native_count(const std::string& sql) const {
        const std::string rows = test::native_query(conn_, sql);
        return std::count(rows.begin(), rows.end(), '\n');
    }

    char kind_ = 'S';
    std::string qualified_ = "main.";  // the tables' own schema or database, with its dot
    std::string quote_ = "\"";
    std::string conn_;
};

#if defined(VYX_QB_TARGETS_PG)
#define QB_NEED_SERVER() VYX_REQUIRE_PG(server)
#elif defined(VYX_QB_TARGETS_MARIADB)
#define QB_NEED_SERVER() VYX_REQUIRE_MARIADB(server)
#else
#define QB_NEED_SERVER() (void)0
#endif

TEST_F(qb_targets, each_kind_of_table_typed_added_twice_joined_and_removed_gives_its_rows) {
    QB_NEED_SERVER();
    for (const table_kind& k : kinds()) {
        if (!applies(k)) continue;
        SCOPED_TRACE(k.label);
        const std::string typed = with_quote(k.typed, quote_);
        query_builder_window* w = open("select * from " + typed);
        const query_model& m = w->model();
        ASSERT_EQ(m.tabs_count_actual, 1);
        std::vector<std::string> cols;
        for (int c = 1; c <= m.tabs[1].col_count; ++c) cols.push_back(m.colname(1, c));
        EXPECT_EQ(cols, k.columns);
        EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);

        // The same table again, typed into Add Table.
        host_.inputs.push_back(std::string(k.typed[0] == '$' ? typed : k.typed));
        w->add_table_command();
        ASSERT_EQ(m.tabs_count_actual, 2) << (messages().empty() ? "" : messages().back());
        EXPECT_NE(m.correl(1), m.correl(2));
        EXPECT_EQ(m.tabs[2].col_count, m.tabs[1].col_count);

        // Joined on the diagram by the first column, then by all of them.
        w->diagram->drag_begin(1, 1, w->diagram->column_point(1, 1));
        w->diagram->drag_end(w->diagram->column_point(2, 1));
        ASSERT_EQ(m.joinlist_count, 1);
        EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);
        on_modal<modify_join_dialog>([](modify_join_dialog& d) {
            for (auto* b : d.findChildren<QPushButton*>())
                if (b->text() == "Auto Join") b->click();
            d.comok->click();
        });
        w->join_details(1);
        const qbjoin_rec& j = m.joinlist[1];
        ASSERT_EQ(j.npairs, static_cast<int>(k.columns.size())) << sql_of(w);
        for (int p = 1; p <= j.npairs; ++p) {
            EXPECT_EQ(j.cnums1[at(p)], p);
            EXPECT_EQ(j.cnums2[at(p)], p);
            EXPECT_EQ(j.lfuncs[at(p)] + j.rfuncs[at(p)], "");
        }
        EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);

        // The second copy removed: its join goes with it.
        w->delete_table(2);
        EXPECT_EQ(m.joinlist_count, 0);
        EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);
    }
}

// Table ids the user writes into the SQL or types into the tables grid
// (a word of SQL, blanks, mixed case) name their table wherever the window
// writes them.
TEST_F(qb_targets, table_ids_typed_in_sql_and_in_the_tables_grid_name_their_table) {
    QB_NEED_SERVER();
    const std::string q = quote_;
    const std::vector<std::pair<std::string, std::string>> ids = {
        {q + "select" + q, "order"}, {q + "a b" + q, "Two Words"}, {"Ab", "Select"}};
    for (const auto& [in_sql, in_grid] : ids) {
        SCOPED_TRACE(in_sql + " / " + in_grid);
        query_builder_window* w = open("select * from qb_cust " + in_sql + ", qb_cust c2 where " +
                                       in_sql + ".cust_id = c2.cust_id");
        ASSERT_EQ(w->model().tabs_count_actual, 2);
        ASSERT_EQ(w->model().joinlist_count, 1) << sql_of(w);
        EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);
        platform::grid_model& g = w->sgtabs->model();
        ASSERT_EQ(g.row_count(), 2);
        g.set_cell(2, 2, in_grid);
        w->sgtabs_after_edit(2);
        EXPECT_EQ(w->model().correl(2), in_grid);
        EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);
        // Read back from the SQL box (Refresh), the query stays as it is.
        const std::string built = sql_of(w);
        w->refresh_cache();
        EXPECT_EQ(sql_of(w), built);
        EXPECT_EQ(w->model().joinlist_count, 1);
        // The first table removed: the join goes, the other keeps its id.
        w->delete_table(1);
        EXPECT_EQ(w->model().joinlist_count, 0);
        EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);
    }
}

// A typed name that no table has is refused in the user's words and the
// query stays as it was (its table gets no alias on the way).
TEST_F(qb_targets, a_typed_name_that_no_table_has_changes_nothing) {
    QB_NEED_SERVER();
    query_builder_window* w = open("select * from qb_cust");
    const std::string before = sql_of(w);
    host_.inputs.push_back(std::string("no_such_table"));
    w->add_table_command();
    EXPECT_EQ(messages().back(), "Cannot find table no_such_table");
    EXPECT_EQ(w->model().tabs_count_actual, 1);
    EXPECT_EQ(sql_of(w), before);
    w->gensql();
    EXPECT_EQ(sql_of(w), before);
}

// Tables named with their schema (on MariaDB their database), as the
// picker names them, are joined by the foreign key between them, on every
// DBMS: Add Related Tables adds the department, and a department added by
// name is joined as Add Table joins what it adds. Before, on MariaDB the
// key (which names its table without the database) was not matched to the
// table added: the user was asked for the join, and Auto Join paired the
// columns of the same name (name and dept_id), which gave no rows.
TEST_F(qb_targets, related_tables_come_joined_by_the_foreign_key) {
    QB_NEED_SERVER();
    for (const char* s :
         {"drop table if exists qb_emp", "drop table if exists qb_dept",
          "create table qb_dept (dept_id integer primary key, name varchar(20))",
          "create table qb_emp (emp_id integer primary key, name varchar(20), dept_id integer, "
          "foreign key (dept_id) references qb_dept (dept_id))",
          "insert into qb_dept values (1, 'Sales'), (2, 'Labs')",
          "insert into qb_emp values (7, 'Ann', 1), (8, 'Bob', 2)"})
        exec(db_, s);
    EXPECT_EQ(do_commit(db_, false, false), "");
    query_builder_window* w = open("select * from " + qualified_ + "qb_emp");
    w->query_builder_window_seltab = 1;
    w->add_related_tables();
    const query_model& m = w->model();
    ASSERT_EQ(m.tabs_count_actual, 2) << (messages().empty() ? "" : messages().back());
    ASSERT_EQ(m.joinlist_count, 1) << sql_of(w);
    const qbjoin_rec& j = m.joinlist[1];
    ASSERT_EQ(j.npairs, 1) << sql_of(w);
    EXPECT_EQ(m.colname(j.tnum1, j.cnums1[at(1)]), "dept_id") << sql_of(w);
    EXPECT_EQ(m.colname(j.tnum2, j.cnums2[at(1)]), "dept_id") << sql_of(w);
    EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);
    close_windows();

    // The department typed into Add Table, then joined as Add Table joins
    // the tables it adds: by the key known between them.
    w = open("select * from " + qualified_ + "qb_emp");
    host_.inputs.push_back(qualified_ + "qb_dept");
    w->add_table_command();
    ASSERT_EQ(w->model().tabs_count_actual, 2);
    EXPECT_TRUE(w->join_by_known_relationship(2));
    const query_model& typed = w->model();
    ASSERT_EQ(typed.joinlist_count, 1) << sql_of(w);
    ASSERT_EQ(typed.joinlist[1].npairs, 1) << sql_of(w);
    w->gensql();
    EXPECT_EQ(native_count(sql_of(w)), 2) << sql_of(w);
    close_windows();
    for (const char* s : {"drop table qb_emp", "drop table qb_dept"}) exec(db_, s);
    EXPECT_EQ(do_commit(db_, false, false), "");
}

}  // namespace
}  // namespace vyx
