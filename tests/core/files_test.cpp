#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>

#include "core/external_editor.h"
#include "core/files.h"
#include "core/options.h"
#include "core/output_guard.h"
#include "core/script_stream.h"
#include "helpers_fixture.h"
#include "platform/system.h"
#include "support/file_size_limit.h"

namespace vyx {
namespace {

namespace fs = std::filesystem;
using test::read_file_bytes;
using test::write_file_bytes;

const std::string mark = "\xFF\xFE";

class files : public test::helpers_test {
  protected:
    std::string path(const std::string& name) const { return dir_.file(name); }
};

TEST_F(files, reading_text_in_both_encodings) {
    write_file_bytes(path("mark.txt"), mark);
    read_outcome r = read_file(path("mark.txt"));
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.is_unicode);
    EXPECT_EQ(r.text, "");

    write_file_bytes(path("u16.txt"), mark + std::string("a\0\xAC\x20", 4) + "z");  // odd byte
    r = read_file(path("u16.txt"));
    EXPECT_EQ(r.text, "a€");

    write_file_bytes(path("latin.txt"), "caf\xE9 \xC3\xA9");
    EXPECT_EQ(read_file(path("latin.txt")).text, "café é");
    write_file_bytes(path("bom8.txt"), "\xEF\xBB\xBF--vyx");
    EXPECT_EQ(read_file(path("bom8.txt")).text, "--vyx");
    EXPECT_EQ(read_file(path("bom8.txt"), 0, false).text, "\xEF\xBB\xBF--vyx");

    r = read_file(path("missing.txt"));
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(host_.messages().empty());
}

TEST_F(files, large_files_and_limits) {
    std::string big;
    for (int i = 0; big.size() < 250000; ++i) big += std::to_string(i) + "\n";
    write_file_bytes(path("big.txt"), big);
    read_outcome r = read_file(path("big.txt"));
    EXPECT_EQ(r.text, big);
    EXPECT_GE(host_.pumps, 3);  // the windows run between chunks

    write_file_bytes(path("5000.txt"), std::string(5000, 'x'));
    r = read_file(path("5000.txt"), 100);
    EXPECT_EQ(r.text, std::string(100, 'x'));
    EXPECT_TRUE(r.limit_reached);
    write_file_bytes(path("50.txt"), std::string(50, 'x'));
    r = read_file(path("50.txt"), 100);
    EXPECT_EQ(r.text.size(), 50u);
    EXPECT_FALSE(r.limit_reached);
    // A character cut by the limit is left out, not read as two Latin-1 ones.
    write_file_bytes(path("cut.txt"), "ab\xE2\x82\xAC");
    EXPECT_EQ(read_file(path("cut.txt"), 3).text, "ab");
}

// A read stopped by Abort returned the part read so far with nothing to
// tell it from the whole file, and a caller could save the truncated text.
TEST_F(files, an_aborted_read_returns_no_text_and_says_so) {
    write_file_bytes(path("big.txt"), std::string(350000, 'x'));
    struct aborting_host : test_host {
        void pump_events() override { abort_flag = true; }
    } h;
    scoped_host scope(h);
    read_outcome r = read_file(path("big.txt"));
    EXPECT_TRUE(r.aborted);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(abort_flag);
}

TEST_F(files, writing_and_appending_byte_exact) {
    EXPECT_EQ(write_file(path("a.txt"), "a", new_file_for::program), "");
    EXPECT_EQ(write_file(path("a.txt"), "b", new_file_for::program, {.append = true}), "");
    EXPECT_EQ(read_file_bytes(path("a.txt")), "a\r\nb\r\n");

    EXPECT_EQ(write_file(path("empty.txt"), "", new_file_for::program), "");
    EXPECT_EQ(read_file_bytes(path("empty.txt")), "");
    EXPECT_EQ(write_file(path("h.txt"), "x", new_file_for::program, {.append = true}), "");
    EXPECT_EQ(read_file_bytes(path("h.txt")), "x\r\n");
    // A file that holds only a UTF-8 mark gets no line break before the text.
    write_file_bytes(path("m.txt"), "\xEF\xBB\xBF");
    EXPECT_EQ(write_file(path("m.txt"), "c", new_file_for::program, {.append = true}), "");
    EXPECT_EQ(read_file_bytes(path("m.txt")),
              "\xEF\xBB\xBF"
              "c\r\n");
}

// "Unicode" files were UTF-16LE with a mark, which psql, grep and editors
// on this platform do not read: every file is UTF-8 without a mark, whatever
// the Unicode option and the caller's encoding requests say.
TEST_F(files, every_file_is_written_as_utf8_without_a_mark) {
    const write_options asks[] = {
        {.unicode = true},
        {.detect_unicode = true, .whole_text = true},
        {.detect_unicode = true},
        {.unicode = true, .assume_not_empty = true},
    };
    for (bool option : {true, false}) {
        unicode_on = option;
        for (const write_options& o : asks) {
            for (const std::string text : {"x € y", "x '€'", "\xEF\xBB\xBFmarked", ""}) {
                SCOPED_TRACE(text);
                ASSERT_EQ(write_file(path("w.txt"), text, new_file_for::program, o), "");
                EXPECT_EQ(read_file_bytes(path("w.txt")),
                          text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
            }
        }
    }
    unicode_on = false;
}

// Files written as UTF-16LE before still read, and an append goes on in
// UTF-8 after turning the older text into UTF-8 (a file of two encodings
// would read as neither).
TEST_F(files, appending_to_an_older_utf16_file_turns_it_into_utf8) {
    const std::string e_acute_le("\xE9\0", 2);
    write_file_bytes(path("old.txt"), mark + std::string("a\0\r\0\n\0", 6) + e_acute_le);
    read_outcome before = read_file(path("old.txt"));
    EXPECT_TRUE(before.is_unicode);
    EXPECT_EQ(before.text, "a\r\n\xC3\xA9");
    EXPECT_EQ(
        write_file(path("old.txt"), "b", new_file_for::program, {.append = true, .unicode = true}),
        "");
    EXPECT_EQ(read_file_bytes(path("old.txt")), "a\r\n\xC3\xA9\r\nb\r\n");

    write_file_bytes(path("hist.txt"), mark + std::string("o\0n\0e\0", 6));
    EXPECT_EQ(file_append_line(path("hist.txt"), "two"), "");
    EXPECT_EQ(read_file_bytes(path("hist.txt")), "one\r\ntwo\r\n");

    write_file_bytes(path("only_mark.txt"), mark);
    EXPECT_EQ(file_append_line(path("only_mark.txt"), "first"), "");
    EXPECT_EQ(read_file_bytes(path("only_mark.txt")), "first\r\n");
}

// Appenders in several processes: each line whole, none lost.
TEST_F(files, appends_from_several_processes_keep_every_line) {
    const std::string shared = path("par/shared.txt");
    write_file_bytes(shared, mark + std::string("0\0", 2));
    constexpr int procs = 8, lines = 50;
    std::vector<pid_t> pids;
    for (int p = 0; p < procs; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < lines; ++i)
                ok = file_append_line(shared, std::to_string(p) + ":" + std::to_string(i)) == "" &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = read_file_bytes(shared);
    std::set<std::string> seen;
    // Every line ends, the last one too.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        seen.insert(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(procs * lines + 1));
    EXPECT_TRUE(seen.count("0"));
    EXPECT_TRUE(seen.count("7:49"));
    EXPECT_EQ(std::distance(fs::directory_iterator(path("par")), fs::directory_iterator()), 1)
        << "no lock or part files left";
}

// Replacing deleted the old file before the new one was written: a failed
// write lost the user's file.
TEST_F(files, a_failed_replace_leaves_the_old_file_whole) {
    // A file nobody may write is refused, replaced or appended to, and
    // left as it was (it was made writable and replaced).
    write_file_bytes(path("d/keep.txt"), "old content");
    ::chmod(path("d/keep.txt").c_str(), 0444);
    EXPECT_EQ(write_file(path("d/keep.txt"), "new", new_file_for::program),
              "File " + path("d/keep.txt") + " cannot be written: it is read-only");
    EXPECT_EQ(write_file(path("d/keep.txt"), "new", new_file_for::program, {.append = true}),
              "File " + path("d/keep.txt") + " cannot be written: it is read-only");
    EXPECT_EQ(read_file_bytes(path("d/keep.txt")), "old content");
    EXPECT_TRUE(is_readonly(path("d/keep.txt")));
    ::chmod(path("d/keep.txt").c_str(), 0644);

    // A write that fails half-way (here: past the file size limit).
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string err = write_file(path("d/keep.txt"), std::string(20000, 'n'),
                                       new_file_for::program, {.show_message = true});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_NE(err, "");
    EXPECT_EQ(read_file_bytes(path("d/keep.txt")), "old content");
    ASSERT_EQ(host_.messages().size(), 1u);
    EXPECT_EQ(host_.messages()[0].rfind("Unable to write to " + path("d/keep.txt") + "\r\n", 0),
              0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(path("d")), fs::directory_iterator()), 1);

    EXPECT_EQ(write_file(path("nodir/x.txt"), "a", new_file_for::program)
                  .rfind("Unable to create file ", 0),
              0u);
    EXPECT_EQ(write_file(path("nodir/x.txt"), "a", new_file_for::program, {.append = true})
                  .rfind("Unable to open file ", 0),
              0u);
}

// An append past the file size limit (a history line, a text appended to
// a file) wrote what the limit let through: the file ended in half a line,
// which the next append ran on from.
TEST_F(files, an_append_past_the_limit_leaves_no_half_line) {
    const std::string line(8000, 'n');
    struct append_case {
        const char* what;
        std::function<std::string(const std::string&)> append;
    };
    const append_case cases[] = {
        {"a history line", [&](const std::string& f) { return file_append_line(f, line); }},
        {"a text appended",
         [&](const std::string& f) {
             return write_file(f, line, new_file_for::program, {.append = true});
         }},
    };
    for (const append_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_bytes(path("d/log.txt"), "old line\r\n");
        std::string err;
        {
            const test::file_size_limit limited(4096, true);
            ASSERT_TRUE(limited.set());
            err = c.append(path("d/log.txt"));
        }
        EXPECT_NE(err.find("the file size limit (ulimit -f)"), std::string::npos) << err;
        EXPECT_EQ(read_file_bytes(path("d/log.txt")), "old line\r\n");
    }
}

TEST_F(files, a_file_under_dev_shm_is_an_ordinary_file) {
    // /dev/shm holds files in memory: written, appended to and replaced
    // as anywhere else, where /dev/null is written in place.
    if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
    const test::temp_dir shm_dir("/dev/shm");
    const std::string f = shm_dir.file("out.txt");
    EXPECT_EQ(write_file(f, "one\n", new_file_for::program), "");
    EXPECT_EQ(write_file(f, "two\n", new_file_for::program, {.append = true}), "");
    EXPECT_EQ(read_file_bytes(f), "one\ntwo\n");
    EXPECT_EQ(write_file(f, "three\n", new_file_for::program), "");
    EXPECT_EQ(read_file_bytes(f), "three\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(shm_dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(write_file("/dev/null", "gone", new_file_for::program), "");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(files, output_records_and_history_lines) {
    // Records go to an output's stream, a line each, and the file is put in
    // its place when whole.
    output_file out;
    ASSERT_EQ(out.open({"file", path("out.txt")}), "");
    outfile_rec rec;
    rec.handle = out.stream();
    for (const char* line : {"x", "y", "z"}) EXPECT_EQ(file_write_text(rec, line, false), "");
    EXPECT_EQ(out.commit(), 0);
    EXPECT_EQ(read_file_bytes(path("out.txt")), "x\r\ny\r\nz\r\n");
    rec.handle = nullptr;
    EXPECT_NE(file_write_text(rec, "w", false), "");

    EXPECT_EQ(file_append_line(path("hist.txt"), "one"), "");
    EXPECT_EQ(file_append_line(path("hist.txt"), "two"), "");
    EXPECT_EQ(read_file_bytes(path("hist.txt")), "one\r\ntwo\r\n");
    EXPECT_NE(file_append_line(path("no/such/h.txt"), "x"), "");
}

TEST_F(files, folders_file_facts_and_dialogs) {
    host_.answers = {msg_answer::yes, msg_answer::no, msg_answer::yes};
    EXPECT_TRUE(check_create_dir(path("new")));
    EXPECT_TRUE(fs::is_directory(path("new")));
    EXPECT_FALSE(check_create_dir(path("other")));
    EXPECT_FALSE(check_create_dir(path("a/b")));
    EXPECT_EQ(host_.messages().back(), "Invalid directory path " + path("a/b") +
                                           "\r\nThis is probably because directory " + path("a/") +
                                           " doesn't exist");

    write_file_bytes(path("f.txt"), "12345");
    EXPECT_EQ(file_size(path("f.txt")), 5);
    EXPECT_EQ(file_len(path("f.txt")), 5);
    EXPECT_EQ(file_size(path("none")), 0);
    EXPECT_EQ(get_file_datetime(path("f.txt")).size(), 19u);
    EXPECT_EQ(get_file_datetime(path("none")), "");
    set_file_readonly(path("f.txt"), true);
    EXPECT_TRUE(is_readonly(path("f.txt")));
    set_file_readonly(path("f.txt"), false);
    EXPECT_FALSE(is_readonly(path("f.txt")));

    int index = 2;
    EXPECT_EQ(choose_save_file("x.csv", "CSV (*.csv)|*.csv", index, "Export"), "");
    EXPECT_EQ(index, 2);  // cancelled: unchanged
    host_.file_choices.push_back(file_dialog_answer{"/tmp/y.txt", 1});
    EXPECT_EQ(choose_open_file("", "Text (*.txt)|*.txt", index, "Open"), "/tmp/y.txt");
    EXPECT_EQ(index, 1);
}

// An existing, different target counted as success and the source was
// deleted: the only copy of its bytes was lost.
TEST_F(files, copy_never_deletes_a_source_whose_bytes_were_not_copied) {
    write_file_bytes(path("src/a.cfg"), "mine");
    write_file_bytes(path("dst/a.cfg"), "other");
    EXPECT_FALSE(copy_file("a.cfg", path("src"), path("dst"), true));
    EXPECT_EQ(read_file_bytes(path("src/a.cfg")), "mine");
    EXPECT_EQ(read_file_bytes(path("dst/a.cfg")), "other");

    write_file_bytes(path("src/b.cfg"), "same");
    write_file_bytes(path("dst/b.cfg"), "same");
    EXPECT_TRUE(copy_file("b.cfg", path("src"), path("dst"), true));
    EXPECT_FALSE(fs::exists(path("src/b.cfg")));
    EXPECT_TRUE(copy_file("missing.cfg", path("src"), path("dst"), true));

    write_file_bytes(path("src/c.cfg"), "c");
    write_file_bytes(path("src/d.txt"), "d");
    std::int16_t count = 0;
    EXPECT_FALSE(move_files("*.cfg", path("src"), path("dst"), count, true));  // a.cfg differs
    fs::remove(path("src/a.cfg"));
    EXPECT_TRUE(move_files("*.cfg", path("src"), path("dst"), count, true));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(read_file_bytes(path("dst/c.cfg")), "c");
    EXPECT_TRUE(fs::exists(path("src/d.txt")));
}

// The editor's work file had a fixed name in the shared temporary folder,
// and a failed write or read still replaced the user's text.
TEST_F(files, the_external_editor_round_trip_is_private_and_keeps_text_on_failure) {
    const std::string log = path("editor.log");
    const std::string script = path("editor.sh");
    write_file_bytes(script,
                     "#!/bin/sh\necho \"$1\" >> '" + log + "'\nprintf ' edited' >> \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    editor_path = script;

    std::string text = "select 1";
    edit_text_external(text);
    EXPECT_EQ(text, "select 1 edited");
    std::string second = "x";
    edit_text_external(second);
    EXPECT_EQ(second, "x edited");
    const std::string used = read_file_bytes(log);
    const std::string first_file = used.substr(0, used.find('\n'));
    const std::string second_file =
        used.substr(used.find('\n') + 1, used.size() - used.find('\n') - 2);
    EXPECT_NE(first_file, second_file);
    EXPECT_EQ(first_file.rfind(platform::private_temp_dir(), 0), 0u);
    EXPECT_FALSE(fs::exists(first_file));
    EXPECT_NE(host_.transcript.front().text, "");  // "Waiting for editor to close."
    EXPECT_EQ(host_.transcript.front().kind, "status");

    // An editor that removes the file: the text stays as it was.
    write_file_bytes(script, "#!/bin/sh\nrm \"$1\"\n");
    std::string kept = "keep me";
    edit_text_external(kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_EQ(host_.messages().back().rfind("Error during processing file ", 0), 0u);

    editor_path = path("no-editor");
    ::unsetenv("VISUAL");
    ::unsetenv("EDITOR");
    edit_text_external(kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_EQ(host_.messages().back(),
              "Editor program " + path("no-editor") + " not found. Set this in Options");
    edit_file(path("none.txt"));
    EXPECT_EQ(host_.messages().back(), "File " + path("none.txt") + " does not exist");
}

// With no editor set, opening a report said "Editor program  not found".
TEST_F(files, a_file_opens_in_the_desktop_default_when_no_editor_is_set) {
    const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    editor_path.clear();
    ::unsetenv("VISUAL");
    ::unsetenv("EDITOR");
    fs::create_directories(path("bin"));
    const std::string log = path("opened.log");
    const std::string opener = path("bin/xdg-open");
    write_file_bytes(opener, "#!/bin/sh\necho \"$1\" > '" + log + ".part'\n/bin/mv '" + log +
                                 ".part' '" + log + "'\n");
    ::chmod(opener.c_str(), 0755);
    const std::string report = path("load.err");
    write_file_bytes(report, "row 3 failed");
    ::setenv("PATH", path("bin").c_str(), 1);
    edit_file(report);
    for (int i = 0; i < 500 && !fs::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_file_bytes(log), report + "\n");
    EXPECT_TRUE(host_.messages().empty());

    fs::remove(opener);
    edit_file(report);
    std::string text = "kept";
    edit_text_external(text);
    ::setenv("PATH", saved_path.c_str(), 1);
    EXPECT_EQ(text, "kept");
    ASSERT_EQ(host_.messages().size(), 2u);
    EXPECT_EQ(host_.messages()[0],
              "No editor program found. Tried: $VISUAL (not set), $EDITOR (not set), xdg-open "
              "(not found). Set this in Options");
    EXPECT_EQ(host_.messages()[1],
              "No editor program found. Tried: $VISUAL (not set), $EDITOR (not set). Set this in "
              "Options");
}

// A script read as a stream reads the text it was opened on: one renamed
// over or removed meanwhile runs on from its open file, and a long one
// written over in place is not read on (its bytes would be another text's),
// while one held whole in the first buffer is read once, at open.
TEST_F(files, a_script_stream_reads_only_the_text_it_was_opened_on) {
    struct row {
        const char* name;
        std::size_t buffer;
        void (*change)(const std::string& path);
        bool cut;  // the text ends early, error() saying why
    };
    const std::string old_text = "select 1;\nselect 2;\nselect 3;\n";
    const row rows[] = {
        {"renamed over", 8,
         [](const std::string& p) {
             write_file_bytes(p + ".new", "SELECT 9;\nSELECT 9;\nSELECT 9;\n");
             fs::rename(p + ".new", p);
         },
         false},
        {"removed", 8, [](const std::string& p) { fs::remove(p); }, false},
        {"written over in place", 8,
         [](const std::string& p) { write_file_bytes(p, "SELECT 9;\nSELECT 9;\nSELECT 9;\n"); },
         true},
        {"appended to", 8,
         [](const std::string& p) {
             std::FILE* f = std::fopen(p.c_str(), "ab");
             std::fputs("select 4;\n", f);
             std::fclose(f);
         },
         true},
        {"written over in place, held whole", script_buffer_size,
         [](const std::string& p) { write_file_bytes(p, "SELECT 9;\nSELECT 9;\nSELECT 9;\n"); },
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string p = path("script.sql");
        write_file_bytes(p, old_text);
        // Its last change lies in the past, as a script's does when it starts.
        const struct timespec past[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), past, 0), 0);
        script_stream stream(r.buffer);
        ASSERT_EQ(stream.open(p), "");
        ASSERT_FALSE(stream.holds_nul());
        std::string line, end, text;
        bool last = stream.read_line(line, end);
        text = line + end;
        r.change(p);
        while (!last) {
            last = stream.read_line(line, end);
            text += line + end;
        }
        if (r.cut) {
            EXPECT_EQ(stream.error(), "the file was written over while it ran");
            EXPECT_EQ(old_text.compare(0, text.size(), text), 0) << text;
            EXPECT_LT(text.size(), old_text.size());
        } else {
            EXPECT_EQ(stream.error(), "");
            EXPECT_EQ(text, old_text);
        }
    }
}

}  // namespace
}  // namespace vyx
