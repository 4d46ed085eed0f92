#pragma once
// The helpers that windows of every subsystem share: list views, text
// boxes, connection lists, folder choice, button rows, the busy cursor, the
// Help menu, the close of a window whose run is under way, and labels or
// status bars whose long text opens in the viewer.
//
// Its neighbours: window_utils.h (clipboard messages, the common viewer,
// help pages, printing a grid), form_setup.h (window places and menu
// pictures), window_fit.h (sizes that fit the screen).
//
// UI thread only.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

class QAbstractButton;
class QCloseEvent;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vyx {

// Sorts a list view by the clicked column: the sorted column again reverses
// the order, another column sorts ascending.
void lv_sort_column(QTreeWidget* list, int clicked);

// Calls chosen with the node the user chooses in the tree (or the item in
// the list): the one clicked, or the one a key moves the current one to
// (arrows, Page Up and Down, Home, End), as a click on it would. Nodes the
// program makes current are not reported. Ends with context.
void on_node_chosen(QTreeWidget* tree, QObject* context,
                    std::function<void(QTreeWidgetItem*)> chosen);
void on_node_chosen(QListWidget* list, QObject* context,
                    std::function<void(QListWidgetItem*)> chosen);

// Marks item as a folder node: the closed folder's picture, the open
// folder's while it is the tree's current node (folder_pictures).
void mark_folder_node(QTreeWidgetItem* item);
// Lets the tree's current folder node show the open folder's picture.
void folder_pictures(QTreeWidget* tree);

// Selects the whole text of a text box that holds text (an empty one is
// left alone).
void select_all_on_focus(QLineEdit* box);
void select_all_text(QLineEdit* box);

// Fills the combo box with the names of the open connections in slot order,
// each entry holding its connection's number as its data; with dbnum 1 to
// 20 its text becomes that connection's name.
void load_dbs_combo(QComboBox* combo, int dbnum);

// Shows connection dbnum in a list of connections whose entries hold their
// connection numbers: the entries are named afresh, since a connection's
// name follows the database it is on, and the entry is found by its number.
void show_connection(QComboBox* combo, int dbnum);

// Connection closed has closed. The number a window holds for it (held)
// becomes 0, and a run the window has under way is asked to stop first;
// true when held was that connection. The window's commands then find no
// connection and say so: they never reach the connection signed on next,
// which may be given the same number.
bool let_go_of_connection(int& held, int closed, const QWidget* form);

// A window title (or its button's text) without the name of the connection
// it was on, where windows put it: before the rest ("NAME - Tables") or
// after it ("Run SQL - parts - NAME"). Other titles stand as they are.
std::string title_without_connection(const std::string& title, const std::string& name);

// A list of the open connections after a connection closed: it lists the
// connections open now, and the entry shown stays on its connection while
// that is open; else none is shown, never another connection in its place.
// The combo's own signals are held back.
void reload_dbs_combo(QComboBox* combo);

// False, with "No database connection" said, when dbnum is no open
// connection.
bool connection_open(int dbnum);

// The folder the user picks, starting at start_folder; "" when cancelled.
std::string browse_folder(const std::string& title, QWidget* owner,
                          const std::string& start_folder);

// Shows "Done!" on the button for half a second, then its caption again.
void flash_done(QAbstractButton* button);

// The free room in a button row: each mark takes an equal share, so
// {row_stretch, ok, cancel} puts the buttons at the right, {row_stretch, ok,
// row_stretch} in the middle and {help, row_stretch, ok, cancel} at both ends.
struct row_stretch_t {};
inline constexpr row_stretch_t row_stretch{};

// A button that button_row makes: its caption, what a click does (nothing
// when empty), whether Enter presses it (the dialog's default button), its
// object name (none when null) and where the window keeps it (when not null).
struct row_button {
    QString caption;
    std::function<void()> clicked = {};
    bool is_default = false;
    const char* name = nullptr;
    QPushButton** keep = nullptr;
};

// One place in a button row: a button (or other widget) the window has
// made, a button to make, or free room.
using button_row_item = std::variant<QWidget*, row_button, row_stretch_t>;

// A row of buttons left to right with the layout's usual spacing and no
// margins of its own, for the window to add to its layout. Buttons to make
// are made with parent and connected, in the row's order (which is their tab
// order). Without a stretch mark the buttons share the row's whole width.
QHBoxLayout* button_row(QWidget* parent, std::initializer_list<button_row_item> items);

// The hourglass while the object lives (or until release()), so that no
// return or exception leaves it on. With show false it does nothing.
class busy_cursor {
  public:
    explicit busy_cursor(bool show = true);
    ~busy_cursor();
    busy_cursor(const busy_cursor&) = delete;
    busy_cursor& operator=(const busy_cursor&) = delete;
    // The normal cursor again now; the destructor then does nothing.
    void release();

  private:
    bool shown_;
};

// "&Help" with "H&elp" (its picture, F1 also while the focus is anywhere in
// window) opening the help topic over the main window. The menu is returned
// for windows that add more to it.
QMenu* add_help_menu(QMenuBar* bar, QWidget* window, std::function<std::int32_t()> topic);
QMenu* add_help_menu(QMenuBar* bar, QWidget* window, std::int32_t topic);

// The close handler's protocol for a window whose statement may be running
// (run_scope.h). A close the user agreed to comes back once the run has
// returned and is not asked about again; otherwise agree() asks (false keeps
// the window). stop then asks the window's own loops to stop, and while its
// statement runs the close is put off. True when the window unloads now;
// false when the event was ignored.
bool window_may_unload(QWidget* form, QCloseEvent* event, const std::function<bool()>& agree,
                       const std::function<void()>& stop = {});

// For windows whose work checks abort_flag: while running, asks the work to
// stop and keeps the window (the event ignored; the user closes it again
// once the work has returned). True when the window may close.
bool stop_run_before_close(QWidget* form, bool running, QCloseEvent* event);

// A window's run is under way while its Abort button is offered: enabled
// and not hidden.
bool run_under_way(const QAbstractButton* abort);

// How a window offers its Abort button during a run: enabled (the button is
// always there, greyed between runs) or shown (hidden between runs).
enum class abort_offer { enabled, shown };

// Offers a window's Abort button for as long as it lives, and withdraws it
// again on every way out (a return or an exception): the button is offered
// only while a run is under way (which is how close_on_escape tells a run
// from none).
class abort_offered {
  public:
    explicit abort_offered(QAbstractButton* abort, abort_offer how = abort_offer::enabled);
    ~abort_offered();
    abort_offered(const abort_offered&) = delete;
    abort_offered& operator=(const abort_offered&) = delete;

  private:
    QPointer<QAbstractButton> abort_;
    abort_offer how_;
};

// Sets flag for as long as it lives and clears it again on every way out.
class flag_while_running {
  public:
    explicit flag_while_running(bool& flag) : flag_(flag) { flag_ = true; }
    ~flag_while_running() { flag_ = false; }
    flag_while_running(const flag_while_running&) = delete;
    flag_while_running& operator=(const flag_while_running&) = delete;

  private:
    bool& flag_;
};

// Disables the widgets for as long as it lives and enables them again on
// every way out (a return or an exception): a step that fails or stops
// early never leaves the window's commands greyed. A widget gone meanwhile
// is left alone.
class disabled_while_running {
  public:
    explicit disabled_while_running(std::initializer_list<QWidget*> widgets);
    ~disabled_while_running();
    disabled_while_running(const disabled_while_running&) = delete;
    disabled_while_running& operator=(const disabled_while_running&) = delete;

  private:
    std::vector<QPointer<QWidget>> widgets_;
};

// Esc in the window, once the control with the focus has left the key to
// it, does what the window's Close button does (the close asks what it
// asks). While abort is enabled a run is under way: Esc clicks abort
// instead, and the window stays.
void close_on_escape(QWidget* form, QAbstractButton* abort = nullptr);

// Esc as close_on_escape has it; and the close box, while a run is under
// way, clicks abort instead of closing: the window, which the run still
// uses, stays to show how the run ended.
void close_stops_run(QWidget* form, QAbstractButton* abort);

// The handler of a window's own closing button or menu item (Close, OK,
// Cancel, Return) that ends the window without a close event (accept,
// reject): while a run is under way it clicks abort instead, as Esc and the
// close box do under close_stops_run, and the window stays; otherwise it
// calls close.
std::function<void()> close_unless_running(QAbstractButton* abort, std::function<void()> close);

// Runs action each time the widget takes the focus.
void on_focus_in(QWidget* widget, std::function<void()> action);

// A click on the widget shows text() in the value viewer, owned by owner,
// when it is longer than longer_than characters; shorter texts do nothing.
void view_text_on_click(QWidget* widget, QWidget* owner, std::function<std::string()> text,
                        int longer_than, bool can_save);

// A click on the status bar shows a text longer than 30 characters whole,
// in the common viewer over the main window.
void view_long_status_on_click(QStatusBar* bar);

// The status bar of a dialog takes room only while it says something, so an
// empty one leaves no blank strip along the window's bottom.
void hide_status_while_empty(QStatusBar* bar);

}  // namespace vyx
