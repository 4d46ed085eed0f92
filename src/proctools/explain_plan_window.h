#pragma once
// "Explain Plan": the plans stored in a connection's plan store, a plan's
// rows with a detail grid (Column, Value) of the current row, its cost and
// the statement explained; deleting plans; on DB2 UDB the plan's comments
// and the DB2 Index Advisor and Explain Formatter. Modal.
//
// UI thread only.
#include <QDialog>

#include <memory>
#include <string>

#include "core/history_entry.h"
#include "core/qt_status.h"
#include "proctools/plan_queries.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QAction;

namespace vyx {

namespace platform {
class grid_widget;
}

class explain_plan_window : public QDialog {
    Q_OBJECT
  public:
    // explained: the history entry of the statement just explained, whose
    // plan shows its statement before the history file has it.
    explicit explain_plan_window(int dbnum, const sql_hist_entry& explained = {},
                                 QWidget* parent = nullptr);
    ~explain_plan_window() override;

    void load_cmbexpl();
    void choose_plan(int index);
    void get_cost(const std::string& id);
    void get_explain(const std::string& id);
    void get_sql(const std::string& id);
    void delete_plans(bool all_but_this);
    void set_comments();
    void run_tool(db2_tool tool);
    std::string status() const;
    std::string current_id() const;

    QComboBox *cmbexpl = nullptr, *cmbq = nullptr;
    QPushButton *comleft = nullptr, *comright = nullptr, *comset = nullptr, *comadv = nullptr,
                *comex = nullptr, *comabort = nullptr, *comok = nullptr;
    QPushButton* comdelthis[2] = {nullptr, nullptr};
    QLineEdit* txtcost = nullptr;
    QLabel *lblmsg = nullptr, *lblq = nullptr, *label2 = nullptr;
    platform::grid_widget *sgex = nullptr, *sgdet = nullptr;
    QPlainTextEdit* txtsql = nullptr;
    QRadioButton* optsql[3] = {nullptr, nullptr, nullptr};
    QStatusBar* statmsg = nullptr;
    QAction* menvd = nullptr;

  private:
    void fill_detail();
    void set_lr();
    void say(const std::string& text);
    plan_text_kind text_kind() const;

    int dbnum_;
    sql_hist_entry explained_;
    plan_store store_;
    bool is_oracle_ = false, is_db2udb_ = false, show_cost_ = false;
    QSplitter* split_ = nullptr;
    std::unique_ptr<bar_status> status_;
};

// Explain query index and detail grid switch, kept while the program runs.
inline int expl_query_index = 0;
inline bool expl_detail_visible = true;

}  // namespace vyx
