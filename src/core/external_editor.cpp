/*
 * Opens text or files in an external editor, in two ways. One writes the text to a temporary file,
 * blocks until the editor process ends and reads the result back; the other starts a program on an
 * existing file and leaves a background thread to reap it. Both resolve a setting into a program
 * with arguments first, and an empty command means that nothing usable was found and a message is
 * shown instead.
 */
#include "core/external_editor.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/system.h"

// POSIX leaves this declaration to the program. It is passed on so that the editor inherits the
// full environment.
extern char** environ;

namespace vyx {
namespace fs = std::filesystem;

namespace {

// The first non-empty value wins without a check that it exists, so a VISUAL naming a missing
// program does not fall back to EDITOR here. A variable set to an empty string counts as unset.
std::string editor_setting() {
    if (!editor_path.empty()) return editor_path;
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "";
}

// Splits at runs of blanks and tabs, so "vim  -f " gives "vim" and "-f" with no empty words.
// Quotes are ordinary characters and do not group words.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t b = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > b) out.push_back(text.substr(b, i - b));
    }
    return out;
}

bool is_program(const fs::path& p) {
    std::error_code ec;
    // The regular-file test matters because directories usually carry the execute bit too.
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// Follows the search that posix_spawnp makes later: a name with a slash is taken as a path, any
// other is looked up in PATH.
bool find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return is_program(name);
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string p = path;
    std::size_t b = 0;
    // The bound includes p.size() so that an empty last entry is seen. "/bin:" yields "/bin" and
    // then ".", since an empty entry means the current directory.
    while (b <= p.size()) {
        std::size_t e = p.find(':', b);
        if (e == std::string::npos) e = p.size();
        const std::string dir = e > b ? p.substr(b, e - b) : ".";
        if (is_program(fs::path(dir) / name)) return true;
        b = e + 1;
    }
    return false;
}

// Starts the editor on path; the child's pid, or -1 (errno set).
pid_t start_editor(const std::vector<std::string>& command, const std::string& path) {
    std::vector<std::string> args = command;
    args.push_back(path);
    std::vector<char*> argv;
    // The pointers refer into args, so they are collected only after the last push_back, which
    // could move the strings.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // No shell is involved, so a path with blanks stays one argument. The call returns its error
    // number, which is copied to errno for the callers.
    int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return pid;
}

void wait_child(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, which is then resumed. The editor's exit status is not
    // looked at.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The command a setting gives: a program named by the whole setting, else
// its first word found as a program with the other words as arguments.
std::vector<std::string> setting_command(const std::string& setting) {
    if (setting.empty()) return {};
    // Trying the whole setting first lets a program path contain blanks, as "/opt/my editor/ed"
    // does. Splitting first would cut it at the blank.
    if (is_program(setting)) return {setting};
    std::vector<std::string> words = split_words(setting);
    if (words.empty() || !find_program(words[0])) return {};
    return words;
}

// The message for a missing editor: the Options program, when one is set;
// else every candidate tried, with why it was passed over. opener: the
// candidates of file_opener_command.
std::string missing_text(bool options_hint, bool opener) {
    if (!editor_path.empty())
        return "Editor program " + editor_path + " not found" +
               (options_hint ? ". Set this in Options" : "");
    // With both variables unset and opener true this gives "No editor program found. Tried:
    // $VISUAL (not set), $EDITOR (not set), xdg-open (not found). Set this in Options".
    std::string text = "No editor program found. Tried:";
    const char* sep = " ";
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const char* v = std::getenv(var);
        text += sep + std::string("$") + var;
        if (!v || !*v)
            text += " (not set)";
        else if (opener && !::isatty(STDIN_FILENO))
            text += " (used in a terminal only)";
        else
            text += " " + std::string(v) + " (not found)";
        sep = ", ";
    }
    if (opener) text += ", xdg-open (not found)";
    return text + ". Set this in Options";
}

// The program that opens a file for reading or editing without being waited
// for: the Options setting; else, in a terminal, $VISUAL or $EDITOR; else
// the desktop's default application for the file (xdg-open).
std::vector<std::string> file_opener_command() {
    // A program set in Options is final: if it cannot be found the result is empty, with no
    // fallback. The variables, in contrast, are each tried in turn before xdg-open.
    if (!editor_path.empty()) return setting_command(editor_path);
    if (::isatty(STDIN_FILENO))
        for (const char* var : {"VISUAL", "EDITOR"})
            if (const char* v = std::getenv(var); v && *v)
                if (std::vector<std::string> c = setting_command(v); !c.empty()) return c;
    if (find_program("xdg-open")) return {"xdg-open"};
    return {};
}

// A new empty file in the process's private folder: "vyxedit-XXXXXX.txt".
std::string make_work_file() {
    std::string tmpl = platform::private_temp_dir() + "vyxedit-XXXXXX.txt";
    // The 4 is the length of ".txt", which mkstemps must leave in place while it fills in the X
    // characters. The file is created at once, so the name is already taken when it is returned.
    int fd = ::mkstemps(tmpl.data(), 4);
    if (fd < 0) return "";
    ::close(fd);
    return tmpl;
}

}  // namespace

std::vector<std::string> editor_command() {
    return setting_command(editor_setting());
}

std::string editor_missing_text() {
    return missing_text(true, false);
}

// The caller's text changes only after the edited file has been read back successfully; each
// earlier return leaves it as it was.
void edit_text_external(std::string& text) {
    const std::vector<std::string> command = editor_command();
    if (command.empty()) {
        msgbox(missing_text(true, false), msg_icon::warning);
        return;
    }
    const std::string work = make_work_file();
    if (work.empty()) {
        msgbox("Error during processing file " + platform::private_temp_dir() + crlf +
                   platform::errno_text(errno),
               msg_icon::warning);
        return;
    }
    // Deletes the work file on every way out from here, including the error returns. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    struct remover {
        std::string path;
        ~remover() {
            std::error_code ec;
            fs::remove(path, ec);
        }
    } cleanup{work};
    write_options w;
    w.detect_unicode = true;
    w.whole_text = true;
    if (std::string err = write_file(work, text, new_file_for::program, w); !err.empty()) {
        msgbox("Error during processing file " + work + crlf + err, msg_icon::warning);
        return;
    }
    current_host().set_status("Waiting for editor to close.");
    pid_t pid = start_editor(command, work);
    if (pid < 0) {
        current_host().set_status("");
        msgbox("Error during processing file " + work + crlf + platform::errno_text(errno),
               msg_icon::warning);
        return;
    }
    if (debug_on) write_debug("EditorWait", std::to_string(pid));
    // Waits for the started process alone, so the editor must stay in the foreground until editing
    // is done. One that hands the file to another process and exits would have it read back too
    // early.
    wait_child(pid);
    current_host().set_status("");
    read_outcome r = read_file(work, 0, true);
    if (!r.ok()) {
        msgbox("Error during processing file " + work + crlf + r.error, msg_icon::warning);
        return;
    }
    text = std::move(r.text);
}

void edit_file(const std::string& path) {
    try {
        std::error_code ec;
        // A failed check, such as a folder that cannot be searched, also yields false and is
        // reported as a missing file.
        if (!fs::exists(path, ec)) {
            msgbox("File " + path + " does not exist");
            return;
        }
        const std::vector<std::string> command = file_opener_command();
        if (command.empty()) {
            msgbox(missing_text(false, true), msg_icon::warning);
            return;
        }
        pid_t pid = start_editor(command, path);
        if (pid < 0) {
            report_error("edit_file", platform::errno_text(errno), path);
            return;
        }
        // Reap the editor when it ends, without waiting for it here.
        std::thread([pid] { wait_child(pid); }).detach();
    } catch (const std::exception& e) {
        // Creating the reaping thread can throw as well, at which point the editor is already
        // running.
        report_error("edit_file", e);
    }
}

}  // namespace vyx
