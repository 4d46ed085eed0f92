/*
 * Encrypts a typed password and proves the result by decrypting it again. Each change of the
 * password text or click on a scope button leads to refresh, which recomputes both output fields
 * from the current text and the scope member. There is no separate generate step, so the encrypted
 * field follows the inputs and copy simply takes what it shows.
 */
#include "shell/generate_password_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "connect/password_crypt.h"
#include "core/qt_status.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

generate_password_dialog::generate_password_dialog(QWidget* parent)
    : QDialog(parent),
      optwho(new QButtonGroup(this)),
      txtpass(new QLineEdit(this)),
      txtepass(new QLineEdit(this)),
      txtdec(new QLineEdit(this)),
      lbldecnote(new QLabel(tr("(this should be the same as Password)"), this)),
      statmsg(new QStatusBar(this)) {
    form_init(this, "dbap");
    setWindowTitle(tr("Generate Encrypted Password"));
    auto* bar = new QMenuBar(this);
    connect(bar->addAction(tr("&Exit")), &QAction::triggered, this, &QDialog::accept);
    connect(bar->addAction(tr("&Help")), &QAction::triggered, this, [] {
        std::int32_t hwnd = 0;
        show_help(270, hwnd);
    });
    menu_flag_off(bar);

    auto* intro = new QLabel(tr("This window is used to generate an Encrypted Password. An "
                                "Encrypted Password is used by the Batch Scripting component. "
                                "See Help for more details."),
                             this);
    intro->setWordWrap(true);
    auto* who = new QGroupBox(tr("Who can decrypt it"), this);
    auto* who_layout = new QVBoxLayout(who);
    const QString scopes[] = {tr("Anyone"), tr("Anyone using this machine"), tr("Only myself")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(scopes[i], who);
        // The button id is the loop index and becomes the scope passed to encrypt_password, so
        // "Only myself" gives 2. Reordering the texts would change what each choice encrypts for.
        optwho->addButton(b, i);
        who_layout->addWidget(b);
    }
    // Matches the scope member's initial 0. idClicked reports only user clicks, so a button
    // checked from code would not update scope.
    optwho->button(0)->setChecked(true);
    connect(optwho, &QButtonGroup::idClicked, this, [this](int id) {
        scope = static_cast<std::int16_t>(id);
        refresh();
    });

    txtpass->setEchoMode(QLineEdit::Password);
    txtepass->setReadOnly(true);
    txtdec->setReadOnly(true);
    // The decrypted text is the real password, so it is masked like the input.
    txtdec->setEchoMode(QLineEdit::Password);
    connect(txtpass, &QLineEdit::textChanged, this, &generate_password_dialog::refresh);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("Password"), this), 0, 0);
    fields->addWidget(txtpass, 0, 1);
    fields->addWidget(new QLabel(tr("Encrypted Password"), this), 1, 0);
    fields->addWidget(txtepass, 1, 1);
    fields->addWidget(new QLabel(tr("Decrypt Check"), this), 2, 0);
    fields->addWidget(txtdec, 2, 1);
    fields->addWidget(lbldecnote, 3, 1);
    fields->setColumnStretch(1, 1);

    QHBoxLayout* buttons =
        button_row(this, {row_stretch, row_button{tr("Copy"), [this] { copy(); }},
                          row_button{tr("Exit"), [this] { accept(); }}});

    auto* layout = new QVBoxLayout(this);
    // A QDialog has no menu bar area of its own; the layout reserves the space above the other
    // widgets.
    layout->setMenuBar(bar);
    layout->addWidget(intro);
    layout->addWidget(who);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(statmsg);
    resize(520, 380);
    // Brings the output fields in line with the empty password before the first keystroke.
    refresh();
}

void generate_password_dialog::refresh() {
    const std::string password = from_q(txtpass->text());
    const std::string encrypted = encrypt_password(password, scope);
    txtepass->setText(to_q(encrypted));
    // An empty encryption result is not passed to decrypt_password, and a failed decryption
    // becomes empty text, so either case leaves the check field blank.
    const std::string back = encrypted.empty() ? "" : decrypt_password(encrypted).value_or("");
    txtdec->setText(to_q(back));
}

void generate_password_dialog::copy() {
    bar_status status(statmsg);
    // Copies the encrypted form, not the password; the outcome is reported through the dialog's
    // status bar.
    clipboard_copy_msg(from_q(txtepass->text()), &status);
}

}  // namespace vyx

#include "moc_generate_password_dialog.cpp"
