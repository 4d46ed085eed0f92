// The Edit and View commands on a real SQL window (offscreen): case, line
// ends, goto line, bookmarks, the clipboard, find, the view options, clear
// and wrap.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QWidget>

#include "core/clipboard.h"
#include "core/settings.h"
#include "core/startup.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin_fixture.h"
#include "window_kit/find_form.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"

namespace vyx::test {
namespace {

using edit_menu = sqlwin_test;

TEST_F(edit_menu, case_goto_and_bookmarks_reach_the_editor) {
    sql_window* w = open("select a\nfrom my_sql_table\nwhere b = 1\norder by a");
    sql_editor& ed = *w->sv;

    ed.set_selection(5, 1, 17, 1);
    w->menu_item("mencase2")->trigger();
    EXPECT_EQ(ed.line(1), "from My_SQL_Table");
    ed.set_selection(5, 1, 17, 1);
    w->menu_item("mencase1")->trigger();
    EXPECT_EQ(ed.line(1), "from MY_SQL_TABLE");
    EXPECT_TRUE(ed.has_selection());
    w->menu_item("menundo")->trigger();  // one step undoes the whole change
    EXPECT_EQ(ed.line(1), "from My_SQL_Table");
    // Selected again so that the command does not depend on where the undo left the selection. The
    // upper case is expected once more at the end of the test.
    ed.set_selection(5, 1, 17, 1);
    w->menu_item("mencase1")->trigger();

    host_.inputs.push_back("3");
    w->menu_item("mengoto")->trigger();
    EXPECT_EQ(ed.caret_line(), 2);

    w->menu_item("menbook")->trigger();  // line 2
    ed.set_caret(0, 0);
    w->menu_item("menbook")->trigger();  // line 0
    w->menu_item("menbookn")->trigger();
    EXPECT_EQ(ed.caret_line(), 2);
    w->menu_item("menbookn")->trigger();
    EXPECT_EQ(ed.caret_line(), 0);
    w->menu_item("menbookp")->trigger();
    EXPECT_EQ(ed.caret_line(), 2);
    w->menu_item("menbook")->trigger();  // line 2 cleared
    ed.set_caret(0, 3);
    w->menu_item("menbookn")->trigger();
    EXPECT_EQ(ed.caret_line(), 0);

    w->menu_item("mencr")->trigger();
    EXPECT_EQ(ed.text(), "select a\nfrom MY_SQL_TABLE\nwhere b = 1\norder by a");
    EXPECT_EQ(ed.caret_line(), 0);
}

TEST_F(edit_menu, copy_and_paste) {
    sql_window* w = open("select a\nfrom t");
    sql_editor& ed = *w->sv;
    ed.set_caret(3, 0);
    w->copy_command();
    EXPECT_EQ(status(w), "Nothing copied");
    ed.set_selection(0, 0, 8, 0);
    w->copy_command();
    EXPECT_EQ(clipboard_get_text(), "select a");
    EXPECT_EQ(status(w), "8 bytes copied");

    w->set_query("q.sql", "");
    ed.set_caret(4, 1);
    // The text goes in at the caret as it is, with no separating blank between from and select.
    w->paste_command(false);
    EXPECT_EQ(ed.text(), "select a\nfromselect a t");
    EXPECT_EQ(w->queryname, "q.sql") << "a plain paste keeps the query file";

    clipboard_copy("x\r\ny");
    // Three characters are selected, yet the paste with true replaces the whole text and puts the
    // caret at its start.
    ed.set_selection(0, 0, 3, 0);
    w->paste_command(true);
    EXPECT_EQ(ed.text(), "x\ny");
    EXPECT_EQ(ed.caret_line(), 0);
    EXPECT_EQ(ed.caret_col(), 0);
    EXPECT_EQ(w->queryname, "");

    clipboard_copy("");
    w->set_query("q.sql", "");
    w->paste_command(true);
    EXPECT_EQ(host_.messages().back(), "Nothing to paste");
    EXPECT_EQ(ed.text(), "x\ny");
    EXPECT_EQ(w->queryname, "") << "the query file is forgotten even with nothing pasted";

    // Emptied first, so that the text found afterwards must come from the copy. The clipboard gets
    // CR LF where the editor's text has plain line feeds.
    clipboard_copy("");
    w->copy_all_command();
    EXPECT_EQ(clipboard_get_text(), "x\r\ny");
}

// A Find dialog that records how it was opened.
class fake_find : public QWidget, public find_form_state {
  public:
    // Keeps the search text for the test to read; the editor is ignored, as the fake does no
    // searching.
    void setvars(text_editor&, const std::string& st) override { text = st; }
    std::string text;
};

TEST_F(edit_menu, find_next_and_the_find_dialog) {
    sql_window* w = open("one two\ntwo three two");
    sql_editor& ed = *w->sv;
    QAction* next = w->menu_item("menfind1");
    // A global that outlives the test, so it is emptied here and again at the end.
    last_find_text.clear();
    w->find_command(1);
    EXPECT_FALSE(next->isEnabled()) << "nothing to find";

    // Without the dialog Find asks for the text.
    host_.inputs.push_back("two");
    w->find_command(0);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(last_find_text, "two");
    EXPECT_EQ(ed.caret_line(), 0);
    w->find_command(1);
    EXPECT_EQ(ed.caret_line(), 1);
    EXPECT_EQ(ed.caret_col(), 3);

    auto* dialog = new fake_find;
    // The factory hands out the same dialog at each call and the test deletes it. The factory must
    // be unset before that, or a later find could be given a dead pointer.
    set_form_factory("dbafind", [dialog]() -> QWidget* { return dialog; });
    ed.set_selection(0, 0, 3, 0);
    // 2 opens the dialog for replacing, 0 for finding. The selected word reaches it through
    // setvars.
    w->find_command(2);
    EXPECT_TRUE(find_replace_mode);
    EXPECT_EQ(dialog->f, w);
    EXPECT_EQ(dialog->text, "one");
    w->find_command(0);
    EXPECT_FALSE(find_replace_mode);
    set_form_factory("dbafind", nullptr);
    delete dialog;
    last_find_text.clear();
}

TEST_F(edit_menu, view_options_are_session_defaults) {
    sql_window* w = open("select 1");
    // Read and not assumed, since the option lasts for the session and may have been changed
    // earlier.
    const bool numbers = w->line_numbers_on;
    sql_view_changed = false;
    w->toggle_line_numbers();
    EXPECT_EQ(w->line_numbers_on, !numbers);
    EXPECT_EQ(sqlwin_line_numbers, !numbers);
    EXPECT_TRUE(sql_view_changed);
    EXPECT_EQ(w->menu_item("menline")->isChecked(), !numbers);
    const bool wrap = w->line_wrap_on;
    w->toggle_line_wrap();
    EXPECT_EQ(sqlwin_line_wrap, !wrap);
    EXPECT_EQ(w->menu_item("menwrap")->isChecked(), !wrap);
    EXPECT_EQ(w->sv->wrapMode() != QsciScintilla::WrapNone, !wrap);
    sql_window* w2 = open("select 2");
    EXPECT_EQ(w2->line_numbers_on, !numbers) << "new windows start with it";
    // Switches both options back, or windows opened by later tests would start with them flipped.
    w->toggle_line_numbers();
    w->toggle_line_wrap();
}

TEST_F(edit_menu, clear_and_caret_moves) {
    sql_window* w = open("select 1\nfrom t");
    w->goto_end();
    EXPECT_EQ(w->sv->caret_line(), 1);
    EXPECT_EQ(w->sv->caret_col(), 6);
    w->goto_start();
    EXPECT_EQ(w->sv->caret_line(), 0);
    w->set_query("q.sql", "");
    w->clear_text_command();
    EXPECT_EQ(w->sv->text(), "");
    EXPECT_EQ(w->queryname, "");
}

TEST_F(edit_menu, wrap_width_rules_and_source) {
    sql_window* w =
        open("select aaaa, bbbb, cccc, dddd, eeee, ffff, gggg, hhhh, iiii, jjjj, kkkk\nx");
    // A stored width of 10 is not used: the command wraps at 60, as the menu text shows, while the
    // 20 further down is taken. The first line then holds 60 characters and the blank after them.
    Save_Setting(app_name, "Options", "wrapsize", "10");
    w->sv->set_selection(0, 0, 3, 0);  // under five characters: the whole text
    w->wrap_command();
    EXPECT_EQ(w->menu_item("menwrap60")->text().toStdString(), "Wrap to 60 chars");
    EXPECT_EQ(w->sv->text(),
              "select aaaa, bbbb, cccc, dddd, eeee, ffff, gggg, hhhh, iiii, \njjjj, kkkk\nx\n");
    EXPECT_EQ(status(w), "SQL Wrapped");
    EXPECT_FALSE(w->comabort->isEnabled());
    Save_Setting(app_name, "Options", "wrapsize", "20");
    w->sv->set_selection(0, 0, 17, 0);
    w->wrap_command();
    EXPECT_EQ(w->menu_item("menwrap60")->text().toStdString(), "Wrap to 20 chars");
    // Only the selection is wrapped; its last line keeps its line end.
    EXPECT_EQ(w->sv->line(0), "select aaaa, bbbb");
    EXPECT_EQ(w->sv->line(1), ", cccc, dddd, eeee, ffff, gggg, hhhh, iiii, ");
}

}  // namespace
}  // namespace vyx::test
