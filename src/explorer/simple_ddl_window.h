#pragma once
// "Simple DDL Generator": CREATE TABLE and CREATE VIEW statements for the
// objects an explorer lists, with defaults and comments, for a target
// connection, to the viewer or a file.
//
// UI thread only.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "window_kit/form_kinds.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QCloseEvent;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace vyx {

class bar_status;
class explorer_window;
namespace platform {
class grid_widget;
}

class simple_ddl_window : public QWidget, public connection_watcher {
    Q_OBJECT
  public:
    explicit simple_ddl_window(QWidget* parent = nullptr);
    ~simple_ddl_window() override;

    // The explorer and what it lists: its connection and group, the
    // objects' type code ("T", "V", "Z" mixed), their schema and its id.
    void setvars(explorer_window* f, int dbnum, const std::string& tabtype,
                 const std::string& creator, const std::string& creator_id);
    // Generates; returns the text (also for file output).
    std::string generate();
    // The source's or the target's connection closed: the window generates
    // nothing from it, or for it, until set up again.
    void connection_closed(int dbnum) override;

    platform::grid_widget* sgsel = nullptr;
    QRadioButton* opttab[2] = {};
    QRadioButton* opttabview[2] = {};
    QRadioButton* optdtype[2] = {};
    QRadioButton* optschema[2] = {};
    QRadioButton* optto[2] = {};
    QCheckBox* chkdef = nullptr;
    QCheckBox* chkccomm = nullptr;
    QCheckBox* chktcomm = nullptr;
    QLineEdit* txtschema = nullptr;
    QLineEdit* txtfname = nullptr;
    QComboBox* cmbdbs = nullptr;
    QStatusBar* statmsg = nullptr;
    QPushButton* comabort = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Lists the rows the Tables or Views choice generates; the others are
    // hidden, keeping their ticks for when the choice comes back.
    void list_for_choice();

    QPointer<explorer_window> f_;
    int dbnum_ = 0;
    int target_ = 0;
    std::string creator_, creator_id_;
    bool has_desc_ = false;
    std::unique_ptr<bar_status> status_;
};

simple_ddl_window* show_simple_ddl(explorer_window* f);

}  // namespace vyx
