// The main program's side of the cancel window, with the component built
// alongside: created by its ProgID, armed and hidden around a statement,
// ended with its position kept.
#include <gtest/gtest.h>

#include "core/conn_table.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "odbc/cancel_target.h"
#include "shell/cancel_client.h"
#include "shell/shell_state.h"
#include "ui_fixture.h"

namespace vyx {
namespace {

class cancel_client : public test::shell_ui_test {
  protected:
    void SetUp() override {
        shell_ui_test::SetUp();
        cancel_window_on = true;
        cancel_delay = 5;
        set_cancel_main_window([] { return main_window_box{1000, 500, 9000, 7000}; });
        conns[1].conn_name = "demo";
    }
    void TearDown() override {
        conns[1] = conn_info{};
        set_cancel_main_window(nullptr);
        shell_ui_test::TearDown();
    }
    std::string position(const std::string& key) {
        return Get_Setting(app_name, "Screen Positions", key, "");
    }
};

TEST_F(cancel_client, an_unregistered_component_says_so_and_offers_registration) {
    cancel_show();
    EXPECT_FALSE(cancel_task_started);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("Unable to start the Cancel Query window for reason: Class "
                                  "VYXCancel.DBCancel is not registered",
                                  0),
              0u);
    bool offered = false;
    for (const auto& r : host_.transcript) offered |= r.kind == "window" && r.text == "dbaregserv";
    EXPECT_TRUE(offered);
    // Nothing is armed without the object.
    cancel_reshow(1, nullptr, "select 1");
    cancel_hideform();
}

TEST_F(cancel_client, the_window_is_armed_hidden_and_ended_with_its_place_kept) {
    register_cancel_component();
    cancel_show();
    ASSERT_TRUE(cancel_task_started);
    EXPECT_TRUE(messages().empty());

    auto target = std::make_shared<cancel_target>(nullptr);
    cancel_delay = 1;
    cancel_reshow(1, target, "select 1");
    EXPECT_EQ(cancel_delay, 3);
    EXPECT_GT(target.use_count(), 1);  // the window holds it
    cancel_hideform();
    EXPECT_EQ(target.use_count(), 1);  // and let go of it when hidden

    EXPECT_THROW(cancel_reshow(21, target, ""), std::out_of_range);
    cancel_hide();
    EXPECT_FALSE(cancel_task_started);
    // First run: half of the main window's left plus width, top plus height
    // (the window keeps whole pixels, so a few twips may go).
    EXPECT_NEAR(std::stoi(position("canleft")), 5000, 15);
    EXPECT_NEAR(std::stoi(position("cantop")), 3750, 15);

    // The next start places the window where it was.
    Save_Setting(app_name, "Screen Positions", "canleft", "1234");
    Save_Setting(app_name, "Screen Positions", "cantop", "567");
    cancel_show();
    cancel_hide();
    EXPECT_NEAR(std::stoi(position("canleft")), 1234, 15);
    EXPECT_NEAR(std::stoi(position("cantop")), 567, 15);
}

TEST_F(cancel_client, the_start_minimised_option_is_sent_once_when_changed) {
    register_cancel_component();
    cancel_show();
    ASSERT_TRUE(cancel_task_started);
    cancel_start_min_changed = true;
    cancel_reshow(1, nullptr, "select 1");
    EXPECT_FALSE(cancel_start_min_changed);
    cancel_hideform();
    cancel_window_on = false;
    cancel_hide();  // ends the object whatever the option says
    EXPECT_FALSE(cancel_task_started);
}

}  // namespace
}  // namespace vyx
