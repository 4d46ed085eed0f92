/*
 * Moves the shared search texts and style into the widgets when it is built, and back out by two
 * routes. A click on a style goes through choose_style, which stores it at once, so Cancel does
 * not undo it; the texts are stored by comok alone. The closing handlers leave their outcome in
 * result_ for the caller to read.
 */
#include "datawin/data_find_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/text_basics.h"
#include "core/unicode_fonts.h"
#include "datawin/datawin_state.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"

namespace vyx {

data_find_dialog::data_find_dialog(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbadatafind");
    setWindowTitle(tr("Search string"));
    auto* layout = new QVBoxLayout(this);
    auto* styles = new QGroupBox(this);
    auto* style_layout = new QVBoxLayout(styles);
    const char* captions[] = {"Standard (stop on first cell that matches)",
                              "Only show the rows that match", "Highlight the rows that match"};
    for (int i = 0; i < 3; ++i) {
        // The button's index is the style number that find_style holds, so the captions must stay
        // in that order.
        optsearch_[i] = new QRadioButton(tr(captions[i]), styles);
        style_layout->addWidget(optsearch_[i]);
        // Qt emits clicked for a user's click but not for setChecked, which is why the constructor
        // also calls choose_style itself.
        connect(optsearch_[i], &QRadioButton::clicked, this, [this, i] { choose_style(i); });
    }
    layout->addWidget(styles);
    auto* texts = new QGridLayout;
    label1_ = new QLabel(this);
    txtsearch_ = new QLineEdit(this);
    label2_ = new QLabel(tr("and also contain"), this);
    txtsearch2_ = new QLineEdit(this);
    texts->addWidget(label1_, 0, 0);
    texts->addWidget(txtsearch_, 0, 1);
    texts->addWidget(label2_, 1, 0);
    texts->addWidget(txtsearch2_, 1, 1);
    layout->addLayout(texts);
    auto* note = new QLabel(
        tr("This will search the displayed data for a particular string. It will not re-query "
           "the database"),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* all = buttons->addButton(tr("Show all rows"), QDialogButtonBox::ActionRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &data_find_dialog::comok);
    connect(cancel, &QPushButton::clicked, this, &data_find_dialog::comcancel);
    connect(all, &QPushButton::clicked, this, &data_find_dialog::comshowall);
    layout->addWidget(buttons);
    set_unitext_font(txtsearch_, false);
    set_unitext_font(txtsearch2_, false);

    txtsearch_->setText(to_q(data_find_text));
    txtsearch2_->setText(to_q(data_find_text2));
    const int style = current_find_style();
    optsearch_[style]->setChecked(true);
    choose_style(style);
    txtsearch_->setFocus();
}

// From the constructor the style is the one already held, and save_find_style then writes nothing.
// Style 0 disables the second text box but keeps its text, which comok still stores.
void data_find_dialog::choose_style(int style) {
    save_find_style(style);
    label1_->setText(style == 0 ? tr("Find cells that contain") : tr("Find rows that contain"));
    label2_->setEnabled(style != 0);
    txtsearch2_->setEnabled(style != 0);
}

void data_find_dialog::comok() {
    data_find_text = trim(from_q(txtsearch_->text()));
    data_find_text2 = trim(from_q(txtsearch2_->text()));
    result_ = 1;
    accept();
}

// result_ keeps its starting 0 here; Esc ends the same way, since QDialog turns it into reject.
void data_find_dialog::comcancel() {
    reject();
}

// Texts typed before this button was pressed are dropped; the shared ones stay as they were.
void data_find_dialog::comshowall() {
    result_ = 2;
    accept();
}

}  // namespace vyx

#include "moc_data_find_dialog.cpp"
