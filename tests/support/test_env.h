#pragma once
// Test fixtures: a private settings folder, machine-wide file and data
// folder per test, and the shared state reset before each test.
#include <gtest/gtest.h>

#include <string>

namespace vyx::test {

// A temporary folder removed at the end of the test.
class temp_dir {
  public:
    // A new folder in base, or in the system's temporary folder.
    explicit temp_dir(const std::string& base = "");
    ~temp_dir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);

// Points the per-user settings, the machine-wide settings, HOME and the
// data folder into a fresh temporary folder and calls init_globals().
class settings_test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string user_ini() const { return dir_.file("user/settings.ini"); }
    std::string machine_ini() const { return dir_.file("machine/settings.ini"); }
    // Writes a machine-wide value.
    void set_machine(const std::string& section, const std::string& key, const std::string& value);
    temp_dir dir_;
};

// The PostgreSQL connection string from VYX_TEST_PG; skips the test (or
// fails it when VYX_PG_REQUIRED is set) when there is none.
std::string pg_connection_string();

// The MariaDB connection string from VYX_TEST_MARIADB ("" when there is none).
std::string mariadb_connection_string();

}  // namespace vyx::test

// Skips the current test when no PostgreSQL server is configured.
#define VYX_REQUIRE_PG(var)                                                            \
    std::string var = ::vyx::test::pg_connection_string();                             \
    if (var.empty()) {                                                                 \
        if (::getenv("VYX_PG_REQUIRED") && *::getenv("VYX_PG_REQUIRED"))               \
            FAIL() << "VYX_TEST_PG is not set but the test command requires a server"; \
        GTEST_SKIP() << "no PostgreSQL server: VYX_TEST_PG is not set";                \
    }

// Skips the current test when no MariaDB server is configured (fails it when
// VYX_MARIADB_REQUIRED is set).
#define VYX_REQUIRE_MARIADB(var)                                                            \
    std::string var = ::vyx::test::mariadb_connection_string();                             \
    if (var.empty()) {                                                                      \
        if (::getenv("VYX_MARIADB_REQUIRED") && *::getenv("VYX_MARIADB_REQUIRED"))          \
            FAIL() << "VYX_TEST_MARIADB is not set but the test command requires a server"; \
        GTEST_SKIP() << "no MariaDB server: VYX_TEST_MARIADB is not set";                   \
    }
