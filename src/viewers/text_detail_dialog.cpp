/*
 * Shows one text in a large edit box and hands back the edited version. The dialog keeps two
 * copies: opened_, to which Refresh returns, and text_, which changes when OK is pressed.
 * open_text_detail wraps it as a modal call that writes to the caller's string after an OK.
 */
#include "viewers/text_detail_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "viewers/value_cell.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

text_detail_dialog::text_detail_dialog(const std::string& text, QWidget* parent)
    : QDialog(parent),
      txtvalue(new QPlainTextEdit(this)),
      comok(new QPushButton(tr("OK"), this)),
      comrefresh(new QPushButton(tr("Refresh"), this)),
      comcancel(new QPushButton(tr("Cancel"), this)),
      sb(new QLabel(this)),
      opened_(text),
      text_(text) {
    form_init(this, "dbatxtdetail");
    setWindowTitle(tr("Detail"));
    auto* bar = new QMenuBar(this);
    bar->addAction(tr("&Close"), this, &QDialog::reject);
    QMenu* font = bar->addMenu(tr("&Font"));
    menu_set_picture(font->addAction(tr("&Bigger"), this, [this] { change_font(2); }), "fontbig");
    menu_set_picture(font->addAction(tr("&Smaller"), this, [this] { change_font(-2); }),
                     "fontsmall");
    txtvalue->setPlainText(to_q(opened_));
    // Connected after the first fill, which therefore does not reach len_msg; the constructor
    // calls it once at its end instead.
    connect(txtvalue, &QPlainTextEdit::textChanged, this, &text_detail_dialog::len_msg);
    connect(comok, &QPushButton::clicked, this, [this] {
        // The text is taken before accept ends the dialog, so text() is ready when exec returns.
        text_ = from_q(txtvalue->toPlainText());
        accept();
    });
    // Puts the opening text back into the box and leaves text_ alone. The change signal brings the
    // length line up to date.
    connect(comrefresh, &QPushButton::clicked, this,
            [this] { txtvalue->setPlainText(to_q(opened_)); });
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
    comok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(txtvalue);
    layout->addLayout(button_row(this, {row_stretch, comok, comrefresh, comcancel, row_stretch}));
    layout->addWidget(sb);
    resize(platform::twips_to_px(this, 8445), platform::twips_to_px(this, 4560));
    len_msg();
}

void text_detail_dialog::len_msg() {
    sb->setText(to_q(detail_length_text(from_q(txtvalue->toPlainText()))));
}

void text_detail_dialog::change_font(int delta) {
    QFont f = txtvalue->font();
    // Never below a readable size.
    f.setPointSizeF(std::max(4.0, f.pointSizeF() + delta));
    txtvalue->setFont(f);
}

// The caller's text is both input and output: it is overwritten after OK and left untouched when
// false is returned. With read_only the user can still press OK, so true does not mean that the
// text was changed.
bool open_text_detail(QWidget* owner, std::string& text, const std::string& caption,
                      bool read_only) {
    text_detail_dialog w(text, owner ? owner : main_form());
    // An empty caption keeps the title "Detail" from the constructor.
    if (!caption.empty()) w.setWindowTitle(to_q(caption));
    w.txtvalue->setReadOnly(read_only);
    if (w.exec() != QDialog::Accepted) return false;
    text = w.text();
    return true;
}

}  // namespace vyx

#include "moc_text_detail_dialog.cpp"
