// The object compare against real databases: one table in two PostgreSQL
// schemas (parameters, columns by name and by position, keys, indexes,
// checks), all tables of the two schemas, the report, Abort, a side that
// cannot be read, and a table compared between PostgreSQL and SQLite.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../admin/admin_fixture.h"
#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_query.h"
#include "admin/admin_values.h"
#include "catalog/sysq_run.h"
#include "compare/objcomp.h"
#include "compare/objcomp_text.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/state.h"
#include "odbc/prepare.h"
#include "sqltext/ident_quote.h"
#include "support/test_env.h"

namespace vyx {
namespace {

using ::testing::HasSubstr;

// Setup statements that start_pg runs in order on connection 1. The two drops come first so that
// schemas left by an earlier run don't make the creates fail. The emp pair differs in the length
// and nullability of name, the order of dept and salary, the check, the index and the table
// comment. alpha and Zeta/zeta match, while a_only and c_only each exist on one side. That gives
// the five tables the schema compare counts as 2 same, 1 different and 2 one-sided, so a change
// here shifts those expectations.
const char* const schemas[] = {
    "drop schema if exists oc1 cascade",
    "drop schema if exists oc2 cascade",
    "create schema oc1",
    "create schema oc2",
    "create table oc1.emp (id integer primary key, name varchar(30) not null, "
    "salary double precision, dept integer, constraint emp_sal check (salary > 0))",
    "create index emp_name on oc1.emp (name)",
    "create table oc2.emp (id integer primary key, name varchar(40), dept integer, "
    "salary double precision, constraint emp_sal check (salary >= 0))",
    "create index emp_dept on oc2.emp (dept)",
    "comment on table oc2.emp is 'Staff'",
    // Name order under the catalog's collation puts "Zeta" before alpha.
    "create table oc1.\"Zeta\" (x integer)",
    "create table oc2.zeta (x integer)",
    "create table oc1.alpha (x integer)",
    "create table oc2.alpha (x integer)",
    "create table oc1.a_only (x integer)",
    "create table oc2.c_only (x integer)",
};

// Aborts the compare when the status bar first shows the text, as the
// window's Abort does: abort_flag and the compare's own stop.
struct abort_at : test::memory_status {
    // An empty trigger never fires, so a test that doesn't set one runs its compare to the end.
    std::string trigger;
    bool stop = false;
    void set_text(const std::string& t) override {
        // The base class still records the text, which lets a test read the last status from
        // status.value.
        memory_status::set_text(t);
        if (!trigger.empty() && t.find(trigger) != std::string::npos) {
            abort_flag = true;
            stop = true;
            // Clearing the trigger makes the stop fire once, even if later status texts contain
            // the same words.
            trigger.clear();
        }
    }
};

class objcomp_db : public test::admin_db_test {
  protected:
    // A skipped test has no connection 1, so the drops run only when that connection is in use.
    // The commit makes them last, and all of this must happen before the base class tears down.
    void TearDown() override {
        if (conn_in_use(1)) {
            execute_direct(1, "drop schema if exists oc1 cascade", false, false, false);
            execute_direct(1, "drop schema if exists oc2 cascade", false, false, false);
            execute_direct(1, "commit", false, false, false);
        }
        // abort_flag is global and abort_at leaves it set, so without this reset the next test
        // would start out already aborted.
        abort_flag = false;
        admin_db_test::TearDown();
    }
    // Returns false when no PostgreSQL connection string is configured, and the tests then skip.
    // Connection 1 is PostgreSQL; connection 2 is either a second session on the same server or a
    // SQLite database whose emp has no salary and a varchar dept.
    bool start_pg(bool second_pg) {
        const std::string pg = test::pg_connection_string();
        if (pg.empty()) return false;
        connect_pg(1, pg);
        if (second_pg) {
            connect_pg(2, pg);
            load_shipped(2, "postgresql_adm.cfg");
        } else {
            connect_sqlite(2, "lite");
            exec(2,
                 "create table emp (id integer not null primary key, dept varchar(10), "
                 "name varchar(30) not null)");
            load_shipped(2, "default_adm.cfg");
        }
        // The second connection sees the tables once they are committed.
        for (const char* s : schemas) run(1, s);
        load_shipped(1, "postgresql_adm.cfg");
        run(1, "commit");
        return true;
    }
    // The compare of every table of oc1 with oc2, as the window asks for it.
    objcomp_mult_request schemas_oc1_oc2() const {
        // Needs prepare() first, because both list queries are built from obj[0]->List_Query. Only
        // the connection number and definition group change per side, which fits the tests where
        // both sides are PostgreSQL.
        objcomp_mult_request m;
        for (int i = 0; i < 2; ++i) {
            m.list_query[i] = adm_get_sql2(q.rules.names, i + 1, group(i + 1), obj[0]->List_Query);
            m.schema[i] = i == 0 ? "oc1" : "oc2";
        }
        return m;
    }
    // Both sides' table objects as the Compare Objects window builds them.
    void prepare() {
        // Side 1 is opened through its Compare action, and side 2 is filled from its own group's
        // definition of the same object, so each side reads its catalog by its own rules. Related
        // objects are pulled in before the entries are built, since the entries decide which grid
        // columns exist.
        obj[0] = open(1, action(1, "table", "Compare"), {});
        obj[1] = std::make_unique<admobj>();
        ASSERT_TRUE(obj[1]->get_parms(group(2), 2, adm_get_act_for_obj(2, group(2), "table")));
        objcomp_include_related(obj[0].get());
        items = objcomp_entries(obj[0].get(), obj[1].get(), 1);
        // The first two grid columns hold the table names, so the entries begin at column 3, where
        // row_status and tag start their loops.
        grid.add_column("", "Table1");
        grid.add_column("", "Table2");
        q.list.clear();
        // Grid columns and q.list grow together, so the first item of the list belongs to column
        // 3, the second to column 4, and so on.
        for (const auto& i : items) {
            grid.add_column("", i.title);
            q.list.push_back(i.obj);
        }
        // q keeps plain pointers to the objects, the grid and the status. The fixture owns all of
        // them and declares q last, so it is destroyed before what it points to.
        for (int i = 0; i < 2; ++i) {
            q.dbnum[i] = i + 1;
            q.obj[i] = obj[i].get();
        }
        q.kind = "table";
        q.grid = &grid;
        q.status = &status;
        q.stop = &status.stop;
    }
    // Each side gets three values: schema, bare name and the name qualified by that connection's
    // rules. The SQLite side is passed an empty schema.
    void name_sides(const std::string& s1, const std::string& s2, const std::string& name) {
        const std::string schema[2] = {s1, s2};
        for (int i = 0; i < 2; ++i) {
            adm_pass_values v{};
            v[0] = schema[i];
            v[1] = name;
            v[2] = qualify_name(user_naming_rules(), i + 1, schema[i], name, true);
            adm_set_objparms(obj[i].get(), v);
        }
    }
    // Status words of a results row by entry title.
    std::map<std::string, std::string> row_status(std::int32_t row) const {
        std::map<std::string, std::string> out;
        for (std::int32_t c = 3; c <= grid.col_count(); ++c)
            out[grid.column(c).caption] = std::string(grid.cell_style(row, c));
        return out;
    }
    // A missing title returns a readable text instead of an empty string, so a failed match shows
    // which column was absent.
    std::string tag(std::int32_t row, const std::string& title) const {
        for (std::int32_t c = 3; c <= grid.col_count(); ++c)
            if (grid.column(c).caption == title) return std::string(grid.cell_tag(row, c));
        return "<no column " + title + ">";
    }
    // The records of a detail text, each as its five fields.
    static std::vector<std::vector<std::string>> records(const std::string& detail) {
        std::vector<std::vector<std::string>> out;
        for (const auto& r : objcomp_pieces(detail, objcomp_text::rec_end))
            out.push_back(objcomp_fields(r, objcomp_text::field_sep, 5));
        return out;
    }
    std::unique_ptr<admobj> obj[2];
    std::vector<objcomp_item> items;
    platform::grid_model grid;
    abort_at status;
    objcomp_request q;
};

TEST_F(objcomp_db, one_table_in_two_schemas_by_name_and_by_position) {
    if (!start_pg(true)) GTEST_SKIP() << "no PostgreSQL server";
    prepare();
    name_sides("oc1", "oc2", "emp");
    q.compcols = true;
    test::temp_dir dir;
    objcomp_report report(dir.file("r.txt"), false, false);
    q.report = &report;
    EXPECT_FALSE(adm_compare(q, true, true));
    EXPECT_EQ(row_status(1), (std::map<std::string, std::string>{{"Table", "notok"},
                                                                 {"Column", "notok"},
                                                                 {"Primary Key", "ok"},
                                                                 {"Unique Key", "zero"},
                                                                 {"Index", "notok"},
                                                                 {"Foreign Key", "zero"},
                                                                 {"Check Constraint", "notok"}}));
    EXPECT_EQ(grid.cell(1, 1), "oc1.emp");
    EXPECT_THAT(tag(1, "Table"),
                HasSubstr(objcomp_entry("Comment", "", "Staff", "Different entry", "notok")));
    // By name only the column name differs, in type, length and nullability.
    auto cols = records(tag(1, "Column"));
    // Five records for four columns: name is the second column yet sits at index 2, because one
    // record comes ahead of the columns. Salary and dept are ok despite their swapped order, since
    // they are matched by name.
    ASSERT_EQ(cols.size(), 5u);
    EXPECT_EQ(cols[2][0] + "|" + cols[2][1] + "|" + cols[2][2], "notok|Type, Length, Nulls|name");
    EXPECT_EQ(cols[3][0] + cols[4][0], "okok");
    auto idx = records(tag(1, "Index"));
    // The two indexes have different names, so they are not paired; each gives a one-sided record.
    ASSERT_EQ(idx.size(), 2u);
    EXPECT_EQ(idx[0][1] + "|" + idx[0][2], "Not in table2|oc1.emp_name");
    EXPECT_EQ(idx[1][1] + "|" + idx[1][3], "Not in table1|oc2.emp_dept");
    EXPECT_EQ(records(tag(1, "Check Constraint"))[0][1], "Check condition");
    EXPECT_EQ(report.save(), "");
    std::ifstream in(dir.file("r.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_THAT(text.str(), HasSubstr("Table comparison report (run at: "));
    EXPECT_THAT(text.str(), HasSubstr("\r\nObjects:   Tables (plus related Columns, Primary Keys, "
                                      "Unique Keys, Indexes, Foreign Keys, Check "
                                      "Constraints)\r\n"));
    EXPECT_THAT(text.str(),
                HasSubstr("Table oc1.emp                        is different from oc2.emp - "
                          "details follow\r\n      Comment is different. Value1='' "
                          "Value2='Staff'\r\n      column name is different -  Type "
                          "(val1='character varying(30)',val2='character varying(40)') Length "
                          "(val1='30',val2='40') Nulls (val1='N',val2='Y')\r\n"));
    EXPECT_THAT(text.str(), HasSubstr("      index oc2.emp_dept is not in table1"));

    // By position the third and fourth columns pair with each other.
    q.compcols = false;
    // The report is already saved, so it is detached to keep the second run out of it.
    q.report = nullptr;
    adm_compare(q, true, false);
    // Position three pairs salary with dept and position four dept with salary, so both now join
    // name in the list of differing columns. The 18 characters are "name," (5), "salary," (7),
    // "dept," (5) and the \x01 that ends the list.
    EXPECT_EQ(obj[0]->SubObjects[0]->subobj->Compare_Result.substr(0, 18), "name,salary,dept,\x01");
}

TEST_F(objcomp_db, abort_marks_what_was_not_compared_and_keeps_nothing_of_the_last_run) {
    if (!start_pg(true)) GTEST_SKIP() << "no PostgreSQL server";
    prepare();
    name_sides("oc1", "oc2", "emp");
    // This complete run fills every result first, so the aborted run below would show stale
    // outcomes if it reused them. Its row is 1 and the aborted run adds row 2.
    adm_compare(q, true, true);
    // Stopped while the second side's indexes are read: the indexes of
    // neither side may pass for equal, nor may the last run's results.
    status.trigger = "Getting data for the index";
    EXPECT_FALSE(adm_compare(q, true, true));
    auto s = row_status(2);
    // Primary keys were compared before the stop and keep their real result; the entries from
    // Index onward do not.
    EXPECT_EQ(s["Primary Key"], "ok");
    EXPECT_EQ(s["Index"] + s["Foreign Key"] + s["Check Constraint"], "notcompnotcompnotcomp");
    auto idx = records(tag(2, "Index"));
    ASSERT_EQ(idx.size(), 2u);
    EXPECT_EQ(idx[0][0] + idx[0][2] + "|" + idx[1][0] + idx[1][3],
              "notcompemp_name|notcompoc2.emp_dept");
}

TEST_F(objcomp_db, all_tables_of_two_schemas) {
    if (!start_pg(true)) GTEST_SKIP() << "no PostgreSQL server";
    prepare();
    objcomp_mult_request m = schemas_oc1_oc2();
    test::temp_dir dir;
    objcomp_report report(dir.file("r.txt"), false, true);
    q.report = &report;
    const objcomp_mult_outcome out = adm_compare_mult(q, m);
    // The counts add up: alpha and Zeta/zeta are the same, emp differs, a_only and c_only are
    // one-sided, so 2 + 1 + 2 = 5.
    EXPECT_EQ(out.summary, "5 tables compared. same=2 diff=1 not in other schema=2");
    EXPECT_EQ(status.value, out.summary);
    std::vector<std::string> names;
    for (std::int32_t r = 1; r <= grid.data_row_count(); ++r)
        names.push_back(std::string(grid.cell(r, 1)) + "/" + std::string(grid.cell(r, 2)));
    // Names from both schemas are merged in an order that ignores case, which puts Zeta last and
    // pairs it with zeta. A one-sided table leaves the other name empty.
    EXPECT_EQ(names, (std::vector<std::string>{"a_only/", "alpha/alpha", "/c_only", "emp/emp",
                                               "Zeta/zeta"}));
    EXPECT_EQ(row_status(1)["Table"], "notcomp");
    EXPECT_EQ(report.save(), "");
    std::ifstream in(dir.file("r.txt"));
    std::stringstream text;
    text << in.rdbuf();
    // Only the differences: the one-sided names, emp, and the summary.
    EXPECT_THAT(text.str(), HasSubstr("Comparing: Schema oc1 in database "));
    EXPECT_THAT(text.str(),
                HasSubstr("Table oc1.a_only                     is not present in schema2"));
    EXPECT_THAT(text.str(),
                HasSubstr("Table emp                            is different from emp"));
    EXPECT_THAT(text.str(), ::testing::Not(HasSubstr("alpha")));
    EXPECT_THAT(text.str(), ::testing::EndsWith("\r\n5 tables compared. same=2 diff=1 not in other "
                                                "schema=2\r\n"));

    // The schema compare reads each query once for the whole schema; the
    // one-table compare reads table by table. Both find the same.
    q.report = nullptr;
    name_sides("oc1", "oc2", "emp");
    adm_compare(q, false, false);
    // The grid keeps the five rows of the schema compare, and the single compare adds a sixth. Row
    // 4 is emp from the first and row 6 is emp from the second, so styles and detail texts must
    // agree cell by cell.
    ASSERT_EQ(grid.data_row_count(), 6);
    for (std::int32_t c = 3; c <= grid.col_count(); ++c) {
        EXPECT_EQ(grid.cell_style(4, c), grid.cell_style(6, c)) << grid.column(c).caption;
        EXPECT_EQ(grid.cell_tag(4, c), grid.cell_tag(6, c)) << grid.column(c).caption;
    }

    // Only the Zeta/zeta pair has a z in its name, so one table remains, and the filter must
    // accept both the capital and the small letter.
    m.filter = ".z";
    EXPECT_EQ(adm_compare_mult(q, m).summary,
              "1 tables compared. same=1 diff=0 not in other schema=0");

    // A schema that does not exist is an error, not a compare of nothing.
    m.filter.clear();
    m.schema[1] = "no_such_schema";
    const objcomp_mult_outcome missing = adm_compare_mult(q, m);
    EXPECT_EQ(missing.error, "Schema no_such_schema not found in database " + conns[2].conn_name);
    EXPECT_EQ(missing.taken, 0);
}

// Turns Always Quote on (the user's OK in Options while the windows run)
// when the status bar first shows the text.
struct quote_at : test::memory_status {
    std::string trigger;
    bool changed = false;
    // changed makes the switch happen once per hook and also tells the test that the trigger text
    // really appeared.
    void set_text(const std::string& t) override {
        memory_status::set_text(t);
        if (!changed && !trigger.empty() && t.find(trigger) != std::string::npos) {
            changed = true;
            quote_names = 1;
        }
    }
};

TEST_F(objcomp_db, a_schema_compare_names_every_table_by_the_options_it_started_with) {
    if (!start_pg(true)) GTEST_SKIP() << "no PostgreSQL server";
    prepare();
    objcomp_mult_request m = schemas_oc1_oc2();
    test::temp_dir dir;
    // quote_names is a global option, so its value is saved here and put back after both runs.
    const int saved_quote = quote_names;
    quote_names = 0;
    // Runs one schema compare and returns its summary plus report text. The hook and the report
    // are locals that q points to, so q is detached from both before returning. q.rules is taken
    // afresh from the options as they stand when the run starts.
    const auto report_of = [&](const std::string& file, const std::string& trigger) {
        quote_at hook;
        hook.trigger = trigger;
        q.status = &hook;
        q.rules = user_catalog_rules();
        objcomp_report report(dir.file(file), false, false);
        q.report = &report;
        const std::string summary = adm_compare_mult(q, m).summary;
        EXPECT_EQ(report.save(), "");
        q.report = nullptr;
        q.status = &status;
        // Without this check, a trigger that never appeared would leave two identical reports and
        // the comparison would prove nothing.
        EXPECT_EQ(hook.changed, !trigger.empty());
        std::ifstream in(dir.file(file));
        std::stringstream text;
        text << in.rdbuf();
        // The time of the run aside.
        std::string body = text.str();
        // The run time differs between runs, so the text from " (run at: " through the closing
        // bracket is cut out before the reports are compared.
        const std::size_t at = body.find(" (run at: ");
        if (at != std::string::npos) body.erase(at, body.find(')', at) + 1 - at);
        return summary + "\n" + body;
    };
    // The plain run must come first: it leaves quote_names at 0, while the second run switches it
    // to 1 midway, at the first status text that mentions alpha.
    const std::string as_begun = report_of("plain.txt", "");
    const std::string changed = report_of("changed.txt", "alpha");
    quote_names = saved_quote;
    EXPECT_THAT(as_begun, HasSubstr("Table oc1.a_only "));
    EXPECT_EQ(changed, as_begun);
}

TEST_F(objcomp_db, postgresql_against_sqlite_compares_types_across_the_two) {
    if (!start_pg(false)) GTEST_SKIP() << "no PostgreSQL server";
    prepare();
    name_sides("oc1", "", "emp");
    q.compcols = true;
    adm_compare(q, true, true);
    // integer and INTEGER, character varying(30) and VARCHAR of length 30
    // are the same; dept differs in its type and length.
    std::string rows;
    // Records with an empty fifth field are skipped, leaving one entry per column. Salary exists
    // only in PostgreSQL, and dept is integer there but varchar(10) in SQLite, hence the two notok
    // entries.
    for (const auto& r : records(tag(1, "Column")))
        if (!r[4].empty()) rows += r[2] + ":" + r[0] + (r[1].empty() ? "" : "(" + r[1] + ")") + " ";
    EXPECT_EQ(rows, "id:ok name:ok salary:notok(Not in table2) dept:notok(Type, Length) ")
        << tag(1, "Column");
}

TEST_F(objcomp_db, a_side_that_cannot_be_read_is_marked_with_the_error) {
    if (!start_pg(false)) GTEST_SKIP() << "no PostgreSQL server";
    test::temp_dir dir;
    const std::string cfg = dir.file("broken_adm.cfg");
    // The definition itself is well formed, so loading it reports no error; its query names a
    // table that does not exist and fails only when the compare runs it.
    std::ofstream(cfg) << "action;obj;table;tab;prop;;;\n\tOBJNAME=Table;\n"
                          "\t(n=schema,stype=s,s=<$1>);\n\t(n=name,stype=n,s=<Q1.name>);\n"
                          "\tQ1=1(<$2>);\nquery;1;select name from no_such_table where name = ?;\n";
    // Loaded before prepare(), which takes side 2's table object from group 2. Side 1 keeps its
    // working definitions, so just one side fails.
    EXPECT_EQ(adm_load_info(group(2), cfg, 2, false), "");
    prepare();
    name_sides("oc1", "", "emp");
    EXPECT_FALSE(adm_compare(q, true, true));
    // A failed read counts as a difference: the compare returns false, the entry is notok, and the
    // detail text carries the query error after a \x04 character.
    EXPECT_EQ(row_status(1)["Table"], "notok");
    EXPECT_THAT(tag(1, "Table"), HasSubstr("\x04Query failed with: "));
}

}  // namespace
}  // namespace vyx
