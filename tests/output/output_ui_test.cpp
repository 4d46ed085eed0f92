// The windows over the export engine, offscreen: Copy Options behind the
// grids' copy command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "core/clipboard.h"
#include "core/startup.h"
#include "output/dbacopy.h"
#include "output/output_ui.h"
#include "platform/grid_model.h"
#include "shell/shell_state.h"
#include "shell/window_utils.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

class output_ui : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        register_output_windows();
        copy_headings = copy_append = copy_quote = 0;
        copy_col_delim = ",";
        copy_row_delim = "\r\n";
        copy_options_changed = false;
        for (const char* h : {"X", "Y"}) grid_.add_column(h, h);
        for (auto [a, b] : {std::pair{"a", "b"}, std::pair{"c", "d"}}) {
            std::int32_t r = grid_.add_row();
            grid_.set_cell(r, 1, a);
            grid_.set_cell(r, 2, b);
        }
    }
    void TearDown() override {
        set_copy_options_dialog(nullptr);
        settings_test::TearDown();
    }
    // Runs check on the next modal Copy Options window, which it must close.
    void on_dialog(std::function<void(dbacopy&)> check) {
        QTimer::singleShot(0, [check] {
            auto* w = dynamic_cast<dbacopy*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr) << "Copy Options did not open";
            check(*w);
        });
    }
    std::string copy(platform::grid_range r) {
        grid_.set_selection({r});
        grid_copy_cells(grid_, nullptr, nullptr, false, false);
        return clipboard_get_text();
    }

    platform::grid_model grid_;
};

TEST_F(output_ui, copy_with_quotes_and_header) {
    on_dialog([](dbacopy& w) {
        EXPECT_EQ(w.statmsg->text().toStdString(), "Selection: Rows 1 to 2, Cols 1 to 2 (4 cells)");
        EXPECT_TRUE(w.cmbcols->isEnabled());
        EXPECT_EQ(w.cmbcols->currentText().toStdString(), "Comma");
        EXPECT_EQ(w.cmbrow->currentText().toStdString(), "LineFeed");
        EXPECT_FALSE(copy_options_changed);
        w.chkquote->click();
        w.comok->click();
    });
    EXPECT_EQ(copy({1, 2, 1, 2}), "'a','b'\r\n'c','d'");
    EXPECT_EQ(copy_status, "Cells copied to the clipboard");
    EXPECT_EQ(copy_quote, 1);
    EXPECT_TRUE(copy_options_changed);

    // The choices come back at the next opening.
    on_dialog([](dbacopy& w) {
        EXPECT_TRUE(w.chkquote->isChecked());
        w.opthead[1]->click();
        w.comok->click();
    });
    EXPECT_EQ(copy({1, 2, 1, 2}), "X,Y\r\n'a','b'\r\n'c','d'");
}

TEST_F(output_ui, append_delimiters_and_cancel) {
    clipboard_copy("q");
    on_dialog([](dbacopy& w) {
        w.opttype[1]->click();
        w.cmbrow->setCurrentText("Tab");
        w.comok->click();
    });
    EXPECT_EQ(copy({1, 2, 1, 2}), "q\ta,b\tc,d");
    EXPECT_EQ(copy_row_delim, "\t");

    // One column: no column delimiter to choose; Cancel leaves the clipboard.
    on_dialog([](dbacopy& w) {
        EXPECT_FALSE(w.cmbcols->isEnabled());
        EXPECT_TRUE(w.cmbrow->isEnabled());
        w.cmbcols->setCurrentText("|");
        w.comcancel->click();
    });
    EXPECT_EQ(copy({1, 2, 2, 2}), "q\ta,b\tc,d");
    EXPECT_EQ(copy_status, "");
    EXPECT_EQ(copy_col_delim, "|");
}

}  // namespace
}  // namespace vyx::test
