// The SQL window's life cycle and dispatch under the offscreen platform:
// menu bar, toolbar keys, editor keys, activation, closing rules, link mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

#include <memory>

#include "close_during_run.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "exec/query_files.h"
#include "odbc/odbc_state.h"
#include "script/batch_state.h"
#include "shell/main_window.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_layout.h"
#include "sqlwin_fixture.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

// Adds clean-up for windows opened by commands and for the global flags and paths these tests
// change. The globals outlive a test, so one left set would alter how the next test's windows
// behave.
class sql_lifecycle : public sqlwin_test {
  protected:
    // The SQL window with the highest number (the newest).
    static sql_window* newest_window() {
        // Relies on a later window having a higher number. The result is null when no SQL window
        // is loaded, and it is the old window when a command opened none, which is why callers
        // compare it with the window they started from.
        sql_window* newest = nullptr;
        for (QWidget* f : loaded_forms())
            if (auto* s = dynamic_cast<sql_window*>(f);
                s && (!newest || s->sql_window_num > newest->sql_window_num))
                newest = s;
        return newest;
    }
    // Windows a command opened; closed with the test.
    void own(sql_window* w) { opened_.push_back(w); }
    // Runs the derived clean-up before the base fixture's, so the extra windows are gone while the
    // rest of the set-up still stands.
    void TearDown() override {
        for (sql_window* w : opened_) {
            // Deletion on close is switched off and the window is taken out of the loaded forms
            // first, so the `delete` below is the one place that frees it and no pointer to it
            // stays in the list.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            form_unloaded(w);
            delete w;
        }
        // A test may have installed a viewer that captures its own local variables by reference.
        // Those are gone by now, so the viewer must not be called again.
        set_msgbox_viewer(nullptr);
        return_app.clear();
        startup_infile.clear();
        link_out_file.clear();
        new_sql_blank = false;
        abort_flag = false;
        query_running = false;
        sqlwin_test::TearDown();
    }

  private:
    // Windows handed over with own(), as raw pointers that TearDown deletes. A window must be
    // added once only, and a test must not delete it itself.
    std::vector<sql_window*> opened_;
};

TEST_F(sql_lifecycle, menu_bar_items_have_their_captions_and_shortcuts) {
    sql_window* w = open("");
    struct item_case {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    // Captions are compared character for character, so the `&` of the access key and the trailing
    // space of "Run as &DB2 Command " count. An empty shortcut means that the action must have
    // none.
    const item_case items[] = {
        {"menanother", "Open another SQL &Window", "Ctrl+N"},
        {"menget", "&Open Query", "Ctrl+O"},
        {"mensaveas", "Save Query &As...", ""},
        {"menexit", "Close", ""},
        {"mencopysel", "&Copy", "Ctrl+C"},
        {"menpastepos", "&Paste", "Ctrl+V"},
        {"menfind0", "&Find", "Ctrl+F"},
        {"menfind1", "Find &next", "F3"},
        {"menfind2", "&Replace", "Ctrl+R"},
        {"menstart", "Goto Start", "Ctrl+F1"},
        {"menbrak1", "Select to &matching bracket", "Shift+F12"},
        {"mencomm0", "Co&mment Line", "Ctrl+F11"},
        {"mencase0", "Lower case", "Ctrl+L"},
        {"mencase2", "Capitalize", "Ctrl+M"},
        {"meneditor", "&Edit SQL using editor", "Ctrl+E"},
        {"mendata", "Data Grid", "Ctrl+G"},
        {"menlistbn", "Next", "Ctrl+B"},
        {"mentbcust1", "Customize Edit toolbar", ""},
        {"menwrap", "Line wrap", "Ctrl+W"},
        {"menrunquery", "&Run SQL", "F5"},
        {"menrunc", "Select &Current Statement", "F4"},
        {"mendb2", "Run as &DB2 Command ", "Shift+F5"},
        {"mensynt", "Check Syntax", "F6"},
        {"menfile", "Export to &File", "F7"},
        {"menload", "Export to &Table", "Ctrl+F7"},
        {"menwin", "Export to &SQL Window", ""},
        {"mennewtab", "S&witch to Another Table", "Ctrl+T"},
        {"menrcols0", "Build &Column List for Query Table", "F2"},
        {"menrcols1", "&Display Query Table", "F9"},
        {"mensearch", "&Search Table", "Ctrl+Shift+F5"},
        {"menddl", "&Generate query table DDL", ""},
        {"mengui", "&Build Query", ""},
        {"menopts", "&Options", ""},
        {"menexpl2", "E&xplain Plan", ""},
        {"menresults", "&Results window", "Ctrl+F5"},
        {"menwind2", "Tile &Vertical", ""},
        {"mentiles", "Selective &Tile", ""},
        {"menhelp", "H&elp", "F1"},
        {"mengprint", "Print", ""},
        {"menedkeyl", "Edit Keywords", ""},
    };
    for (const item_case& c : items) {
        QAction* a = w->menu_item(c.name);
        // The lookup has to be asserted, not just expected, because the next lines use the
        // pointer.
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text().toStdString(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut().toString().toStdString(), c.shortcut) << c.name;
    }
    EXPECT_EQ(w->menu_item("mencret")->text().toStdString(), "&Create");
    EXPECT_EQ(w->menu_item("menanalt")->text().toStdString(), "&Analyse");
    EXPECT_FALSE(w->menu_item("menresults")->isVisible()) << "only with the link option";
}

TEST_F(sql_lifecycle, toolbar_keys_move_the_lists_and_stop) {
    sql_window* w = open("");
    w->set_list_pos(1);
    w->run_tool("viewl");
    EXPECT_EQ(w->list_pos, 2);
    w->run_tool("viewl");
    EXPECT_EQ(w->list_pos, 0);
    w->run_tool("viewl");
    EXPECT_EQ(w->list_pos, 1);
    w->run_tool("viewg");
    ASSERT_TRUE(w->show_data_grid);
    // The last step of the round left the lists at 1, so they are put back to 2, the position
    // whose next step depends on the grid.
    w->set_list_pos(2);
    w->run_tool("viewl");
    EXPECT_EQ(w->list_pos, 1) << "with the grid shown the bottom is skipped";

    w->run_tool("stop");
    EXPECT_TRUE(abort_flag);
    // Nothing else lowers the flag before the check below, which must see only what the three
    // following keys do.
    abort_flag = false;
    // A marker text: if one of the next three keys wrote to the status line, the comparison at the
    // end would show it.
    w->statsql().set_text("before");
    w->run_tool("anal");
    w->run_tool("no such key");
    w->run_tool("Stop");
    EXPECT_FALSE(abort_flag) << "keys are compared exactly";
    EXPECT_EQ(status(w), "before");

    // The "anal" drop-down shows the Analyse menu; a right click on a
    // toolbar the Toolbar menu.
    QMenu* anal = w->menu_item("menanalt")->menu();
    // The signal is emitted by hand in place of a click. The menu is visible after the emit
    // returns, so opening it must not wait for the user's choice; it is hidden before the next
    // menu is tried.
    emit w->sm->dropdown_opening(w->sm->tool("anal"));
    EXPECT_TRUE(anal->isVisible());
    anal->hide();
    QMenu* toolbar = w->menu_item("mentb")->menu();
    emit w->smedit->mouse_pressed(2, 0, 100, 100);
    EXPECT_TRUE(toolbar->isVisible());
    toolbar->hide();
}

TEST_F(sql_lifecycle, editor_keys_caret_display_and_long_status) {
    sql_window* w = open("select 1\nfrom t");
    w->sv->set_caret(0, 0);
    w->show_caret_pos(w->sv->caret_line(), w->sv->caret_col());
    EXPECT_EQ(w->caret_panel->text().toStdString(), "line  1 col  1");
    w->show_caret_pos(1, 3);
    EXPECT_EQ(w->caret_panel->text().toStdString(), "line  2 col  4");

    // The key goes straight to the editor widget, so the check does not depend on which window has
    // the focus. TearDown lowers the flag it raises.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->sv, &esc);
    EXPECT_TRUE(abort_flag);

    std::string shown;
    // Takes the place of the message viewer and keeps the text it was asked to show; `shown` stays
    // empty as long as the viewer is not called.
    set_msgbox_viewer([&](const viewer_request& r) { shown = r.text; });
    w->statsql().set_text("short text");
    w->statsql_click();
    EXPECT_EQ(shown, "") << "30 characters or fewer stay in the status line";
    // This text has 51 characters, so a click on the status line opens it in the viewer; the 10
    // characters of "short text" did not.
    const std::string text = "a status text that is longer than thirty characters";
    w->statsql().set_text(text);
    w->statsql_click();
    EXPECT_EQ(shown, text);
}

TEST_F(sql_lifecycle, changed_query_file_is_offered_once) {
    const std::string path = dir_.file("q.sql");
    write_file_bytes(path, "select 1\r\n");
    sql_window* w = open("");
    w->open_query(path, query_read(path, true, &w->query_parms).text, true);
    write_file_bytes(path, "select 2\r\n");
    // Both writes can fall within the same clock tick, so the stored time is set far back to make
    // the file count as newer.
    w->querytime = "2000-01-01 00:00:00";  // the file changed since it was loaded
    // The answer has to be queued before the activation, because the question is asked and
    // answered inside that call.
    host_.answers.push_back(msg_answer::yes);
    w->Form_Activate();
    EXPECT_EQ(w->sv->text().substr(0, 8), "select 2");
    const std::size_t asked = host_.messages().size();
    EXPECT_EQ(host_.messages().back().substr(0, 7), "Query '");
    // The file looks changed again, and no answer is queued this time. The message count staying
    // the same shows that the window remembers having asked.
    w->querytime = "2000-01-01 00:00:00";
    w->Form_Activate();
    EXPECT_EQ(host_.messages().size(), asked) << "asked once per loaded query";
}

TEST_F(sql_lifecycle, closing_rules) {
    sql_window* w = open("select 1");
    // Drops what opening the window may have logged, so that an empty message list at the end of
    // this step speaks for query_unload alone.
    host_.transcript.clear();
    // Operating-system shut-down: no question, a running query is stopped.
    query_running = true;
    EXPECT_TRUE(w->query_unload(true));
    EXPECT_TRUE(abort_flag);
    EXPECT_FALSE(query_running);
    EXPECT_TRUE(host_.messages().empty());

    // A running query asks; No keeps the window, Yes closes it.
    query_running = true;
    host_.answers.push_back(msg_answer::no);
    EXPECT_FALSE(w->query_unload(false));
    host_.answers.push_back(msg_answer::yes);
    EXPECT_TRUE(w->query_unload(false));
    EXPECT_EQ(host_.messages().back(),
              "A query is still running. Exiting can cause unpredictable results. Do you still "
              "want to exit?");
}

TEST_F(sql_lifecycle, closing_an_untitled_window_asks_about_its_changed_text) {
    prompt_save_query = true;
    std_file_dialog = true;
    const std::string path = dir_.file("kept.sql");
    struct answer_case {
        const char* what;
        msg_answer answer;
        bool name_chosen;
        bool closes;
    };
    // The order of the cases does not matter, as each opens its own window. Only the third
    // provides a file name; in the second the dialog has no choice waiting and counts as
    // cancelled, which has to stop the close so that the text is not lost.
    const answer_case cases[] = {
        {"Cancel keeps the window", msg_answer::cancel, false, false},
        {"Yes with the Save As dialog cancelled keeps it", msg_answer::yes, false, false},
        {"Yes saves under the name chosen", msg_answer::yes, true, true},
        {"No closes without saving", msg_answer::no, false, true},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        sql_window* w = open("");
        // The text is added after the window has opened, so it counts as a change; text handed to
        // open() would be the starting state.
        w->sv->append("select 42");
        host_.transcript.clear();
        // The list is replaced, not added to, so an answer that an earlier case did not use cannot
        // be taken by this one.
        host_.answers = {c.answer};
        if (c.name_chosen) host_.file_choices = {file_dialog_answer{path, 1}};
        EXPECT_EQ(w->query_unload(false), c.closes);
        ASSERT_FALSE(host_.messages().empty());
        EXPECT_EQ(host_.messages().front(), "Save changes to query 'Untitled'?");
        if (c.name_chosen) {
            // Closing alone does not prove the save, so the file is read back from the chosen
            // path.
            EXPECT_NE(read_file(path).text.find("select 42"), std::string::npos);
        }
    }
    // Unchanged or blank text asks nothing.
    sql_window* w = open("");
    // Two spaces are a change to the editor, yet there is nothing worth saving, so the window
    // closes without a question.
    w->sv->append("  ");
    host_.transcript.clear();
    EXPECT_TRUE(w->query_unload(false));
    EXPECT_TRUE(host_.messages().empty());
    // TearDown does not reset these two options, so the test puts them back itself.
    prompt_save_query = false;
    std_file_dialog = false;
}

TEST_F(sql_lifecycle, closing_asks_about_the_query_file_and_open_updates) {
    sign_on_sqlite();
    prompt_save_query = true;
    const std::string path = dir_.file("q.sql");
    write_file_bytes(path, "select 1");
    sql_window* w = open("");
    // Loading through open_query ties the window to the file, so the question names the query 'q',
    // the file name without folder and extension, and not 'Untitled'.
    w->open_query(path, query_read(path, true, &w->query_parms).text, true);
    // The edit comes after the load, otherwise the text would equal the file and no save question
    // would appear.
    w->sv->append(" -- edit");
    host_.transcript.clear();
    // Cancel on the save question keeps the window and asks nothing more.
    query_running = true;
    host_.answers.push_back(msg_answer::cancel);
    EXPECT_FALSE(w->query_unload(false));
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0], "Save changes to query 'q'?");
    // Both earlier reasons to ask are switched off, so the next message can only come from the
    // open transaction.
    query_running = false;
    prompt_save_query = false;

    // Uncommitted rows in transaction mode: No keeps the window.
    conns[1].txn_mode = true;
    conns[1].txn_stmts = 1;
    conns[1].txn_rows = 3;
    host_.answers.push_back(msg_answer::no);
    EXPECT_FALSE(w->query_unload(false));
    const std::string warning = host_.messages().back();
    EXPECT_NE(warning.find("(involving 3 rows)"), std::string::npos) << warning;
    // "Do you still want to exit?" is 26 characters long, so this compares the end of the message
    // whatever comes before it.
    EXPECT_EQ(warning.substr(warning.size() - 26), "Do you still want to exit?");
    host_.answers.push_back(msg_answer::yes);
    EXPECT_TRUE(w->query_unload(false));
    // The connection table outlives the window, so the invented counts are taken back before the
    // fixture ends the connection.
    conns[1].txn_mode = false;
    conns[1].txn_stmts = conns[1].txn_rows = 0;
}

TEST_F(sql_lifecycle, another_window_copies_the_whole_text_or_starts_blank) {
    sql_window* w = open("select name\nfrom t");
    // Only the first word is selected, to show that the new window gets the whole text and not
    // just the selection.
    w->sv->set_selection(0, 0, 6, 0);
    w->run_tool("sql");
    sql_window* next = newest_window();
    // If the command opened nothing, newest_window() would return `w` itself; handing that to
    // own() would make this fixture delete a window it did not take over.
    ASSERT_NE(next, w);
    own(next);
    EXPECT_EQ(next->sv->text(), w->sv->text());
    EXPECT_EQ(next->sql_window_dbnum, 1);
    EXPECT_FALSE(next->sv->isUndoAvailable()) << "the new window's undo history starts empty";
    EXPECT_TRUE(next->queryname.empty());

    // The same command through the menu. With this option on, the text is left behind, but the new
    // window still gets the connection of the old one.
    new_sql_blank = true;
    w->menu_item("menanother")->trigger();
    sql_window* blank = newest_window();
    ASSERT_NE(blank, next);
    own(blank);
    EXPECT_EQ(blank->sv->text(), "");
    EXPECT_EQ(blank->sql_window_dbnum, 1);
}

TEST_F(sql_lifecycle, return_sql_writes_the_link_file_or_reports) {
    sql_window* w = open("select 1\nfrom t");
    return_app = "Caller";
    // The folder does not exist, so the file cannot be created and the write is sure to fail.
    link_out_file = dir_.file("no such folder/out.sql");
    w->comret->setEnabled(true);
    w->return_sql();
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_NE(host_.messages().back().find("Error writing to file"), std::string::npos);
    // After a failed write the user must be able to try again, so Return stays enabled, and the
    // poll is not started, since no answer can come to a text that was never handed over.
    EXPECT_TRUE(w->comret->isEnabled());
    EXPECT_FALSE(w->timlink->isActive());

    link_out_file = dir_.file("out.sql");
    w->return_sql();
    // The link file holds the editor's text followed by one closing line break.
    EXPECT_EQ(read_file(link_out_file).text, editor_get_text(*w->sv, 0) + "\r\n");
    // Once the text is handed over, Return is locked and the timer polls for the reply;
    // link_poll() reverses both when the reply arrives.
    EXPECT_FALSE(w->comret->isEnabled());
    EXPECT_TRUE(w->timlink->isActive());

    // The outside application answers: the poll opens the new text and
    // hands Return back to the user.
    startup_infile = dir_.file("in.sql");
    // The remembered time is set back before the file is written, so the poll takes the file as
    // new.
    startup_infile_time = zero_date();
    write_file_bytes(startup_infile, "select 99");
    // Called directly instead of waiting for the timer, which keeps the test quick and its order
    // fixed.
    w->link_poll();
    EXPECT_TRUE(w->comret->isEnabled());
    EXPECT_FALSE(w->timlink->isActive());
    sql_window* opened = newest_window();
    ASSERT_NE(opened, w);
    own(opened);
    EXPECT_EQ(opened->sv->text(), "select 99");
    startup_infile.clear();
}

TEST_F(sql_lifecycle, bottom_panel_height_limits_and_carry_over) {
    sqlwin_pane_height = 4000;  // the last window closed had this panel
    sql_window* w = open("select 1");
    // Position 0 puts the lists at the bottom, so there is a panel whose height can be checked.
    w->set_list_pos(0);
    w->resize(900, 700);
    w->show();
    // The splitter has its real size only after the window is shown and the pending events are
    // handled; the layout pass then works with true measurements.
    QApplication::processEvents();
    w->layout_pass();
    EXPECT_EQ(w->Picture1->height(), to_pixels(4000));

    const int total = w->pictdiv->sizes()[0] + w->pictdiv->sizes()[1];
    // A drag to a panel of 3500 is taken and kept by the next layout pass.
    w->pictdiv->setSizes({total - to_pixels(3500), to_pixels(3500)});
    // setSizes() does not emit splitterMoved, which Qt sends when the handle is dragged, so the
    // test emits it to let the window take over the new height.
    emit w->pictdiv->splitterMoved(0, 1);
    w->layout_pass();
    EXPECT_EQ(w->Picture1->height(), to_pixels(3500));

    // Closing passes the panel height on to the next window.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    // The height went through whole pixels, so the expected value makes the same round trip; it
    // need not be exactly 3500.
    EXPECT_EQ(sqlwin_pane_height, to_twips(to_pixels(3500)));

    // The tool band arrangement is kept for the next session too.
    const bool same_row = sqlwin_band_flag;
    const int width = sqlwin_band_width;
    EXPECT_GT(width, 0);
    // The setting is one digit for the row flag with the width directly after it: on the same row
    // with a width of 5000 it reads "15000".
    EXPECT_EQ(Get_Setting(app_name, "Toolbars", "sqlpos", ""),
              (same_row ? "1" : "0") + std::to_string(width));
    // Both values are spoiled first, so the checks below pass only if get_options() really reads
    // them back from the settings.
    sqlwin_band_flag = !same_row;
    sqlwin_band_width = 0;
    get_options();
    EXPECT_EQ(sqlwin_band_flag, same_row);
    EXPECT_EQ(sqlwin_band_width, width);
}

TEST_F(sql_lifecycle, window_bar_buttons_are_numbered_past_the_first) {
    auto mdi = std::make_unique<main_window>();
    // The main window has to be registered before the SQL windows open, so that they find it and
    // get their buttons on its window bar.
    register_form(mdi.get(), "dbamdi");
    exec_hooks().open_sql_window(0, "select 1");
    exec_hooks().open_sql_window(0, "select 2");
    std::vector<sql_window*> opened;
    for (QWidget* f : loaded_forms())
        if (auto* w = dynamic_cast<sql_window*>(f)) opened.push_back(w);
    // The captions below depend on the order of the loaded forms: the first window opened comes
    // first and has no number, and the second is numbered 2.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(mdi->button_of(opened[0])->caption(), "SQL");
    EXPECT_EQ(mdi->button_of(opened[1])->caption(), "SQL (2)");
    // The main window and its bar go first; the loop then takes whatever is still listed out of
    // the loaded forms, so the next test starts with none.
    mdi.reset();
    for (QWidget* f : loaded_forms()) form_unloaded(f);
}

TEST_F(sql_close_during_run, the_statement_is_cancelled_before_the_window_goes) {
    sign_on_sqlite();
    // The recursion counts up to 30000000, and count(*) returns its single row only once all of
    // them are made. The statement is therefore still busy when the window is closed, which a
    // query that returned rows at once would not ensure.
    check_close_during_run(
        "with recursive r(n) as (select 1 union all select n+1 from r where n < 30000000) "
        "select count(*) from r");
}

}  // namespace
}  // namespace vyx::test
