#pragma once
// The Data Compare window: the two sides (table or query, connection, key,
// filter, Order By mask), the compare options, the two column grids that
// pair the columns of the sides, and the two result grids side by side with
// the status of every merge step, changed cells marked, the next
// non-matching row, the detail of a pair, the script of the last compare,
// and spec files.
//
// One instance (show_data_compare_window). UI thread only.
#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "catalog/catalog_state.h"
#include "window_kit/form_kinds.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vyx {

class label_status;
namespace platform {
class grid_widget;
}

class data_compare_window : public QDialog, public connection_form {
    Q_OBJECT
  public:
    explicit data_compare_window(QWidget* parent = nullptr);
    ~data_compare_window() override;

    // The connection of the side compared (the first), which the title
    // names.
    int form_dbnum() const override;
    // Either side's connection closed: a compare under way stops, the
    // side's list shows no connection, and the last compare's script, if
    // written for it, runs nowhere else.
    void connection_closed(int dbnum) override;

    // Fills the controls from datacomp_opts.
    void opts_to_controls();
    // Checks the controls ("" or the message, shown by the callers); fix,
    // when given, gets the control the user is to fill, if the check names
    // one.
    std::string check_ok(QWidget** fix = nullptr) const;
    // The status bar shows what check_ok finds missing, or that the compare
    // may run, and the control to fill takes the focus; returns the message.
    std::string show_check();
    // Copies the controls into datacomp_opts after check_ok.
    std::string controls_to_opts();
    // Compare: the result text shown in the status line.
    void compare();
    // The next row that does not match, in both grids; false when none.
    bool find_next();
    // "Find non-matching row": find_next with its messages.
    void find_non_matching();
    // A click on a result cell: its value in the status bar and the
    // matching cell of the other grid made current. A key that moves to
    // another cell does the same (clicked false), except that a pair of
    // long values is compared only on a click.
    void inspect_cell(int side, bool clicked = true);
    // Keeps the other result grid's top row and first column in step.
    void sync_scroll(int side);
    // The other result grid follows a move to another row (a click or a
    // key) to the same row: one row holds the pair of both sides.
    void follow_row(int side);
    // Makes a cell of the other result grid current and selected, in view.
    void put_other_at(int side, std::int32_t row, std::int32_t col);

    // The column grids (index: side). load_sgcols lists the side's columns
    // from the database; set_column_grid from a stored column list ("*"
    // before a name: not compared); set_pks_in_column_grid ticks the key
    // columns of a key list; set_sgcols_style pairs the rows of the two
    // grids and greys the pairs that are not compared.
    void load_sgcols(int index);
    void set_column_grid(int index, const std::string& collist);
    void set_pks_in_column_grid(int index, const std::string& pklist);
    void set_grid_caption(int index);
    void set_sgcols_style();
    // A new table for the side: its columns again, and with get_pks its key.
    void changed_table(int index, bool get_pks);
    // The query box left: a query other than the side's stored one lists
    // its columns again, empties the key and is stored.
    void left_query(int index);
    // The key the database (or the user key file) gives for the side's
    // table; with prompt_if_not_found and no key found, the user picks the
    // key columns (query_pk_for_table). The key box and grid show it.
    void get_pk_for_table(int index, bool prompt_if_not_found);
    // The key chooser over the side's table or query, the side's key
    // preselected; "Cannot find table ..." when it has no columns.
    void query_pk_for_table(int index);
    // The side's key columns into its key box and column grid.
    void set_pk_list(int index);
    // A connection chosen in the side's combo: the key of the side's table
    // there (not while options are being loaded).
    void changed_database(int index);
    // "Insert Entry" (a blank row) and "Delete Entry" at the current row of
    // the Compare-to column grid.
    void insert_entry();
    void delete_entry();
    // The key list of the side from the ticked "Key" cells.
    void keys_from_column_grid(int index);
    // The separate script boxes follow "Generate ... to separate files".
    void set_sep_enab();
    // The script, report and two-pass boxes follow their option buttons and
    // check boxes.
    void enable_boxes();
    // cols1 and cols2 of the options from the column grids.
    void column_lists(std::string& cols1, std::string& cols2) const;
    // The Compare Detail window for a cell of a grid.
    void show_detail(int side, int row, int col);
    void view_script();
    void run_script();
    // The right-click menu of result grid side at its current cell: View,
    // and View As once a cell holding a long value has been right-clicked.
    void grid_popup(int side);
    // View As entry 1..10 on the current cell of the current grid: a long
    // value's file, or the cell's text.
    void view_as(int entry);
    // The View As entries from view_as_list.
    void build_sendto();
    // The "..." buttons of a side: the object picker for its table, the
    // unique key chooser for its key columns.
    void choose_table(int side);
    void choose_key(int side);
    std::string open_spec(const std::string& path);
    std::string save_spec(const std::string& path);

    // Per side (0 "Compare", 1 "Compare to").
    std::array<QComboBox*, 2> cmbdbs{};
    std::array<QCheckBox*, 2> chkquery{};
    std::array<QLineEdit*, 2> txttab{}, txtpk{}, txtfilter{}, txtorder{};
    std::array<QPlainTextEdit*, 2> txtquery{};
    std::array<QPushButton*, 2> comsel{}, compksel{};
    // Each side's key, with the connection and table it was read or chosen
    // for.
    struct side_key {
        std::string conn, table;
        primary_key key;
    };
    std::array<side_key, 2> side_keys_{};
    std::array<platform::grid_widget*, 2> sg{}, sgcols{};
    // "Refresh Cols" of each side; "Insert Entry" and "Delete Entry".
    std::array<QPushButton*, 2> comref{}, cominsert{};
    std::array<QRadioButton*, 3> optgen{};
    QCheckBox *chksepfiles = nullptr, *chkshowdiff = nullptr, *chkblobs = nullptr,
              *chkrpt = nullptr, *chkrptshow = nullptr, *chkcase = nullptr, *chknulls = nullptr,
              *chkappend = nullptr, *chktwopass = nullptr, *chkgendiff = nullptr,
              *chktstamp = nullptr;
    QLineEdit *txtgenfile = nullptr, *txtrptfile = nullptr, *txtmaxrows = nullptr,
              *txtmaxdiffs = nullptr, *txtdelay = nullptr, *txtdifffile = nullptr;
    // Updates, inserts and deletes; their "..." and "View" buttons.
    std::array<QLineEdit*, 3> txtgensep{};
    std::array<QPushButton*, 3> comsepview{};
    // "..." of the script, report, three separate and difference files.
    std::array<QPushButton*, 6> comfsel{};
    QPushButton *comviews = nullptr, *combview = nullptr, *cpmdiffview = nullptr;
    QPushButton *comcompare = nullptr, *comabort = nullptr, *comview = nullptr, *comrun = nullptr,
                *comexit = nullptr;
    QAction *mennonmatch = nullptr, *mencopy = nullptr;
    QTabWidget* ss = nullptr;
    QLabel* statmsg = nullptr;
    QMenu *mengrid = nullptr, *menvas = nullptr;
    QAction* xx = nullptr;
    std::array<QAction*, 11> s_view_as{};  // entries 1..10
    int cur_grid = 0;
    bool syncing_grids = false;
    // While true a change of a connection combo looks no key up.
    bool loading_options = false;

    // The script of the last compare and the connection it was written for.
    std::string script_file;
    int script_dbnum = 0;
    bool busy = false;

    // Esc closes the window as Close does.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // "" when the number boxes hold whole numbers in range, else why not.
    std::string number_boxes_ok() const;
    // The controls into datacomp_opts, unchecked.
    void store_controls();
    void build_menus();
    QWidget* build_columns_tab();
    void connect_option_events();
    // Any change of what the controls of page say is to be compared (a
    // connection, table, query, key, column pairing or option) forgets the
    // last compare's script.
    void forget_script_on_change(QWidget* page);
    // The script of the last compare no longer matches the controls: View
    // Script and Run Script are off until the next compare writes one.
    void forget_script();
    void drop_lob_files();
    void tab_switch();
    std::unique_ptr<label_status> status_;
};

// Shows the one Data Compare window (created when needed, in the main
// window's workspace when there is one, at its remembered place; an open
// one is brought to the front) without waiting.
data_compare_window* show_data_compare_window(QWidget* owner = nullptr);
data_compare_window* current_data_compare_window();

// The Database Explorer's Compare Data: the window with side 1 on the
// explorer's connection and its selected object (may be empty).
void open_data_compare(int dbnum, const std::string& table, QWidget* owner = nullptr);

}  // namespace vyx
