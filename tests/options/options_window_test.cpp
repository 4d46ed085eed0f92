// The Options window under the offscreen platform, against the settings
// file: pages and headings, locked controls, the row limit list, bad input,
// Defaults, syntax styles, locks and the driver list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <cstddef>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_fixture.h"
#include "options/option_samples.h"
#include "options/option_table.h"
#include "options/options_fixture.h"
#include "options/options_window.h"
#include "sqlwin/editor_keywords.h"

namespace vyx {
namespace {

class options_ui : public test::options_test {
  protected:
    template <class T>
    T* find(options_window& w, const char* name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

// The controls of the pages that a user sets and that edit no value of the
// option table, by name ("(unnamed) " and the caption for a control without
// one). A control for a new option that the table lacks would be lost at
// OK without a word; it shows up here.
std::vector<std::string> controls_without_an_entry(options_window& w) {
    // Controls that are not values of the OK: each acts at once on its
    // variable, shows another control's choice or saves a whole list.
    static const std::set<std::string> not_values = {
        "opt_back",     // the background colour, taken at once
        "optgcol0",     // "Standard": the other side of optgcol1
        "chkgetall",    // acts at once on its variable
        "chknative",    // acts at once on its variable
        "chkparm",      // acts at once on its variable
        "optcat",       // the catalog source, taken at once
        "fptrace",      // the driver manager's trace, switched at once
        "chkhistsql4",  // the Run SQL window is always recorded
        "lstsyntc",     // picks the token class whose style is shown
        "chkstext",     // the editor styles, stored as they change
        "chksback",    "chksyntb", "chksyntit",
        "chksynmbold",  // the editor font, stored as it changes
        "sgconfig",     // the profile table, saved as a whole
        "chkdrivers",   // the driver list, saved machine-wide as a whole
        "lstdriver",
    };
    auto inside_a_list = [](QWidget* c) {
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p)) return true;
        return false;
    };
    std::vector<std::string> missing;
    for (QWidget* c : w.findChild<QStackedWidget*>()->findChildren<QWidget*>()) {
        auto* edit = qobject_cast<QLineEdit*>(c);
        auto* group = qobject_cast<QGroupBox*>(c);
        const bool sets = qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c) ||
                          qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractItemView*>(c) ||
                          (edit && !edit->isReadOnly()) || (group && group->isCheckable());
        if (!sets || inside_a_list(c)) continue;
        const std::string name = c->objectName().toStdString();
        const std::string group_name = name.substr(0, name.find_last_not_of("0123456789") + 1);
        if (not_values.count(name) || not_values.count(group_name) || find_option_control(name))
            continue;
        QString caption;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) caption = b->text();
        missing.push_back(name.empty() ? "(unnamed) " + caption.toStdString() : name);
    }
    return missing;
}

TEST_F(options_ui, opens_on_the_page_asked_for_with_its_heading_and_help_topic) {
    struct start_case {
        std::string start_tab, page, heading;
        int help;
    };
    const start_case cases[] = {
        {"", "gen", "   General", 30},
        {"opt", "gen", "   General", 30},
        {"synt", "synt", "   Run SQL > Syntax Highlighting", 42},
        {"hist", "hist", "   Run SQL > History", 46},
        {"loc", "loc", "   File Locations", 33},
        {"explain", "explain", "   Run SQL > Explain Plan", 48},
    };
    for (const auto& c : cases) {
        options_window w(c.start_tab, 0);
        EXPECT_EQ(w.current_page(), c.page) << c.start_tab;
        EXPECT_EQ(w.heading(), c.heading) << c.start_tab;
        EXPECT_EQ(w.help_context(), c.help) << c.start_tab;
    }
    // Every node shows a page of its own; a look at each when asked for.
    options_window w("", 0);
    const char* shots = std::getenv("VYX_OPTIONS_SHOTS");
    for (const auto& p : options_pages()) {
        ASSERT_TRUE(w.nodeclick(p.key)) << p.key;
        if (shots) w.grab().save(QDir(shots).filePath(QString("%1.png").arg(p.key)));
    }
    EXPECT_FALSE(w.nodeclick("nosuch"));
}

TEST_F(options_ui, machine_wide_fixed_options_show_their_value_in_locked_controls) {
    set_machine("Settings", "FixedOptions", "maxrows=500;ur=Y;audit_on=Y;getmore=N");
    get_options();
    options_window w("lim", 0);
    EXPECT_FALSE(find<QGroupBox>(w, "fprows")->isEnabled());
    EXPECT_EQ(find<QComboBox>(w, "max_rows")->currentText(), "500");
    EXPECT_FALSE(find<QCheckBox>(w, "chklock")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>(w, "chklock")->isChecked());
    EXPECT_FALSE(find<QCheckBox>(w, "chkaudon")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>(w, "chkaudon")->isChecked());
    EXPECT_FALSE(find<QCheckBox>(w, "chkmorerows0")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>(w, "chkprompt")->isEnabled());
}

TEST_F(options_ui, a_row_limit_the_list_lacks_stays_in_force_after_ok) {
    max_rows = 50000;
    options_window w("lim", 0);
    EXPECT_EQ(find<QComboBox>(w, "max_rows")->currentIndex(), -1);
    EXPECT_EQ(find<QLabel>(w, "lblrows")->text().toStdString(),
              "The current limit of 50,000 rows is kept; it is saved as 10,000 rows.");
    ASSERT_TRUE(w.comsave());
    EXPECT_EQ(max_rows, 50000);
}

TEST_F(options_ui, no_limit_warns_and_is_stored_as_the_no_limit_code) {
    options_window w("lim", 0);
    QComboBox* rows = find<QComboBox>(w, "max_rows");
    rows->setCurrentIndex(6);
    emit rows->activated(6);
    EXPECT_EQ(host_.messages().back(), no_limit_warning);
    ASSERT_TRUE(w.comsave());
    EXPECT_EQ(max_rows, no_row_limit);
    EXPECT_EQ(Get_Setting(app_name, "Options", "List1", "").substr(4, 4), "9997");
}

TEST_F(options_ui, bad_input_brings_its_page_to_the_front_with_the_box_focused) {
    const std::string before = Get_Setting(app_name, "Options", "List1", "");
    options_window w("gen", 0);
    w.show();
    find<QLineEdit>(w, "safe_rows")->setText("lots");
    find<QCheckBox>(w, "chkprompt")->setChecked(false);
    EXPECT_FALSE(w.comsave());
    EXPECT_EQ(w.current_page(), "sql");
    EXPECT_EQ(w.focusWidget(), w.control("safe_rows"));
    EXPECT_TRUE(prompt_on_exit);
    EXPECT_EQ(Get_Setting(app_name, "Options", "List1", ""), before);
}

TEST_F(options_ui, a_folder_typed_on_file_locations_is_made_and_saved) {
    options_window w("loc", 0);
    QLineEdit* queries = find<QLineEdit>(w, "dirs2");
    EXPECT_EQ(queries->text().toStdString(), query_dir);
    queries->setText(QString::fromStdString(dir_.file("mine/queries")));
    // Yes to making the folder, and to making its missing parent.
    host_.answers = {msg_answer::yes, msg_answer::yes};
    ASSERT_TRUE(w.comsave());
    EXPECT_EQ(query_dir, dir_.file("mine/queries"));
    EXPECT_TRUE(QDir(QString::fromStdString(query_dir)).exists());
}

// Notes what a box shows at the moment each message appears.
class box_watching_host : public test_host {
  public:
    QLineEdit* box = nullptr;
    std::vector<std::string> shown_with;
    msg_answer show_msgbox(const msg_request& request) override {
        shown_with.push_back(box ? box->text().toStdString() : "");
        return test_host::show_msgbox(request);
    }
};

TEST_F(options_ui, defaults_refill_the_pages_and_cancel_does_not_bring_old_settings_back) {
    Save_Setting(app_name, "Options", "DateFormat", "dd.mm.yyyy");
    init();
    {
        options_window w("data", 0);
        EXPECT_EQ(find<QLineEdit>(w, "date_format")->text(), "dd.mm.yyyy");
        box_watching_host watching;
        watching.box = find<QLineEdit>(w, "date_format");
        watching.answers = {msg_answer::yes};
        {
            scoped_host use(watching);
            w.comreset();
        }
        // The closing message stands over the default values.
        ASSERT_EQ(watching.shown_with.size(), 2u);
        EXPECT_EQ(watching.shown_with[1], "yyyy-mm-dd");
        EXPECT_EQ(w.current_page(), "data");
        EXPECT_EQ(find<QLineEdit>(w, "date_format")->text(), "yyyy-mm-dd");
        w.reject();
    }
    EXPECT_EQ(Get_Setting(app_name, "Options", "DateFormat", "<none>"), "<none>");
    EXPECT_EQ(Get_Setting(app_name, "Options", "List1", ""), build_default_option_string());
}

// Boxes of the Technical Parameters page that act as they take the focus or
// are left.
TEST_F(options_ui, technical_boxes_note_their_cost_once_and_hold_the_idle_limit) {
    const std::string memory_note =
        "Note: this option can have a significant effect on the memory used by VYX. Do not "
        "change without good reason.";
    for (int window = 0; window < 2; ++window) {
        options_window w("stmt", 0);
        auto* maxcol = find<QLineEdit>(w, "max_cols");
        const std::size_t before = host_.messages().size();
        for (int focus = 0; focus < 2; ++focus) {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(maxcol, &in);
        }
        const std::vector<std::string> all = host_.messages();
        const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before),
                                             all.end());
        // Once in a run of the program, the first time the box is entered.
        EXPECT_EQ(shown,
                  window == 0 ? std::vector<std::string>{memory_note} : std::vector<std::string>{});
        auto* disc = find<QLineEdit>(w, "disc_int");
        const std::vector<std::pair<std::string, std::string>> left = {
            {"2000", "1440"}, {"-5", "0"}, {"abc", "0"}, {"30", "30"}, {"12.6", "13"}};
        for (const auto& [typed, kept] : left) {
            disc->setText(QString::fromStdString(typed));
            disc->setFocus();
            QTest::keyClick(disc, Qt::Key_Return);
            EXPECT_EQ(disc->text().toStdString(), kept) << typed;
        }
        w.reject();
    }
}

TEST_F(options_ui, syntax_styles_are_stored_as_they_change_and_revert_to_default) {
    options_window w("synt", 0);
    QListWidget* classes = find<QListWidget>(w, "lstsyntc");
    classes->setCurrentRow(2);  // String
    QCheckBox* italic = nullptr;
    for (QCheckBox* b : w.findChildren<QCheckBox*>())
        if (b->text() == "Italic") italic = b;
    ASSERT_NE(italic, nullptr);
    italic->click();
    EXPECT_TRUE(sv_get_style(token_class::string).italic);
    EXPECT_FALSE(sv_get_style(token_class::keyword).italic);
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == "Revert to Default") b->click();
    EXPECT_FALSE(sv_get_style(token_class::string).italic);
    // The tab settings go at OK.
    find<QLineEdit>(w, "tab_width")->setText("0");
    emit find<QLineEdit>(w, "tab_width")->textEdited("0");
    EXPECT_FALSE(w.comsave());
    find<QLineEdit>(w, "tab_width")->setText("8");
    find<QCheckBox>(w, "chksynttab")->setChecked(true);
    ASSERT_TRUE(w.comsave());
    EXPECT_EQ(Get_Setting(app_name, "SQL", "tabs", ""), "1081");
    EXPECT_EQ(editor_tab_size, 8);
}

TEST_F(options_ui, a_lock_written_machine_wide_locks_its_box) {
    options_window w("user", 0);
    QCheckBox* read_only = find<QCheckBox>(w, "chkallows");
    read_only->click();
    host_.answers = {msg_answer::yes};
    find<QPushButton>(w, "comallowc0")->click();
    EXPECT_FALSE(read_only->isEnabled());
    EXPECT_EQ(Get_Setting(app_name, "Settings", "Mode", "", true, true), "Y");
}

TEST_F(options_ui, the_driver_list_selects_whole_names_only) {
    set_machine("Settings", "DriverList", "MySQLite3;");
    options_window w("user", 0);
    QListWidget* list = find<QListWidget>(w, "lstdriver");
    ASSERT_GE(list->count(), 2);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_FALSE(list->item(i)->isSelected()) << list->item(i)->text().toStdString();
    set_machine("Settings", "DriverList", "sqlite3;");
    options_window again("user", 0);
    QListWidget* l2 = find<QListWidget>(again, "lstdriver");
    const auto selected = l2->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->text(), "SQLite3");
}

// Every control of the pages edits an entry of the option table, and every
// entry's control stands on the entry's page.
TEST_F(options_ui, every_control_of_the_pages_has_its_entry_in_the_option_table) {
    options_window w("", 0);
    EXPECT_EQ(controls_without_an_entry(w), std::vector<std::string>{});
    for (const option_entry& e : option_table()) {
        QWidget* page = w.findChild<QWidget*>(QString::fromStdString("page_" + e.page));
        ASSERT_NE(page, nullptr) << e.name;
        const QString name = QString::fromStdString(e.control);
        EXPECT_TRUE(page->findChild<QWidget*>(name) || page->findChild<QWidget*>(name + "0"))
            << e.name << ": no control " << e.control << " on page " << e.page;
    }
}

// A control added to a page without an entry in the table is found, named
// or not.
TEST_F(options_ui, a_control_without_an_entry_in_the_option_table_is_found) {
    options_window w("", 0);
    QWidget* page = w.findChild<QWidget*>("page_disp");
    ASSERT_NE(page, nullptr);
    auto* named = new QCheckBox("Show a new thing", page);
    named->setObjectName("chknewthing");
    new QLineEdit(page);
    new QRadioButton("Another way", page);
    EXPECT_EQ(controls_without_an_entry(w),
              (std::vector<std::string>{"chknewthing", "(unnamed) ", "(unnamed) Another way"}));
}

// Every option of the table saved with a value other than its default: after
// the next start the window shows each, and OK without a change keeps each,
// so no control drops the value it was given.
TEST_F(options_ui, ok_without_a_change_keeps_every_option_of_the_table) {
    const std::string elsewhere = dir_.file("elsewhere");
    make_directory(elsewhere);
    options_form f = load_options_form(0);
    for (const option_entry& e : option_table())
        e.set(f, test::other_option_value(e, e.get(f), elsewhere));
    for (const auto& [name, companion] : test::option_companions()) companion(f);
    f.chg_maxcols = f.chg_maxtabs = f.chg_dbfont = f.chg_cancel = f.chg_lobs = f.chg_editing =
        f.chg_unifont = f.chg_hist = f.chg_syntax = true;
    host_.answers = {msg_answer::no};  // the files of the Default Directory stay
    ASSERT_FALSE(save_options_form(f).stopped());
    test::read_options_as_at_start();
    const std::vector<std::string> before = running_option_values();
    options_window w("", 0);
    ASSERT_TRUE(w.comsave());
    const std::vector<std::string> after = running_option_values();
    const options_form again = load_options_form(0);
    for (size_t i = 0; i < option_table().size(); ++i) {
        const option_entry& e = option_table()[i];
        // What the controls gave back at OK, changed group or not.
        EXPECT_EQ(e.value(w.form()), e.value(again)) << e.name << " lost in the window";
        EXPECT_EQ(after[i], before[i]) << e.name;
        if (!e.session) {
            EXPECT_EQ(e.value(again), e.value(f)) << e.name << " was not kept";
        }
    }
}

}  // namespace
}  // namespace vyx
