// The texts of a load that need no database: literals, statements, the
// outcome line, the type scan's classes and the splitting of file records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/load_text.h"
#include "support/test_env.h"

namespace vyx {
namespace {

struct literal_case {
    std::string value;
    bool is_null;
    int type_code;
    std::string literal;
};

// A source value is data: bare only when it is a valid number of its type,
// a date only in date form, anything else quoted with its quotes doubled.
TEST(load_text, literal_values_never_reach_sql_unchecked) {
    const literal_case cases[] = {
        {"7", false, 4, "7"},
        {"7; drop table t", false, 4, "'7; drop table t'"},
        {"2.5", false, 3, "2.5"},
        {"it's", false, 12, "'it''s'"},
        {"2024-01-31", false, 91, "'2024-01-31'"},
        {"now()", false, 91, "'now()'"},
        {"current_date", false, 93, "'current_date'"},
        {"(blank)", false, 12, "'(blank)'"},
        {"anything", true, 4, "Null"},
    };
    for (const literal_case& c : cases)
        EXPECT_EQ(load_literal(0, c.value, c.is_null, c.type_code, false), c.literal) << c.value;
}

TEST(load_text, statements_and_their_parameter_order) {
    std::vector<std::string> types = {"", "int", "varchar(5)", "date"};
    EXPECT_EQ(load_gen_insert_sql(0, "T", "A,B,C", 3, types, 1, false),
              "insert into T (A,B,C) values(?,?,?)");
    EXPECT_EQ(load_gen_insert_sql(0, "T", "A,B", 2, types, 3, false),
              "insert into T (A,B) values(?,?),(?,?),(?,?)");
    EXPECT_EQ(load_gen_insert_sql(0, "T", "A", 1, types, 0, false), "insert into T (A) values(");
    std::vector<int> order;
    EXPECT_EQ(load_gen_upd_sql(0, "T", {"", "A", "B", "C"}, {2}, types, order, false),
              "update T set A=?, C=? where B=?");
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    // Every column a key: nothing to set, no statement.
    EXPECT_EQ(load_gen_upd_sql(0, "T", {"", "A"}, {1}, types, order, false), "");
    EXPECT_EQ(load_gen_upd_sql(0, "T", {"", "A"}, {}, types, order, false), "");
}

TEST(load_text, outcome_line_by_phase) {
    EXPECT_EQ(load_counts_text(true, false, 120, 0, 2, 0, 0, 3),
              "Loaded OK=120. Dups rejected=2. Other error=0. Blank lines ignored=3");
    EXPECT_EQ(load_counts_text(false, true, 0, 5, 0, 0, 1, 0),
              "Updated OK=5. Rows not found=1. Other error=0");
    EXPECT_EQ(load_counts_text(true, true, 4, 5, 9, 1, 9, 0),
              "Loaded OK=4. Updated OK=5. Other error=1");
}

TEST(load_text, scanned_classes_become_types) {
    struct scan_case {
        std::string value, cls;
        int width, scale;
    };
    const scan_case cases[] = {{"12", "N", 2, 0},
                               {"100.5", "N", 3, 1},
                               {"abc  ", "C", 3, 0},
                               {"2024-01-31", "D", 10, 0},
                               {"2024-01-31 10:00", "S", 16, 0},
                               {"  ", "", 0, 0},
                               {"(null)", "", 0, 0},
                               {"6.02E23", "F", 3, 0},
                               {"-1.0e-300", "F", 1, 0}};
    for (const scan_case& c : cases) {
        std::string v = c.value, cls;
        int width = 0, scale = 0;
        classify_value(v, cls, width, scale);
        EXPECT_EQ(cls, c.cls) << c.value;
        EXPECT_EQ(width, c.width) << c.value;
        EXPECT_EQ(scale, c.scale) << c.value;
    }
    EXPECT_EQ(file_col_type("O", "C", 12, 0), "VARCHAR2(12)");
    EXPECT_EQ(file_col_type("O", "N", 4, 0), "INTEGER");
    EXPECT_EQ(file_col_type("Y", "N", 3, 2), "DECIMAL(5,2)");
    EXPECT_EQ(file_col_type("M", "N", 6, 0), "DECIMAL");
    EXPECT_EQ(file_col_type("D", "S", 19, 0), "TIMESTAMP");
    // PostgreSQL has neither DOUBLE nor DATETIME.
    EXPECT_EQ(file_col_type("P", "N", 8, 0), "BIGINT");
    EXPECT_EQ(file_col_type("P", "D", 10, 0), "DATE");
    EXPECT_EQ(file_col_type("P", "S", 19, 0), "TIMESTAMP");
    // Numbers with an exponent take a double, unless plain numbers beside
    // them have more digits than it keeps.
    EXPECT_EQ(file_col_type("P", "F", 1, 0), "DOUBLE PRECISION");
    EXPECT_EQ(file_col_type("Y", "F", 3, 2), "DOUBLE");
    EXPECT_EQ(file_col_type("?", "F", 15, 0), "REAL");
    EXPECT_EQ(file_col_type("P", "F", 12, 6), "NUMERIC");
    EXPECT_EQ(file_col_type("?", "F", 20, 0), "TEXT");
}

TEST(load_text, records_split_into_values_and_back_into_csv) {
    delimited_format f;
    f.nullifblank = true;
    std::vector<std::string> v;
    value_flags nulls;
    split_delimited("1,\"x,y\",\"say \"\"hi\"\"\",", f, v, nulls);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[2], "x,y");
    EXPECT_EQ(v[3], "say \"hi\"");
    EXPECT_TRUE(nulls[4]);
    EXPECT_EQ(csv_row_text(v, nulls), "\"1\",\"x,y\",\"say \"\"hi\"\"\",");
    f.delim = "\t";
    split_delimited("a\tb,c", f, v, nulls);
    EXPECT_EQ(v, (std::vector<std::string>{"", "a", "b,c"}));
}

// A table's rows as the lines of the duplicate and error files, one buffer
// kept from row to row: a shorter row after a longer one leaves nothing of
// it, a quote is doubled wherever it stands, a NULL is an empty field and an
// empty text two quotes.
TEST(load_text, rows_written_into_one_buffer_as_csv_lines) {
    struct row_case {
        std::vector<std::string> values;
        value_flags nulls;
        const char* line;
    };
    const std::vector<row_case> cases = {
        {{"", "a long first value", "\"quoted\"", "x"},
         {0, 0, 0, 0},
         "\"a long first value\",\"\"\"quoted\"\"\",\"x\""},
        {{"", "", "1"}, {0, 1, 0}, ",\"1\""},
        {{"", ""}, {0, 0}, "\"\""},
        {{"", "\"\"", "a\"b", ""}, {0, 0, 0, 1}, "\"\"\"\"\"\",\"a\"\"b\","},
        {{""}, {0}, ""},
    };
    std::string line;
    for (const row_case& c : cases) {
        csv_row_text_into(line, c.values, c.nulls);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(csv_row_text(c.values, c.nulls), c.line);
    }
}

struct file_case {
    const char* delim;
    const char* sdelim;
    const char* line_end;
};

// A file's records are cut alike whether the reader finds a line's end at
// once (a line without the string delimiter) or byte by byte (a quoted value
// holding the delimiter, a doubled quote or a line end): with each line
// end, a delimiter of two bytes, no string delimiter, lines across the
// pieces of 1 MB the file is read in, and a last line without its end. Each
// record's text (for the error files) is its line.
TEST(load_text, file_records_alike_across_pieces_and_line_ends) {
    const file_case cases[] = {{",", "\"", "\n"},
                               {",", "\"", "\r\n"},
                               {",", "\"", "\r"},
                               {"||", "\"", "\r\n"},
                               {"\t", "", "\n"}};
    for (const file_case& c : cases) {
        SCOPED_TRACE(std::string("delimiter ") + c.delim + ", line end " +
                     (c.line_end[0] == '\r' ? (c.line_end[1] ? "CR LF" : "CR") : "LF"));
        const std::string d = c.delim, q = c.sdelim, end = c.line_end;
        std::string text;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> lines;
        for (int k = 0; text.size() < (std::size_t{5} << 19); ++k) {
            std::vector<std::string> row = {
                std::to_string(k), "name " + std::string(static_cast<size_t>(k % 90), 'x')};
            std::string line = row[0] + d + row[1] + d;
            if (!q.empty() && k % 7 == 3) {
                row.push_back("a" + d + "b" + q + end + "c");
                line += q + "a" + d + "b" + q + q + end + "c" + q;
            } else {
                row.push_back("plain " + std::to_string(k % 10));
                line += row.back();
            }
            text += line + end;
            rows.push_back(row);
            lines.push_back(line);
        }
        text += "last" + d + d + "y";
        rows.push_back({"last", "", "y"});
        lines.push_back("last" + d + d + "y");
        test::temp_dir dir;
        test::write_file_bytes(dir.file("in.txt"), text);
        load_options o;
        o.source = "F";
        o.filename = dir.file("in.txt");
        o.delim = c.delim;
        o.sdelim = c.sdelim;
        o.nullifblank = false;
        std::string err;
        bool fatal = false;
        const std::unique_ptr<load_source> src = open_load_source(
            o, 0, o.target_dbnum, 0, 0, nullptr, {}, user_source_options(), err, fatal);
        ASSERT_TRUE(src) << err;
        std::size_t n = 0;
        for (; src->next(err) == read_status::row; ++n) {
            ASSERT_LT(n, rows.size());
            ASSERT_EQ(src->bad, "") << "record " << n;
            ASSERT_EQ(std::vector<std::string>(src->values.begin() + 1, src->values.end()), rows[n])
                << "record " << n;
            ASSERT_EQ(src->raw, lines[n]) << "record " << n;
        }
        EXPECT_EQ(err, "");
        EXPECT_EQ(n, rows.size());
    }
}

}  // namespace
}  // namespace vyx
