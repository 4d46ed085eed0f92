#pragma once
// Services of later subsystems that the core's start-up steps call. The core
// cannot link those subsystems, so each installs its services here when the
// program is wired together (install_engine_services, in the shell); an
// empty slot does nothing. Tests install what they exercise.
#include <functional>
#include <string>

#include "core/parm_rows.h"

namespace vyx {

struct core_hooks {
    // Connections and profiles: writes the default DBMS-to-profile table
    // (Inifiles) when it is missing, or always when forced.
    std::function<void(bool force)> set_default_inifiles;
    // Statement pipeline: query tables.
    std::function<void()> alloc_query_tables;
    std::function<void(const std::string& setting)> sendto_parse;
    std::function<void(const std::string& dir, const std::string& file)> recent_dir_add;
    std::function<void()> parms_read;
    // SQL text: the editor's keyword files and colours.
    std::function<void()> sv_init_syntax;
    // Option groups of export, load, compare and pivot.
    std::function<void(const std::string& spec)> export_set_options;
    std::function<void()> export_defaults;
    std::function<void(const std::string& spec)> load_set_options;
    std::function<void()> load_defaults;
    std::function<void()> datacomp_defaults;
    std::function<void(const std::string& text)> objcomp_set_options;
    std::function<void()> objcomp_defaults;
    std::function<void()> pivot_defaults;
    // Main window: starts the cancel window.
    std::function<void()> cancel_show;

    // Services the core's helpers call. An empty slot gives the answer named.
    // Query files: takes the leading parameter lines off a query file's text
    // into header and returns the rest; empty: the text, header untouched.
    std::function<std::string(const std::string& text, parm_rows& header)> query_strip_parms;
    // Admin engine: copies the shipped admin definition files that the profile
    // folder lacks into it, once the options name that folder; empty: nothing.
    std::function<void()> adm_install_files;
    // Admin engine: a value in the display form of the named format; empty:
    // the value unchanged.
    std::function<std::string(int dbnum, const std::string& value, const std::string& format)>
        adm_format;
    // SQL text: the identifier in the connection's quotes when it needs them;
    // empty: the name unchanged.
    std::function<std::string(int dbnum, const std::string& name)> quote_name;
    // Main window: shows the text in an SQL window (connection 1, the undo
    // buffer cleared) and gives it the focus; false when no window could be
    // had. Empty: false.
    std::function<bool(const std::string& text)> show_link_sql;
    // Main window: opens a file with the desktop's default program (a page
    // in the web browser, a workbook in the spreadsheet program); false when
    // it could not. Empty: false.
    std::function<bool(const std::string& path)> open_document;
    // Value viewers: shows a text under a caption in the message and value
    // viewer, in a fixed-width font when asked. Empty: a message box.
    std::function<void(const std::string& text, const std::string& caption, bool fixed_font)>
        show_text;
    // SQL window: puts a query file at the top of the recent query files.
    std::function<void(const std::string& path)> recent_query_add;
};

core_hooks& hooks();

}  // namespace vyx
