/*
 * Runs the program under test on scripts and reads back what it logged. A script has its
 * placeholders expanded, is written to the test's folder under a numbered name and is handed to
 * the program with a log path beside it; the log functions then read the log of the latest start.
 * Tables are prepared and queried over raw connections of the fixture's own, not through the
 * program, so results can be checked independently of it.
 */
#include "acceptance/acceptance_fixture.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/odbc_raw.h"
#include "support/run_program.h"

namespace vyx::test {

// "a\r\nb" gives "a" and "b". A final line end adds no empty line, so "a\n" gives one line, while
// "a\n\n" gives "a" and "". The at > start test keeps text[at - 1] from reading before the text
// when it begins with a line end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        out.push_back(
            text.substr(start, at > start && text[at - 1] == '\r' ? at - start - 1 : at - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// Without a reason the mark never applies; with one, an empty list means every database.
bool pending_mark::applies(dbms d) const {
    return reason && (on.empty() || std::find(on.begin(), on.end(), d) != on.end());
}

// One pass from left to right: inserted values are not scanned again, so braces inside a
// connection string stay as they are. An unknown key is copied with its braces, and after a "{"
// that is never closed the rest is copied unchanged. With SQLite, "{BEGIN}; {x}" becomes "BEGIN
// TRANSACTION; {x}".
std::string acceptance::expand(const std::string& text) const {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        const std::string key = text.substr(open + 1, close - open - 1);
        if (key == "DIR")
            out += dir_.path() + "/";
        else if (key == "NAME")
            out += name;
        else if (key == "CONN")
            out += conn;
        else if (key == "CONN2")
            out += conn2;
        else if (key == "BEGIN")
            out += db == dbms::sqlite ? "BEGIN TRANSACTION"
                   : db == dbms::pg   ? "BEGIN"
                                      : "START TRANSACTION";
        else if (key == "DSN_LINES" || key == "UID" || key == "PWD")
            out += data_source_part(key);
        else if (key.rfind("Q:", 0) == 0)
            out += q(key.substr(2));
        else
            out += text.substr(open, close - open + 1);
        at = close + 1;
    }
    return out;
}

// Turns the connection string into lines for a data source file, keeping user and password apart.
// "Driver={X};Server=db1;Uid=u" gives the lines "Driver=X" and "Server=db1" ("Servername=db1" for
// PostgreSQL) and the UID "u". Keys are compared with their exact case, and every ";" ends an
// item, so values must not contain one.
std::string acceptance::data_source_part(const std::string& part) const {
    std::string lines, uid, pwd;
    for (std::size_t start = 0; start < conn.size();) {
        std::size_t end = conn.find(';', start);
        if (end == std::string::npos) end = conn.size();
        const std::string item = conn.substr(start, end - start);
        start = end + 1;
        // Only the first "=" divides the item, so a value may hold more of them.
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        // The size test comes first because front() and back() must not be called on an empty
        // value.
        if (value.size() > 1 && value.front() == '{' && value.back() == '}')
            value = value.substr(1, value.size() - 2);
        if (key == "Uid")
            uid = value;
        else if (key == "Pwd")
            pwd = value;
        else
            // The PostgreSQL driver reads its server under this name.
            lines += (db == dbms::pg && key == "Server" ? "Servername" : key) + "=" + value + "\n";
    }
    return part == "UID" ? uid : part == "PWD" ? pwd : lines;
}

int acceptance::run(const std::string& script_text) {
    // A run that hangs is killed (-2) and fails its case, not the test run.
    const int status = wait_for(start(script_text), run_limit_seconds);
    // -2 is no wait status, so it must not go through exit_code.
    return status == -2 ? -2 : exit_code(status);
}

// Returns without waiting, so the caller has to wait for the process before relying on its log.
// Each start takes the next number (job1, job2), which keeps earlier scripts and logs; the log
// functions follow the newest one only.
pid_t acceptance::start(const std::string& script_text) {
    const std::string n = std::to_string(++runs_);
    const std::string text = expand(script_text);
    last_script_ = file("job" + n + ".sql");
    last_log_ = file("job" + n + ".log");
    write_file_bytes(last_script_, text);
    // The settings folder is the same for every run of a test and starts
    // empty: the program's defaults.
    std::map<std::string, std::string> env = {{"HOME", file("home")},
                                              {"VYX_CONFIG_HOME", file("config")},
                                              {"VYX_MACHINE_CONFIG", file("machine/settings.ini")},
                                              {"XDG_DATA_HOME", file("data")}};
    // The user's own data sources, when the test wrote them.
    if (std::filesystem::exists(file("odbc.ini"))) env["ODBCINI"] = file("odbc.ini");
    // Taken out so that the program does not pick up the display or Qt platform of the desktop the
    // tests run on.
    const std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // setpriv changes the user and group, drops the extra groups and then becomes the program
    // itself, so the returned process is still the one to wait for. That user needs access to the
    // test's folder.
    if (run_as_id >= 0) {
        const std::string id = std::to_string(run_as_id);
        return start_program("/usr/bin/setpriv",
                             {"--reuid=" + id, "--regid=" + id, "--clear-groups", "--",
                              program_under_test(VYX_PROGRAM), last_script_, last_log_},
                             env, unset, dir_.path());
    }
    // In the test's folder: nothing the program writes beside a relative
    // name lands where the tests were started.
    return start_program(program_under_test(VYX_PROGRAM), {last_script_, last_log_}, env, unset,
                         dir_.path());
}

std::string acceptance::log_text() const {
    return read_file_bytes(last_log_);
}

// Keeps each stretch from a "Processing file" line to its "End of file" line and leaves out what
// the program logs around them. Lines are split at CR LF only, so a lone LF stays inside its line.
std::vector<std::string> acceptance::script_log() const {
    std::vector<std::string> out;
    const std::string text = log_text();
    bool in = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 2;
        // "yyyy-mm-dd hh:mm:ss " in front of each entry's first line.
        if (line.size() >= 20 && line[4] == '-' && line[7] == '-' && line[13] == ':')
            line = line.substr(20);
        // Switched on before the line is stored and off after it, so both marker lines are part of
        // the result.
        if (line.rfind("-----Processing file ", 0) == 0) in = true;
        if (in) out.push_back(line);
        if (line.rfind("-----End of file ", 0) == 0) in = false;
    }
    return out;
}

void acceptance::exec(const std::vector<std::string>& statements) {
    // One connection serves the whole list, so what a statement sets up for its session still
    // holds for the next.
    raw_connection c(conn);
    for (const std::string& s : statements) c.exec(expand(s));
}

std::string acceptance::rows(const std::string& query) {
    return raw_connection(conn).rows(expand(query));
}

// A quote character inside the name is doubled: a"b becomes "a""b", or `a"b` on MariaDB, where
// only the backtick needs doubling.
std::string acceptance::q(const std::string& name) const {
    const char quote = db == dbms::mariadb ? '`' : '"';
    std::string out(1, quote);
    for (char c : name) {
        out += c;
        if (c == quote) out += c;
    }
    return out + quote;
}

void acceptance::make_sample(const std::string& table, const std::string& connection) {
    // An empty connection string stands for the test's main database.
    raw_connection c(connection.empty() ? conn : connection);
    make_sample(table, c);
}

void acceptance::make_sample(const std::string& table, raw_connection& c) {
    // Dropped first, so a test can make the same sample again and find only these three rows.
    c.exec(drop(table));
    // A reserved word and a name with a blank as columns: statements that leave names unquoted
    // fail on this table.
    c.exec("create table " + q(table) + " (id integer primary key, " + q("select") +
           " varchar(40), " + q("User Name") + " varchar(40))" + table_options());
    // The rows hold what export and quoting easily get wrong: an apostrophe, a comma, a line end
    // inside a value, a NULL, characters beyond ASCII and double quotes.
    c.exec("insert into " + q(table) + " values (1, 'it''s', 'a,b')");
    c.exec("insert into " + q(table) + " values (2, 'two\nlines', NULL)");
    c.exec("insert into " + q(table) +
           " values (3, 'M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC', 'say \"hi\"')");
}

std::string acceptance::drop(const std::string& table) const {
    return "drop table if exists " + q(table);
}

}  // namespace vyx::test
