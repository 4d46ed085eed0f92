#pragma once
// The Enter Query Parameters window: one row per parameter (description,
// value, type and a picker button) of the request it opens on, which it
// keeps as the user types. Run accepts it and hands the rows back; Cancel
// and the close box reject it.
//
// UI thread only. Modal.
#include <QDialog>
#include <string>
#include <vector>

#include "exec/parms_request.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vyx {

class query_parameters_window : public QDialog {
    Q_OBJECT
  public:
    explicit query_parameters_window(const parms_request& request, QWidget* parent = nullptr);

    // The statement pipeline's and the QUERYPARM directive's question:
    // shows the window modally (owned by the Run window with from_run);
    // Run or Cancel, as it closed, and the rows as typed (also after Cancel).
    static parms_reply ask(const parms_request& request);

    // Builds the boxes from the rows.
    void sgload_text();
    // Fills row i's drop-down from a picker text (a list or a SELECT).
    void do_dropdown(int i, const std::string& picker);
    // Run: the file values checked, the values checked against their
    // markers; then closes with "y". Refused values keep the window open.
    void run_clicked();
    // A row button: the date picker or Load from File.
    void row_button(int i);
    // The Select Date window for row i (kind "d", "t" or "s").
    void pick_date(int i, const std::string& kind);

    // The value of row i in the larger text window; the box takes the
    // edited text after OK.
    void edit_value(int i);

    int dbnum = 0;
    bool called_from_dosql = false;
    // The SQL type of each row's marker, as the statement described it.
    std::vector<std::int16_t> marker_types;
    // The request's rows, as the user has typed them so far.
    parm_rows rows;
    std::vector<QLineEdit*> txtdesc, txtvalue;
    std::vector<QComboBox*> cmbvalue;
    std::vector<QLabel*> lbltype;
    std::vector<QPushButton*> comparm;
    QPushButton *comok = nullptr, *comcan = nullptr;
    QLabel* statmsg = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void value_changed(int i, const QString& text);
};

}  // namespace vyx
