// A LOAD of a cron job stopped by TERM or HUP, wherever the signal lands:
// every row it read is in the table, in the duplicate file or in the error
// file, in exactly one of them, as the database's own client reads the
// table back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/run_program.h"

namespace vyx::test {
namespace {

namespace fs = std::filesystem;

class load_stop : public acceptance {
  protected:
    // The load has opened its files (each is written beside its name first).
    bool load_started() const {
        for (const auto& e : fs::directory_iterator(dir_.path()))
            if (e.path().filename().string().rfind(".errors.csv.", 0) == 0) return true;
        return false;
    }
    // The number after "label" in the text; -1 when it is not there.
    static long number_after(const std::string& text, const std::string& label) {
        const std::size_t at = text.find(label);
        return at == std::string::npos ? -1 : std::atol(text.c_str() + at + label.size());
    }
    // The file's lines, each counted ("" when the run wrote no such file).
    std::map<std::string, int> line_counts(const std::string& name) const {
        std::map<std::string, int> out;
        if (!fs::exists(file(name))) return out;
        for (const std::string& line : lines_of(bytes(name))) ++out[line];
        return out;
    }
};

// Rows the load had inserted itself came back as duplicates, and a row
// that went in was written to the error file too: a cancel asked for while
// a batch ran, which the batch outran, counted its rows as not loaded, and
// a batch sent again after a stop met its own rows; a literal INSERT that
// ran to its end before the cancel reached it was counted so too. Stopped
// at its start, among the rows of its batches (a thousand rows each, a
// commit every ten thousand), after a commit, committing each row, and
// among literal statements, with duplicate keys among the rows (already in
// the table) and both files named.
TEST_F(load_stop, a_stopped_load_puts_each_row_read_in_one_place) {
    const int rows = 40000, every = 97;
    std::string csv;
    for (int k = 1; k <= rows; ++k) csv += std::to_string(k) + ",n" + std::to_string(k) + "\n";
    write_file_bytes(file("in.csv"), csv);
    struct stop_case {
        const char* what;
        int sig;
        int after_ms;  // after the load opened its files
        bool after_commit;
        const char* options;
    };
    const stop_case cases[] = {
        {"TERM at the start", SIGTERM, 0, false, ",commitrows=10000"},
        {"HUP among the first batches", SIGHUP, 40, false, ",commitrows=10000"},
        {"TERM among later batches", SIGTERM, 300, false, ",commitrows=10000"},
        {"HUP after the first commit", SIGHUP, 0, true, ",commitrows=10000"},
        {"TERM with a commit after every row", SIGTERM, 300, false, ""},
        // Each row sent as a literal INSERT.
        {"TERM among literal statements", SIGTERM, 40, false, ",imode=y,commitrows=10000"},
        {"HUP among later literal statements", SIGHUP, 300, false, ",imode=y,commitrows=10000"},
        {"TERM among literal statements committed each", SIGTERM, 300, false, ",imode=y"},
    };
    int stopped = 0;
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.what);
        exec({drop("lt_stop"), "create table " + q("lt_stop") +
                                   " (id integer primary key, name varchar(20))" +
                                   table_options()});
        std::string old;
        for (int k = every; k <= rows; k += every)
            old += (old.empty() ? "" : ", ") + ("(" + std::to_string(k) + ", 'old')");
        exec({"insert into " + q("lt_stop") + " (id, name) values " + old});
        fs::remove(file("dups.csv"));
        fs::remove(file("errors.csv"));
        const pid_t pid = start(
            connect_line() + "--vyx load,dbs={NAME},tab=lt_stop,filename=" + file("in.csv") +
            c.options + ",dupfile=" + file("dups.csv") + ",errorfile=" + file("errors.csv") + "\n");
        ASSERT_GT(pid, 0);
        auto wait_until = [&](const std::function<bool()>& ready) {
            for (int turns = 0; turns < 3000 && !ready(); ++turns)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        wait_until([&] { return load_started(); });
        // SQLite's client finds the file locked while the load writes.
        if (c.after_commit)
            wait_until([&] {
                try {
                    return std::atol(native_query(conn, "select count(*) from lt_stop").c_str()) >
                           rows / every;
                } catch (const std::runtime_error&) {
                    return false;
                }
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(c.after_ms));
        ::kill(pid, c.sig);
        const int status = wait_for(pid, run_limit_seconds);
        const std::string log = log_text();
        const bool aborted = log.find("Load aborted. Rows read=") != std::string::npos;
        if (aborted) {
            ++stopped;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status << log;
            EXPECT_NE(log.find("-----Run stopped by "), std::string::npos) << log;
        } else {
            // The load ended before the signal came.
            EXPECT_NE(log.find("Load completed. Rows read="), std::string::npos) << log;
        }
        const long read = number_after(log, "Rows read=");
        ASSERT_GE(read, 0) << log;
        // What the database's own client holds: the rows from before the
        // run ("old") and the rows the load put in.
        std::map<std::string, int> table;
        int old_rows = 0;
        for (const std::string& row :
             lines_of(native_query(conn, "select id, name from lt_stop"))) {
            const std::string id = row.substr(0, row.find('|'));
            const std::string name = row.substr(row.find('|') + 1);
            if (name == "old")
                ++old_rows;
            else
                ++table[id + ",n" + id];
            EXPECT_TRUE(name == "old" || name == "n" + id) << row;
        }
        EXPECT_EQ(old_rows, rows / every);
        const std::map<std::string, int> dups = line_counts("dups.csv");
        const std::map<std::string, int> errors = line_counts("errors.csv");
        int misplaced = 0;
        for (int k = 1; k <= rows; ++k) {
            const std::string line = std::to_string(k) + ",n" + std::to_string(k);
            auto count = [&line](const std::map<std::string, int>& m) {
                const auto it = m.find(line);
                return it == m.end() ? 0 : it->second;
            };
            const int places = count(table) + count(dups) + count(errors);
            const int expected = k <= read ? 1 : 0;
            if (places != expected && ++misplaced <= 5)
                ADD_FAILURE() << "row " << line << ": table " << count(table) << ", duplicate file "
                              << count(dups) << ", error file " << count(errors) << "; rows read "
                              << read;
            // Only a key the table held before the run is a duplicate.
            if (count(dups) > 0 && k % every != 0 && ++misplaced <= 5)
                ADD_FAILURE() << "row " << line << " counted as a duplicate";
        }
        EXPECT_EQ(misplaced, 0) << log;
        // The counts of the last message are those rows.
        int loaded = 0, dup_lines = 0, error_lines = 0;
        for (const auto& [line, n] : table) loaded += n;
        for (const auto& [line, n] : dups) dup_lines += n;
        for (const auto& [line, n] : errors) error_lines += n;
        EXPECT_EQ(number_after(log, "Loaded OK="), loaded) << log;
        EXPECT_EQ(number_after(log, "Dups rejected="), dup_lines) << log;
        EXPECT_EQ(number_after(log, "Other error="), error_lines) << log;
    }
    EXPECT_GT(stopped, 0) << "no signal landed during the load";
}

// The server stops answering in the middle of a LOAD of literal statements
// that commits every thousand rows (its PostgreSQL backend stopped with SIGSTOP), and the
// statement under way does not stop for TERM: the program ends after ten
// seconds, and the log's last lines say up to which row the rows were
// committed and the startrow to go on from, which the table bears out: a
// LOAD from that startrow completes it. Every 250th row is refused by the
// server (a name too long), and the error and report files the load was
// writing are kept as they stood: every refused row up to the committed
// row is there, with its message. The log did not say how far the load had
// got, and the files being written were removed with the rows' lines.
TEST_F(load_stop, a_load_stalled_at_the_server_says_where_to_go_on) {
    if (db != dbms::pg) GTEST_SKIP() << "stops a PostgreSQL backend process";
    const int rows = 40000, every = 250;
    auto refused = [](long k) { return k % every == 0; };
    auto row_line = [&](long k) {
        return std::to_string(k) + ",n" + std::to_string(k) +
               (refused(k) ? std::string(25, 'x') : std::string());
    };
    std::string csv;
    for (int k = 1; k <= rows; ++k) csv += row_line(k) + "\n";
    write_file_bytes(file("in.csv"), csv);
    exec({drop("lt_stall"), "create table lt_stall (id integer primary key, name varchar(20))"});
    const std::string load = "--vyx load,dbs={NAME},tab=lt_stall,filename=" + file("in.csv") +
                             ",commitrows=1000,errstopafter=1000,errorfile=" + file("errors.csv") +
                             ",reportfile=" + file("report.csv");
    const pid_t pid = start(connect_line() + load + ",imode=y\n");
    ASSERT_GT(pid, 0);
    auto count_of = [this](const std::string& sql) {
        return std::atol(native_query(conn, sql).c_str());
    };
    // The load's own backend, found by the lock its transaction holds on
    // the table once some rows are committed.
    long backend = 0;
    for (int turns = 0; turns < 3000 && backend == 0; ++turns) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0)
            << "the load ended before its backend was stopped\n"
            << log_text();
        if (count_of("select count(*) from lt_stall") >= 2000)
            backend = count_of(
                "select min(pid) from pg_locks where relation = 'lt_stall'::regclass "
                "and pid <> pg_backend_pid()");
        if (backend == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(backend, 0) << "the load's backend was not found";
    // The backend goes on when the test ends, however it ends; it is told
    // to end first, so that what it had not committed is rolled back.
    struct resume {
        pid_t pid;
        std::string conn;
        ~resume() {
            try {
                native_query(conn, "select pg_terminate_backend(" + std::to_string(pid) + ")");
            } catch (const std::runtime_error& e) {
                ADD_FAILURE() << e.what();
            }
            ::kill(pid, SIGCONT);
        }
    };
    ASSERT_EQ(::kill(static_cast<pid_t>(backend), SIGSTOP), 0);
    {
        const resume go_on{static_cast<pid_t>(backend), conn};
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGTERM);
        const int status = wait_for(pid, run_limit_seconds);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
    for (int turns = 0;
         turns < 1000 && count_of("select count(*) from pg_stat_activity where pid = " +
                                  std::to_string(backend)) > 0;
         ++turns)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string log = log_text();
    const std::vector<std::string> lines = lines_of(log);
    ASSERT_GE(lines.size(), 4u) << log;
    const std::string& stopped = lines[lines.size() - 4];
    const std::string& note = lines[lines.size() - 3];
    const std::string& again = lines[lines.size() - 2];
    const std::string& kept = lines.back();
    EXPECT_NE(stopped.find("-----Run stopped by SIGTERM: the statement under way did not stop "
                           "within 10 seconds; the program ends now"),
              std::string::npos)
        << log;
    EXPECT_NE(note.find("Load into lt_stall: the rows up to Row="), std::string::npos) << log;
    const long committed = number_after(note, "the rows up to Row=");
    const long loaded = number_after(note, "(Loaded OK=");
    const long restart = number_after(again, "run the LOAD again with startrow=");
    EXPECT_EQ(loaded, committed - committed / every) << log;
    EXPECT_EQ(number_after(note, "Other error="), committed / every) << log;
    EXPECT_EQ(restart, committed + 1) << log;
    EXPECT_EQ(committed % 1000, 0) << log;
    // The files, read back whole: the error file holds every refused row
    // up to the row the note names, which is at least the committed row,
    // each once, and the report file each one's message.
    const long ended =
        number_after(kept, "Kept as they stood, with the lines of the rows up to Row=");
    EXPECT_GE(ended, committed) << log;
    EXPECT_NE(kept.find("the error file " + file("errors.csv") + " (" +
                        std::to_string(ended / every) + " lines)"),
              std::string::npos)
        << log;
    EXPECT_NE(kept.find(" and the report file " + file("report.csv") + " ("), std::string::npos)
        << log;
    EXPECT_NE(kept.find("; a LOAD run again replaces them, so keep a copy first"),
              std::string::npos)
        << log;
    std::vector<std::string> expected_errors;
    for (long k = every; k <= ended; k += every) expected_errors.push_back(row_line(k));
    EXPECT_EQ(lines_of(bytes("errors.csv")), expected_errors) << log;
    const std::string report = bytes("report.csv");
    for (long k = every; k <= std::max(ended, committed); k += every) {
        const std::string head = "Insert error. Row=" + std::to_string(k) + "  error. ";
        const std::size_t at = report.find(head);
        EXPECT_NE(at, std::string::npos) << "no message for row " << k << "\n" << report;
        if (at != std::string::npos) {
            const std::string line = report.substr(at, report.find('\n', at) - at);
            EXPECT_NE(line.find("value too long"), std::string::npos) << line;
        }
    }
    // The table holds the rows up to the committed row; when the program
    // ended in a commit, perhaps the rows of that commit as well.
    const long held = count_of("select count(*) from lt_stall");
    const long highest = count_of("select coalesce(max(id), 0) from lt_stall");
    EXPECT_EQ(held, highest - highest / every);
    if (note.find("was under way") == std::string::npos) {
        EXPECT_NE(note.find("; the rows sent after Row=" + std::to_string(committed) +
                            " were not committed, and the database rolls them back"),
                  std::string::npos)
            << log;
        EXPECT_EQ(held, loaded) << log;
    } else {
        const long upto = number_after(note.substr(note.find("; the commit of")), " up to Row=");
        EXPECT_TRUE(highest <= committed || highest == upto) << held << log;
        exec({"delete from lt_stall where id > " + std::to_string(committed)});
    }
    // Loading again from there (in batches) completes the table: every row
    // once, the refused rows from there on in its error file.
    ASSERT_EQ(run(connect_line() + load + ",startrow=" + std::to_string(restart) + "\n"), 0)
        << log_text();
    const long refused_after = rows / every - committed / every;
    EXPECT_NE(log_text().find("Load completed. Rows read="), std::string::npos) << log_text();
    EXPECT_EQ(number_after(log_text(), "Loaded OK="), rows - restart + 1 - refused_after)
        << log_text();
    EXPECT_EQ(number_after(log_text(), "Other error="), refused_after) << log_text();
    const long all = rows - rows / every;
    EXPECT_EQ(count_of("select count(*) from lt_stall"), all);
    EXPECT_EQ(count_of("select count(distinct id) from lt_stall where name = 'n' || id"), all);
}

}  // namespace
}  // namespace vyx::test
