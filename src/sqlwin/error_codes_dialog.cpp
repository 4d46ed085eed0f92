/*
 * Shows the stored success codes in a one-line box and saves what was typed when OK is pressed.
 * The constructor builds the form and fills the box from err_codes; ok_clicked leaves cleaning and
 * storing the text to save_err_codes.
 */
#include "sqlwin/error_codes_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt_text.h"
#include "sqlwin/err_codes.h"
#include "window_kit/forms.h"

namespace vyx {

error_codes_dialog::error_codes_dialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Error Codes"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    form_init(this, "dbalogcode");
    auto* top = new QVBoxLayout(this);
    auto* label = new QLabel(
        tr("You can specify a number of error codes that represent successful execution. When "
           "these are encountered, the script will continue running.\nIn the box below, enter a "
           "list of SQLState codes, separated by commas. The SQLState is given as the first "
           "part of error messages.\nExample: 23000,S0002"),
        this);
    label->setWordWrap(true);
    top->addWidget(label);
    // Must come before the box is created, which copies err_codes once and does not follow later
    // changes.
    load_err_codes();
    txtcodes = new QLineEdit(to_q(err_codes), this);
    top->addWidget(txtcodes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &error_codes_dialog::ok_clicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void error_codes_dialog::ok_clicked() {
    // Typing "23000, s0002" stores "23000,S0002". Cancel goes straight to reject and does not pass
    // here.
    save_err_codes(from_q(txtcodes->text()));
    accept();
}

}  // namespace vyx

#include "moc_error_codes_dialog.cpp"
