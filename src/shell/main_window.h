#pragma once
// The main window: the frame that holds every other window of the
// interactive program in its workspace, with the window bar (one button per
// work window) and the File, Options and Help menus. It starts and ends the
// interactive program, hands out result, SQL and Query Builder windows,
// finds loaded windows, signs on (its connect entry) and owns the program's
// side of the cancel window.
//
// UI thread only. One main window per process (main_mdi()).
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QAction;
class QKeySequence;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace vyx {

class shared_menu_bar;
class sm_tool;
class sm_toolbar;

class main_window : public QMainWindow {
    Q_OBJECT
  public:
    explicit main_window(QWidget* parent = nullptr);
    ~main_window() override;

    // The load: shared state, settings, options, ODBC environment, recent
    // list, command line, placement; then the interactive opening (shown,
    // automatic connections, sign-on). A failing step shows "Error
    // initializing VYX. " and its text; the next step runs.
    void MDIForm_Load(const std::vector<std::string>& args);
    // The interactive opening alone (the load calls it).
    void interactive_opening();
    // Ends the program: the main window closes without asking, from the
    // event loop once the event being handled (the Exit item's click) has
    // been handled.
    void unloadall();
    // The exit was confirmed already: the next close asks no question.
    void confirm_exit() { exit_confirmed_ = true; }

    // --- Connect entry ---
    // recent_connect_id 0: the pending data file or the sign-on window; 1
    // to recent_count: that recent entry directly.
    void database_connect(int recent_connect_id);
    // The explorer the last connect opened, or null.
    QPointer<QWidget> newtab;

    // --- Child windows ---
    // Puts a work window into the workspace (in its frame). Every child
    // window gets a window-bar button (a kind without one of its own gets a
    // general one once it has loaded), and when the window closes itself its
    // frame goes and the next window comes to the front with its menus.
    QMdiSubWindow* add_child(QWidget* form);
    // A Data Display window for a result: a reusable one (not locked, not
    // editing, no row editor, not owned by a linked window) unless getnew,
    // else a new one; its button labelled. Null only after an error.
    QWidget* getform(bool getnew, const std::string& shortname, const std::string& longname,
                     const std::string& button_caption);
    // A SQL / Query Builder window: a loaded one, or (cancreatenew) a new,
    // not yet loaded one; null when none.
    QWidget* getsqlform(bool getnew, bool cancreatenew);
    QWidget* getguiform(bool getnew, bool cancreatenew);
    QWidget* getform_with_name(const std::string& form_name);
    void closefindform();
    std::string get_admin_windows();
    void set_caption(int dbnum);
    // The title as the window in front of the workspace has it: its
    // connection's name, or none when it works on none (or has no button
    // yet to carry one).
    void caption_from_front_window();
    // A window that now works on connection dbnum: its window-bar button
    // carries the connection (the bar's labels tell windows apart by it)
    // and, while it is the active window, the main window's title names it.
    void window_connection_changed(QWidget* form, int dbnum);
    // A message of the program in the status bar, said for the active
    // window: it stays while that window, or one opened from it (its
    // result), is in front, and goes when another window comes forward.
    void show_status(const std::string& text);
    void set_dbexplorer_font();
    void show_oracle_dbms(int dbnum);
    // 0 cascade, 1 tile horizontally, 2 tile vertically.
    void arrange(int arrangement);

    // --- Window bar ---
    int add_button(int hwnd, const std::string& icon, const std::string& cap,
                   const std::string& pref, const std::string& ctlafter, QWidget* f);
    void set_data_display_window_caption(QWidget* f, const std::string& shortname,
                                         const std::string& button_caption);
    // Stores the buttons' natural widths (window_bar_rules.h); each button
    // shows as much of its caption as its width holds, and no two read
    // alike.
    void set_caption_length(sm_tool* item);
    // With "shrink buttons" on, the window buttons are scaled by one ratio
    // to fit the main window's width (bar_shrink_ratio), when the ratio
    // differs from the one the bar was last scaled by.
    void check_toolbar_size();
    // Every window button gets its natural width times the ratio, at least
    // 600 twips; the bar keeps the ratio.
    void change_toolbar_size(double ratio);
    // The bar's width that the window buttons leave in twips: the visible
    // window-list button and separators, the bar's margins and the spaces
    // between its tools.
    double bar_fixed_width() const;
    void setactive(const std::string& butkey);
    void set_button_checked(const std::string& butkey);
    bool is_form_active(int hwnd) const;
    void do_unload(QWidget* f);
    // Connection dbnum, named name, has closed: every window is told (those
    // of that connection let its number go), no title names it any more,
    // and the status bar names the connections still open.
    void connection_closed(int dbnum, const std::string& name);
    // Connection dbnum is about to close: every window ends the statements
    // it holds open there.
    void connection_closing(int dbnum);
    // Removes the button (and its separator) of the window with handle h.
    void remove_button(int h);
    int get_window_state(const std::string& buttonkey) const;
    void set_form_focus(int form_hwnd);
    void build_window_list(sm_tool* item);
    void set_windowlist_icon();
    void save_main_window_options();
    int tb_get_style() const;
    void tb_set_height();
    // The window bar and its button of a window.
    sm_toolbar* tb() const { return tb_; }
    sm_tool* button_of(const QWidget* f) const;
    // The window bar's context menu items by name ("menrename", "menwin",
    // "menshrink", "menalign0" ...), for the windows and tests.
    QAction* bar_menu_item(const std::string& name) const;
    QMenu* bar_menu() const { return menalignc_; }
    // The bar's context-menu handler (mouse button 2 right, 4 middle).
    void bar_mouse(int button, int shift, int x, int y);
    sm_tool* menu_button() const { return menu_button_; }

    QMdiArea* mdi_area() const { return mdi_; }
    // The menu bar shared with the work windows.
    shared_menu_bar* menus() const { return menus_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    // Load steps with their own error message.
    void load_step(const std::function<void()>& step);
    void build_menus();
    void build_window_bar();
    void send_ver_msg();
    void setup_cancel_client();
    void refresh_connection_status();

    // Closing: the question (false: stay open); then the shut-down.
    bool MDIForm_QueryUnload();
    // Closes the other windows, newest first; false when one refused.
    bool close_children();
    void MDIForm_Unload();

    // Child windows (main_window_children.cpp).
    void watch_child(QWidget* form, QMdiSubWindow* sub);
    void ensure_button(QWidget* form);
    // A general button takes the connection of its window's kind.
    void tag_with_connection(QWidget* form, sm_tool* button);
    void child_closed(QWidget* form, QMdiSubWindow* sub);
    // A child window whose close has begun, and where the front goes once
    // the close has been carried out.
    struct closing_child {
        QPointer<QWidget> form;
        QPointer<QMdiSubWindow> sub, next;
        bool maximized = false;
    };
    closing_child* closing_entry(const QWidget* form);
    void finish_child_close(const closing_child& c);
    // The window to bring forward once sub has closed: the one it was
    // opened from, else the one used last before it.
    QMdiSubWindow* window_after(QMdiSubWindow* sub) const;
    void bring_forward(QMdiSubWindow* next, bool maximized);
    void hook_window_menus();
    void list_windows(QMenu* menu);

    // Fits the window bar now, or once the events pending have run (a
    // window sets its button's connection after the button is made).
    // refit: check the ratio too (check_toolbar_size), not only measure.
    void fit_window_bar(bool refit);
    void fit_window_bar_later();

    // Window bar events.
    void buttonclick(sm_tool* tool);
    void tbbd(sm_tool* tool);
    void on_subwindow_activated(QMdiSubWindow* sub);
    void menu_rename();
    void menu_selective_close();
    void menu_state(int state);
    void menu_close_window();
    void menu_button_size(int index);
    void menu_align(int index);
    void menu_shrink();
    void menu_options();
    void show_about();
    void selective_tile();
    void record_position();

    QMdiArea* mdi_;
    bool exit_confirmed_ = false;
    shared_menu_bar* menus_ = nullptr;
    sm_toolbar* tb_;
    QLabel* conn_label_;
    QMenu* menalignc_;
    std::vector<std::pair<std::string, QAction*>> bar_items_;
    QAction* menshrink_ = nullptr;
    QAction* menopt_ = nullptr;
    // The Window menu: on the frame's own bar and on every window's bar that
    // has none of its own.
    QMenu* menwindow_ = nullptr;
    sm_tool* menu_button_ = nullptr;
    bool bar_updating_ = false;
    bool bar_fit_pending_ = false;
    // The last database_connect filled a connection slot.
    bool last_connect_opened_ = false;
    // No version was recorded: the program's first start.
    bool first_run_ = false;
    bool loaded_ = false;
    bool closing_ = false;
    bool unloaded_ = false;
    // The user agreed to exit while a window ran a statement: the close is
    // carried out, without asking again, once the run has returned.
    bool exit_agreed_ = false;
    // The connection the caption shows; a new SQL window opens on it.
    int caption_dbnum_ = 0;
    // Each child window's frame and the frame of the window it was opened from.
    std::map<const QMdiSubWindow*, QPointer<QMdiSubWindow>> opened_from_;
    // The child windows whose close has begun; one that refused stays until
    // the user turns to another window.
    std::vector<closing_child> closing_children_;
    // The window the status bar's message was said for (null when none).
    QPointer<QMdiSubWindow> status_window_;
    bool status_said_ = false;
    // The child windows a running statement opened (a result's window),
    // which the message said during that run follows.
    std::set<const QMdiSubWindow*> opened_by_run_;
};

// The main window of the process, or null.
main_window* main_mdi();

// The key that closes the window in front of the workspace (Ctrl+F4).
QKeySequence close_window_key();

}  // namespace vyx
