#pragma once
// The Preview SQL window: the statement the row editor generated for the
// current row (with the "--vyx parms" lines of its markers), editable, to
// run, copy, save to a query file or replace by one.
//
// UI thread only.
#include <QDialog>
#include <functional>
#include <string>

#include "datawin/row_stmts.h"
#include "exec/parm_lists.h"

class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace vyx {

class bar_status;

class preview_sql_window : public QDialog {
    Q_OBJECT
  public:
    // dbnum: the connection; tabname: the table being changed ("" when it
    // could not be told); statement: what the row editor built, which the
    // window shows as it opens and on Refresh SQL; ran_ok: called after a
    // successful run (the row editor then has no unsaved changes).
    preview_sql_window(int dbnum, const std::string& tabname, row_statement statement,
                       std::function<void()> ran_ok, QWidget* parent = nullptr);
    ~preview_sql_window() override;

    QPlainTextEdit* text_box() const { return txtprev_; }
    std::string status_text() const;

    void menrun();
    void mencopyall();
    void mereset();
    void menget();
    void mensave();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Its "--vyx parms" lines, then the statement.
    std::string generated_text() const;
    // A file line of the statement, run as it was generated: its marker is
    // preset (in values) to the file's content.
    bool preset_file_line(const std::string& stmt, statement_parm_values& values) const;

    int dbnum_;
    row_statement statement_;
    std::function<void()> ran_ok_;
    QPlainTextEdit* txtprev_ = nullptr;
    QPushButton* comabort_ = nullptr;
    QStatusBar* statprev_ = nullptr;
    std::unique_ptr<bar_status> status_;
};

}  // namespace vyx
