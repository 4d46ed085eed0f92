#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <stdexcept>

#include "core/host.h"
#include "core/options.h"
#include "shell/app_main.h"
#include "shell/dbamdi.h"
#include "support/test_env.h"

namespace vyx {
namespace {

class startup_ui : public test::settings_test {};

TEST_F(startup_ui, a_failing_load_shows_the_start_up_error) {
    test_host h;
    scoped_host installed(h);
    EXPECT_EQ(app_main([]() -> QWidget* { throw std::runtime_error("Out of memory"); }), nullptr);
    EXPECT_EQ(app_main([]() -> QWidget* { throw std::runtime_error("Class XPNetMenu not registered"); }),
              nullptr);
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0], "Error initialising VYX.\r\nOut of memory");
    EXPECT_EQ(h.messages()[1],
              "Error initialising VYX.\r\nClass XPNetMenu not registered\r\n\r\n"
              "This problem is caused by VYX not being installed correctly. "
              "Please run file ocx_register_v8.bat to correct this problem.");
}

TEST_F(startup_ui, the_main_window_loads_its_settings_and_shows) {
    test_host h;
    scoped_host installed(h);
    dbamdi* mdi = nullptr;
    QWidget* w = app_main([&]() -> QWidget* {
        mdi = new dbamdi();
        mdi->MDIForm_Load({});
        return mdi;
    });
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowTitle().startsWith("Welcome to VYX v"));
    EXPECT_EQ(max_rows, 50);
    EXPECT_TRUE(h.messages().empty());
    delete w;
}

}  // namespace
}  // namespace vyx

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
