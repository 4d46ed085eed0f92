#pragma once
// Facts of the running process and the machine, taken from the
// operating system: the program's folder, the settings files, the user's
// folders, the private temporary folder, user and host names.
#include <string>
#include <system_error>

namespace vyx::platform {

// Folder of the running executable, without a trailing "/".
std::string program_dir();

// Per-user settings file: $VYX_CONFIG_HOME/settings.ini, else
// $XDG_CONFIG_HOME/Brenlow/VYX/settings.ini (default ~/.config).
std::string user_settings_path();
// Machine-wide settings file: $VYX_MACHINE_CONFIG, else
// /etc/xdg/Brenlow/VYX/settings.ini.
std::string machine_settings_path();

// Per-user application data folder (the work files, queries and history
// folders are made in it): $XDG_DATA_HOME/Brenlow/VYX when that is set;
// else $VYX_CONFIG_HOME, the folder of the per-user settings file, when
// that is set, so that a run given its own settings folder writes nothing
// outside it; else ~/.local/share/Brenlow/VYX. Without a trailing "/".
std::string user_data_dir();

// A folder private to this process (mode 0700, made with mkdtemp on first
// use as $TMPDIR/vyx-<process id>-XXXXXX, removed with its contents when
// the process ends normally or by an exit signal, see below). Ends with
// "/". The process holds a lock on it while it lives; before making it,
// the folders of that name which runs no longer running left behind (a
// run killed outright, a crash) are removed: only this user's own, never
// through a link, never one whose lock a process holds.
std::string private_temp_dir();

// From now on SIGTERM, SIGINT and SIGHUP remove the files being written
// beside their targets and the private temporary folder before the process
// ends with the signal's conventional status. The handler only writes the
// signal number to a pipe; a thread of its own reads it, removes the files
// and re-raises the signal with its default action. A signal the process
// was started with ignored stays ignored. Call once, early in main().
// Started programs get the default actions back when they are executed.
void remove_private_temp_on_exit_signals();

// While request is installed, an exit signal stops the program instead of
// ending it at once: stop_signal() gives the signal from then on, and
// request (called on the signal thread, every 100 ms) asks the running work
// to stop; the program then ends itself, normally through end_by_signal.
// When it has not ended 10 seconds later, or a second signal comes,
// overdue (on the signal thread) has its say and the process ends as
// without a request. nullptr uninstalls. Both must be safe to call from
// another thread.
void stop_on_exit_signals(void (*request)(), void (*overdue)(int sig));
// The exit signal that asked the program to stop; 0 when none came.
int stop_signal();
// "SIGTERM", "SIGINT", ... for a signal number.
std::string signal_name(int sig);
// Removes the files being written and the private temporary folder, then
// ends the process by the signal's default action. Never returns.
[[noreturn]] void end_by_signal(int sig);

// A file being written beside its target (a hidden name unique to this
// process): removed when an exit signal ends the process. part_file_done
// when it has been renamed into place or removed.
void note_part_file(const std::string& path);
void part_file_done(const std::string& path);
// Removes the files ".NAME.<process id>.<count>" + suffix in dir that
// processes which no longer exist left behind.
void remove_stale_part_files(const std::string& dir, const std::string& name,
                             const std::string& suffix);

std::string os_user_name();
std::string host_name();

// Creates the folder and any missing parents, each new one with mode 0700;
// folders that exist already keep their mode. False with ec set on failure.
bool make_private_dirs(const std::string& path, std::error_code& ec);

// The text of an errno value.
std::string errno_text(int err);

}  // namespace vyx::platform
