/*
 * Lets the user choose an installed ODBC driver and whether the new data source is for the user or
 * the system, then passes both to config_data_source. The constructor reads the driver list once,
 * so a driver installed while the dialog is open does not appear. A double click on a driver and
 * the Next button both lead to comok, which checks the choice, runs the request and reports the
 * result before closing.
 */
#include "shell/new_data_source_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "connect/dsn_lists.h"
#include "core/host.h"
#include "odbc/diag.h"
#include "platform/qt_text.h"
#include "shell/odbc_admin.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

new_data_source_dialog::new_data_source_dialog(QWidget* parent)
    : QDialog(parent),
      lstdriver(new QListWidget(this)),
      opt_system(new QRadioButton(tr("System"), this)),
      opt_user(new QRadioButton(tr("User"), this)) {
    form_init(this, "dbadbsnew");
    setWindowTitle(tr("Create New ODBC Datasource"));
    for (const std::string& d : load_drivers()) lstdriver->addItem(to_q(d));
    connect(lstdriver, &QListWidget::itemDoubleClicked, this, &new_data_source_dialog::comok);
    opt_user->setChecked(true);

    auto* kind = new QGroupBox(tr("Specify Datasource Type"), this);
    auto* kind_layout = new QVBoxLayout(kind);
    auto* sys_row = new QHBoxLayout;
    sys_row->addWidget(opt_system);
    sys_row->addWidget(
        new QLabel(tr("(seen by all users of your PC. Requires Admin rights)"), kind));
    sys_row->addStretch(1);
    auto* user_row = new QHBoxLayout;
    user_row->addWidget(opt_user);
    user_row->addWidget(new QLabel(tr("(seen only by you)"), kind));
    user_row->addStretch(1);
    // Adding the rows to this layout moves both radio buttons into the group box. They stay
    // children of one parent, which is what makes Qt switch one off when the other is chosen.
    kind_layout->addLayout(sys_row);
    kind_layout->addLayout(user_row);

    QHBoxLayout* buttons =
        button_row(this, {row_stretch, row_button{tr("Next >>"), [this] { comok(); }, true},
                          row_button{tr("Close"), [this] { reject(); }}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Select ODBC Driver"), this));
    layout->addWidget(lstdriver, 1);
    layout->addWidget(kind);
    layout->addLayout(buttons);
    resize(480, 400);
}

void new_data_source_dialog::comok() {
    // A list can have a current item that is not selected, so both are tested.
    if (!lstdriver->currentItem() || !lstdriver->currentItem()->isSelected()) {
        msgbox("Select a Driver");
        return;
    }
    const std::string driver = from_q(lstdriver->currentItem()->text());
    if (config_data_source(
            opt_system->isChecked() ? dsn_request::add_system : dsn_request::add_user, driver, ""))
        msgbox("Datasource created OK\r\n");
    else
        msgbox("Unable to create datasource\r\n" + installer_errors("SQLConfigDataSource"));
    // Reached after a failure too, so an accepted dialog does not tell the caller that a data
    // source was created.
    accept();
}

}  // namespace vyx

#include "moc_new_data_source_dialog.cpp"
