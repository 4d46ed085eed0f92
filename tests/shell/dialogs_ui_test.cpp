// The small windows of the main window: password utility, selective tile
// and close, About, rename, component registration, new data source.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>

#include "cancel/cancel_component.h"
#include "connect/password_crypt.h"
#include "core/components.h"
#include "core/general.h"
#include "core/options.h"
#include "core/state.h"
#include "shell/about_window.h"
#include "shell/generate_password_dialog.h"
#include "shell/new_data_source_dialog.h"
#include "shell/register_components_dialog.h"
#include "shell/selective_tile_dialog.h"
#include "ui_fixture.h"
#include "window_kit/forms.h"
#include "window_kit/rename_dialog.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Adds nothing to the shared fixture; the separate type gives these tests their own suite name,
// which TEST_F requires to match a fixture class.
class dialogs_ui : public test::shell_ui_test {};

// An MDI area wraps each window in a QMdiSubWindow, which becomes its parent. Minimising and
// activation belong to that wrapper, so the tests ask it and not the window inside.
QWidget* frame(QWidget* w) {
    return w->parentWidget();
}

TEST_F(dialogs_ui, the_password_utility_never_shows_passwords_in_clear) {
    generate_password_dialog dlg;
    EXPECT_EQ(dlg.txtpass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.txtdec->echoMode(), QLineEdit::Password);
    dlg.txtpass->setText("tiger");
    // Setting the password is enough to fill both the encrypted and the decrypted field; no button
    // is pressed first.
    const std::string anyone = dlg.txtepass->text().toStdString();
    EXPECT_EQ(anyone.substr(0, 1), "$");
    EXPECT_EQ(dlg.txtdec->text(), "tiger");
    EXPECT_EQ(dlg.lbldecnote->text(), "(this should be the same as Password)");
    // Switching the option must encrypt again by itself: the password is not retyped, yet the
    // prefix goes from $ to # and the text still decrypts to tiger.
    dlg.optwho->button(2)->click();
    const std::string mine = dlg.txtepass->text().toStdString();
    EXPECT_EQ(mine.substr(0, 1), "#");
    // A failed decryption yields an empty string here, so it shows up as a mismatch instead of an
    // exception.
    EXPECT_EQ(decrypt_password(mine).value_or(""), "tiger");
    EXPECT_EQ(dlg.txtdec->text(), "tiger");
}

TEST_F(dialogs_ui, selective_close_closes_the_picked_windows) {
    test::stub_data* data = open_data();
    test::stub_sql* sql = open_sql(1);
    QWidget* tab = open_window("dbatab", "T", "T", "dbs");
    {
        selective_tile_dialog dlg(&mdi());
        dlg.f = tab;
        dlg.Mode = "close";
        dlg.load();
        EXPECT_EQ(dlg.windowTitle(), "Close Selected Windows");
        ASSERT_EQ(dlg.lstwin->count(), 3);
        EXPECT_EQ(dlg.lstwin->selectedItems().size(), 1);
        // Drops the one entry that was selected after loading, so comok runs with an empty
        // selection.
        dlg.comall(1);
        dlg.comok();
    }
    // Nothing picked: nothing closes, the SQL window is minimised.
    EXPECT_TRUE(is_loaded(data));
    EXPECT_TRUE(frame(sql)->isMinimized());
    {
        selective_tile_dialog dlg(&mdi());
        dlg.Mode = "close";
        dlg.load();
        // This picks the data window but not the table window, which is why only the former is
        // gone afterwards.
        dlg.comalld(2);
        dlg.comok();
    }
    EXPECT_FALSE(is_loaded(data));
    EXPECT_TRUE(is_loaded(tab));
}

TEST_F(dialogs_ui, selective_tile_restores_the_picked_windows) {
    test::stub_data* data = open_data();
    test::stub_sql* sql = open_sql(1);
    selective_tile_dialog dlg(&mdi());
    dlg.Mode = "tile";
    dlg.load();
    EXPECT_EQ(dlg.windowTitle(), "Tile Selected Windows");
    EXPECT_EQ(dlg.tile_arrangement, 1);
    // With 1 the SQL window is picked and the data window is left out, the reverse of the data
    // window being picked by 2 in the close test.
    dlg.comalld(1);
    // Puts the unpicked window in front first. Otherwise the SQL window, opened last, could
    // already be active and the final check would prove nothing.
    mdi().mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame(data)));
    dlg.comok();
    EXPECT_TRUE(frame(data)->isMinimized());
    EXPECT_FALSE(frame(sql)->isMinimized());
    // The window in front is the one picked, not one just minimised.
    EXPECT_EQ(mdi().mdi_area()->activeSubWindow(), frame(sql));
}

TEST_F(dialogs_ui, about_says_when_no_system_information_program_is_found) {
    // Copied into a string because setenv may invalidate the pointer from getenv; the null test is
    // needed since a string cannot be built from null.
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "", 1);
    about_window dlg;
    EXPECT_EQ(dlg.windowTitle(), "About VYX");
    EXPECT_FALSE(dlg.lblfile->text().isEmpty());
    dlg.StartSysInfo();
    // Put back before the ASSERT, which returns from the test on failure and would leave later
    // tests in this process with an empty PATH.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "System Information Is Unavailable At This Time");
}

TEST_F(dialogs_ui, help_without_a_browser_says_where_the_help_is) {
    const std::string saved_help = help_file;
    const std::string page = dir_.file("index.html");
    // The page really exists, so the message can only be about the browser and not about a missing
    // help file.
    test::write_file_bytes(page, "<html></html>");
    help_file = page;
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "", 1);
    std::int32_t hwnd = 0;
    show_help(0, hwnd);
    setenv("PATH", path.c_str(), 1);
    help_file = saved_help;
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0],
              "Couldn't start browser. The help is in " + page + ": open that file in a browser.");
}

TEST(viewer_text, bare_line_feeds_become_crlf_and_nul_characters_carets) {
    EXPECT_EQ(viewer_line_ends("a\nb"), "a\r\nb");
    // Line ends that are already CRLF must stay as they are, not grow to two carriage returns.
    EXPECT_EQ(viewer_line_ends("a\r\nb\r\n"), "a\r\nb\r\n");
    // The length of 3 is given because a string built from the bare literal would stop at the NUL
    // and hold just "a".
    EXPECT_EQ(nul_to_caret(std::string("a\0b", 3)), "a^b");
}

TEST_F(dialogs_ui, rename_needs_a_new_name) {
    rename_dialog dlg("Query");
    EXPECT_EQ(dlg.windowTitle(), "Rename File");
    EXPECT_EQ(dlg.Label1_0->text(), "Old File Name");
    EXPECT_EQ(dlg.Label1_1->text(), "New File Name");
    EXPECT_EQ(dlg.txtold->text(), "Query");
    EXPECT_TRUE(dlg.txtold->isReadOnly());
    EXPECT_EQ(dlg.txtold->palette().color(QPalette::Base), dlg.palette().color(QPalette::Button));
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    dlg.txtnew->clear();
    EXPECT_FALSE(dlg.comok->isEnabled());
    dlg.txtnew->setText("Orders");
    // Typing alone does not change the result; name() keeps returning the old name until OK is
    // clicked.
    EXPECT_EQ(dlg.name(), "Query");
    dlg.comok->click();
    EXPECT_EQ(dlg.name(), "Orders");
}

TEST_F(dialogs_ui, component_info_reads_the_components_files) {
    register_components_dialog dlg;
    ASSERT_EQ(dlg.txtfile.size(), 1u);
    EXPECT_EQ(dlg.info_text(0),
              "LOCAL_MACHINE\r\nClass VYXCancel.DBCancel is not registered\r\n\r\n"
              "CURRENT_USER\r\nClass VYXCancel.DBCancel is not registered");
    register_cancel_component();
    // The text is built afresh on each call, so the same dialog sees the registration made after
    // it was opened.
    const std::string info = dlg.info_text(0);
    EXPECT_NE(info.find("CURRENT_USER\r\nClass Name=VYXCancel.DBCancel\r\n"), std::string::npos);
    EXPECT_NE(info.find("File Name=" + std::string(VYX_CANCEL_LIBRARY)), std::string::npos);
    dlg.txtfile[0]->setText("/no/such/libx.so");
    dlg.comreg(0, 0);
    // Must stop the test here when the list is empty, as back() on an empty container is
    // undefined.
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "File /no/such/libx.so does not exist");
}

TEST_F(dialogs_ui, a_new_data_source_needs_a_driver) {
    new_data_source_dialog dlg;
    // With at least one driver listed, the later message comes from none being selected and not
    // from an empty list.
    EXPECT_GE(dlg.lstdriver->count(), 1);
    EXPECT_TRUE(dlg.opt_user->isChecked());
    // Shown first so that the last check means something: a dialog that was never shown is not
    // visible whatever comok does.
    dlg.show();
    dlg.comok();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Select a Driver");
    EXPECT_TRUE(dlg.isVisible());
}

}  // namespace
}  // namespace vyx
