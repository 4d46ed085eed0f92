/*
 * Builds a small form whose constructor sets up the whole behaviour. The new-name box starts out
 * holding the old name, an edit of that box drives the OK button, and OK copies its text into
 * name_ before closing. name_ is written in two places only, at construction and in the OK
 * handler, so Cancel has nothing to restore.
 */
#include "window_kit/rename_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt_text.h"
#include "window_kit/forms.h"

namespace vyx {

rename_dialog::rename_dialog(const std::string& old_name, QWidget* parent)
    : QDialog(parent),
      txtold(new QLineEdit(this)),
      txtnew(new QLineEdit(this)),
      Label1_0(new QLabel(tr("Old File Name"), this)),
      Label1_1(new QLabel(tr("New File Name"), this)),
      name_(old_name) {
    form_init(this, "dbarename");
    setWindowTitle(tr("Rename File"));
    setWindowFlags(windowFlags() &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    // The old name is shown, not edited: in the colour of a button face.
    txtold->setReadOnly(true);
    QPalette face = txtold->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtold->setPalette(face);
    txtold->setText(to_q(old_name));
    txtnew->setText(to_q(old_name));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    comok = buttons->button(QDialogButtonBox::Ok);
    // The setText above ran before textChanged is connected, so the first state of OK is set by
    // hand.
    comok->setEnabled(!old_name.empty());
    connect(txtnew, &QLineEdit::textChanged, this,
            [this](const QString& t) { comok->setEnabled(!t.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stored before accept(), whose signals may already lead a listener to read name().
        name_ = from_q(txtnew->text());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1_0);
    layout->addWidget(txtold);
    layout->addWidget(Label1_1);
    layout->addWidget(txtnew);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtnew->setFocus();
    // The first key typed replaces the whole name.
    txtnew->selectAll();
}

void rename_dialog::set_labels(const std::string& old_label, const std::string& new_label) {
    Label1_0->setText(to_q(old_label));
    Label1_1->setText(to_q(new_label));
}

}  // namespace vyx

#include "moc_rename_dialog.cpp"
