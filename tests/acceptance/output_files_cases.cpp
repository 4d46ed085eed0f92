// The files a user names as outputs: one the user may not write is refused
// with the reason and left as it was; a new one gets the permissions the
// user's umask gives, as cp and the shell make files, and a replaced one
// keeps its own; a fifo that no program reads is refused with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"

namespace vyx::test {
namespace {

class output_files : public acceptance {
  protected:
    void SetUp() override {
        acceptance::SetUp();
        if (IsSkipped()) return;
        make_sample("order");
        exec({drop("order copy"), "create table " + q("order copy") + " (id integer primary key, " +
                                      q("select") + " varchar(40), " + q("User Name") +
                                      " varchar(40))" + table_options()});
        // The third row is refused (its id is not a number): the error
        // file gets a line.
        write_file_bytes(file("in.csv"), "5,five,x\r\n6,six,y\r\nseven,7,z\r\n");
    }

    // The directive that writes file (in the test's folder) as the output
    // the case names.
    std::string writing(const std::string& kind, const std::string& name) const {
        if (kind == "export")
            return "--vyx export,filemode=replace,file={DIR}" + name + "\n" + select_all("order") +
                   ";\n";
        if (kind == "excel")
            return "--vyx export,type=excel,filemode=replace,file={DIR}" + name + "\n" +
                   select_all("order") + ";\n";
        if (kind == "load")
            return "--vyx load,dbs={NAME},tab=order copy,filename={DIR}in.csv,errorfile={DIR}" +
                   name + "\n";
        return "--vyx datacomp,dbs1={NAME},tab1=order,dbs2={NAME},tab2=order copy,genscript=2,"
               "genfile={DIR}" +
               name + "\n";
    }
};

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The umask of this process (the program's too) for a scope.
class scoped_umask {
  public:
    explicit scoped_umask(mode_t mask) : old_(::umask(mask)) {}
    ~scoped_umask() { ::umask(old_); }
    scoped_umask(const scoped_umask&) = delete;
    scoped_umask& operator=(const scoped_umask&) = delete;

  private:
    mode_t old_;
};

struct output_kind {
    const char* kind;
    const char* role;  // as the log names it
};

const output_kind output_kinds[] = {
    {"export", "Export file"}, {"load", "Error file"}, {"datacomp", "Script file"}};

// A read-only file named as an output was replaced and left writable
// (0444 became 0644), although the program runs as root here: a file whose
// permissions let nobody write it is read-only for root too.
TEST_F(output_files, a_file_the_user_may_not_write_is_refused_and_left_as_it_was) {
    for (const output_kind& k : output_kinds) {
        SCOPED_TRACE(k.kind);
        const std::string name = std::string(k.kind) + ".out";
        write_file_bytes(file(name), "old\r\n");
        ASSERT_EQ(::chmod(file(name).c_str(), 0444), 0);
        EXPECT_EQ(run(connect_line() + writing(k.kind, name)), 8) << log_text();
        EXPECT_EQ(bytes(name), "old\r\n");
        EXPECT_EQ(mode_of(file(name)), 0444u);
        EXPECT_NE(log_text().find(std::string(k.role) + " " + file(name) +
                                  " cannot be written: it is read-only"),
                  std::string::npos)
            << log_text();
    }
    EXPECT_EQ(rows("select count(*) from " + q("order copy")), "0\n");
}

// Every output, the batch log among them, was made 0600: a CSV made for
// another account could not be read by it.
TEST_F(output_files, a_new_output_takes_the_umask_and_a_replaced_one_keeps_its_mode) {
    const scoped_umask mask(022);
    for (const output_kind& k : output_kinds) {
        SCOPED_TRACE(k.kind);
        const std::string fresh = std::string(k.kind) + ".new", kept = std::string(k.kind) + ".old";
        write_file_bytes(file(kept), "old\r\n");
        ASSERT_EQ(::chmod(file(kept).c_str(), 0660), 0);
        // The load's third row is an error row: on some drivers the exit
        // code says so.
        ASSERT_NE(run(connect_line() + writing(k.kind, fresh) + writing(k.kind, kept)), -2);
        EXPECT_EQ(log_text().find("***ERROR"), std::string::npos) << log_text();
        EXPECT_EQ(mode_of(file(fresh)), 0644u);
        EXPECT_EQ(mode_of(file(kept)), 0660u);
        EXPECT_NE(bytes(kept), "old\r\n");
        EXPECT_EQ(mode_of(file("job" + std::to_string(runs_) + ".log")), 0644u);
        exec({"delete from " + q("order copy")});
    }
    // The program's own settings stay its user's alone.
    EXPECT_EQ(mode_of(file("config/settings.ini")) & 077, 0u);
}

// A replaced file was a new file renamed over the old one, so it became the
// file of the account that ran the job: root's over another account's
// file, or the other account's over root's. It keeps its owner, as cp and
// the shell's > leave it, through a link too.
TEST_F(output_files, a_replaced_file_keeps_its_owner) {
    const uid_t other = 65534;  // nobody, nogroup
    struct owner_case {
        const char* what;
        uid_t owner;    // of the file replaced
        bool as_other;  // the job runs as the other account
        bool via_link;  // the output names a link to the file
    };
    const owner_case cases[] = {
        {"root over another account's file", other, false, false},
        {"root through a link to another account's file", other, false, true},
        {"another account over root's file", 0, true, false},
    };
    // The other account reaches the test's folder and its database.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    if (db == dbms::sqlite) {
        ASSERT_EQ(::chmod(file("lite.db").c_str(), 0666), 0);
    }
    for (const owner_case& c : cases) {
        for (const char* kind : {"export", "excel", "load", "datacomp"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + kind);
            const std::string ext = kind == std::string("excel") ? ".xlsx" : ".txt";
            const std::string name = std::string(kind) + "-owned" + ext,
                              named = c.via_link ? std::string(kind) + "-link" + ext : name;
            // A workbook is replaced by one of the same sheets: the old one
            // holds the first row alone.
            if (ext == std::string(".xlsx")) {
                ASSERT_EQ(run(connect_line() + "--vyx export,type=excel,file={DIR}" + name + "\n" +
                              "select * from " + q("order") + " where id = 1;\n"),
                          0)
                    << log_text();
            } else {
                write_file_bytes(file(name), "old\r\n");
            }
            const std::string old = bytes(name);
            ASSERT_EQ(::chown(file(name).c_str(), c.owner, c.owner), 0);
            ASSERT_EQ(::chmod(file(name).c_str(), 0666), 0);
            if (c.via_link) {
                ASSERT_EQ(::symlink(file(name).c_str(), file(named).c_str()), 0);
            }
            // The program's own folders are the account's that runs it.
            const uid_t runner = c.as_other ? other : 0;
            for (const char* own : {"config", "home", "data"}) {
                if (!std::filesystem::exists(file(own))) continue;
                ASSERT_EQ(::lchown(file(own).c_str(), runner, runner), 0);
                for (const auto& e : std::filesystem::recursive_directory_iterator(file(own)))
                    ASSERT_EQ(::lchown(e.path().c_str(), runner, runner), 0);
            }
            run_as_id = c.as_other ? static_cast<int>(other) : -1;
            ASSERT_NE(run(connect_line() + writing(kind, named)), -2);
            run_as_id = -1;
            EXPECT_EQ(log_text().find("***ERROR"), std::string::npos) << log_text();
            struct stat st {};
            ASSERT_EQ(::lstat(file(name).c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_uid, c.owner);
            EXPECT_EQ(st.st_gid, c.owner);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
            EXPECT_NE(bytes(name), old);
            exec({"delete from " + q("order copy")});
            std::filesystem::remove(file(name));
            std::filesystem::remove(file(named));
        }
    }
}

// A run killed outright (SIGKILL) while it wrote leaves its new file
// beside the output, named for the output and the run's process id: the
// next run that writes that output removes it.
TEST_F(output_files, a_part_file_a_killed_run_left_goes_with_the_next_run) {
    const pid_t killed = ::fork();
    if (killed == 0) ::_exit(0);
    ASSERT_GT(killed, 0);
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    for (const char* kind : {"export", "excel", "load", "datacomp"}) {
        SCOPED_TRACE(kind);
        const std::string name =
            std::string(kind) + (kind == std::string("excel") ? ".xlsx" : ".txt");
        const std::string left = file("." + name + "." + std::to_string(killed) + ".0.part");
        write_file_bytes(left, "half a file");
        ASSERT_NE(run(connect_line() + writing(kind, name)), -2);
        EXPECT_EQ(log_text().find("***ERROR"), std::string::npos) << log_text();
        EXPECT_FALSE(std::filesystem::exists(left));
        EXPECT_TRUE(std::filesystem::exists(file(name)));
        exec({"delete from " + q("order copy")});
    }
}

// A fifo as DATACOMP's output was refused with "Unable to create file" and
// the system's "No such device or address".
TEST_F(output_files, a_fifo_no_program_reads_is_refused_with_the_reason) {
    ASSERT_EQ(::mkfifo(file("sync.fifo").c_str(), 0644), 0);
    EXPECT_EQ(run(connect_line() + writing("datacomp", "sync.fifo")), 8) << log_text();
    EXPECT_NE(log_text().find("Script file " + file("sync.fifo") +
                              " cannot be written: no program reads it"),
              std::string::npos)
        << log_text();
}

}  // namespace
}  // namespace vyx::test
