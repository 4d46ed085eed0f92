// The files a user names as outputs: one the user may not write is refused
// with the reason and left as it was; a new one gets the permissions the
// user's umask gives, as cp and the shell make files, and a replaced one
// keeps its own; a fifo that no program reads is refused with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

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
