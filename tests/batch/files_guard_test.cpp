// The files a batch job writes, run by the built program as cron runs it:
// in the job's folder, relative names as the user types them, the shipped
// profiles and default options. An output that names a file the job reads
// is refused before anything is opened; a load that cannot write its files
// fails before the first row; a lost log fails the run.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.h"
#include "support/file_size_limit.h"
#include "support/odbc_raw.h"
#include "support/small_disk.h"

namespace vyx::test {
namespace {

namespace fs = std::filesystem;

const std::string input_text = "id,name\r\n1,a\r\n2,b\r\n";

class files_guard : public program_test {
  protected:
    void SetUp() override {
        db_ = dir_.file("g.db");
        raw_connection c(conn_str());
        c.exec("create table t (id integer primary key, name varchar(10))");
        c.exec("insert into t values (9, 'kept')");
        write_file_bytes(dir_.file("in.csv"), input_text);
        fs::create_directories(dir_.file("sub"));
    }
    std::string conn_str() const { return "Driver=SQLite3;Database=" + db_ + ";StepAPI=1"; }
    // Runs the lines after a CONNECT as job.sql in the test's folder, with
    // the log run.log there; the exit status.
    int run_job(const std::string& lines, const std::map<std::string, std::string>& extra = {}) {
        job_ = script("job.sql", "--vyx connect,conn=" + conn_str() + "\n" + lines);
        return exit_code(wait_for(start_vyx({"job.sql", "run.log"}, "config", extra, dir_.path())));
    }
    // The Finished line of the last statement that starts with head.
    std::string finished_after(const std::string& head) {
        const std::vector<std::string> log = log_texts(dir_.file("run.log"));
        for (std::size_t i = log.size(); i-- > 1;)
            if (log[i - 1].rfind("Running : " + head, 0) == 0) return log[i];
        return "";
    }
    std::string rows() {
        return raw_connection(conn_str())
            .scalar("select group_concat(id) from (select id from t order by id)");
    }
    // Starts job.sql with the log, its standard error going to the file err.
    pid_t start_job_to(const std::string& log, const std::string& err) {
        const int saved = ::dup(2);
        const int to = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(to, 0);
        ::dup2(to, 2);
        ::close(to);
        const pid_t pid = start_vyx({"job.sql", log}, "config", {}, dir_.path());
        ::dup2(saved, 2);
        ::close(saved);
        return pid;
    }
    // Standard error said why the log was lost and that the run stopped.
    void expect_lost_log_said(const std::string& err, const std::string& log,
                              const std::string& reason) {
        const std::string said = read_file_bytes(err);
        EXPECT_NE(said.find("Error writing to batch log " + log + "\r\n" + reason),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("-----Run stopped: the batch log " + log +
                            " cannot be written; no further statement was run"),
                  std::string::npos)
            << said;
    }
    // Hidden files the program left in the test's folder.
    std::vector<std::string> hidden_files() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_.path()))
            if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename());
        return out;
    }
    std::string db_, job_;
};

// The load opened its error file for writing before it read its input:
// errorfile=in.csv deleted in.csv and the run said the file did not exist.
TEST_F(files_guard, load_output_naming_its_input_script_or_log_deletes_nothing) {
    fs::create_symlink("in.csv", dir_.file("link.csv"));
    struct named_case {
        std::string outputs;  // the LOAD's file keys as typed
        std::string refusal;  // what the error names
    };
    const named_case cases[] = {
        {"errorfile=in.csv", "Error file in.csv names the same file as the input file in.csv"},
        {"dupfile=./in.csv",
         "Duplicate file ./in.csv names the same file as the input file in.csv"},
        {"reportfile=sub/../in.csv",
         "Report file sub/../in.csv names the same file as the input file in.csv"},
        {"errorfile=link.csv", "Error file link.csv names the same file as the input file in.csv"},
        {"errorfile=" + dir_.file("in.csv"),
         "Error file " + dir_.file("in.csv") + " names the same file as the input file in.csv"},
        {"reportfile=job.sql",
         "Report file job.sql names the same file as the running script job.sql"},
        {"errorfile=run.log", "Error file run.log names the same file as the batch log run.log"},
        {"errorfile=rejects.csv,dupfile=rejects.csv",
         "Error file rejects.csv names the same file as the duplicate file rejects.csv"},
    };
    for (const named_case& c : cases) {
        write_file_bytes(dir_.file("rejects.csv"), "old rejects\r\n");
        const std::string load =
            "--vyx load,dbs=SQLite3,tab=t,filename=in.csv,fileheader=y,del=y," + c.outputs;
        EXPECT_EQ(run_job(load + "\n"), 8) << c.outputs;
        EXPECT_EQ(finished_after("--vyx load"), "Finished: ***ERROR: " + c.refusal) << c.outputs;
        EXPECT_EQ(read_file_bytes(dir_.file("in.csv")), input_text) << c.outputs;
        EXPECT_EQ(read_file_bytes(dir_.file("rejects.csv")), "old rejects\r\n") << c.outputs;
        EXPECT_EQ(read_file_bytes(job_).rfind("--vyx connect", 0), 0u) << c.outputs;
        EXPECT_EQ(rows(), "9") << c.outputs << ": the table was emptied";
        EXPECT_EQ(hidden_files(), std::vector<std::string>{}) << c.outputs;
    }
}

// EXPORT into the running script replaced the script; DATACOMP's report
// and script in one file kept only the one written last.
TEST_F(files_guard, export_and_compare_outputs_naming_the_job_or_each_other_are_refused) {
    EXPECT_EQ(run_job("--vyx export,file=job.sql,filemode=replace\nselect 1 as x;\n"), 8);
    // The export names its file as it resolved it.
    EXPECT_EQ(finished_after("select 1"), "Finished: Export file " + dir_.file("job.sql") +
                                              " names the same file as the running script job.sql");
    EXPECT_EQ(read_file_bytes(job_).rfind("--vyx connect", 0), 0u);

    EXPECT_EQ(run_job("--vyx export,file=./run.log,filemode=append\nselect 2 as x;\n"), 8);
    EXPECT_EQ(finished_after("select 2"), "Finished: Export file " + dir_.file("./run.log") +
                                              " names the same file as the batch log run.log");

    raw_connection(conn_str()).exec("create table u (id integer primary key, name varchar(10))");
    EXPECT_EQ(run_job("--vyx datacomp,dbs1=SQLite3,dbs2=SQLite3,tab1=t,tab2=u,pk1=(id),pk2=(id),"
                      "rpt=y,rptfile=same.txt,genscript=2,genfile=sub/../same.txt\n"),
              8);
    EXPECT_NE(read_file_bytes(dir_.file("run.log"))
                  .find("Script file sub/../same.txt names the same file as the report file "
                        "same.txt"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir_.file("same.txt")));
    EXPECT_EQ(hidden_files(), std::vector<std::string>{});
}

// A log named like the script: noappend deleted the script before it ran.
TEST_F(files_guard, a_log_that_is_the_script_runs_nothing) {
    job_ = script("job.sql", "--vyx connect,conn=" + conn_str() + "\ndelete from t;\n");
    EXPECT_EQ(exit_code(wait_for(
                  start_vyx({"job.sql", "./job.sql", "noappend"}, "config", {}, dir_.path()))),
              8);
    EXPECT_EQ(read_file_bytes(job_).rfind("--vyx connect", 0), 0u);
    EXPECT_EQ(rows(), "9");
}

// With the work folder unusable the load loaded nothing, logged "Command
// processed OK" and the run exited 0. Its default duplicate, error and
// report files live there.
TEST_F(files_guard, load_whose_default_files_cannot_be_written_fails_before_the_first_row) {
    const std::string work = dir_.file("data/Brenlow/VYX/workfiles");
    fs::create_directories(fs::path(work).parent_path());
    write_file_bytes(work, "a plain file where the work folder belongs");
    const std::string load = "--vyx load,dbs=SQLite3,tab=t,filename=in.csv,fileheader=y,del=y";
    EXPECT_EQ(run_job(load + "\nselect count(*) from t;\n"), 8);
    const std::string line = finished_after("--vyx load");
    EXPECT_EQ(
        line.rfind(
            "Finished: ***ERROR: Duplicate file " + work + "/load_dups.csv cannot be written: ", 0),
        0u)
        << line;
    EXPECT_EQ(rows(), "9") << "del=y emptied the table of a load that could not start";
}

// A report asked for in a folder that does not exist was silently not
// written while the rows loaded.
TEST_F(files_guard, load_whose_report_folder_is_missing_fails_before_the_first_row) {
    EXPECT_EQ(run_job("--vyx load,dbs=SQLite3,tab=t,filename=in.csv,fileheader=y,"
                      "reportfile=missing/report.csv\n"),
              8);
    EXPECT_EQ(finished_after("--vyx load"),
              "Finished: ***ERROR: Report file missing/report.csv cannot be written: No such file "
              "or directory");
    EXPECT_EQ(rows(), "9");
}

// A batch log on a full disk: every line was lost and the run exited 0.
// Then it ran the whole script unlogged and exited 8: now it runs nothing.
TEST_F(files_guard, lost_batch_log_ends_the_run_with_code_8) {
    job_ =
        script("job.sql", "--vyx connect,conn=" + conn_str() + "\ndelete from t where id = 9;\n");
    EXPECT_EQ(exit_code(wait_for(start_vyx({"job.sql", "/dev/full"}, "config", {}, dir_.path()))),
              8);
    EXPECT_EQ(rows(), "9") << "the script ran unlogged";
}

// Under the file size limit the log ended on a whole line, but the script
// went on unlogged to its end and exited 8. On a full disk the log's held
// lines met the disk's refusal a tenth of a second late, after the
// statements they named had run. The statement whose line the log cannot
// take is not run, the script stops there, and standard error says why.
TEST_F(files_guard, a_log_that_cannot_grow_stops_the_script_at_once) {
    std::string lines;
    for (int k = 1; k <= 3000; ++k)
        lines += "insert into t values (" + std::to_string(100 + k) + ", 'n');\n";
    job_ = script("job.sql", "--vyx connect,conn=" + conn_str() + "\n" + lines);
    // 60 KB of an earlier run's lines.
    std::string old;
    while (old.size() < 60 * 1024) old += "2026-01-01 00:00:00 an earlier run's line\r\n";
    struct log_case {
        const char* what;
        bool disk_full;  // else the file size limit
        std::string said;
    };
    const log_case cases[] = {
        // Under a limit of 64 KB: room for a few dozen statements.
        {"file size limit", false,
         "the file size limit (ulimit -f) does not let the file grow larger"},
        // With 96 KB left on the disk: room for several hundred.
        {"full disk", true, "No space left on device"},
    };
    for (const log_case& c : cases) {
        SCOPED_TRACE(c.what);
        raw_connection(conn_str()).exec("delete from t where id > 100");
        const std::string folder = dir_.file(c.disk_full ? "small" : "limited");
        std::optional<small_disk> disk;
        if (c.disk_full && !disk.emplace(folder, "256k").mounted())
            GTEST_SKIP() << "no tmpfs: " << disk->why_not();
        fs::create_directories(folder);
        const std::string log = folder + "/run.log", err = dir_.file("stderr.txt");
        write_file_bytes(log, old);
        if (c.disk_full) {
            struct statvfs room {};
            ASSERT_EQ(::statvfs(folder.c_str(), &room), 0);
            write_file_bytes(folder + "/filler",
                             std::string((room.f_bavail - 24) * room.f_frsize, 'f'));
        }
        pid_t pid = -1;
        {
            std::optional<file_size_limit> limit;
            if (!c.disk_full) limit.emplace(64 * 1024, false);
            pid = start_job_to(log, err);
        }
        EXPECT_EQ(exit_code(wait_for(pid)), 8);
        const std::string text = read_file_bytes(log);
        EXPECT_EQ(text.rfind(old, 0), 0u);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        std::size_t logged = 0;
        for (std::size_t at = 0; (at = text.find("Running : insert", at)) != std::string::npos;
             ++at)
            ++logged;
        const int inserted =
            std::stoi(raw_connection(conn_str()).scalar("select count(*) from t where id > 100"));
        EXPECT_LT(inserted, 3000) << "the script went on unlogged";
        EXPECT_GT(inserted, 0);
        EXPECT_EQ(static_cast<std::size_t>(inserted), logged) << "a statement ran unlogged";
        expect_lost_log_said(err, log, c.said);
        EXPECT_EQ(hidden_files(), std::vector<std::string>{});
    }
}

// The log's folder removed, or the log replaced by a folder or by a device
// that takes nothing, while a statement ran: the lines held for the log
// met the failure up to a tenth of a second later, after further
// statements had run unlogged. The statement after the loss is not run.
TEST_F(files_guard, a_log_lost_while_a_statement_runs_stops_the_next_one) {
    std::string lines;
    for (int k = 1; k <= 400; ++k)
        lines += "insert into t values (" + std::to_string(100 + k) + ", 'n');\n";
    job_ = script("job.sql", "--vyx connect,conn=" + conn_str() + "\n" + lines);
    struct loss_case {
        const char* what;
        void (*lose)(const std::string& folder, const std::string& log);
        std::string said;
    };
    const loss_case cases[] = {
        {"folder removed",
         [](const std::string& folder, const std::string&) { fs::remove_all(folder); },
         "No such file or directory"},
        {"replaced by a folder",
         [](const std::string&, const std::string& log) {
             fs::remove(log);
             fs::create_directory(log);
         },
         "Is a directory"},
        {"replaced by a device that takes nothing",
         [](const std::string&, const std::string& log) {
             fs::remove(log);
             fs::create_symlink("/dev/full", log);
         },
         "No space left on device"},
    };
    int n = 0;
    for (const loss_case& c : cases) {
        SCOPED_TRACE(c.what);
        raw_connection(conn_str()).exec("delete from t where id > 100");
        const std::string folder = dir_.file("logs" + std::to_string(++n)),
                          log = folder + "/run.log", err = dir_.file("stderr.txt");
        fs::create_directories(folder);
        int status = -1;
        {
            // The first INSERT waits for the lock this connection holds.
            raw_connection holder(conn_str());
            holder.exec("begin immediate");
            const pid_t pid = start_job_to(log, err);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (read_file_bytes(log).find("Running : insert into t values (101") ==
                       std::string::npos &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            c.lose(folder, log);
            holder.exec("commit");
            status = exit_code(wait_for(pid, 120));
        }
        EXPECT_EQ(status, 8);
        EXPECT_EQ(raw_connection(conn_str()).scalar("select count(*) from t where id > 100"), "1")
            << "statements ran after the log was lost";
        expect_lost_log_said(err, log, c.said);
    }
}

// The rows a load sent since its last commit wait in a file of the
// temporary folder, for the error file should the transaction be lost. On
// a full disk there the end of that file stayed in memory, its write's
// failure unseen: the load ended "Unable to read file" and the error file
// lacked the rows. The load names the file and what stopped it, and every
// row it sent is in the error file.
TEST_F(files_guard, a_load_whose_temporary_file_cannot_grow_says_so_and_loses_no_row) {
    raw_connection(conn_str())
        .exec("create table big (id integer primary key, body varchar(1100))");
    // 1,500 rows of 1,000 bytes, more than the megabyte held in memory; the
    // row the load stops at, which rolls the rows before it back, after it.
    std::string csv = "id,body\r\n";
    std::vector<std::string> lines;
    for (int k = 1; k <= 1500; ++k) {
        std::string line =
            (k == 1300 ? "x" : std::to_string(k)) + "," + std::string(990, 'b') + std::to_string(k);
        csv += line + "\r\n";
        lines.push_back(line);
    }
    write_file_bytes(dir_.file("big.csv"), csv);
    struct spool_case {
        const char* what;
        bool disk_full;  // else the file size limit
        std::string said;
    };
    const spool_case cases[] = {
        // A megabyte of room: the first megabyte of rows fits, the rest not.
        {"full disk", true, "No space left on device"},
        {"file size limit", false,
         "the file size limit (ulimit -f) does not let the file grow larger"},
    };
    for (const spool_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tmp = dir_.file(c.disk_full ? "small" : "tmp");
        std::optional<small_disk> disk;
        if (c.disk_full && !disk.emplace(tmp, "1m").mounted())
            GTEST_SKIP() << "no tmpfs: " << disk->why_not();
        fs::create_directories(tmp);
        fs::remove(dir_.file("errors.csv"));
        fs::remove(dir_.file("run.log"));
        int status = -1;
        {
            // ulimit -f 1020: room for the rows in the error file, not for
            // their records in the temporary file.
            std::optional<file_size_limit> limit;
            if (!c.disk_full) limit.emplace(1020 * 1024, false);
            status = run_job(
                "--vyx load,dbs=SQLite3,tab=big,filename=big.csv,fileheader=y,commitrows=0,"
                "errstopafter=1,errcommit=false,errorfile=errors.csv\n",
                {{"TMPDIR", tmp}});
        }
        EXPECT_EQ(status, 8);
        // The LOAD's outcome, after the lines of its rows.
        const std::vector<std::string> log = log_texts(dir_.file("run.log"));
        auto at = std::find_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("Running : --vyx load", 0) == 0;
        });
        at = std::find_if(at, log.end(),
                          [](const std::string& l) { return l.rfind("Finished: ", 0) == 0; });
        const std::string line = at == log.end() ? "" : *at;
        EXPECT_EQ(line.rfind("Finished: ***ERROR: Temporary file " + tmp + "/", 0), 0u) << line;
        EXPECT_NE(line.find(" cannot be written: " + c.said), std::string::npos) << line;
        EXPECT_EQ(raw_connection(conn_str()).scalar("select count(*) from big"), "0");
        // The rows sent, in their order, each whole: the first rows of the
        // file, up to the one the temporary file could not take.
        const std::string text = read_file_bytes(dir_.file("errors.csv"));
        std::vector<std::string> kept;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            kept.push_back(text.substr(at, end - at));
        ASSERT_GT(kept.size(), 1000u);
        ASSERT_LT(kept.size(), 1300u);
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), lines.begin()));
    }
}

// TERM or INT during an EXPORT or a LOAD left a hidden .NAME.<pid>.<n>.part
// file with partial rows and no log line.
TEST_F(files_guard, exit_signals_stop_the_run_and_leave_no_part_file) {
    std::string big = "id,name\r\n1,a\r\n1,twice\r\n";
    for (int i = 2; i < 400000; ++i) big += std::to_string(i) + ",n\r\n";
    write_file_bytes(dir_.file("big.csv"), big);
    write_file_bytes(dir_.file("out.csv"), "old export\r\n");
    struct stop_case {
        int sig;
        std::string lines, part, stopped;
    };
    const stop_case cases[] = {
        {SIGTERM,
         "--vyx export,file=out.csv,filemode=replace\nWITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
         "SELECT x + 1 FROM c WHERE x < 100000000) SELECT x, 'row ' || x FROM c;\n",
         ".out.csv.", "Finished: Export stopped by SIGTERM after fetching "},
        {SIGINT,
         "--vyx load,dbs=SQLite3,tab=t,filename=big.csv,fileheader=y,dupfile=dups.csv,"
         "errorfile=errors.csv,reportfile=report.csv\n",
         ".dups.csv.", "Load aborted. Rows read="},
    };
    for (const stop_case& c : cases) {
        const std::string signame = c.sig == SIGTERM ? "SIGTERM" : "SIGINT";
        job_ = script("job.sql", "--vyx connect,conn=" + conn_str() + "\n" + c.lines +
                                     "delete from t where id = 9;\n");
        fs::remove(dir_.file("run.log"));
        const pid_t pid = start_vyx({"job.sql", "run.log"}, "config", {}, dir_.path());
        ASSERT_GT(pid, 0);
        // Signalled while its part file is being written (the load's once
        // rows went in: its files are open from the start).
        auto writing = [&] {
            bool part = false;
            for (const std::string& f : hidden_files())
                if (f.rfind(c.part, 0) == 0) part = true;
            if (part && c.sig == SIGINT)
                return std::atoi(raw_connection(conn_str())
                                     .scalar("select count(*) from t where id < 3")
                                     .c_str()) == 2;
            return part;
        };
        for (int turns = 0; turns < 1200 && !writing(); ++turns)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(writing()) << signame;
        ::kill(pid, c.sig);
        const int status = wait_for(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << signame << " " << status;
        EXPECT_EQ(hidden_files(), std::vector<std::string>{}) << signame;
        const std::string log = read_file_bytes(dir_.file("run.log"));
        // The statement under way ends as the signal found it: in the fetch
        // ("Query aborted after fetching") or between rows.
        EXPECT_TRUE(log.find(c.stopped) != std::string::npos ||
                    log.find("Finished: Query aborted after fetching ") != std::string::npos)
            << log;
        EXPECT_NE(log.find("-----Run stopped by " + signame + ": no further statement was run"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("-----VYX terminating code 8"), std::string::npos) << log;
        EXPECT_EQ(log.find("Running : delete"), std::string::npos) << log;
    }
    EXPECT_EQ(read_file_bytes(dir_.file("out.csv")), "old export\r\n");
    // Every row the load read is in the table or the duplicate file.
    const std::string log = read_file_bytes(dir_.file("run.log"));
    const std::size_t at = log.find("Load aborted. Rows read=");
    ASSERT_NE(at, std::string::npos);
    const int read = std::stoi(log.substr(at + 24));
    const int loaded = std::stoi(raw_connection(conn_str()).scalar("select count(*) from t")) - 1;
    auto lines = [this](const std::string& name) {
        if (!fs::exists(dir_.file(name))) return 0;
        const std::string text = read_file_bytes(dir_.file(name));
        int n = 0;
        for (std::size_t from = 0; from < text.size(); ++n) {
            const std::size_t end = text.find("\r\n", from);
            from = end == std::string::npos ? text.size() : end + 2;
        }
        return n;
    };
    // The count of rows read leaves out the file's heading line.
    EXPECT_EQ(read, loaded + lines("dups.csv") + lines("errors.csv")) << "rows read " << read;
    EXPECT_EQ(read_file_bytes(dir_.file("dups.csv")).rfind("1,twice", 0), 0u);
}

// Part files of runs that were killed are removed by the next run that
// writes beside them; those of a running process stay.
TEST_F(files_guard, a_later_run_removes_part_files_of_processes_gone) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    wait_for(gone);
    const std::string dead = ".out.csv." + std::to_string(gone) + ".0.part";
    const std::string alive = ".out.csv." + std::to_string(::getpid()) + ".0.part";
    const std::string other = ".other.csv." + std::to_string(gone) + ".0.part";
    for (const std::string& f : {dead, alive, other}) write_file_bytes(dir_.file(f), "partial");
    EXPECT_EQ(run_job("--vyx export,file=out.csv,filemode=replace\nselect id from t;\n"), 0);
    EXPECT_FALSE(fs::exists(dir_.file(dead)));
    EXPECT_TRUE(fs::exists(dir_.file(alive)));
    EXPECT_TRUE(fs::exists(dir_.file(other)));
}

// Text files ended without a line end after their last line: wc -l
// undercounted them and cat a b glued two records into one. Every line of
// every text file a job writes ends with CR LF, the last one too.
TEST_F(files_guard, every_text_file_a_job_writes_ends_its_last_line) {
    raw_connection(conn_str()).exec("create table u (id integer primary key, name varchar(10))");
    raw_connection(conn_str()).exec("insert into u values (1, 'other')");
    write_file_bytes(dir_.file("in.csv"), "id,name\r\n1,a\r\n1,twice\r\nx,bad\r\n2,b\r\n");
    const std::string files = "dupfile=dups.csv,errorfile=errors.csv,reportfile=report.csv";
    ASSERT_EQ(run_job("delete from t;\n--vyx load,dbs=SQLite3,tab=t,filename=in.csv,fileheader=y," +
                      files +
                      ",imode=y,script=y\n--vyx export,file=out.csv,filemode=replace\n"
                      "select * from t;\n--vyx datacomp,dbs1=SQLite3,dbs2=SQLite3,tab1=t,"
                      "tab2=u,pk1=(id),pk2=(id),rpt=y,rptfile=dc.txt,genscript=2,"
                      "genfile=dc.sql,gendiff=y,diff_file=dc.diff\n"),
              0);
    const std::string script_file = dir_.file("data/Brenlow/VYX/workfiles/loadscript.sql");
    for (const std::string& f :
         {dir_.file("dups.csv"), dir_.file("errors.csv"), dir_.file("report.csv"), script_file,
          dir_.file("out.csv"), dir_.file("dc.txt"), dir_.file("dc.sql"), dir_.file("dc.diff"),
          dir_.file("run.log")}) {
        const std::string text = read_file_bytes(f);
        ASSERT_GE(text.size(), 2u) << f;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << f;
    }
    EXPECT_EQ(read_file_bytes(dir_.file("dups.csv")), "1,twice\r\n");
    EXPECT_EQ(read_file_bytes(dir_.file("errors.csv")), "x,bad\r\n");
    // A second run appends to the script: its first line stays a line.
    ASSERT_EQ(run_job("delete from t;\n--vyx load,dbs=SQLite3,tab=t,filename=in.csv,fileheader=y," +
                      files + ",imode=y,script=y\n"),
              0);
    const std::string script_text = read_file_bytes(script_file);
    EXPECT_EQ(script_text.find(";I"), std::string::npos) << script_text;
}

// Smaller faults of a job's files and directives, each as the job met it.
TEST_F(files_guard, small_faults_of_directives_and_exports) {
    // INCLUDE of a device said the file did not exist.
    EXPECT_EQ(run_job("--vyx include,file=/dev/zero\n"), 8);
    EXPECT_EQ(finished_after("--vyx include"),
              "Finished: ***ERROR: Error: /dev/zero is not a regular file, so it cannot be a "
              "script");
    // The HTML title was written as typed, markup and all.
    EXPECT_EQ(run_job("--vyx export,file=t.html,type=html,filemode=replace,title=Bob's <b>&</b>\n"
                      "select id from t;\n"),
              0);
    const std::string page = read_file_bytes(dir_.file("t.html"));
    EXPECT_NE(page.find("<title>Bob's &lt;b&gt;&amp;&lt;/b&gt;</title>"), std::string::npos)
        << page;
    // Batch mode asks nothing: the question after an export was written to
    // every batch log. The log keeps the summary.
    const std::string log = read_file_bytes(dir_.file("run.log"));
    EXPECT_EQ(log.find("Do you wish"), std::string::npos) << log;
    EXPECT_NE(log.find("1 row of data written to " + dir_.file("t.html")), std::string::npos);
}

// A directive value holding a lone quote swallowed the pairs after it, and
// the error named another parameter (FILEMODE, VALUE) or a file made of
// several pairs.
TEST_F(files_guard, a_lone_quote_in_a_value_keeps_to_its_own_parameter) {
    write_file_bytes(dir_.file("it's.csv"), "old\r\n");
    write_file_bytes(dir_.file("O'Brien.csv"), "id,name\r\n5,o'brien\r\n");
    EXPECT_EQ(run_job("--vyx export,file=it's.csv,stext=it's mine,filemode=replace\n"
                      "select id from t;\n"
                      "--vyx setparm,parm=it's,value=1\n"
                      "--vyx load,dbs=SQLite3,tab=t,filename=O'Brien.csv,fileheader=y\n"
                      "--vyx load,dbs=SQLite3,tab=t,source=query,querytext=select 6 as id "
                      "-- it's the sixth,fromdbs=SQLite3\n"),
              0)
        << read_file_bytes(dir_.file("run.log"));
    EXPECT_EQ(read_file_bytes(dir_.file("it's.csv")), "it's mine\r\nid\r\n9\r\n");
    EXPECT_EQ(rows(), "5,6,9");
}

// A server that takes the connection and never answers (a stopped or
// hung server; here a socket nobody reads): the job waited for ever, until
// a TERM. The sign-on gives up after its timeout (the default 30 s) with a
// message naming the server, and the run ends with code 8.
TEST_F(files_guard, a_server_that_never_answers_does_not_hold_the_job) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
    const std::string port = std::to_string(ntohs(at.sin_port));
    script("stall.sql", "--vyx connect,conn=Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" +
                            port + ";Database=x;UID=u;PWD=p\nselect 1;\n");
    const int status =
        wait_for(start_vyx({"stall.sql", "stall.log"}, "config", {}, dir_.path()), 300);
    ::close(listener);
    EXPECT_EQ(exit_code(status), 8) << "the run was still waiting";
    const std::string log = read_file_bytes(dir_.file("stall.log"));
    EXPECT_NE(log.find("The database server at 127.0.0.1:" + port + " did not answer within 30 s."),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace vyx::test
