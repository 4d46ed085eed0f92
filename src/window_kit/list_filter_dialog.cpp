/*
 * Lets the user edit a filter string as a text, a choice between start and anywhere, and a
 * negation. The constructor parses the given string into the controls, and comok_click() composes
 * them back into filter_. specify_filter() runs both round one modal exec().
 */
#include "window_kit/list_filter_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/grid_row_filter.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"

namespace vyx {

list_filter_dialog::list_filter_dialog(const std::string& title, const std::string& filter,
                                       QWidget* parent)
    : QDialog(parent),
      txtfilt(new QLineEdit(this)),
      optmode0(new QRadioButton(tr("Anywhere in Entry"), this)),
      optmode1(new QRadioButton(tr("Start of Entry"), this)),
      chknot(new QCheckBox(tr("Show entries that do NOT match this condition"), this)),
      Label1(new QLabel(this)),
      filter_(filter) {
    form_init(this, "dbatabfilt");
    setWindowTitle(tr("Specify Filter"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    // A title with a space is put in quotes so that it reads as one name within the sentence: My
    // List is quoted, Tables is not.
    const std::string shown = title.find(' ') != std::string::npos ? "\"" + title + "\"" : title;
    Label1->setText(
        to_q("The display of " + shown + " will be restricted to entries containing this text."));
    Label1->setWordWrap(true);
    const filter_spec spec = parse_filter(filter_);
    chknot->setChecked(spec.negate);
    (spec.start_only ? optmode1 : optmode0)->setChecked(true);
    txtfilt->setText(to_q(spec.text));

    auto* frame = new QGroupBox(tr("Text is"), this);
    auto* frame_layout = new QVBoxLayout(frame);
    // The layout makes the frame the parent of both buttons; sharing one parent is what lets
    // checking one clear the other.
    frame_layout->addWidget(optmode0);
    frame_layout->addWidget(optmode1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The filter is composed before accept() ends the dialog, so it is ready when exec()
        // returns.
        comok_click();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(txtfilt);
    layout->addWidget(new QLabel(tr("Note: the text is not case sensitive"), this));
    layout->addWidget(frame);
    layout->addWidget(chknot);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    txtfilt->setFocus();
    // With the old text selected, typing replaces it at once.
    txtfilt->selectAll();
}

void list_filter_dialog::comok_click() {
    filter_spec spec;
    spec.text = from_q(txtfilt->text());
    spec.start_only = optmode1->isChecked();
    spec.negate = chknot->isChecked();
    filter_ = compose_filter(spec);
}

std::string specify_filter(QWidget* owner, const std::string& title, const std::string& filter) {
    list_filter_dialog dlg(title, filter, owner);
    // The result of exec() is not needed: without OK, filter_ still holds the string passed in.
    dlg.exec();
    return dlg.filter();
}

}  // namespace vyx

#include "moc_list_filter_dialog.cpp"
