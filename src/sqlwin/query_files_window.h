#pragma once
// The Save / Retrieve Query window ("dbasave"): the program's own view of a
// folder of query files, shown modally in mode "S" (choose the file a query
// is saved to) or "R" (choose the file or files a query is read from). It
// neither reads nor writes the query: it lists a folder by a mask with
// icons, dates and sizes, sorts by column, shows a sample of the selected
// file, toggles its read-only state, and offers folder and file
// housekeeping from its toolbar; the choice comes back to the caller as a
// query_file_choice. The mask and the sort outlive the window
// (sqlwin/query_dir.h).
//
// The folder list has no drives on this system; the folder combo box holds
// the recent query folders. The user's editor is started with an argument
// list (never a command line to split) and waited for.
//
// UI thread only.
#include <QDialog>
#include <string>
#include <vector>

#include "sqlwin/query_dir.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vyx {

class sm_toolbar;
class sm_tool;

// What the window shows: mode "S" (save) or "R" (retrieve), several files
// allowed (mode "R"), the caller's connection, the file it starts on (its
// folder listed, its name in the file name box) and, in mode "S", the text
// being saved (a sample of it is shown).
struct query_file_request {
    std::string mode = "R";
    bool multi = false;
    int dbnum = 0;
    std::string start_path;
    std::string sql_text;
};

// What the user chose: ok when a file was chosen; direct for Run from File
// (the caller runs the file from disk); the path of the file chosen or
// typed; with several files allowed, every file selected in the list.
struct query_file_choice {
    bool ok = false;
    bool direct = false;
    std::string path;
    std::vector<std::string> files;
};

class query_files_window : public QDialog {
    Q_OBJECT
  public:
    explicit query_files_window(QWidget* parent = nullptr);

    // Set by the caller before Form_Load (see query_file_request).
    std::string smode = "R";
    bool allow_multiselect = false;
    std::string dbnum;
    std::string start_path;
    std::string sql_text;

    void Form_Load();
    void getFiles(const std::string& directory, bool force, bool settext);
    void do_sort(int sortcol);
    void clearfile();
    void filename_change(const std::string& fn);
    void set_mult_files();
    void set_title();
    void show_toolbar();
    // The toolbar's commands by key ("dirup", "refresh", "dirnew", "home",
    // "homeset", "fav", "editfile", "rename", "cancel", "listview",
    // "iconview").
    void toolbar_action(const std::string& key);
    void ok_click();
    void run_from_file_click();
    void item_click(QTreeWidgetItem* item);
    void item_double_click();
    void readonly_click();
    void fname_typed();
    void mask_chosen(const std::string& mask, bool typed);
    void dir_chosen(const std::string& dir, bool settext);

    // The listing as shown (display order).
    std::vector<std::string> listed_names() const;
    const std::string& selected_path() const { return sel_path_; }
    // The user's choice so far (empty until OK or Run from File).
    const query_file_choice& choice() const { return choice_; }

    // Controls (tests reach them).
    QComboBox* txtdirname = nullptr;
    QLabel* lbltit = nullptr;
    sm_toolbar* sm = nullptr;
    QTreeWidget* lstfiles = nullptr;
    QComboBox* cmbpatt = nullptr;
    QLineEdit* txtfname = nullptr;
    QCheckBox* chkro = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtview = nullptr;
    QLabel* lbltsave = nullptr;
    QPlainTextEdit* lblsave = nullptr;
    QLabel* lblmsg = nullptr;
    QPushButton *comok = nullptr, *comcancel = nullptr, *comhelp = nullptr, *comdirect = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The "fav" tool: Add to Favorites for the chosen file.
    void add_to_favourites();
    void show_sample();
    void accept_save();
    void accept_retrieve();
    void fill_list(const std::vector<dir_entry>& entries);
    void apply_sort();

    std::string sel_path_;
    // The folder listed and the name of the file chosen in it.
    std::string file_dir_, file_name_;
    query_file_choice choice_;
    std::string last_dir_, last_ext_;
    bool listing_blocked_ = false;
    bool ro_updating_ = false;
};

// Shows the window modally over owner and gives back what the user chose.
query_file_choice show_query_file_window(const query_file_request& request, QWidget* owner);

}  // namespace vyx
