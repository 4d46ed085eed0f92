// Dumps made by each database's own tool restore through the program as
// through that database's own client. A database of the DBMS's common types
// and object kinds (tests/fixtures/dumps) is made by the client and dumped
// by the tool; the dump is restored once by the client and once by the
// program (batch mode, the shipped profile and default options: a CONNECT
// and an INCLUDE of the dump), each into a fresh database; both are dumped
// again and the two dumps compared whole, every definition and value.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "acceptance/acceptance_fixture.h"
#include "support/native_client.h"
#include "support/run_program.h"

namespace vyx::test {
namespace {

class dump_restore : public acceptance {
  protected:
    // One client or tool run; its exit status.
    int tool(const std::string& program, const std::vector<std::string>& args) {
        const std::map<std::string, std::string> env = {{"PGPASSWORD", value_of("Pwd")},
                                                        {"MYSQL_PWD", value_of("Pwd")}};
        return run_program_for(run_limit_seconds, program, args, env);
    }

    std::vector<std::string> server_args(const std::string& port_flag) const {
        return {"-h", value_of("Server"), port_flag, value_of("Port"), "-U", value_of("Uid")};
    }

    // The database made empty: a file on SQLite, a database of the server.
    void fresh(const std::string& database) {
        if (db == dbms::sqlite) {
            std::remove(file(database + ".db").c_str());
            return;
        }
        exec({"drop database if exists " + q(database), "create database " + q(database)});
    }

    // The client runs the SQL file on the database.
    int client_runs(const std::string& database, const std::string& sql_file) {
        switch (db) {
            case dbms::sqlite:
                return tool("/usr/bin/sqlite3", {file(database + ".db"), ".read " + sql_file});
            case dbms::pg: {
                std::vector<std::string> a = server_args("-p");
                a.insert(a.end(), {"-d", database, "-X", "-q", "-o", "/dev/null", "-f", sql_file});
                return tool(pg_client_program("psql"), a);
            }
            case dbms::mariadb:
                return tool("/usr/bin/mariadb",
                            {"-h", value_of("Server"), "-P", value_of("Port"), "-u",
                             value_of("Uid"), database, "-e", "source " + sql_file});
        }
        return -1;
    }

    // The tool dumps the database into the file (extra: the dump's options).
    int dump(const std::string& database, const std::string& out,
             const std::vector<std::string>& extra) {
        switch (db) {
            case dbms::sqlite:
                return tool("/usr/bin/sqlite3",
                            {file(database + ".db"), ".output " + out, ".dump"});
            case dbms::pg: {
                std::vector<std::string> a = server_args("-p");
                a.insert(a.end(), extra.begin(), extra.end());
                a.insert(a.end(), {"-d", database, "-f", out});
                return tool(pg_client_program("pg_dump"), a);
            }
            case dbms::mariadb: {
                std::vector<std::string> a = {"-h",
                                              value_of("Server"),
                                              "-P",
                                              value_of("Port"),
                                              "-u",
                                              value_of("Uid"),
                                              "--routines",
                                              "--triggers",
                                              "--result-file=" + out,
                                              database};
                return tool("/usr/bin/mariadb-dump", a);
            }
        }
        return -1;
    }

    // A dump without what names the database or the time of the dump.
    std::string comparable(const std::string& path) const {
        std::string out;
        for (const std::string& line : lines_of(read_file_bytes(path))) {
            if (line.rfind("\\restrict", 0) == 0 || line.rfind("\\unrestrict", 0) == 0 ||
                line.rfind("-- Dump completed", 0) == 0 ||
                line.find("Database: ") != std::string::npos ||
                line.rfind("-- Dumping routines for database", 0) == 0)
                continue;
            out += line + "\n";
        }
        return out;
    }

    std::string connect_to(const std::string& database) const {
        if (db == dbms::sqlite)
            return "--vyx connect,conn=Driver=SQLite3;Database=" + file(database + ".db") + "\n";
        std::string c = conn;
        const std::size_t at = c.find("Database=vyxtest;");
        c.replace(at, 17, "Database=" + database + ";");
        return "--vyx connect,conn=" + c + "\n";
    }

    // The value of a key of the connection string.
    std::string value_of(const std::string& key) const {
        const std::string lead = key + "=";
        for (std::size_t start = 0; start < conn.size();) {
            std::size_t end = conn.find(';', start);
            if (end == std::string::npos) end = conn.size();
            if (conn.compare(start, lead.size(), lead) == 0)
                return conn.substr(start + lead.size(), end - start - lead.size());
            start = end + 1;
        }
        return "";
    }

    std::string source_script() const {
        const char* name = db == dbms::sqlite ? "sqlite" : db == dbms::pg ? "pg" : "mariadb";
        return std::string(std::getenv("VYX_FIXTURES")) + "/dumps/" + name + "_source.sql";
    }

    // The whole round: the tool's dump (with its options) restored by the
    // client and by the program, then both compared.
    void restores_as_the_client_does(const std::vector<std::string>& options) {
        SCOPED_TRACE(options.empty() ? "default options" : options.front());
        for (const char* d : {"vyxdump_src", "vyxdump_client", "vyxdump_program"}) fresh(d);
        ASSERT_EQ(client_runs("vyxdump_src", source_script()), 0);
        const std::string dumped = file("dump.sql");
        ASSERT_EQ(dump("vyxdump_src", dumped, options), 0);
        ASSERT_EQ(client_runs("vyxdump_client", dumped), 0);
        ASSERT_EQ(run(connect_to("vyxdump_program") + "--vyx include,file=" + dumped + "\n"), 0)
            << log_text();
        ASSERT_EQ(dump("vyxdump_client", file("client.sql"), {"--inserts"}), 0);
        ASSERT_EQ(dump("vyxdump_program", file("program.sql"), {"--inserts"}), 0);
        EXPECT_EQ(comparable(file("program.sql")), comparable(file("client.sql"))) << log_text();
    }
};

TEST_F(dump_restore, a_dump_restores_as_its_own_client_restores_it) {
    if (db == dbms::pg) {
        restores_as_the_client_does({"--inserts"});
        restores_as_the_client_does({"--column-inserts"});
    } else {
        restores_as_the_client_does({});
    }
}

// pg_dump's default form sends its rows as COPY ... FROM STDIN data, which
// only psql can send: the run stops there with a message naming the line,
// and no data line reaches the server as a statement.
TEST_F(dump_restore, copy_from_stdin_stops_the_run_at_its_line) {
    if (db != dbms::pg) GTEST_SKIP() << "COPY ... FROM STDIN is psql's";
    for (const char* d : {"vyxdump_src", "vyxdump_program"}) fresh(d);
    ASSERT_EQ(client_runs("vyxdump_src", source_script()), 0);
    const std::string dumped = file("dump.sql");
    ASSERT_EQ(dump("vyxdump_src", dumped, {}), 0);
    EXPECT_EQ(run(connect_to("vyxdump_program") + "--vyx include,file=" + dumped + "\n"), 8);
    bool named = false;
    for (const std::string& line : script_log())
        named |= line.find(" holds COPY ... FROM STDIN, whose rows only the psql client sends") !=
                 std::string::npos;
    EXPECT_TRUE(named) << log_text();
    EXPECT_EQ(log_text().find("Running : 1\t"), std::string::npos) << log_text();
}

}  // namespace
}  // namespace vyx::test
