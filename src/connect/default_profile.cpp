/*
 * Copies the rows of a fixed table that suit one connection into default_profile_lines.
 * load_system_odbc walks the table once in order, asks holds about each row's condition and
 * numbers the kept lines from 1. The choice rests on the slot's dbms_type, schema_term and has_
 * flags, so these must be set before the call. The lines and the count are shared by all
 * connections: a successful load replaces the previous one.
 */
#include "connect/default_profile.h"

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"

namespace vyx {
namespace {

// When a line of the built-in profile is written.
enum class when {
    always,
    not_excel,
    excel,
    statistics,  // otherwise an empty line stands in its place
    table_privileges,
    primary_keys,
    access,
    // The opposite of no_schemas, so exactly one of the two sets of lines for queries 8, 9 and 10
    // is written.
    schemas,
    no_schemas,
};

struct builtin_line {
    when condition;
    const char* text;
};

// Row order is the order of the written profile, where a menu heading stands before its items. The
// number after an item's caption is the one that opens its query line: "&Indexes;10;1;" goes with
// "10;I;Indexes on;...". A query number changed in one place must be changed in the other, and in
// both the schemas and no_schemas variants.
const builtin_line builtin_lines[] = {
    {when::always, "menu1;&Show"},
    {when::not_excel, "&Tables and Views;1;1;Z;"},
    {when::not_excel, "&System Tables;6;2;T;"},
    {when::not_excel, "menu2;1;Table List;"},
    {when::not_excel, "Tables and Views;1;"},
    {when::not_excel, "Tables only;11;"},
    {when::not_excel, "Views only;12;"},
    {when::excel, "All objects;6;1;Z;"},
    {when::excel, "menu2;1;Table List;"},
    {when::excel, "Ranges and Worksheets;6;"},
    {when::excel, "Ranges only;1;"},
    {when::always, "menu2;2;System Table List;"},
    {when::always, "Table Names;6;"},
    {when::always, "menu3;1;Table Info;T;"},
    {when::always, "Columns;3;"},
    {when::always, "C&ontents (first 30 rows);5;"},
    {when::always, "&Primary Key;7;"},
    {when::statistics, "&Indexes;10;1;"},
    {when::table_privileges, "&Access List;4;"},
    {when::primary_keys, "&Referenced Tables (foreign keys);8;1;"},
    {when::primary_keys, "&Dependent Tables;9;1;"},
    {when::always, "menu3;2;View Info;V;"},
    {when::always, "Columns;3;"},
    {when::always, "C&ontents (first 30 rows);5;"},
    {when::access, "-;1;"},
    {when::access, "View Definition;14;"},
    {when::access, "View Definition (formatted);16;"},
    {when::access, "View as Query;15;"},
    {when::always, "menu3;3;Synonym Info;S;"},
    {when::always, "Columns;3;"},
    {when::always, "C&ontents (first 30 rows);5;"},
    {when::always, "queries;"},
    {when::always,
     "1;S;Tables and Views within;TABLE,VIEW,ALIAS,SYNONYM;Name;2000;Type;1000;Desc;3000;"},
    {when::always, "2;S;Tables and Views within;T;Name;2000;Type;1000;Desc;3000;"},
    {when::always,
     "3;C;Column List for;C;Name;2000;Type;1000;Length;650;Scale;500;Nulls;500;Desc;3000;"
     "Default;2500;"},
    {when::always, "4;A;Access List for;A;Grantor;1200;Grantee;1200;Privilege;1200;Grantable;800;"},
    {when::always, "5;D;First 30 rows of;d;Column1;1000;"},
    {when::always, "6;S;System tables within;SYSTEM TABLE;Name;2000;Type;1000;Desc;3000;"},
    {when::always, "7;P;Primary Key for;i;Column;2500;"},
    {when::schemas,
     "10;I;Indexes on;o;Index Schema;1170;Index Name;1545;Unique?;3600;Columns;4605;"},
    {when::schemas,
     "8;R;Referenced Tables for;o;Schema;1170;Table;750;Cols(PK);3600;FK in Dep Tab;4605;"},
    {when::schemas,
     "9;F;Dependent tables;o;Schema;1170;Table;1545;Cols(FK);3600;PK in Ref Tab;4605;"},
    {when::no_schemas,
     "10;I;Indexes on;o;Index Schema;1;Index Name;1545;Unique?;3600;Columns;4605;"},
    {when::no_schemas,
     "8;R;Referenced Tables for;o;Schema;1;Table;750;Cols(PK);3600;FK in Dep Tab;4605;"},
    {when::no_schemas,
     "9;F;Dependent tables;o;Schema;1;Table;1545;Cols(FK);3600;PK in Ref Tab;4605;"},
    {when::always, "11;S;Tables only within;TABLE;Name;2000;Type;1;Desc;3000;"},
    {when::always, "12;S;Views only within;VIEW;Name;2000;Type;1;Desc;3000;"},
    {when::access, "14;X;View definition;VIEW;Text;2000;"},
    {when::access, "15;Q;View definition;VIEW;Text;2000;"},
    {when::access, "16;V;View definition;VIEW;View Column;2000;Column Definition;2000;"},
    {when::always,
     "func;CHAR;mid(:,1,5);;lcase(:);;ucase(:);;rcase(:);;left(:,5);;right(:,5);;"
     "instr(:,'x');INTEGER;trim(:);;len(:);INTEGER;"},
    {when::always,
     "func;TEXT;mid(:,1,5);;lcase(:);;ucase(:);;rcase(:);;left(:,5);;right(:,5);;"
     "instr(:,'x');INTEGER;trim(:);;len(:);INTEGER;"},
    {when::always, "func;DATE;dateadd('d',:,1);;datediff('d',:,now);;"},
    {when::always, "func;LONG;abs(:);;sgn(:);;"},
    {when::always, "func;COUNTER;abs(:);;sgn(:);;"},
    {when::always, "func;CURRENCY;abs(:);;sgn(:);;round(:,2);;"},
    {when::always, "func;DOUBLE;abs(:);;sgn(:);;"},
    {when::always, "func;INTEGER;abs(:);;sgn(:);;"},
    {when::always, "func;SHORT;abs(:);;sgn(:);;"},
    {when::always, "const;CHAR;'value';chr(10);"},
    {when::always, "const;TEXT;'value';chr(10);"},
    {when::always, "const;DATE;date();now();dateserial(2001,1,23);"},
    {when::always, "const;BIT;True;False;"},
    {when::always, "obj;Table;T;1;"},
    {when::always, "obj;View;V;2;"},
    {when::not_excel, "obj;Synonym;S;3;"},
};

// Each condition has its case and there is no default, so a compiler that warns about unhandled
// enum values points here when one is added. The last return serves only values outside the enum.
bool holds(when condition, const conn_info& c) {
    switch (condition) {
        case when::always:
        // Holds even when the driver offers no statistics, because load_system_odbc must reach the
        // row to write the empty line in its place.
        case when::statistics:
            return true;
        case when::not_excel:
            return c.dbms_type != "L";
        case when::excel:
            return c.dbms_type == "L";
        case when::table_privileges:
            return c.has_tableprivileges;
        case when::primary_keys:
            return c.has_primarykeys;
        case when::access:
            return c.dbms_type == "A";
        case when::schemas:
            return !c.schema_term.empty();
        case when::no_schemas:
            return c.schema_term.empty();
    }
    return false;
}

}  // namespace

void load_system_odbc(int dbnum) {
    // The test must come before dbnum is used as an index into conns.
    if (!valid_dbnum(dbnum)) {
        current_host().restore_cursor();
        show_error("Error while loading system info in file Code=9 Desc=Connection number " +
                   std::to_string(dbnum) + " out of range");
        return;
    }
    const conn_info& c = conns[dbnum];
    int n = 0;
    for (const builtin_line& line : builtin_lines) {
        if (!holds(line.condition, c)) continue;
        bool blank = line.condition == when::statistics && !c.has_statistics;
        // n is raised before the store, so the first line goes to entry 1 and entry 0 is left
        // untouched.
        default_profile_lines[++n] = blank ? "" : line.text;
    }
    // The count includes a blank line. Entries beyond it are not cleared and may still hold text
    // from a longer earlier load, so readers must stop at the count.
    default_profile_count = static_cast<std::int16_t>(n);
}

}  // namespace vyx
