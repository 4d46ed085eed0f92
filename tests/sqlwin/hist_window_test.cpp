// The SQL Statement History window under the offscreen platform: the
// stored column order, the Run From filter and Find, on a history file
// written by the pipeline's history writer.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/conn_table.h"
#include "core/option_groups.h"
#include "core/settings.h"
#include "exec/history_file.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqlwin/hist_write.h"
#include "sqlwin/history_window.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin_fixture.h"
#include "window_kit/forms.h"

namespace vyx::test {
namespace {

// Writes entries to a history file of the test's own, opens history_window on it and checks the
// grid, the preview and the messages. Form_Load reads the file, the stored column order and the
// source filter, so all three have to be in place before it is called; reject closes the window
// and stores a column order that was changed. The source filter is a global that outlives a
// window, which is why some tests open a second window while the first still exists. The fixture
// saves the global file name and filter and puts them back afterwards.
class hist_window : public sqlwin_test {
  protected:
    void SetUp() override {
        sqlwin_test::SetUp();
        held_file_ = hist_file;
        held_filter_ = hist_source_filter;
        hist_file = dir_.file("hist.txt");
        hist_source_filter.clear();
    }
    void TearDown() override {
        hist_file = held_file_;
        hist_source_filter = held_filter_;
        sqlwin_test::TearDown();
    }
    // Entries oldest first: one per (sql, run from).
    void write_entries(const std::vector<std::pair<std::string, std::string>>& entries) {
        // Starting at 10 keeps the minute at two digits in the time text, and the number doubles
        // as the entry's key. Each entry is a minute later than the one before, which leaves room
        // for fifty entries, up to 09:59.
        int minute = 10;
        for (const auto& [sql, from] : entries) {
            sql_hist_entry e;
            e.key = std::to_string(minute);
            e.sql = sql;
            e.run_time = *history_date("2026-05-01 09:" + std::to_string(minute++) + ":00");
            e.result = "1 row retrieved";
            e.database = "db1";
            e.run_from = from;
            history_append(hist_file, history_sql_record(e));
        }
    }
    // The keys of the columns in display order.
    static std::string order(const history_window& h) {
        return history_column_order(h.sghist->model());
    }

    std::string held_file_, held_filter_;
};

// Every key ends with a semicolon, the last one too, the same form in which an order is stored and
// read back.
const std::string default_order =
    "time;database;sql text;elapsed;saved;result;query;expl;querytime;fulltime;seq;key;"
    "run from;date;";

TEST_F(hist_window, stored_column_order_is_restored_up_to_an_unknown_key) {
    write_entries({{"select 1", "SQL"}});
    // Stored keys come first in their stored order and the columns not named follow in default
    // order: "sql text;result;date;" moves three to the front and leaves time as the fourth. A key
    // that matches no column ends the reading.
    const struct {
        std::string stored, shown;
    } cases[] = {
        {"", default_order},
        {"sql text;result;date;",
         "sql text;result;date;time;database;elapsed;saved;query;expl;querytime;fulltime;seq;"
         "key;run from;"},
        {"date;no such;time;",
         "date;time;database;sql text;elapsed;saved;result;query;expl;querytime;fulltime;seq;"
         "key;run from;"},
    };
    for (const auto& c : cases) {
        Save_Setting(app_name, "Options", "hist_cols", c.stored);
        history_window h;
        h.Form_Load();
        EXPECT_EQ(order(h), c.shown) << c.stored;
        h.reject();
        EXPECT_EQ(Get_Setting(app_name, "Options", "hist_cols", ""), c.stored)
            << "an order the user did not change is not stored again";
    }
}

TEST_F(hist_window, a_moved_column_order_is_stored_at_closing_and_comes_back) {
    write_entries({{"select 1", "SQL"}});
    Save_Setting(app_name, "Options", "hist_cols", "");
    {
        history_window h;
        h.Form_Load();
        // Stands in for the user dragging a column: only result is named, so it moves to the front
        // and the rest keep their order. Closing must then store the full list, not just the key
        // that moved.
        history_apply_column_order(h.sghist->model(), "result;");
        h.reject();
    }
    const std::string moved = Get_Setting(app_name, "Options", "hist_cols", "");
    EXPECT_EQ(moved.rfind("result;time;database;sql text;", 0), 0u) << moved;
    // The first window has gone out of scope, so the order can only come from the setting.
    history_window again;
    again.Form_Load();
    EXPECT_EQ(order(again), moved);
}

TEST_F(hist_window, opens_with_readable_sql_text_no_bookkeeping_columns_and_an_open_preview) {
    const std::string sql = "select name, amount from orders where amount > 100";
    write_entries({{sql, "SQL"}});
    history_window h;
    h.Form_Load();
    h.show();
    // Lets the layout settle, since the heights measured below are final only once the window has
    // been shown.
    QCoreApplication::processEvents();
    const platform::grid_model& g = h.sghist->model();
    // The whole statement fits in its column.
    const int sql_px = platform::twips_to_px(&h, g.column(g.find_column("sql text")).width);
    // The model keeps column widths in twips, so the width was converted to pixels to compare it
    // with the text measured in the window's font.
    EXPECT_GE(sql_px, h.fontMetrics().horizontalAdvance(QString::fromStdString(sql)));
    for (const char* key : {"query", "expl", "querytime", "fulltime", "seq", "key"})
        EXPECT_TRUE(g.column(g.find_column(key)).hidden) << key;
    for (const char* key : {"time", "database", "sql text", "result", "run from", "date"})
        EXPECT_FALSE(g.column(g.find_column(key)).hidden) << key;
    // The preview shows the entry's text, a few lines high.
    EXPECT_EQ(h.txtsql->toPlainText().toStdString(), sql);
    // The limits are in line heights of each box's own font, so they hold whatever font the
    // platform supplies.
    EXPECT_GE(h.txtsql->height(), 3 * h.txtsql->fontMetrics().lineSpacing());
    EXPECT_GE(h.txtresult->height(), 2 * h.txtresult->fontMetrics().lineSpacing());
    h.reject();
}

TEST_F(hist_window, run_from_filter_is_exact_and_keeps_rows_without_a_source) {
    // The sources cover an exact match, the same word in another letter case, no source at all and
    // a different source.
    write_entries(
        {{"select 1", "Script"}, {"select 2", "script"}, {"select 3", ""}, {"select 4", "SQL"}});
    history_window h;
    h.Form_Load();
    const platform::grid_model& g = h.sghist->model();
    ASSERT_EQ(g.row_count(), 4);
    const auto hidden = [&](const std::string& sql) {
        // Rows count from 1. The row is looked up by its statement, so the checks do not depend on
        // the order in which the window lists the entries.
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (g.cell(r, g.find_column("sql text")) == sql) return g.row_hidden(r);
        ADD_FAILURE() << sql;
        return false;
    };
    // The filter has one digit for each source item, so switching off menfrom[4] turns the fifth
    // digit to 0. An entry whose source matches no item that is on gets hidden, while one without
    // a source stays.
    h.menfrom[4]->trigger();  // S&cript off
    EXPECT_EQ(hist_source_filter, "111101");
    EXPECT_TRUE(hidden("select 1"));
    EXPECT_TRUE(hidden("select 2"));
    EXPECT_FALSE(hidden("select 3"));
    EXPECT_FALSE(hidden("select 4"));
    // With Script on again "select 1" returns, but "script" in small letters matches no item and
    // stays hidden.
    h.menfrom[4]->trigger();  // and on again
    EXPECT_FALSE(hidden("select 1"));
    EXPECT_TRUE(hidden("select 2")) << "the source is compared with its letter case";
    // Switched off a last time so that the global carries the 0 to the window opened next.
    h.menfrom[4]->trigger();

    history_window next;
    next.Form_Load();
    EXPECT_FALSE(next.menfrom[4]->isChecked()) << "the filter lasts for the run";
}

// The entry shown for Retrieve is one the source filter leaves listed: a
// selected entry it hides gives way to the first entry listed, or to none;
// a window opened under the filter starts on an entry it lists.
TEST_F(hist_window, an_entry_the_source_filter_hides_is_not_the_one_to_retrieve) {
    write_entries({{"select 2", "SQL"}, {"select 1", "Script"}});
    history_window h;
    h.Form_Load();
    platform::grid_model& g = h.sghist->model();
    // Returns 0 when nothing matches, which is no real row, as rows start at 1.
    const auto row_of = [&g](const std::string& sql) {
        for (std::int32_t r = 1; r <= g.row_count(); ++r)
            if (g.cell(r, g.find_column("sql text")) == sql) return r;
        return 0;
    };
    const auto shown = [&h] { return from_q(h.txtsql->toPlainText()); };
    g.set_current(row_of("select 1"), 1);
    // The preview is read only after pending events have run, so that it has caught up with the
    // new current row.
    QCoreApplication::processEvents();
    ASSERT_EQ(shown(), "select 1");
    h.menfrom[4]->trigger();  // S&cript off
    EXPECT_EQ(shown(), "select 2");
    EXPECT_EQ(g.current_row(), row_of("select 2"));
    // With Script and SQL both off neither entry is listed, so the current row drops to 0 and the
    // preview is emptied.
    h.menfrom[0]->trigger();  // SQL off: nothing listed
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(g.current_row(), 0);
    // SQL goes back on while Script stays off, so the next window has just "select 2" to start on.
    h.menfrom[0]->trigger();

    history_window next;
    next.Form_Load();
    EXPECT_EQ(from_q(next.txtsql->toPlainText()), "select 2");
}

TEST_F(hist_window, find_next_searches_below_the_last_match_without_wrapping) {
    // "select " takes seven bytes, so the match is reported at byte 8, counted from 1. The third
    // entry has the word in capitals and is found only because letter case is ignored.
    write_entries({{"select abc from t", "SQL"}, {"select 1", "SQL"}, {"select ABC", "SQL"}});
    history_window h;
    h.Form_Load();
    h.find("abc");
    EXPECT_EQ(h.sghist->model().current_row(), 1);
    EXPECT_EQ(h.statmsg->text().toStdString(), "String found at byte 8 in line 1");
    h.find_next();
    EXPECT_EQ(h.sghist->model().current_row(), 3);
    // Nothing matches below row 3. The search does not start again at the top, and the current row
    // stays where it was.
    h.find_next();
    EXPECT_EQ(h.statmsg->text().toStdString(), "Search string not found");
    EXPECT_EQ(h.sghist->model().current_row(), 3);
    h.find("");
    EXPECT_FALSE(h.menfindnext->isEnabled());
}

TEST_F(hist_window, retrieve_into_new_window_for_a_database_not_connected_still_opens_it) {
    sign_on_sqlite();
    write_entries({{"select 42 as n", "SQL"}});
    history_window h;
    h.Form_Load();
    // The name is changed in the grid after loading, so the retrieve works with a database that no
    // connection has.
    for (std::int32_t r = 1; r <= h.sghist->model().row_count(); ++r)
        h.sghist->model().set_cell(r, h.sghist->model().find_column("database"), "gone");
    h.retrieve_new();
    EXPECT_EQ(host_.messages().back(),
              "Note: cannot set database to gone as you are not connected to this database");
    EXPECT_FALSE(h.retrieved());
    sql_window* opened = nullptr;
    // retrieve_new does not hand back the window it opens, so it is looked up among the loaded
    // forms by its form name.
    for (QWidget* f : loaded_forms())
        if (form_name(f) == "dbasql") opened = dynamic_cast<sql_window*>(f);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->sv->text(), "select 42 as n");
    EXPECT_EQ(opened->sql_window_dbnum, 1) << "the first open connection";
    // The test deletes the window itself, so Qt's own deletion on close is switched off first;
    // otherwise it could be deleted twice.
    opened->setAttribute(Qt::WA_DeleteOnClose, false);
    form_unloaded(opened);
    delete opened;
}

}  // namespace
}  // namespace vyx::test
