// The admin object window on SQLite with the default definitions: the text
// editor's files in and out (a failed read keeps the text), Goto Line,
// comments, bookmarks, case, undo and redo, Format and Unformat that keep
// "--" comments and never lose text, the items Properties hides, the
// toolbar's customising and the Edit menu that follows the editor's focus;
// a run window whose window closed meanwhile; descriptions, help topics and
// the default-definitions warning; a sub-object grid's typed rows, copy and
// paste; the available columns' details.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_object_window.h"
#include "admin/admin_table.h"
#include "admin/admin_table_window.h"
#include "admin_fixture.h"
#include "admin_table_fixture.h"
#include "admin_table_ui_fixture.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/settings.h"
#include "core/text_basics.h"
#include "core/warn_pending.h"
#include "odbc/parameters.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/run_window.h"
#include "support/toolbar_customize.h"
#include "window_kit/customize_toolbar_dialog.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

class admin_object_ui : public test::admin_db_test {
  protected:
    void SetUp() override {
        admin_db_test::SetUp();
        start_sqlite_admin();
        set_msgbox_viewer([this](const viewer_request& r) { shown.push_back(r.text); });
        dir = std::filesystem::temp_directory_path() /
              ("admsing_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        for (auto& w : windows)
            if (w) delete w.data();
        if (run_window* log = run_window::instance(false)) delete log;
        set_msgbox_viewer(nullptr);
        std::filesystem::remove_all(dir);
        admin_db_test::TearDown();
    }
    admin_object_window* open_view(const std::string& key, const std::string& caption,
                                   const std::string& mode, const std::string& name,
                                   const std::string& kind = "sing") {
        auto* w = new admin_object_window;
        windows.emplace_back(w);
        adm_pass_values pass;
        pass[1] = name;
        pass[2] = name;
        EXPECT_TRUE(w->setvars(conns[1].profile_group, 1, action(1, key, caption), pass, mode,
                               "object", kind, nullptr));
        w->show();
        QApplication::processEvents();
        return w;
    }
    // A widget made of parts: a definition of our own, added to the
    // shipped ones.
    admin_object_window* open_widget() {
        const std::string file = path("widget.cfg");
        std::ofstream(file) << "action;obj;widget;sing;prop;;;\n"
                               "\tOBJNAME=Widget;\n"
                               "\tCAPTION=Widget <name>;\n"
                               "\t(n=name,stype=n,s=<$2>,def=<$2>,desc=Name of the widget);\n"
                               "\t(n=size,d=n,def=3,desc=How big it is);\n"
                               "\tSUBOBJ=(parts,(<name>));\n"
                               "\tSQL=create widget <name> ({parts});\n"
                               "action;obj;parts;none;sub;;;\n"
                               "\tOBJNAME=Part;\n"
                               "\t(n=part,desc=Name of the part);\n"
                               "\t(n=qty,d=n,def=1);\n"
                               "\t(n=colour,m=n);\n"
                               "\tSQL=<part> <qty> <colour>;\n"
                               "action;sql;Create Widget;sing;new;;widget;obj=widget;mode=new;\n";
        EXPECT_EQ(adm_load_info(conns[1].profile_group, file, 1, true), "");
        return open_view("sql", "Create Widget", "new", "");
    }
    // Types text into a grid cell as the user does.
    static void type(platform::grid_widget* g, int row, int col, const std::string& text) {
        bool cancel = false;
        g->model().set_current(row, col);
        QApplication::processEvents();
        emit g->before_edit(row, col, cancel);
        g->model().set_cell(row, col, text);
        emit g->after_edit(row, col);
    }
    static void send_focus(QWidget* target, QEvent::Type type, Qt::FocusReason why) {
        QFocusEvent e(type, why);
        QApplication::sendEvent(target, &e);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    static std::string bytes(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static void set_text(sql_editor* e, const std::string& text) {
        e->selectAll();
        e->replaceSelectedText(QString::fromStdString(text));
    }
    static std::string text_of(sql_editor* e) { return e->text(); }

    std::filesystem::path dir;
    std::vector<std::string> shown;
    std::vector<QPointer<QWidget>> windows;
};

TEST_F(admin_object_ui, open_and_save_text) {
    admin_object_window* w = open_view("sql", "Create View", "new", "");
    sql_editor* e = w->editor();
    ASSERT_TRUE(e);
    {
        std::ofstream f(path("in.sql"), std::ios::binary);
        f << std::string("\xFF\xFE", 2) << std::string("s\0e\0l\0", 6);  // UTF-16LE "sel"
    }
    host_.file_choices.push_back(file_dialog_answer{path("in.sql"), 2});
    w->editor_command("open");
    EXPECT_EQ(text_of(e), "sel");
    // A file that cannot be read keeps the text and says why.
    set_text(e, "select 1");
    host_.file_choices.push_back(file_dialog_answer{path("missing.sql"), 2});
    w->editor_command("open");
    EXPECT_EQ(text_of(e), "select 1");
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().rfind("Unable to read file " + path("missing.sql"), 0), 0u)
        << messages().back();
    // Save: plain text, the overwrite question, No keeps the file.
    host_.file_choices.push_back(file_dialog_answer{path("out.sql"), 2});
    w->editor_command("save");
    EXPECT_EQ(messages().back(), "SQL saved to file " + path("out.sql"));
    EXPECT_EQ(bytes(path("out.sql")), "select 1");
    set_text(e, "select 2");
    host_.file_choices.push_back(file_dialog_answer{path("out.sql"), 2});
    host_.answers.push_back(msg_answer::no);
    w->editor_command("save");
    EXPECT_EQ(messages().back(), "Overwrite contents of " + path("out.sql") + "?");
    EXPECT_EQ(bytes(path("out.sql")), "select 1");
}

TEST_F(admin_object_ui, editing_commands) {
    admin_object_window* w = open_view("sql", "Create View", "new", "");
    sql_editor* e = w->editor();
    set_text(e, "select a\nfrom t\nwhere b = 1");
    e->setModified(true);
    EXPECT_TRUE(w->edit_action("undo")->isEnabled());
    EXPECT_FALSE(w->edit_action("redo")->isEnabled());
    w->editor_command("undo");
    EXPECT_TRUE(w->edit_action("redo")->isEnabled());
    w->editor_command("redo");
    EXPECT_EQ(text_of(e), "select a\nfrom t\nwhere b = 1");
    host_.inputs.push_back("2");
    w->editor_command("goto");
    EXPECT_EQ(e->caret_line(), 1);
    w->editor_command("comment");
    EXPECT_EQ(e->line(1), "--from t");
    w->editor_command("uncomment");
    EXPECT_EQ(e->line(1), "from t");
    w->editor_command("book");
    e->set_caret(0, 2);
    w->editor_command("booknext");
    EXPECT_EQ(e->caret_line(), 1);
    e->set_selection(0, 0, 6, 0);
    w->change_case(2);
    EXPECT_EQ(e->line(0), "SELECT a");
    // Format and Unformat keep comments; a text they would cut stays whole.
    set_text(e, "select a, b -- the pair\nfrom t");
    w->editor_command("format");
    EXPECT_NE(text_of(e).find("-- the pair"), std::string::npos) << text_of(e);
    w->editor_command("unformat");
    EXPECT_NE(text_of(e).find("-- the pair"), std::string::npos) << text_of(e);
    std::string many;
    for (int i = 0; i < 1001; ++i) many += "select " + std::to_string(i) + ";\n";
    many += "select 'last'";
    set_text(e, many);
    w->editor_command("unformat");
    EXPECT_EQ(text_of(e), many);
}

// Format and Unformat cut the text at ";" only where the SQL has one: a ";"
// inside a "--" comment cuts no statement and the comment stays whole with
// its statement; each "--vyx" directive line (a Query Builder's queryinfo
// line too) stays a line of its own, apart from the statements around it.
TEST_F(admin_object_ui, format_cuts_statements_at_semicolons_outside_comments) {
    admin_object_window* w = open_view("sql", "Create View", "new", "");
    sql_editor* e = w->editor();
    const std::string script =
        "select a from t; -- the first; not a statement\n"
        "--vyx queryinfo, 1 120 40\n"
        "--vyx output, file=out.csv\n"
        "select b from u where c = ';'";
    // The words of a text, lower case, one blank between them.
    const auto words = [](const std::string& text) {
        std::istringstream in(to_lower(text));
        std::string out, word;
        while (in >> word) out += (out.empty() ? "" : " ") + word;
        return out;
    };
    for (const char* command : {"format", "unformat"}) {
        SCOPED_TRACE(command);
        set_text(e, script);
        w->editor_command(command);
        std::vector<std::string> lines;
        std::istringstream in(text_of(e));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        ASSERT_GE(lines.size(), 4u) << text_of(e);
        EXPECT_EQ(lines[0].rfind("select a from t; -- the first; not a statement", 0), 0u)
            << lines[0];
        EXPECT_EQ(lines[1], "--vyx queryinfo, 1 120 40;");
        EXPECT_EQ(lines[2], "--vyx output, file=out.csv;");
        std::string rest;
        for (size_t i = 3; i < lines.size(); ++i) rest += lines[i] + "\n";
        EXPECT_EQ(words(rest), "select b from u where c = ';';") << rest;
    }
}

TEST_F(admin_object_ui, properties_hide_the_editing_items) {
    exec(1, "create view emp_v as select emp_id from emp");
    admin_object_window* w = open_view("view", "Properties", "prop", "emp_v");
    ASSERT_TRUE(w->editor());
    EXPECT_TRUE(w->editor()->isReadOnly());
    for (const char* hidden : {"open", "cut", "paste", "format", "unformat", "comment", "undo"})
        EXPECT_FALSE(w->edit_action(hidden)->isVisible()) << hidden;
    for (const char* kept : {"save", "copy", "find", "goto", "book"})
        EXPECT_TRUE(w->edit_action(kept)->isVisible()) << kept;
    EXPECT_FALSE(w->button("Run "));
    for (const char* hidden : {"open", "cut", "format", "undo"})
        EXPECT_FALSE(w->toolbar()->tool(hidden)->visible()) << hidden;
    EXPECT_TRUE(w->toolbar()->tool("save")->visible());
}

TEST_F(admin_object_ui, toolbar_is_customised_and_the_edit_menu_follows_the_editor) {
    admin_object_window* w = open_view("sql", "Create View", "new", "");
    sm_toolbar* tb = w->toolbar();
    ASSERT_TRUE(tb);
    EXPECT_TRUE(tb->has_key("print"));
    EXPECT_TRUE(tb->has_key("bookprev"));
    // The toolbar's buttons run the commands.
    set_text(w->editor(), "select 1");
    w->editor()->set_caret(0, 0);
    tb->tool("comment")->action()->trigger();
    EXPECT_EQ(w->editor()->line(0), "--select 1");

    test::answer_customize({{"Print", false}});
    w->edit_action("customise")->trigger();
    EXPECT_FALSE(tb->has_key("print"));
    EXPECT_NE(Get_Setting(app_name, "Toolbars", "adm", "").find("print:d:0"), std::string::npos);
    // The rebuilt toolbar keeps the undo state.
    EXPECT_TRUE(tb->tool("undo")->enabled());

    // The Edit menu shows while the editor has the focus; a pop-up keeps it.
    QAction* menu = nullptr;
    for (QAction* a : w->menuBar()->actions())
        if (a->text() == "&Edit") menu = a;
    ASSERT_TRUE(menu);
    send_focus(w->editor(), QEvent::FocusOut, Qt::OtherFocusReason);
    EXPECT_FALSE(menu->isVisible());
    send_focus(w->editor(), QEvent::FocusIn, Qt::OtherFocusReason);
    EXPECT_TRUE(menu->isVisible());
    send_focus(w->editor(), QEvent::FocusOut, Qt::PopupFocusReason);
    EXPECT_TRUE(menu->isVisible());
    send_focus(w->editor(), QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_FALSE(menu->isVisible());
}

// Descriptions in the status bar (a long one opens in the viewer when the
// bar is clicked), help topics by kind, and the default-definitions warning
// on activation in every mode but Properties.
TEST_F(admin_object_ui, descriptions_help_topics_and_the_default_warning) {
    warn_pending[warn_default_admin] = true;
    adm_tables(conns[1].profile_group).uses_default_file = true;
    exec(1, "create view emp_v as select emp_id from emp");
    host_.transcript.clear();
    const auto warnings = [this] {
        int n = 0;
        for (const std::string& m : messages())
            n += m.find("has not been configured for your database") != std::string::npos;
        return n;
    };
    admin_object_window* prop = open_view("view", "Properties", "prop", "emp_v");
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(prop->help_topic(), 601);
    EXPECT_EQ(open_view("sql", "Create Index", "new", "emp", "index")->help_topic(), 602);
    EXPECT_EQ(warnings(), 1);
    open_view("sql", "Create View", "new", "");
    EXPECT_EQ(warnings(), 1);  // once while the program runs

    admin_object_window* w = open_widget();
    EXPECT_EQ(w->help_topic(), 511);
    QWidget* name = w->control(w->object()->Name_Parmno);
    ASSERT_TRUE(name);
    send_focus(name, QEvent::FocusIn, Qt::OtherFocusReason);
    EXPECT_EQ(w->status(), "Name of the widget");
    send_focus(w->control(2), QEvent::FocusIn, Qt::OtherFocusReason);
    EXPECT_EQ(w->status(), "How big it is");
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(name, &up);
    EXPECT_EQ(w->status(), "Name of the widget");
    shown.clear();
    for (const int len : {30, 31}) {
        w->object()->parm(1).Desc = std::string(static_cast<size_t>(len), 'd');
        send_focus(name, QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(w->statusBar(), &up);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::string(31, 'd'));
}

// A sub-object grid: a typed row starts from the defaults and the row
// above; Ctrl+C and the pop-up's Copy copy, Ctrl+V pastes as an edit (a
// numeric column refuses text); moving through the grid describes the
// column; a row left without a mandatory value keeps the current cell.
TEST_F(admin_object_ui, sub_object_rows_are_typed_copied_and_pasted) {
    admin_object_window* w = open_widget();
    platform::grid_widget* g = w->grid(0);
    ASSERT_TRUE(g);
    platform::grid_model& m = g->model();
    ASSERT_EQ(m.row_count(), 1);
    type(g, 1, 1, "wheel");
    EXPECT_EQ(m.cell(1, 2), "1");
    EXPECT_EQ(m.cell(1, 3), "");
    type(g, 1, 3, "red");
    type(g, 1, 2, "4");
    ASSERT_EQ(m.row_count(), 2);  // the new-row line
    type(g, 2, 1, "axle");
    EXPECT_EQ(m.cell(2, 2), "1");    // the default before the row above
    EXPECT_EQ(m.cell(2, 3), "red");  // no default: the row above's
    EXPECT_EQ(m.row_tag(2), adm_state::added);

    m.set_current(1, 1);
    emit g->row_col_change(0, 0);
    EXPECT_EQ(w->status(), "Name of the part");

    QApplication::clipboard()->clear();
    m.set_current(1, 3);
    emit g->key_down(Qt::Key_C, 2);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "red");
    m.set_current(1, 1);
    emit g->mouse_up(2, 0, 1, 1);
    QMenu* popup = g->findChild<QMenu*>("GridEd");
    ASSERT_TRUE(popup);
    popup->hide();
    popup->actions().front()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "wheel");

    QApplication::clipboard()->setText("blue");
    m.set_current(2, 3);
    emit g->key_down(Qt::Key_V, 2);
    emit g->key_down(Qt::Key_V, 3);  // Ctrl+Shift+V does nothing
    QApplication::processEvents();
    EXPECT_EQ(m.cell(2, 3), "blue");
    m.set_current(2, 2);
    emit g->key_down(Qt::Key_V, 2);
    QApplication::processEvents();
    EXPECT_EQ(m.cell(2, 2), "1");
    EXPECT_EQ(w->status(), "qty must be numeric");

    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("w1");
    // A typed row left without its part keeps the current cell, in its column.
    type(g, 3, 3, "green");
    EXPECT_EQ(m.cell(3, 1), "axle");
    type(g, 3, 1, "");
    m.set_current(3, 2);
    QApplication::processEvents();
    m.set_current(1, 1);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(m.current_row(), 3);
    EXPECT_EQ(m.current_col(), 2);
    EXPECT_EQ(w->status(), "You must supply a value for the following parameters: part");
    w->grid(0)->model().remove_rows(3, 1);

    w->preview();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("wheel 4 red"), std::string::npos) << shown.back();
    EXPECT_NE(shown.back().find("axle 1 blue"), std::string::npos) << shown.back();
}

// The key pickers' available columns describe the current one in the status
// bar: name, type and remarks from the catalog.
TEST_F(admin_object_ui, available_columns_show_their_details) {
    admin_object_window* w = open_view("sql", "Create Index", "new", "emp", "index");
    platform::grid_widget* avail = w->available_grid();
    ASSERT_TRUE(avail);
    platform::grid_model& m = avail->model();
    ASSERT_GE(m.row_count(), 3);
    m.set_current(3, 1);
    emit avail->row_col_change(0, 0);
    EXPECT_EQ(w->status().rfind("ename VARCHAR", 0), 0u) << w->status();
}

TEST_F(admin_object_ui, a_closed_window_is_not_called_back) {
    exec(1, "create view emp_v as select emp_id from emp");
    admin_object_window* w = open_view("sql", "Create View", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("emp_v");
    set_text(w->editor(), "select ename from emp");
    ASSERT_TRUE(w->replace_box()->isVisible());
    w->replace_box()->setChecked(true);
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("drop view emp_v"), std::string::npos) << shown[0];
    w->run();  // two statements: the run window
    delete w;
    test::finish_run();
    EXPECT_EQ(column(1, "select count(*) from emp_v where ename is null"), "0");
}

}  // namespace
}  // namespace vyx
