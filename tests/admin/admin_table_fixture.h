#pragma once
// The SQLite tables the admin table tests open.
namespace vyx::test {

inline const char* const emp_tables =
    "create table dept (dept_id integer primary key, dname varchar(30) not null);"
    "create table emp (emp_id integer not null, dept_id integer, "
    "ename varchar(40) default 'x', primary key (emp_id), "
    "foreign key (dept_id) references dept (dept_id));"
    "create index emp_name on emp (ename)";

}  // namespace vyx::test
