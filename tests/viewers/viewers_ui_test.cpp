// The value viewers' windows, offscreen, on a SQLite connection: the
// message and value viewer behind show_msgbox, the text popup, Find and
// Replace on a real SQL window, the converter, Select Date, Customize View
// As and the Unicode keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/startup.h"
#include "platform/grid_widget.h"
#include "sqltext/view_as.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin_fixture.h"
#include "support/event_loop.h"
#include "viewers/base64_window.h"
#include "viewers/customize_view_as_dialog.h"
#include "viewers/find_replace_window.h"
#include "viewers/select_date_dialog.h"
#include "viewers/text_detail_dialog.h"
#include "viewers/unicode_keyboard.h"
#include "viewers/value_viewer_window.h"
#include "viewers/viewer_state.h"
#include "viewers/viewers_ui.h"
#include "window_kit/find_form.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

// Drives the real viewer windows. register_viewer_windows sets program-wide hooks, a message
// viewer and the "dbafind" form factory, which TearDown takes back so that later tests do not
// reach them. A modal window blocks the call that opens it, so a test first queues its checks with
// on_modal and then makes that call; variables the checks capture by reference are read after it
// returns.
class viewers_ui : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        register_viewer_windows();
    }
    void TearDown() override {
        set_msgbox_viewer(nullptr);
        hooks().show_text = nullptr;
        set_form_factory("dbafind", nullptr);
        // A test may leave its Find window open; it is deleted while the base fixture is still set
        // up.
        if (QWidget* f = first_form("dbafind")) delete f;
        sqlwin_test::TearDown();
    }
    // Runs check on the next modal window of type T, which it must close.
    template <class T>
    void on_modal(std::function<void(T&)> check) {
        // The zero timer waits for an event loop, and the next one to run is the modal window's
        // own. So on_modal must come before the opening call, and a check that leaves its window
        // open would keep the test waiting.
        QTimer::singleShot(0, [check] {
            auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr) << "no modal window of the expected kind";
            check(*w);
        });
    }
};

// Qt parts the lines with a plain LF whatever was put in, so texts with CR LF come back from the
// box with LF.
std::string text_of(QPlainTextEdit* box) {
    return box->toPlainText().toStdString();
}

TEST_F(viewers_ui, show_msgbox_opens_the_viewer) {
    // The text is passed by reference and its line ends are changed in place: the lone LF becomes
    // CR LF, and the CR LF already there is not doubled.
    std::string text = "one\ntwo\r\nthree";
    std::string shown;
    bool seen = false;
    on_modal<value_viewer_window>([&](value_viewer_window& w) {
        seen = true;
        shown = text_of(w.txtmsg);
        EXPECT_EQ(w.windowTitle().toStdString(), "Detail of a Data Value");
        // Without a grid there is nothing to step through, so the move tools are hidden rather
        // than disabled.
        EXPECT_FALSE(w.tools["down"]->isVisible());
        EXPECT_FALSE(w.mensend->menuAction()->isVisible());
        w.accept();
    });
    show_msgbox(text);
    EXPECT_TRUE(seen);
    EXPECT_EQ(text, "one\r\ntwo\r\nthree");
    EXPECT_EQ(shown, "one\ntwo\nthree");

    // The length is given because the constructor would otherwise stop at the NUL, and the text
    // would be just "a".
    std::string nul("a\0b", 3);
    on_modal<value_viewer_window>([&](value_viewer_window& w) {
        shown = text_of(w.txtmsg);
        w.accept();
    });
    show_msgbox(nul);
    // The message goes to the test host, which records it, so the viewer is the one modal window
    // to deal with here.
    EXPECT_EQ(host_.messages().back(),
              "Data contains hex0 characters, which have been replaced with '^'");
    EXPECT_EQ(shown, "a^b");

    std::string label = "a note";
    on_modal<value_viewer_window>([&](value_viewer_window& w) {
        EXPECT_TRUE(w.txtmsg->isHidden());
        EXPECT_EQ(w.lblmsg->text().toStdString(), "a note");
        w.accept();
    });
    // With these flags the text goes to the label and the text box is hidden.
    show_msgbox(label, nullptr, "Note", true, false, true);

    // The engine's text hook (explain plans, export samples) opens the viewer.
    on_modal<value_viewer_window>([&](value_viewer_window& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "Plan");
        EXPECT_TRUE(w.mennonprop->isChecked());
        shown = text_of(w.txtmsg);
        w.accept();
    });
    // The last argument checks the viewer's mennonprop entry.
    hooks().show_text("step 1\nstep 2", "Plan", true);
    EXPECT_EQ(shown, "step 1\nstep 2");
}

// Generated SQL, shown without wrapping, opens wide and tall enough for
// its lines (within the screen), not at the viewer's small default size.
TEST_F(viewers_ui, unwrapped_text_opens_sized_for_its_lines) {
    // The twelve columns make one long first line, the one measured below; the short COMMENT line
    // follows it.
    std::string ddl = "CREATE TABLE public.gui_made (";
    for (int i = 1; i <= 12; ++i)
        ddl += (i > 1 ? ", " : "") + std::string("column_number_") + std::to_string(i) + " integer";
    ddl += ");\nCOMMENT ON TABLE public.gui_made IS 'made';";
    QSize size;
    QRect frame, area, text_box;
    int widest = 0;
    on_modal<value_viewer_window>([&](value_viewer_window& w) {
        // Pending layout and resize events are worked off first, or the sizes read here could be
        // those from before the window settled.
        QApplication::processEvents();
        size = w.size();
        frame = w.frameGeometry();
        area = w.screen()->availableGeometry();
        // The line is measured in the box's own font, so the comparison holds whatever font the
        // machine supplies.
        const QFontMetrics fm(w.txtmsg->font());
        widest = fm.horizontalAdvance(w.txtmsg->toPlainText().split('\n').first());
        text_box = w.txtmsg->viewport()->rect();
        w.accept();
    });
    show_msgbox(ddl, nullptr, "Generated SQL", false, true, false, false, nullptr, true, 0, true);
    EXPECT_GT(size.width(), 505);
    // The frame includes the title bar and borders, so the window as a whole must lie within the
    // usable part of the screen.
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
    // The long line shows whole when the screen has room for it, else the
    // box scrolls sideways.
    if (widest + 80 < area.width()) {
        EXPECT_GE(text_box.width(), widest);
    }
}

// Two lines of generated SQL opened at 1240x720 pixels because a long text
// had once grown the viewer to that and the size was kept.
TEST_F(viewers_ui, short_generated_sql_opens_small_after_a_long_one) {
    // The remembered size is kept at 15 units to the pixel: 18600 / 15 = 1240 and 10800 / 15 =
    // 720.
    msgbox_width = 18600;  // the size a long text left behind
    msgbox_height = 10800;
    std::string sql = "drop index ix1;\ndrop index ix2;";
    QSize size;
    on_modal<value_viewer_window>([&](value_viewer_window& w) {
        QApplication::processEvents();
        size = w.size();
        w.accept();
    });
    show_msgbox(sql, nullptr, "Generated SQL", false, true, false, false, nullptr, true, 0, true);
    EXPECT_LT(size.width(), 700) << size.width() << "x" << size.height();
    EXPECT_LT(size.height(), 450) << size.width() << "x" << size.height();
    // These are globals, so they are cleared to keep later viewers from opening at this size.
    msgbox_width = msgbox_height = 0;
}

TEST_F(viewers_ui, copy_to_run_sql_window_opens_the_text_on_the_connection) {
    // Connection 2 is handed to the viewer below, and the SQL window it opens must carry the same
    // number and not a default.
    sign_on_sqlite(2);
    std::string text = "select 42";
    on_modal<value_viewer_window>([](value_viewer_window& w) {
        EXPECT_TRUE(w.mencopysql->isVisible());
        // The check does not call accept: copy_to_sql has to close the viewer itself, or
        // show_msgbox would not return.
        w.copy_to_sql();
    });
    show_msgbox(text, nullptr, "", true, true, false, false, nullptr, true, 2);
    // The new window is not handed back, so it is looked for among the loaded forms.
    sql_window* got = nullptr;
    for (QWidget* f : loaded_forms())
        if (auto* s = dynamic_cast<sql_window*>(f)) got = s;
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->sv->text(), "select 42");
    EXPECT_EQ(got->sql_window_dbnum, 2);
    // The test takes over the window: it is struck off the loaded forms before the delete, so the
    // list keeps no pointer to a window that is gone.
    got->setAttribute(Qt::WA_DeleteOnClose, false);
    form_unloaded(got);
    delete got;
}

TEST_F(viewers_ui, a_grid_value_steps_through_the_grid_and_shows_hex) {
    // The grid belongs to the test and the viewer works on it directly. Its current cell supplies
    // the value, which is why the text passed along is "ignored".
    platform::grid_model g;
    g.add_column("a", "NAME");
    g.add_column("b", "NOTE");
    g.set_row_count(2);
    g.set_cell(1, 1, "AB");
    g.set_cell(1, 2, std::string(45, 'x'));
    // Names a file that is not made, so stepping onto this cell shows the message for a missing
    // file.
    g.set_cell(2, 1, "<vyxfile>" + lob_owner_dir(4) + "/gone.bin");
    g.set_current(1, 1);
    std::string text = "ignored";
    on_modal<value_viewer_window>([&](value_viewer_window& w) {
        EXPECT_EQ(w.statmsg->currentMessage().toStdString(),
                  "Row 1 of NAME. Text length is 2 bytes");
        // The viewer hands nothing back, so typing is refused rather than
        // thrown away on Close; the length keeps telling the truth.
        w.txtmsg->setFocus();
        // Real key events are sent, since setting the text from code would get past a read-only
        // box.
        QTest::keyClicks(w.txtmsg, "typed");
        EXPECT_EQ(text_of(w.txtmsg), "AB");
        EXPECT_EQ(w.statmsg->currentMessage().toStdString(),
                  "Row 1 of NAME. Text length is 2 bytes");
        EXPECT_TRUE(w.tools["down"]->isEnabled());
        EXPECT_FALSE(w.tools["up"]->isEnabled());
        EXPECT_FALSE(w.tools["left"]->isEnabled());
        EXPECT_TRUE(w.tools["right"]->isEnabled());
        // In the hex grid column 1 is the range, 2 to 21 hold the codes and 22 to 41 the
        // characters. The second character, B, therefore has its code in column 3 and itself in
        // column 23.
        w.tool("hex");
        platform::grid_model& h = w.sghex->model();
        ASSERT_EQ(h.row_count(), 1);
        EXPECT_EQ(h.cell(1, 1), "1-20");
        EXPECT_EQ(h.cell(1, 2), "41");
        EXPECT_EQ(h.cell(1, 3), "42");
        EXPECT_EQ(h.cell(1, 23), "B");
        // Moving with the hex view open fills it again from the new cell: 45 characters take three
        // rows of 20.
        w.tool("right");
        EXPECT_EQ(g.current_col(), 2);
        EXPECT_EQ(w.sghex->model().row_count(), 3);
        w.tool("wrap");
        w.tool("left");
        w.tool("down");
        const std::string path = lob_owner_dir(4) + "/gone.bin";
        EXPECT_EQ(text_of(w.txtmsg), "File " + path + " does not exist");
        EXPECT_EQ(w.statmsg->currentMessage().toStdString(), "File " + path + " does not exist");
        // The path is kept although the file is missing.
        EXPECT_EQ(w.value_file, path);
        w.accept();
    });
    show_msgbox(text, nullptr, "", true, false, false, true, &g);
    // The moves made in the viewer stay in the caller's grid after it closes.
    EXPECT_EQ(g.current_row(), 2);
}

TEST_F(viewers_ui, text_popup_hands_back_the_edited_text) {
    std::string text;
    // The length line follows the text as it changes, without waiting for OK. OK writes the text
    // back through the reference and gives true.
    on_modal<text_detail_dialog>([](text_detail_dialog& w) {
        EXPECT_EQ(w.sb->text().toStdString(), "Text length: no characters");
        w.txtvalue->setPlainText("abc");
        EXPECT_EQ(w.sb->text().toStdString(), "Text length: 3 characters");
        w.comok->click();
    });
    EXPECT_TRUE(open_text_detail(nullptr, text));
    EXPECT_EQ(text, "abc");

    text = "x";
    on_modal<text_detail_dialog>([](text_detail_dialog& w) {
        EXPECT_EQ(w.sb->text().toStdString(), "Text length: 1 character");
        w.txtvalue->setPlainText("changed");
        // Refresh puts back the text the popup was opened with. Cancel then gives false and leaves
        // the caller's text alone, even with a change in the box.
        w.comrefresh->click();
        EXPECT_EQ(w.txtvalue->toPlainText().toStdString(), "x");
        w.txtvalue->setPlainText("changed");
        w.comcancel->click();
    });
    EXPECT_FALSE(open_text_detail(nullptr, text));
    EXPECT_EQ(text, "x");
}

TEST_F(viewers_ui, the_table_id_box_takes_the_popup_text) {
    sql_window* w = open("select 1");
    w->txttabid->setText("t1");
    on_modal<text_detail_dialog>([](text_detail_dialog& d) {
        EXPECT_EQ(d.txtvalue->toPlainText().toStdString(), "t1");
        d.txtvalue->setPlainText("emp");
        d.comok->click();
    });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the double click at once and returns when the popup it opens has closed,
    // so the box can be checked right after it.
    QApplication::sendEvent(w->txttabid, &dbl);
    EXPECT_EQ(w->txttabid->text().toStdString(), "emp");
}

TEST_F(viewers_ui, find_and_replace_on_the_sql_editor) {
    // The histories are global, and the test compares whole lists below, so entries from earlier
    // searches have to go.
    find_history.clear();
    replace_history.clear();
    sql_window* w = open("select abc from t where abc = 1 or abc = 2");
    w->find_command(0);
    auto* f = dynamic_cast<find_replace_window*>(first_form("dbafind"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle().toStdString(), "Find");
    EXPECT_FALSE(f->comok->isEnabled());
    f->cmbs->setCurrentText("abc");
    EXPECT_TRUE(f->comok->isEnabled());
    f->find_click();
    EXPECT_EQ(w->sv->selectedText().toStdString(), "abc");
    // The caret stands after the match: "abc" covers columns 7 to 9, counted from 0.
    EXPECT_EQ(w->sv->caret_col(), 10);
    // Searching for another text and then for abc again moves abc to the front of the history
    // instead of listing it twice. The caret goes from 10 past the t at 16 to the second abc,
    // ending at 27.
    f->cmbs->setCurrentText("t");
    f->find_click();
    f->cmbs->setCurrentText("abc");
    f->find_click();
    EXPECT_EQ(find_history, (std::vector<std::string>{"abc", "t"}));

    // F3 repeats the last search after the window closed.
    f->close();
    // Closing leaves the deletion of the window to the event loop, so events must run before the
    // form can be found gone.
    settle_events();
    EXPECT_EQ(first_form("dbafind"), nullptr);
    const int before = w->sv->caret_col();
    // The search text is kept outside the window. The third abc starts at 35, so the caret moves
    // on from 27 to 38.
    w->find_command(1);
    EXPECT_GT(w->sv->caret_col(), before);

    // The first "Replace ..." only switches to replace mode.
    find_replace_mode = false;
    w->find_command(0);
    f = dynamic_cast<find_replace_window*>(first_form("dbafind"));
    ASSERT_NE(f, nullptr);
    f->cmbs->setCurrentText("abc");
    const std::string unchanged = w->sv->text();
    f->comrepl->click();
    EXPECT_TRUE(find_replace_mode);
    EXPECT_EQ(f->windowTitle().toStdString(), "Replace");
    // isVisibleTo asks whether the button would show whenever its window does, so the answer does
    // not hang on the window being on screen.
    EXPECT_TRUE(f->comreplall->isVisibleTo(f));
    EXPECT_EQ(w->sv->text(), unchanged);
    f->cmbrepl->setCurrentText("xyz");
    // The three matches are replaced although the caret stands past them: the caret is not where a
    // replace of the whole text begins.
    f->comreplall->click();
    EXPECT_EQ(w->sv->text(), "select xyz from t where xyz = 1 or xyz = 2");
    EXPECT_EQ(replace_history, (std::vector<std::string>{"xyz"}));
}

// The Find window outlives the SQL window it serves: its buttons go dead
// instead of reaching the deleted editor.
TEST_F(viewers_ui, closing_the_sql_window_disables_find) {
    sql_window* w = open("abc abc");
    w->find_command(0);
    auto* f = dynamic_cast<find_replace_window*>(first_form("dbafind"));
    ASSERT_NE(f, nullptr);
    f->cmbs->setCurrentText("abc");
    EXPECT_TRUE(f->comok->isEnabled());
    delete w->sv;  // what the window's close does to its editor
    // The pointer is cleared by hand because the window would otherwise keep the address of the
    // deleted editor.
    w->sv = nullptr;
    // No events are run in between, so the Find window must learn of the deletion as it happens.
    EXPECT_FALSE(f->comok->isEnabled());
    EXPECT_FALSE(f->comgoto0->isEnabled());
    f->find_click();  // nothing to reach, nothing happens
    f->replace_click(true);
}

TEST_F(viewers_ui, converter_texts) {
    auto* w = dynamic_cast<base64_window*>(open_converter());
    ASSERT_NE(w, nullptr);
    w->txtenc[0]->setPlainText("AB");
    // Button 4 writes the bytes of the first box as hex into the second: A is 41 and B is 42.
    w->comencode_click(4);
    EXPECT_EQ(text_of(w->txtenc[1]), "4142");
    w->txtenc[0]->setPlainText("Grüße, 1 2 3");
    w->comencode_click(0);
    // The first box is emptied so that its text can come from nowhere but the decoding. Button 0
    // encodes from the first box to the second, and button 1 goes back.
    w->txtenc[0]->clear();
    w->comencode_click(1);
    EXPECT_EQ(text_of(w->txtenc[0]), "Grüße, 1 2 3");
    // Base64 comes in groups of four: QUJD is complete and the lone "=" after it is not. The text
    // is refused as a whole, and the first box is emptied rather than left with the old text or
    // with a decoded part.
    w->txtenc[1]->setPlainText("QUJD=");
    w->comencode_click(1);
    EXPECT_EQ(host_.messages().back(), "Bad Base64 string");
    EXPECT_EQ(text_of(w->txtenc[0]), "");

    // A missing input file is named, and the typed texts stay.
    w->txtfile[0]->setText(QString::fromStdString(dir_.file("nofile.txt")));
    w->txtfile[1]->setText(QString::fromStdString(dir_.file("out.enc")));
    w->comfileenc_click(0);
    EXPECT_EQ(host_.messages().back(), "File " + dir_.file("nofile.txt") + " does not exist");
    EXPECT_EQ(w->txtfile[0]->text().toStdString(), dir_.file("nofile.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out.enc")));
    // The converter is not modal and stays open, so the test deletes it.
    delete w;
}

TEST_F(viewers_ui, select_date_builds_the_literal) {
    conns[1].date_fmt = "yyyy-mm-dd";
    conns[1].time_fmt = "hh:nn:ss";
    conns[1].datetime_sep = " ";
    std::string txt;
    on_modal<select_date_dialog>([&](select_date_dialog& w) {
        // The parts are set on the controls themselves; format_datetime then builds the literal
        // from them, as OK is expected to hand it back.
        w.mv->setSelectedDate(QDate(2024, 3, 5));
        w.dt->setTime(QTime(14, 7, 9));
        w.txtfrac->setText("123");
        w.format_datetime();
        txt = w.txtdate->text().toStdString();
        w.comok->click();
    });
    EXPECT_EQ(select_date(nullptr, 1, "s", 26, ""),
              std::optional<std::string>("2024-03-05 14:07:09.123"));

    // A text that is no date opens on today; the close box hands back nothing.
    on_modal<select_date_dialog>([](select_date_dialog& w) {
        EXPECT_EQ(w.mv->selectedDate(), QDate::currentDate());
        w.close();
    });
    // An empty optional tells closing apart from choosing a value.
    EXPECT_EQ(select_date(nullptr, 1, "d", 0, "not a date"), std::nullopt);
}

TEST_F(viewers_ui, customize_view_as_refuses_a_row_without_a_file_type) {
    sendto_parse("Text,txt;Html,html;Image,jpg");
    // The dialog is made directly and not run as a modal window, so the test can press OK more
    // than once and look at it in between.
    customize_view_as_dialog w;
    w.txtdesc[3]->setText("Notes");
    w.txtprog[3]->setText("/usr/bin/less");
    w.ok_click();
    EXPECT_EQ(host_.messages().back(), "A File Type must be entered");
    EXPECT_EQ(w.txtdesc[3]->text().toStdString(), "Notes");
    EXPECT_EQ(w.txtdesc[0]->text().toStdString(), "Text");
    // The dialog's rows count from 0 and view_as_list from 1, so row 3 is entry 4. It is still
    // empty: a refused row must not reach the list, while the typed texts stay for correction.
    EXPECT_EQ(view_as_list[4].desc, "");
    w.txtftype[3]->setText("log");
    w.chkdef[3]->click();
    // With the file type filled in, the same row is now taken over with its program and default
    // mark.
    w.ok_click();
    EXPECT_EQ(view_as_list[4].desc, "Notes");
    EXPECT_TRUE(view_as_list[4].is_default);
    EXPECT_EQ(view_as_list[4].prog, "/usr/bin/less");
}

TEST_F(viewers_ui, unicode_keyboard_inserts_at_the_caret) {
    unicode_keyboard w;
    platform::grid_model& g = w.sg->model();
    // 2048 rows of 32 codes cover the 65536 codes from 0 to FFFF. Column 1 is the range, so the
    // code of a cell is (row - 1) * 32 + column - 2; for row 3, column 3 that is 64 + 1 = 65.
    EXPECT_EQ(g.row_count(), 2048);
    EXPECT_EQ(g.cell(1, 1), "0-1F");
    EXPECT_EQ(g.cell(2048, 1), "FFE0-FFFF");
    EXPECT_EQ(g.cell(3, 3), "A");  // code 0x41
    w.UniText1->setText("xy");
    // The caret is put before the text, so letters added at the end would be noticed. It moves on
    // with each insertion, which puts B after A.
    w.UniText1->setCursorPosition(0);
    w.cell_click(3, 3);
    w.cell_click(3, 4);
    EXPECT_EQ(w.UniText1->text().toStdString(), "ABxy");
    EXPECT_EQ(w.UniText1->cursorPosition(), 2);
    w.cell_click(3, 1);  // the range column inserts nothing
    EXPECT_EQ(w.UniText1->text().toStdString(), "ABxy");
    // The last cell: 2047 * 32 + 31 = 65535.
    w.cell_changed(2048, 33);
    EXPECT_EQ(w.statmsg->currentMessage().toStdString(), "hex=FFFF dec=65535");
}

}  // namespace
}  // namespace vyx::test
