#pragma once
// "Customise Config File" (customise_profile_window): the DBMS profile loaded for one
// profile group, shown as it is held: the explorer's object-type entries,
// the list set of the chosen entry, any detail set and the system queries
// one at a time. A query's text goes to a SQL window; "Generate Config
// File" writes the group's tables out as a profile file. What is typed into
// the window's boxes and grids is not carried back into the profile.
//
// UI thread only.
#include <QWidget>
#include <array>
#include <string>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace vyx {

namespace platform {
class grid_widget;
}

class customise_profile_window : public QWidget {
    Q_OBJECT
  public:
    customise_profile_window(int dbnum, int dbgroup, QWidget* parent = nullptr);

    int dbnum = 0;
    int dbgroup = 0;
    int current_query = 0;

    platform::grid_widget *sgmenu1 = nullptr, *sgmenu2 = nullptr, *sgmenu3 = nullptr;
    QGroupBox *frmmenu2 = nullptr, *frmmenu3 = nullptr;
    QLineEdit *txt2title = nullptr, *txt3type = nullptr, *txt3flag = nullptr;
    QComboBox* cmbmenu3 = nullptr;
    QLineEdit *txtqueryno = nullptr, *txtqtype = nullptr, *txttitle = nullptr, *txtptype = nullptr;
    QPlainTextEdit* txtsql = nullptr;
    std::array<QLineEdit*, 12> txtcoltitle{};
    std::array<QLineEdit*, 12> txtcollen{};

    // Shows menu1 row's query and its list and detail sets.
    void show_menu1_row(int row);
    void load_menu3(int set);
    // The query number box changed: loads that query (clamped to 1..200).
    void query_number_changed();
    void next_unused();
    void copy_from();
    void copy_to_sql_window();
    void generate_config_file();

  private:
    void build_controls();
    void show_query(int q);
};

// Opens (or shows again) the editor for the explorer's connection.
void show_profile_editor(int dbnum, int dbgroup);

}  // namespace vyx
