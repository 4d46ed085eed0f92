// The SQL window's tool commands under the offscreen platform, on SQLite:
// the DB2 command's history record, the query table DDL, the parameter and
// procedure viewers, admin actions and the Create menu, and the windows of
// other subsystems reached through factories and hooks (Query Builder,
// parameters, explain plan, grid print), with and without them installed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "admin/admin_actions.h"
#include "admin/admin_definitions.h"
#include "admin/admin_window_open.h"
#include "connect/conn_actions.h"
#include "core/conn_table.h"
#include "core/startup.h"
#include "exec/user_parms.h"
#include "output/print_data_window.h"
#include "platform/grid_widget.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin_fixture.h"
#include "window_kit/form_kinds.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

class tool_commands : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        sign_on_sqlite();
        run("create table g (n integer, c varchar(10))");
        // The DDL test counts these two rows again after each case, so another row here would
        // change its expected count.
        run("insert into g values (1, NULL), (2, 'abc')");
        // The lambda holds this, so it must be unset before the fixture object goes; TearDown does
        // that first.
        set_msgbox_viewer([this](const viewer_request& r) { shown.push_back(r); });
    }
    void TearDown() override {
        set_msgbox_viewer(nullptr);
        // A null opener means the table window is not installed, which is the state the admin test
        // expects when it starts.
        adm_register_window("tab", nullptr);
        adm_reset_state();
        set_form_factory("dbagui", nullptr);
        set_form_factory("dbasgprint", nullptr);
        db2_clp_program = "db2";
        parms_on = false;
        user_parms.clear();
        user_parm_count = 0;
        sqlwin_test::TearDown();
    }
    std::vector<viewer_request> shown;
};

TEST_F(tool_commands, db2_command_takes_a_long_selection_and_records_a_repeat_once) {
    db2_clp_program = "true";  // runs, writes no output
    sql_window* w = open("select n from g\nselect c from g");
    w->db2_command();
    w->db2_command();
    using rows_t = std::vector<std::vector<std::string>>;
    // One row after two calls shows that the repeat was not recorded. The editor was given a bare
    // line feed, yet the record holds a carriage return and line feed, and a command record has no
    // elapsed time.
    EXPECT_EQ(history_rows(),
              (rows_t{{"select n from g\r\nselect c from g", "", "DB2 command run", "SQL"}}));
    EXPECT_EQ(host_.messages().back(), "Error running DB2 Command - no output to display");

    // Three selected characters are too few: the whole text again (no new
    // record); five or more are the text.
    w->sv->setSelection(0, 0, 0, 3);
    // The whole text equals the last recorded statement, so the count stays at 1.
    w->db2_command();
    EXPECT_EQ(history_records(), 1);
    EXPECT_FALSE(w->sql_from_selection);
    // Lines count from 0: this takes columns 0 to 15 of the second line, which is all 15
    // characters of "select c from g".
    w->sv->setSelection(1, 0, 1, 15);
    w->db2_command();
    EXPECT_EQ(history_records(), 2);
    EXPECT_TRUE(w->sql_from_selection);
    EXPECT_EQ(history_rows().front().front(), "select c from g");

    // Blanks alone count as no query: the command stops with a status text and adds no record.
    w->set_text("  ");
    w->db2_command();
    EXPECT_EQ(status(w), "Query is blank");
    EXPECT_EQ(history_records(), 2);
}

TEST_F(tool_commands, ddl_of_a_query_shows_in_the_viewer_without_save) {
    sql_window* w = open("select n, c from g");
    w->ddl_command();
    // An ASSERT, since the lines below index shown and must not run when it is empty.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Create table DDL");
    EXPECT_FALSE(shown[0].can_save);
    // rfind with position 0 matches only at the start, so comparing with 0 means "starts with".
    // The table name is the literal placeholder <table>, as a query has no single table to name.
    EXPECT_EQ(shown[0].text.rfind("create table <table> (", 0), 0u) << shown[0].text;
    EXPECT_NE(shown[0].text.find("\tc "), std::string::npos) << shown[0].text;

    // A query that cannot be described still opens the viewer: the error text arrives as a second
    // request, not as a host message.
    w->set_text("select nothere from g");
    w->ddl_command();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text.rfind("Error: unable to obtain information on query columns", 0), 0u);
}

// The DDL command describes a query and never runs the editor's text: a
// statement that changes data, or a script, is refused and leaves the
// database as it was; a query behind comments or a WITH is described.
TEST_F(tool_commands, ddl_refuses_what_is_not_one_query_and_runs_nothing) {
    // An empty message selects the branch that expects a viewer request; a filled one expects no
    // request and that text as the last host message.
    const struct {
        const char* text;
        const char* message;  // "" for a query that is described
    } cases[] = {
        {"insert into g values (3, 'new')",
         "Only a query (SELECT or WITH ... SELECT) can be described; this statement was not "
         "run"},
        {"select n from g;\ncreate table made (a integer)",
         "The text holds 2 statements: select the one query to describe"},
        {"delete from g",
         "Only a query (SELECT or WITH ... SELECT) can be described; this "
         "statement was not run"},
        {"-- only a note\n/* and another */", "There is no query to describe"},
        {"-- the rows\n/* of g */ select n, c from g; -- done", ""},
        {"with q as (select n from g) select n from q -- end", ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        // Both records run on from case to case. Without clearing them, the size check would count
        // earlier requests and back() could return an earlier case's message.
        shown.clear();
        host_.transcript.clear();
        sql_window* w = open(t.text);
        w->ddl_command();
        if (*t.message) {
            EXPECT_TRUE(shown.empty());
            ASSERT_FALSE(host_.messages().empty());
            EXPECT_EQ(host_.messages().back(), t.message);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text.rfind("create table <table> (", 0), 0u) << shown[0].text;
        }
        // The count tells whether a statement ran: the insert would make it 3 and the delete 0.
        EXPECT_EQ(select_rows("select count(*) from g"),
                  (std::vector<std::vector<std::string>>{{"2"}}));
        // sqlite_master lists the database's tables, so a row for "made" would mean that the
        // script's second statement ran.
        EXPECT_TRUE(select_rows("select name from sqlite_master where name = 'made'").empty());
    }
}

TEST_F(tool_commands, parameter_preview_needs_parameters_enabled) {
    sql_window* w = open("select * from g where n = $num");
    w->parameters_view_command();
    EXPECT_EQ(host_.messages().back(),
              "Parameters have not been enabled. Click on Tools > Parameters (in the Run SQL "
              "window) to do this");
    EXPECT_TRUE(shown.empty());

    parms_on = true;
    // Parameters count from 1 and slot 0 stays an empty entry, so one parameter takes two slots
    // while user_parm_count is 1.
    user_parms.assign(2, user_parm{});
    user_parms[1].name = "num";
    user_parms[1].value = "2";
    user_parm_count = 1;
    w->parameters_view_command();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "SQL Text");
    // The preview replaces the marker and the name together: $num becomes 2, with no quotes added.
    EXPECT_EQ(shown[0].text, "select * from g where n = 2");

    // This text is shown just as it is held, without parameter replacement or layout.
    w->proc_parms_text = "parmno=1 value=7";
    w->proc_parms_command();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, "Procedure Parameters");
    EXPECT_EQ(shown[1].text, "parmno=1 value=7");
}

TEST_F(tool_commands, admin_actions_fill_the_create_menu_and_open_with_the_pass_values) {
    sql_window* w = open("create view v as select n from g");
    w->query_table_owner = "main";

    // No admin window to open: no items, and an action opens nothing.
    w->action_group = 0;
    w->load_actions();
    QMenu* create = w->menu_item("mencret")->menu();
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->findChildren<QAction*>("mencre1").isEmpty());
    // The status text is kept to show that an action which cannot open leaves no message there
    // either.
    const std::string before = status(w);
    w->adm_do_action(3);
    EXPECT_EQ(status(w), before);

    // The connection's group holds twelve actions of the table window, the
    // second of mode "create"; the window records what it was opened with.
    struct opened {
        // The fields are copied out of the request, which the opener gets only by reference for
        // the length of the call.
        int group, dbnum, action;
        adm_pass_list pass;
        std::string mode;
    };
    std::vector<opened> calls;
    std::string defs;
    // Each action is one line, and an indented line belongs to the action above it. For i = 2 the
    // text is "action;sql;View 2;tab;new;;" followed by "mode=create;", so only that action has a
    // mode of its own.
    for (int i = 1; i <= 12; ++i)
        defs += "action;sql;View " + std::to_string(i) + ";tab;new;;\r\n" +
                (i == 2 ? "\tmode=create;\r\n" : "");
    const std::string path = dir_.file("sqlwin_adm.cfg");
    test::write_file_bytes(path, defs);
    const int group = conns[1].profile_group;
    ASSERT_EQ(adm_load_info(group, path, 1, false), "");
    // calls is a local of this test; TearDown removes the opener before another test could reach
    // it.
    adm_register_window("tab", [&calls](const adm_open_request& r) {
        calls.push_back({r.dbgroup, r.dbnum, r.action, r.pass, r.mode});
    });
    w->action_group = 0;
    w->load_actions();
    std::vector<QAction*> items;
    // The menu may hold other entries, so only those whose object name starts with "mencre" are
    // counted.
    for (QAction* a : create->actions())
        if (a->objectName().startsWith("mencre")) items.push_back(a);
    // Twelve actions are defined, but the menu stops at ten.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0]->text(), "&View 1");
    // An item carries its action's number as data, so the tenth item holds 10; its caption is not
    // needed to find the action.
    EXPECT_EQ(items[9]->data().toInt(), 10);
    EXPECT_TRUE(w->menu_item("mencret")->isVisible());

    items[0]->trigger();
    items[1]->trigger();
    // Both numbers lie outside the group's 1 to 12. The size check below expects just the two
    // calls from the triggered items.
    for (int n : {0, 251}) w->adm_do_action(n);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].action, 1);
    // Action 1 has no mode line, so it opens with the default "prop"; action 2 brings its own
    // "create".
    EXPECT_EQ(calls[0].mode, "prop");
    EXPECT_EQ(calls[1].mode, "create");
    EXPECT_EQ(calls[0].dbnum, 1);
    EXPECT_EQ(calls[0].group, group);
    EXPECT_EQ(w->action_group, group);
    const std::string text = "create view v as select n from g";
    // The values go by position: the table owner is first, the editor's text is both third and
    // sixth, and the other five stay empty.
    const adm_pass_list want{"main", "", text, "", "", text, "", ""};
    EXPECT_EQ(calls[0].pass, want);
}

// A Query Builder standing in for the real one: records what it was given.
class fake_builder : public QWidget, public gui_form_state {
  public:
    QWidget* data_display_window_form() const override { return nullptr; }
    // Copies sql at the moment of the call, so parsed matches the query only if the text was
    // handed over before setgui.
    void setgui(bool) override { parsed = sql; }
    std::string parsed;
};

TEST_F(tool_commands, build_query_hands_the_text_and_its_source_to_the_builder) {
    sql_window* w = open("select n from g where n > 1");
    fake_builder* made = nullptr;
    // The factory also leaves the pointer in made, the test's only way to reach the builder. Each
    // call overwrites it, so a unique_ptr takes the builder over before the next one is made.
    set_form_factory("dbagui", [&made]() -> QWidget* { return made = new fake_builder; });
    w->queryname = "/q/one.sql";
    w->build_query_command();
    std::unique_ptr<fake_builder> whole(made);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->parsed, "select n from g where n > 1");
    // "S" marks the editor's whole text; a selection gives "P", as the second half shows.
    EXPECT_EQ(whole->query_source, "S");
    EXPECT_EQ(whole->dbnum, 1);
    EXPECT_EQ(whole->queryname, "/q/one.sql");
    EXPECT_EQ(whole->sql_window_form, w);
    EXPECT_FALSE(whole->dbname.empty());

    // Columns 0 to 15 end just before " where", so the builder gets "select n from g" without the
    // condition.
    w->sv->setSelection(0, 0, 0, 15);
    w->build_query_command();
    std::unique_ptr<fake_builder> part(made);
    EXPECT_EQ(part->parsed, "select n from g");
    EXPECT_EQ(part->query_source, "P");
    EXPECT_EQ(w->work_sql, "select n from g");
}

TEST_F(tool_commands, parameters_and_explain_plan_open_through_the_host_and_hook) {
    sql_window* w = open("select 1");
    w->parameters_command();
    // This command asks the host for the window by its form name, so the request shows in the
    // host's transcript and no factory is needed.
    EXPECT_EQ(host_.transcript.back().kind, "window");
    EXPECT_EQ(host_.transcript.back().text, "dbaparameters");

    // No connection has the number -1, so reading 1 afterwards proves both that the hook ran and
    // that it got the window's connection.
    int explained = -1;
    sqlwin_hooks().explain_window = [&explained](int dbnum, const sql_hist_entry&) {
        explained = dbnum;
    };
    w->explain_plan_command();
    EXPECT_EQ(explained, 1);
}

// A grid print window standing in for the real one.
class fake_print : public QDialog, public grid_print_form_state {
  public:
    // Returns at once without an event loop, so the command does not wait for a user. What it was
    // given goes to statics, as the test keeps no pointer to this window.
    int exec() override {
        seen_title = print_title;
        seen_grid = sg;
        return QDialog::Accepted;
    }
    static inline std::string seen_title;
    static inline platform::grid_model* seen_grid = nullptr;
};

// A print window that is a plain widget: the user closes it at once.
class fake_print_widget : public QWidget, public grid_print_form_state {
  protected:
    // The timer closes the window from the event loop, after the show event is over. A command
    // that did not wait would return with the widget still there.
    void showEvent(QShowEvent*) override { QTimer::singleShot(0, this, &QWidget::close); }
};

TEST_F(tool_commands, print_titles_the_grid_with_the_connection_and_one_line_of_sql) {
    const std::string sql =
        "select n,\n  c\nfrom g  where n in (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "
        "11, 12, 13, 14, 15)\norder by n";
    sql_window* w = open(sql);
    w->show_data_grid = true;
    w->run_command();
    ASSERT_EQ(grid(w).size(), 2u);
    // No factory is registered yet for the print window, so the command only sets the status text.
    w->grid_print_command();
    EXPECT_EQ(status(w), "Print Data is not available in this build");

    set_form_factory("dbasgprint", []() -> QWidget* { return new fake_print; });
    w->grid_print_command();
    const std::string head = "(" + conns[1].conn_name + ") ";
    const std::string& title = fake_print::seen_title;
    ASSERT_EQ(title.rfind(head + "select n,", 0), 0u) << title;
    // The statement is 95 characters as written above, so its part of the title is cut to 80; the
    // connection's name in front is not counted.
    EXPECT_EQ(title.size(), head.size() + 80);
    EXPECT_EQ(title.find_first_of("\r\n"), std::string::npos);
    // The addresses are compared: the print window must work on the window's own grid model, not
    // on a copy.
    EXPECT_EQ(fake_print::seen_grid, &w->sgsql->model());

    // A window that is no dialog still holds the command until it closes,
    // and is freed then.
    QPointer<QWidget> plain;
    set_form_factory("dbasgprint", [&plain]() -> QWidget* {
        auto* p = new fake_print_widget;
        plain = p;
        return p;
    });
    w->grid_print_command();
    // A QPointer turns null when its widget is destroyed, so this fails if the command leaves the
    // window alive.
    EXPECT_TRUE(plain.isNull());
}

// The result grid printed as the user prints it, columns of short numbers,
// names, dates and amounts: in the preview each value stands under its
// heading, a number ending where its heading ends, a text starting where
// its heading starts.
TEST_F(tool_commands, printed_results_stand_under_their_headings) {
    run("create table pw (customer_id integer, customer_name varchar(40), joined_on date, "
        "credit_limit numeric(10,2))");
    // The lengths differ within each number and name column (1, 22 and 333, or 7.5 and 32676.52),
    // so values aligned at the wrong edge cannot match their heading by chance.
    run("insert into pw values (1, '\u00c5sa Lindstr\u00f6m', '2018-02-07', 8919.13), "
        "(22, 'Zo\u00eb O''Brien', '2019-10-29', 32676.52), "
        "(333, 'Ciudad de M\u00e9xico', '2020-11-02', 7.5)");
    sql_window* w = open("select * from pw");
    w->show_data_grid = true;
    w->run_command();
    ASSERT_EQ(grid(w).size(), 3u);
    set_form_factory("dbasgprint", []() -> QWidget* { return new print_data_window; });
    std::vector<placed_text> texts;
    // Queued before the command because the print dialog blocks it. The timer fires inside the
    // dialog's own event loop, reads the placed texts and rejects the dialog, which lets the
    // command return.
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<print_data_window*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        texts = p->preview_texts(0);
        p->reject();
    });
    w->grid_print_command();
    // Still empty if the lambda found no print window and left early.
    ASSERT_FALSE(texts.empty());
    // The first placed text is taken to be on the heading line, and its top then tells headings
    // from the values below.
    const std::int32_t heading_top = texts.front().top;
    const platform::grid_model& g = w->sgsql->model();
    struct column_case {
        std::string caption;
        bool right;
    } cases[] = {{"customer_id", true},
                 {"customer_name", false},
                 {"joined_on", false},
                 {"credit_limit", true}};
    for (const column_case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto head = std::find_if(texts.begin(), texts.end(), [&](const placed_text& t) {
            return t.top == heading_top && t.text == c.caption;
        });
        ASSERT_NE(head, texts.end());
        // Grid columns count from 1, so the search runs down from the last one and ending at 0
        // means that the caption was not found.
        std::int32_t col = g.col_count();
        while (col > 0 && g.column(col).caption != c.caption) --col;
        ASSERT_GT(col, 0);
        for (std::int32_t r = 1; r <= g.row_count(); ++r) {
            const std::string value = g.display_text(r, col);
            // Finding a value by its text alone is enough, since no value occurs twice in the
            // table.
            const auto t = std::find_if(texts.begin(), texts.end(), [&](const placed_text& p) {
                return p.top > heading_top && p.text == value;
            });
            ASSERT_NE(t, texts.end()) << value;
            if (c.right)
                EXPECT_EQ(t->right, head->right) << value;
            else
                EXPECT_EQ(t->left, head->left) << value;
        }
    }
}

TEST_F(tool_commands, grid_column_names_and_the_first_visible_column_across_a_sort) {
    sql_window* w = open("select n, c, n as n2, c as c2 from g");
    w->show_data_grid = true;
    w->run_command();
    platform::grid_model& g = w->sgsql->model();
    ASSERT_EQ(g.col_count(), 4);

    w->set_text("select ");
    w->sv->set_caret(7, 0);
    g.clear_selection();
    // With no selection the current cell decides: column 3 is n2, which goes in at the caret
    // behind "select ".
    g.set_current(1, 3);
    w->grid_add_colnames();
    EXPECT_EQ(w->sv->text(), "select n2 ");
    w->set_text("select ");
    w->sv->set_caret(7, 0);
    // The first range covers columns 2 and 3, giving "c, n2"; the second covers column 1, so n
    // would appear if it were used too.
    g.set_selection({{1, 2, 2, 3}, {1, 2, 1, 1}});  // the first range only
    w->grid_add_colnames();
    EXPECT_EQ(w->sv->text(), "select c, n2 ");

    g.set_left_col(3);
    // Must come before the sort, while the first visible column is still 3. grid_sort_ended puts
    // that column back after the view has moved to 1.
    w->grid_sort_starting();
    g.sort_by_heading(2);
    g.set_left_col(1);  // as a view scrolled back by the sort
    w->grid_sort_ended();
    EXPECT_EQ(g.left_col(), 3);
}

}  // namespace
}  // namespace vyx::test
