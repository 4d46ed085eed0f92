#pragma once
// What the main window reads of the work windows, by kind. A work window
// derives from QWidget and from the interface of its kind; the main window
// finds it among the loaded windows by its form name and reads it through
// the interface. Windows of a kind are made through the factory the kind's
// owner installs (set_form_factory).
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/parm_rows.h"
#include "core/pick_values.h"

class QWidget;

namespace vyx {

namespace platform {
class grid_model;
}

// Every window that holds the number of a connection it works on: the
// main window tells each loaded one when a connection closes.
class connection_watcher {
  public:
    virtual ~connection_watcher() = default;
    // Connection dbnum has closed. A window of that connection lets its
    // number go (let_go_of_connection): the next sign-on, which may be
    // given the same number, never runs the window's statements or edits
    // on another database. Every window's list of the open connections
    // follows, whichever connection it works on.
    virtual void connection_closed(int /*dbnum*/) {}
    // Connection dbnum is about to close: a window of that connection ends
    // the statements it holds open there (a result not read to its end),
    // so that the disconnect meets none; what it has read stays.
    virtual void connection_closing(int /*dbnum*/) {}
};

// Every window with a button on the window bar.
class bar_window : public connection_watcher {
  public:
    // The key of its window-bar button (set by add_button).
    std::string sbutt;
};

// A window of one connection that puts no button of its own on the window
// bar (the admin windows, the Run window). The button the main window gives
// it carries the connection's number as its tag, as the other windows'
// buttons do: the main window's caption names that connection while the
// window is active, and the window list shows it under that connection.
class connection_form : public connection_watcher {
  public:
    // The connection it works on; 0 when none (yet).
    virtual int form_dbnum() const = 0;
};

// Data Display window ("dbadata").
class data_form_state : public bar_window {
  public:
    virtual bool data_display_window_locked() const = 0;
    virtual bool upd_mode() const = 0;
    virtual bool dbarow_window_open() const = 0;
    // The SQL or Query Builder window that owns it when linked, else null.
    virtual QWidget* data_display_window_sql_window() const = 0;
    virtual QWidget* data_display_window_query_builder_window() const = 0;
};

// SQL window ("dbasql").
class sql_form_state : public bar_window {
  public:
    // The number shown in its caption; set before the window is loaded.
    int sql_window_num = 0;
    // Its linked Data Display window, or null.
    virtual QWidget* sql_window_data_display_window() const = 0;
};

// Query Builder ("dbagui").
class gui_form_state : public bar_window {
  public:
    virtual QWidget* data_display_window_form() const = 0;
    // The window holds a query the user built and has not saved: another
    // window's query does not replace it.
    virtual bool holds_unsaved_query() const { return false; }
    // Set by the window that opens it, before setgui.
    int dbnum = 0;
    std::string queryname, querytime;  // the query file the SQL belongs to
    // The parameter rows of the query: its file's header, answered in Enter
    // Query Parameters, saved with the query.
    parm_rows query_parms;
    bool query_read_only = false;
    std::string dbname;                  // the connection's name
    QWidget* sql_window_form = nullptr;  // the SQL window that opened it
    std::string sql;                     // the SQL to parse
    std::string query_source;            // "P": a selection, "S": a whole text
    std::string viewowner;
    // Parses sql into the query model, builds the table boxes and
    // regenerates the SQL.
    virtual void setgui(bool flag) = 0;
};

// Server-output window ("dbaoraout").
class oraout_form_state : public bar_window {
  public:
    virtual int dbnum() const = 0;
    // Sets the window up for a connection and loads it.
    virtual void setvars(int dbnum) = 0;
};

// Database Explorer ("dbatab").
class explorer_form_state : public bar_window {
  public:
    // Applies the explorer font options to its trees and grids.
    virtual void setfont() = 0;
    // Asks what becomes of the connection's open transaction (committed or
    // rolled back) before the program closes any window; false when the
    // user keeps it open (Cancel, or a commit or rollback that failed).
    virtual bool settle_transaction() = 0;
};

// Grid print window ("dbasgprint"), shown modally. The opener sets the
// values before showing it; the header text starts as print_title. A grid
// that shows a caption hands its size (points above the grid's font) and
// alignment (4 left, 5 centre, 6 right) for the header band.
class grid_print_form_state {
  public:
    virtual ~grid_print_form_state() = default;
    platform::grid_model* sg = nullptr;  // the grid to print (not owned)
    std::string print_title;
    std::int16_t print_title_size = -1;  // -1: the stored header size
    std::int16_t print_title_align = 0;  // 0: the header's alignment
};

// Windows that show the list of open connections ("dbasql", "admmon"):
// told when that list changed.
class dbs_list_form {
  public:
    virtual ~dbs_list_form() = default;
    virtual void dbs_list_changed() = 0;
};

// The object picker ("dbanewtab"), shown modally with show_modal (which
// deletes nothing: the caller owns the window).
class picker_form_state {
  public:
    virtual ~picker_form_state() = default;
    // The answer when a choice was made (OK or Copy), none otherwise.
    virtual std::optional<pick_answer> show_modal(const pick_request& request) = 0;
};

// One use of the object picker: the picker opened on the request and shown
// modally. Its answer, none when nothing was chosen or no picker is
// installed (installed is then false).
std::optional<pick_answer> run_object_picker(const pick_request& request,
                                             bool* installed = nullptr);

// What the options window changed, for the windows that apply it at once.
struct options_change {
    bool editor = false;         // SQL editor styles, font or tab settings
    bool explorer_font = false;  // the explorer grids' font (explorer_form_state::setfont)
    bool grids = false;          // the look of result grids
};

// Windows that apply changed options at once ("dbasql"): told after the
// options window saved them.
class options_form_listener {
  public:
    virtual ~options_form_listener() = default;
    virtual void options_changed(const options_change& what) = 0;
};

// Makes a new window of a kind ("dbadata", "dbasql", "dbagui",
// "dbaoraout", "dbasgprint"). A Data Display window comes back loaded;
// the others are loaded by their caller.
using form_factory = std::function<QWidget*()>;
void set_form_factory(const std::string& form_name, form_factory factory);
// The installed factory, or an empty one.
form_factory get_form_factory(const std::string& form_name);

}  // namespace vyx
