// The SQL text pieces of the catalog's callers that need no database:
// column references in select items, sign words of types, view texts.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "sqltext/column_refs.h"
#include "sqltext/view_text.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// The fixture's catalog holds two tables, numbered from 1: emp (alias e) with ID, amount and
// dept_id, and dept (alias d) with dept_id and name. Slot 0 stays empty, so that a table number of
// 0 can mean "no table".
class select_text : public test::settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        tables_.resize(3);
        tables_[1] = table("e", "emp", 3);
        tables_[2] = table("d", "dept", 2);
        for (const char* c : {"ID", "amount", "dept_id"}) add_col(1, c);
        for (const char* c : {"dept_id", "name"}) add_col(2, c);
    }
    static qb_table_rec table(const std::string& corr, const std::string& name, int cols) {
        qb_table_rec t;
        t.corr_name = corr;
        t.table_sql = t.table_name = t.bare_name = t.full_name = name;
        t.col_count = static_cast<std::int16_t>(cols);
        t.cols_loaded = true;
        return t;
    }
    void add_col(int t, const std::string& name) {
        // The next free column number is the row's current size, as columns count from 1 too; a
        // table without a row yet starts at 1. A row that existed but was empty would give 0, so
        // SetUp fills the tables in ascending order.
        qb_cell(cells_, t,
                static_cast<int>(cells_.size() > static_cast<size_t>(t)
                                     ? cells_[static_cast<size_t>(t)].size()
                                     : 1))
            .col_name = name;
    }
    struct result {
        std::string item, alias, cfunc;
        int tnum = 0, cnum = 0;
    };
    result analyse(const std::string& text) {
        result r;
        r.item = text;
        std::int16_t t = 0, c = 0;
        sql_analyse_colitem(0, r.item, t, c, r.cfunc, r.alias, 2, tables_, cells_);
        r.tnum = t;
        r.cnum = c;
        return r;
    }
    std::vector<qb_table_rec> tables_;
    qb_col_cells cells_;
};

TEST_F(select_text, select_items_name_their_column_function_and_alias) {
    struct row {
        const char* item;
        int tnum, cnum;
        const char* cfunc;
        const char* alias;
    };
    // In the function text ":" stands for the column found. Cutting an alias off behind an
    // expression leaves the blank before it, hence "SUM(:) ". A name before "=" is an alias in
    // "total = SUM(amount)", but "amount + 1 = y" is kept whole.
    const row rows[] = {
        {"e.amount total", 1, 2, "", "total"},
        {"SUM(amount) AS s", 1, 2, "SUM(:) ", "s"},
        {"CAST(amount AS INT)", 1, 2, "CAST(: AS INT)", ""},
        {"CAST(amount AS INT) AS y", 1, 2, "CAST(: AS INT) ", "y"},
        {"amount + 1 = y", 1, 2, ": + 1 = y", ""},
        {"total = SUM(amount)", 1, 2, "SUM(:)", "total"},
        {"dept_id", 1, 3, "", ""},  // shared by both tables: the first one
        {"d.dept_id", 2, 1, "", ""},
        {"USERID", 0, 0, "USERID", ""},
        {"USER_ID + ID", 1, 1, "USER_ID + :", ""},
        {"'ID'", 0, 0, "'ID'", ""},
        {"CASE WHEN amount > 1 THEN 1 END flag", 1, 2, "CASE WHEN : > 1 THEN 1 END flag", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item);
        result got = analyse(r.item);
        EXPECT_EQ(got.tnum, r.tnum);
        EXPECT_EQ(got.cnum, r.cnum);
        // Without a column only the two numbers and the alias are compared.
        if (r.tnum > 0) {
            EXPECT_EQ(got.cfunc, r.cfunc);
        }
        EXPECT_EQ(got.alias, r.alias);
    }
    // "*" selects every column of every table.
    result star = analyse("*");
    EXPECT_EQ(star.cfunc, "*");
    // No row above refers to dept.name, so only the "*" can have set this flag.
    EXPECT_TRUE(cells_[2][2].in_select);
}

TEST_F(select_text, sign_words_move_behind_the_type) {
    EXPECT_EQ(move_sign_word("UNSIGNED INT"), "INT UNSIGNED");
    EXPECT_EQ(move_sign_word("SIGNED BIGINT"), "BIGINT SIGNED");
    // Only the upper-case sign word is moved.
    EXPECT_EQ(move_sign_word("unsigned int"), "unsigned int");
}

TEST_F(select_text, view_texts_lose_comments_and_check_options) {
    // Three blanks stay: the one before, the one between and the one after the two comments.
    EXPECT_EQ(prep_view_text(0, "select a /* one */ /* two */ from t", "v", true, false, false),
              "select a   from t");
    // A comment that is never closed runs to the end of the text.
    EXPECT_EQ(prep_view_text(0, "select a from t /* open", "v", true, false, false),
              "select a from t ");
    EXPECT_EQ(prep_view_text(0, "select 'a /* b' -- c\r\nfrom t", "v", true, true, false),
              "select 'a /* b' from t");
    EXPECT_EQ(get_view_query(0, "CREATE VIEW v AS SELECT a FROM t WITH CHECK OPTION"),
              "SELECT a FROM t");
    EXPECT_EQ(get_view_query(0, "create view v as\r\nselect a from t with local check option"),
              "select a from t");
    EXPECT_EQ(get_view_query(0, "  select a from t  "), "select a from t");
    // "with" alone does not end the query; only a check option is cut off.
    EXPECT_EQ(get_view_query(0, "create view v as select a from t with cte"),
              "select a from t with cte");
}

}  // namespace
}  // namespace vyx
