#pragma once
// The Data Loader window: the source (a delimited file, a worksheet of an
// .xlsx workbook, a table or a query) with its column names and samples,
// the target table and the mapping of source columns onto its columns,
// the options and error handling of the load; Load Data, Preview, the
// script of the last run, views of the source and the output files, and
// the load options opened, saved and shown as load spec files.
//
// Everything the window gathers ends in load_opts; the window keeps no
// copy of the mapping outside its two grids (loader/load_mapping.h).
//
// One instance (open_data_loader). UI thread only.
#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "loader/load_mapping.h"
#include "window_kit/form_kinds.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;

namespace vyx {

class more_information_window;

class label_status;
namespace platform {
class grid_widget;
}

// The source kinds in the order of the tree's nodes and the Source frames:
// delimited file, worksheet, table, query.
inline constexpr const char* load_source_kinds[] = {"F", "X", "T", "Q"};

// The window's slot of the remembered window places.
inline constexpr int data_loader_slot = 20;

class data_loader_window : public QDialog, public connection_watcher {
    Q_OBJECT
  public:
    explicit data_loader_window(QWidget* parent = nullptr);
    ~data_loader_window() override;

    // Sets the window up for connection d and table t of schema c; with
    // loadall the target comes from load_opts instead.
    void setvars(int d, const std::string& c, const std::string& t, bool loadall);
    // load_opts into the controls and grids (loadall: the target too).
    void get_options(bool loadall);
    // The controls into load_opts; false (nothing changed) after the
    // problem was shown. check: every included column needs a load spec.
    bool set_options(bool check);
    void set_warning();
    void change_load_mode();
    void change_table_name(int index);
    // Switches the Source page to a source kind ("F", "X", "T", "Q").
    void nodeclick(const std::string& k);
    // Reads the source when it is stale or due for a refresh.
    void load_sgsource(bool redo);
    void reset_source();

    // The commands of the buttons and menus.
    std::string open_spec(const std::string& path);
    std::string save_spec(const std::string& path);
    void view_spec();
    void run_load(bool preview);
    void show_script();
    void view_source();
    void edit_named_file(const std::string& path);
    void pick_table(int index);
    void choose_key();
    void file_changed(int index);
    void sheet_chosen();
    // The target's or the source's connection closed: a load under way
    // stops, and the window loads nothing there until a connection is
    // chosen again.
    void connection_closed(int closed) override;

    // Target (0) and table source (1) boxes; databases: target, table
    // source, query source.
    std::array<QComboBox*, 2> cmbtable{}, cmbfile{};
    std::array<QComboBox*, 3> cmbdbs{};
    std::array<QPushButton*, 2> comsel{}, comselfile{}, comview{}, comload{};
    QPushButton *comrefresh = nullptr, *comexit = nullptr, *comabort = nullptr,
                *comscript = nullptr, *comviewf = nullptr, *comact = nullptr, *comkey = nullptr,
                *comreset = nullptr, *comdef = nullptr;
    std::array<QPushButton*, 2> comssel{};
    std::array<QPushButton*, 2> comabove{};  // Insert Row, Delete Row
    QCheckBox *chkcreate = nullptr, *chkdel = nullptr, *chknull = nullptr, *chktodate = nullptr,
              *chkfblank = nullptr, *chkreview = nullptr, *chkdrop = nullptr, *chkscript = nullptr,
              *chkidentity = nullptr, *chksametab1 = nullptr, *chksametab2 = nullptr;
    std::array<QCheckBox*, 2> chkrflag{}, chkmode{};
    QLabel *lblwarning = nullptr, *lblmode = nullptr, *statmsg = nullptr;
    QTabWidget* ss = nullptr;
    QTreeWidget* tvsource = nullptr;
    QStackedWidget* frames = nullptr;
    QLineEdit *txtdelim = nullptr, *txtsdelim = nullptr, *txtscellr = nullptr, *txtscellc = nullptr,
              *txtecellr = nullptr, *txtecellc = nullptr, *txtsrow = nullptr, *txtmaxrows = nullptr,
              *txtcomm = nullptr, *txttspace = nullptr, *txtkey = nullptr, *txtdup = nullptr,
              *txterr = nullptr;
    std::array<QLineEdit*, 3> txtoutfile{};
    std::array<QPushButton*, 3> comseloutfile{}, comviewoutfile{};
    QComboBox *cmbsheet = nullptr, *cmbmode = nullptr;
    QPlainTextEdit* txtquery = nullptr;
    QGroupBox* frmtab = nullptr;
    std::array<QRadioButton*, 3> optcommit{};
    std::array<QRadioButton*, 2> optdupstop{}, optdup{}, optotherstop{}, optother{};
    platform::grid_widget *sgtab = nullptr, *sgsource = nullptr;

    int dbnum = 0, dbgroup = 0, src_dbnum = 0;
    std::string script_file;
    bool running = false;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* build_source_page();
    QWidget* build_mapping_page();
    QWidget* build_options_page();
    QWidget* build_errors_page();
    void build_menus();
    void connect_controls();
    void connect_options();
    void connect_mapping();
    void set_source_same_schema_name();
    void set_source_same_name();
    void load_target(const std::string& tname);
    void get_pk_for_table();
    // The target table's own key (none without a table or connection).
    primary_key target_key();
    // The key's columns in the key box, quoted where they need it.
    void show_key(const primary_key& key);
    void set_commit_enabling();
    // Shows a preview or a view of the source in More Information.
    void show_detail(more_information_window& w, const std::string& caption,
                     const std::string& status);
    void fill_recent_lists();
    bool gather(bool check, load_options& o);
    const std::string& source_kind() const;

    std::unique_ptr<label_status> status_;
    std::unique_ptr<QButtonGroup> commit_group_, dupstop_group_, dup_group_, otherstop_group_,
        other_group_;
    load_source_cols src_;
    std::vector<std::string> saved_map_;
    gathered_columns cols_;
    bool in_setup_ = false, filling_combos_ = false, suspend_loads_ = false;
    bool source_stale_ = true, source_refresh_ = false, table_typed_ = false;
    bool create_table_ = false, mapping_changed_ = false, syncing_scroll_ = false;
    int shown_page_ = 0;
};

// Opens the one Data Loader window (made when needed, brought forward when
// open) for connection dbnum and a table of the explorer (may be empty).
data_loader_window* open_data_loader(int dbnum, const std::string& schema, const std::string& table,
                                     QWidget* owner = nullptr);
// Opens it on the load options as they stand (the Export data to Table
// dialog's "click here").
data_loader_window* open_data_loader_on_options(QWidget* owner = nullptr);
data_loader_window* current_data_loader_window();

}  // namespace vyx
