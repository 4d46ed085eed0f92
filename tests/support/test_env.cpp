/*
 * Each test gets its own folder tree, made by mkdtemp and removed with temp_dir, and settings_test
 * aims the environment variables into it before it calls init_globals. The file helpers move whole
 * files as bytes, and the connection strings come from the environment, empty when unset.
 */
#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/settings.h"
#include "core/state.h"
#include "platform/ini_store.h"

namespace vyx::test {

temp_dir::temp_dir(const std::string& base) {
    std::string tmpl =
        (base.empty() ? std::filesystem::temp_directory_path().string() : base) + "/vyxtest-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer ending
    // in NUL.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

temp_dir::~temp_dir() {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string read_file_bytes(const std::string& path) {
    // In blocks: the cases read files of tens of megabytes, and a stream
    // iterator takes them a character at a time.
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char block[1 << 16];
    // The last short block fails the read yet still counts: 70000 bytes come as 65536 and then
    // 4464. A file that can't be opened gives an empty string.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void settings_test::SetUp() {
    ::setenv("VYX_CONFIG_HOME", dir_.file("user").c_str(), 1);
    ::setenv("VYX_MACHINE_CONFIG", machine_ini().c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir_.file("data").c_str(), 1);
    ::setenv("HOME", dir_.file("home").c_str(), 1);
    init_globals();
}

void settings_test::TearDown() {
    init_globals();
}

void settings_test::set_machine(const std::string& section, const std::string& key,
                                const std::string& value) {
    // A failed ASSERT leaves only this function; the calling test goes on.
    platform::ini_file f;
    std::string err;
    ASSERT_TRUE(f.load(machine_ini(), err)) << err;
    f.set(section, key, platform::ini_value{false, value, 0});
    ASSERT_TRUE(f.save(machine_ini(), err)) << err;
}

std::string pg_connection_string() {
    const char* v = std::getenv("VYX_TEST_PG");
    return v ? v : "";
}

std::string mariadb_connection_string() {
    const char* v = std::getenv("VYX_TEST_MARIADB");
    return v ? v : "";
}

}  // namespace vyx::test
