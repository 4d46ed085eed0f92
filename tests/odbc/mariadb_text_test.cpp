// The text MariaDB's driver is given: short texts padded, SQL-level
// EXECUTE in an anonymous block, literals of bytes that are not UTF-8 in
// hexadecimal.
#include <gtest/gtest.h>

#include <string>

#include "odbc/mariadb_text.h"

namespace vyx::test {
namespace {

// Table-driven checks of two functions from odbc/mariadb_text.h, both pure text in, value out, so
// no server or driver is involved. The first test compares the rewritten SQL byte for byte with
// the expected text; the second checks a yes-or-no answer about a statement. Both tables mix
// keywords, quotes and comments, because a plain search for a word, a "?" or a ";" would give
// wrong answers on many of the rows.
TEST(mariadb_text, what_the_driver_is_given) {
    struct row {
        const char* name;
        std::string sql;
        // Passed as the second argument. With false, "EXECUTE st" comes back without the block
        // around it.
        bool blocks;
        std::string expected;
    };
    const row rows[] = {
        {"short_word", "end", true, "end  "},
        {"five_bytes_as_they_are", "do  1", true, "do  1"},
        {"execute", "EXECUTE st;", true, "BEGIN NOT ATOMIC EXECUTE st; END"},
        {"execute_using", "execute st using @a, @b", true,
         "BEGIN NOT ATOMIC execute st using @a, @b; END"},
        {"execute_on_mysql", "EXECUTE st", false, "EXECUTE st"},
        {"execute_with_markers", "EXECUTE st USING ?", true, "EXECUTE st USING ?"},
        {"executed_is_another_word", "executed_at()", true, "executed_at()"},
        {"execute_after_comments", "/* c */ -- d\nexecute immediate 'do 1'", true,
         "BEGIN NOT ATOMIC /* c */ -- d\nexecute immediate 'do 1'; END"},
        {"comment_after_execute_left_out", "EXECUTE st -- done\n", true,
         "BEGIN NOT ATOMIC EXECUTE st; END"},
        {"marker_in_a_literal_is_text", "execute immediate 'select ?'", true,
         "BEGIN NOT ATOMIC execute immediate 'select ?'; END"},
        {"execute_in_a_comment_only", "/* execute st */ select 1", true,
         "/* execute st */ select 1"},
        {"binary_literal", std::string("insert into t values (1,'\\0\xFF\x80')"), true,
         "insert into t values (1,X'00FF80')"},
        {"escapes_and_doubled_quotes", std::string("select '\xFF\\'''\\n\\\\\\%'"), true,
         "select X'FF27270A5C5C25'"},
        {"utf8_literal_kept_beside_binary", std::string("values ('M\xC3\xBCller', '\xFE')"), true,
         "values ('M\xC3\xBCller', X'FE')"},
        {"quote_in_a_comment", std::string("/* it's */ select '\xFF' -- it's\n"), true,
         "/* it's */ select X'FF' -- it's\n"},
        {"executable_comment_is_text", std::string("/*!40000 select '\xFF' */"), true,
         "/*!40000 select X'FF' */"},
        {"byte_outside_a_literal_as_latin1", std::string("select 1 as `\xE9`"), true,
         "select 1 as `\xC3\xA9`"},
    };
    for (const row& r : rows) EXPECT_EQ(mariadb_text(r.sql, r.blocks), r.expected) << r.name;
}

// After which statements the driver may be asked for another result: not
// after a compound statement it takes for several at its inner ";".
TEST(mariadb_text, more_results_only_where_the_driver_holds_one_statement) {
    struct row {
        const char* sql;
        bool safe;
    };
    // A ";" inside quotes, backticks or a comment does not count, nor does a single one at the
    // end. Bodies with inner ";" give false when they follow a bare CREATE, but true inside an
    // executable comment or after BEGIN NOT ATOMIC.
    const row rows[] = {
        {"select 1", true},
        {"select 1;", true},
        {"call p(1)", true},
        {"select 'a;b c', `x;y z` from t -- ; x y", true},
        {"/*!50003 CREATE*/ /*!50003 TRIGGER t BEFORE INSERT ON x FOR EACH ROW BEGIN SET "
         "NEW.a = 1; SET NEW.b = 2; END */",
         true},
        {"begin not atomic select 1; select 2; end", true},
        {"/* c */ BEGIN NOT ATOMIC select 1; select 2; END", true},
        {"create trigger t before update on x for each row begin if new.a<>old.a then set "
         "new.b=upper(new.a); end if; end",
         false},
        {"create or replace procedure p() begin insert into x values (1); delete from x; end",
         false},
        {"create event e on schedule every 1 day do begin delete from x; delete from y; end",
         false},
    };
    for (const row& r : rows) EXPECT_EQ(mariadb_more_results_safe(r.sql), r.safe) << r.sql;
}

}  // namespace
}  // namespace vyx::test
