#pragma once
// The Export data to Table dialog: copies the result of a SQL window's
// statement into a table (possibly on another connection) by running the
// Data Loader with the statement as its source. The dialog only gathers
// the target and four choices into the load options (table_export.h).
// "click here" hands those options to the full Data Loader window.
//
// UI thread only.
#include <QDialog>
#include <string>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vyx {

class export_to_table_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit export_to_table_dialog(QWidget* parent = nullptr);

    // Set by the opener before Form_Load.
    int dbnum = 0;
    std::string sql;

    void Form_Load();
    void set_table(const std::string& name);
    // The load options from the dialog.
    void set_load_options();
    // The "--vyx load" statement of the dialog's choices.
    std::string control_statement();
    void run();
    // "...": the object picker chooses the target table.
    void pick_table();

    QLineEdit *txttable = nullptr, *txtspace = nullptr;
    QComboBox* cmbdbs = nullptr;
    QCheckBox *chknew = nullptr, *chkdrop = nullptr, *chkdel = nullptr, *chkprev = nullptr;
    QPushButton *comok = nullptr, *comcan = nullptr, *comabort = nullptr, *comsel = nullptr;
    QLabel *statmsg = nullptr, *Label5 = nullptr;

  protected:
    // A click on a long status text shows it whole.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While a load runs the dialog stays: the close asks the load to stop.
    void closeEvent(QCloseEvent* event) override;

  private:
    void new_table_clicked();
    // A load is under way (Abort is enabled only while its rows go).
    bool running_ = false;
};

}  // namespace vyx
