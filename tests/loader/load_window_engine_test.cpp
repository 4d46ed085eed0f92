// What the Data Loader window stands on, without the window: the looks at
// a source (file lines, a worksheet area, a table, a query), the mapping
// grids filled, edited and gathered into the load options, and a preview of a
// load through the SQLite driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../exec/exec_fixture.h"
#include "catalog/services.h"
#include "core/conn_table.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/status_text.h"
#include "loader/load_mapping.h"
#include "loader/load_options.h"
#include "loader/load_run.h"
#include "loader/load_samples.h"
#include "loader/services.h"
#include "platform/xlsx_book.h"
#include "platform/xlsx_write.h"
#include "sqltext/services.h"
#include "support/scoped_change.h"

namespace vyx::test {
namespace {

using platform::grid_model;

// Fixture for the loader cases. GoogleTest builds a new one for each TEST_F, so the grids and
// options below start afresh every time and no case sees what another put in them.
class loader_engine : public exec_test {
  protected:
    void SetUp() override {
        exec_test::SetUp();
        // A fatal assertion leaves only the function it is in, so a failed base SetUp still
        // returns here. Without this check the lines below would go on to use a connection and a
        // directory that may not be there.
        if (HasFatalFailure()) return;
        install_sqltext_services();
        install_catalog_services();
        install_loader_services();
        load_defaults(opts_);
        sign_on_sqlite(1);
        // The three column types matter to the cases: they give the classes N, C and N in the
        // target grid, and the limit of 5 on name is what the preview case breaks.
        run("create table tgt (id integer primary key, name varchar(5), price numeric(8,2))");
        init_target_grid(tab_);
        init_mapping_grid(map_);
    }
    // Writes the bytes as given, line ends included, under the test directory and returns the full
    // path. A repeated name replaces the earlier content, which the loop over sample cases relies
    // on.
    std::string file(const std::string& name, const std::string& bytes) {
        write_file_bytes(dir_.file(name), bytes);
        return dir_.file(name);
    }
    // A load of the file in.csv holding text into tgt on lite1, with its
    // report beside it.
    void file_load(const std::string& text, bool header) {
        // Only the source, the target and the report are set here. Column lists, load specs and
        // everything else stay as load_defaults left them unless the case sets them.
        opts_.dbs = "lite1";
        opts_.tab = "tgt";
        opts_.source = "F";
        opts_.filename = file("in.csv", text);
        opts_.fileheader = header;
        opts_.reportfile = dir_.file("report.csv");
    }
    std::vector<std::string> names(const load_sample& s) {
        // Sample vectors are counted from 1 and slot 0 is a filler, so it is dropped before
        // comparing. The vector must hold at least that slot.
        return {s.names.begin() + 1, s.names.end()};
    }
    std::vector<std::string> samples(const load_sample& s) {
        return {s.samples.begin() + 1, s.samples.end()};
    }
    grid_model tab_, map_;
    // The load each case runs.
    load_options opts_;
};

TEST_F(loader_engine, file_samples_with_either_line_end_quotes_and_delimiters) {
    struct one_case {
        std::string text, delim;
        bool header;
        std::vector<std::string> names, samples;
    };
    // Each row pins one rule. With CRLF the last sample is still a bare 3, with no carriage
    // return. Without a header the names become Field1 and up, and the first line itself is the
    // sample. The word for tab is taken in mixed case, and an empty delimiter reads as a comma.
    const std::vector<one_case> cases = {
        {"a,b,c\n1,\"x,y\",3\n", ",", true, {"a", "b", "c"}, {"1", "x,y", "3"}},
        {"a,b,c\r\n1,\"x,y\",3\r\n", ",", true, {"a", "b", "c"}, {"1", "x,y", "3"}},
        {"a,b,c\r\n1,2,3\r\n", ",", false, {"Field1", "Field2", "Field3"}, {"a", "b", "c"}},
        {"a\tb\n1\t2\n", "TaB", true, {"a", "b"}, {"1", "2"}},
        {"a,b\n1,2\n", "", true, {"a", "b"}, {"1", "2"}},
    };
    for (const one_case& c : cases) {
        const std::string path = file("in.csv", c.text);
        const load_sample s = read_file_sample(path, load_delim_char(c.delim), "\"", c.header);
        EXPECT_EQ(s.error, "");
        EXPECT_EQ(names(s), c.names) << c.text;
        EXPECT_EQ(samples(s), c.samples) << c.text;
    }
    EXPECT_EQ(read_file_sample(dir_.file("none.csv"), ",", "\"", true).error,
              "File " + dir_.file("none.csv") + " does not exist");
    // The content is a single x, so the refusal rests on the file name, and the upper-case
    // extension shows that case does not matter.
    EXPECT_EQ(read_file_sample(file("old.XLS", "x"), ",", "\"", true).error,
              "Use Excel File option");
}

TEST_F(loader_engine, worksheet_samples_follow_the_area_and_bad_sheets_are_named) {
    platform::xlsx_book book;
    book.sheets.resize(1);
    platform::xlsx_sheet& sh = book.sheets[0];
    sh.name = "Data";
    // Cells are addressed from 0 here: row 0 gets the letters a to f and row 1 the numbers 1 to 6.
    // The loader calls below count rows and columns from 1.
    for (int c = 0; c < 6; ++c) {
        sh.at(0, c).type = platform::xlsx_type::text;
        sh.at(0, c).text = std::string(1, static_cast<char>('a' + c));
        sh.at(1, c).type = platform::xlsx_type::number;
        sh.at(1, c).number = c + 1;
    }
    const std::string path = dir_.file("in.xlsx");
    ASSERT_EQ(platform::write_xlsx(book, path), "");
    std::vector<std::string> sheets;
    EXPECT_EQ(load_sheet_names(path, sheets), "");
    EXPECT_EQ(sheets, std::vector<std::string>{"Data"});
    std::int32_t rows = 0;
    int cols = 0;
    // The sheet was written as Data, so finding it as data shows that the name is matched without
    // regard to case.
    EXPECT_EQ(load_sheet_area(path, "data", rows, cols), "");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 6);

    // The area covers columns 1 to 4 of a six-column sheet. The result keeps a slot for all six,
    // and those outside the area stay empty.
    load_sample s = read_sheet_sample(path, "Data", 1, 1, 4, true);
    EXPECT_EQ(names(s), (std::vector<std::string>{"a", "b", "c", "d", "", ""}));
    EXPECT_EQ(samples(s), (std::vector<std::string>{"1", "2", "3", "4", "", ""}));
    // The area now starts at column 3, yet its first field sits in slot 3 and is called Field3:
    // slots follow the sheet column, not the position within the area. With no header, the letter
    // in the first row is the sample.
    s = read_sheet_sample(path, "Data", 1, 3, 4, false);
    EXPECT_EQ(s.names[3], "Field3");
    EXPECT_EQ(s.samples[3], "c");
    EXPECT_EQ(read_sheet_sample(path, "Nope", 1, 1, 6, true).error,
              "Unable to find Excel Worksheet Nope");
}

TEST_F(loader_engine, viewing_a_file_or_a_reversed_sheet_area) {
    opts_.source = "F";
    opts_.filename = file("v.csv", "a,\"b,c\"\r\n1,2,3\n");
    opts_.delim = ",";
    grid_model g;
    EXPECT_EQ(load_view_source(opts_, g, nullptr), "");
    ASSERT_EQ(g.row_count(), 2);
    // The first line has two fields, because the quoted comma does not split, and the second has
    // three. The grid is as wide as the widest line.
    EXPECT_EQ(g.col_count(), 3);
    EXPECT_EQ(g.column(1).caption, "Column 1");
    EXPECT_EQ(g.cell(1, 2), "b,c");
    opts_.source = "X";
    // Start column 3 lies after end column 2. The file name still points at the CSV text, yet the
    // complaint expected is about the area.
    opts_.xl_scol = 3;
    opts_.xl_ecol = 2;
    EXPECT_EQ(load_view_source(opts_, g, nullptr), "End cell less than start cell");
}

TEST_F(loader_engine, table_and_query_samples_and_their_failures) {
    run("insert into tgt values (7, 'seven', 1.5)");
    run("create table bare (x integer)");
    // The last argument tells whether the text is a table name (true) or a query (false).
    load_sample s = read_sql_sample(1, "tgt", true);
    ASSERT_EQ(s.col_count, 3) << s.error;
    EXPECT_EQ(names(s), (std::vector<std::string>{"id", "name", "price"}));
    EXPECT_EQ(samples(s), (std::vector<std::string>{"7", "seven", "1.5"}));
    EXPECT_NE(s.types[1], "");
    s = read_sql_sample(1, "select x from bare", false);
    // A query without rows still describes its columns, so the empty result is a warning and not
    // an error.
    EXPECT_EQ(s.col_count, 1);
    EXPECT_EQ(s.warning, "Warning: query produces no rows");
    s = read_sql_sample(1, "missing_table", true);
    // Calling rfind with position 0 tests only the start of the text, since the wording after the
    // line break is left open.
    EXPECT_EQ(s.error.rfind("Unable to get check source data\r\n", 0), 0u) << s.error;
    s = read_sql_sample(1, "selec nonsense", false);
    EXPECT_EQ(s.error.rfind("Note: query text is not valid\r\n", 0), 0u) << s.error;
}

TEST_F(loader_engine, the_target_grid_and_the_mapping_gather_into_the_options) {
    ASSERT_EQ(fill_target_grid(tab_, 1, "tgt", nullptr), "");
    ASSERT_EQ(tab_.row_count(), 3);
    EXPECT_EQ(tab_.cell(1, tgt_col::name), "id");
    EXPECT_EQ(tab_.cell(2, tgt_col::cls), "C");
    EXPECT_EQ(tab_.cell(3, tgt_col::cls), "N");
    load_source_cols src;
    load_sample s;
    // A hand-made source of two fields, k and n, with samples 1 and abc. Slot 0 is the filler that
    // the loader's own samples also carry.
    s.names = {"", "k", "n"};
    s.types = {"", "", ""};
    s.samples = {"", "1", "abc"};
    s.col_count = 2;
    src.take(s, true);
    std::vector<std::string> saved;
    // A saved constant survives the rebuild; rows follow the target.
    saved = {"<1>", "'x'"};
    // Two saved specs meet three target columns. Rows 1 and 2 keep theirs, and row 3 falls back to
    // the spec of its own number, <3>, although the source has only two fields.
    EXPECT_EQ(rebuild_mapping(map_, tab_, src, saved, 2, false), 3);
    EXPECT_EQ(map_.cell(2, map_col::spec), "'x'");
    EXPECT_EQ(map_.cell(3, map_col::spec), "<3>");
    EXPECT_EQ(map_.cell(1, map_col::field), "k");
    EXPECT_EQ(map_.cell(1, map_col::sample), "1");
    // Field 2 holds abc, so the function turns the sample into ABC. The field name shows only for
    // a plain reference such as <1>, and is blank here.
    map_.set_cell(2, map_col::spec, "<2:ucase>");
    evaluate_sample(map_, src, 2);
    EXPECT_EQ(map_.cell(2, map_col::field), "");
    EXPECT_EQ(map_.cell(2, map_col::sample), "ABC");

    // Excluding name must drop its mapping row too: the specs of rows 1 and 3 are gathered, each
    // closed by a caret, and the classes close up to N, N after the filler.
    tab_.set_cell(2, tgt_col::include, "0");
    gathered_columns cols;
    // Gathering writes into the options it is given, so a copy is used.
    load_options o = opts_;
    EXPECT_EQ(gather_mapping(tab_, map_, 1, true, cols, o), "");
    EXPECT_EQ(o.tabcols, "id,price");
    EXPECT_EQ(o.tabcols_lens.back(), ',');
    EXPECT_EQ(o.loadcols, "<1>^<3>^");
    EXPECT_EQ(cols.classes, (std::vector<std::string>{"", "N", "N"}));

    // With its mapping row gone, price is included but has no spec. That is an error when the
    // fourth argument is true and is let through when it is false.
    delete_mapping_row(map_, 3);
    EXPECT_EQ(gather_mapping(tab_, map_, 1, true, cols, o),
              "Column price does not have a Load Spec (see the Mapping tab)");
    EXPECT_EQ(gather_mapping(tab_, map_, 1, false, cols, o), "");
    for (std::int32_t r = 1; r <= 3; ++r) tab_.set_cell(r, tgt_col::include, "0");
    EXPECT_EQ(gather_mapping(tab_, map_, 1, true, cols, o),
              "There are no selected columns in your Target Table (see the Mapping tab)");
}

TEST_F(loader_engine, insert_delete_and_default_extra_rows) {
    ASSERT_EQ(fill_target_grid(tab_, 1, "tgt", nullptr), "");
    load_source_cols src;
    std::vector<std::string> saved;
    rebuild_mapping(map_, tab_, src, saved, 1, true);
    ASSERT_EQ(map_.row_count(), 1);
    // The new blank row takes position 1, which is also the value returned, and the old <1> moves
    // down to row 2.
    EXPECT_EQ(insert_mapping_row(map_, 1), 1);
    EXPECT_EQ(map_.cell(1, map_col::spec), "");
    EXPECT_EQ(map_.cell(2, map_col::spec), "<1>");
    EXPECT_FALSE(delete_mapping_row(map_, 0));
    EXPECT_TRUE(delete_mapping_row(map_, 1));
    // One row is left for three target columns. The existing spec stays, and the missing rows get
    // a default by class: empty for the character column name, 0 for the numeric price.
    default_extra(map_, tab_, 1);
    ASSERT_EQ(map_.row_count(), 3);
    EXPECT_EQ(map_.cell(1, map_col::spec), "<1>");
    EXPECT_EQ(map_.cell(2, map_col::spec), "");
    EXPECT_EQ(map_.cell(3, map_col::spec), "0");
}

TEST_F(loader_engine, a_preview_maps_rows_marks_bad_values_and_changes_nothing) {
    file_load("id,name,price\r\n1,ok,2.5\r\n2,far too long,x\r\n", true);
    opts_.tabcols = "id,name,price";
    opts_.loadcols = "<1>^<2>^<3>^";
    grid_model preview;
    load_call call;
    call.preview = true;
    call.preview_grid = &preview;
    // These vectors also count from 1, matching the order of tabcols.
    call.col_classes = {"", "N", "C", "N"};
    call.col_lens = {0, 10, 5, 8};
    call.col_types = {"", "integer", "varchar(5)", "numeric(8,2)"};
    EXPECT_EQ(load_data(opts_, call), "");
    EXPECT_TRUE(call.setup_done);
    ASSERT_EQ(preview.row_count(), 2);
    EXPECT_EQ(preview.column(2).caption, "name");
    // Twelve characters against a length of 5: the cell is marked but shows the whole value, not a
    // cut one. In column 3 the mark comes from x not being a number.
    EXPECT_EQ(preview.cell(2, 2), "far too long");
    EXPECT_EQ(preview.cell_style(1, 2), "");
    EXPECT_EQ(preview.cell_style(2, 2), "badval");
    EXPECT_EQ(preview.cell_style(2, 3), "badval");
    EXPECT_EQ(select_rows("select count(*) from tgt")[0][0], "0");
    EXPECT_EQ(read_file_bytes(dir_.file("report.csv")), "");
    // A table still to be created has nothing to measure against.
    opts_.tabcreate = true;
    // The same call and grid are used again, so the marks of the first preview must not linger.
    EXPECT_EQ(load_data(opts_, call), "");
    EXPECT_EQ(preview.cell_style(2, 2), "");
}

// The options a load reads its source by are those of its start: the
// most fields a line may have (Maximum Query Columns) changed in Options
// while the rows go (here as the progress first shows) holds from the next
// load, and the line after the change is read as the others were.
TEST_F(loader_engine, a_change_in_options_while_a_load_runs_holds_from_the_next_load) {
    std::string text;
    for (int k = 1; k < 40; ++k) text += std::to_string(k) + ",n,1\r\n";
    text += "40,n,1,x,y\r\n";
    file_load(text, false);
    // The load reports its progress through this object, which gives the case a point in the
    // middle of the run at which to change the global setting.
    class changing_options : public status_text {
      public:
        void set_text(const std::string& t) override {
            last_ = t;
            if (t.find("rows read so far") != std::string::npos) cache_size = 4;
        }
        std::string text() const override { return last_; }

      private:
        std::string last_;
    } status;
    // Puts the global back when the case ends, since set_text leaves it at 4.
    const test::scoped_change<int> columns(cache_size, 0);
    const load_result r = run_load(opts_, &status, {}, {}, {});
    EXPECT_EQ(r.message.rfind("Load completed. Rows read=40. ", 0), 0U) << r.message;
    // Proves that the change really happened during the run; otherwise the row count would show
    // nothing.
    EXPECT_EQ(cache_size, 4);
    EXPECT_EQ(select_rows("select count(*) from tgt")[0][0], "40");
}

TEST_F(loader_engine, identity_insert_is_sent_only_where_the_dbms_has_it_and_stops_when_refused) {
    file_load("1,ab,2.5\r\n2,cd,3\r\n", false);
    opts_.ident = true;
    opts_.commitrows = 10;
    const std::string own_code = conns[1].dbms_type;
    struct one_case {
        std::string dbms, message, rows;
        bool setup_done, sent;
    };
    // SQLite knows no identity insert: under a SQL Server code the
    // statement is refused, the run stops before any row and still tries
    // to switch it off again.
    const std::vector<one_case> cases = {
        {"M", "Unable to set identity insert on for table tgt\r\n", "0", false, true},
        {own_code, "", "2", true, false},
    };
    debug_file = dir_.file("trace.txt");
    for (const one_case& c : cases) {
        // Clears the rows of the case before, while the connection still has its own code.
        run("delete from tgt");
        // The trace is emptied so that the searches below see only the statements of this case.
        write_file_bytes(debug_file, "");
        // The borrowed code and the tracing surround the load alone. Both are undone before the
        // checks, so the count below runs under the connection's own code and stays out of the
        // trace.
        conns[1].dbms_type = c.dbms;
        debug_on = true;
        // A fresh call for each case, so that setup_done cannot carry over from the one before.
        load_call call;
        const std::string message = load_data(opts_, call);
        debug_on = false;
        conns[1].dbms_type = own_code;
        EXPECT_EQ(message.rfind(c.message, 0), 0U) << c.dbms << ": " << message;
        EXPECT_EQ(call.setup_done, c.setup_done) << c.dbms;
        EXPECT_EQ(select_rows("select count(*) from tgt")[0][0], c.rows) << c.dbms;
        const std::string trace = read_file_bytes(debug_file);
        EXPECT_EQ(trace.find("set identity_insert tgt on") != std::string::npos, c.sent) << c.dbms;
        EXPECT_EQ(trace.find("set identity_insert tgt off") != std::string::npos, c.sent) << c.dbms;
        if (c.sent) {
            EXPECT_NE(read_file_bytes(opts_.reportfile).find(c.message), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace vyx::test
