// The object picker's engine on PostgreSQL: schema nodes under the type
// nodes, and the results of single, schema and database modes.
#include <gtest/gtest.h>

#include "../catalog/catalog_fixture.h"
#include "../explorer/profile_walk.h"
#include "core/conn_table.h"
#include "core/text_basics.h"
#include "picker/picker_session.h"

namespace vyx {
namespace {

// Each test drives p directly, with no window: open() starts a use, choose() clicks through the
// tree, and p.ok() takes the rows and fills p.answer(). The session is reused within a test, so a
// later open() also shows that an earlier choice is gone.
class picker_pg : public test::catalog_test {
  protected:
    void open(bool single, bool schemas, const std::string& objtype = "",
              const std::string& caller = "S") {
        pick_request in = inputs();
        in.single = single;
        in.schemas = schemas;
        in.objtype = objtype;
        in.caller = caller;
        p.open(in, false);
        p.show_view(false, {});
    }
    // Clicks the type node captioned text, then its schema node schema.
    void choose(const std::string& text, const std::string& schema) {
        // The key is copied out because the schema nodes are looked up by it after the click on
        // their parent. A missing type node fails here, while a missing schema clicks nothing and
        // shows up in the caller's own checks.
        std::string type_key;
        for (const auto& n : p.tree)
            if (n.parent == "db" && n.text == text) type_key = n.key;
        ASSERT_FALSE(type_key.empty()) << text;
        p.click_node(type_key, {});
        for (const auto& n : p.tree)
            if (n.parent == type_key && n.text == schema) p.click_node(n.key, {});
    }
    std::int32_t row_of(const std::string& name) const {
        // Grid rows count from 1, which leaves 0 free to mean that no row has the name.
        for (std::int32_t r = 1; r <= p.list.row_count(); ++r)
            if (trim(std::string(p.list.cell(r, 1))) == name) return r;
        return 0;
    }
    static pick_request inputs() {
        pick_request in;
        in.dbnum = 1;
        return in;
    }
    picker_session p;
};

TEST_F(picker_pg, single_schema_and_database_modes) {
    VYX_REQUIRE_PG(pg);
    ASSERT_EQ(test::sign_on_with_profile(1, pg, "pgpick"), "");
    // The drop comes first because a failed ASSERT leaves the test before its last line, and the
    // schema would then still be there for the next run.
    exec(1,
         "drop schema if exists xpick cascade;"
         "create schema xpick;"
         "create table xpick.order_line (id integer);"
         "create view xpick.lines_v as select id from xpick.order_line");
    open(true, false);
    choose("Tables and Views", "xpick");
    EXPECT_EQ(p.creator, "xpick");
    std::int32_t r = row_of("order_line");
    ASSERT_GT(r, 0) << p.status;
    ASSERT_TRUE(p.ok({r}));
    // The name carries the schema while objname stays bare.
    EXPECT_EQ(p.answer().name, "xpick.order_line");
    EXPECT_EQ(p.answer().creator, "xpick");
    EXPECT_EQ(p.answer().objname, "order_line");
    EXPECT_EQ(p.answer().dbnum, 1);

    // An administration list's schema comes back with the names it lists.
    open(false, true, "", "A");
    EXPECT_FALSE(p.ok({}));
    EXPECT_EQ(messages().back(), "You have not selected a schema");
    choose("Tables and Views", "xpick");
    EXPECT_EQ(p.status, "Selected schema: xpick");
    ASSERT_TRUE(p.ok({}));
    EXPECT_EQ(p.answer().name, "xpick");
    // The separator is part of the search, so a longer name that merely starts with order_line
    // does not match.
    EXPECT_NE(p.answer().tablist.find(std::string("order_line\x01")), std::string::npos);

    open(true, false, "DB");
    EXPECT_FALSE(p.ok({}));
    EXPECT_EQ(messages().back(), "You have not selected a database");
    // The first argument is what comes back as the answer; the caption in brackets appears in
    // neither the status nor the name.
    p.choose_database("postgres", "(default database)");
    EXPECT_EQ(p.status, "Selected database: postgres");
    ASSERT_TRUE(p.ok({}));
    EXPECT_EQ(p.answer().name, "postgres");
    exec(1, "drop schema xpick cascade");
}

}  // namespace
}  // namespace vyx
