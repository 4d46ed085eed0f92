// The memory one long line costs a LOAD, as cron runs it: the built program
// (its path built in) runs a script of one LOAD directive with the default
// options under /usr/bin/time -v, into a one-column text table of SQLite,
// PostgreSQL (VYX_TEST_PG) and MariaDB (VYX_TEST_MARIADB). The file is one
// line, one value of VYX_LOAD_BENCH_LINE_MB megabytes (256 unless set) of
// text with two- and three-byte characters among ASCII. Prints the
// program's peak resident memory (the largest of three runs, and of a run
// that loads one short line, the program's own), the growth against the
// line, and whether the value read back by the database's own client
// (sqlite3, psql, mariadb) has the line's MD5. On MariaDB the line is cut
// to fit under max_allowed_packet (the server's setting, 16 MB unless set),
// which the server holds every statement to, and the output says so; a
// line that is refused all the same prints no figure.
//
// Usage: loader_long_line_bench [sqlite|pg|mariadb]   (each that is set up
// when none is named)
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/bench_util.h"

namespace {

using namespace vyx::bench;

// The MD5 of everything read from f, in hexadecimal; less the last byte
// when it is a line end the client added.
std::string md5_of_stream(std::FILE* f, bool drop_last_newline) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::vector<char> buf(1 << 20);
    char held = 0;
    bool holding = false;
    for (std::size_t got; (got = std::fread(buf.data(), 1, buf.size(), f)) > 0;) {
        if (holding) EVP_DigestUpdate(ctx, &held, 1);
        // The last byte waits: it may be the client's line end.
        held = buf[got - 1];
        holding = true;
        EVP_DigestUpdate(ctx, buf.data(), got - 1);
    }
    if (holding && !(drop_last_newline && held == '\n')) EVP_DigestUpdate(ctx, &held, 1);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx, md, &len);
    EVP_MD_CTX_free(ctx);
    std::string hex;
    for (unsigned k = 0; k < len; ++k) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", md[k]);
        hex += two;
    }
    return hex;
}

std::string md5_of_file(const std::string& path, bool drop_last_newline) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) die("cannot read " + path);
    std::string md5 = md5_of_stream(f, drop_last_newline);
    std::fclose(f);
    return md5;
}

// Single quotes around an argument for the shell popen runs.
std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One DBMS: its connection string for the program, the name the program
// knows it by, and its client.
struct target {
    std::string label, conn, name;
    char kind;  // 'S', 'P', 'M'
    std::string db_file;
};

// The client command line (for popen) that runs sql and prints the rows
// unadorned; its password goes in the environment.
std::string client_command(const target& t, const std::string& sql) {
    if (t.kind == 'S') return "sqlite3 " + shell_quoted(t.db_file) + " " + shell_quoted(sql);
    if (t.kind == 'P') {
        setenv("PGPASSWORD", attribute(t.conn, "Pwd").c_str(), 1);
        return "psql -X -q -At -h " + attribute(t.conn, "Server") + " -p " +
               attribute(t.conn, "Port") + " -U " + attribute(t.conn, "Uid") + " -d " +
               attribute(t.conn, "Database") + " -c " + shell_quoted(sql);
    }
    std::map<std::string, std::string> env;
    std::string cmd;
    for (const std::string& a : mariadb_client(t.conn, env)) cmd += shell_quoted(a) + " ";
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    return cmd + "--batch --raw --skip-column-names -e " + shell_quoted(sql);
}

std::string client_text(const target& t, const std::string& sql) {
    std::FILE* p = popen(client_command(t, sql).c_str(), "r");
    if (!p) die("cannot start the client");
    std::string out;
    char buf[4096];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
    if (pclose(p) != 0) die("the client failed on: " + sql + "\n" + out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The MD5 of the table's one value as the client reads it (SQLite has no
// MD5 of its own: the value is read whole and hashed here).
std::string stored_md5(const target& t) {
    if (t.kind != 'S') return client_text(t, "select md5(body) from lt_line");
    std::FILE* p = popen(client_command(t, "select body from lt_line").c_str(), "r");
    if (!p) die("cannot start sqlite3");
    std::string md5 = md5_of_stream(p, true);
    pclose(p);
    return md5;
}

// Runs the program on a one-LOAD script under /usr/bin/time -v: its peak
// resident memory in kB (-1 when it failed), and its log.
long run_program(const target& t, const std::string& dir, const std::string& csv,
                 std::string& log) {
    const std::string script = dir + "/job.sql", log_path = dir + "/job.log",
                      times = dir + "/time.txt";
    {
        std::ofstream s(script, std::ios::binary);
        s << "--vyx connect,conn=" << t.conn << "\n--vyx load,dbs=" << t.name
          << ",tab=lt_line,filename=" << csv << ",errorfile=" << dir << "/errors.csv\n";
    }
    std::filesystem::remove(log_path);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        // As cron starts it: no display, the settings at their defaults.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
        setenv("HOME", (dir + "/home").c_str(), 1);
        setenv("VYX_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("VYX_MACHINE_CONFIG", (dir + "/machine/settings.ini").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
        if (!std::freopen(times.c_str(), "w", stderr)) _exit(126);
        execl("/usr/bin/time", "time", "-v", VYX_PROGRAM, script.c_str(), log_path.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(log_path, std::ios::binary);
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    std::ifstream tin(times);
    std::string line;
    const std::string label = "Maximum resident set size (kbytes):";
    while (std::getline(tin, line))
        if (const std::size_t at = line.find(label); at != std::string::npos)
            return std::atol(line.c_str() + at + label.size());
    return -1;
}

void bench_target(const target& t, const std::string& dir, std::size_t mb) {
    if (t.kind == 'M') {
        // The server refuses a statement past max_allowed_packet: the line
        // is made as long as the server takes, a megabyte left for the rest
        // of the statement.
        const long packet = std::atol(client_text(t, "select @@max_allowed_packet").c_str());
        const std::size_t fits = packet > 0 ? static_cast<std::size_t>(packet >> 20) : 0;
        if (fits < 2) {
            std::printf(
                "%s: skipped: max_allowed_packet is %ld bytes, too small for a line of "
                "a megabyte\n",
                t.label.c_str(), packet);
            return;
        }
        if (mb > fits - 1) {
            std::printf("%s: max_allowed_packet is %ld bytes: the line is %zu MB (not %zu)\n",
                        t.label.c_str(), packet, fits - 1, mb);
            mb = fits - 1;
        }
    }
    // The line: ASCII with "ü" (two bytes) and "€" (three) among it, no
    // delimiter or quote, so the whole line is the one value.
    const std::string line_csv = dir + "/line.csv", short_csv = dir + "/short.csv";
    {
        const std::string piece = "lorem ipsum \xC3\xBC\xE2\x82\xAC dolor ";
        std::string block;
        while (block.size() + piece.size() <= (std::size_t{1} << 20)) block += piece;
        std::FILE* f = std::fopen(line_csv.c_str(), "wb");
        if (!f) die("cannot write " + line_csv);
        for (std::size_t k = 0; k < mb; ++k) std::fwrite(block.data(), 1, block.size(), f);
        std::fputs("\n", f);
        std::fclose(f);
        std::ofstream(short_csv, std::ios::binary) << "short\n";
    }
    const double line_mb =
        static_cast<double>(std::filesystem::file_size(line_csv) - 1) / (1 << 20);
    const std::string expected = md5_of_file(line_csv, true);
    const std::string create = std::string("create table lt_line (body ") +
                               (t.kind == 'M' ? "longtext) default charset=utf8mb4" : "text)");
    auto fresh_table = [&] { client_text(t, "drop table if exists lt_line; " + create); };
    std::string log;
    fresh_table();
    const long own = run_program(t, dir, short_csv, log);
    if (own < 0) die(t.label + ": the short load failed:\n" + log);
    std::vector<double> peaks;
    std::string md5;
    bool loaded = false;
    for (int run = 0; run < 3; ++run) {
        fresh_table();
        const long kb = run_program(t, dir, line_csv, log);
        if (kb < 0) die(t.label + ": the load failed:\n" + log);
        peaks.push_back(static_cast<double>(kb));
        loaded = log.find("Loaded OK=1.") != std::string::npos;
        md5 = loaded ? stored_md5(t) : std::string();
    }
    const double peak = median(peaks) / 1024.0;
    const double growth = peak - static_cast<double>(own) / 1024.0;
    if (!loaded) {
        // A refused row measures nothing: no figure that could read as met.
        std::printf(
            "%s: one line of %.1f MB: NOT loaded (refused, its line in the error file); "
            "no figure\n",
            t.label.c_str(), line_mb);
        client_text(t, "drop table lt_line");
        return;
    }
    const std::string check = md5 == expected ? std::string(
                                                    "loaded; the value read back by the client has "
                                                    "the line's MD5")
                                              : "loaded; the value read back has MD5 " + md5 +
                                                    ", NOT the line's " + expected;
    std::printf(
        "%s: one line of %.1f MB: peak resident %.1f MB (median of 3; the program loading a "
        "short line: %.1f MB), growth %.1f MB = %.2f times the line (goal <= 3); %s\n",
        t.label.c_str(), line_mb, peak, static_cast<double>(own) / 1024.0, growth, growth / line_mb,
        check.c_str());
    client_text(t, "drop table lt_line");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const char* mb_env = std::getenv("VYX_LOAD_BENCH_LINE_MB");
    const std::size_t mb = mb_env && *mb_env ? std::strtoul(mb_env, nullptr, 10) : 256;
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vyx-line-bench-" +
                            std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::vector<target> targets;
    if (only.empty() || only == "sqlite")
        targets.push_back({"SQLite", "Driver=SQLite3;Database=" + dir + "/bench.db", "SQLite3", 'S',
                           dir + "/bench.db"});
    const char* pg = std::getenv("VYX_TEST_PG");
    if (pg && *pg && (only.empty() || only == "pg"))
        targets.push_back({"PostgreSQL", pg, "PostgreSQL Unicode", 'P', ""});
    else if (only.empty() || only == "pg")
        std::printf("PostgreSQL: skipped (VYX_TEST_PG is not set)\n");
    const char* maria = std::getenv("VYX_TEST_MARIADB");
    if (maria && *maria && (only.empty() || only == "mariadb"))
        targets.push_back({"MariaDB", maria, "MariaDB Unicode", 'M', ""});
    else if (only.empty() || only == "mariadb")
        std::printf("MariaDB: skipped (VYX_TEST_MARIADB is not set)\n");
    for (const target& t : targets) bench_target(t, dir, mb);
    std::filesystem::remove_all(dir);
    return 0;
}
