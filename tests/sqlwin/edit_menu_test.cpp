// The Edit menu's case, line-end, goto-line and bookmark items on a real
// SQL window (offscreen).
#include <gtest/gtest.h>

#include <QAction>

#include "sqlwin/sql_editor.h"
#include "sqlwin_fixture.h"

namespace vyx::test {
namespace {

using edit_menu = sqlwin_test;

TEST_F(edit_menu, case_goto_and_bookmarks_reach_the_editor) {
    dbasql* w = open("select a\nfrom my_sql_table\nwhere b = 1\norder by a");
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

}  // namespace
}  // namespace vyx::test
