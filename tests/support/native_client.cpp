#include "support/native_client.h"

#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/test_env.h"

namespace vyx::test {

native_client::native_client(dbms d, const std::string& conn_str, const std::string& dir)
    : db_(d), dir_(dir) {
    for (std::size_t start = 0; start < conn_str.size();) {
        std::size_t end = conn_str.find(';', start);
        if (end == std::string::npos) end = conn_str.size();
        const std::string item = conn_str.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos) keys_[item.substr(0, eq)] = item.substr(eq + 1);
    }
}

std::string native_client::apply(const std::string& file) const {
    const std::string err = dir_ + "/client.err";
    int code = -1;
    if (db_ == dbms::pg)
        code = run_program_io("/usr/bin/psql", pg_args({"-v", "ON_ERROR_STOP=1", "-f", file}),
                              pg_env(), "", dir_ + "/client.out", err);
    else if (db_ == dbms::sqlite)
        code = run_program_io("/usr/bin/sqlite3", {"-bail", key("Database")}, {}, file,
                              dir_ + "/client.out", err);
    else
        code = run_program_io("/usr/bin/mariadb", mariadb_args({}), {}, file, dir_ + "/client.out",
                              err);
    return code == 0 ? "" : "exit " + std::to_string(code) + ": " + read_file_bytes(err);
}

std::string native_client::query(const std::string& sql) const {
    const std::string out = dir_ + "/client.out", err = dir_ + "/client.err";
    int code = -1;
    if (db_ == dbms::pg)
        code = run_program_io("/usr/bin/psql", pg_args({"-c", sql}), pg_env(), "", out, err);
    else if (db_ == dbms::sqlite)
        code = run_program_io("/usr/bin/sqlite3", {key("Database"), sql}, {}, "", out, err);
    else
        code = run_program_io("/usr/bin/mariadb", mariadb_args({"-e", sql}), {}, "", out, err);
    EXPECT_EQ(code, 0) << read_file_bytes(err);
    return read_file_bytes(out);
}

std::vector<std::string> native_client::pg_args(std::vector<std::string> more) const {
    std::vector<std::string> a = {"-X", "-q",        "-A", "-t",       "-h", key("Server"),
                                  "-p", key("Port"), "-U", key("Uid"), "-d", key("Database")};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

std::map<std::string, std::string> native_client::pg_env() const {
    return {{"PGPASSWORD", key("Pwd")}, {"PGCLIENTENCODING", "UTF8"}};
}

std::vector<std::string> native_client::mariadb_args(std::vector<std::string> more) const {
    std::vector<std::string> a = {"-h",
                                  key("Server"),
                                  "-P",
                                  key("Port"),
                                  "-u",
                                  key("Uid"),
                                  "-p" + key("Pwd"),
                                  "--default-character-set=utf8mb4",
                                  "-B",
                                  "-N",
                                  "-D",
                                  key("Database")};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

std::string native_client::key(const std::string& k) const {
    const auto it = keys_.find(k);
    if (it == keys_.end()) return "";
    std::string v = it->second;
    if (v.size() > 1 && v.front() == '{' && v.back() == '}') v = v.substr(1, v.size() - 2);
    return v;
}

}  // namespace vyx::test
