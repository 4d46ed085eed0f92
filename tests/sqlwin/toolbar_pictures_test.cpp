// Every key of the default toolbars of the main, SQL and Data Display
// windows has a picture of its own: several tools used to show the style's
// plain file picture where the windowing platform gave the icon theme no
// folders to search.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "datawin/datawin_ui.h"
#include "shell/main_window.h"
#include "sqlwin_fixture.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"

namespace vyx::test {
namespace {

class toolbar_pictures : public sqlwin_test {};

// The picture keys of every button of the window's toolbars (no
// separators, lists or hosted controls): the picture it shows, else its key (a button
// whose key has no picture in the store shows none).
std::set<std::string> button_keys(const QWidget* w) {
    std::set<std::string> keys;
    for (const sm_toolbar* bar : w->findChildren<sm_toolbar*>())
        for (int i = 1; i <= bar->count(); ++i) {
            const sm_tool* t = bar->tool(i);
            if (t->key().empty() || t->type() == tool_separator || t->type() == tool_combo ||
                t->type() == tool_host)
                continue;
            keys.insert(t->picture().empty() ? t->key() : t->picture());
        }
    return keys;
}

TEST_F(toolbar_pictures, every_default_toolbar_key_has_a_picture_of_its_own) {
    // The SQL window stays the fixture's: it is opened before the main
    // window, which would own it.
    std::set<std::string> keys = button_keys(open("select 1"));
    auto mdi = std::make_unique<main_window>();
    register_form(mdi.get(), "dbamdi");
    register_data_windows();
    QWidget* data = get_form_factory("dbadata")();
    ASSERT_NE(data, nullptr);
    const std::set<std::string> data_keys = button_keys(data);
    keys.insert(data_keys.begin(), data_keys.end());
    const std::set<std::string> main_keys = button_keys(mdi.get());
    keys.insert(main_keys.begin(), main_keys.end());
    EXPECT_GT(keys.size(), 50u);
    for (const std::string& key : keys) {
        EXPECT_TRUE(su().has(key)) << key;
        EXPECT_TRUE(su().has_own_picture(key)) << key;
    }
    unload_form(data);
    set_form_factory("dbadata", nullptr);
    mdi.reset();
}

}  // namespace
}  // namespace vyx::test
