// The admin object window's text editor on SQLite with the default
// definitions: files in and out (a failed read keeps the text), Goto Line,
// comments, bookmarks, case, undo and redo, Format and Unformat that keep
// "--" comments and never lose text, the items Properties hides; and a run
// window whose window closed meanwhile.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "adm_fixture.h"
#include "admin/adm_object.h"
#include "admin/adm_sing_window.h"
#include "admin/admin_table_window.h"
#include "admin_table_fixture.h"
#include "admin_table_ui_fixture.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "odbc/parameters.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "shell/window_utils.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/dbalog.h"

namespace vyx {
namespace {

// Drives the admin object window against a SQLite connection numbered 1. Tests queue the user's
// replies in host_ (file choices, answers, inputs) before the command that asks for them, then
// check the editor text, the messages and the files in dir. Text sent to the message viewer is
// collected in shown.
class admsing_window : public test::admin_db_test {
  protected:
    void SetUp() override {
        admin_db_test::SetUp();
        connect_sqlite(1, "lite");
        exec(1, test::emp_tables);
        load_shipped(1, "default_adm.cfg");
        resize_parms(30);
        // The viewer captures this fixture, so TearDown has to reset it before the fixture is
        // gone.
        set_msgbox_viewer([this](const viewer_request& r) { shown.push_back(r.text); });
        // The fixture's address in the name keeps two fixtures alive in one process out of each
        // other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("admsing_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // A QPointer turns null when its widget is destroyed, so a window that a test deleted
        // itself is skipped here, not deleted twice.
        for (auto& w : windows)
            if (w) delete w.data();
        if (dbalog* log = dbalog::instance(false)) delete log;
        set_msgbox_viewer(nullptr);
        std::filesystem::remove_all(dir);
        admin_db_test::TearDown();
    }
    // The window is registered before setvars runs, so TearDown deletes it even when setvars
    // fails. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value; a failure is recorded and the window is still shown and returned.
    admsing* open_view(const std::string& key, const std::string& caption, const std::string& mode,
                       const std::string& name) {
        auto* w = new admsing;
        windows.emplace_back(w);
        adm_pass_values pass;
        pass[1] = name;
        pass[2] = name;
        EXPECT_TRUE(w->setvars(conns[1].profile_group, 1, action(1, key, caption), pass, mode,
                               "object", "sing", false));
        w->show();
        return w;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Binary mode gives the exact bytes for comparison. A file that cannot be opened reads as an
    // empty string.
    static std::string bytes(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // Replaces the whole text as an edit made over a selection; editing_commands relies on undo
    // being able to take it back.
    static void set_text(sql_editor* e, const std::string& text) {
        e->selectAll();
        e->replaceSelectedText(QString::fromStdString(text));
    }
    static std::string text_of(sql_editor* e) { return e->text(); }

    std::filesystem::path dir;
    std::vector<std::string> shown;
    std::vector<QPointer<QWidget>> windows;
};

TEST_F(admsing_window, open_and_save_text) {
    admsing* w = open_view("sql", "Create View", "new", "");
    sql_editor* e = w->editor();
    ASSERT_TRUE(e);
    {
        std::ofstream f(path("in.sql"), std::ios::binary);
        // The explicit lengths keep the zero bytes, at which a plain C string would end. Two bytes
        // of byte order mark and three two-byte units must read back as three characters.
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
    // rfind from position 0 is a prefix test, so whatever follows the path in the message is left
    // open.
    EXPECT_EQ(messages().back().rfind("Unable to read file " + path("missing.sql"), 0), 0u)
        << messages().back();
    // Save: plain text, the overwrite question, No keeps the file.
    host_.file_choices.push_back(file_dialog_answer{path("out.sql"), 2});
    // out.sql does not exist yet, so no answer to an overwrite question is queued for this first
    // save.
    w->editor_command("save");
    EXPECT_EQ(messages().back(), "SQL saved to file " + path("out.sql"));
    EXPECT_EQ(bytes(path("out.sql")), "select 1");
    set_text(e, "select 2");
    host_.file_choices.push_back(file_dialog_answer{path("out.sql"), 2});
    host_.answers.push_back(msg_answer::no);
    w->editor_command("save");
    // The question being the last message also shows that no "SQL saved" message followed the No.
    EXPECT_EQ(messages().back(), "Overwrite contents of " + path("out.sql") + "?");
    EXPECT_EQ(bytes(path("out.sql")), "select 1");
}

TEST_F(admsing_window, editing_commands) {
    admsing* w = open_view("sql", "Create View", "new", "");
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
    // Selects only the six characters of "select"; the "a" staying in lower case shows that the
    // change stops at the selection.
    e->set_selection(0, 0, 6, 0);
    w->change_case(2);
    EXPECT_EQ(e->line(0), "SELECT a");
    // Format and Unformat keep comments; a text they would cut stays whole.
    set_text(e, "select a, b -- the pair\nfrom t");
    // A "--" comment runs to the end of its line, so joining lines carelessly would swallow "from
    // t" or lose the comment. Only the comment's survival is checked, not the layout.
    w->editor_command("format");
    EXPECT_NE(text_of(e).find("-- the pair"), std::string::npos) << text_of(e);
    w->editor_command("unformat");
    EXPECT_NE(text_of(e).find("-- the pair"), std::string::npos) << text_of(e);
    std::string many;
    // 1001 terminated statements and a last one without a semicolon make 1002. Comparing the whole
    // text catches the loss of even one of them.
    for (int i = 0; i < 1001; ++i) many += "select " + std::to_string(i) + ";\n";
    many += "select 'last'";
    set_text(e, many);
    w->editor_command("unformat");
    EXPECT_EQ(text_of(e), many);
}

TEST_F(admsing_window, properties_hide_the_editing_items) {
    exec(1, "create view emp_v as select emp_id from emp");
    admsing* w = open_view("view", "Properties", "prop", "emp_v");
    ASSERT_TRUE(w->editor());
    EXPECT_TRUE(w->editor()->isReadOnly());
    for (const char* hidden : {"open", "cut", "paste", "format", "unformat", "comment", "undo"})
        EXPECT_FALSE(w->edit_action(hidden)->isVisible()) << hidden;
    for (const char* kept : {"save", "copy", "find", "goto", "book"})
        EXPECT_TRUE(w->edit_action(kept)->isVisible()) << kept;
    EXPECT_FALSE(w->button("Run "));
}

// The view already exists with another column, so the run must drop and create it. Deleting the
// window before finish_run leaves the run to finish without the window that started it.
TEST_F(admsing_window, a_closed_window_is_not_called_back) {
    exec(1, "create view emp_v as select emp_id from emp");
    admsing* w = open_view("sql", "Create View", "new", "");
    dynamic_cast<QLineEdit*>(w->control(w->object()->Name_Parmno))->setText("emp_v");
    set_text(w->editor(), "select ename from emp");
    ASSERT_TRUE(w->replace_box()->isVisible());
    w->replace_box()->setChecked(true);
    w->preview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("drop view emp_v"), std::string::npos) << shown[0];
    w->run();  // two statements: the run window
    // The order matters: after finish_run there would be no pending run left to outlive the
    // window.
    delete w;
    test::finish_run();
    // The old view had only emp_id, so a count over ename works only if both the drop and the
    // create took effect.
    EXPECT_EQ(column(1, "select count(*) from emp_v where ename is null"), "0");
}

}  // namespace
}  // namespace vyx
