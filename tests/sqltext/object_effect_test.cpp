// What a text of SQL may do to the database's objects, by the first word of
// each of its statements: queries, row changes and session statements leave
// them; anything the program cannot tell does not is taken to change them.
#include <gtest/gtest.h>

#include <string>

#include "sqltext/object_effect.h"

namespace vyx {
namespace {

TEST(object_effect, judged_by_the_first_word_of_every_statement) {
    sql_dialect plain;
    sql_dialect mysql;
    mysql.backslash_escapes = mysql.hash_comments = true;
    mysql.ident_open = mysql.ident_close = '`';
    sql_dialect pg;
    pg.dollar_quotes = pg.escape_strings = true;
    struct row {
        const char* text;
        const sql_dialect& dialect;
        object_effect effect;
    };
    const row rows[] = {
        {"select * from t", plain, object_effect::none},
        {"  -- drop table t\n  Update t set a = 1", plain, object_effect::none},
        {"with x as (select 1) insert into t select * from x", pg, object_effect::none},
        {"(select 1)", plain, object_effect::none},
        {"set sql_mode = 'STRICT_ALL_TABLES'", mysql, object_effect::none},
        {"savepoint s1", plain, object_effect::none},
        {"", plain, object_effect::none},
        {"drop table t", plain, object_effect::changes},
        {"/* note */ CREATE TABLE t(a int)", plain, object_effect::changes},
        {"alter table t rename column a to b", pg, object_effect::changes},
        {"rename table t to u", mysql, object_effect::changes},
        {"call remake_tables()", mysql, object_effect::changes},
        {"do $$ begin execute 'drop table t'; end $$", pg, object_effect::changes},
        {"{call p}", plain, object_effect::changes},
        // Every statement of the text counts; a ";" quoted or in a comment
        // ends none.
        {"insert into t values (1); drop table t", plain, object_effect::changes},
        {"insert into t values ('; drop table t')", plain, object_effect::none},
        {"select 1 -- ; drop table t\n", plain, object_effect::none},
        {"select 1 # ; drop table t\n", mysql, object_effect::none},
        {"select $x$; drop table t$x$", pg, object_effect::none},
        {"commit", plain, object_effect::commit},
        {"END", pg, object_effect::commit},
        {"rollback to savepoint s1", plain, object_effect::rollback},
        {"delete from t; rollback", plain, object_effect::rollback},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(object_effect_of(r.text, r.dialect), r.effect);
    }
}

}  // namespace
}  // namespace vyx
