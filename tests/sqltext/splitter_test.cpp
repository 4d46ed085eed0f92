// The statement splitter and the comment stripper of admin scripts.
#include <string>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/options.h"
#include "core/script_stream.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "sqltext/stmt_splitter.h"
#include "sqltext_fixture.h"

namespace vyx::test {
namespace {

// Cuts scripts into statements by calling get_next_sql_stmt on a stmt_cursor until more() is
// false, and compares the results with expected ones. The cursor carries settings and state from
// call to call: its input is a text, an editor's lines or a stream, and its flags and line numbers
// must be read right after a call, before the next one changes them. split_raw keeps every result
// and split drops the blank ones; tests that need further settings fill a cursor by hand. The last
// test demands the same results, call by call, from a stream as from the whole text.
struct piece {
    std::string text;
    int first_line = 0;
    bool directive = false;
    bool operator==(const piece&) const = default;
};

// Stands in the namespace of piece so that GoogleTest finds it by argument-dependent lookup and
// prints a readable value when a comparison fails.
std::ostream& operator<<(std::ostream& os, const piece& p) {
    return os << "{\"" << p.text << "\", line " << p.first_line
              << (p.directive ? ", directive}" : "}");
}

// Every call's result, as the run window collects them.
std::vector<piece> split_raw(const std::string& text, int dbnum = 0, bool skip = false) {
    stmt_cursor c;
    c.text = text;
    c.dbnum = dbnum;
    c.skip_comments = skip;
    std::vector<piece> out;
    while (c.more()) {
        // The cursor is reused, so without this reset a call that sets no first line would report
        // the line of the statement before it.
        c.first_line = 0;
        std::string s = get_next_sql_stmt(c);
        // Empty results are kept too, so tests can check how many calls a text takes: "go\ngo"
        // gives two empty pieces.
        out.push_back({s, c.first_line, c.is_directive});
    }
    return out;
}

// The non-empty statements, as the SQL window keeps them.
std::vector<std::string> split(const std::string& text, int dbnum = 0, bool skip = false) {
    std::vector<std::string> out;
    for (const piece& p : split_raw(text, dbnum, skip)) {
        // Only decides whether a piece is kept; the text itself is not trimmed here. White space
        // missing from an expected string was therefore cut by the splitter, as in "select 2
        // \t\n\n" giving "select 2".
        if (p.text.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(p.text);
    }
    return out;
}

using strings = std::vector<std::string>;

// Tests assign delim_go, delim_slash and sql_delim without putting them back, so they count on the
// fixture to give each test its defaults again.
class splitter_test : public sqltext_test {};

// Serves a fixed list of lines in place of an editor. The strings are handed out exactly as given,
// so a test chooses whether its lines carry their line ends.
class fixed_lines : public line_source {
  public:
    explicit fixed_lines(strings lines) : lines_(std::move(lines)) {}
    int line_count() const override { return static_cast<int>(lines_.size()); }
    // n counts from 0 and is not checked, so it must be below line_count().
    std::string line_text(int n) const override { return lines_[static_cast<std::size_t>(n)]; }

  private:
    strings lines_;
};

TEST_F(splitter_test, delimiter_cases) {
    struct row {
        const char* name;
        std::string text;
        strings expected;
    };
    // In the row where a CR alone ends a line, the text between the first and second ";" is only
    // two CRs. That statement is blank and split drops it, so two results are expected, not three.
    // The line feed before the last ";" is cut from "select 3".
    const row rows[] = {
        {"two statements on one line", "select 1; select 2;", {"select 1", "select 2"}},
        {"delimiter in a literal",
         "select 'a;b' from t;select 2",
         {"select 'a;b' from t", "select 2"}},
        {"delimiter in a quoted identifier", "select \"x;y\" from t;", {"select \"x;y\" from t"}},
        {"block comment over several lines",
         "select /* a;\nb; */ 1;\nselect 2;",
         {"select /* a;\nb; */ 1", "select 2"}},
        {"literal over several lines",
         "insert into t values ('a;\nb');\nselect 2",
         {"insert into t values ('a;\nb')", "select 2"}},
        {"comment holding the delimiter stays",
         "select 1 -- x;\nfrom t;",
         {"select 1 -- x;\nfrom t"}},
        {"last statement without delimiter, white space cut",
         "select 1;\nselect 2  \t\n\n",
         {"select 1", "select 2"}},
        {"a CR LF line end becomes a line feed", "select 1\r\nfrom t;\r\n", {"select 1\nfrom t"}},
        {"a CR alone ends a line",
         "select 1\rfrom t;\r\r;select 3\n;\r",
         {"select 1\nfrom t", "select 3"}},
        {"blank lines inside a statement stay", "\n\nselect 1\n\nfrom t;", {"select 1\n\nfrom t"}},
        // After the first word, past the literals, names and comments of
        // the rest of the line.
        {"literal and name after the first word",
         "insert into t values (1, 'a;b', \"c;d\") ;insert into t values (2)",
         {"insert into t values (1, 'a;b', \"c;d\")", "insert into t values (2)"}},
        {"minus and slash are no comment",
         "select 1 - 2 / 3;select 4",
         {"select 1 - 2 / 3", "select 4"}},
        {"comments after the first word",
         "update t set a = 1 /* ; */ -- ;\n, b = 2;delete from t",
         {"update t set a = 1 /* ; */ -- ;\n, b = 2", "delete from t"}},
        // A line that holds one whole statement, with what may stand around it.
        {"lines that are each a statement",
         "  insert into t values (1, 'a')  ;  \nx;\ninsert into t values (2);\nselect 3 ;",
         {"insert into t values (1, 'a')", "x", "insert into t values (2)", "select 3"}},
        {"a statement ending on the line after its first",
         "insert into t\nvalues (1);\nselect 2;",
         {"insert into t\nvalues (1)", "select 2"}},
    };
    // The row's name goes into the failure message, and EXPECT_EQ lets the remaining rows run
    // after a failure.
    for (const row& r : rows) EXPECT_EQ(split(r.text), r.expected) << r.name;
}

// Between quotes the line ends are data: they reach the statement as the
// text holds them, and so do blanks at the end of a line there.
TEST_F(splitter_test, line_ends_inside_quotes_stay_as_the_text_holds_them) {
    struct row {
        const char* name;
        std::string text;
        strings expected;
    };
    // The first row shows both treatments in one statement: the CR LF between the quotes stays two
    // characters, while the one after the closing quote becomes a single line feed. The block
    // comment row shows that quotes make the difference, not merely being inside a token: there
    // the CR LF is shortened too.
    const row rows[] = {
        {"CR LF in a literal",
         "select 1;\r\nselect 'a\r\nb'\r\nfrom t;\r\n",
         {"select 1", "select 'a\r\nb'\nfrom t"}},
        {"CR alone and LF in one literal", "select 'a\rb\nc'\r;", {"select 'a\rb\nc'"}},
        {"empty CR LF lines in a literal", "select 'a\r\n\r\nb';", {"select 'a\r\n\r\nb'"}},
        {"blanks before the line end of a literal opened after a delimiter",
         "select 1; select 'a  \r\nb';",
         {"select 1", "select 'a  \r\nb'"}},
        {"quoted name over two lines", "select 1 as \"a\r\nb\";", {"select 1 as \"a\r\nb\""}},
        {"block comment over two lines is no data",
         "select /* a\r\nb */ 1;",
         {"select /* a\nb */ 1"}},
    };
    for (const row& r : rows) EXPECT_EQ(split(r.text), r.expected) << r.name;
    // These lines bring their own CR LF, so the literal has to keep the line end that the editor's
    // line holds rather than get a plain line feed as the joint between two lines.
    fixed_lines editor({"select 'a\r\n", "b';\r\n"});
    stmt_cursor c;
    c.editor = &editor;
    EXPECT_EQ(get_next_sql_stmt(c), "select 'a\r\nb'");
}

// Each DBMS's own literal and comment forms: PostgreSQL's E'...' with
// backslash escapes, MySQL's "#" comments (which may hold a quote).
TEST_F(splitter_test, literal_and_comment_forms_of_each_dbms) {
    struct row {
        const char* name;
        int dbnum;
        std::string text;
        strings expected;
    };
    const row rows[] = {
        {"escape string on PostgreSQL",
         pg,
         "select E'esc \\' ?;', e'\\\\';\nselect 2;",
         {"select E'esc \\' ?;', e'\\\\'", "select 2"}},
        {"escape string over two lines",
         pg,
         "select E'a\\'\nb;';select 2;",
         {"select E'a\\'\nb;'", "select 2"}},
        {"no escape string elsewhere",
         mssql,
         "select E'a\\';select 2;",
         {"select E'a\\'", "select 2"}},
        {"a word ending in E is no escape string",
         pg,
         "select somE'a\\';select 2;",
         {"select somE'a\\'", "select 2"}},
        {"hash comment holding a quote on MySQL",
         mysql,
         "select 1 # it's;\nfrom t;#x'\nselect 2;",
         {"select 1 # it's;\nfrom t", "#x'\nselect 2"}},
        {"hash right after a word on MySQL",
         mysql,
         "select a#';\n;select 2;",
         {"select a#';", "select 2"}},
        {"hash is no comment elsewhere",
         pg,
         "select 1 # 2;select 3;",
         {"select 1 # 2", "select 3"}},
        {"hash after blanks on MySQL",
         mysql,
         "insert into t values (1) # a;b\n;select 2;",
         {"insert into t values (1) # a;b", "select 2"}},
        {"bracketed name holding the delimiter",
         mssql,
         "insert into [a;b] values (1);select 2",
         {"insert into [a;b] values (1)", "select 2"}},
    };
    // Comments are kept in these rows, so a "#" comment stays in the expected text; its quote must
    // not open a literal and its ";" must not end the statement.
    for (const row& r : rows) EXPECT_EQ(split(r.text, r.dbnum), r.expected) << r.name;
    // With comments skipped the "#" comment goes as a "--" comment goes.
    EXPECT_EQ(split("# it's\nselect 1 # x'\n;", mysql, true), strings{"select 1"});
}

// Under the mariadb client's DELIMITER a chunk may hold several statements:
// each ";" outside a routine's BEGIN ... END ends one.
TEST_F(splitter_test, a_mariadb_delimiter_chunk_yields_each_statement) {
    struct row {
        const char* name;
        int dbnum;
        std::string text;
        strings expected;
    };
    // Holds an END for each construct that could be mistaken for the end of the body: a handler's
    // own block, IF, LOOP, a CASE statement, a CASE expression inside it and an empty ELSE block.
    // Only the last END closes the routine. It has no ";" after it, so the same string serves as
    // input and as expected result.
    const std::string procedure =
        "CREATE DEFINER=`root`@`%` PROCEDURE p () SQL SECURITY INVOKER\nBEGIN\n"
        "  DECLARE x INT DEFAULT 1;\n"
        "  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN SET x = 0; END;\n"
        "  IF x THEN SELECT 1; END IF;\n"
        "  lbl: LOOP LEAVE lbl; END LOOP lbl;\n"
        "  CASE x WHEN 1 THEN SELECT CASE WHEN x THEN 'a;' END; ELSE BEGIN END; END CASE;\n"
        "END";
    // BEGIN has two meanings in the fourth row. BEGIN NOT ATOMIC opens a block that keeps its
    // inner ";" up to END, while the later "BEGIN;" is a statement of its own and must not swallow
    // "select 3". The last row runs a chunk under pg, where "$$" alone ends a statement and the
    // ";" inside stays.
    const row rows[] = {
        {"drop and create",
         mysql,
         "DROP PROCEDURE IF EXISTS p; " + procedure + "$$\nselect 9$$",
         {"DROP PROCEDURE IF EXISTS p", procedure, "select 9"}},
        {"trigger then insert",
         mysql,
         "CREATE TRIGGER t BEFORE INSERT ON c FOR EACH ROW BEGIN SET NEW.a = 1; END;\n"
         "INSERT INTO c VALUES (1)$$",
         {"CREATE TRIGGER t BEFORE INSERT ON c FOR EACH ROW BEGIN SET NEW.a = 1; END",
          "INSERT INTO c VALUES (1)"}},
        {"trigger body without a block",
         mysql,
         "CREATE TRIGGER t BEFORE INSERT ON c FOR EACH ROW SET NEW.a = 1; select 2$$",
         {"CREATE TRIGGER t BEFORE INSERT ON c FOR EACH ROW SET NEW.a = 1", "select 2"}},
        {"anonymous block, then a transaction",
         mysql,
         "BEGIN NOT ATOMIC SELECT 1; SELECT 2; END; BEGIN; select 3$$",
         {"BEGIN NOT ATOMIC SELECT 1; SELECT 2; END", "BEGIN", "select 3"}},
        {"plain statements", mysql, "select 1; select ';'$$", {"select 1", "select ';'"}},
        {"elsewhere the chunk stays whole", pg, "select 1; select 2$$", {"select 1; select 2"}},
    };
    for (const row& r : rows) {
        stmt_cursor c;
        c.text = r.text;
        c.dbnum = r.dbnum;
        // split has no parameter for a script's own delimiter, so this loop fills the cursor
        // itself.
        c.delimiter = "$$";
        strings got;
        while (c.more()) {
            std::string s = get_next_sql_stmt(c);
            if (!s.empty()) got.push_back(s);
        }
        EXPECT_EQ(got, r.expected) << r.name;
    }
}

// A routine whose body is a BEGIN ... END block of statements ends only at
// a ";" after "; END", as the sqlite3 shell reads it; other statements that
// mention BEGIN or END end at their ";".
TEST_F(splitter_test, routine_bodies_keep_their_semicolons) {
    struct row {
        const char* name;
        std::string text;
        strings expected;
    };
    // The END of the CASE expression follows 'b' and not a ";", so it must not end the trigger,
    // and neither may the ";" in the literal 'x;y'. Only the END after the last UPDATE's ";" does.
    const std::string trigger =
        "CREATE TRIGGER t AFTER INSERT ON c BEGIN\n"
        "  INSERT INTO o VALUES (CASE WHEN NEW.x > 1 THEN 'a' ELSE 'b' END);\n"
        "  UPDATE c SET n = 'x;y' WHERE id = NEW.id;\nEND";
    // The last two rows guard against seeing a routine where there is none: a table whose columns
    // are called function and begin still ends at its ";", and a plain "begin;" does not hold back
    // the statements up to "end;".
    const row rows[] = {
        {"sqlite_trigger", trigger + ";\nselect 1;", {trigger, "select 1"}},
        {"temporary_trigger",
         "create temp trigger t after delete on c begin delete from o; end;\nselect 2;",
         {"create temp trigger t after delete on c begin delete from o; end", "select 2"}},
        {"begin_atomic_function",
         "create function f(x int) returns int language sql begin atomic select x + 1; end;\n"
         "select 3;",
         {"create function f(x int) returns int language sql begin atomic select x + 1; end",
          "select 3"}},
        {"trigger_without_a_block",
         "create trigger t before insert on c for each row execute function f();\nselect 4;",
         {"create trigger t before insert on c for each row execute function f()", "select 4"}},
        {"table_with_words_of_a_routine",
         "create table t (function int, begin int);\nselect 5;",
         {"create table t (function int, begin int)", "select 5"}},
        {"transaction_begin_and_end",
         "begin;\ninsert into t values (1);\nend;",
         {"begin", "insert into t values (1)", "end"}},
    };
    for (const row& r : rows) EXPECT_EQ(split(r.text), r.expected) << r.name;
}

// With client lines on, DELIMITER and other client command lines come back
// alone and marked; a script's own delimiter may stand inside a word.
TEST_F(splitter_test, client_command_lines_and_a_scripts_own_delimiter) {
    stmt_cursor c;
    const std::string text =
        "/*M!999999\\- enable the sandbox mode */\n"
        "DELIMITER $$\n"
        "create procedure p() begin select 1; select 2; end$$\n"
        "delimiter ;;\n"
        "select 3;; select 4;;\n"
        "DELIMITER ;\n"
        "\\connect other\n"
        ".mode csv\n"
        "select 5;";
    c.text = text;
    // Without this setting the test could not expect lines such as "\connect other" and ".mode
    // csv", which have no delimiter, to come back as results of their own.
    c.client_lines = true;
    std::vector<std::pair<std::string, bool>> got;
    while (c.more()) {
        std::string s = get_next_sql_stmt(c);
        if (s.empty()) continue;
        // The caller plays the client here: it has to put the new delimiter into the cursor before
        // the next call. Position 10 skips the nine letters and one blank, so "DELIMITER $$" gives
        // "$$". The comparison ignores case because the script also writes "delimiter ;;". After
        // that line a single ";" would no longer do, and "select 3;; select 4;;" gives two
        // statements.
        if (c.is_client_command && iequals(s.substr(0, 9), "DELIMITER")) c.delimiter = s.substr(10);
        got.emplace_back(s, c.is_client_command);
    }
    const std::vector<std::pair<std::string, bool>> expected = {
        {"/*M!999999\\- enable the sandbox mode */", true},
        {"DELIMITER $$", true},
        {"create procedure p() begin select 1; select 2; end", false},
        {"delimiter ;;", true},
        {"select 3", false},
        {"select 4", false},
        {"DELIMITER ;", true},
        {"\\connect other", true},
        {".mode csv", true},
        {"select 5", false},
    };
    EXPECT_EQ(got, expected);
}

// The sqlite3 shell passes over a line that begins with "#" where a
// statement would begin; elsewhere, and on other DBMSs, the line is SQL.
TEST_F(splitter_test, hash_lines_are_client_lines_on_sqlite) {
    // Each "#" tests another place: at the start of a line before a statement, after leading
    // blanks, and after a ";" on the same line. The quote in "it's" would swallow the rest of the
    // script if it opened a literal.
    const std::string text = "# it's a note\ncreate table a (x);\n  # indented\nselect 1; # rest\n";
    for (int dbnum : {sqlite, mysql}) {
        stmt_cursor c;
        c.text = text;
        c.dbnum = dbnum;
        c.client_lines = true;
        // Shows the difference between the two systems: on MySQL the "#" parts are comments and
        // vanish, while on SQLite those that are not client lines remain as SQL text.
        c.skip_comments = true;
        std::vector<std::pair<std::string, bool>> got;
        while (c.more()) {
            // Trimmed on both sides because this test is about which parts are returned and how
            // they are marked, not about the blanks around them.
            std::string s = rtrim_white(ltrim_white(get_next_sql_stmt(c)));
            if (!s.empty()) got.emplace_back(s, c.is_client_command);
        }
        // On SQLite only the unindented line is a client line. "# indented" has blanks before it,
        // so it joins the statement that follows, and "# rest" comes after a ";" on the same line,
        // so it becomes a statement without the client mark.
        const std::vector<std::pair<std::string, bool>> expected =
            dbnum == sqlite
                ? std::vector<std::pair<std::string, bool>>{{"# it's a note", true},
                                                            {"create table a (x)", false},
                                                            {"# indented\nselect 1", false},
                                                            {"# rest", false}}
                : std::vector<std::pair<std::string, bool>>{{"create table a (x)", false},
                                                            {"select 1", false}};
        EXPECT_EQ(got, expected) << dbnum;
    }
}

TEST_F(splitter_test, skip_comments_drops_comment_lines_and_comments) {
    // The comment line at the start goes together with its line end, but from the second line only
    // the comment itself is taken. The blank before "--" therefore stays, which gives "select 1
    // \nfrom t".
    EXPECT_EQ(split("-- head;\nselect 1 -- x;\nfrom t;", 0, true), strings{"select 1 \nfrom t"});
    // With comments kept, the leading comment belongs to the statement after it, and its ";" ends
    // nothing.
    EXPECT_EQ(split("-- head;\nselect 1 -- x;\nfrom t;", 0, false),
              strings{"-- head;\nselect 1 -- x;\nfrom t"});
}

TEST_F(splitter_test, comment_lines_inside_a_literal_are_kept) {
    // The middle line looks like a comment line, but the quote opened on the line before is still
    // open, so dropping it would change the inserted data.
    EXPECT_EQ(split("insert into t values ('a\n-- not a comment\nb');", 0, true),
              strings{"insert into t values ('a\n-- not a comment\nb')"});
}

TEST_F(splitter_test, first_line_of_each_statement) {
    std::vector<piece> got = split_raw("\n\nselect 1;\n\nselect\n2;");
    // Stops the test before the indexing below could run past the end. It asks for at least two,
    // so blank results after the last ";" are allowed.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], (piece{"select 1", 3, false}));
    EXPECT_EQ(got[1], (piece{"select\n2", 5, false}));
}

TEST_F(splitter_test, lines_of_a_text_with_cr_line_ends_are_counted) {
    std::vector<piece> got = split_raw("\r\rselect 1;\r\r\nselect\r2;\r--vyx use,x\r");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (piece{"select 1", 3, false}));
    EXPECT_EQ(got[1], (piece{"select\n2", 5, false}));
    EXPECT_EQ(got[2], (piece{"--vyx use,x", 7, true}));
}

// A statement cut while something is still open says what and since when.
TEST_F(splitter_test, statement_cut_inside_a_literal_or_comment) {
    struct row {
        const char* name;
        std::string text;
        std::string stmt;  // the last non-empty statement returned
        sql_token open;
        int open_line;
    };
    const row rows[] = {
        {"nothing open", "select 1;\nselect 2", "select 2", sql_token::blank, 0},
        {"comment to the end", "select 1;\n/* note\nselect 2;\nselect 3;",
         "/* note\nselect 2;\nselect 3;", sql_token::block_comment, 2},
        {"closed comment, then a literal that runs on", "select /* a\nb */ 1,\n'x;\n",
         "select /* a\nb */ 1,\n'x;", sql_token::string_literal, 3},
        {"literal opened after one closed on the same line", "select 'a\nb', 'c\nd",
         "select 'a\nb', 'c\nd", sql_token::string_literal, 2},
        {"quoted name", "select \"a;\n", "select \"a;", sql_token::quoted_ident, 1},
    };
    for (const row& r : rows) {
        stmt_cursor c;
        c.text = r.text;
        std::string last;
        sql_token open = sql_token::blank;
        int open_line = 0;
        while (c.more()) {
            std::string s = get_next_sql_stmt(c);
            if (s.empty()) continue;
            last = s;
            // An open token once seen is never put back to blank, so the row that expects nothing
            // open checks all of its non-empty statements, not just the last.
            if (c.open_kind != sql_token::blank) {
                open = c.open_kind;
                open_line = c.open_line;
            }
        }
        EXPECT_EQ(last, r.stmt) << r.name;
        EXPECT_EQ(open, r.open) << r.name;
        EXPECT_EQ(open_line, r.open_line) << r.name;
    }
    // Before a directive line the statement is returned with its open comment.
    stmt_cursor c;
    // A directive line is recognised even inside an open block comment, so it cuts the statement
    // short instead of becoming part of the comment.
    const std::string text = "select 1 /* a\n--vyx use,x\n";
    c.text = text;
    EXPECT_EQ(get_next_sql_stmt(c), "select 1 /* a");
    EXPECT_EQ(c.open_kind, sql_token::block_comment);
    EXPECT_EQ(c.open_line, 1);
    EXPECT_EQ(get_next_sql_stmt(c), "--vyx use,x");
    // The open token belongs to the call that returned the cut statement; it must not still be
    // reported with the directive after it.
    EXPECT_EQ(c.open_kind, sql_token::blank);
}

TEST_F(splitter_test, directive_lines_come_back_alone) {
    // Neither the first statement nor the directive has a delimiter: the directive line ends the
    // statement before it and is itself complete at its line end.
    std::vector<piece> got = split_raw("select 1\n--vyx output,file=x\nselect 2");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (piece{"select 1", 1, false}));
    EXPECT_EQ(got[1], (piece{"--vyx output,file=x", 2, true}));
    EXPECT_EQ(got[2], (piece{"select 2", 3, false}));
    // With a leading blank the line is a comment of the statement, not a directive.
    std::vector<piece> blank = split_raw("select 1\n --vyx use,x\nselect 2;");
    ASSERT_EQ(blank.size(), 1u);
    // The blank makes the line an ordinary comment, so it neither splits the statement nor
    // disappears, since comments are kept here.
    EXPECT_EQ(blank[0], (piece{"select 1\n --vyx use,x\nselect 2", 1, false}));
}

TEST_F(splitter_test, go_lines) {
    delim_go = true;
    // With go lines on, ";" no longer separates, so the first two selects form one statement. Case
    // does not matter, and the rest of a line after the delimiter is not lost: "GO;x" ends "select
    // 3" and leaves ";x" to begin the next statement.
    EXPECT_EQ(split("select 1;\nselect 2\ngo\nselect 3\nGO;x\ngo\n"),
              (strings{"select 1;\nselect 2", "select 3", ";x"}));
    // A line that merely begins with the letters g and o is SQL, and so is a
    // "go" line inside a literal.
    EXPECT_EQ(split("select\ngoods_id\nfrom t\ngo\nselect 'a\ngo\nb'\ngo\n"),
              (strings{"select\ngoods_id\nfrom t", "select 'a\ngo\nb'"}));
    // Uses split_raw because split would hide the blank results. Each go line gives one empty
    // statement, and no third call follows for the end of the text.
    std::vector<piece> twice = split_raw("go\ngo");
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].text, "");
    EXPECT_EQ(twice[1].text, "");
}

TEST_F(splitter_test, slash_lines) {
    delim_slash = true;
    delim_go = true;  // the slash mode comes first
    EXPECT_EQ(split("begin\n  null;\nend;\n/\n/* note */ select 1 from dual\n/\n"),
              (strings{"begin\n  null;\nend;", "/* note */ select 1 from dual"}));
}

TEST_F(splitter_test, blank_delimiter_keeps_the_text_whole) {
    // A single blank switches splitting off altogether rather than cutting at each blank, and the
    // last ";" stays in the text as well.
    sql_delim = " ";
    EXPECT_EQ(split("select 1; select 2;"), strings{"select 1; select 2;"});
}

TEST_F(splitter_test, oracle_comment_lines) {
    const std::string text = "REM note;\n@setup;\nselect 1 from dual;";
    // On Oracle the REM and "@" lines are treated as comment lines and dropped whole, with their
    // ";". The same text with pg below turns them into two statements, though comments are skipped
    // there too.
    EXPECT_EQ(split(text, oracle, true), strings{"select 1 from dual"});
    EXPECT_EQ(split(text, pg, true), (strings{"REM note", "@setup", "select 1 from dual"}));
}

TEST_F(splitter_test, mysql_backslash_escapes) {
    // The text holds 'it\';x', where the backslash keeps the second quote from closing the
    // literal, so the ";" after it is data.
    EXPECT_EQ(split("insert into t values ('it\\';x');\nselect 1;", mysql),
              (strings{"insert into t values ('it\\';x')", "select 1"}));
    // An escaped backslash does not escape the closing quote.
    EXPECT_EQ(split("select 'C:\\\\';select 2;", mysql), (strings{"select 'C:\\\\'", "select 2"}));
}

TEST_F(splitter_test, dollar_quoted_body_is_not_split_on_postgresql) {
    // The second statement has "$$;" inside a body opened by $body$. Only the same tag may close
    // it, so neither that "$$" nor any ";" before the closing $body$ ends the statement.
    const std::string fn =
        "create function f() returns int as $$\nbegin\n  return 1;\nend;\n$$ language plpgsql;\n"
        "do $body$ begin perform 1; raise notice '$$;'; end $body$;\nselect 1;";
    EXPECT_EQ(split(fn, pg),
              (strings{"create function f() returns int as $$\nbegin\n  return 1;\nend;\n$$ "
                       "language plpgsql",
                       "do $body$ begin perform 1; raise notice '$$;'; end $body$", "select 1"}));
    // Elsewhere "$" is no quote.
    EXPECT_EQ(split("select $$a;b$$;", mssql), (strings{"select $$a", "b$$"}));
}

TEST_F(splitter_test, editor_selection) {
    fixed_lines editor({"xx select 1;", "select 'é'; yy", "select 3;"});
    stmt_cursor c;
    c.editor = &editor;
    c.line_no = 0;
    // Lines and columns of the selection count from 1: column 4 of "xx select 1;" is the "s" of
    // select. Counting from 0 would lose that letter.
    c.start_line = 1;
    c.start_col = 4;
    // The selection ends before "yy" on the second line, so neither that word nor the third line
    // may appear in the results. The two-byte "é" before the end column must come through whole.
    c.end_line = 2;
    c.end_col = 12;
    strings got;
    while (c.more()) {
        std::string s = get_next_sql_stmt(c);
        if (!s.empty()) got.push_back(s);
    }
    EXPECT_EQ(got, (strings{"select 1", "select 'é'"}));
}

// What one call of the splitter gives back and leaves in the cursor.
struct call_result {
    std::string text;
    // line_no is how far the cursor has read after the call, whereas first_line is where the
    // statement began; comparing both catches an input that gives the same text but miscounts its
    // lines.
    int first_line = 0, line_no = 0, open_line = 0;
    bool directive = false, client_command = false, kept = false;
    sql_token open_kind = sql_token::blank;
    bool operator==(const call_result&) const = default;
};

std::ostream& operator<<(std::ostream& os, const call_result& r) {
    return os << "{\"" << r.text << "\", first line " << r.first_line << ", line " << r.line_no
              << (r.directive ? ", directive" : "") << (r.client_command ? ", client" : "")
              << (r.kept ? ", kept" : "") << ", open " << static_cast<int>(r.open_kind) << " at "
              << r.open_line << "}";
}

// One script with the settings to split it under. The default values let a case name only what
// differs. C++ wants designated initialisers in the order of declaration, so moving a member here
// breaks the cases that name it.
struct split_case {
    const char* name;
    std::string bytes = "";  // the file as it lies on the disk
    int dbnum = 0;
    bool skip_comments = true;
    std::string delimiter = "";  // the script's own
    bool go = false, slash = false;
    bool keep_create = false;  // SQLite's CREATE statements kept as written
};

// Every call of a pass over the input the cursor is set up for.
std::vector<call_result> split_calls(stmt_cursor& c, const split_case& k) {
    // The caller has already attached the input, a text or a stream. Every setting is applied
    // here, so two passes over the same case can differ only in where the characters come from.
    c.dbnum = k.dbnum;
    c.skip_comments = k.skip_comments;
    c.delimiter = k.delimiter;
    c.client_lines = true;
    c.keep_create_text = k.keep_create;
    std::vector<call_result> out;
    while (c.more()) {
        c.first_line = 0;
        std::string s = get_next_sql_stmt(c);
        // Blank results are recorded as well, so two passes have to agree on the number of calls
        // and not just on the statements.
        out.push_back({s, c.first_line, c.line_no, c.open_line, c.is_directive, c.is_client_command,
                       c.kept_as_written, c.open_kind});
    }
    return out;
}

std::string utf16_file(const std::string& text) {
    // FF FE is the byte order mark of little-endian UTF-16.
    return "\xFF\xFE" + utf8_to_utf16le(text);
}

// A script read from its file as a stream gives the statements and line
// numbers that the whole file read at once gives, whatever falls on a
// refill of the buffer: a statement, a literal, a comment, a delimiter, a
// line end, a character of several bytes.
TEST_F(splitter_test, a_script_read_as_a_stream_splits_as_the_whole_file) {
    // Longer than each of the small buffer sizes below, so this one literal runs over several
    // refills.
    const std::string long_text(40, 'x');
    // The cases that end badly matter as much as the good ones: a single byte too many after
    // UTF-16 text, half of a surrogate pair, bytes that are not UTF-8, a mark with nothing after
    // it and an empty file must all be read alike in both ways.
    const split_case cases[] = {
        {.name = "statements over several lines",
         .bytes =
             "select 1,\n  2 from t;  select 3;\n\ninsert into t\nvalues ('" + long_text + "');\n"},
        {.name = "literals and names holding delimiters and line ends",
         .bytes = "insert into t values ('a;b\r\nc;\rd', \"x;\ny\");\nselect 'it''s;';\n"},
        {.name = "comments kept",
         .bytes = "-- lead;\nselect /* a;\nb; */ 1; -- tail;\nselect 2 -- x\n;\n",
         .skip_comments = false},
        {.name = "comments dropped",
         .bytes = "-- lead;\nselect /* a;\nb; */ 1; -- tail;\nselect 2 -- x\n;\n"},
        {.name = "CR LF, CR and LF line ends", .bytes = "select 1\r\n;\rselect\r\n2;\n\r\n\r"},
        {.name = "directives and client lines",
         .bytes = "select 1;\n--vyx output,file=x\n\\set x 1\nselect 2;\n--vyx closexl"},
        {.name = "go lines", .bytes = "select 1\ngo\nselect 'a\ngo\nb'\nGO\nselect 3", .go = true},
        {.name = "slash lines",
         .bytes = "begin\n null;\nend;\n/\nselect 1 from dual\n/\n",
         .dbnum = oracle,
         .slash = true},
        {.name = "a script's own delimiter",
         .bytes = "create procedure p() begin select 1; end$$\nselect 2$$ select 3",
         .dbnum = mysql,
         .delimiter = "$$"},
        {.name = "dollar quotes",
         .bytes = "create function f() returns int as $$ select 1; $$ language sql;\nselect 2;",
         .dbnum = pg},
        {.name = "a CREATE kept as written",
         .bytes = "create table t (a int) -- c\n  ;\nselect 1;",
         .dbnum = sqlite,
         .keep_create = true},
        {.name = "a literal open at the end", .bytes = "select 1;\nselect 'abc;\n\n"},
        {.name = "a comment open before a directive",
         .bytes = "select 1;\n/* note\n--vyx closexl\nselect 2;"},
        {.name = "UTF-8 with its mark",
         .bytes = "\xEF\xBB\xBFselect '\xC3\xA9\xE2\x82\xAC';\nselect 2;"},
        {.name = "bytes that are not UTF-8",
         .bytes = "insert into t values ('\xE9\xFF\xC3');\nselect 2;"},
        {.name = "UTF-16LE with its mark",
         .bytes = utf16_file("select '\xE2\x82\xAC\xF0\x9D\x84\x9E;';\r\nselect 2;\n") + "\x41"},
        {.name = "UTF-16LE ending in half a pair", .bytes = utf16_file("select 1;\n") + "\x3D\xD8"},
        {.name = "a UTF-8 mark alone", .bytes = "\xEF\xBB\xBF"},
        {.name = "no line end at the end", .bytes = "select 1"},
        {.name = "a line end alone", .bytes = "\n"},
        {.name = "empty", .bytes = ""},
    };
    // The smallest sizes let a refill fall inside a CR LF pair, a "$$", a byte order mark or a
    // character of several bytes; the larger ones move the boundary to other places in the same
    // script.
    const std::size_t sizes[] = {1, 2, 3, 4, 5, 7, 16, script_buffer_size};
    temp_dir dir;
    for (const split_case& k : cases) {
        // Both modes are assigned for each case, also when false; otherwise the go case would
        // change how the cases after it are split.
        delim_go = k.go;
        delim_slash = k.slash;
        stmt_cursor whole;
        const std::string text = script_text_of(k.bytes);
        whole.text = text;
        // The expected values come from the splitter itself, so this test proves only that both
        // ways of reading agree. That the statements are right is for the tests above to show.
        const std::vector<call_result> expected = split_calls(whole, k);
        const std::string path = dir.file("script.sql");
        write_file_bytes(path, k.bytes);
        for (const std::size_t size : sizes) {
            // Names the case and the buffer size in each failure below, since the assertions
            // themselves do not mention them.
            SCOPED_TRACE(std::string(k.name) + ", buffer of " + std::to_string(size));
            script_stream stream(size);
            ASSERT_EQ(stream.open(path), "");
            // This holds for the UTF-16 files too, although their plain letters contain zero bytes
            // on the disk, so the check cannot be about raw bytes.
            EXPECT_FALSE(stream.holds_nul());
            stmt_cursor streamed;
            // The cursor is given the address of the stream, which is declared first and so
            // outlives it.
            streamed.stream = &stream;
            EXPECT_EQ(split_calls(streamed, k), expected);
            // Asked after the pass, when the reads made while splitting are done as well.
            EXPECT_EQ(stream.error(), "");
        }
    }
}

}  // namespace
}  // namespace vyx::test
