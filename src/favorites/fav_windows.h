#pragma once
// The favourites windows: Add to Favorites (add_favorite_dialog), Add Multiple
// Favorites (add_favorites_dialog) and Organize Favorites (organize_favorites_window). Each works
// on the connection's favourites file through the store (favorites_store.h, fav_organizer.h) and
// holds only its controls.
//
// UI thread only.
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "favorites/fav_organizer.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;

namespace vyx {

namespace platform {
class grid_model;
}

// ---- Add to Favorites ----

struct fav_add_request {
    int dbnum = 0;
    std::string dbname;   // the database the favourite belongs to
    std::string objname;  // the object's name, or a query or results file's path
    std::string objtype;  // a type code, "query" or "grd"
    std::string creator_id, tname_id, tname_id2;
    bool cannot_change_query = false;
};

class add_favorite_dialog : public QDialog {
    Q_OBJECT
  public:
    add_favorite_dialog(QWidget* parent, const fav_add_request& request);

    bool folder_exists(const std::string& key) const;
    void get_objname();  // "...": the object picker
    void choose_query();
    void set_comok_enabled();
    void new_folder();
    void ok();

    QRadioButton* optobj = nullptr;
    QRadioButton* optquery = nullptr;
    QGroupBox* fpobj = nullptr;
    QGroupBox* fpquery = nullptr;
    QLineEdit *txtname = nullptr, *txttype = nullptr, *txtquery = nullptr, *txtqshort = nullptr,
              *txtdesc = nullptr;
    QPushButton *comsel = nullptr, *comquery = nullptr, *comnew = nullptr, *comok = nullptr,
                *comcan = nullptr;
    QTreeWidget* tv = nullptr;
    std::string folder_key = fav_root_key;
    bool folder_created = false;

  private:
    void show_tree();
    void show_kind();
    fav_add_request r_;
    std::string file_;
};

// Shows Add to Favorites modally; true when an entry was added.
bool show_add_favorite(QWidget* owner, const fav_add_request& request);

// ---- Add Multiple Favorites ----

struct fav_mult_request {
    int dbnum = 0;
    std::string dbname;
    std::string creator, creator_id;              // the schema the explorer lists and its id
    std::string caption;                          // the explorer window's caption
    std::string filter;                           // the explorer's filter text
    const platform::grid_model* sgtab = nullptr;  // the explorer's middle grid
};

class add_favorites_dialog : public QDialog {
    Q_OBJECT
  public:
    add_favorites_dialog(QWidget* parent, const fav_mult_request& request);
    ~add_favorites_dialog() override;

    void select_all(bool on);
    void apply_filter();
    void new_folder();
    void add();  // "Add to Favorites"

    QLabel* lblcaption = nullptr;
    QLineEdit* txtfilter = nullptr;
    QTableWidget* sg = nullptr;
    QComboBox* cmbfolder = nullptr;
    QPushButton *comrun = nullptr, *comok = nullptr, *comcan = nullptr;
    QStatusBar* statmsg = nullptr;
    bool folder_created = false;

  private:
    void load_folders(const std::string& select);
    fav_mult_request r_;
    std::string file_;
    std::unique_ptr<platform::grid_model> names_;  // the Name column, for the row filter
};

void show_add_multiple_favorites(QWidget* owner, const fav_mult_request& request);

// ---- Organize Favorites ----

// The tree of Organize Favorites: the widget's own drag and drop handed to
// the window, which moves the node in its model.
class fav_tree_widget : public QTreeWidget {
    Q_OBJECT
  public:
    using QTreeWidget::QTreeWidget;
    std::function<void(int source, int target)> on_drop;
    std::function<void(int source, int target)> on_drag_over;

  protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class organize_favorites_window : public QDialog {
    Q_OBJECT
  public:
    organize_favorites_window(QWidget* parent, int dbnum, const std::string& dbname);

    fav_organizer& organizer() { return org_; }
    int selected() const;
    void select(int node);
    void new_folder();
    void rename_folder();
    void delete_node();
    void move(bool up);
    bool save();
    void export_favs();
    void import_favs();
    void drop(int source, int target);

    fav_tree_widget* tv = nullptr;
    QLineEdit *txtname = nullptr, *txtdesc = nullptr, *txttype = nullptr, *txtquery = nullptr;
    QPushButton *comnew = nullptr, *comrenf = nullptr, *comdelf = nullptr, *comup0 = nullptr,
                *comup1 = nullptr, *comok = nullptr, *comcan = nullptr;
    QAction* menexport = nullptr;
    QStatusBar* statmsg = nullptr;

  private:
    void show_tree(int select_node);
    void node_click();
    void drag_over(int source, int target);
    fav_organizer org_;
    int dbnum_ = 0;
    bool showing_ = false;
};

void show_organize_favorites(QWidget* owner, int dbnum, const std::string& dbname);

}  // namespace vyx
