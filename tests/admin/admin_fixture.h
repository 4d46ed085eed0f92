#pragma once
// A fixture for the admin engine against real databases: the catalog
// fixture's sign-on helpers, a private profile folder holding the shipped
// admin definition files, and helpers that build an action's object, read
// it and run the statements it generates.
#include <sys/types.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../catalog/catalog_fixture.h"
#include "admin/admin_object_model.h"
#include "admin/admin_template.h"

namespace vyx::test {

class admin_db_test : public catalog_test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Reads a shipped admin file into connection dbnum's group.
    void load_shipped(int dbnum, const std::string& file);
    // Signs connection 1 on to the PostgreSQL test server, runs the set-up
    // statements and reads the shipped PostgreSQL admin definitions; false
    // when no server is configured.
    bool start_pg_admin(std::span<const char* const> setup);
    // Signs connection 1 on to an SQLite file holding the emp tables, with
    // the shipped default admin definitions.
    void start_sqlite_admin();
    // The entry of an action listed for the key word with that caption.
    int action(int dbnum, const std::string& key, const std::string& caption);
    // The object of an action, built and given the passed values.
    std::unique_ptr<admobj> open(int dbnum, int action_no, const std::vector<std::string>& pass);
    // The object read from the database as the windows read it.
    std::unique_ptr<admobj> properties(int dbnum, const std::string& key,
                                       const std::vector<std::string>& pass);
    // Runs one statement; fails the test when it fails.
    void run(int dbnum, const std::string& sql);
    // Runs a generated script: statements ending in ";" at a line end,
    // comment lines left out.
    void run_script(int dbnum, const std::string& script);
    // Runs every entry of the list of generated statements.
    void run_list(int dbnum, const std::vector<genned_sql>& stmts);
    // The first column of every row, joined with "|".
    std::string column(int dbnum, const std::string& sql);
    // Values of parameter id.
    static std::string value(const admobj& o, const std::string& id);
    static void set(admobj& o, const std::string& id, const std::string& v);
    // The backend pid of the sleeper tagged so, waiting up to tries x 50 ms
    // for it to show; "" when it is not there.
    std::string sleeper_pid(int dbnum, const std::string& tag, int tries = 200);
};

// Starts "select pg_sleep(60)" on the PostgreSQL test server in a psql
// child process whose application name is tag (output discarded); its
// process id, 0 on failure.
pid_t start_pg_sleeper(const std::string& tag);
// Starts "select sleep(60) as tag" on the MariaDB test server in a mariadb
// client child process (output discarded); its process id, 0 on failure.
pid_t start_mariadb_sleeper(const std::string& tag);
// Waits at most seconds for the child: its exit code; -2 when it had to be
// ended.
int wait_for_child(pid_t child, int seconds);

}  // namespace vyx::test
