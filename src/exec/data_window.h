#pragma once
// Where the statement pipeline hands a result set: a Data Display window
// (a window of datawin: this engine only sees the interface below) and
// the windows linked to it. The window kind implements data_window; the
// main window's getform hook (exec_hooks.h) gives the pipeline one. Tests
// implement it over a bare grid model.
//
// UI thread only. The pipeline never owns a window; a window owns the
// statement handed to it for Get More Rows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "odbc/statement.h"
#include "platform/grid_model.h"
#include "sqltext/query_info.h"

namespace vyx {

class data_window;

// A caller's Abort button: enabled (true) or disabled. May be empty.
using abort_button = std::function<void(bool enabled)>;

// A SQL window or a query builder that ran a statement.
class linked_window {
  public:
    virtual ~linked_window() = default;
    // With the link option on: the Data Display window linked to it.
    virtual void link_data_window(data_window* window) = 0;
    // The window's handle as the Data Display window keeps it.
    virtual std::uintptr_t handle() const = 0;
    // Get More Rows fetched further rows of the window's statement in its
    // Data Display window: the message that says which (its own message
    // about the first rows no longer holds).
    virtual void more_rows_fetched(const std::string& message) = 0;
};

// What a Data Display window is told about the result set it received.
struct result_handoff {
    int dbnum = 0;
    int group = 0;              // the connection's profile group
    std::string name;           // the result's name (the window's caption)
    std::string secs_text;      // elapsed seconds, formatted
    bool locked = false;        // not to be reused for another result
    bool has_lobfiles = false;  // long values went to temporary files
    int lobfileseq = 0;         // their file set (1 to 99)
    std::string queryname, querytime;
    std::string diagrec;                   // the statement's warnings
    int num_parms = 0;                     // the statement's markers
    std::vector<std::string> parm_values;  // 1-based, their values
    linked_window* owner_sql_window = nullptr;
    linked_window* qb_window = nullptr;
    bool more_rows = false;   // the window holds the open statement (Get More Rows)
    bool copy_qinfo = false;  // a new statement: take qinfo
    query_info qinfo;
    // The columns of the result, 1 to cols.size() - 1 (element 0 unused): the
    // window's own copy. Empty for more rows of a result it holds.
    std::vector<result_col> cols;
    std::int32_t start_row = 1;
    std::int32_t rows_fetched = 0;  // rows fetched from the statement so far
    std::string sqlsave_entry;      // the key of the statement's history entry
    bool multiple = false;          // the rows were appended to earlier ones
    std::string layout_file;
};

class data_window {
  public:
    virtual ~data_window() = default;

    // The window's result grid (sharpdata).
    virtual platform::grid_model& grid() = 0;
    // The window's status bar (statmsg).
    virtual status_text& status_bar() = 0;
    // The window's message label (lblmsg).
    virtual void set_message(const std::string& text) = 0;
    // The caption of its button in the main window's window bar.
    virtual void set_button_caption(const std::string& caption) = 0;
    // Deletes its temporary long-value files.
    virtual void cleanup_lobfiles() = 0;
    // A row filter is active.
    virtual bool has_filter() const = 0;
    virtual void set_has_filter(bool on) = 0;

    // The fetch loop: before the first row the window takes the focus, lays
    // itself out, hides its grid and refuses to close; its own Abort button
    // is switched by enable_abort; after 5 seconds the toolbar brings the
    // button into view; at the end (restore_toolbar: that happened) the
    // window may close again.
    virtual void fetch_begin() {}
    virtual void fetch_end(bool restore_toolbar) { (void)restore_toolbar; }
    virtual void enable_abort(bool enabled) { (void)enabled; }
    virtual void show_abort_place() {}
    // Applies the grid font when grid_font_pending is raised.
    virtual void check_font() {}
    // The window's grid was rebuilt for a result: check_font applies the
    // option grid font to it (and lowers this); another window's result
    // leaves it.
    bool grid_font_pending = false;

    // The result is in the grid: the window takes what it is told and, with
    // more_rows, the open statement.
    virtual void take_result(const result_handoff& result, stmt_ptr open_statement) = 0;
    virtual void show_and_focus() = 0;
};

}  // namespace vyx
