#pragma once
// The statement splitter: takes one statement at a time from a script or an
// editor's text. A statement ends at the statement delimiter in SQL text
// proper (not in a literal, a quoted identifier, a dollar-quoted body on
// PostgreSQL or a comment), at a line of its own that is a delimiter ("/" or
// "go" when those modes are on), before a "--vyx" directive line, or at the
// end of the input. A directive line comes back alone, marked as one.
//
// A text's lines end at CR LF, LF or a CR alone; the lines of a statement
// are joined with a line feed, except where a line ends inside a literal or
// a quoted identifier: there the line end stays as the text holds it, since
// the bytes between quotes are data.
//
// Under a script's own delimiter (the mariadb client's DELIMITER) on MySQL,
// a ";" in SQL text proper outside a BEGIN ... END body also ends a
// statement: the client sends such a chunk whole and the server runs each of
// its statements, while the driver takes one statement at a time.
//
// UI thread only (reads the delimiter options and the connection table).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sqltext/sql_scanner.h"

namespace vyx {

class script_stream;

// How the options in force end a statement: a line holding "/", a line
// holding "go", nothing (one statement), or the delimiter character.
enum class delim_mode { slash_line, go_line, none, character };
delim_mode current_delim_mode();

// What the splitter reads of a cursor's connection and of the delimiter
// options before it reads a statement: the connection's SQL dialect, how a
// statement ends, and which client lines it returns alone. Read for the
// cursor's dbnum, delimiter and client_lines (see stmt_cursor::keep_setup).
struct split_setup {
    int dbnum = 0;
    std::string delimiter;
    bool client_lines = false;
    sql_dialect dialect;
    delim_mode mode = delim_mode::none;
    std::string delim;            // the delimiter in force
    bool semicolons_end = false;  // a ";" outside a body ends a statement too
    bool hash_lines = false;      // a "#" line is a client line (SQLite)
    bool word_commands = false;   // the mariadb client's word commands (MariaDB)
    // The bytes at which plain SQL code may stop being plain: a quote, the
    // dialect's comment and identifier openers, the delimiter's first byte,
    // and ";" where semicolons end statements (see skip_plain_code).
    std::array<bool, 256> plain_stops{};
};

// A source of lines (the SQL window's editor, the explorer's query editor).
class line_source {
  public:
    virtual ~line_source() = default;
    virtual int line_count() const = 0;
    // The text of line n, counted from 0, without its line end.
    virtual std::string line_text(int n) const = 0;
};

// The caller's place in one pass over an input; every call of
// get_next_sql_stmt reads and updates it. Start a pass with a fresh cursor
// (text source: read_pos 1; editor source: the line range of the selection)
// and call until more() is false.
struct stmt_cursor {
    // The connection the text belongs to (0: none): it selects the Oracle
    // comment lines, the MySQL escapes and PostgreSQL's dollar quotes.
    int dbnum = 0;
    // The whole input when the source is a text; the caller keeps it alive.
    std::string_view text;
    // Where the next line starts in text (1-based; 0 is taken as 1).
    std::int32_t read_pos = 1;
    // Drop comment lines and "--" comments from the statements.
    bool skip_comments = false;
    // A CREATE statement keeps its text as the input holds it from its
    // first word on: its comments (skip_comments notwithstanding) and the
    // blanks before its delimiter; its lines are joined as always. SQLite
    // stores that text, and it is what users and tools read back from
    // sqlite_master; the sqlite3 shell sends it so.
    bool keep_create_text = false;
    // The statement delimiter in force in place of the options' (a script's
    // DELIMITER command sets it); empty: the options'.
    std::string delimiter;
    // Return the command lines of the databases' own command-line clients
    // alone, marked (is_client_command): at the start of a statement, a line
    // whose first word is DELIMITER (the mariadb client's), that begins
    // with "\" (psql's meta-commands, the mariadb client's) or "." (the
    // sqlite3 shell's), or mariadb-dump's "/*M!999999\- enable the sandbox
    // mode */"; on SQLite also a line whose first character is "#", which
    // the sqlite3 shell passes over. No SQL statement begins so. On MariaDB
    // and MySQL also the mariadb client's word commands (mariadb_word_command
    // below), which end at the delimiter or at the end of their line; the
    // rest of the line after the delimiter is read on.
    bool client_lines = false;
    // Set once the last line has been read.
    bool end_of_input = false;
    // A line source instead of text; not owned.
    const line_source* editor = nullptr;
    // A script file read as a stream instead of text (lines are counted
    // and joined as a text's are); not owned.
    script_stream* stream = nullptr;
    // Keep the split_setup from one call to the next while dbnum, delimiter
    // and client_lines stay as they were, instead of reading it at every
    // call: for a caller that runs many statements where nothing but its
    // own steps can change the connection or the options (a script's runner
    // in batch mode). It calls renew_setup() after each step that may have
    // changed them (a directive, a client command).
    bool keep_setup = false;
    void renew_setup() { kept_setup_.reset(); }
    // Number of the last line read; set it to one less than the first line.
    std::int32_t line_no = 0;
    // Out: the line on which the returned statement starts (clear it before
    // a call).
    std::int32_t first_line = 0;
    // Editor source only: on the start line reading begins at start_col
    // (when above 1); end_line is the last line read, and on it the text from
    // end_col on is dropped (when end_col is not 0). Columns are characters.
    std::int32_t start_line = 0, start_col = 0, end_line = 0, end_col = 0;
    // Out: the returned statement is a "--vyx" directive line.
    bool is_directive = false;
    // Out: the returned text is a client command line (see client_lines).
    bool is_client_command = false;
    // Out: the returned statement is a CREATE statement kept as the input
    // holds it (keep_create_text): blanks at its end are its own.
    bool kept_as_written = false;
    // Out: the returned statement was cut while a literal, quoted identifier
    // or block comment was still open (at the end of the input, or before a
    // directive line): what was open (blank when nothing was) and the line it
    // opened on. Callers that run statements refuse such a statement.
    sql_token open_kind = sql_token::blank;
    std::int32_t open_line = 0;

    // The unread rest of the current line.
    std::string_view carried_line() const {
        return std::string_view(carried_).substr(carried_off_);
    }
    // Replaces the unread rest of the current line.
    void set_carried_line(std::string line) {
        // Swapped, not assigned: a short line assigned would keep the
        // storage of a long one (a statement of a hundred megabytes).
        carried_.swap(line);
        carried_off_ = 0;
    }
    // True while a further call may return a statement.
    bool more() const { return !end_of_input || !carried_line().empty(); }

  private:
    friend class stmt_reader;
    std::string carried_;
    std::size_t carried_off_ = 0;
    // The line end of the carried line as the text holds it.
    std::string carried_end_;
    std::optional<split_setup> kept_setup_;
};

// A word command of the mariadb client, as its help lists them.
struct client_word_command {
    std::string_view name;
    bool takes_argument;  // "use db", "source file.sql"; the others stand alone
};

// The word command that the text (a line at the start of a statement, up to
// the delimiter) is, as the mariadb client reads it: its first word is a
// command's name in any letter case, and a command that takes no argument
// has nothing after it ("status" is one, "status x" is SQL). nullptr when
// it is none.
const client_word_command* mariadb_word_command(std::string_view text);

// The next statement of the input, possibly empty (callers trim it and skip
// empty ones). An unexpected error is reported as "get_next_sql_stmt"; the
// pass then ends (end_of_input set) and the statement is empty.
std::string get_next_sql_stmt(stmt_cursor& cursor);

}  // namespace vyx
