// vyx: with no script argument opens the main window; with a script file
// runs it in batch mode, without any window or display, and exits with the
// script's code. A script whose STARTUP directive asks for the interactive
// program goes on in the main window. The program links only the engine:
// its windows are a module it loads when it first needs one
// (window_module.h), so a batch run never loads the window toolkit.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/window_module_loader.h"
#include "app/wiring.h"
#include "core/dirs.h"
#include "platform/file_replace.h"
#include "platform/system.h"
#include "script/batch_run.h"
#include "shell/main_load.h"

namespace {

const char usage_text[] =
    "Usage: vyx                          open the main window\n"
    "       vyx SCRIPT [LOG [noappend]]  run the script in batch mode, without a window,\n"
    "                                    and exit with its code; the log goes to LOG\n"
    "                                    (default: vyx_output.log beside the script),\n"
    "                                    started anew with noappend\n"
    "       vyx FILE.xls|.mdb|.dbf|.csv  open the main window on that file as a database\n"
    "       vyx --help                   show this text\n"
    "       vyx --version                show the program's version\n";

// An argument that begins with "-" is an option, never a script's name (a
// script so named is given as ./-name). The exit status when the command
// line asks for no run: --help and --version answer on standard output; an
// option the program does not know is a usage error, told on standard
// error. Nothing is written to any file.
std::optional<int> answer_option(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty() || args[0][0] != '-') return std::nullopt;
    if (args[0] == "--help") {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("%s\n", vyx::get_version_text().c_str());
        return 0;
    }
    std::fprintf(stderr, "vyx: unknown option %s\n%s", args[0].c_str(), usage_text);
    return 2;
}

// The window module, loaded when the program first needs a window; a
// module that cannot be loaded ends the program with its reason.
const vyx::window_entries& windows() {
    return vyx::load_window_module(vyx::window_module_path());
}

// The reason the windows cannot open, on standard error, and the exit
// status that says so (the script's own when it failed already).
int windows_failed(const vyx::window_module_error& e, int script_status = 0) {
    std::fprintf(stderr, "vyx: the windows cannot be opened. %s\n", e.what());
    return script_status != 0 ? script_status : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A write past the file size limit fails with its error, which every
    // writer reports, rather than ending the program without a word.
    vyx::platform::file_size_limit_as_error();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::optional<int> status = answer_option(args)) return *status;
    const bool batch_run = !args.empty() && !vyx::is_data_file_arg(args[0]);
    // A batch run stopped while it starts still leaves its log: the stop is
    // asked for before the signals are caught.
    if (batch_run) vyx::stop_batch_on_exit_signals();
    vyx::platform::remove_private_temp_on_exit_signals();
    vyx::install_program_services();
    if (batch_run) {
        // A STARTUP directive that leaves batch mode opens the windows; a
        // module that cannot be loaded fails the directive with the reason
        // in the log, and the run ends with it after the script.
        vyx::install_batch_start([&argc, argv] { windows().open_after_batch(&argc, argv); });
        vyx::main_load_settings(args);
        const vyx::batch_outcome outcome = vyx::run_batch();
        // A run an exit signal stopped ends as the signal ends a program.
        if (const int sig = vyx::platform::stop_signal(); sig != 0)
            vyx::platform::end_by_signal(sig);
        if (!outcome.interactive) return outcome.exit_status;
        try {
            return windows().run_after_batch(&argc, argv);
        } catch (const vyx::window_module_error& e) {
            return windows_failed(e, outcome.exit_status);
        }
    }
    try {
        return windows().run(&argc, argv);
    } catch (const vyx::window_module_error& e) {
        return windows_failed(e);
    }
}
