// Toolbars built from button lists, and the Customize Toolbar dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLayout>
#include <QToolButton>
#include <QTreeWidget>

#include "core/settings.h"
#include "core/startup.h"
#include "ui_fixture.h"
#include "window_kit/customize_toolbar_dialog.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"

namespace vyx {
namespace {

// The bar stands alone, outside a main window, and setup_toolbar_sm can be called on it again: a
// new list replaces the tools of the last one. The dialog tests leave it alone and work on a list
// and a mode that toolbar_customize changes in place.
class toolbar_ui : public test::shell_ui_test {
  protected:
    sm_toolbar bar{"test"};
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        // Tools are numbered from 1 to count(), and a separator gives an empty key.
        for (int i = 1; i <= bar.count(); ++i) out.push_back(bar.tool(i)->key());
        return out;
    }
    // Rows of the dialog by key ("" for separators).
    QTreeWidgetItem* row(const std::string& description) {
        // Matches the description in column 2, such as "Monitor", in the dialog's shared instance.
        // Callers use the result unchecked, so the text must belong to a row of the list being
        // edited.
        QTreeWidget* sg = customize_toolbar_dialog::instance().sg;
        for (int i = 0; i < sg->topLevelItemCount(); ++i)
            if (sg->topLevelItem(i)->text(2).toStdString() == description)
                return sg->topLevelItem(i);
        return nullptr;
    }
};

TEST_F(toolbar_ui, a_list_becomes_tools_in_order) {
    // Commas part the entries and colons part an entry's fields. The empty entry after save
    // becomes a separator, export:d:0 makes no tool at all, and sum:s:1:0 makes one that starts
    // hidden, so seven entries give six tools.
    setup_toolbar_sm(bar, "sql", "open:r,save,,export:d:0,run,sum:s:1:0,dbslist:c:2", 3);
    using v = std::vector<std::string>;
    EXPECT_EQ(keys(), (v{"open", "save", "", "run", "sum", "dbslist"}));
    EXPECT_EQ(bar.tool("open")->type(), 106);
    EXPECT_EQ(bar.tool("run")->caption(), "Run");
    EXPECT_EQ(bar.tool("run")->tooltip(), "Run SQL");
    EXPECT_EQ(bar.tool("run")->picture(), "run");
    // A combo entry gets neither picture nor caption, even in mode 3, which gives run both.
    EXPECT_EQ(bar.tool("dbslist")->picture(), "");
    EXPECT_EQ(bar.tool("dbslist")->caption(), "");
    EXPECT_NE(bar.tool("dbslist")->combo(), nullptr);
    EXPECT_EQ(bar.tool("sum")->visible(), 0);
    // At least the height in twips; more when the buttons need it.
    EXPECT_GE(bar.height_twips(), 400 - 15);

    // The same button in the other modes: 0 shows the picture alone, 2 the caption alone, and 1
    // makes a tool of type 109 on a taller bar.
    setup_toolbar_sm(bar, "sql", "run", 0);
    EXPECT_EQ(bar.tool("run")->caption(), "");
    EXPECT_EQ(bar.tool("run")->picture(), "run");
    setup_toolbar_sm(bar, "sql", "run", 2);
    EXPECT_EQ(bar.tool("run")->picture(), "");
    EXPECT_EQ(bar.tool("run")->caption(), "Run");
    setup_toolbar_sm(bar, "sql", "run", 1);
    EXPECT_EQ(bar.tool("run")->type(), 109);
    EXPECT_GE(bar.height_twips(), 700 - 15);
}

// Captions under pictures are never cut at the bottom: in every caption
// mode each button gets the height it asks for, inside the bar.
TEST_F(toolbar_ui, buttons_keep_the_full_height_of_their_captions) {
    // The check against the bar's rectangle covers width as well as height, so the bar is made
    // wide first.
    bar.resize(1000, bar.height());
    bar.show();
    for (std::int16_t mode : {0, 1, 2, 3}) {
        setup_toolbar_sm(bar, "sql", "history,open,run,query,dbslist:c:2", mode);
        QCoreApplication::processEvents();
        // Button sizes are only current once the layout has run for the new tools, so it is forced
        // before measuring.
        bar.layout()->activate();
        // dbslist is left out because it is a combo entry, not a button.
        for (const char* key : {"history", "open", "run", "query"}) {
            QWidget* b = bar.tool(key)->button();
            ASSERT_NE(b, nullptr) << key;
            EXPECT_GE(b->height(), b->sizeHint().height()) << key << " mode " << mode;
            EXPECT_TRUE(bar.rect().contains(b->geometry())) << key << " mode " << mode;
        }
    }
}

TEST_F(toolbar_ui, a_button_hides_with_the_separator_after_it) {
    setup_toolbar_sm(bar, "data", "sum,,find,copy", 0);
    toolbar_show_button(bar, "sum", false);
    EXPECT_EQ(bar.tool("sum")->visible(), 0);
    // Tool 2 is the separator, which has no key and is reached by number. Hiding find next must
    // leave copy visible, as the tool after find is no separator.
    EXPECT_EQ(bar.tool(2)->visible(), 0);
    toolbar_show_button(bar, "find", false);
    EXPECT_EQ(bar.tool("copy")->visible(), 1);
    // An unknown key is passed over, and an unknown picture name leaves the tool without a
    // picture.
    toolbar_show_button(bar, "nosuch", false);
    toolbar_set_image(*bar.tool("copy"), "nosuchpicture");
    EXPECT_EQ(bar.tool("copy")->picture(), "");
}

TEST_F(toolbar_ui, the_dialog_writes_the_list_the_user_made) {
    std::string list = "find,,copy,monstat,dbslist:c:2";
    std::int16_t mode = 0;
    // The handler is set before toolbar_customize, which does not return until the dialog closes.
    on_next_modal([this](QWidget*) {
        auto& dlg = customize_toolbar_dialog::instance();
        // Untick a separator and a button; monitor and fixed rows cannot be unticked.
        QTreeWidget* sg = dlg.sg;
        // Row 1 is the separator between find and copy, as rows count from 0.
        sg->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        row("Copy selected text")->setCheckState(0, Qt::Unchecked);
        EXPECT_FALSE(row("Monitor")->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(row("Select database")->flags() & Qt::ItemIsUserCheckable);
        dlg.ShowCaptions = 3;
        dlg.comok();
    });
    ASSERT_TRUE(toolbar_customize(list, mode, "find,,copy,dbslist:c:2", "tab", 0));
    // The unticked separator is dropped, while the unticked copy stays in the list as copy:d:0, so
    // the dialog can still offer it. monstat, which the defaults lack, is written as monstat:d:2.
    EXPECT_EQ(list, "find,copy:d:0,monstat:d:2,dbslist:c:2");
    EXPECT_EQ(mode, 3);
    // The saved value is list, mode and version stamp, parted by semicolons.
    EXPECT_EQ(Get_Setting(app_name, "Toolbars", "tab", ""), list + ";3;" + toolbar_version_stamp());
}

TEST_F(toolbar_ui, reverting_to_the_defaults_deletes_the_saved_list) {
    Save_Setting(app_name, "Toolbars", "sql", "copy;0;800");
    std::string list = "copy";
    std::int16_t mode = 0;
    on_next_modal([](QWidget*) {
        auto& dlg = customize_toolbar_dialog::instance();
        dlg.comdef();
        dlg.comok();
    });
    EXPECT_TRUE(toolbar_customize(list, mode, "find,copy", "sql", 0));
    EXPECT_EQ(list, "find,copy");
    // A list equal to the defaults is not stored, so reading the setting falls back to the empty
    // default given here.
    EXPECT_EQ(Get_Setting(app_name, "Toolbars", "sql", ""), "");
}

TEST_F(toolbar_ui, the_xp_look_alone_counts_as_a_change) {
    xp_style = true;
    std::string list = "find";
    std::int16_t mode = 0;
    on_next_modal([](QWidget*) {
        auto& dlg = customize_toolbar_dialog::instance();
        dlg.chkxp->setChecked(false);
        dlg.comok();
    });
    // List and mode stay as they were, so the true result can only come from the XP box.
    EXPECT_TRUE(toolbar_customize(list, mode, "find", "sql", 0));
    EXPECT_FALSE(xp_style);
    EXPECT_EQ(Get_Setting(app_name, "Toolbars", "XPStyle", ""), "n");
    // Cancel with nothing changed: no change.
    on_next_modal([](QWidget*) {});
    // The empty handler leaves the dialog open, and on_next_modal then rejects it, which acts as
    // Cancel.
    EXPECT_FALSE(toolbar_customize(list, mode, "find", "sql", 0));
}

}  // namespace
}  // namespace vyx
