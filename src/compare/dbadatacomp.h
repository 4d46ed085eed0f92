#pragma once
// The Data Compare window: the two sides (table or query, connection, key,
// columns, filter), the compare options, and the two result grids side by
// side with the status of every merge step, changed cells marked,
// find-next-difference, the detail of a pair, the script of the last
// compare, and spec files.
//
// One instance (show_dbadatacomp). UI thread only.
#include <QDialog>
#include <array>
#include <memory>
#include <string>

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

class dbadatacomp : public QDialog {
    Q_OBJECT
  public:
    explicit dbadatacomp(QWidget* parent = nullptr);
    ~dbadatacomp() override;

    // Fills the controls from datacomp_opts.
    void opts_to_controls();
    // Checks the controls ("" or the message, shown by the callers).
    std::string check_ok() const;
    // Copies the controls into datacomp_opts after check_ok.
    std::string controls_to_opts();
    // Compare: the result text shown in the status line.
    void compare();
    // The next row that does not match, in both grids; false when none.
    bool find_next();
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
    std::array<QLineEdit*, 2> txttab{}, txtpk{}, txtcols{}, txtfilter{};
    std::array<QPlainTextEdit*, 2> txtquery{};
    std::array<QPushButton*, 2> comsel{}, compksel{};
    std::array<platform::grid_widget*, 2> sg{};
    std::array<QRadioButton*, 3> optgen{};
    QCheckBox *chksepfiles = nullptr, *chkshowdiff = nullptr, *chkblobs = nullptr,
              *chkrpt = nullptr, *chkrptshow = nullptr, *chkcase = nullptr, *chknulls = nullptr,
              *chkappend = nullptr, *chktwopass = nullptr, *chkgendiff = nullptr,
              *chktstamp = nullptr;
    QLineEdit *txtgenfile = nullptr, *txtrptfile = nullptr, *txtmaxrows = nullptr,
              *txtmaxdiffs = nullptr, *txtdelay = nullptr, *txtdifffile = nullptr;
    QPushButton *comcompare = nullptr, *comabort = nullptr, *comnext = nullptr, *comview = nullptr,
                *comrun = nullptr;
    QTabWidget* ss = nullptr;
    QLabel* statmsg = nullptr;
    QMenu *mengrid = nullptr, *menvas = nullptr;
    QAction* xx = nullptr;
    std::array<QAction*, 11> s_view_as{};  // entries 1..10
    int cur_grid = 0;

    // The script of the last compare and the connection it was written for.
    std::string script_file;
    int script_dbnum = 0;
    bool busy = false;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_menus();
    void drop_lob_files();
    std::unique_ptr<label_status> status_;
};

// Shows the one Data Compare window (created when needed; an open one is
// brought to the front) without waiting.
dbadatacomp* show_dbadatacomp(QWidget* owner = nullptr);
dbadatacomp* current_dbadatacomp();

// The Database Explorer's Compare Data: the window with side 1 on the
// explorer's connection and its selected object (may be empty).
void open_data_compare(int dbnum, const std::string& table, QWidget* owner = nullptr);

}  // namespace vyx
