/*
 * Shows two values in read-only boxes and reports where they first differ. The constructor fills
 * the boxes, and compare_gridvals then reads the texts back out of them, writes the status text
 * and selects the differing character in each box that reaches that far. From then on the second
 * status panel follows the caret. The note about replaced characters waits for the window's first
 * show event, and done saves the position and empties the boxes.
 */
#include "compare/compare_detail_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "compare/datacomp_values.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/utf8.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"

namespace vyx {

namespace {

// The x'00' note is given once while the program runs.
bool char0_note_pending = true;

}  // namespace

compare_detail_window::compare_detail_window(const std::string& value1, const std::string& value2,
                                             bool compare_case_, bool haschar0_, QWidget* parent)
    : QDialog(parent), compare_case(compare_case_), haschar0(haschar0_) {
    form_init(this, "dbadatacompval");
    setWindowTitle(tr("Compare Detail"));
    auto* top = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    for (std::size_t i = 0; i < 2; ++i) {
        unival[i] = new QPlainTextEdit(to_q(i == 0 ? value1 : value2), this);
        unival[i]->setReadOnly(true);
        // Keyboard selection is what gives a read-only box a caret that the arrow keys can move;
        // the position panel depends on it.
        unival[i]->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
        boxes->addWidget(unival[i]);
    }
    top->addLayout(boxes, 1);
    auto* ok = new QPushButton(tr("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(ok, 0, Qt::AlignHCenter);
    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    statmsg = new QLabel(bar);
    statmsg->setWordWrap(true);
    statpos = new QLabel(bar);
    bar->addWidget(statmsg, 1);
    bar->addPermanentWidget(statpos);
    top->addWidget(bar);
    resize(500, 340);
    window_setpos(this, 3, 27, "dbamsg", false, true);
    // Runs before the caret signals are connected, so the selection made here leaves the position
    // panel empty until the user moves the caret.
    compare_gridvals();
    // The caret's place follows clicks and keys in either box.
    for (QPlainTextEdit* box : unival)
        connect(box, &QPlainTextEdit::cursorPositionChanged, this, [this, box] {
            // In characters, as the status text counts them.
            const QString before = box->toPlainText().left(box->textCursor().selectionStart());
            statpos->setText(QStringLiteral("Pos=%1").arg(before.toUcs4().size() + 1));
        });
}

// Reads the texts from the boxes and not from the constructor's arguments, because the selection
// offsets below must fit the text as the box holds it, for instance after its line breaks were
// normalised.
void compare_detail_window::compare_gridvals() {
    // Positions and lengths count characters, a character of two UTF-16
    // units (or of several UTF-8 bytes) being one.
    const std::string t1 = from_q(unival[0]->toPlainText()), t2 = from_q(unival[1]->toPlainText());
    diff_pos = first_diff_pos(t1, t2, compare_case);
    std::string m = "Values are the same";
    if (diff_pos > 0) {
        const auto pos = static_cast<std::size_t>(diff_pos);
        m = "First byte where the values are different is: " + std::to_string(diff_pos) +
            " (value1 has '" + mid_chars(t1, pos, 1) + "' value2 has '" + mid_chars(t2, pos, 1) +
            "')";
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string& t = i == 0 ? t1 : t2;
            // A value that ends before the difference has nothing to select: for "abcd" and "ab"
            // the position is 3, and the second box is skipped.
            if (char_count(t) < pos) continue;
            // The box counts UTF-16 units.
            const auto start = static_cast<int>(to_q(left_chars(t, pos - 1)).size());
            const auto len = static_cast<int>(to_q(mid_chars(t, pos, 1)).size());
            QTextCursor c = unival[i]->textCursor();
            c.setPosition(start);
            c.setPosition(start + len, QTextCursor::KeepAnchor);
            unival[i]->setTextCursor(c);
        }
    }
    statmsg->setText(to_q(
        "Value1=" + plural_text("byte", static_cast<std::int64_t>(char_count(t1))) +
        ", value2=" + plural_text("byte", static_cast<std::int64_t>(char_count(t2))) + ". " + m));
}

void compare_detail_window::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (haschar0 && char0_note_pending) {
        // Cleared before the message is shown, so that another show event meanwhile does not bring
        // up a second one.
        char0_note_pending = false;
        msgbox("Note: in order to display your data, x'00' values have been replaced with x'01'");
    }
}

// QDialog's accept and reject both end here, so OK, Esc and the close box save the position alike.
// Slot 27 has to match the one given to window_setpos.
void compare_detail_window::done(int result) {
    win_savepos(this, 3, 27, false);
    for (QPlainTextEdit* box : unival) box->clear();
    QDialog::done(result);
}

}  // namespace vyx

#include "moc_compare_detail_window.cpp"
