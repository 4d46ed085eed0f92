#pragma once
// "Create New ODBC Datasource": picks an installed driver and a user or
// system data source; the driver's set-up asks for the details.
//
// UI thread only.
#include <QDialog>

class QListWidget;
class QRadioButton;

namespace vyx {

class new_data_source_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit new_data_source_dialog(QWidget* parent = nullptr);

    // "Next >>": "Select a Driver" without a driver (the window stays);
    // otherwise creates the data source, says how it went and closes.
    void comok();

    QListWidget* lstdriver;
    QRadioButton* opt_system;
    QRadioButton* opt_user;
};

}  // namespace vyx
