#pragma once
// The object picker window: the objects view (the object-type tree, the
// list of the chosen type and schema, the type, database and connection
// lists, the filter box) or the favourites view, OK, Cancel, Copy Table
// Name and Abort. The engine (picker_session) does the work; this class
// holds the controls. Closing by the close box or Esc is Cancel.
//
// UI thread only.
#include <QDialog>
#include <functional>
#include <memory>

#include "picker/picker_session.h"
#include "window_kit/form_kinds.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vyx {

namespace platform {
class grid_widget;
}
class bar_status;

class object_picker_window : public QDialog, public picker_form_state {
    Q_OBJECT
  public:
    explicit object_picker_window(QWidget* parent = nullptr);
    ~object_picker_window() override;

    std::optional<pick_answer> show_modal(const pick_request& request) override;
    // The opening on a request (show_modal runs it; tests call it to drive
    // the window).
    void load(const pick_request& request);
    picker_session& session() { return *session_; }

    // The rows chosen in the list, in selection order.
    std::vector<std::int32_t> selected_rows() const;
    void ok();
    void cancel();
    void copy_name();
    void show_view(bool favourites);
    void refresh();

    QTabWidget* sstable = nullptr;
    QStackedWidget* trees = nullptr;
    QTreeWidget* tv = nullptr;
    QTreeWidget* tvfav = nullptr;
    platform::grid_widget* sgnewtab = nullptr;
    QComboBox* cmbtab = nullptr;
    QComboBox* cmbdbs = nullptr;
    QComboBox* cmbdb = nullptr;
    QLineEdit* txtsearch = nullptr;
    QStatusBar* statmsg = nullptr;
    QPushButton* comok = nullptr;
    QPushButton* comcancel = nullptr;
    QPushButton* comcopy = nullptr;
    QPushButton* comabort = nullptr;
    // Under the buttons in multi-object mode, on the objects tab.
    QLabel* lblctrl = nullptr;
    // The related-tables tab (multi-object mode).
    QWidget* related_page = nullptr;
    platform::grid_widget* sgjoins = nullptr;
    QPushButton* comudr = nullptr;
    QAction* menview_objects = nullptr;
    QAction* menview_favorites = nullptr;
    QAction* menref = nullptr;

    // The tab control's page changed (0 objects, 1 related tables).
    void tab_changed(int index);
    // "View User-Defined Relationships": the relationship editor over the
    // picker, the related tables read again afterwards.
    void view_udrs();
    // A click on the status bar: a long text in the message viewer.
    void status_clicked();

    // The close box and Esc come here too: Cancel.
    void reject() override;
    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build_controls();
    void copy_explorer_or_build();
    void show_tree();
    void show_fav_tree();
    void show_list();
    void size_list_columns();
    void show_status();
    void node_clicked(QTreeWidgetItem* item);
    void fav_node_clicked(QTreeWidgetItem* item);
    void type_chosen(int index);
    void database_chosen(int index);
    void connection_chosen(int index);
    void fill_type_list();
    sysq_ui ui();

    std::unique_ptr<picker_session> session_;
    std::unique_ptr<bar_status> status_;
    bool updating_ = false;
    bool chosen_ = false;
    std::string dbs_default_;
};

// Installs the picker as the "dbanewtab" window and at the compare
// windows' and the SQL window's call sites.
void register_picker_windows();

}  // namespace vyx
