#include "qb_fixture.h"

#include "connect/inifiles.h"
#include "core/conn_table.h"
#include "exec/query_tables.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_options.h"
#include "qbuilder/qb_parser.h"

namespace vyx::test {

void qb_test::SetUp() {
    catalog_test::SetUp();
    // The table of DBMS names a first start writes: connections know their
    // DBMS (PostgreSQL, MariaDB) as a user's do.
    set_default_inifiles(false);
    max_query_tables = 30;
    alloc_query_tables();
    connect_sqlite(1, "qb");
    // The relationship file in the test's own folder.
    conns[1].udr_file = write("qb.udr", "");
    exec(1,
         "create table dept (dept_id integer primary key, dname varchar(30));"
         "create table emp (emp_id integer primary key, dept_id integer references dept (dept_id), "
         "ename varchar(40), salary numeric(10,2), mgr_id integer);"
         "create table proj (proj_id integer primary key, emp_id integer references emp (emp_id), "
         "title varchar(40))");
}

void qb_test::TearDown() {
    model.reset();
    catalog_test::TearDown();
}

query_model& qb_test::fresh(const std::string& gui, int dbnum) {
    model = std::make_unique<query_model>(dbnum);
    decode_gui_options(gui.empty() ? default_gui_options : gui, model->opt);
    return *model;
}

std::string qb_test::regen(const std::string& sql, const std::string& gui, int dbnum) {
    splitsql(fresh(gui, dbnum), sql);
    return gen();
}

std::string qb_test::gen() const {
    return gensql_db(*model);
}

}  // namespace vyx::test
