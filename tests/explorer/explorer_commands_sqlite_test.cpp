// The explorer's commands on a real SQLite file: the query-file runner
// (only plain SELECTs and parameter directives run), Export SQL, and the
// query-folder view with its file commands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/exec_hooks.h"
#include "exec/services.h"
#include "explorer/explorer_commands.h"
#include "explorer/query_folders.h"
#include "explorer/query_runner.h"
#include "explorer/simple_ddl.h"
#include "odbc/prepare.h"
#include "odbc/services.h"
#include "profile_walk.h"
#include "support/test_env.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;

// Runs the explorer's commands against real files and databases in a temporary folder. The first
// fixture signs connection 1 on to a SQLite file whose item table has two rows; its tests run a
// query text through a file, then read the counters, the shared grid and the caption it left, and
// often query the table again to show that the data did not change. A second fixture needs no
// database: it creates files in a folder, calls the listing, delete and rename commands, and
// records what they tell the favourites through a callback.
class explorer_commands_sqlite : public test::catalog_test {
  protected:
    // The order matters: the services and start-up values are in place before the sign-on, and the
    // table can be created only once connection 1 is open.
    void SetUp() override {
        catalog_test::SetUp();
        install_odbc_services();
        init_globals();
        init();  // the statement kinds among the start-up values
        install_exec_services();
        fetch_rows = 200;
        // An empty string means the sign-on worked. A fatal failure in SetUp keeps the test body
        // from running on a connection that is not there.
        ASSERT_EQ(
            test::sign_on_with_profile(1, test::sqlite_conn_str(dir_.file("shop.db")), "shop"), "");
        exec(1,
             "create table item (id integer, name text);"
             "insert into item values (1, 'pen');"
             "insert into item values (2, 'ink')");
    }
    // Counts through a grid of its own, so the rows a test left in grid_ stay as they were. The
    // count comes back as text, "2" for the starting data.
    std::string count_items() {
        platform::grid_model g;
        EXPECT_EQ(sysq_to_grid(1, "select count(*) from item", 10, g, {}), "");
        return g.row_count() > 0 ? std::string(g.cell(1, 1)) : "";
    }
    // Writes the text to q.sql, replacing that of the call before, and runs it. The rows stay in
    // grid_ and the returned caption in caption_; the counters come back in the call, which still
    // points at grid_, so a test can change a field and run it again. The grid is not emptied
    // here.
    query_cont_call run_file(const std::string& text, std::int32_t limit = 30) {
        query_cont_call q;
        q.grid = &grid_;
        q.dbnum = 1;
        q.mode = "Y";
        q.queryname = write("q.sql", text);
        q.shortname = "q";
        q.row_limit = limit;
        caption_ = get_query_cont(q);
        return q;
    }
    platform::grid_model grid_;
    std::string caption_;
};

TEST_F(explorer_commands_sqlite, query_files_run_only_their_selects) {
    // ran counts the SELECTs done before the run ended. In "select 1; update ...; select 2" it is
    // 1: the refusal at the update also keeps the last SELECT from running. A "--vyx connect" or
    // "--vyx commit" line is refused in the same way as a changing statement.
    struct row {
        const char* text;
        int ran;
        bool refused;
    };
    for (const row r : {
             row{"select * from item;\nSELECT name from item", 2, false},
             row{"Select 1;\nwith x as (select id from item) select * from x", 2, false},
             row{"select 1;\nupdate item set name = 'gone';\nselect 2", 1, true},
             row{"delete from item", 0, true},
             row{"select * into item2 from item", 0, true},
             row{"create table item3 as select * from item", 0, true},
             row{"select 1;\n--vyx connect, DSN=nowhere\nselect 2", 1, true},
             row{"--vyx commit\nselect 1", 0, true},
         }) {
        SCOPED_TRACE(r.text);
        const query_cont_call q = run_file(r.text);
        EXPECT_EQ(q.ran, r.ran);
        EXPECT_EQ(q.refused, r.refused);
        if (r.refused) {
            EXPECT_EQ(q.result, non_select_refused);
            EXPECT_EQ(caption_, non_select_refused);
        }
        // After a first SELECT into a grid the next ones add to it.
        if (r.ran > 0) {
            EXPECT_EQ(q.mode, "A") << q.result;
        }
    }
    // The refused statements left no trace: two rows mean the delete did not run, "pen" means the
    // update did not, and the query on item2 must return an error text because that table was not
    // made.
    EXPECT_EQ(count_items(), "2");
    platform::grid_model names;
    EXPECT_EQ(sysq_to_grid(1, "select name from item order by id", 10, names, {}), "");
    EXPECT_EQ(names.cell(1, 1), "pen");
    EXPECT_NE(sysq_to_grid(1, "select * from item2", 10, names, {}), "");
}

TEST_F(explorer_commands_sqlite, query_file_caption_and_messages) {
    query_cont_call q = run_file("select name from item order by id");
    EXPECT_EQ(q.ran, 1);
    EXPECT_EQ(grid_.cell(1, 1), "pen");
    q = run_file("select 1", 30);
    EXPECT_FALSE(q.refused);
    // A refusal is said in a warning box only when asked for.
    q.showmsg = true;
    // The call is used again with another file, so grid, connection and mode carry over from the
    // run before.
    q.queryname = write("bad.sql", "drop table item");
    get_query_cont(q);
    EXPECT_EQ(messages().back(), non_select_refused);
    EXPECT_EQ(count_items(), "2");
    q.queryname = dir_.file("missing.sql");
    // A missing file is reported through the caption, and ran is 0 even though the same call has
    // served earlier runs.
    EXPECT_EQ(get_query_cont(q), "Query " + q.queryname + " can not be found");
    EXPECT_EQ(q.ran, 0);
}

// Every statement of a query file runs by the options the run started with:
// a change the user makes in Options while the run lets the windows run
// (here as the first query's rows fill the grid) holds from the next run.
class pump_hook_host : public test_host {
  public:
    std::function<void()> on_pump;
    void pump_events() override {
        test_host::pump_events();
        // The hook is taken out before it is called, so it fires once, even if the change itself
        // were to pump events. An empty on_pump afterwards is also the proof that it ran.
        if (on_pump) std::exchange(on_pump, nullptr)();
    }
};

TEST_F(explorer_commands_sqlite, every_query_of_a_file_runs_by_the_options_it_started_with) {
    struct option_case {
        const char* name;
        std::function<void()> change;
    };
    const option_case cases[] = {
        {"null_text", [] { null_text = "NULL"; }},
    };
    // Gives 150 rows of a number and a null; the null column is what makes the null_text in force
    // visible in the grid.
    const std::string query =
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 150) "
        "select x, null as v from c";
    const std::string saved_null_text = null_text;
    for (const option_case& k : cases) {
        SCOPED_TRACE(k.name);
        // Set again for each case, since the hook of a case changes it during the run.
        null_text = "(null)";
        pump_hook_host hooked;
        scoped_host installed(hooked);
        hooked.on_pump = k.change;
        // The same query stands in the file twice: the option changes during the run, and the
        // second query must still write "(null)". Without a row limit the default of 30 would
        // apply.
        const query_cont_call q = run_file(query + ";\n" + query, no_row_limit);
        EXPECT_EQ(q.ran, 2) << q.result;
        // Had the hook not fired, the comparison below would pass without testing anything.
        EXPECT_EQ(hooked.on_pump, nullptr);
        // The grid holds the second query's rows, without a window to gather
        // them into.
        ASSERT_EQ(grid_.row_count(), 150);
        std::vector<std::string> expected, shown;
        for (std::int32_t r = 1; r <= grid_.row_count(); ++r) {
            // Expected rows run from "1|(null)" to "150|(null)"; a query that read the changed
            // option would show "1|NULL".
            expected.push_back(std::to_string(r) + "|(null)");
            shown.push_back(std::string(grid_.cell(r, 1)) + "|" + std::string(grid_.cell(r, 2)));
        }
        EXPECT_EQ(shown, expected);
    }
    null_text = saved_null_text;
}

// A query file's parameter descriptions and values are what Enter Query
// Parameters opens on for its statement; a file without them opens on
// empty rows, not on those of the file read before it.
TEST_F(explorer_commands_sqlite, query_file_parameters_come_from_that_file) {
    struct row {
        const char* text;
        const char* shown;
        const char* name;
    };
    std::string shown;
    // Stands in for the user: it notes the rows the dialog opens on, puts "1" into empty values
    // and answers Run. A file with its own value 2 therefore finds "ink", and one without finds
    // "pen".
    exec_hooks().parms_dialog = [&shown](const parms_request& asked) {
        for (const parm_row& r : asked.rows) shown += r.caption + "=" + r.value + ";";
        parms_reply reply{parms_answer::run, asked.rows};
        for (parm_row& r : reply.rows)
            if (r.value.empty()) r.value = "1";
        return reply;
    };
    for (const row r : {
             row{"--#Which id\r\n--@2\r\nselect name from item where id = ?", "Which id=2;", "ink"},
             row{"select name from item where id = ?", "=;", "pen"},
         }) {
        SCOPED_TRACE(r.text);
        shown.clear();
        // Rows of the case before would otherwise still be in the grid and could pass for this
        // one's result.
        grid_.set_row_count(0);
        const query_cont_call q = run_file(r.text);
        EXPECT_EQ(q.ran, 1) << q.result;
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(grid_.row_count() > 0 ? std::string(grid_.cell(1, 1)) : "", r.name);
    }
    // The hook holds a reference to the local text, so it must go before the test returns.
    exec_hooks().parms_dialog = nullptr;
}

TEST_F(explorer_commands_sqlite, export_sql_quotes_text_columns) {
    std::string cat;
    const table_columns item =
        get_colinfo(1, "", "", "item", cat, "", "", {}, true, false, false, "");
    ASSERT_FALSE(item.empty());
    const std::string sql = export_sql_text(1, item);
    // The integer column goes in bare and the text column between double quotes, all joined into
    // one SQL expression. Row 1 thus comes back as a single cell, 1,"pen".
    EXPECT_EQ(sql, "select id || ',' || '\"' || name || '\"' from " + item.qualname);
    platform::grid_model g;
    EXPECT_EQ(sysq_to_grid(1, sql + " order by id", 10, g, {}), "");
    EXPECT_EQ(g.cell(1, 1), "1,\"pen\"");
    // Without columns there is nothing to select, and the text is empty.
    EXPECT_EQ(export_sql_text(1, {}), "");
}

TEST_F(explorer_commands_sqlite, database_facts_mask_a_copy_of_the_password) {
    conns[1].conn_str_out = "Driver=SQLite3;PWD=secret;DBQ=/data/x.db";
    // The facts are an ordered list of name and value pairs, with the type first and the
    // connection string last. In that string each semicolon becomes a line break and the password
    // becomes asterisks.
    const auto facts = database_facts(1);
    ASSERT_FALSE(facts.empty());
    EXPECT_EQ(facts.front().first, "Database Type");
    EXPECT_EQ(facts.front().second, "SQLite");
    EXPECT_EQ(facts.back().first, "Connection Info");
    EXPECT_EQ(facts.back().second, "Driver=SQLite3\r\nPWD=******\r\nDBQ=/data/x.db");
    // The connection keeps what later readers and a reconnect need.
    EXPECT_EQ(conns[1].conn_str_out, "Driver=SQLite3;PWD=secret;DBQ=/data/x.db");
    // Connection 7 was not signed on here, so it has no facts.
    EXPECT_TRUE(database_facts(7).empty());
}

TEST_F(explorer_commands_sqlite, simple_ddl_recreates_tables_and_views) {
    exec(1,
         "create table stock (id integer not null, label varchar(20) default 'none');"
         "create view stock_v as select id from stock");
    ddl_options o;
    o.source_dbnum = o.target_dbnum = 1;
    // The time is passed in, which lets the header be compared as a whole.
    std::string text = simple_ddl_header("2026-01-02 03:04:05");
    const std::string rule(60, '-');
    EXPECT_EQ(text,
              rule + "\r\n-- DDL generated by VYX on 2026-01-02 03:04:05\r\n" + rule + "\r\n\r\n");
    const ddl_object stock{"stock", "T", "it's stock", ""}, view{"stock_v", "V", "", ""};
    EXPECT_EQ(simple_ddl_object(o, view, {}), "");  // a view while Tables are chosen
    text += simple_ddl_object(o, stock, {});
    // The quote in the comment text must be doubled, or it would end the SQL string early.
    EXPECT_NE(text.find("Comment on Table stock is 'it''s stock';\r\n"), std::string::npos) << text;
    // Type at column 31, default at 51, NOT NULL at 61.
    const std::size_t id_line = text.find("\r\nid ");
    ASSERT_NE(id_line, std::string::npos) << text;
    // Takes the line of column id without its line breaks: the 2 skips the "\r\n" that the search
    // matched.
    const std::string line = text.substr(id_line + 2, text.find("\r\n", id_line + 2) - id_line - 2);
    // Positions count from 0, so column 31 is index 30. The search starts at 2, just past "id".
    EXPECT_EQ(line.find_first_not_of(' ', 2), 30u) << line;
    // (SQLite gives the column the default NULL, so NOT NULL follows it.)
    const std::size_t after_default = line.find(' ', line.find("Default ") + 8);
    EXPECT_EQ(line.find("NOT NULL"), std::max<std::size_t>(60, after_default + 1)) << line;
    const std::size_t label_line = text.find("\r\nlabel ");
    ASSERT_NE(label_line, std::string::npos);
    EXPECT_EQ(text.find("Default", label_line) - label_line - 2, 50u) << text;
    // The reverse of the check above: with tables off the table gives nothing, and the view is
    // written.
    o.tables = false;
    EXPECT_EQ(simple_ddl_object(o, stock, {}), "");
    const std::string views = simple_ddl_object(o, view, {});
    EXPECT_NE(views.find("-- DDL for View stock_v"), std::string::npos) << views;
    // Run on an empty database of the same kind, the text recreates both.
    std::string run;
    for (const std::string& part : {text, views}) run += ddl_statement(part);
    // SQLite has no COMMENT ON statement, so that line is taken out before the script runs. Its
    // line break is a plain "\n" by now, unlike the "\r\n" in the generated text.
    run = replace_all(run, "Comment on Table stock is 'it''s stock';\n", "");
    connect_sqlite(2, "copy");
    exec(2, run);
    platform::grid_model g;
    // The schema table lists tables and views alike, so exactly two names show that both were made
    // and nothing else.
    EXPECT_EQ(sysq_to_grid(2, "select name from sqlite_schema order by name", 10, g, {}), "");
    ASSERT_EQ(g.row_count(), 2);
    EXPECT_EQ(std::string(g.cell(1, 1)) + " " + std::string(g.cell(2, 1)), "stock stock_v");
}

class query_folder_test : public ::testing::Test {
  protected:
    // Makes missing parent folders too, so a name such as "sub/e.sql" works. The default text is
    // one byte long, which the listing test relies on for the size.
    std::string put(const std::string& name, const std::string& text = "x") {
        const std::string p = dir_.file(name);
        fs::create_directories(fs::path(p).parent_path());
        test::write_file_bytes(p, text);
        return p;
    }
    test::temp_dir dir_;
    std::vector<std::string> fav_calls_;
    // Records each call as "old|new|name", so a test can check both what the favourites were told
    // and that they were not told anything.
    fav_file_change favs_ = [this](const std::string& o, const std::string& n,
                                   const std::string& name) {
        fav_calls_.push_back(o + "|" + n + "|" + name);
    };
};

TEST_F(query_folder_test, lists_query_and_results_files) {
    for (const char* f : {"A.SQL", "b.sql", "c.grd", "d.txt", "sub/e.sql"}) put(f);
    auto rows = query_folder_files(dir_.path());
    // A folder is read in no fixed order, so the rows are sorted before they are checked by index.
    std::sort(rows.begin(), rows.end(),
              [](const query_file_row& a, const query_file_row& b) { return a.name < b.name; });
    // Of five files three remain: the .txt file and the one in the subfolder are left out. "A.SQL"
    // counts, so the extension is matched without regard to case.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name + rows[0].type + rows[0].key, "ASQLquery");
    EXPECT_EQ(rows[1].type, "SQL");
    EXPECT_EQ(rows[2].type + rows[2].key, "Resultsgrd");
    EXPECT_EQ(rows[2].fullname, dir_.file("c.grd"));
    EXPECT_EQ(rows[2].size, 1);
    // The value depends on when the test runs, so just its length is checked.
    EXPECT_EQ(rows[2].changed.size(), 16u);
    EXPECT_EQ(query_folder_status(rows.size()), "3 queries displayed");
}

TEST_F(query_folder_test, tree_lists_folders_and_does_not_follow_links) {
    put("A/x.sql");
    put("B/C/y.sql");
    put("top.sql");
    // The link points back to the top folder; a walk that followed it would go round in circles.
    fs::create_directory_symlink(dir_.path(), dir_.file("B/C/loop"));
    int errors = 0;
    const auto nodes = query_folder_tree(dir_.path(), errors);
    EXPECT_EQ(errors, 0);
    std::vector<std::string> seen;
    // A node's key is its full path and its parent is the key of the node above. Files and the top
    // folder itself get no node, and a folder comes before those inside it.
    for (const auto& n : nodes) seen.push_back(n.text + "<" + n.parent + ">" + n.key);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "A<" + dir_.path() + ">" + dir_.file("A"),
                        "B<" + dir_.path() + ">" + dir_.file("B"),
                        "C<" + dir_.file("B") + ">" + dir_.file("B/C"),
                    }));
    // A folder that does not exist gives an empty tree rather than an exception.
    EXPECT_TRUE(query_folder_tree(dir_.file("none"), errors).empty());
}

TEST_F(query_folder_test, delete_takes_the_layout_and_favourites) {
    const std::string grd = put("r.grd"), layout = put("r_layout.txt"), sql = put("s.sql");
    const std::string s_layout = put("s_layout.txt");
    EXPECT_EQ(delete_query_file(grd, favs_), "");
    EXPECT_FALSE(fs::exists(grd));
    EXPECT_FALSE(fs::exists(layout));
    EXPECT_EQ(delete_query_file(sql, favs_), "");
    EXPECT_TRUE(fs::exists(s_layout));  // only a results file has a layout
    // An empty new path and name tell the favourites that the file is gone. There is one call for
    // each deleted file and none for the layout.
    EXPECT_EQ(fav_calls_, (std::vector<std::string>{grd + "||", sql + "||"}));
    // What cannot be deleted stays, with its favourites.
    const std::string stuck = put("stuck.sql/inside");
    // stuck.sql is a folder with a file in it, which makes the delete fail.
    EXPECT_EQ(delete_query_file(dir_.file("stuck.sql"), favs_), "Could not delete file");
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_EQ(fav_calls_.size(), 2u);
}

TEST_F(query_folder_test, rename_keeps_the_extension_and_refuses_clashes) {
    const std::string report = put("report.sql", "select 1"), other = put("other.sql", "keep");
    std::string moved;
    // An empty name and the unchanged name do nothing: no error, the file stays and, as checked
    // further down, the favourites are not told.
    for (const char* bad : {"", "report"}) {
        EXPECT_EQ(rename_query_file(report, bad, favs_, moved), "");
        EXPECT_TRUE(fs::exists(report));
    }
    const std::string err = rename_query_file(report, "other", favs_, moved);
    // Only the start is compared, because what follows the line break is the reason for the
    // failure.
    EXPECT_EQ(err.rfind("Error renaming file " + report + " to " + other + "\r\n", 0), 0u) << err;
    // A plain rename on POSIX systems replaces an existing target silently, so the other file's
    // content is checked as well.
    EXPECT_EQ(test::read_file_bytes(other), "keep");
    EXPECT_TRUE(fs::exists(report));
    EXPECT_TRUE(fav_calls_.empty());
    EXPECT_EQ(rename_query_file(report, "summary", favs_, moved), "");
    // The new name was given without an extension; the full path with the old ".sql" comes back in
    // moved, and the favourites get that path along with the short name.
    EXPECT_EQ(moved, dir_.file("summary.sql"));
    EXPECT_EQ(test::read_file_bytes(moved), "select 1");
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(fav_calls_, (std::vector<std::string>{report + "|" + moved + "|summary"}));
}

}  // namespace
}  // namespace vyx
