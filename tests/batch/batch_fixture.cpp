/*
 * Runs batch scripts inside the test process and turns their logs into lines a test can compare
 * with patterns. SetUp wires the services and loads the options; a test then writes a script with
 * write_script or fixture_script, hands its path to run_script and reads the result through
 * log_lines, script_lines or log_text. The inputs of a run travel in globals, and last_log_ ties
 * the run to the readers: without a log name they read the latest run's log, so run_script comes
 * first.
 */
#include "batch_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/wiring.h"
#include "connect/inifiles.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/exec_hooks.h"
#include "script/script_hooks.h"
#include "script/services.h"

namespace vyx::test {

namespace {

// The pattern must cover the whole text. There is no escape for a star, so the pattern "***ERROR"
// also matches plain "ERROR".
bool glob_match(const char* p, const char* t) {
    if (*p == '\0') return *t == '\0';
    // Lets the star stand for nothing first, then for one character more: "a*c" on "abc" fails
    // with "c" against "bc", then succeeds against "c".
    if (*p == '*') return glob_match(p + 1, t) || (*t != '\0' && glob_match(p, t + 1));
    return *p == *t && glob_match(p + 1, t + 1);
}

std::string replace_every(std::string s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains from is not
    // replaced again. An empty from would be found without end.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

void expect_log(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    std::string all;
    for (const std::string& line : actual) all += "  " + line + "\n";
    // Ends this function on a length mismatch, before the loop could index past actual; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << "log:\n" << all;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(glob_match(expected[i].c_str(), actual[i].c_str()))
            << "line " << i + 1 << ": " << actual[i] << "\nexpected: " << expected[i];
}

void batch_test::SetUp() {
    settings_test::SetUp();
    // Cleared before the wiring, so no slot filled by an earlier test remains.
    exec_hooks() = exec_services{};
    script_hooks() = script_services{};
    // Wired as the program wires itself.
    install_engine_services();
    install_script_services();
    init_globals();
    get_options_editing();
    get_lob_options();
    get_options();
    get_load_options();
    load_hist_options();
    init();
    get_export_options();
    make_directory(hist_dir);
    make_directory(def_dir);
    make_directory(query_dir);
    set_default_inifiles(false);
}

void batch_test::TearDown() {
    exec_hooks() = exec_services{};
    script_hooks() = script_services{};
    settings_test::TearDown();
}

std::string batch_test::write_script(const std::string& name, const std::string& text) {
    const std::string path = name.front() == '/' ? name : dir_.file(name);
    write_file_bytes(path, text);
    return path;
}

std::string batch_test::fixture_script(const std::string& name) {
    const char* root = std::getenv("VYX_FIXTURES");
    std::string text = read_file_bytes(std::string(root ? root : "") + "/batch/" + name);
    // An EXPECT, because gtest's ASSERT macros need a function returning void.
    EXPECT_FALSE(text.empty()) << "fixture " << name;
    text = replace_every(text, "{CONN}", conn_str);
    text = replace_every(text, "{DIR}", dir_.path() + "/");
    text = replace_every(text, "{NAME}", this->name);
    return write_script(name, text);
}

batch_outcome batch_test::run_script(const std::string& path, const std::string& log,
                                     const std::string& word, std::size_t read_buffer) {
    batch_script_file = path;
    batch_log_file = log;
    batch_append_word = word;
    batch_mode = true;
    batch_outcome out = run_batch(read_buffer);
    last_log_ = batch_log_file;
    return out;
}

std::string batch_test::log_text() const {
    std::string all;
    for (const std::string& l : log_lines()) {
        // Starting over at each such line leaves only the last script's part, headed by that line.
        if (l.rfind("-----Processing file ", 0) == 0) all.clear();
        all += l + "\n";
    }
    return all;
}

std::vector<std::string> batch_test::log_lines(const std::string& log) const {
    const std::string text = read_file_bytes(log.empty() ? last_log_ : log);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // A last line without CRLF still counts, while a CRLF at the very end adds no empty line.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // "yyyy-mm-dd hh:mm:ss " in front of each entry.
        lines.push_back(line.size() >= 20 && line[4] == '-' && line[13] == ':' ? line.substr(20)
                                                                               : line);
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> batch_test::script_lines(const std::string& log) const {
    std::vector<std::string> out;
    bool in_script = false;
    for (const std::string& line : log_lines(log)) {
        // Tested before the push, so the heading line itself is kept, whereas the finishing line
        // ends the loop before it is added.
        if (line.rfind("-----Processing file ", 0) == 0) in_script = true;
        if (line == "-----VYX finished") break;
        if (in_script) out.push_back(line);
    }
    return out;
}

std::string batch_db::masked_conn_str() const {
    return mask_password(conn_str, ",");
}

}  // namespace vyx::test
