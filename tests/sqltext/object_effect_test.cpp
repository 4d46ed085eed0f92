// What a text of SQL may do to the database's objects, by the first word of
// each of its statements: queries, row changes and session statements leave
// them; anything the program cannot tell does not is taken to change them.
#include <gtest/gtest.h>

#include <string>

#include "sqltext/object_effect.h"
#include "sqltext_fixture.h"

namespace vyx {
namespace {

class object_effects : public test::sqltext_test {};

TEST_F(object_effects, judged_by_the_first_word_of_every_statement) {
    struct row {
        const char* text;
        int dbnum;  // the slot whose dialect reads it
        object_effect effect;
    };
    const row rows[] = {
        {"select * from t", sqlite, object_effect::none},
        {"  -- drop table t\n  Update t set a = 1", sqlite, object_effect::none},
        {"with x as (select 1) insert into t select * from x", pg, object_effect::none},
        {"(select 1)", sqlite, object_effect::none},
        {"set sql_mode = 'STRICT_ALL_TABLES'", mysql, object_effect::none},
        {"savepoint s1", sqlite, object_effect::none},
        {"", sqlite, object_effect::none},
        {"drop table t", sqlite, object_effect::changes},
        {"/* note */ CREATE TABLE t(a int)", sqlite, object_effect::changes},
        {"alter table t rename column a to b", pg, object_effect::changes},
        {"rename table t to u", mysql, object_effect::changes},
        {"call remake_tables()", mysql, object_effect::changes},
        {"do $$ begin execute 'drop table t'; end $$", pg, object_effect::changes},
        {"{call p}", sqlite, object_effect::changes},
        // Every statement of the text counts; a ";" quoted or in a comment
        // ends none.
        {"insert into t values (1); drop table t", sqlite, object_effect::changes},
        {"insert into t values ('; drop table t')", sqlite, object_effect::none},
        {"select 1 -- ; drop table t\n", sqlite, object_effect::none},
        {"select 1 # ; drop table t\n", mysql, object_effect::none},
        {"select $x$; drop table t$x$", pg, object_effect::none},
        {"commit", sqlite, object_effect::commit},
        {"END", pg, object_effect::commit},
        {"rollback to savepoint s1", sqlite, object_effect::rollback_to_savepoint},
        {"ROLLBACK WORK TO SAVEPOINT s1", mysql, object_effect::rollback_to_savepoint},
        {"rollback work", mysql, object_effect::rollback},
        {"rollback", sqlite, object_effect::rollback},
        {"rollback to s1; rollback", pg, object_effect::rollback},
        {"delete from t; rollback", sqlite, object_effect::rollback},
        {"rollback; drop table t", sqlite, object_effect::changes},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(object_effect_of(r.text, dialect_of(r.dbnum)), r.effect);
    }
}

}  // namespace
}  // namespace vyx
