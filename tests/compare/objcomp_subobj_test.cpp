// The sub-object compare on lists made here: every row of long lists is
// compared, and rows pair by key with case ignored.
#include <gtest/gtest.h>

#include <memory>

#include "admin/admin_object_model.h"
#include "compare/objcomp.h"

namespace vyx {
namespace {

// A sub-object of the parameters key ("c") and val ("y"), titled Items.
std::unique_ptr<admobj> items() {
    auto o = std::make_unique<admobj>();
    o->title = "Items";
    for (const char* name : {"key", "val"}) {
        auto p = std::make_unique<admparm>();
        p->parmname = p->id = name;
        p->Do_Compare = std::string(name) == "key" ? "c" : "y";
        p->compare_to_parmno = static_cast<int>(o->Parameters.size()) + 1;
        o->Parameters.push_back(std::move(p));
    }
    return o;
}

std::string row(const std::string& key, const std::string& val) {
    return key + '\x03' + val + '\x04';
}

// The lists were once cut at 500 rows: rows after that were never compared.
TEST(objcomp_subobj, every_row_of_long_lists_is_compared) {
    auto a = items(), b = items();
    std::string rows1, rows2;
    for (int i = 1; i <= 600; ++i) {
        const std::string key = "k" + std::to_string(i);
        rows1 += row(key, "v");
        rows2 += row(key, i == 550 ? "w" : "v");
    }
    rows2 += row("k601", "v");
    adm_compare_subobj(0, 0, a.get(), b.get(), rows1, rows2, "table", false, true);
    EXPECT_EQ(a->Compare_OK, "0");
    EXPECT_EQ(a->Compare_Result.substr(0, a->Compare_Result.find('\x01')), "k550,k601,");
}

TEST(objcomp_subobj, keys_pair_whatever_their_case_and_values_follow_ignorecase) {
    auto a = items(), b = items();
    const std::string rows1 = row("A", "x"), rows2 = row("a", "X");
    adm_compare_subobj(0, 0, a.get(), b.get(), rows1, rows2, "table", false, true);
    EXPECT_EQ(a->Compare_OK, "1");
    adm_compare_subobj(0, 0, a.get(), b.get(), rows1, rows2, "table", false, false);
    EXPECT_EQ(a->Compare_OK, "0");
    EXPECT_EQ(a->Compare_Result.substr(0, 3), "A,\x01");
    adm_compare_subobj(0, 0, a.get(), b.get(), "", "", "table", false, false);
    EXPECT_EQ(a->Compare_OK, "2");
}

}  // namespace
}  // namespace vyx
