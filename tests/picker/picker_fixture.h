#pragma once
// Connection 1 signed on with the shipped profile to an SQLite file that
// holds the catalog tests' sample schema; a row of a list by its name.
#include "../catalog/catalog_fixture.h"
#include "../explorer/profile_walk.h"
#include "core/text_basics.h"

namespace vyx::test {

class picker_sqlite_test : public catalog_test {
  protected:
    void SetUp() override {
        catalog_test::SetUp();
        ASSERT_EQ(sign_on_with_profile(1, sqlite_conn_str(dir_.file("lite.db")), "lite"), "");
        make_sqlite_schema(1);
    }
    static std::int32_t row_of(const platform::grid_model& g, const std::string& name) {
        for (std::int32_t r = 1; r <= g.row_count() && g.col_count() > 0; ++r)
            if (trim(std::string(g.cell(r, 1))) == name) return r;
        return 0;
    }
};

}  // namespace vyx::test
