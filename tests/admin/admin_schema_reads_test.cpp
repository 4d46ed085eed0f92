// The whole-schema form of the admin definitions' per-object queries: the
// per-object conditions become "is not null" with their columns added to
// the select list, and every query whose rows the rewrite could change is
// left as it stands.
#include <gtest/gtest.h>

#include "admin/admin_schema_reads.h"

namespace vyx {
namespace {

TEST(admin_schema_reads, per_object_conditions_become_key_columns) {
    struct {
        const char* sql;
        const char* whole;
    } cases[] = {
        {"select a.attname as name from pg_attribute a join pg_class c on c.oid = a.attrelid "
         "where n.nspname = ? and c.relname = ? and a.attnum > 0 order by a.attnum",
         "select a.attname as name, c.relname from pg_attribute a join pg_class c on c.oid = "
         "a.attrelid where n.nspname = ? and c.relname is not null and a.attnum > 0 order by "
         "a.attnum"},
        {"select n.nspname, c.relname, con.conname from pg_constraint con where "
         "con.contype = 'f' and n.nspname = ? and c.relname = ? and con.conname = ? order by 3;",
         "select n.nspname, c.relname, con.conname, c.relname, con.conname from pg_constraint con "
         "where con.contype = 'f' and n.nspname = ? and c.relname is not null and con.conname is "
         "not null order by 3;"},
        {"select distinct \"T\".x from t \"T\" where s = ? and \"T\".\"Name\" = ?",
         "select distinct \"T\".x, \"T\".\"Name\" from t \"T\" where s = ? and \"T\".\"Name\" is "
         "not null"},
    };
    for (const auto& c : cases) {
        std::size_t markers = 0;
        const auto whole = adm_whole_schema_sql(c.sql, sql_dialect{}, markers);
        ASSERT_TRUE(whole.has_value()) << c.sql;
        EXPECT_EQ(*whole, c.whole);
    }
}

TEST(admin_schema_reads, queries_whose_rows_the_rewrite_could_change_stay_as_they_are) {
    const char* const cases[] = {
        "select name from t where s = ?",                                          // one marker
        "select count(*) from t where s = ? and n = ?",                            // aggregate
        "select s, n from t where s = ? and n = ? group by s, n",                  // grouping
        "select n from t where s = ? and n = ? limit 1",                           // row limit
        "select n from t where s = ? and n = ? or x = 1",                          // OR
        "select n from t where s = ? and n like ?",                                // not "="
        "select n from t where s = ? and upper(n) = ?",                            // an expression
        "select n from t where s = ? and exists (select 1 from u where u.n = ?)",  // nested
        "select n, row_number() over (order by n) from t where s = ? and n = ?",
        "select * from t where s = ? and n = ?",                             // bare "*"
        "with x as (select 1) select n from t where s = ? and n = ?",        // not a SELECT
        "select n from t where s = ? and x + n = ?",                         // part of a sum
        "select n from t where s = ? and n = ? union select n from u",       // set operation
        "select n from t where s = ? and n = ? || 'x'",                      // the marker in a sum
        "select n from t left join u on u.s = ? and u.n = ? where t.x = 1",  // in an ON
    };
    for (const char* sql : cases) {
        std::size_t markers = 0;
        EXPECT_FALSE(adm_whole_schema_sql(sql, sql_dialect{}, markers).has_value()) << sql;
    }
}

}  // namespace
}  // namespace vyx
